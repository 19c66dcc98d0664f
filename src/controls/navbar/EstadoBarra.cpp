/*
 * Holds the built-in item tables and the rules that read a bar's item slots. Keys are compared
 * trimmed and upper-cased throughout: FindItem searches the slots in use, DefaultIconIndex and
 * IsStandardButton search fixed tables, and ClaveDeTecla yields such a key. EnsureCapacity grows
 * items and imagenCelda together. The IMPRESORA and COMPARTIR items keep their checked state in
 * bar-level fields rather than in their slot.
 */
#include "controls/navbar/EstadoBarra.h"

#include "platform/core/AppError.h"

namespace kv::barra {

// Each row's index equals the built-in picture number DefaultIconIndex gives its key, from NUEVO
// at 0 to AJUSTES at 18.
const std::array<FilaItem, 19> kItemsPorDefecto{{
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
}};

const std::array<FilaItem, 5> kItemsReportes{{
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
}};
// Built-in pictures of the kItemsReportes rows, in the same order; they are the numbers
// DefaultIconIndex gives those keys.
const std::array<int, 5> kImagenesReportes{15, 16, 3, 17, 7};

const std::array<FilaItem, 6> kItemsMuestra{{
    {"FILES", "Files", "Explorador"},
    {"SEARCH", "Search", "Busqueda"},
    {"GIT", "Source", "Control de codigo"},
    {"RUN", "Run", "Run y debug"},
    {"EXT", "Ext", "Extensiones"},
    {"AI", "AI", "Asistente"},
}};

// Several spellings share a picture, so " caja " and "CAJERO" both give 11. The match is on the
// whole text after trimming and upper-casing, and any key not listed gives -1.
int DefaultIconIndex(const QString& key) {
    static const struct {
        const char* clave;
        int imagen;
    } tabla[] = {
        {"NUEVO", 0},
        {"BORRAR", 1},
        {"REPORTE", 2},
        {"CONSULTAR", 3},
        {"PLANILLA", 4},
        {"CANCELAR", 5},
        {"GRABAR", 6},
        {"CERRAR", 7},
        {"CLIENTE", 8},
        {"PEDIDO", 9},
        {"REMITO", 10},
        {"CAJERO", 11},
        {"CAJA", 11},
        {"UNIDADNEGOCIO", 12},
        {"UNIDAD DE NEGOCIO", 12},
        {"CAMBIAR", 12},
        {"CHANGE", 12},
        {"IMPORTAR", 13},
        {"PROCESARIA", 14},
        {"PROCESAR IA", 14},
        {"PROCESAR CON IA", 14},
        {"PROCESAR CON I.A.", 14},
        {"PANTALLA", 15},
        {"IMPRESORA", 16},
        {"COMPARTIR", 17},
        {"AJUSTES", 18},
    };
    const QString k = key.trimmed().toUpper();
    for (const auto& fila : tabla)
        if (k == QLatin1String(fila.clave)) return fila.imagen;
    return -1;
}

bool IsStandardButton(const QString& key) {
    static const char* const estandar[] = {"NUEVO",    "BORRAR", "REPORTE", "CONSULTAR",
                                           "CANCELAR", "GRABAR", "CERRAR"};
    const QString k = key.trimmed().toUpper();
    for (const char* e : estandar)
        if (k == QLatin1String(e)) return true;
    return false;
}

// Any other code gives the empty text, for which FindItem returns -1.
QString ClaveDeTecla(int codigo) {
    switch (codigo) {
        case 27: return QStringLiteral("CANCELAR");
        case 113: return QStringLiteral("GRABAR");
        case 114: return QStringLiteral("NUEVO");
        case 115: return QStringLiteral("REPORTE");
        case 116: return QStringLiteral("CONSULTAR");
        case 117: return QStringLiteral("PLANILLA");
        case 121: return QStringLiteral("BORRAR");
        default: return {};
    }
}

// Only slots 0..ItemCount-1 are searched and the first match wins, so with duplicate keys the
// lowest index is returned. Stored keys are upper-cased but not trimmed here, so this relies on
// Key being kept trimmed.
int EstadoBarra::FindItem(const QString& key) const {
    const QString k = key.trimmed().toUpper();
    if (k.isEmpty()) return -1;
    for (int i = 0; i < ItemCount; ++i)
        if (items[size_t(i)].Key.toUpper() == k) return i;
    return -1;
}

// Example: on empty storage, n = 5 gives bound 18; then n = 20 grows it to 37 and n = 40 to 75.
// Doubling from 18 passes 32767 right after 19455, so any n above 19455 throws before anything is
// resized. A negative n is ignored.
void EstadoBarra::EnsureCapacity(int n) {
    if (n < 0) return;
    int anterior = ItemUpperBound;
    int cota = ItemUpperBound;
    // A bound of 0 or no storage counts as a fresh start, so anterior = -1 makes every slot from 0
    // up be reset.
    if (cota <= 0 || items.empty()) {
        cota = n < 18 ? 18 : n;
        anterior = -1;
    } else {
        if (n <= cota) return;
        while (cota < n) {
            cota = 2 * cota + 1;
            if (cota > 32767) throw core::AppError(6, QStringLiteral("Overflow"), QStringLiteral("UtilQin"));
        }
    }
    items.resize(size_t(cota) + 1);
    imagenCelda.resize(size_t(cota) + 1, -1);
    ItemUpperBound = cota;
    // Only the slots just added are reset; those already there keep their items.
    for (int i = anterior + 1; i <= cota; ++i) ResetSlot(i);
}

void EstadoBarra::ResetSlot(int i) {
    if (i < 0 || i >= int(items.size())) return;
    items[size_t(i)] = Item{};
}

namespace {
bool esImpresora(const QString& clave) { return clave.trimmed().toUpper() == u"IMPRESORA"; }
bool esCompartir(const QString& clave) { return clave.trimmed().toUpper() == u"COMPARTIR"; }
} // namespace

// IMPRESORA and COMPARTIR items take the bar-level flags, whatever their own Checkable holds;
// slots not in use are never checkable.
bool EstadoBarra::IsItemCheckable(int i) const {
    if (!enUso(i)) return false;
    const Item& it = items[size_t(i)];
    if (esImpresora(it.Key)) return ImpresoraCheckable;
    if (esCompartir(it.Key)) return CompartirCheckable;
    return it.Checkable;
}

bool EstadoBarra::IsItemChecked(int i) const {
    if (!enUso(i)) return false;
    const Item& it = items[size_t(i)];
    if (esImpresora(it.Key)) return ImpresoraChecked;
    if (esCompartir(it.Key)) return CompartirChecked;
    return it.Checked;
}

// Writes go where IsItemChecked reads, so every slot keyed IMPRESORA (or COMPARTIR) shares one
// checked state. An index not in use is ignored.
void EstadoBarra::SetItemCheckedState(int i, bool value) {
    if (!enUso(i)) return;
    Item& it = items[size_t(i)];
    if (esImpresora(it.Key))
        ImpresoraChecked = value;
    else if (esCompartir(it.Key))
        CompartirChecked = value;
    else
        it.Checked = value;
}

int EstadoBarra::CountVisibleItems() const {
    int n = 0;
    for (int i = 0; i < ItemCount; ++i) n += items[size_t(i)].Visible ? 1 : 0;
    return n;
}

bool EstadoBarra::HasItemPicture(int i) const {
    if (!enUso(i)) return false;
    if (items[size_t(i)].HasIcon) return true;
    return DefaultIconIndex(items[size_t(i)].Key) >= 0;
}

// Unlike itemHabilitado, this does not consult ControlEnabled; an unknown or blank key gives
// false.
bool EstadoBarra::IsItemUsable(const QString& key) const {
    const int i = FindItem(key);
    return i >= 0 && items[size_t(i)].Visible && items[size_t(i)].Enabled;
}

qint32 EstadoBarra::StyleNormalColor() const { return ColoresDeEstilo(ColorStyle).normal; }
qint32 EstadoBarra::StyleActiveColor() const { return ColoresDeEstilo(ColorStyle).activo; }

qint32 EstadoBarra::EffectiveNormalBackColor() const {
    return SoloTitulo && IsLightColor(NormalBackColor) ? StyleNormalColor() : NormalBackColor;
}

// Outside title-only mode the active cell takes the normal colour. Inside it, the style's active
// colour replaces ActiveBackColor when either colour is light.
qint32 EstadoBarra::EffectiveActiveBackColor() const {
    if (!SoloTitulo) return NormalBackColor;
    return IsLightColor(NormalBackColor) || IsLightColor(ActiveBackColor) ? StyleActiveColor()
                                                                          : ActiveBackColor;
}

// Follows EffectiveNormalBackColor, so in title-only mode with a light back colour the separator
// is shaded from the style colour.
qint32 EstadoBarra::SeparatorColor() const { return ShadeColor(EffectiveNormalBackColor(), 28); }

} // namespace kv::barra
