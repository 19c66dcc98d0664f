#include "settings/GrabarCfg.h"

#include "config/Cartel.h"
#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "config/Reportes.h"
#include "data/DB_Dll.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWIni.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Menus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include <optional>

namespace settings {

namespace {

using ado::quoteLiteral;

const QString kActualizando = QStringLiteral("Actualizando Datos");
using core::kCrLf;

QString campoDe(const QWidget* w) { return w->property(ui::kDataField).toString(); }
QString tagDe(const QWidget* w) { return w->property(ui::kTag).toString(); }

QString grupoDeTag(const QString& tag) {
    const QString t = tag.trimmed();
    return t.isEmpty() ? QStringLiteral("DATOS") : t.toUpper();
}

// The check box's value as the settings keep it: 0 unchecked, 1 checked, 2 grayed.
int valorCasilla(const QCheckBox* c) {
    switch (c->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

bool esCboIBXTC(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) &&
           w->objectName().compare(QLatin1String("cboIBXTC"), Qt::CaseInsensitive) == 0;
}

// The controls the generic pass writes as TA_CONFIGURACION rows.
bool escribeFila(const QWidget* w) {
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QLineEdit*>(w) || esCboIBXTC(w))
        return !campoDe(w).trimmed().isEmpty();
    return false;
}

QString valorActual(const QWidget* w) {
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return QString::number(valorCasilla(c));
    if (const auto* t = qobject_cast<const QLineEdit*>(w)) return t->text().trimmed();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

// What the load gave the control: the value it recorded, else what the load would give now.
QString valorCargado(const QWidget* w) {
    const QVariant recordado = w->property(kValorCargado);
    if (recordado.isValid()) return recordado.toString().trimmed();
    const QString guardado = kv::Cfg(campoDe(w).trimmed()).trimmed();
    if (qobject_cast<const QCheckBox*>(w))
        return guardado.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0 ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
    return guardado;
}

// A key carried by several controls is written once: by the last of them whose value the user
// changed, or by the last of them when none changed. The others are left out of the pass.
QSet<const QWidget*> controlesOmitidos(const QList<QWidget*>& controles) {
    QHash<QString, QList<const QWidget*>> porClave;
    for (const QWidget* w : controles) {
        if (escribeFila(w)) porClave[campoDe(w).trimmed().toUpper()] << w;
    }
    QSet<const QWidget*> omitidos;
    for (const QList<const QWidget*>& lista : std::as_const(porClave)) {
        if (lista.size() < 2) continue;
        const QWidget* escritor = lista.last();
        for (const QWidget* w : lista) {
            if (valorActual(w) != valorCargado(w)) escritor = w;
        }
        for (const QWidget* w : lista) {
            if (w != escritor) omitidos.insert(w);
        }
    }
    return omitidos;
}

void aviso(const QString& l1, const std::optional<QString>& l2 = std::nullopt,
           const std::optional<QString>& l3 = std::nullopt) {
    bool cancelado = false;
    const auto comoVariante = [](const std::optional<QString>& l) {
        return l ? std::optional<QVariant>(*l) : std::nullopt;
    };
    kv::gCartel().CartelMostrar(cancelado, QVariant(l1), comoVariante(l2), comoVariante(l3));
}

// A cell's text as the save stores it: trimmed.
QString celda(const QTableWidget* grilla, int fila, int columna) {
    return kv::TextoCelda(grilla, fila, columna).trimmed();
}

// Text with its lines ended by CR LF, whatever the box holds.
QString conCrLf(const QString& texto) {
    QString t = texto;
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', kCrLf);
    return t;
}

class Grabacion {
public:
    explicit Grabacion(FormularioConfiguracion& form) : f_(form) {}

    void pasadaGenerica();
    void clavesFijas();
    void textosPresupuesto();
    void cuentasValesARendir();
    void menuUsuario();
    void fondo();
    void imputaciones();
    void gruposDepositos();
    void cierreCaja();
    void mensajeCajero();
    void confidencialidad();

    void informar(const core::AppError& error);
    static void grabarFila(const QString& clave, const QString& valor, const QString& grupo, bool esTexto);

private:
    void grabarCasilla(const QCheckBox* casilla, const QString& clave);
    void grabarTexto(const QLineEdit* texto);
    void grabarArchivo(const QString& nombre, const QString& claveCaja);
    QString textoDe(const QString& clave) const;

    FormularioConfiguracion& f_;
    // The control being saved, for the message of a failure.
    const QWidget* controlActual_ = nullptr;
    // The restaurant box's state, applied after the sales module's switch, which would override it.
    std::optional<bool> restaurante_;
};

QString Grabacion::textoDe(const QString& clave) const {
    const QLineEdit* caja = f_.txt(clave);
    return caja ? caja->text().trimmed() : QString();
}

void Grabacion::grabarFila(const QString& clave, const QString& valor, const QString& grupo, bool esTexto) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(
        QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ") + quoteLiteral(clave) + u' ', rs,
        db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, !esTexto);
    if (!rs || rs->state() != ado::adStateOpen)
        throw core::AppError(kYaInformado, QStringLiteral("No se pudo leer la configuración ") + clave);
    try {
        const QDateTime ahora = core::now();
        if (rs->eof()) {
            rs->addNew();
            rs->fields(QStringLiteral("CLAVE")).setValue(clave.toUpper());
            if (esTexto) rs->fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("."));
            rs->fields(QStringLiteral("fechahora_grabacion")).setValue(ahora);
        } else {
            rs->fields(QStringLiteral("FechaHora_Modificacion")).setValue(ahora);
        }
        rs->fields(QStringLiteral("VALOR")).setValue(valor);
        rs->fields(QStringLiteral("GRUPO")).setValue(grupo);
        rs->update();
    } catch (const core::AppError&) {
        db.CierraRecordset(rs); // drops the pending change of this row
        throw;
    }
    db.CierraRecordset(rs);
}

void Grabacion::grabarCasilla(const QCheckBox* casilla, const QString& clave) {
    const int valor = valorCasilla(casilla);
    aviso(kActualizando, tagDe(casilla).trimmed(), QStringLiteral("CheckBox"));
    grabarFila(clave, valor == 1 ? QStringLiteral("SI") : QStringLiteral("NO"), grupoDeTag(tagDe(casilla)),
               false);

    bool sinError = true;
    const QString claveTitulo = ClaveTituloModulo(clave);
    if (!claveTitulo.isEmpty()) {
        sinError = HabilitarModulo(valor, textoDe(claveTitulo));
    } else if (clave.compare(QLatin1String("UsaFacturacionPorLote"), Qt::CaseInsensitive) == 0) {
        sinError = HabilitarMenusPorLote(valor);
    } else if (clave.compare(QLatin1String("UsaModuloRestaurante"), Qt::CaseInsensitive) == 0) {
        restaurante_ = valor != 0;
    }
    if (!sinError) FallarConErrorDeConexion(clave);
}

void Grabacion::grabarTexto(const QLineEdit* texto) {
    const QString clave = campoDe(texto).trimmed();
    aviso(kActualizando, clave, QStringLiteral("TextBox"));
    grabarFila(clave, texto->text().trimmed(), grupoDeTag(tagDe(texto)), true);
}

void Grabacion::pasadaGenerica() {
    const QList<QWidget*> controles = f_.controlesEnOrden();
    const QSet<const QWidget*> omitidos = controlesOmitidos(controles);
    QList<std::pair<QString, int>> casillasPuesto;

    // Every bound value is stored, or none: a lost connection fails the whole pass, and after a
    // reconnection the pass runs again from its first control.
    const auto fin = kv::gDB().EjecutarTransaccion(QStringLiteral("Grabar configuración"), [&] {
        casillasPuesto.clear();
        restaurante_.reset();
        EjecutarOFallar(QStringLiteral("BEGIN TRANSACTION"));
        try {
            for (const QWidget* w : controles) {
                if (omitidos.contains(w)) continue;
                controlActual_ = w;
                const QString clave = campoDe(w).trimmed();
                if (const auto* casilla = qobject_cast<const QCheckBox*>(w)) {
                    if (!clave.isEmpty())
                        grabarCasilla(casilla, clave);
                    else if (!tagDe(w).trimmed().isEmpty())
                        casillasPuesto.append({tagDe(w), valorCasilla(casilla)});
                } else if (const auto* texto = qobject_cast<const QLineEdit*>(w)) {
                    if (!clave.isEmpty()) grabarTexto(texto);
                } else if (esCboIBXTC(w)) {
                    GrabaCfgOFallar(clave, qobject_cast<const QComboBox*>(w)->currentText());
                }
            }
            controlActual_ = nullptr;
            if (restaurante_ && !MenuRestaurante(*restaurante_))
                FallarConErrorDeConexion(QStringLiteral("UsaModuloRestaurante"));
            EjecutarOFallar(QStringLiteral("COMMIT TRANSACTION"));
        } catch (const core::AppError&) {
            kv::gDB().EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
            throw;
        }
    });
    if (fin == kv::DB_Dll::FinTransaccion::Abandonada) {
        controlActual_ = nullptr;
        // Nothing was stored: what the store may have kept of the pass is forgotten.
        kv::CfgCacheInvalidar({}, {});
        throw core::AppError(kYaInformado, QStringLiteral("Grabar configuración"));
    }
    kv::CfgCacheInvalidar({}, {});

    // The workstation's own boxes go to its INI once the rows are in, in one write of the file.
    const QString seccion = kv::SeccionPuestoActual();
    if (casillasPuesto.isEmpty()) return;
    const int grabadas = kv::GrabarCasillasPuesto(seccion, casillasPuesto);
    if (grabadas < casillasPuesto.size())
        throw core::AppError(-1, QStringLiteral("No se pudo grabar ") + casillasPuesto[grabadas].first +
                                     QStringLiteral(" en ") + kv::kArchivoIniPuesto + u'.');
}

void Grabacion::clavesFijas() {
    GrabaCfgOFallar(QStringLiteral("CONDIVA"), textoDe(QStringLiteral("CONDIVAEMPRESA")));
    if (f_.CmbImportaMov)
        GrabaCfgOFallar(QStringLiteral("ImportaMov"), f_.CmbImportaMov->currentText().trimmed());
    // A grayed box counts as checked here.
    if (const QCheckBox* panol = f_.chk(QStringLiteral("ValidaCantidadPañol"))) {
        GrabaCfgOFallar(QStringLiteral("ValidaCantidadPañol"),
                        panol->checkState() != Qt::Unchecked ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
}

void Grabacion::grabarArchivo(const QString& nombre, const QString& claveCaja) {
    const QTextEdit* caja = f_.rtf(claveCaja);
    const QString ruta = station::programFile(nombre);
    const QByteArray contenido = core::toWindows1252(conCrLf(caja ? caja->toPlainText() : QString()) + kCrLf);
    const QString error = core::writeFileAtomically(ruta, contenido);
    if (!error.isEmpty())
        throw core::AppError(
            -1, QStringLiteral("No se pudo grabar el archivo ") + ruta + QStringLiteral(": ") + error);
}

void Grabacion::textosPresupuesto() {
    grabarArchivo(QStringLiteral("DADOZOV.ENC"), QStringLiteral("OBS_ENC"));
    grabarArchivo(QStringLiteral("DADOZOV.PDP"), QStringLiteral("OBS_PP"));
}

void Grabacion::cuentasValesARendir() {
    struct Fila {
        QString tipo;
        QString cuenta;
        QString descripcion;
    };
    QList<Fila> filas;
    const std::pair<const QTableWidget*, QString> grillas[] = {{f_.MSFlexGrid4, QStringLiteral("GS")},
                                                               {f_.MSFlexGrid2, QStringLiteral("AN")}};
    for (const auto& [grilla, tipo] : grillas) {
        if (!grilla) continue;
        for (int i = 1; i < grilla->rowCount(); ++i) {
            if (!celda(grilla, i, 0).isEmpty())
                filas.append({tipo, celda(grilla, i, 0), celda(grilla, i, 1)});
        }
    }
    const QString caja = f_.TxtCtaCaja ? f_.TxtCtaCaja->text().trimmed() : QString();
    const QString descripcionCaja =
        kv::gDB()
            .DatosTabla(QStringLiteral("MA_CUENTAS"), caja, QStringLiteral("DESCRIPCION"),
                        QStringLiteral("CODIGO"), 8, QString(), true, false)
            .toString()
            .trimmed();
    filas.append({QStringLiteral("CJ"), caja, descripcionCaja});

    QStringList sentencias = {QStringLiteral("DELETE V_TA_CUENTASCOMISION")};
    for (const Fila& fila : filas) {
        sentencias << QStringLiteral("INSERT INTO V_TA_CUENTASCOMISION (Tipo,Cuenta,Descripcion) VALUES (") +
                          quoteLiteral(fila.tipo) + u',' + quoteLiteral(fila.cuenta) + u',' +
                          quoteLiteral(fila.descripcion) + u')';
    }
    const std::optional<ado::ErrorItem> error = EjecutarEnTransaccion(sentencias, [&](int i) {
        if (i > 0) aviso(kActualizando, filas[i - 1].cuenta);
    });
    if (error) throw ado::Error(error->number, error->description, error->source, error->nativeError);
}

void Grabacion::menuUsuario() {
    if (!f_.MSFlexGrid6) return;
    QList<FilaMenuUsuario> filas;
    for (int i = 1; i < f_.MSFlexGrid6->rowCount(); ++i) {
        const QString nombre = celda(f_.MSFlexGrid6, i, 0);
        if (!nombre.isEmpty()) filas.append({i, nombre, celda(f_.MSFlexGrid6, i, 1)});
    }
    const bool grabado =
        GrabarMenuUsuario(filas, [](const FilaMenuUsuario& fila) { aviso(kActualizando, fila.nombre); });
    if (!grabado) throw core::AppError(kYaInformado, QStringLiteral("Menú del usuario"));
}

void Grabacion::fondo() {
    if (!f_.FondoCambiado) return;
    f_.RutaFondo = f_.RutaFondoNueva;
    if (!qinw::iniFile().GrabarClaveIni(kv::kArchivoIniPuesto, kv::kSeccionInicio,
                                        kv::ClaveImagenFondo(kv::Cfg(QStringLiteral("NOMBRE"))),
                                        f_.RutaFondo))
        throw core::AppError(
            -1, QStringLiteral("No se pudo grabar la imagen de fondo en ") + kv::kArchivoIniPuesto + u'.');
}

// The sales grid and, so that an account typed there is kept too, the purchase grid.
void Grabacion::imputaciones() {
    for (const QTableWidget* grilla : {f_.MSFlexGrid3, f_.MSFlexGrid5}) {
        if (!grilla) continue;
        for (int i = 1; i < grilla->rowCount(); ++i) {
            aviso(kActualizando, celda(grilla, i, 2));
            if (!celda(grilla, i, 0).isEmpty()) GrabaCfgOFallar(celda(grilla, i, 0), celda(grilla, i, 2));
        }
    }
}

void Grabacion::gruposDepositos() {
    aviso(QStringLiteral("Grabando Configuracion...."), QStringLiteral("Grabando Grupos de Depositos"));
    if (f_.GrabarGruposDepositos) f_.GrabarGruposDepositos(f_);
}

void Grabacion::cierreCaja() {
    for (int i = 0; i < f_.TxtCantidad.size(); ++i) {
        const QLineEdit* caja = f_.TxtCantidad[i];
        GrabaCfgOFallar(campoDe(caja) + u'_' + QString::number(i), caja->text());
    }
}

void Grabacion::mensajeCajero() {
    const QString clave = QStringLiteral("TPV_MENSAJECAJERO");
    const QTextEdit* caja = f_.rtf(clave);
    const QString mensaje = conCrLf(caja ? caja->toPlainText() : QString()).trimmed();
    GrabaCfgOFallar(clave, QString(), mensaje);
    // The store keeps VALORAUX when given an empty one: a message the user cleared is cleared here.
    if (mensaje.isEmpty())
        EjecutarOFallar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALORAUX = '' WHERE CLAVE = ") +
                        quoteLiteral(clave));
}

void Grabacion::confidencialidad() {
    const auto es = [](const char* valor) {
        return kv::Cfg(QStringLiteral("SS_Confidencialidad"))
                   .trimmed()
                   .compare(QLatin1String(valor), Qt::CaseInsensitive) == 0;
    };
    if (!f_.Crear_SS) return;
    if (es("NO") && f_.ConfidencialidadAlCargar) f_.Crear_SS(f_, false);
    if (es("SI") && !f_.ConfidencialidadAlCargar) f_.Crear_SS(f_, true);
}

void Grabacion::informar(const core::AppError& error) {
    const QString campo = controlActual_ ? tagDe(controlActual_) + u'/' + campoDe(controlActual_) : QString();
    if (InformarErrorDeGrabacion(error, campo)) f_.CampoInvalido = true;
}

} // namespace

void GrabarFilaVinculada(const QString& clave, const QString& valor, const QString& grupo, bool esTexto) {
    Grabacion::grabarFila(clave, valor, grupo, esTexto);
}

bool MenuUsuarioCompleto(FormularioConfiguracion& form) {
    QTableWidget* grilla = form.MSFlexGrid6;
    if (!grilla) return true;
    for (int i = 1; i < grilla->rowCount(); ++i) {
        const QString nombre = celda(grilla, i, 0);
        if (nombre.isEmpty() || !celda(grilla, i, 1).isEmpty()) continue;
        form.CampoInvalido = true;
        ui::interaction().messageBox(QStringLiteral("El ítem \"") + nombre +
                                         QStringLiteral("\" del Menú del Usuario no tiene Proceso: indique "
                                                        "el programa que ejecuta o borre su nombre."),
                                     ui::kOkOnly | ui::kCritical, QStringLiteral("Aviso al operador"));
        grilla->setCurrentCell(i, 1);
        return false;
    }
    return true;
}

void RecordarValoresCargados(FormularioConfiguracion& form) {
    for (QWidget* w : form.controlesEnOrden()) {
        if (escribeFila(w)) w->setProperty(kValorCargado, valorActual(w));
    }
}

bool GrabarCfg(FormularioConfiguracion& form) {
    if (!MenuUsuarioCompleto(form)) return false;
    kv::Dll_Display& cartel = kv::gCartel();
    cartel.CartelInicio(kActualizando, 0);
    Grabacion g(form);
    try {
        if (!kv::gDB().gOpenFlag)
            throw core::AppError(-1, QStringLiteral("No hay conexión con la base de datos."));
        g.pasadaGenerica();
        g.clavesFijas();
        g.textosPresupuesto();
        g.cuentasValesARendir();
        g.menuUsuario();
        g.fondo();
        g.imputaciones();
        if (form.MSFlexGrid1) kv::GrabarReportes(form.MSFlexGrid1);
        g.gruposDepositos();
        g.cierreCaja();
        g.mensajeCajero();
    } catch (const core::AppError& error) {
        g.informar(error);
        cartel.CartelCerrar();
        return false;
    }
    cartel.CartelCerrar();
    g.confidencialidad();
    return true;
}

} // namespace settings
