// The navigation bar's colour styles and public properties: every write
// clamps its value, stores it, lays out or restyles the bar, and tells the
// host through PropertyChanged which property changed.

#include "controls/navbar/Colores.h"
#include "controls/navbar/Iconos.h"
#include "controls/navbar/ModUtilQinBar.h"
#include "controls/navbar/Twips.h"
#include "controls/navbar/UtilQin.h"
#include "platform/core/AppError.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"

namespace kv {

// Conversion is case-insensitive and ignores surrounding blanks: " true " gives true, "0.0" gives
// false and 2 gives true. Text such as "yes", or a type that is neither bool, numeric nor string,
// throws AppError 13.
bool AVerdadero(const QVariant& valor) {
    if (valor.typeId() == QMetaType::Bool) return valor.toBool();
    if (EsValorNumerico(valor)) return valor.toDouble() != 0;
    if (valor.typeId() == QMetaType::QString) {
        const QString s = valor.toString().trimmed();
        if (core::sameText(s, QStringLiteral("True"))) return true;
        if (core::sameText(s, QStringLiteral("False"))) return false;
        bool ok = false;
        const double n = s.toDouble(&ok);
        if (ok) return n != 0;
    }
    throw core::AppError(13, QStringLiteral("Type mismatch"), QStringLiteral("UtilQin"));
}

// ---------------------------------------------------------------- colour styles

void UtilQin::ApplyColorStyle(int nStyle) {
    // The normalized style is stored, and all three colours are replaced wholesale, which discards
    // any custom NormalBackColor, ActiveBackColor or ActiveBarColor.
    const int s = barra::NormalizeStyle(nStyle);
    e_.ColorStyle = s;
    const barra::ColoresEstilo c = barra::ColoresDeEstilo(s);
    e_.NormalBackColor = c.normal;
    e_.ActiveBackColor = c.activo;
    e_.ActiveBarColor = c.barra;
    // d_.fondo caches the background and must be refreshed whenever NormalBackColor changes, as
    // setNormalBackColor also does.
    d_.fondo = e_.EffectiveNormalBackColor();
    Relayout();
}

void UtilQin::AplicarEstiloVSCode(bool MostrarTitulos,
                                  int /*TamIconoPx: the dark look always uses 42 pixels*/) {
    e_.VSCodeStyle = true;
    // Forces vertical layout but leaves AutoOrientacion as it was.
    e_.Horizontal = false;
    e_.ShowCaptions = MostrarTitulos;
    e_.IconPx = 42;
    e_.IconSize = barra::PixelsToTwips(42);
    // Items are 520 tall with captions and 600 without.
    e_.ItemHeight = e_.ShowCaptions ? 520 : 600;
    e_.ItemGap = 0;
    e_.NormalBackColor = barra::kColoresVSCode.normal;
    e_.ActiveBackColor = barra::kColoresVSCode.activo;
    e_.ActiveBarColor = barra::kColoresVSCode.barra;
    Relayout();
}

int UtilQin::StyleForContext() const {
    // Any resolved style outside 1..5, such as 0 or 7, falls back to 2.
    const int s = ModUtilQinBar::ResolveStyle(e_.ContextUserName, e_.ContextDbName);
    return s >= 1 && s <= 5 ? s : 2;
}

void UtilQin::AplicarEstiloDeContexto() { ApplyColorStyle(barra::NormalizeStyle(StyleForContext())); }

void UtilQin::ActualizarBotones() {
    // Runs font, icons and then layout, in that order.
    core::runIgnoringFailures(
        {[this] { ApplyCaptionFont(); }, [this] { RefreshIcons(); }, [this] { Relayout(); }});
}

// ---------------------------------------------------------------- per-button switches

QVariant UtilQin::GetItemEnabledVar(const QString& key) {
    // Default items are made first so that the key exists before it is looked up.
    EnsureDefaultItems();
    return ItemEnabled(key);
}

QVariant UtilQin::GetItemVisibleVar(const QString& key) {
    EnsureDefaultItems();
    return ItemVisible(key);
}

void UtilQin::LetItemEnabledVar(const QString& key, const QVariant& value, const QString& propertyName) {
    EnsureDefaultItems();
    // If AVerdadero throws, the item is unchanged and no notification is sent. The caller's
    // propertyName is the name reported to the host.
    SetItemEnabled(key, AVerdadero(value));
    avisar(propertyName);
}

void UtilQin::LetItemVisibleVar(const QString& key, const QVariant& value, const QString& propertyName) {
    EnsureDefaultItems();
    SetItemVisible(key, AVerdadero(value));
    avisar(propertyName);
}

// ---------------------------------------------------------------- printer and share buttons

void UtilQin::setImpresoraCheckable(bool v) {
    e_.ImpresoraCheckable = v;
    // Turning checkability off also unchecks the button, without a separate ImpresoraChecked
    // notification.
    if (!v) e_.ImpresoraChecked = false;
    Relayout();
    avisar(QStringLiteral("ImpresoraCheckable"));
}

void UtilQin::setImpresoraChecked(bool v) {
    // While the button is not checkable the call is ignored, with no layout and no notification.
    if (!e_.ImpresoraCheckable) return;
    e_.ImpresoraChecked = v;
    Relayout();
    avisar(QStringLiteral("ImpresoraChecked"));
}

void UtilQin::setCompartirCheckable(bool v) {
    e_.CompartirCheckable = v;
    // Same rules as the printer button: turning checkability off also clears the checked state.
    if (!v) e_.CompartirChecked = false;
    Relayout();
    avisar(QStringLiteral("CompartirCheckable"));
}

void UtilQin::setCompartirChecked(bool v) {
    // While the button is not checkable the call is ignored, with no layout and no notification.
    if (!e_.CompartirCheckable) return;
    e_.CompartirChecked = v;
    Relayout();
    avisar(QStringLiteral("CompartirChecked"));
}

// ---------------------------------------------------------------- look and layout

void UtilQin::setGroupGap(float v) {
    // A negative gap becomes 0, so -50 gives 0.
    e_.GroupGap = v < 0 ? 0 : v;
    Relayout();
    avisar(QStringLiteral("GroupGap"));
}

void UtilQin::setGroupBreakAfterTag(const QString& v) {
    e_.GroupBreakAfterTag = v.trimmed().toUpper();
    Relayout();
    avisar(QStringLiteral("GroupBreakAfterTag"));
}

void UtilQin::setGroupBreakTag(const QString& v) {
    // Writes the same field as setGroupBreakAfterTag; only the reported property name differs.
    e_.GroupBreakAfterTag = v.trimmed().toUpper();
    Relayout();
    avisar(QStringLiteral("GroupBreakTag"));
}

void UtilQin::setSoloTitulo(bool v) {
    e_.SoloTitulo = v;
    Relayout();
    avisar(QStringLiteral("SoloTitulo"));
}

void UtilQin::setShowCaptions(bool v) {
    e_.ShowCaptions = v;
    Relayout();
    avisar(QStringLiteral("ShowCaptions"));
}

void UtilQin::setMostrarTitulo(bool v) {
    // ShowCaptions, MostrarTitulo and ConTitulo all set the one ShowCaptions field.
    e_.ShowCaptions = v;
    Relayout();
    avisar(QStringLiteral("MostrarTitulo"));
}

void UtilQin::setConTitulo(const QVariant& v) {
    e_.ShowCaptions = AVerdadero(v);
    Relayout();
    avisar(QStringLiteral("ConTitulo"));
}

void UtilQin::setHorizontal(bool v) {
    e_.Horizontal = v;
    // Setting an orientation explicitly turns automatic orientation off until
    // setAutoOrientacion(true) is called.
    e_.AutoOrientacion = false;
    Relayout();
    avisar(QStringLiteral("Horizontal"));
}

void UtilQin::setModoHorizontal(bool v) {
    e_.Horizontal = v;
    e_.AutoOrientacion = false;
    Relayout();
    avisar(QStringLiteral("ModoHorizontal"));
}

void UtilQin::setAutoOrientacion(bool v) {
    e_.AutoOrientacion = v;
    Relayout();
    avisar(QStringLiteral("AutoOrientacion"));
}

void UtilQin::setEnabledVar(const QVariant& v) {
    e_.ControlEnabled = AVerdadero(v);
    // Disabling the bar also resets HoverIndex to -1.
    if (!e_.ControlEnabled) e_.HoverIndex = -1;
    Relayout();
    avisar(QStringLiteral("Enabled"));
}

void UtilQin::setItemHeight(float v) {
    // Heights below 480 are raised to 480, so 300 gives 480.
    e_.ItemHeight = v < 480 ? 480 : v;
    Relayout();
    avisar(QStringLiteral("ItemHeight"));
}

void UtilQin::setItemGap(float v) {
    e_.ItemGap = v < -300 ? -300 : v;
    Relayout();
    avisar(QStringLiteral("ItemGap"));
}

void UtilQin::setButtonGap(float v) {
    e_.ItemGap = v < -300 ? -300 : v;
    Relayout();
    avisar(QStringLiteral("ButtonGap"));
}

void UtilQin::setSeparacionBotones(float v) {
    // The host gets two notifications: ButtonGap from setButtonGap, then SeparacionBotones.
    setButtonGap(v);
    avisar(QStringLiteral("SeparacionBotones"));
}

void UtilQin::setTopOffset(float v) {
    e_.TopOffset = v;
    Relayout();
    avisar(QStringLiteral("TopOffset"));
}

void UtilQin::setTopBotones(float v) {
    setTopOffset(v);
    avisar(QStringLiteral("TopBotones"));
}

void UtilQin::setIconSize(float v) {
    // Zero or negative sizes are ignored without notification. If the pixel conversion yields 0 or
    // less, the bar falls back to 42 pixels.
    if (v <= 0) return;
    e_.IconSize = v;
    const int px = barra::TwipsToPixels(v);
    e_.IconPx = px <= 0 ? 42 : px;
    Relayout();
    avisar(QStringLiteral("IconSize"));
}

void UtilQin::setIconPx(int v) {
    // Zero or negative pixel sizes become 42, and IconSize is recomputed from them.
    e_.IconPx = v <= 0 ? 42 : v;
    e_.IconSize = barra::PixelsToTwips(e_.IconPx);
    Relayout();
    avisar(QStringLiteral("IconPx"));
}

void UtilQin::setTamanoIcono(int v) {
    setIconPx(v);
    avisar(QStringLiteral("TamanoIcono"));
}

void UtilQin::setImageFolder(const QString& v) {
    // A trailing backslash is ensured. Only the icons are reloaded; there is no relayout.
    e_.ImageFolder = barra::AddTrailingBackslash(v);
    RefreshIcons();
    avisar(QStringLiteral("ImageFolder"));
}

void UtilQin::setDebugMode(bool v) {
    // Only the flag changes; no layout or icon refresh follows.
    e_.DebugMode = v;
    avisar(QStringLiteral("DebugMode"));
}

// ---------------------------------------------------------------- style, colours and context

void UtilQin::setContextUserName(const QString& v) {
    e_.ContextUserName = v.trimmed();
    // Restyling replaces any custom colours with those of the context's style.
    AplicarEstiloDeContexto();
    avisar(QStringLiteral("ContextUserName"));
}

void UtilQin::setContextDbName(const QString& v) {
    e_.ContextDbName = v.trimmed();
    AplicarEstiloDeContexto();
    avisar(QStringLiteral("ContextDbName"));
}

void UtilQin::setEstiloVSCode(bool v) {
    e_.VSCodeStyle = v;
    // Turning the style on applies the dark settings. Turning it off only clears the flag, so the
    // current colours and sizes stay.
    if (v) AplicarEstiloVSCode(e_.ShowCaptions, e_.IconPx);
    Relayout();
    avisar(QStringLiteral("EstiloVSCode"));
}

void UtilQin::setEstilo(int v) {
    ApplyColorStyle(barra::NormalizeStyle(v));
    avisar(QStringLiteral("Estilo"));
}

void UtilQin::setTheme(int) {
    // The number written is not used: the bar takes the style stored for its context.
    AplicarEstiloDeContexto();
    avisar(QStringLiteral("Theme"));
}

void UtilQin::setNormalBackColor(int v) {
    // The background cache is refreshed here; the two active colours below do not affect it.
    e_.NormalBackColor = v;
    d_.fondo = e_.EffectiveNormalBackColor();
    Relayout();
    avisar(QStringLiteral("NormalBackColor"));
}

void UtilQin::setActiveBackColor(int v) {
    e_.ActiveBackColor = v;
    Relayout();
    avisar(QStringLiteral("ActiveBackColor"));
}

void UtilQin::setActiveBarColor(int v) {
    e_.ActiveBarColor = v;
    Relayout();
    avisar(QStringLiteral("ActiveBarColor"));
}

} // namespace kv
