/*
 * Builds the electronic-invoicing settings dialog from the kCampos table, with one line edit per
 * setting key, and loads each box from its stored setting. On load, blank boxes get defaults and
 * the stored WSAA address picks the mode button. Choosing a mode rewrites both service addresses.
 * Aceptar collects every box, leaves out the keys the load could not read, and stores the rest
 * together; it then hides the form, creates voucher types for the configured points of sale, and
 * only then closes. Clicks on the two help labels reach LblAyudaOnLine_Click through eventFilter.
 */
#include "einvoice/FrmSegundaPcFCE.h"

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "einvoice/ServiciosFiscales.h"
#include "einvoice/TiposComprobante.h"
#include "images/Fotos.h"
#include "images/FrmDir.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UnsavedChanges.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Caption of every message box this file shows.
const QString kAviso = QStringLiteral("Aviso al Operador");

// One row of the bound boxes: key, tab (0 first, 1 second), label and the text to its right.
struct FilaCampo {
    // Setting key, which is also the box's data field; campo() finds boxes by it.
    const char* clave;
    // Page index into the pages array built in construir(); every entry with 1 is one of the first
    // four.
    int tab;
    // Label text placed in column 0; entries with no label of their own get no label row.
    const char* etiqueta;
    // Hint placed in column 2; only the second-tab rows use it.
    const char* derecha;
};

// In index order; the position in this table is the box's index.
const FilaCampo kCampos[] = {
    {"RUTA_CERTX509_2", 1, "Certificado X.509",
     "(Ruta del certificado digital X.509 firmado, MiCertificadoConClave.pfx)"},
    {"RUTA_CRT_2", 1, "Certificado CRT", "(Ruta del certificado digital con extension CRT)"},
    {"RUTA_ARCHIVOPRIVADA_2", 1, "Privada", "(Ruta del archivo Privada)"},
    {"RUTA_FORMULARIOS_EFACTURA_2", 1, "Ruta Formularios:", "(Opcional)"},
    {"WSFE_CUIT", 0, "C.U.I.T.:", ""},
    {"WSAA_URL", 0, "URL de WSAA  (Web Service de Autenticación y Autorización)", ""},
    {"WSFE_URL", 0, "URL de WSFE  (Web Service de Facturación Electrónica)", ""},
    {"RUTA_CRT", 0, "Ruta del certificado digital con extension CRT", ""},
    {"RUTA_ARCHIVOPRIVADA", 0, "Ruta del archivo Clave Privada (Privada.key)", ""},
    {"RUTA_CERTX509", 0,
     "Certificado X.509  (Ruta del certificado digital X.509 firmado, MiCertificadoConClave.pfx)", ""},
    {"RUTA_FORMULARIOS_EFACTURA", 0, "Ruta Formularios:", ""},
    {"PV_EFACTURA", 0, "Puntos de Venta configurado para la PC actual. (hasta 6 puntos de venta maximo)", ""},
    {"PV_eFactura1", 0, "", ""},
    {"PV_eFactura2", 0, "", ""},
    {"PV_eFactura3", 0, "", ""},
    {"PV_eFactura4", 0, "", ""},
    {"copias_efactura", 0, "Cantidad de Copias", ""},
    {"PV_eFactura5", 0, "", ""},
    {"PV_eFacturaCredito", 0, "Puntos de Venta para Factura de Credito Electronica PYME", ""},
    {"CBU", 0, "CBU de la empresa", ""},
    {"FechaInicioeFacQR", 0, "Fecha Inicial Impresion QR: ", ""},
    {"PV_eFacturaExportacion", 0, "Punto de Venta para Factura de Exportación", ""},
};

// Decodes the table's UTF-8 literals, so accented labels such as "Autenticación" show correctly.
QString texto(const char* s) { return QString::fromUtf8(s); }

// The ">>>" browse button, 40 pixels wide, that sits in column 2 of a row.
QPushButton* botonBuscar(const QString& nombre, QWidget* padre) {
    auto* b = ui::named<QPushButton>(padre, nombre, QStringLiteral(">>>"));
    b->setToolTip(QStringLiteral("Buscar"));
    b->setFixedWidth(40);
    return b;
}

} // namespace

const QString FrmSegundaPcFCE::kPaginaGuia =
    QStringLiteral("https://www.kovo.com.ar/ayuda/certificado-digital");
const QString FrmSegundaPcFCE::kPaginaDescarga = QStringLiteral("https://www.kovo.com.ar/descargas/openssl");

