/*
 * Launches the suite's other programs and its web pages for the menu. MenuExes first refuses any
 * value the parameter string cannot carry, then builds that string with ParametrosTraspaso from
 * the global connection and user, and picks a route by the command's shape. Browser commands go to
 * the web-module hook (or AbrirModuloKovoCore when none is set) and then to AbrirConEdge.
 * Everything else runs as error-reporter steps, where iniciarPrograma turns a failed start into a
 * thrown error. AbrirURL hands addresses to the shell opener and reports a failure either at once
 * or when the opener later reports its code.
 */
#include "app/Lanzador.h"

#include "app/Parametros.h"
#include "config/Errores.h"
#include "config/Escritorio.h"
#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "online/ModKovoCore.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace kv {

namespace {

// The error number iniciarPrograma raises when the process could not be started.
constexpr long kArchivoNoEncontrado = 53;

// A function-local static: it is empty until setAbrirModuloWeb fills it, and that one value serves
// every later call of MenuExes.
AbrirModuloWeb& moduloWeb() {
    static AbrirModuloWeb hook;
    return hook;
}

// Starts the program with the parameter string as its one argument; throws
// when it could not be started, so that the error reporter is asked.
void iniciarPrograma(const QString& programa, const QString& parametros) {
    if (!station::startProcess(programa, {parametros})) {
        throw core::AppError(kArchivoNoEncontrado, QStringLiteral("No se pudo iniciar ") + programa,
                             NombreEjecutable());
    }
}

} // namespace

void setAbrirModuloWeb(AbrirModuloWeb hook) { moduloWeb() = std::move(hook); }

// Items are joined with "; " and the string ends with ";". With server SRV1, base EMPRESA, user
// ANA and an empty extra parameter it begins " ; @server=SRV1; @dbname=EMPRESA; @usuario=ANA;
// @Password=". The user goes in twice, as @usuario and @UsuarioLogeado, with the launch marker
// between them as an item of its own.
QString ParametrosTraspaso(const QString& ParametroAdicional) {
    const DB_Dll& db = gDB();
    return QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
           QStringLiteral("; @usuario=") + gUsuarioLogeado + QStringLiteral("; @Password=") + gPassword +
           QStringLiteral("; @ParametroAdicional=") + ParametroAdicional + QStringLiteral("; ") +
           kMarcaLanzamiento + QStringLiteral(" ; @UsuarioLogeado = ") + gUsuarioLogeado +
           QStringLiteral("; @Caja=") + gCaja + u';';
}

