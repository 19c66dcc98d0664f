/*
 * Fills the settings form with preset values for a business type: retail price classes and
 * options, lumber units and decimals, and transport check boxes. Every value reaches a widget
 * looked up by key through the form's txt or chk, and a key with no widget is skipped silently.
 * Only widgets change here; saving is left to the form. Retail writes its class-use fields before
 * disabling them.
 */
#include "settings/PresetsRubro.h"

#include "settings/FormularioConfiguracion.h"

#include <QCheckBox>
#include <QLineEdit>

namespace settings {

namespace {

struct Texto {
    const char* clave;
    const char* valor;
};

struct Casilla {
    const char* clave;
    bool marcada;
};

// Keys are Latin-1 literals, while the values written by escribir are decoded as UTF-8.
QLineEdit* caja(const FormularioConfiguracion& form, const char* clave) {
    return form.txt(QString::fromLatin1(clave));
}

void escribir(FormularioConfiguracion& form, const Texto& t) {
    if (QLineEdit* c = caja(form, t.clave)) c->setText(QString::fromUtf8(t.valor));
}

void poner(FormularioConfiguracion& form, const Casilla& c) {
    if (QCheckBox* casilla = form.chk(QString::fromLatin1(c.clave))) casilla->setChecked(c.marcada);
}

// The class uses below point into these names by number, e.g. "ClasePrecioVenta" "4" refers to
// NOM_PCLASE4, VENTA.
const Texto kNombresClases[] = {
    {"NOM_PCLASE1", "PROVEEDOR"}, {"NOM_PCLASE2", "FLETE"},          {"NOM_PCLASE3", "SEGURO"},
    {"NOM_PCLASE4", "VENTA"},     {"NOM_PCLASE5", "OFERTA"},         {"NOM_PCLASE6", "SUGERIDO"},
    {"NOM_PCLASE7", "COMPULSA"},  {"NOM_PCLASE8", "DEF.CONSUMIDOR"},
};

// The class-use fields; "ClasePrecioCigarrillo", beside them, is left to the user.
const Texto kUsosClases[] = {
    {"ClasePrecioListaProv", "1"}, {"ClasePrecioVenta", "4"},    {"ClasePrecioOferta", "5"},
    {"ClasePrecioSugerido", "6"},  {"ClasePrecioCompulsa", "7"},
};

const Casilla kCasillasRetail[] = {
    {"UsaProductosExentos", true},
    {"UsaNroLote", true},
    {"UsaNroSerie", true},
    {"HistorialPrecios", true},
    {"MultiplesDescuentosArticulos", true},
    {"DeshabilitarPoliticaEnListas", false},
    {"ActualizaArticuloDesdeLista", false},
    {"PreciosArticulosPorBorrador", true},
    {"C_GeneraNCPE", true},
};

// The coefficients are texts with a point, whatever the workstation's decimal separator.
const Texto kMaderaPorDefecto[] = {
    {"MAD_P2", "P2"},    {"MAD_ML", "ML"},        {"MAD_M2", "M2"},        {"MAD_TIRAS", "T"},
    {"MAD_HOJAS", "HJ"}, {"MAD_ML_P2", "0.2734"}, {"MAD_M2_P2", "10.764"}, {"MAD_ML_M2", "0.0254"},
};

const Casilla kCasillasTransporte[] = {
    {"PideNroReparto", true},
    {"UsaModuloRepartos", false},
    {"FijarEgresoPorReparto", false},
};

} // namespace

void AplicarConfiguracionRetail(FormularioConfiguracion& form) {
    for (const Texto& t : kNombresClases) escribir(form, t);
    for (const Texto& t : kUsosClases) escribir(form, t);
    escribir(form, {"FliaDefault", "01"});
    // The uses are written first and then disabled, so the form shows the preset values locked
    // against editing.
    for (const Texto& t : kUsosClases) {
        if (QLineEdit* c = caja(form, t.clave)) c->setEnabled(false);
    }
    for (const Casilla& c : kCasillasRetail) poner(form, c);
}

// The decimal counts are always overwritten, whereas each unit and coefficient is written only
// when its box is blank after trimming, so a value the user entered is kept. A box holding only
// spaces gets its default, e.g. MAD_ML_M2 becomes 0.0254.
void AplicarConfiguracionMaderera(FormularioConfiguracion& form) {
    escribir(form, {"CantidadDecimalesArticulos", "4"});
    escribir(form, {"CantidadDecimales", "4"});
    for (const Texto& t : kMaderaPorDefecto) {
        QLineEdit* c = caja(form, t.clave);
        if (c && c->text().trimmed().isEmpty()) c->setText(QString::fromUtf8(t.valor));
    }
}

// Only the three transport boxes are set; no text field is touched.
void AplicarTransporteCombustibles(FormularioConfiguracion& form) {
    for (const Casilla& c : kCasillasTransporte) poner(form, c);
}

} // namespace settings
