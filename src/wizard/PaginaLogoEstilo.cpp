/*
 * Builds the wizard page for the company logo and the suite's colour style. The logo box has three
 * buttons, and each passes RutaImagenes, RsLogoEmpresa, imglogo and PicLogo to the image
 * subsystem, so the wizard must set these fields before the operator clicks one. Five style
 * options sit above a sample navigation bar. Checking an option runs ProbarEstilo, which stores
 * the style, rethemes the sample and restyles the whole window. Clicks on the two voucher samples
 * pass through the event filter to Image1_Click, which selects a location option. The destructor
 * closes RsLogoEmpresa.
 */
#include "wizard/PaginaLogoEstilo.h"
#include "platform/ui/Interaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "config/IniPuesto.h"
#include "config/Tema.h"
#include "controls/navbar/BolsaPropiedades.h"
#include "controls/navbar/Twips.h"
#include "controls/navbar/UtilQin.h"
#include "data/DB_Dll.h"
#include "images/CarpetasImagenes.h"
#include "images/LogoEmpresa.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"

namespace wizard {

namespace {

// Used only when pasting: the stored logo is RutaImagenes + "logo.jpg", and its miniatures are
// rebuilt under the code "logo".
const QString kCodigoLogo = QStringLiteral("logo");
const QString kArchivoLogo = QStringLiteral("logo.jpg");

// The sample bar shows these items of its default set and hides the others.
const QStringList kItemsMuestra = {QStringLiteral("NUEVO"),    QStringLiteral("BORRAR"),
                                   QStringLiteral("REPORTE"),  QStringLiteral("CONSULTAR"),
                                   QStringLiteral("CANCELAR"), QStringLiteral("GRABAR"),
                                   QStringLiteral("CERRAR")};

// A voucher header with its logo area framed in red: across the top, or small at the top left.
QPixmap muestraComprobante(bool izquierda) {
    // The pixmap is 228 x 96 pixels, and its labels use scaled contents, so it stretches to
    // whatever size the label gets.
    QPixmap hoja(228, 96);
    hoja.fill(Qt::white);
    QPainter p(&hoja);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(hoja.rect().adjusted(0, 0, -1, -1));
    // On the left the logo frame is 60 x 46. Across the top it is 216 x 46, from x 6 to 222, which
    // leaves a 6-pixel margin on each side of the 228-pixel sheet.
    const QRect logo = izquierda ? QRect(6, 6, 60, 46) : QRect(6, 6, 216, 46);
    p.fillRect(logo, QColor(0xE0, 0xE0, 0xE0));
    p.setPen(QPen(Qt::red, 2));
    p.drawRect(logo);
    p.setPen(QPen(Qt::darkGray, 1));
    // Text lines stand in for the voucher body. Beside a left logo they start at x 74 and at y 12,
    // 20 … 84, which is 10 lines. Below a top logo they span the width at y 60, 68, 76, 84.
    const int desde = izquierda ? 74 : 6;
    for (int y = izquierda ? 12 : 60; y < 90; y += 8) p.drawLine(desde, y, 222, y);
    // A left logo also gets the same four full-width lines under it, so both samples show the same
    // body.
    if (izquierda)
        for (int y = 60; y < 90; y += 8) p.drawLine(6, y, 222, y);
    return hoja;
}

} // namespace

PaginaLogoEstilo::PaginaLogoEstilo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaLogoEstilo"));

    Label4 = ui::named<QLabel>(this, "Label4", QStringLiteral("Complete el logo de su empresa"));
    Label4->setAlignment(Qt::AlignCenter);
    QFont negrita = Label4->font();
    negrita.setBold(true);
    Label4->setFont(negrita);

