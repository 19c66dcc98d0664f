#pragma once

// The state of a navigation bar: its items (one slot per item, in display
// order, slots grown in steps), the control-level values the items, the
// layout and the properties share, and the fixed tables of built-in keys,
// pictures and item sets. Plain data with the rules that read it, so layout
// and painting can be computed and tested without a widget.

#include "controls/navbar/Colores.h"

#include <QString>

#include <array>
#include <vector>

namespace kv::barra {

inline constexpr qint32 kColorAvisoPorDefecto = ColorRGB(220, 64, 64);
inline constexpr int kImagenesIncorporadas = 19; // built-in pictures 0 to 18

// One item slot; a free slot holds these defaults.
struct Item {
    QString Key; // as passed, trimmed; compared upper-cased
    QString Caption;
    QString ToolTip;
    QString IconFile;     // normal icon file, "" when none
    QString OverIconFile; // hovered or active
    QString DisIconFile;  // disabled
    bool Visible = false;
    bool Enabled = true;
    qint32 BadgeCount = 0; // 0: no badge
    bool Attention = false;
    qint32 AttentionColor = kColorAvisoPorDefecto;
    bool Checkable = false;
    bool Checked = false;
    bool HasIcon = false; // the item shows an icon file
};

struct FilaItem {
    const char* clave;
    const char* titulo;
    const char* ayuda;
};

// The built-in item sets in display order.
extern const std::array<FilaItem, 19> kItemsPorDefecto;
extern const std::array<FilaItem, 5> kItemsReportes;
extern const std::array<int, 5> kImagenesReportes;
extern const std::array<FilaItem, 6> kItemsMuestra;

// Built-in picture of a key (trimmed, any case), -1 when it has none.
int DefaultIconIndex(const QString& key);
// The seven buttons visible in the default set.
bool IsStandardButton(const QString& key);
// The item key of a virtual-key code (Esc, F2 to F6, F10), "" for any other.
QString ClaveDeTecla(int codigo);

struct EstadoBarra {
    // Items: slots 0..ItemUpperBound, in use 0..ItemCount-1.
    std::vector<Item> items;
    int ItemCount = 0;
    int ItemUpperBound = 0;
    int LoadedUpperBound = 0; // highest slot that has its drawn parts
    int ActiveIndex = -1;
    int HoverIndex = -1;
    bool ControlEnabled = false;

    // Built-in picture each cell shows (-1: none).
    std::vector<int> imagenCelda;

    // Caption font, as the design gives it and the workstation INI names it.
    double BaseFontSize = 8;
    int BaseAlignment = 2; // 0 left, 1 right, 2 centred
    QString fuenteTitulos = QStringLiteral("Segoe UI");

    // Colour style and colours.
    int ColorStyle = 0;
    bool VSCodeStyle = false;
    qint32 NormalBackColor = 0;
    qint32 ActiveBackColor = 0;
    qint32 ActiveBarColor = 0;

    // Look and layout (lengths in twips).
    float ItemHeight = 0;
    float ItemGap = 0;
    float TopOffset = 0;
    float GroupGap = 0;
    QString GroupBreakAfterTag;
    float IconSize = 0;
    int IconPx = 0;
    bool ShowCaptions = false;
    bool SoloTitulo = false;
    bool Horizontal = false;
    bool AutoOrientacion = false;
    QString ImageFolder;
    bool DebugMode = false;
    QString ContextUserName;
    QString ContextDbName;
    bool ImpresoraCheckable = false;
    bool ImpresoraChecked = false;
    bool CompartirCheckable = false;
    bool CompartirChecked = false;

    // Index of the first item in use whose key matches (trimmed, any case), -1 when none or blank.
    int FindItem(const QString& key) const;
    // Grows the slots so index n exists (first allocation at least 0..18, then
    // bound = 2*bound+1). Throws core::AppError 6 past a bound of 32767.
    void EnsureCapacity(int n);
    void ResetSlot(int i);

    bool enUso(int i) const { return i >= 0 && i < ItemCount; }
    bool IsItemCheckable(int i) const;
    bool IsItemChecked(int i) const;
    void SetItemCheckedState(int i, bool value);
    int CountVisibleItems() const;
    bool HasItemPicture(int i) const;
    // The item is visible and enabled.
    bool IsItemUsable(const QString& key) const;
    // Enabled as painted: the item's own flag and the control's.
    bool itemHabilitado(int i) const { return items[size_t(i)].Enabled && ControlEnabled; }

    qint32 StyleNormalColor() const;
    qint32 StyleActiveColor() const;
    qint32 EffectiveNormalBackColor() const;
    qint32 EffectiveActiveBackColor() const;
    qint32 SeparatorColor() const;
};

} // namespace kv::barra