void MenuExes(QString& Comando, QString& ParametroAdicional, long& Resultado) {
    // Only the part after the first blank is handed on, and the caller's variable changes too: "X
    // 25" becomes "25". A value without a blank stays whole.
    const qsizetype blanco = ParametroAdicional.indexOf(u' ');
    if (blanco >= 0) ParametroAdicional = ParametroAdicional.mid(blanco + 1);
    const DB_Dll& db = gDB();
    // Every value is checked before anything starts. A ";" or "@name=" in any of them, the
    // password included, stops the launch with a message naming the field, so the started program
    // never reads it as extra items.
    const QString rechazado =
        CampoNoTransportable({{QStringLiteral("Servidor"), db.gServidor},
                              {QStringLiteral("Base"), db.gDBName},
                              {QStringLiteral("Usuario"), gUsuarioLogeado},
                              {QStringLiteral("Password"), gPassword},
                              {QStringLiteral("ParametroAdicional"), ParametroAdicional},
                              {QStringLiteral("Caja"), gCaja}});
    if (!rechazado.isEmpty()) {
        ui::interaction().messageBox(MensajeCampoNoTransportable(rechazado), ui::kCritical,
                                     QStringLiteral("Atencion"));
        return;
    }
    const QString parametros = ParametrosTraspaso(ParametroAdicional);

    QString comando = Comando.trimmed();
    // The prefix test ignores case. The trimmed copy serves only the browser test and the
    // native-path check; the steps below read the untouched Comando.
    const bool conPrefijo = core::sameText(comando.left(6), QLatin1String("shell:"));
    if (conPrefijo) comando = comando.mid(6).trimmed();
    // "msedge" alone, or followed by a blank, counts as the browser; "msedgeX" does not.
    if (core::sameText(comando, QLatin1String("msedge")) ||
        comando.startsWith(QLatin1String("msedge "), Qt::CaseInsensitive)) {
        const auto noSeAbrio = [comando] {
            ui::interaction().messageBox(
                QStringLiteral("No se pudo abrir Microsoft Edge.\n") + station::maskedTarget(comando),
                ui::kCritical, QStringLiteral("Atencion"));
        };
        // A hook, when set, replaces the back-end's module launch entirely. The show-errors flag
        // is true either way.
        const bool modulo = moduloWeb() ? moduloWeb()(comando, true) : AbrirModuloKovoCore(comando, true);
        // A browser that says later that it could not open them is said then, the same way.
        if (modulo || AbrirConEdge(comando, [noSeAbrio](const station::Shown&) { noSeAbrio(); })) {
            // A module that was taken, or a browser that started, counts as done; a browser
            // failure reported later still reaches noSeAbrio.
            Resultado = 1;
            return;
        }
        // Nothing opened: the message shows the command with its credentials masked, and Resultado
        // keeps its value.
        noSeAbrio();
        return;
    }

    // Both steps run under runSteps, so a thrown failure such as iniciarPrograma's reaches
    // TratamientoErrores. The second step shows its message only when the first left Resultado at
    // 0.
    const std::vector<core::Step> pasos = {
        [&] {
            // A full path: a Windows one, or a native one as the menu's file picker writes it here.
            if (Comando.contains(u'\\') || (conPrefijo && comando.startsWith(u'/'))) {
                iniciarPrograma(station::nativePath(Comando.mid(6)), parametros);
                Resultado = 1;
            } else if (Comando.contains(QLatin1String("http://localhost:5055/"), Qt::CaseInsensitive)) {
                Comando.remove(QStringLiteral("shell:"), Qt::CaseInsensitive);
                // The database server's host, without a named instance.
                QString host = gDB().gServidor;
                // QString::left with a negative count returns the whole string, so a server
                // without "/" or "\" passes through unchanged. "SRV1\SQLEXPRESS" gives "SRV1".
                host = host.left(host.indexOf(u'/'));
                host = host.left(host.indexOf(u'\\'));
                // Every "localhost" in the command, in any case, becomes that host.
                Comando.replace(QStringLiteral("localhost"), host, Qt::CaseInsensitive);
                AbrirURL(Comando);
                Resultado = 1;
            } else {
                const QString nombre =
                    Comando.contains(QLatin1String("SHELL"), Qt::CaseInsensitive) ? Comando.mid(6) : Comando;
                iniciarPrograma(station::programFile(nombre.trimmed()), parametros);
                Resultado = 1;
            }
        },
        [&] {
            if (Resultado == 0) {
                ui::interaction().messageBox(
                    QStringLiteral("Opcion no Implementada!\nComuniquese con su proveedor de sistemas"),
                    ui::kCritical, QStringLiteral("Atencion"));
            }
        },
    };
    core::runSteps(
        pasos, [](const core::AppError& e) { return TratamientoErrores(e, 18, QStringLiteral("MenuExes")); });
}

bool AbrirConEdge(const QString& Comando, station::NotShown noLoAbrio, station::Origin origen) {
    const QString comando = Comando.trimmed();
    // Only the text after "msedge " becomes arguments, split as a command line; a bare "msedge"
    // opens the browser with none.
    const QString argumentos = comando.startsWith(QLatin1String("msedge "), Qt::CaseInsensitive)
                                   ? comando.mid(7).trimmed()
                                   : QString();
    const QStringList lista = station::splitCommandLine(argumentos);
    // The next browser is tried only when one could not start: one that started answers for itself.
#ifdef Q_OS_WIN
    if (station::showWith(QStringLiteral("msedge.exe"), lista, noLoAbrio, origen).started) return true;
#endif
    // Falls back to the path RutaEdge finds. An empty path means no browser, and the result is
    // false.
    const QString ruta = RutaEdge();
    return !ruta.isEmpty() && station::showWith(ruta, lista, std::move(noLoAbrio), origen).started;
}

void AbrirURL(const QString& URL, station::Origin origen) {
    const QString url = URL.trimmed();
    if (url.isEmpty()) {
        ui::interaction().messageBox(QStringLiteral("URL vacia"), ui::kExclamation);
        return;
    }
    // The opener's own exit code; 0 when it could not be started. Said when it is known.
    const auto decir = [url](const station::Shown& shown) {
        ui::interaction().messageBox(QStringLiteral("No se pudo abrir la URL: ") +
                                         station::maskedTarget(url) + QStringLiteral("\nCodigo: ") +
                                         QString::number(shown.code),
                                     ui::kCritical);
    };
    const station::Shown shown = station::openWithShell(url, decir, origen);
    if (!shown.started) decir(shown);
}

} // namespace kv
