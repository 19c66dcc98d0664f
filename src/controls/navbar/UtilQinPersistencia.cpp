// How a navigation bar keeps its properties with the form that hosts it: the
// first values of a new bar, and the named entries written to and read from
// the host's property bag, with their defaults and aliases.

#include "controls/navbar/Iconos.h"
#include "controls/navbar/ModUtilQinBar.h"
#include "controls/navbar/Twips.h"
#include "controls/navbar/UtilQin.h"
#include "platform/core/AppError.h"
#include "platform/station/Station.h"

#include <cmath>

namespace kv {
namespace {

// Button names as written and as read, with their keys.
struct Boton {
    // Prefix that WriteAllButtonProps joins with "Enabled" and "Visible" to name a button's two
    // entries, for example "NuevoEnabled" and "NuevoVisible".
    const char* escrito;
    // Prefix that ReadAllButtonProps uses for the same two entries. It matches escrito except for
    // the consultar row, where only the case differs.
    const char* leido;
    // Item key passed to ItemEnabled, ItemVisible, SetItemEnabled and SetItemVisible.
    const char* clave;
};
// The 23 buttons whose switches are kept, visited in this order on both read and write, so each
// button has two entries in the bag.
constexpr Boton kBotones[] = {
    {"Nuevo", "Nuevo", "NUEVO"},
    {"Borrar", "Borrar", "BORRAR"},
    {"Reporte", "Reporte", "REPORTE"},
    {"consultar", "Consultar", "CONSULTAR"},
    {"Planilla", "Planilla", "PLANILLA"},
    {"Cancelar", "Cancelar", "CANCELAR"},
    {"Grabar", "Grabar", "GRABAR"},
    {"Cerrar", "Cerrar", "CERRAR"},
    {"Cliente", "Cliente", "CLIENTE"},
    {"Pedido", "Pedido", "PEDIDO"},
    {"Remito", "Remito", "REMITO"},
    {"Cajero", "Cajero", "CAJERO"},
    {"Caja", "Caja", "CAJA"},
    {"UnidadNegocio", "UnidadNegocio", "UNIDADNEGOCIO"},
    {"Importar", "Importar", "IMPORTAR"},
    {"ProcesarIA", "ProcesarIA", "PROCESARIA"},
    {"Pantalla", "Pantalla", "PANTALLA"},
    {"Impresora", "Impresora", "IMPRESORA"},
    {"Compartir", "Compartir", "COMPARTIR"},
    {"Ajustes", "Ajustes", "AJUSTES"},
    {"Cambiar", "Cambiar", "CAMBIAR"},
    {"Change", "Change", "CHANGE"},
    {"Caus", "Caus", "CAUS"},
};

// A new bar's item height, and the default it is written with; an absent entry reads as kAltoItemLeido,
// so a height of exactly kAltoItem is not stored and comes back as kAltoItemLeido.
constexpr float kAltoItem = 520;
constexpr float kAltoItemLeido = 600;
// A default that no ordinary gap takes, so ReadProperties can tell an absent ButtonGap or
// SeparacionBotones from a stored one. A gap stored as exactly 32767 is treated as absent and
// falls through to the next alias.
constexpr float kSinEntrada = 32767;

// Entries come only from WriteProperties; one that a damaged store cannot
// turn into its type reads as its default.
bool leerBool(const BolsaPropiedades& b, const QString& nombre, bool porDefecto) {
    // AVerdadero accepts bools, numbers, "True"/"False" and numeric text, so "-1" reads true and
    // "0" reads false. Anything else throws AppError, which becomes the default here.
    try {
        return AVerdadero(b.ReadProperty(nombre, porDefecto));
    } catch (const core::AppError&) {
        return porDefecto;
    }
}

// A value that cannot become a float, such as the text "abc", gives ok false and returns the
// default instead of 0.
float leerFloat(const BolsaPropiedades& b, const QString& nombre, float porDefecto) {
    bool ok = false;
    const float v = b.ReadProperty(nombre, porDefecto).toFloat(&ok);
    return ok ? v : porDefecto;
}

// Read as double and rounded to the nearest integer, so a stored 41.6 gives 42. Under the default
// rounding mode an exact half such as 42.5 goes to the even 42.
int leerEntero(const BolsaPropiedades& b, const QString& nombre, int porDefecto) {
    bool ok = false;
    const double v = b.ReadProperty(nombre, porDefecto).toDouble(&ok);
    return ok ? int(std::nearbyint(v)) : porDefecto;
}

// No conversion check: whatever QVariant::toString returns is used, and that is empty for types it
// cannot turn into text.
QString leerTexto(const BolsaPropiedades& b, const QString& nombre, const QString& porDefecto) {
    return b.ReadProperty(nombre, porDefecto).toString();
}

// Pairs one BeginUpdate with one EndUpdate. If ReadProperties throws before liberar, the
// destructor still ends the update.
class Bloqueo {
public:
    explicit Bloqueo(UtilQin& barra) : barra_(barra) { barra_.BeginUpdate(); }
    ~Bloqueo() {
        if (activo_) barra_.EndUpdate();
    }
    // activo_ is cleared first so the destructor does not call EndUpdate a second time after the
    // caller has ended the update early.
    void liberar() {
        activo_ = false;
        barra_.EndUpdate();
    }

private:
    UtilQin& barra_;
    bool activo_ = true;
};

} // namespace

// Starting values for a bar that has no stored properties. ReadProperties sets the same fields
// from the bag instead.
void UtilQin::InitProperties() {
    AsegurarCapacidad(18);
    e_.ItemHeight = kAltoItem;
    e_.ItemGap = 0;
    e_.TopOffset = 10;
    e_.GroupGap = 0;
    e_.GroupBreakAfterTag.clear();
    e_.IconPx = 42;
    // IconSize is always derived from IconPx here, the same pairing that ReadProperties and
    // setIconPx keep.
    e_.IconSize = barra::PixelsToTwips(42);
    e_.ShowCaptions = true;
    e_.SoloTitulo = false;
    e_.Horizontal = false;
    e_.AutoOrientacion = true;
    e_.ActiveIndex = -1;
    e_.HoverIndex = -1;
    // Goes through ApplyColorStyle, which sets ColorStyle and all three colours from the context's
    // style and lays the bar out.
    AplicarEstiloDeContexto();
    e_.ImageFolder.clear();
    e_.DebugMode = false;
    e_.VSCodeStyle = false;
    e_.ControlEnabled = true;
    e_.ImpresoraCheckable = true;
    e_.ImpresoraChecked = false;
    e_.CompartirCheckable = false;
    e_.CompartirChecked = false;
    LoadDefaultItems();
}

void UtilQin::ReadProperties(const BolsaPropiedades& b) {
    // Every assignment below runs inside one BeginUpdate/EndUpdate pair.
    Bloqueo bloqueo(*this);

    e_.ControlEnabled = leerBool(b, QStringLiteral("Enabled"), true);
    // Caption aliases are chained: ShowCaptions is the default for MostrarTitulo, which is the
    // default for ConTitulo. The first of ConTitulo, MostrarTitulo and ShowCaptions that is
    // present wins; for example, only MostrarTitulo=False stored gives false.
    bool titulos = leerBool(b, QStringLiteral("ShowCaptions"), true);
    e_.SoloTitulo = leerBool(b, QStringLiteral("SoloTitulo"), false);
    titulos = leerBool(b, QStringLiteral("MostrarTitulo"), titulos);
    e_.ShowCaptions = leerBool(b, QStringLiteral("ConTitulo"), titulos);
    const bool horizontal = leerBool(b, QStringLiteral("Horizontal"), false);
    // ModoHorizontal wins over Horizontal in the same way.
    e_.Horizontal = leerBool(b, QStringLiteral("ModoHorizontal"), horizontal);
    e_.AutoOrientacion = leerBool(b, QStringLiteral("AutoOrientacion"), true);

    // Unlike setItemHeight, no 480 minimum is applied to a stored height.
    e_.ItemHeight = leerFloat(b, QStringLiteral("ItemHeight"), kAltoItemLeido);

    // ItemGap is read with default 30, and a result of 30 maps to 0. With every gap entry absent
    // the gap is therefore 0, and ItemGap=45 alone gives 45.
    const float g1 = leerFloat(b, QStringLiteral("ItemGap"), 30);
    float g2 = leerFloat(b, QStringLiteral("ButtonGap"), kSinEntrada);
    if (g2 == kSinEntrada) g2 = leerFloat(b, QStringLiteral("SeparacionBotones"), kSinEntrada);
    // Priority is ButtonGap, then SeparacionBotones, then ItemGap. Because WriteProperties stores
    // all three alike, a gap of 30 is still recovered from ButtonGap.
    e_.ItemGap = g2 != kSinEntrada ? g2 : (g1 == 30 ? 0 : g1);
    // Same -300 floor as setItemGap.
    if (e_.ItemGap < -300) e_.ItemGap = -300;

    const float arriba = leerFloat(b, QStringLiteral("TopBotones"), 10);
    // TopOffset wins over TopBotones; both absent gives 10.
    e_.TopOffset = leerFloat(b, QStringLiteral("TopOffset"), arriba);
    e_.GroupGap = leerFloat(b, QStringLiteral("GroupGap"), 0);
    const QString corte = leerTexto(b, QStringLiteral("GroupBreakTag"), QString());
    // Trimmed and upper-cased like the setters, so " caja " becomes "CAJA".
    e_.GroupBreakAfterTag = leerTexto(b, QStringLiteral("GroupBreakAfterTag"), corte).trimmed().toUpper();

    e_.IconSize = leerFloat(b, QStringLiteral("IconSize"), 480);
    // The stored IconSize, converted to pixels, is only the fallback. TamanoIcono overrides
    // IconPx, a result below 1 becomes 42, and IconSize is then rebuilt from the pixels.
    int px = leerEntero(b, QStringLiteral("IconPx"), barra::TwipsToPixels(e_.IconSize));
    px = leerEntero(b, QStringLiteral("TamanoIcono"), px);
    e_.IconPx = px < 1 ? 42 : px;
    e_.IconSize = barra::PixelsToTwips(e_.IconPx);

    // The style of the current user and database: the stored context names, read below, give theirs at
    // the next write of Theme, ContextUserName or ContextDbName.
    AplicarEstiloDeContexto();
    // Caches the effective background after the style has replaced the colours.
    d_.fondo = e_.EffectiveNormalBackColor();

    // The image folder comes from the ini setting, falling back to the program folder, and not
    // from the bag's ImageFolder entry.
    const QString programa = station::programFolder();
    QString base = ModUtilQinBar::LeerIni(ModUtilQinBar::kArchivoIni, ModUtilQinBar::kSeccionKovoGestion,
                                          ModUtilQinBar::kClavePathSistema, programa);
    // A blank or whitespace-only ini value also falls back to the program folder.
    if (base.trimmed().isEmpty()) base = programa;
    e_.ImageFolder = ModUtilQinBar::AddPathSeparator(base) + QStringLiteral("img_menu\\");

    e_.ContextUserName = leerTexto(b, QStringLiteral("ContextUserName"), QString());
    e_.ContextDbName = leerTexto(b, QStringLiteral("ContextDbName"), QString());

    e_.DebugMode = leerBool(b, QStringLiteral("DebugMode"), false);
    e_.VSCodeStyle = leerBool(b, QStringLiteral("EstiloVSCode"), false);
    e_.ImpresoraCheckable = leerBool(b, QStringLiteral("ImpresoraCheckable"), true);
    e_.ImpresoraChecked = leerBool(b, QStringLiteral("ImpresoraChecked"), false);
    e_.CompartirCheckable = leerBool(b, QStringLiteral("CompartirCheckable"), false);
    e_.CompartirChecked = leerBool(b, QStringLiteral("CompartirChecked"), false);

    // The dark style overrides Horizontal, IconPx, IconSize, ItemHeight, ItemGap and the colours
    // read above, so those entries do not take effect when EstiloVSCode is true.
    if (e_.VSCodeStyle) AplicarEstiloVSCode(e_.ShowCaptions, e_.IconPx);

    // Per-button switches are applied after the general properties.
    ReadAllButtonProps(b);

    // The bar is laid out while updates are still held; icons are refreshed only after EndUpdate.
    Relayout();
    bloqueo.liberar();
    RefreshIcons();
}

// Every alias is written with the same value, so any alias chain in ReadProperties resolves to the
// same result.
void UtilQin::WriteProperties(BolsaPropiedades& b) const {
    const auto escribir = [&b](const char* nombre, const QVariant& valor, const QVariant& porDefecto) {
        b.WriteProperty(QString::fromLatin1(nombre), valor, porDefecto);
    };
    escribir("Enabled", e_.ControlEnabled, true);
    escribir("ShowCaptions", e_.ShowCaptions, true);
    escribir("SoloTitulo", e_.SoloTitulo, false);
    escribir("MostrarTitulo", e_.ShowCaptions, true);
    escribir("ConTitulo", e_.ShowCaptions, true);
    escribir("Horizontal", e_.Horizontal, false);
    escribir("ModoHorizontal", e_.Horizontal, false);
    escribir("AutoOrientacion", e_.AutoOrientacion, true);
    escribir("ItemHeight", e_.ItemHeight, kAltoItem);
    // The write default is 0, while ReadProperties reads ItemGap with a default of 30 that it maps
    // back to 0.
    escribir("ItemGap", e_.ItemGap, 0);
    escribir("ButtonGap", e_.ItemGap, 0);
    escribir("SeparacionBotones", e_.ItemGap, 0);
    escribir("TopOffset", e_.TopOffset, 10);
    escribir("TopBotones", e_.TopOffset, 10);
    escribir("GroupGap", e_.GroupGap, 0);
    escribir("GroupBreakAfterTag", e_.GroupBreakAfterTag, QString());
    escribir("GroupBreakTag", e_.GroupBreakAfterTag, QString());
    escribir("IconSize", e_.IconSize, 480);
    // The default here is 32, while new bars start at 42 pixels.
    escribir("IconPx", e_.IconPx, 32);
    escribir("TamanoIcono", e_.IconPx, 32);
    // Estilo, Theme and the three colours are written but not read back; ReadProperties takes them
    // from the context style.
    escribir("Estilo", e_.ColorStyle, 2);
    escribir("Theme", e_.ColorStyle, 2);
    escribir("NormalBackColor", e_.NormalBackColor, barra::ColorRGB(52, 52, 52));
    escribir("ActiveBackColor", e_.ActiveBackColor, barra::ColorRGB(64, 64, 64));
    escribir("ActiveBarColor", e_.ActiveBarColor, barra::ColorRGB(255, 255, 255));
    // Written for the host, but ReadProperties rebuilds the folder from the ini setting.
    escribir("ImageFolder", e_.ImageFolder, QString());
    escribir("ContextUserName", e_.ContextUserName, QString());
    escribir("ContextDbName", e_.ContextDbName, QString());
    escribir("DebugMode", e_.DebugMode, false);
    escribir("EstiloVSCode", e_.VSCodeStyle, false);
    escribir("ImpresoraCheckable", e_.ImpresoraCheckable, true);
    escribir("ImpresoraChecked", e_.ImpresoraChecked, false);
    escribir("CompartirCheckable", e_.CompartirCheckable, false);
    escribir("CompartirChecked", e_.CompartirChecked, false);
    WriteAllButtonProps(b);
}

// Each default is the item's current state, so a missing entry leaves that switch unchanged.
void UtilQin::ReadButtonProps(const BolsaPropiedades& b, const QString& nombre, const QString& key) {
    SetItemEnabled(key, leerBool(b, nombre + QStringLiteral("Enabled"), ItemEnabled(key)));
    SetItemVisible(key, leerBool(b, nombre + QStringLiteral("Visible"), ItemVisible(key)));
}

// Written without a default value, unlike the general properties above.
void UtilQin::WriteButtonProps(BolsaPropiedades& b, const QString& nombre, const QString& key) const {
    b.WriteProperty(nombre + QStringLiteral("Enabled"), ItemEnabled(key));
    b.WriteProperty(nombre + QStringLiteral("Visible"), ItemVisible(key));
}

void UtilQin::ReadAllButtonProps(const BolsaPropiedades& b) {
    // Default items are made first so that every key in kBotones exists before its switches are
    // set.
    EnsureDefaultItems();
    for (const Boton& boton : kBotones)
        ReadButtonProps(b, QString::fromLatin1(boton.leido), QString::fromLatin1(boton.clave));
}

void UtilQin::WriteAllButtonProps(BolsaPropiedades& b) const {
    for (const Boton& boton : kBotones)
        WriteButtonProps(b, QString::fromLatin1(boton.escrito), QString::fromLatin1(boton.clave));
}

} // namespace kv
