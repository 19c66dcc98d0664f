// The generic load of the settings form: one pass over every control in definition order, then the
// settings that live elsewhere (budget text files, the commission accounts view, the logo, grids, lists,
// tab visibility and the cashier's message kept in VALORAUX).

#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"
#include "settings/FormularioConfiguracion.h"

#include "config/Cartel.h"
#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "config/Reportes.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "platform/core/SharedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Widgets.h"
#include "settings/CargaGrillas.h"
#include "settings/DestinosValores.h"
#include "settings/EdicionGrillas.h"
#include "settings/GrabarCfg.h"
#include "settings/GruposDepositos.h"
#include "settings/Imagenes.h"
#include "settings/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTextEdit>

#include <optional>

namespace settings {

namespace {

const QString kTituloCartel = QStringLiteral("Cargando Datos Configuración");

// What the notice shows of a control before it is loaded; never the value of a masked box.
QString valorComoTexto(QWidget* control, const CatalogueEntry* e) {
    if (e && e->masked) return QString();
    if (auto* caja = qobject_cast<QLineEdit*>(control)) return caja->text();
    if (auto* casilla = qobject_cast<QCheckBox*>(control)) return QString::number(valorCasilla(casilla));
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* texto = qobject_cast<QTextEdit*>(control)) return texto->toPlainText();
    return QString();
}

bool esSi(const QString& valor) { return core::sameText(valor, QLatin1String("SI")); }

void cargarControl(QWidget* control) {
    const QString campo = control->property(ui::kDataField).toString();
    if (auto* caja = qobject_cast<QLineEdit*>(control)) {
        // A box without a key reads the empty key, which no row has: it is emptied.
        caja->setText(campo.isEmpty() ? QString() : kv::Cfg(campo).trimmed());
        caja->setCursorPosition(0);
    } else if (auto* casilla = qobject_cast<QCheckBox*>(control)) {
        if (!campo.trimmed().isEmpty()) {
            casilla->setChecked(esSi(kv::Cfg(campo)));
            return;
        }
        const QString tag = control->property(ui::kTag).toString();
        if (tag.trimmed().isEmpty()) return;
        // A value that is not a box state leaves the box as it was.
        if (const std::optional<int> valor = kv::LeerCasillaPuesto(kv::SeccionPuestoActual(), tag))
            setValorCasilla(casilla, *valor);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!core::sameText(control->objectName(), QLatin1String("cboIBXTC"))) return;
        const QString valor = kv::Cfg(campo);
        for (int i = 0; i < combo->count(); ++i) {
            if (core::sameText(combo->itemText(i), valor)) combo->setCurrentIndex(i);
        }
    }
}

// A colour swatch: the box's text is a colour number, shown as both its text and background colour.
void pintarColor(QLineEdit* caja) {
    if (!caja) return;
    bool numero = false;
    const qint32 color = qint32(caja->text().trimmed().toLongLong(&numero));
    if (!numero) return;
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Text, kv::ColorQt(color));
    paleta.setColor(QPalette::Base, kv::ColorQt(color));
    caja->setPalette(paleta);
}