// Built once, on first call, from kCampos in table order; the result is position-for-position the
// same as txtfields.
const QStringList& FrmSegundaPcFCE::ClavesCampos() {
    static const QStringList claves = [] {
        QStringList l;
        for (const FilaCampo& f : kCampos) l << texto(f.clave);
        return l;
    }();
    return claves;
}

// construir() must run before Form_Load(), which finds every box by its key through campo().
FrmSegundaPcFCE::FrmSegundaPcFCE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSegundaPcFCE"));
    setWindowTitle(QStringLiteral("Configuración PC opcional."));
    ui::withoutMinimiseOrMaximise(*this);
    construir();
    Form_Load();
}

void FrmSegundaPcFCE::construir() {
    auto* capa = new QVBoxLayout(this);
    SSTab1 = ui::named<QTabWidget>(this, "SSTab1");
    capa->addWidget(SSTab1);

    // The pages take no parent here; addTab reparents them under SSTab1.
    QWidget* paginas[2] = {new QWidget, new QWidget};
    QGridLayout* grillas[2] = {new QGridLayout(paginas[0]), new QGridLayout(paginas[1])};
    SSTab1->addTab(paginas[0], QStringLiteral("eFc Electrónica"));
    SSTab1->addTab(paginas[1], QStringLiteral("Configurar Segunda PC"));

    // All boxes share the object name "txtfields" and differ only by their index property. Because
    // they are appended in table order, txtfields[i] is bound to kCampos[i].clave.
    for (int i = 0; i < int(std::size(kCampos)); ++i) {
        auto* caja = ui::named<QLineEdit>(paginas[kCampos[i].tab], "txtfields");
        caja->setProperty(ui::kIndex, i);
        caja->setProperty(ui::kDataField, texto(kCampos[i].clave));
        txtfields << caja;
    }
    // Ten characters hold a date such as "01/03/2021".
    campo(QStringLiteral("FechaInicioeFacQR"))->setMaxLength(10);

    // Second workstation.
    QGridLayout* g2 = grillas[1];
    int fila = 0;
    g2->addWidget(new QLabel(QStringLiteral("Nombre PC a utilizar")), fila, 0);
    TxtNombrePC = ui::named<QLineEdit>(paginas[1], "TxtNombrePC");
    g2->addWidget(TxtNombrePC, fila++, 1);
    // The first four table entries are the second workstation's paths: label, box and hint on one
    // row each.
    for (int i = 0; i < 4; ++i) {
        g2->addWidget(new QLabel(texto(kCampos[i].etiqueta)), fila, 0);
        g2->addWidget(txtfields[i], fila, 1);
        g2->addWidget(new QLabel(texto(kCampos[i].derecha)), fila++, 2);
    }
    g2->setRowStretch(fila, 1);

    // The installation.
    QGridLayout* g1 = grillas[0];
    fila = 0;
    // Looks up the box by key and reads its index to get the label. With an extra widget the box
    // takes column 1 and the extra takes column 2; without one the box spans both columns.
    auto filaSimple = [&](const QString& clave, QWidget* extra = nullptr) {
        QLineEdit* caja = campo(clave);
        const int i = caja->property(ui::kIndex).toInt();
        g1->addWidget(new QLabel(texto(kCampos[i].etiqueta)), fila, 0);
        g1->addWidget(caja, fila, 1, 1, extra ? 1 : 2);
        if (extra) g1->addWidget(extra, fila, 2);
        ++fila;
    };
    filaSimple(QStringLiteral("WSFE_CUIT"));
    auto* modos = new QGroupBox(paginas[0]);
    auto* capaModos = new QHBoxLayout(modos);
    // Both buttons share one object name and are told apart by their index property (0 production,
    // 1 test).
    OptModo[0] = ui::named<QRadioButton>(modos, "OptModo", QStringLiteral("PRODUCCION"));
    OptModo[1] = ui::named<QRadioButton>(modos, "OptModo", QStringLiteral("PRUEBA "));
    for (int i = 0; i < 2; ++i) {
        OptModo[i]->setProperty(ui::kIndex, i);
        capaModos->addWidget(OptModo[i]);
        // Connected to clicked, which Qt emits only for user clicks and not for setChecked, so
        // Form_Load can set the mode without running OptModo_Click.
        ui::connect(OptModo[i], &QRadioButton::clicked, this, [this, i] { OptModo_Click(i); });
    }
    // Production is the default until Form_Load reads the stored address.
    OptModo[0]->setChecked(true);
    g1->addWidget(modos, fila++, 0, 1, 3);
    filaSimple(QStringLiteral("WSAA_URL"));
    filaSimple(QStringLiteral("WSFE_URL"));
    // The operator tells the test addresses from the production ones by their whole text.
    const efactura::DireccionesServicio produccion =
        efactura::DireccionesDelModo(efactura::ModoServicio::Produccion);
    const efactura::DireccionesServicio prueba = efactura::DireccionesDelModo(efactura::ModoServicio::Prueba);
    ui::showWholeText(*campo(QStringLiteral("WSAA_URL")), {produccion.wsaa, prueba.wsaa});
    ui::showWholeText(*campo(QStringLiteral("WSFE_URL")), {produccion.wsfe, prueba.wsfe});
    // Index 0 browses for the CRT file and index 1 for the private key, matching
    // CmdBuscarCRT_Click.
    CmdBuscarCRT[0] = botonBuscar(QStringLiteral("CmdBuscarCRT"), paginas[0]);
    CmdBuscarCRT[1] = botonBuscar(QStringLiteral("CmdBuscarCRT"), paginas[0]);
    for (int i = 0; i < 2; ++i) {
        CmdBuscarCRT[i]->setProperty(ui::kIndex, i);
        ui::connect(CmdBuscarCRT[i], &QPushButton::clicked, this, [this, i] { CmdBuscarCRT_Click(i); });
    }
    filaSimple(QStringLiteral("RUTA_CRT"), CmdBuscarCRT[0]);
    filaSimple(QStringLiteral("RUTA_ARCHIVOPRIVADA"), CmdBuscarCRT[1]);
    filaSimple(QStringLiteral("RUTA_CERTX509"));
    CmdRutaRPTElectronica = botonBuscar(QStringLiteral("CmdRutaRPTElectronica"), paginas[0]);
    ui::connect(CmdRutaRPTElectronica, &QPushButton::clicked, this,
                [this] { CmdRutaRPTElectronica_Click(); });
    filaSimple(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), CmdRutaRPTElectronica);

    // The PV_EFACTURA caption gets a row of its own across all three columns; the next row holds
    // the boxes named by efactura::ClavesPuntosDeVenta(), side by side.
    g1->addWidget(new QLabel(texto(kCampos[11].etiqueta)), fila++, 0, 1, 3);
    auto* puntos = new QHBoxLayout;
    for (const QString& clave : efactura::ClavesPuntosDeVenta()) puntos->addWidget(campo(clave));
    g1->addLayout(puntos, fila++, 0, 1, 3);
    filaSimple(QStringLiteral("copias_efactura"));
    filaSimple(QStringLiteral("PV_eFacturaCredito"));
    filaSimple(QStringLiteral("PV_eFacturaExportacion"));
    filaSimple(QStringLiteral("CBU"));
    filaSimple(QStringLiteral("FechaInicioeFacQR"));

    // Label 0 is underlined like a link, and label 1 gets a highlighted background; both take
    // clicks through the event filter installed below.
    const char* etiquetas[2] = {"Ayuda en Linea. Guia para generar el certificado digital...",
                                "1) GENERAR LA CLAVE PRIVADA Y EL ARCHIVO CSR "};
    for (int i = 0; i < 2; ++i) {
        auto* l = ui::named<QLabel>(paginas[0], "LblAyudaOnLine", texto(etiquetas[i]));
        l->setProperty(ui::kIndex, i);
        QFont f(QStringLiteral("Calibri"), 12);
        f.setBold(true);
        f.setUnderline(i == 0);
        l->setFont(f);
        l->setStyleSheet(i == 0 ? QStringLiteral("color: #0000FF;")
                                : QStringLiteral("color: #0000FF; background-color: #FFFFC0;"));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        LblAyudaOnLine[i] = l;
        g1->addWidget(l, fila++, 0, 1, 3);
    }
    g1->setRowStretch(fila, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    CmdAceptar = ui::named<QPushButton>(this, "CmdAceptar", QStringLiteral("&Aceptar"));
    CmdSalir = ui::named<QPushButton>(this, "CmdSalir", QStringLiteral("&Salir"));
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdSalir);
    capa->addLayout(botones);
    ui::connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    ui::connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
}