    Label3 = ui::named<QLabel>(this, "Label3(0)", QStringLiteral("Logo Empresa"));
    CmdBuscarLogo = ui::named<QPushButton>(this, "CmdBuscarLogo", QStringLiteral("&Examinar"));
    CmdQuitarLogo = ui::named<QPushButton>(this, "CmdQuitarLogo", QStringLiteral("Qui&tar"));
    CmdPegar = ui::named<QPushButton>(this, "CmdPegar", QStringLiteral("PEGAR"));
    PicLogo = ui::named<QLabel>(this, "PicLogo");
    // The size is fixed, so a logo of any size is scaled into this area rather than resizing the
    // page.
    PicLogo->setFixedSize(305, 233); // 4575 x 3495 twips
    PicLogo->setFrameShape(QFrame::Box);
    PicLogo->setAlignment(Qt::AlignCenter);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Label4);
    // Its two columns go one above the other where the room is narrow (FrmAsistenteConfig::narrowTo).
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setObjectName(QStringLiteral("CuerpoPagina"));
    auto* logo = new QVBoxLayout;
    logo->addWidget(Label3);
    logo->addWidget(PicLogo);
    auto* botonesLogo = new QHBoxLayout;
    botonesLogo->addWidget(CmdBuscarLogo);
    botonesLogo->addWidget(CmdQuitarLogo);
    botonesLogo->addWidget(CmdPegar);
    logo->addLayout(botonesLogo);
    logo->addStretch(1);
    cuerpo->addLayout(logo);

    auto* derecha = new QVBoxLayout;
    auto* marcoEstilo = new QGroupBox(QStringLiteral("Estilo del sistema"), this);
    auto* capaEstilo = new QVBoxLayout(marcoEstilo);
    auto* opciones = new QHBoxLayout;
    const QString estilos[] = {QStringLiteral("Azul"), QStringLiteral("Negro"), QStringLiteral("Luna"),
                               QStringLiteral("Royale"), QStringLiteral("iTunes")};
    // The position in Option is the style number: EstiloElegido returns it, and ProbarEstilo
    // stores it.
    for (int i = 0; i < 5; ++i) {
        auto* opcion = ui::named<QRadioButton>(marcoEstilo, QStringLiteral("Option") + QString::number(i + 1),
                                               estilos[i]);
        Option << opcion;
        opciones->addWidget(opcion);
    }
    // This check runs before the toggled handlers are connected at the end of the constructor, so
    // building the page never stores a style or restyles the window.
    Option[0]->setChecked(true);
    capaEstilo->addLayout(opciones);
    auto* marcoMuestra = new QGroupBox(QStringLiteral(" Muestra "), marcoEstilo);
    auto* capaMuestra = new QVBoxLayout(marcoMuestra);
    UtilQin1 = ui::named<kv::UtilQin>(marcoMuestra, "UtilQin1");
    UtilQin1->setMinimumSize(297, 65); // 4455 x 975 twips
    UtilQin1->setMaximumHeight(65);
    // The bar as designed: its stored properties read back, which also sets its icon folder.
    kv::BolsaPropiedades bolsa;
    // The item height is in twips. Horizontal lays the items out in one row, as a bar.
    bolsa.WriteProperty(QStringLiteral("ItemHeight"), 600.0);
    bolsa.WriteProperty(QStringLiteral("Horizontal"), true);
    UtilQin1->ReadProperties(bolsa);
    UtilQin1->setNormalBackColor(0x2A2A2A);
    UtilQin1->setActiveBackColor(0x3B3B3B);
    UtilQin1->setActiveBarColor(0xCCCCCC);
    // Keys are upper-cased before the lookup, so an item key in any case matches the sample list.
    for (int i = 0; i < UtilQin1->estado().ItemCount; ++i) {
        const QString clave = UtilQin1->estado().items[size_t(i)].Key;
        UtilQin1->SetItemVisible(clave, kItemsMuestra.contains(clave.toUpper()));
    }
    // The sample shows every item whole, "Cerrar" too: the bar is at least as wide as its last cell.
    UtilQin1->ActualizarBotones();
    // The width is in twips. For example, if the last visible cell's right edge is 4800 twips at
    // 15 twips per pixel, ceil((4800 + 120) / 15) = 328 pixels, which replaces the 297-pixel
    // minimum.
    double ultimaCelda = 0;
    for (const kv::barra::VistaItem& v : UtilQin1->disposicion().vistas)
        if (v.celdaVisible) ultimaCelda = std::max(ultimaCelda, v.celda.right());
    // A zero conversion factor skips the widening instead of dividing by zero.
    if (kv::barra::TwipsPorPixel() > 0)
        UtilQin1->setMinimumWidth(std::max(UtilQin1->minimumWidth(),
                                           int(std::ceil((ultimaCelda + 120) / kv::barra::TwipsPorPixel()))));
    capaMuestra->addWidget(UtilQin1);
    capaEstilo->addWidget(marcoMuestra);
    derecha->addWidget(marcoEstilo);

    auto* marcoImpresion =
        new QGroupBox(QStringLiteral("Incluir logo en la impresion de los comprobantes "), this);
    auto* capaImpresion = new QGridLayout(marcoImpresion);
    // The indexes are 0, 1 and 3, with no 2, so ChkLogoRPT is a map keyed by index rather than a
    // list.
    const struct {
        int indice;
        const char* clave;
        QString texto;
    } casillas[] = {
        {0, "PrintLogo_FC_NC_ND", QStringLiteral("Factura / Credito/ Debito ")},
        {1, "PrintLogo_Proforma", QStringLiteral("Factura Proforma")},
        {3, "PrintLogo_Otros", QStringLiteral("Otros... ( NP / RM / PR / OC / OT / CB / PG / OPG )")},
    };
    int fila = 0;
    for (const auto& c : casillas) {
        auto* casilla =
            ui::named<QCheckBox>(marcoImpresion, ui::indexedName("ChkLogoRPT", c.indice), c.texto);
        // The wizard reads this property to know which setting key the box loads and saves.
        casilla->setProperty(ui::kDataField, QLatin1String(c.clave));
        ChkLogoRPT.insert(c.indice, casilla);
        capaImpresion->addWidget(casilla, fila++, 0, 1, 2);
    }
    Label10 = ui::named<QLabel>(marcoImpresion, "Label10", QStringLiteral("Ubicacion y medidas del logo"));
    // The heading is hidden: the location options and their pictures are shown without it.
    Label10->setVisible(false);
    const QString ubicaciones[] = {QStringLiteral("Centro 7.6 x 2.3 cm"),
                                   QStringLiteral("Izquierda 3 x 2.3 cm")};
    for (int i = 0; i < 2; ++i) {
        auto* opcion =
            ui::named<QRadioButton>(marcoImpresion, ui::indexedName("OptUbicacion", i), ubicaciones[i]);
        opcion->setAutoFillBackground(true);
        QPalette paleta = opcion->palette();
        paleta.setColor(QPalette::Window, QColor(0x80, 0x80, 0xFF)); // &H00FF8080&
        opcion->setPalette(paleta);
        OptUbicacion << opcion;
        auto* muestra = ui::named<QLabel>(marcoImpresion, ui::indexedName("Image1", i));
        muestra->setPixmap(muestraComprobante(i == 1));
        muestra->setScaledContents(true);
        // A QLabel gives no click signal, so mouse releases on the sample are caught by this
        // page's eventFilter.
        muestra->installEventFilter(this);
        Image1 << muestra;
        capaImpresion->addWidget(opcion, fila, i);
        capaImpresion->addWidget(muestra, fila + 1, i);
    }
    // The centred location is the default until the wizard loads a stored choice.
    OptUbicacion[0]->setChecked(true);
    derecha->addWidget(marcoImpresion);
    derecha->addStretch(1);
    cuerpo->addLayout(derecha);
    capa->addLayout(cuerpo);

    ui::connect(CmdBuscarLogo, &QPushButton::clicked, this, [this] { CmdBuscarLogo_Click(); });
    ui::connect(CmdQuitarLogo, &QPushButton::clicked, this, [this] { CmdQuitarLogo_Click(); });
    ui::connect(CmdPegar, &QPushButton::clicked, this, [this] { CmdPegar_Click(); });
    // Choosing a style, by a click or by the load, stores it and shows it.
    for (QRadioButton* opcion : Option)
        ui::connect(opcion, &QRadioButton::toggled, this, [this](bool marcada) {
            // Only the option being checked reacts. The toggle off of the previously checked
            // option would otherwise run ProbarEstilo a second time.
            if (marcada) ProbarEstilo();
        });
}

