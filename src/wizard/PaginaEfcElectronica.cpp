/*
 * Builds the electronic-invoicing page and keeps its boxes in step with its options. Each text box
 * is named "txtfields(i)" and carries its setting key as DataField, so the wizard binds it like
 * the boxes of its other pages. The two browse buttons write a picked file path into the
 * certificate or key box. Selecting a MODO option writes that mode's service addresses into the
 * WSAA and WSFE boxes, and ElegirModoSegunDireccion does the reverse by picking the option from
 * the WSAA box's address. Each handler finds its box through CajaDeClave by key.
 */
#include "wizard/PaginaEfcElectronica.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "einvoice/ServiciosFiscales.h"
#include "images/Fotos.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

namespace wizard {

namespace {

// The boxes of the page: index in the wizard's txtfields array, key, label.
struct Caja {
    // The number in the box's object name, its kIndex property and its key in txtfields.
    int indice;
    // The setting key stored as the box's DataField, which the bindings and CajaDeClave match on.
    const char* clave;
};

constexpr Caja kCuit{21, "WSFE_CUIT"};
constexpr Caja kCrt{12, "RUTA_CRT"};
constexpr Caja kClave{13, "RUTA_ARCHIVOPRIVADA"};
// Left to right.
constexpr Caja kPuntosDeVenta[] = {{11, "PV_eFactura"},  {14, "PV_eFactura1"}, {15, "PV_eFactura2"},
                                   {16, "PV_eFactura3"}, {18, "PV_eFactura4"}, {17, "PV_eFactura5"}};
constexpr Caja kWsaa{20, "WSAA_URL"};
constexpr Caja kWsfe{19, "WSFE_URL"};
constexpr Caja kFormularios{29, "RUTA_FORMULARIOS_EFACTURA"};

// Option i shows kFormatos[i] and carries it as its Tag; GrabarCfg stores "PERSONALIZADO" for
// option 3, "OTROS" for the rest, and picks a forms folder for options 0 to 2.
const char* const kFormatos[] = {"A4", "58MM", "80MM", "PERSONALIZADO"};

} // namespace

PaginaEfcElectronica::PaginaEfcElectronica(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaEfcElectronica"));

    // Registers each box in txtfields under its index and returns it for the layout; a repeated
    // index would replace the earlier entry.
    auto caja = [this](const Caja& c) {
        auto* t = ui::named<QLineEdit>(this, ui::indexedName("txtfields", c.indice));
        t->setProperty(ui::kDataField, QLatin1String(c.clave));
        t->setProperty(ui::kIndex, c.indice);
        txtfields.insert(c.indice, t);
        return t;
    };
    auto etiqueta = [this](const QString& texto) { return new QLabel(texto, this); };

    auto* capa = new QVBoxLayout(this);
    // Each caption beside its box, or above it where the room is narrower than the two (a small screen,
    // larger letters): the page then does not scroll sideways.
    auto* rejilla = new QFormLayout;
    rejilla->setRowWrapPolicy(QFormLayout::WrapLongRows);
    rejilla->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rejilla->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rejilla->addRow(etiqueta(QStringLiteral("C.U.I.T.:")), caja(kCuit));

    const Caja archivos[] = {kCrt, kClave};
    const QString titulos[] = {QStringLiteral("Ruta del certificado digital con extension CRT"),
                               QStringLiteral("Ruta del archivo Clave Privada (Privada.key)")};
    for (int i = 0; i < 2; ++i) {
        auto* linea = new QHBoxLayout;
        linea->addWidget(caja(archivos[i]), 1);
        // Named CmdBuscarCRT(0) and CmdBuscarCRT(1); `i` is captured by value, so each button
        // passes its own index.
        auto* boton = ui::named<QPushButton>(this, ui::indexedName("CmdBuscarCRT", i), QStringLiteral(">>>"));
        boton->setToolTip(QStringLiteral("Buscar"));
        ui::connect(boton, &QPushButton::clicked, this, [this, i] { CmdBuscarCRT_Click(i); });
        CmdBuscarCRT << boton;
        linea->addWidget(boton);
        rejilla->addRow(etiqueta(titulos[i]), linea);
    }

    rejilla->addRow(etiqueta(
        QStringLiteral("Puntos de Venta configurado para la PC actual. (hasta 6 puntos de venta maximo)")));
    auto* puntos = new QHBoxLayout;
    for (const Caja& c : kPuntosDeVenta) {
        QLineEdit* t = caja(c);
        t->setFixedWidth(60);
        puntos->addWidget(t);
    }
    puntos->addStretch(1);
    rejilla->addRow(puntos);

    rejilla->addRow(etiqueta(QStringLiteral("URL de WSAA  (Web Service de Autenticación y Autorización)")),
                    caja(kWsaa));
    rejilla->addRow(etiqueta(QStringLiteral("URL de WSFE  (Web Service de Facturación Electrónica)")),
                    caja(kWsfe));
    rejilla->addRow(etiqueta(QStringLiteral("Ruta Formularios:")), caja(kFormularios));
    // Paths and addresses get the width they need; together with WrapLongRows the caption moves
    // above the box when the room is narrow.
    for (const Caja& c : {kCrt, kClave, kWsaa, kWsfe, kFormularios})
        txtfields[c.indice]->setMinimumWidth(380);
    capa->addLayout(rejilla);

    auto* abajo = new QHBoxLayout;
    auto* marcoFormato = new QGroupBox(QStringLiteral("Formato de impresión "), this);
    auto* capaFormato = new QHBoxLayout(marcoFormato);
    for (int i = 0; i < 4; ++i) {
        auto* opcion = ui::named<QRadioButton>(marcoFormato, ui::indexedName("optFormatoImpresion", i),
                                               QLatin1String(kFormatos[i]));
        opcion->setProperty(ui::kTag, QLatin1String(kFormatos[i]));
        optFormatoImpresion << opcion;
        capaFormato->addWidget(opcion);
    }
    abajo->addWidget(marcoFormato);

    auto* marcoModo = new QGroupBox(QStringLiteral("MODO"), this);
    auto* capaModo = new QHBoxLayout(marcoModo);
    const QString modos[] = {QStringLiteral("PRODUCCION"), QStringLiteral("PRUEBA")};
    for (int i = 0; i < 2; ++i) {
        auto* opcion = ui::named<QRadioButton>(marcoModo, ui::indexedName("OptModo", i), modos[i]);
        OptModo << opcion;
        capaModo->addWidget(opcion);
    }
    // Set before the toggled connections are made, so building the page writes no addresses into
    // the boxes.
    OptModo[0]->setChecked(true);
    // Only a click that selects an option writes the addresses.
    for (int i = 0; i < 2; ++i)
        ui::connect(OptModo[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
            // toggled also fires for the option being cleared; only the newly selected one calls
            // OptModo_Click.
            if (marcada) OptModo_Click(i);
        });
    abajo->addWidget(marcoModo);
    capa->addLayout(abajo);
    capa->addStretch(1);
}

// Stores the chosen path in Ruta and also returns it; a cancelled pick gives an empty string.
QString PaginaEfcElectronica::PExaminar(QString& Ruta, const QString& Filtro) {
    // The certificate and the key are read by the invoicing program of this installation: one of the open
    // database's own files is refused at the pick, as at every picker, and nothing is stored.
    Ruta = images::ElegirArchivoParaLeer(QStringLiteral("Seleccionar la Base de Datos"), Filtro)
               .value_or(QString());
    return Ruta;
}

void PaginaEfcElectronica::CmdBuscarCRT_Click(int Index) {
    const bool certificado = Index == 0;
    QString ruta;
    PExaminar(ruta, certificado ? QStringLiteral("CERTIFICADOS (*.CRT)|*.CRT")
                                : QStringLiteral("CLAVE PRIVADA (*.KEY)|*.KEY"));
    // A cancelled pick leaves the box as it was.
    if (ruta.isEmpty()) return;
    // Index 0 fills RUTA_CRT and index 1 fills RUTA_ARCHIVOPRIVADA, each found by its key.
    if (QLineEdit* destino = CajaDeClave(QLatin1String(certificado ? kCrt.clave : kClave.clave)))
        destino->setText(ruta);
}

// Any address already typed in the two boxes is overwritten with the defaults of the selected
// mode: production when OptModo(0) is checked, otherwise test.
void PaginaEfcElectronica::ModoEFC() {
    const auto modo =
        OptModo[0]->isChecked() ? kv::efactura::ModoServicio::Produccion : kv::efactura::ModoServicio::Prueba;
    const kv::efactura::DireccionesServicio direcciones = kv::efactura::DireccionesDelModo(modo);
    if (QLineEdit* wsaa = CajaDeClave(QLatin1String(kWsaa.clave))) wsaa->setText(direcciones.wsaa);
    if (QLineEdit* wsfe = CajaDeClave(QLatin1String(kWsfe.clave))) wsfe->setText(direcciones.wsfe);
}

void PaginaEfcElectronica::OptModo_Click(int) { ModoEFC(); }

void PaginaEfcElectronica::ElegirModoSegunDireccion() {
    const QLineEdit* wsaa = CajaDeClave(QLatin1String(kWsaa.clave));
    const auto modo = kv::efactura::ModoDeDireccion(wsaa ? wsaa->text() : QString());
    // Only an address recognised as test selects PRUEBA; anything else, an empty box included,
    // selects PRODUCCION. When the selection changes, the toggled connection also rewrites both
    // boxes with that mode's addresses.
    OptModo[modo == kv::efactura::ModoServicio::Prueba ? 1 : 0]->setChecked(true);
}

QLineEdit* PaginaEfcElectronica::CajaDeClave(const QString& clave) const {
    // Case is ignored. QMap iterates in index order, so the lowest index wins if two boxes carry
    // the same key.
    for (QLineEdit* caja : txtfields)
        if (core::sameText(caja->property(ui::kDataField).toString(), clave)) return caja;
    return nullptr;
}

} // namespace wizard
