/*
 * Opens the back-end's web modules from a launch command. AbrirModuloKovoCore takes the address
 * out of the command, splits it into base and module, and hands them to AbrirConTicket with the
 * program's database and user credentials. AbrirConTicket checks every field and the base address,
 * has SolicitarTicket post the credentials as a form and read the ticket from the reply body, and
 * then starts the browser in application mode on a consume address that carries the ticket. A 428
 * reply makes AbrirModuloKovoCore ask for the database id through PedirIdBase, which stores it as
 * a setting, and try once more. Failures come back as message text rather than exceptions.
 */
#include "online/ModKovoCore.h"

#include "config/Cfg.h"
#include "config/Escritorio.h"
#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "online/ConexionWeb.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QRegularExpression>

#include <cmath>
#include <exception>
#include <limits>

namespace kv {

namespace {

using core::kCrLf;
// The title of every message box this file shows.
const QString kTitulo = QStringLiteral("KovoCore");
// The maker's support line named in the database-id messages.
const QString kTelefonoSoporte = QStringLiteral("0800-000-5686");

// Rethrows the caught exception only to learn its type. A standard exception gets a full
// description; anything else gets a generic text, so no failure leaves a catch block without a
// message.
QString descripcionDe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& error) {
        return core::describeFailure(error);
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

// Scheme http or https, "://", a host name, an IPv4 address or a bracketed IPv6 address, and an optional
// port: nothing else, so no blank, quote, user, path or query can ride along.
bool BaseValida(const QString& base, QString& host, bool& https) {
    static const QRegularExpression forma(
        QStringLiteral(
            "^(https?)://([A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*"
            "[A-Za-z0-9])?)*|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(base);
    if (!m.hasMatch()) return false;
    // The pattern allows up to five digits, so "99999" passes it; this check refuses ports above
    // 65535.
    if (m.capturedLength(3) > 0 && m.captured(3).toInt() > 65535) return false;
    host = m.captured(2);
    https = core::sameText(m.captured(1), QLatin1String("https"));
    return true;
}

// Three fields joined by "|": the executable, the logged-in user and the computer name.
// SolicitarTicket sends it as nombreSesion.
QString NombreCliente() {
    return NombreEjecutable() + u'|' + gUsuarioLogeado + u'|' + station::computerName();
}

// Read from the same key and group that PedirIdBase writes, so a freshly stored id can be read
// here on the next attempt.
QString IdBaseGuardado() { return Cfg(QStringLiteral("KOVOCORE_IDBASE"), QStringLiteral("DATOS")).trimmed(); }

// Adds a hint to DescribirErrorTicket's message. 401 and 403 share one text, and any status from
// 500 to 599 gets the server-side text.
QString PistaDe(int status) {
    switch (status) {
        case 400:
            return QStringLiteral(
                "La solicitud llego a KovoCore, pero algun dato enviado no es valido. Revisar nombres "
                "de campos y modulo.");
        case 401:
        case 403:
            return QStringLiteral(
                "KovoCore rechazo las credenciales o permisos. Revisar usuario/clave del sistema y "
                "credenciales SQL.");
        case 404:
            return QStringLiteral(
                "No existe el endpoint en esa URL. Revisar serverBaseUrl, puerto y que KovoCore tenga "
                "publicado POST /api/qpx/auth-ticket.");
        case 405:
            return QStringLiteral(
                "El endpoint existe, pero no acepta POST. Revisar la ruta /api/qpx/auth-ticket en "
                "KovoCore.");
        case 428:
            return QStringLiteral(
                "Falta configurar Cfg(\"KOVOCORE_IDBASE\") en este equipo (Id de la base en "
                "KOVO_CENTRAL).");
        default:
            // Any status not matched above and outside 500–599 gets the general hint.
            if (status >= 500 && status <= 599)
                return QStringLiteral(
                    "KovoCore recibio la solicitud pero fallo del lado servidor. Revisar logs de "
                    "KovoCore.");
            return QStringLiteral("Revisar respuesta HTTP y logs de KovoCore.");
    }
}

} // namespace

bool AbrirModuloKovoCore(const QString& Comando, bool MostrarErrores) {
    const QString direccion = ExtraerUrlApp(Comando);
    // Any other command, or one without "directo=1" anywhere in its address, is left to the caller
    // untouched.
    if (direccion.isEmpty() || !direccion.contains(QLatin1String("directo=1"), Qt::CaseInsensitive))
        return false;
    const QString base = BaseDeUrl(direccion);
    const QString modulo = ModuloDeUrl(direccion);
    if (base.isEmpty() || modulo.isEmpty()) return false;

    try {
        const QString cliente = NombreCliente();
        // A browser that says, after the module was handed to it, that it could not open it.
        std::function<void(const QString&)> decirDespues;
        if (MostrarErrores)
            decirDespues = [](const QString& m) { ui::interaction().messageBox(m, ui::kCritical, kTitulo); };
        const DB_Dll& db = gDB();
        bool idPedido = false;
        // Runs at most twice. The first attempt uses the stored id. If the back-end asks for one
        // (428) and none has been asked for yet, PedirIdBase runs and the loop tries again. Any
        // second failure, or a first failure of any other kind, is shown and ends the loop.
        for (;;) {
            bool necesitaId = false;
            QString mensaje;
            if (AbrirConTicket(base, modulo, db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord,
                               gUsuarioLogeado, gPassword, cliente, IdBaseGuardado(), necesitaId, &mensaje,
                               decirDespues))
                return true;
            if (!necesitaId || idPedido) {
                if (MostrarErrores) ui::interaction().messageBox(mensaje, ui::kCritical, kTitulo);
                // True even on failure: the command was a direct launch and has been dealt with
                // here, so the caller must not start it another way.
                return true;
            }
            idPedido = true;
            // When the person declines or the id cannot be stored, PedirIdBase has already said
            // so, so nothing more is shown.
            if (!PedirIdBase()) return true;
        }
    } catch (...) {
        if (MostrarErrores) {
            ui::interaction().messageBox(QStringLiteral("No se pudo abrir KovoCore.") + kCrLf +
                                             descripcionDe(std::current_exception()),
                                         ui::kCritical, kTitulo);
        }
        return true;
    }
}

bool AbrirConTicket(const QString& Base, const QString& Modulo, const QString& Servidor,
                    const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                    const QString& UsuarioSistema, const QString& PasswordSistema,
                    const QString& NombreCliente, const QString& IdBase, bool& NecesitaId, QString* Mensaje,
                    const std::function<void(const QString&)>& DecirDespues) {
    // Cleared first, so a caller that reuses the same variables never sees the outcome of an
    // earlier call.
    if (Mensaje) Mensaje->clear();
    NecesitaId = false;
    try {
        QString base = Base.trimmed();
        const QString modulo = Modulo.trimmed();
        // Drops one trailing "/" so that joining "/qpx/consume" gives no double slash.
        if (base.endsWith(u'/')) base.chop(1);

        const std::pair<const QString*, const char*> requeridos[] = {
            {&base, "Falta serverBaseUrl."},
            {&modulo, "Falta modulo."},
            {&Servidor, "Falta servidor SQL."},
            {&BaseDatos, "Falta base de datos."},
            {&UsuarioSql, "Falta usuario SQL."},
            {&PasswordSql, "Falta clave SQL."},
            {&UsuarioSistema, "Falta usuario del sistema."},
            {&PasswordSistema, "Falta clave del sistema."},
        };
        // Fields are checked in list order and only the first missing one is reported. A value
        // made only of blanks counts as missing.
        for (const auto& [valor, falta] : requeridos) {
            if (valor->trimmed().isEmpty()) {
                return core::failWith(Mensaje, QString::fromUtf8(falta));
            }
        }
        QString host;
        bool https = false;
        if (!BaseValida(base, host, https)) {
            return core::failWith(Mensaje, QStringLiteral("La direccion de KovoCore no es valida: ") + base);
        }
        // Plain http is refused except for a host that EsHostDeRedLocal accepts, so credentials
        // never cross an outside network unencrypted.
        if (!https && !EsHostDeRedLocal(host)) {
            return core::failWith(
                Mensaje,
                QStringLiteral("KovoCore debe usarse por https para enviar las credenciales: ") + base);
        }

        QString motivo;
        const QString ticket =
            SolicitarTicket(base, modulo, Servidor, BaseDatos, UsuarioSql, PasswordSql, UsuarioSistema,
                            PasswordSistema, NombreCliente, IdBase, NecesitaId, &motivo);
        // A success reply with an empty body has no motivo, so the general "no ticket" text is
        // used.
        if (ticket.isEmpty())
            return core::failWith(Mensaje,
                                  motivo.isEmpty() ? QStringLiteral("KovoCore no devolvio ticket.") : motivo);
        // The ticket is percent-encoded because it rides as a query value.
        const QString direccion = base + QStringLiteral("/qpx/consume?t=") + UrlEncode(ticket);
        // The ticket lets anyone who reads it in: the message shows the address without it.
        const QString mostrada = station::maskedTarget(direccion);
        // Captures the masked address by value because the browser callback may run after this
        // function has returned and its locals are gone.
        const auto mensaje = [mostrada](int codigo) {
            return QStringLiteral("No se pudo abrir KovoCore en modo app de Edge.") + kCrLf +
                   QStringLiteral("URL: ") + mostrada + kCrLf + QStringLiteral("Comando: msedge --app=") +
                   mostrada + kCrLf + QStringLiteral("Codigo ShellExecute: ") + QString::number(codigo);
        };
        // The callback receives the late code 31 and passes the same message to DecirDespues when
        // one was given.
        const int codigo = AbrirAppEdge(direccion, [mensaje, DecirDespues](int tarde) {
            if (DecirDespues) DecirDespues(mensaje(tarde));
        });
        // AbrirAppEdge returns 42 when the browser started and 2 when it did not, so this test
        // tells the two apart.
        if (codigo > 32) return true;
        return core::failWith(Mensaje, mensaje(codigo));
    } catch (...) {
        return core::failWith(Mensaje, QStringLiteral("No se pudo abrir KovoCore.") + kCrLf +
                                           descripcionDe(std::current_exception()));
    }
}

QString SolicitarTicket(const QString& Base, const QString& Modulo, const QString& Servidor,
                        const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                        const QString& UsuarioSistema, const QString& PasswordSistema,
                        const QString& NombreCliente, const QString& IdBase, bool& NecesitaId,
                        QString* Mensaje) {
    QString base = Base.trimmed();
    if (base.endsWith(u'/')) base.chop(1);
    // Like AbrirConTicket, this trims the base and drops one trailing "/", so it also works when
    // called directly.
    const QString url = base + QStringLiteral("/api/qpx/auth-ticket");
    try {
        QStringList campos = {
            QStringLiteral("servidor=") + UrlEncode(Servidor),
            QStringLiteral("baseDatos=") + UrlEncode(BaseDatos),
            QStringLiteral("usuarioSql=") + UrlEncode(UsuarioSql),
            QStringLiteral("passwordSql=") + UrlEncode(PasswordSql),
            QStringLiteral("usuarioSistema=") + UrlEncode(UsuarioSistema),
            QStringLiteral("passwordSistema=") + UrlEncode(PasswordSistema),
            QStringLiteral("modulo=") + UrlEncode(Modulo),
        };
        // The optional fields are sent only when they are not blank; the id is sent trimmed.
        if (!NombreCliente.trimmed().isEmpty())
            campos << QStringLiteral("nombreSesion=") + UrlEncode(NombreCliente);
        if (!IdBase.trimmed().isEmpty())
            campos << QStringLiteral("idBaseCentral=") + UrlEncode(IdBase.trimmed());

        http::Request solicitud = SolicitudWeb("POST", url);
        // Redirects are not followed, so the form with the passwords reaches only the host that
        // was checked.
        solicitud.followRedirects = false;
        solicitud.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"},
                             {"Accept", "text/plain"}};
        solicitud.body = campos.join(u'&').toLatin1(); // percent-encoded: ASCII only
        const http::Response respuesta = http::send(solicitud);

        if (respuesta.status < 200 || respuesta.status >= 300) {
            // Only 428 asks the caller for the database id; every other failing status leaves
            // NecesitaId false.
            NecesitaId = respuesta.status == 428;
            // The message quotes at most the first 500 characters of the trimmed reply.
            const QString texto = respuesta.text().trimmed().left(500);
            core::failWith(Mensaje, DescribirErrorTicket(respuesta.status, url, Base, Modulo, Servidor,
                                                         BaseDatos, UsuarioSistema, texto));
            return {};
        }
        // The whole trimmed body is the ticket; no other format is expected.
        return respuesta.text().trimmed();
    } catch (...) {
        // The message names the address, module, server and database, but never the passwords.
        core::failWith(Mensaje, QStringLiteral("No se pudo solicitar el ticket a KovoCore.") + kCrLf +
                                    QStringLiteral("URL: ") + url + kCrLf + QStringLiteral("Modulo: ") +
                                    Modulo + kCrLf + QStringLiteral("Base: ") + Servidor +
                                    QStringLiteral(" / ") + BaseDatos + kCrLf + QStringLiteral("Detalle: ") +
                                    descripcionDe(std::current_exception()));
        return {};
    }
}

QString DescribirErrorTicket(int Status, const QString& UrlLlamada, const QString& Base,
                             const QString& Modulo, const QString& Servidor, const QString& BaseDatos,
                             const QString& UsuarioSistema, const QString& Respuesta) {
    QStringList lineas = {
        QStringLiteral("No se pudo obtener el ticket de KovoCore."),
        QString(),
        QStringLiteral("HTTP: ") + QString::number(Status),
        QStringLiteral("URL llamada: ") + UrlLlamada,
        QStringLiteral("URL base: ") + Base,
        QStringLiteral("Modulo: ") + Modulo,
        QStringLiteral("Servidor/Base SQL: ") + Servidor + QStringLiteral(" / ") + BaseDatos,
        QStringLiteral("Usuario sistema: ") + UsuarioSistema,
        QString(),
        QStringLiteral("Pista: ") + PistaDe(Status),
    };
    // The reply block, with its blank separator line, is added only when the back-end sent some
    // text.
    if (!Respuesta.trimmed().isEmpty())
        lineas << QString() << QStringLiteral("Respuesta KovoCore:") << Respuesta;
    // The lines are joined with CR LF; each empty entry above becomes a blank line in the box.
    return lineas.join(kCrLf);
}

bool PedirIdBase() {
    try {
        const QString pedido =
            QStringLiteral("Este equipo todavia no tiene configurado el Id de base de KovoCore SaaS.") +
            kCrLf + kCrLf +
            QStringLiteral(
                "Es el numero que identifica esta base en KOVO_CENTRAL (Admin > Bases dentro de "
                "KovoCore).") +
            kCrLf + kCrLf +
            QStringLiteral(
                "Si no lo sabes, consultale al administrador del sistema o escribinos por WhatsApp al ") +
            kTelefonoSoporte + u'.';
        const QString respuesta =
            ui::interaction()
                .inputBox(pedido, QStringLiteral("KovoCore - Falta un dato de configuracion"))
                .value_or(QString())
                .trimmed();
        // A cancelled box and a blank answer are treated alike: nothing is stored.
        if (respuesta.isEmpty()) {
            ui::interaction().messageBox(
                QStringLiteral("No se configuro el Id de base.") + kCrLf +
                    QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
                    kTelefonoSoporte + QStringLiteral(" para poder abrir este modulo."),
                ui::kInformation, kTitulo);
            return false;
        }
        // A number as a person types it here: "." or "," as the decimal separator.
        bool numero = false;
        // Example: "12,7" becomes "12.7", that is 12.7, which rounds to 13 below. Text that is not
        // a number, and values such as "inf", are refused.
        const double valor = QString(respuesta).replace(u',', u'.').toDouble(&numero);
        if (!numero || !std::isfinite(valor)) {
            ui::interaction().messageBox(
                QStringLiteral("El Id de base tiene que ser un numero.") + kCrLf +
                    QStringLiteral("Consultale al administrador del sistema o escribinos por WhatsApp al ") +
                    kTelefonoSoporte + u'.',
                ui::kExclamation, kTitulo);
            return false;
        }
        // Example: "2.5" gives 2 and "3.5" gives 4.
        const double redondeado = std::nearbyint(valor); // halves to even, as the whole-number conversion
        if (redondeado > double(std::numeric_limits<qint32>::max()) ||
            redondeado < double(std::numeric_limits<qint32>::min()))
            throw core::AppError(6, QStringLiteral("Desbordamiento"), QStringLiteral("PedirIdBase"));
        const qint32 id = qint32(redondeado);
        // Zero and negative ids are refused; "0.4" rounds to 0 and ends here.
        if (id <= 0) {
            ui::interaction().messageBox(QStringLiteral("El Id de base no es valido."), ui::kExclamation,
                                         kTitulo);
            return false;
        }
        // Written back from the whole number, so the SQL text holds only digits and an optional
        // minus sign.
        const QString texto = QString::number(id);
        // A statement the database refuses is no saved Id: it fails here, and the message says so.
        gDB().EjecutarOLanzar(
            QStringLiteral(
                "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'KOVOCORE_IDBASE') "
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'KOVOCORE_IDBASE', '") +
            texto + QStringLiteral("')"));
        // The insert creates the row only when it is missing; this update sets the value when the
        // row already existed. Either statement's failure throws to the catch below.
        gDB().EjecutarOLanzar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + texto +
                              QStringLiteral("' WHERE CLAVE = 'KOVOCORE_IDBASE'"));
        return true;
    } catch (...) {
        ui::interaction().messageBox(QStringLiteral("No se pudo guardar el Id de base.") + kCrLf +
                                         descripcionDe(std::current_exception()),
                                     ui::kCritical, kTitulo);
        return false;
    }
}

int AbrirAppEdge(const QString& Direccion, const std::function<void(int)>& NoLaAbrio,
                 station::Origin origen) {
    // Follows the Windows shell convention that a code above 32 means success, so 42 means
    // started. Codes 2 and 31 are the ones AbrirAppEdge promises for "not found" and "could not
    // open".
    constexpr int kIniciado = 42;
    constexpr int kNoEncontrado = 2;
    constexpr int kNoLaAbrio = 31;
    const QString programa = RutaEdge();
    // Without a known browser path nothing is started.
    if (programa.isEmpty()) return kNoEncontrado;
    const auto tarde = [NoLaAbrio](const station::Shown&) {
        if (NoLaAbrio) NoLaAbrio(kNoLaAbrio);
    };
    const station::Shown shown =
        station::showWith(programa, {QStringLiteral("--app=") + Direccion}, tarde, origen);
    // Whether the browser started is known right away. A later failure arrives only through the
    // callback.
    return shown.started ? kIniciado : kNoEncontrado;
}

QString UrlEncode(const QString& Texto) {
    // Only unreserved ASCII stays as it is. Example: "a b" gives "a%20b"; "ñ" is the UTF-8 bytes
    // C3 B1 and gives "%C3%B1", with the high and the low four bits each looked up in kHex.
    static const char kHex[] = "0123456789ABCDEF";
    QString salida;
    const QByteArray bytes = Texto.toUtf8();
    // Three characters per byte is the longest the output can be.
    salida.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool libre = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           b == '-' || b == '.' || b == '_' || b == '~';
        if (libre) {
            salida += QChar(b);
        } else {
            salida += u'%';
            salida += QChar(kHex[b >> 4]);
            salida += QChar(kHex[b & 15]);
        }
    }
    return salida;
}

QString ExtraerUrlApp(const QString& Comando) {
    // The marker is found without regard to case. Adding its 6 characters skips past it.
    const qsizetype at = Comando.indexOf(QLatin1String("--app="), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    QString resto = Comando.mid(at + 6).trimmed();
    if (resto.isEmpty()) return {};
    if (resto.startsWith(u'"') || resto.startsWith(u'\'')) {
        const QChar comilla = resto.at(0);
        resto = resto.mid(1);
        const qsizetype fin = resto.indexOf(comilla);
        return (fin < 0 ? resto : resto.left(fin)).trimmed();
    }
    // Unquoted, the address ends at the first space, or at the end of the command.
    const qsizetype blanco = resto.indexOf(u' ');
    return (blanco < 0 ? resto : resto.left(blanco)).trimmed();
}

QString BaseDeUrl(const QString& Direccion) {
    const qsizetype at = Direccion.indexOf(QLatin1String("://"));
    if (at < 0) return {};
    const qsizetype barra = Direccion.indexOf(u'/', at + 3);
    return barra < 0 ? Direccion : Direccion.left(barra);
}

QString ModuloDeUrl(const QString& Direccion) {
    const QString base = BaseDeUrl(Direccion);
    if (base.isEmpty()) return {};
    QString modulo = Direccion.mid(base.size());
    if (modulo.startsWith(u'/')) modulo = modulo.mid(1);
    // With no "?" or "#", indexOf gives -1 and left(-1) keeps the whole text. Example: "mod?x#y"
    // becomes "mod".
    modulo = modulo.left(modulo.indexOf(u'?'));
    modulo = modulo.left(modulo.indexOf(u'#'));
    return modulo.trimmed();
}

} // namespace kv