// The wizard's open logo row is closed together with the page.
PaginaLogoEstilo::~PaginaLogoEstilo() { kv::gDB().CierraRecordset(RsLogoEmpresa); }

void PaginaLogoEstilo::CmdBuscarLogo_Click() {
    images::CmdBuscarLogo_Click({RutaImagenes, RsLogoEmpresa, imglogo, PicLogo});
}

void PaginaLogoEstilo::CmdPegar_Click() {
    // The current logo goes first, but only when the clipboard holds a picture to take its place: an
    // empty clipboard must not cost the company its logo.
    if (core::runIgnoringFailure([] { images::ImagenDelPortapapeles(); })) CmdQuitarLogo_Click();
    // When pasting fails, the page stops here, before any miniature is rebuilt from a file that
    // was not written.
    if (!images::CmdPegar_Click({RutaImagenes, RsLogoEmpresa, imglogo, PicLogo})) return;
    // As the file choice ends: the miniatures made anew from the stored logo, and the logo shown again.
    core::runSteps(
        {[this] {
            QString grabado;
            const QString logo = images::RutaAbsoluta(RutaImagenes + kArchivoLogo);
            // The box is refreshed only when the file and its miniatures were written. On a
            // failure the logo shown stays as it was.
            if (images::GrabarImagenYMiniaturas(RutaImagenes, logo, kCodigoLogo, 0, grabado, true)) {
                imglogo = images::CargarPicture(logo);
                Escalar_Imagen(imglogo, PicLogo);
            }
        }},
        [](const core::AppError& error) { return qinw::util().MostrarError(error); });
}