// The lines of a shared text file, in the workstation's code page; a line ends at CR, LF or CR LF.
QStringList lineasDeArchivo(const QString& ruta) {
    QByteArray bytes;
    // What was refused says why (an open database's file, no plain file, too large); a file that is
    // gone is said as before.
    if (QString rechazo; !core::readHandedFile(ruta, bytes, {core::kTextFileBytes}, &rechazo))
        throw core::AppError(
            75, !core::nothingAtPath(ruta) ? rechazo : QStringLiteral("No se pudo leer el archivo ") + ruta,
            QStringLiteral("CagarCfg"));
    QString texto = core::fromWindows1252(bytes);
    texto.replace(core::kCrLf, QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

// The budget text file of the program folder (found ignoring case), created empty when missing; a
// symbolic link in its place is refused, as the save refuses it.
QString archivoPresupuesto(const QString& nombre) {
    const QString ruta = station::programFile(nombre);
    if (core::isSymbolicLink(ruta) || !QFile::exists(ruta)) {
        QString error;
        QFile nuevo;
        if (!core::openSharedFile(nuevo, ruta, QIODevice::WriteOnly, &error))
            throw core::AppError(75, error, QStringLiteral("CagarCfg"));
    }
    return ruta;
}

ado::RecordsetPtr cuentasComision(const QString& tipo) {
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(
        QStringLiteral("SELECT * FROM V_TA_CUENTASCOMISION WHERE LTRIM(RTRIM(TIPO)) = '%1' ORDER BY ID ")
            .arg(tipo),
        rs);
    return rs;
}

bool tieneFilas(const ado::RecordsetPtr& rs) { return rs && rs->state() == ado::adStateOpen && !rs->eof(); }

// The first account goes into the grid's last (empty) row, each further one into a new row. False when
// the database refused the read.
bool llenarGrilla(QTableWidget* grilla, const QString& tipo) {
    ado::RecordsetPtr rs = cuentasComision(tipo);
    const bool leida = !kv::gDB().RechazoApertura();
    // The save writes the two columns back into these fields: a cell holds no more than they do.
    kv::RecordarLargoColumna(grilla, 0, rs.get(), QStringLiteral("Cuenta"));
    kv::RecordarLargoColumna(grilla, 1, rs.get(), QStringLiteral("Descripcion"));
    const qinw::QinWUtil& u = qinw::util();
    for (bool primero = true; tieneFilas(rs); rs->moveNext(), primero = false) {
        if (!primero) grilla->setRowCount(grilla->rowCount() + 1);
        const int fila = grilla->rowCount() - 1;
        grilla->setItem(
            fila, 0, new QTableWidgetItem(u.SinNulo(rs->fields(QStringLiteral("Cuenta")).value()).trimmed()));
        grilla->setItem(
            fila, 1,
            new QTableWidgetItem(u.SinNulo(rs->fields(QStringLiteral("Descripcion")).value()).trimmed()));
    }
    kv::gDB().CierraRecordset(rs);
    return leida;
}

} // namespace

void CargarControlVinculado(QWidget* control) { cargarControl(control); }

QString textoConCrLf(const QTextEdit* caja) {
    return caja ? caja->toPlainText().replace(QLatin1Char('\n'), core::kCrLf) : QString();
}

void FormularioConfiguracion::CargarCfg() {
    const QScopedValueRollback<bool> enCarga(cargando_, true);
    // A setting the database refuses to give is noted, not asked about one box at a time.
    kv::CargaCfg carga;
    ClavesNoLeidas.Vaciar();
    // Hundreds of settings in a row: read from one read of the table while nothing else runs. No statement
    // may run between this read and the boxes: any statement may change a setting, which leaves the read
    // untrusted and every box to a statement of its own.
    const kv::LecturaUnicaCfg lectura;
    kv::Dll_Display& cartel = kv::gCartel();
    bool cancelado = false;
    cartel.CartelInicio(kTituloCartel, 0);

    std::vector<core::Step> pasos;
    const QList<QWidget*> controles = controlesEnOrden();
    pasos.reserve(size_t(controles.size()) + 16);
    for (QWidget* control : controles) {
        pasos.push_back([this, control, &cartel, &cancelado] {
            cartel.CartelMostrar(cancelado, QStringLiteral("Cargando datos"),
                                 valorComoTexto(control, entrada(control)));
            cargarControl(control);
        });
    }

    for (const char* clave : {"cfondo", "cletra", "Stk_Nivel1", "Stk_Nivel2", "Stk_Nivel3", "Stk_Nivel4"}) {
        pasos.push_back([this, clave] { pintarColor(txt(QString::fromLatin1(clave))); });
    }
    pasos.push_back([this] {
        if (QLineEdit* servidor = txt(QStringLiteral("Supervisor_Activo")))
            servidor->setText(kv::gDB().gServidor);
    });
    // A budget text counts as not read until its read has run: a load that left before it, or a file
    // refused, leaves the file as it is at the Accept (the box shows nothing of it).
    TextosNoLeidos.clear();
    for (const TextoPresupuesto& texto : kTextosPresupuesto) {
        const QString archivo = QString::fromLatin1(texto.archivo);
        TextosNoLeidos << archivo;
        pasos.push_back([this, archivo, clave = QString::fromLatin1(texto.caja)] {
            QTextEdit* caja = rtf(clave);
            caja->clear();
            caja->setPlaceholderText(QStringLiteral("(no se pudo leer)"));
            caja->setPlainText(lineasDeArchivo(archivoPresupuesto(archivo)).join(QLatin1Char('\n')));
            caja->setPlaceholderText({});
            TextosNoLeidos.removeAll(archivo);
        });
    }
    pasos.push_back([this] { InicializaGrids(*this); });
    pasos.push_back([this] {
        AbrirFilaLogo(RsLogos);
        const QPixmap logo = LogoDeCarpeta(RutaImagenes);
        if (!logo.isNull()) {
            imglogo = logo;
            Escalar_Imagen(imglogo, PicLogo);
        }
    });
    // A list the database refuses is noted with the settings, told once with them, and left unread
    // (true until its read has run: a load left before it leaves the list empty too).
    const auto leerLista = [&carga](const QString& que, bool& noLeida, const std::function<void()>& leer) {
        noLeida = true;
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        leer();
        noLeida = callados.Rechazo().has_value();
        if (noLeida) carga.Anotar(que, callados.Rechazo()->description(), false);
    };
    CuentasNoLeidas = MenuNoLeido = ReportesNoLeidos = DepositosNoLeidos = true;
    pasos.push_back([this, leerLista] {
        leerLista(QStringLiteral("las cuentas de \"Vales a Rendir\""), CuentasNoLeidas, [this] {
            llenarGrilla(MSFlexGrid4, QStringLiteral("GS"));
            llenarGrilla(MSFlexGrid2, QStringLiteral("AN"));
            ado::RecordsetPtr rs = cuentasComision(QStringLiteral("CJ"));
            if (tieneFilas(rs))
                TxtCtaCaja->setText(qinw::util().SinNulo(rs->fields(QStringLiteral("Cuenta")).value()));
            kv::gDB().CierraRecordset(rs);
        });
    });
    pasos.push_back([this] { settings::CargarImputaciones(*this); });
    pasos.push_back([this, leerLista] {
        leerLista(QStringLiteral("los reportes"), ReportesNoLeidos,
                  [this] { kv::CargarReportes(MSFlexGrid1); });
    });
    pasos.push_back([this, leerLista] {
        leerLista(QStringLiteral("el menú del usuario"), MenuNoLeido,
                  [this] { settings::CargarMenuUsuario(*this); });
    });
    pasos.push_back([this, &cartel, &cancelado, leerLista] {
        cartel.CartelMostrar(cancelado, kTituloCartel, QStringLiteral("Cargando Grupos de Depositos...."));
        leerLista(QStringLiteral("los depósitos"), DepositosNoLeidos,
                  [this] { settings::CargarGruposDepositos(*this); });
    });
    pasos.push_back([this] {
        auto marcada = [this](const char* clave) {
            QCheckBox* casilla = chk(QString::fromLatin1(clave));
            return casilla && casilla->checkState() != Qt::Unchecked;
        };
        setTabEmpresaVisible(3, marcada("UsaFCElectronica"));
        setTabEmpresaVisible(2, marcada("UsaIIBBRetPercOnLine") || marcada("UsaIIBBRetPercAGIP"));
    });
    pasos.push_back([this] {
        QString mensaje = kv::CfgAux(QStringLiteral("TPV_MENSAJECAJERO"));
        mensaje.replace(core::kCrLf, QLatin1String("\n"));
        rtf(QStringLiteral("TPV_MENSAJECAJERO"))->setPlainText(mensaje);
    });

    core::runSteps(pasos, [](const core::AppError& error) {
        return qinw::util().MostrarError(error, 0, QStringLiteral("CagarCfg"));
    });
    // Also when the operator left the load early: a notice left open would stay over the form for good.
    cartel.CartelCerrar();
    LimitarControles(*this);
    RecordarValoresCargados(*this);
    AnotarNoLeidas(*this, carga);
    if (carga.Externa()) carga.Avisar();
}

} // namespace settings