// A mouse release on either help label runs its click handler and is consumed, so the label never
// sees it. A ProgramEnded thrown inside the handler is caught here and the event counts as
// handled.
bool FrmSegundaPcFCE::eventFilter(QObject* objeto, QEvent* evento) try {
    if (evento->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (objeto == LblAyudaOnLine[i]) {
                LblAyudaOnLine_Click(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

// Negative when no box has the key. The callers in this file pass only keys from kCampos and use
// the pointer unchecked.
QLineEdit* FrmSegundaPcFCE::campo(const QString& clave) const {
    const int i = qinw::controles().IndicePorCampo(clave, txtfields);
    return i < 0 ? nullptr : static_cast<QLineEdit*>(txtfields[i]);
}

// cargando_ stays true for the whole load, so OptModo_Click leaves the address boxes alone
// meanwhile.
void FrmSegundaPcFCE::Form_Load() {
    cargando_ = true;
    // What the database refuses to give is said once, and those settings are left as stored by Aceptar.
    CargaCfg carga;
    for (QWidget* w : txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        caja->setText(Cfg(caja->property(ui::kDataField).toString()));
    }
    QLineEdit* fecha = campo(QStringLiteral("FechaInicioeFacQR"));
    // A blank QR start date defaults to 01/03/2021.
    if (fecha->text().trimmed().isEmpty()) fecha->setText(QStringLiteral("01/03/2021"));
    TxtNombrePC->setText(Cfg(QStringLiteral("PC_EFC2")));
    QLineEdit* cuit = campo(QStringLiteral("WSFE_CUIT"));
    // A blank WSFE_CUIT falls back to the general CUIT with its dashes removed, so "20-12345678-9"
    // becomes "20123456789".
    if (cuit->text().trimmed().isEmpty()) cuit->setText(Cfg(QStringLiteral("CUIT")).remove(u'-'));
    QLineEdit* formularios = campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
    if (formularios->text().trimmed().isEmpty())
        formularios->setText(station::programFolderText(QStringLiteral("RPTS_EFACTURA\\")));
    // The stored address tells the mode; test mode shows the standard test pair, as the wizard does.
    const QString wsaa = campo(QStringLiteral("WSAA_URL"))->text();
    // A blank address, or one read as production, selects production and keeps the stored text
    // unchanged. Only test mode rewrites both boxes, through ModoEFC.
    if (!wsaa.trimmed().isEmpty() && efactura::ModoDeDireccion(wsaa) == efactura::ModoServicio::Prueba) {
        OptModo[1]->setChecked(true);
        ModoEFC();
    } else {
        OptModo[0]->setChecked(true);
    }
    // Taken while carga is still in scope; GrabarAjustes later leaves out these keys.
    noLeidas_ = ClavesNoLeidas(carga);
    if (carga.Externa()) carga.Avisar();
    AplicarEstilo(this, true);
    cargando_ = false;
    // Only a program's end asks about what is typed here: "&Salir" and the close box drop it.
    ui::rememberLoaded(*this);
}

// Overwrites whatever the operator typed in both address boxes with the pair for the checked mode.
void FrmSegundaPcFCE::ModoEFC() {
    const efactura::DireccionesServicio d = efactura::DireccionesDelModo(
        OptModo[0]->isChecked() ? efactura::ModoServicio::Produccion : efactura::ModoServicio::Prueba);
    QLineEdit* wsaa = campo(QStringLiteral("WSAA_URL"));
    QLineEdit* wsfe = campo(QStringLiteral("WSFE_URL"));
    wsaa->setText(d.wsaa);
    wsfe->setText(d.wsfe);
}

// The index is not needed, because ModoEFC reads which button is checked.
void FrmSegundaPcFCE::OptModo_Click(int) {
    if (!cargando_) ModoEFC();
}

// A cancelled dialog comes back as nullopt, which becomes the empty string that callers treat as
// no choice.
void FrmSegundaPcFCE::PExaminar(QString& ruta, const QString& filtro) {
    // One of the open database's own files is refused at the pick, as at every picker.
    ruta = images::ElegirArchivoParaLeer(QStringLiteral("Seleccionar la Base de Datos"), filtro)
               .value_or(QString());
}

// An empty result leaves the box as it was.
void FrmSegundaPcFCE::CmdBuscarCRT_Click(int index) {
    QString ruta;
    if (index == 0) {
        PExaminar(ruta, QStringLiteral("CERTIFICADOS (*.CRT)|*.CRT"));
        if (!ruta.isEmpty()) campo(QStringLiteral("RUTA_CRT"))->setText(ruta);
    } else {
        PExaminar(ruta, QStringLiteral("CLAVE PRIVADA (*.KEY)|*.KEY"));
        if (!ruta.isEmpty()) campo(QStringLiteral("RUTA_ARCHIVOPRIVADA"))->setText(ruta);
    }
}

// A blank folder choice leaves the forms path unchanged.
void FrmSegundaPcFCE::CmdRutaRPTElectronica_Click() {
    const QString elegida = images::ElegirCarpeta(this);
    if (!elegida.trimmed().isEmpty()) campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"))->setText(elegida);
}

void FrmSegundaPcFCE::CmdAceptar_Click() {
    // Pressed again while its save runs, it starts no second save inside the first.
    if (aceptando_.running()) return;
    {
        // The guard lasts until the end of this block, so it has already ended when close() runs.
        const auto enCurso = aceptando_.run();
        // On failure the form stays visible with the values as typed.
        if (!GrabarAjustes()) return;
        // Out of sight before the voucher types, as the form closes before them.
        hide();
        CrearTiposDeLosPuntos();
    }
    // Closed (and deleted) only once this handler has nothing more to do with it.
    close();
}

// 22 boxes plus PC_EFC2 make 23 pairs before the unread keys are taken out.
bool FrmSegundaPcFCE::GrabarAjustes() {
    // Taken from the boxes before anything is written; what the load could not read is left as stored.
    QList<std::pair<QString, QString>> ajustes;
    for (QWidget* w : txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        ajustes.append({caja->property(ui::kDataField).toString(), caja->text()});
    }
    ajustes.append({QStringLiteral("PC_EFC2"), TxtNombrePC->text().trimmed()});
    // Keys the load could not read are dropped, so their stored values are not overwritten with
    // the boxes' possibly stale text.
    ajustes.removeIf([this](const auto& a) { return noLeidas_.Contiene(a.first); });
    // Every setting is stored, or none: a refusal or a lost link leaves them all as they were.
    QString motivo;
    if (GrabarOpcionesJuntas(QStringLiteral("Grabar facturación electrónica"),
                             QStringLiteral("la configuración de facturación electrónica"), ajustes, motivo))
        return true;
    // Left at the lost link's question, which said that nothing was stored: the form keeps the values. A
    // refusal is said once; the form stays open for the operator to accept again.
    if (!motivo.isEmpty()) ui::interaction().messageBox(motivo, ui::kCritical | ui::kOkOnly, kAviso);
    // A false result with an empty motivo is the lost-link case, already told to the operator, so
    // nothing more is shown.
    return false;
}

// Runs only after the settings are stored, so it reads the points of sale just saved.
void FrmSegundaPcFCE::CrearTiposDeLosPuntos() {
    // Whatever failed is told in one message.
    QStringList avisos;
    QList<int> puntos;
    {
        // Points of sale the database refuses to give get no voucher types now; the message says so.
        CargaCfg lectura;
        // Read while lectura is in scope, so lectura records what this read could not get.
        puntos = efactura::PuntosDeVentaConfigurados();
        if (!lectura.Completa())
            avisos << QStringLiteral("No se pudieron leer de la base de datos los puntos de venta ") +
                          lectura.NoLeidas().join(QStringLiteral(", ")) +
                          QStringLiteral(": no se crearon sus tipos de comprobante electrónicos.");
    }
    // The points of sale whose types could not be created; for example, 3 and 7 are listed as "3,
    // 7".
    const QList<int> fallidos = efactura::CrearTiposComprobante(puntos);
    if (!fallidos.isEmpty()) {
        QStringList nombres;
        for (const int pv : fallidos) nombres << QString::number(pv);
        avisos << QStringLiteral(
                      "No se pudieron crear los tipos de comprobante electrónicos de los puntos de "
                      "venta: ") +
                      nombres.join(QStringLiteral(", "));
    }
    if (!avisos.isEmpty())
        ui::interaction().messageBox(avisos.join(core::kCrLf + core::kCrLf), ui::kExclamation, kAviso);
}

// Ignored while a save is running, because CmdAceptar_Click closes the form itself.
void FrmSegundaPcFCE::CmdSalir_Click() {
    // A save under way closes the form itself once stored.
    if (!aceptando_.running()) close();
}

// Accepting Esc here stops QDialog::keyPressEvent from calling reject(), which would close the
// form.
void FrmSegundaPcFCE::keyPressEvent(QKeyEvent* evento) try {
    // "&Salir" and the close box close the form: Esc leaves it, and what is typed in it, as they are.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
} catch (const ui::ProgramEnded&) {}

} // namespace kv