void PaginaLogoEstilo::CmdQuitarLogo_Click() {
    images::CmdQuitarLogo_Click({RutaImagenes, RsLogoEmpresa, imglogo, PicLogo});
    // The box is emptied here after the subsystem has removed the files and the row.
    PicLogo->clear();
}

void PaginaLogoEstilo::Escalar_Imagen(const QPixmap& Img1, QLabel* Destino) {
    images::Escalar_Imagen(Img1, Destino);
}

void PaginaLogoEstilo::MostrarLogo() {
    // A folder without a logo empties the picture; the box keeps what it showed, as on the settings form.
    imglogo = images::LogoDeCarpeta(RutaImagenes);
    Escalar_Imagen(imglogo, PicLogo);
}

int PaginaLogoEstilo::EstiloElegido() const {
    // With the options in one group only one is checked, but the loop returns the lowest checked
    // index in any case.
    for (int i = 0; i < Option.size(); ++i)
        if (Option[i]->isChecked()) return i;
    return -1;
}

void PaginaLogoEstilo::ProbarEstilo() {
    const int estilo = EstiloElegido();
    // With no option checked nothing is stored or themed, but the bar is still redrawn and the
    // window style reapplied.
    if (estilo >= 0) {
        kv::GrabarEstiloUsuario(qinw::estacion().UsuarioWindows(), kv::gDB().gDBName, estilo);
        UtilQin1->setTheme(kv::TemaUtilQin(estilo));
    }
    UtilQin1->ActualizarBotones();
    // The style is applied to window(), not to the page, so the whole wizard follows the sample.
    kv::AplicarEstilo(window(), true, -1);
}

void PaginaLogoEstilo::Image1_Click(int Index) {
    // An index outside the location options is ignored.
    if (Index >= 0 && Index < OptUbicacion.size()) OptUbicacion[Index]->setChecked(true);
}

// The function-try-block turns a ProgramEnded raised during the click handling into a consumed
// event, so it does not escape the event loop.
bool PaginaLogoEstilo::eventFilter(QObject* objeto, QEvent* evento) try {
    if (evento->type() == QEvent::MouseButtonRelease) {
        // Objects that are not labels cast to nullptr and find no index, so only the two sample
        // pictures act.
        const int indice = int(Image1.indexOf(qobject_cast<QLabel*>(objeto)));
        if (indice >= 0) Image1_Click(indice);
    }
    return QWidget::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace wizard
