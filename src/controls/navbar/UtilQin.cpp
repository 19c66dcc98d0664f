/*
 * Implements the bar's items, icons, layout, painting and mouse input. The state lives in e_ (an
 * EstadoBarra holding items, pictures, indices and flags) and the computed layout in d_ (a
 * Disposicion with one VistaItem per slot). Relayout rebuilds d_ from e_ through barra::Disponer,
 * refits the icons of visible icon boxes and schedules a paint, while RepaintItem redoes the look
 * and place of one item. Mutators change e_ and then call Relayout when visibility or placement
 * can shift, or RepaintItem when only one item's look changes. A press and release on the same
 * item reaches ItemClicked, which toggles a checkable item, moves the active index and emits
 * click.
 */
#include "controls/navbar/UtilQin.h"

#include "controls/navbar/Iconos.h"
#include "controls/navbar/ModUtilQinBar.h"
#include "controls/navbar/Pintor.h"
#include "controls/navbar/Twips.h"
#include "platform/core/AppError.h"
#include "platform/core/StepRunner.h"
#include "platform/ui/Interaction.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kv {

using barra::EstadoBarra;
using barra::Item;

// Slots for 18 items exist before any views are loaded; the caption font is read from the INI
// before the first layout.
UtilQin::UtilQin(QWidget* parent) : QWidget(parent), medidor_(std::make_unique<barra::MedidorPantalla>()) {
    // Form theming recognises the bar by this type name.
    setProperty("TypeName", QStringLiteral("UtilQin"));
    // Mouse tracking lets moves without a pressed button update the hover item.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // PintarBarra fills the whole surface itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AsegurarCapacidad(18);
    LoadItemControls(e_.ItemUpperBound);
    ApplyCaptionFont();
    Relayout();
}

UtilQin::~UtilQin() = default;

// ---------------------------------------------------------------- slots and parts

void UtilQin::AsegurarCapacidad(int n) {
    // The views are resized only when EnsureCapacity actually raised the upper bound.
    const int antes = e_.ItemUpperBound;
    e_.EnsureCapacity(n);
    if (e_.ItemUpperBound != antes) LoadItemControls(e_.ItemUpperBound);
}

// A negative n means 18. The views never shrink: a bound below the loaded one returns at once, and
// otherwise d_.vistas gets n + 1 entries so that indices 0 to n are valid.
void UtilQin::LoadItemControls(int n) {
    if (n < 0) n = 18;
    if (n < e_.LoadedUpperBound) return;
    e_.LoadedUpperBound = n;
    d_.vistas.resize(size_t(n) + 1);
}

// An index outside 0 to ItemUpperBound is ignored, and a key without a default picture (-1) keeps
// the slot's current one.
void UtilQin::SetDefaultPicture(int i, const QString& key) {
    if (i < 0 || i > e_.ItemUpperBound) return;
    const int k = barra::DefaultIconIndex(key);
    if (k != -1) e_.imagenCelda[size_t(i)] = k;
}

// The section joins the upper-cased user and database, so user "user1" on database "db1" reads
// "USER1_DB1Font".
void UtilQin::ApplyCaptionFont() {
    const QString seccion = ModUtilQinBar::CurrentUserName().toUpper() + u'_' +
                            ModUtilQinBar::CurrentDbName().toUpper() + QStringLiteral("Font");
    const QString nombre = ModUtilQinBar::LeerIni(ModUtilQinBar::kArchivoIni, seccion,
                                                  ModUtilQinBar::kClaveFont, ModUtilQinBar::kFuentePorDefecto)
                               .trimmed();
    // A blank value falls back to the default font.
    e_.fuenteTitulos = nombre.isEmpty() ? ModUtilQinBar::kFuentePorDefecto : nombre;
}

// ---------------------------------------------------------------- item sets

void UtilQin::ClearItems() {
    // Every slot up to the upper bound is reset, not only those below ItemCount.
    for (int i = 0; i <= e_.ItemUpperBound; ++i) e_.ResetSlot(i);
    e_.ItemCount = 0;
    e_.ActiveIndex = -1;
    e_.HoverIndex = -1;
    Relayout();
}

void UtilQin::AppendDefaultItem(const barra::FilaItem& fila) {
    // Capacity is raised to the current count before the increment, so slot ItemCount exists when
    // it is filled.
    AsegurarCapacidad(e_.ItemCount);
    const int i = e_.ItemCount++;
    Item& it = e_.items[size_t(i)];
    const QString clave = QString::fromUtf8(fila.clave);
    // The caption and the picture come from the set's own row, whatever set
    // the slot showed before.
    it.Key = clave;
    it.Caption = QString::fromUtf8(fila.titulo);
    it.ToolTip = QString::fromUtf8(fila.ayuda);
    // Only keys that IsStandardButton accepts start visible.
    it.Visible = barra::IsStandardButton(clave);
    it.Enabled = true;
    it.BadgeCount = 0;
    SetDefaultPicture(i, clave);
}

// ClearItems already lays out an empty bar; the second Relayout places the appended items.
void UtilQin::LoadDefaultItems() {
    ClearItems();
    for (const barra::FilaItem& fila : barra::kItemsPorDefecto) AppendDefaultItem(fila);
    e_.ActiveIndex = -1;
    Relayout();
}

// Every slot is overwritten without clearing first: those within the report table take its row and
// picture at the same index, and the rest are left reset.
void UtilQin::LoadDefaultItemsReportes() {
    for (int i = 0; i <= e_.ItemUpperBound; ++i) {
        e_.ResetSlot(i);
        if (i >= int(barra::kItemsReportes.size())) continue;
        const barra::FilaItem& fila = barra::kItemsReportes[size_t(i)];
        Item& it = e_.items[size_t(i)];
        it.Key = QString::fromUtf8(fila.clave);
        it.Caption = QString::fromUtf8(fila.titulo);
        it.ToolTip = QString::fromUtf8(fila.ayuda);
        it.Visible = true;
        it.Enabled = true;
        it.BadgeCount = 0;
        e_.imagenCelda[size_t(i)] = barra::kImagenesReportes[size_t(i)];
    }
    e_.ItemCount = int(barra::kItemsReportes.size());
    e_.ActiveIndex = -1;
    e_.HoverIndex = -1;
    Relayout();
}

// The sample rows go through AddItem, so a key that repeats updates its slot instead of taking a
// new one.
void UtilQin::LoadVSCodeSample() {
    ClearItems();
    for (const barra::FilaItem& fila : barra::kItemsMuestra)
        AddItem(QString::fromUtf8(fila.clave), QString::fromUtf8(fila.titulo), QString::fromUtf8(fila.ayuda));
}

void UtilQin::EnsureDefaultItems() {
    if (e_.ItemCount <= 0) LoadDefaultItems();
}

// ---------------------------------------------------------------- item operations

bool UtilQin::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip,
                      bool bCheckable) {
    // A blank tag adds nothing and answers false.
    if (BTag.trimmed().isEmpty()) return false;
    // An existing key is updated in its own slot and keeps its Enabled state; a new key takes the
    // next slot at ItemCount.
    int i = e_.FindItem(BTag);
    const bool nuevo = i < 0;
    if (nuevo) {
        AsegurarCapacidad(e_.ItemCount);
        i = e_.ItemCount++;
    }
    Item& it = e_.items[size_t(i)];
    it.Key = BTag.trimmed();
    SetDefaultPicture(i, it.Key);
    it.Caption = BCaption;
    // A blank tooltip falls back to the caption.
    it.ToolTip = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
    it.Visible = true;
    if (nuevo) it.Enabled = true;
    // With an icon folder, the three state files are looked up and loaded; without one, the file
    // names are cleared and the slot returns to its built-in picture.
    const QString carpeta = barra::ResolveImageFolder(e_.ImageFolder);
    if (!carpeta.trimmed().isEmpty()) {
        BuscarIconos(i, carpeta);
        LoadItemIcon(i);
    } else {
        it.IconFile.clear();
        it.OverIconFile.clear();
        it.DisIconFile.clear();
        it.HasIcon = false;
        ResetToBuiltInPicture(i);
    }
    Relayout();
    // The check flag is set through the key after layout, so IMPRESORA and COMPARTIR reach the
    // bar-level flags.
    SetItemCheckable(e_.items[size_t(i)].Key, bCheckable);
    return true;
}

bool UtilQin::SetItemIcon(const QString& /*BTag*/, const QString& /*zFile*/) {
    // Kept for its callers: an item's icon comes from the icon folder alone.
    return false;
}

void UtilQin::SetItemBadge(const QString& BTag, qint32 nCount) {
    const int i = e_.FindItem(BTag);
    if (i < 0) return;
    // Negative counts are stored as 0.
    e_.items[size_t(i)].BadgeCount = nCount < 0 ? 0 : nCount;
    // The badge's number and look are set when the item is painted.
    RepaintItem(i);
}

void UtilQin::SetItemAttention(const QString& BTag, bool bAttention, qint32 nColor) {
    const int i = e_.FindItem(BTag);
    if (i < 0) return;
    e_.items[size_t(i)].Attention = bAttention;
    // An nColor of -1 keeps the current attention colour.
    if (nColor != -1) e_.items[size_t(i)].AttentionColor = nColor;
    RepaintItem(i);
}

bool UtilQin::ItemAttention(const QString& BTag) const {
    const int i = e_.FindItem(BTag);
    return i >= 0 && e_.items[size_t(i)].Attention;
}

void UtilQin::SetItemAviso(const QString& BTag, bool bAviso, qint32 nColor) {
    SetItemAttention(BTag, bAviso, nColor);
}

bool UtilQin::ItemAviso(const QString& BTag) const { return ItemAttention(BTag); }

void UtilQin::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = e_.FindItem(BTag);
    // An unchanged value returns before any layout; hiding the active item also clears
    // ActiveIndex.
    if (i < 0 || e_.items[size_t(i)].Visible == bVisible) return;
    e_.items[size_t(i)].Visible = bVisible;
    if (!bVisible && e_.ActiveIndex == i) e_.ActiveIndex = -1;
    Relayout();
}

bool UtilQin::ItemVisible(const QString& BTag) const {
    const int i = e_.FindItem(BTag);
    return i >= 0 && e_.items[size_t(i)].Visible;
}

void UtilQin::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = e_.FindItem(BTag);
    // Disabling an item clears the active and hover indices that point at it; only a repaint
    // follows, since its place does not change.
    if (i < 0 || e_.items[size_t(i)].Enabled == bEnabled) return;
    e_.items[size_t(i)].Enabled = bEnabled;
    if (!bEnabled) {
        if (e_.ActiveIndex == i) e_.ActiveIndex = -1;
        if (e_.HoverIndex == i) e_.HoverIndex = -1;
    }
    RepaintItem(i);
}

bool UtilQin::ItemEnabled(const QString& BTag) const {
    const int i = e_.FindItem(BTag);
    return i >= 0 && e_.items[size_t(i)].Enabled;
}

void UtilQin::SetActive(const QString& BTag) {
    const int i = e_.FindItem(BTag);
    // Hidden or disabled items cannot become active.
    if (i < 0 || !e_.items[size_t(i)].Visible || !e_.items[size_t(i)].Enabled) return;
    e_.ActiveIndex = i;
    Relayout();
}

void UtilQin::KeyAnalisis(int& KeyCode) {
    // ClaveDeTecla gives the item key for the code; KeyCode is only read here.
    QString clave = barra::ClaveDeTecla(KeyCode);
    if (clave.isEmpty()) return;
    // When CANCELAR is not usable, CERRAR takes its place if it is usable; any other unusable key
    // is dropped.
    if (clave == u"CANCELAR") {
        if (!e_.IsItemUsable(clave))
            clave = e_.IsItemUsable(QStringLiteral("CERRAR")) ? QStringLiteral("CERRAR") : QString();
    } else if (!e_.IsItemUsable(clave)) {
        clave.clear();
    }
    if (!clave.isEmpty()) emit click(clave.toUpper());
}

// Maps Qt keys to the codes KeyAnalisis expects; Qt::Key_F5 gives 116.
int UtilQin::CodigoTecla(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Escape: return 27;
        case Qt::Key_F2: return 113;
        case Qt::Key_F3: return 114;
        case Qt::Key_F4: return 115;
        case Qt::Key_F5: return 116;
        case Qt::Key_F6: return 117;
        case Qt::Key_F10: return 121;
        default: return 0;
    }
}

void UtilQin::SetItemCheckable(const QString& BTag, bool bCheckable) {
    const int i = e_.FindItem(BTag);
    if (i < 0) return;
    const QString k = BTag.trimmed().toUpper();
    // IMPRESORA and COMPARTIR keep their check flags on the bar, where their properties read them;
    // other items keep them on the item. Turning checkable off also unchecks.
    if (k == u"IMPRESORA") {
        e_.ImpresoraCheckable = bCheckable;
        if (!bCheckable) e_.ImpresoraChecked = false;
    } else if (k == u"COMPARTIR") {
        e_.CompartirCheckable = bCheckable;
        if (!bCheckable) e_.CompartirChecked = false;
    } else {
        e_.items[size_t(i)].Checkable = bCheckable;
        if (!bCheckable) e_.items[size_t(i)].Checked = false;
    }
    RepaintItem(i);
}

bool UtilQin::ItemCheckable(const QString& BTag) const { return e_.IsItemCheckable(e_.FindItem(BTag)); }

void UtilQin::SetItemChecked(const QString& BTag, bool bChecked) {
    const int i = e_.FindItem(BTag);
    // An item that is not checkable, or is not found, is left unchanged.
    if (!e_.IsItemCheckable(i)) return;
    e_.SetItemCheckedState(i, bChecked);
    RepaintItem(i);
}

bool UtilQin::ItemChecked(const QString& BTag) const { return e_.IsItemChecked(e_.FindItem(BTag)); }

void UtilQin::BeginUpdate() { ++lockCount_; }

void UtilQin::EndUpdate() {
    // The count never drops below 0, and only the call that brings it to 0 runs the pending
    // layout; Begin, Begin, AddItem, End, End lays out once, on the second End.
    if (lockCount_ > 0) --lockCount_;
    if (lockCount_ == 0 && relayoutPending_) {
        relayoutPending_ = false;
        Relayout();
    }
}

// ---------------------------------------------------------------- icons

void UtilQin::LoadIconsFromFolder(const QString& zFolder) {
    // The folder is stored with a trailing backslash and every item's icons are looked up again.
    e_.ImageFolder = barra::AddTrailingBackslash(zFolder);
    RefreshIcons();
}

void UtilQin::BuscarIconos(int i, const QString& carpeta) {
    Item& it = e_.items[size_t(i)];
    const QString k = it.Key.toUpper();
    // Besides the normal icon, the "over" and "dis" state files are found by the upper-cased key.
    it.IconFile = barra::IconFilePath(carpeta, k);
    it.OverIconFile = barra::StateIconFilePath(carpeta, k, QStringLiteral("over"));
    it.DisIconFile = barra::StateIconFilePath(carpeta, k, QStringLiteral("dis"));
}

void UtilQin::RefreshIcons() {
    const QString carpeta = barra::ResolveImageFolder(e_.ImageFolder);
    // Only slots below ItemCount are refreshed; without a folder the file names are cleared, so
    // LoadItemIcon falls back to the built-in picture.
    for (int i = 0; i < e_.ItemCount; ++i) {
        if (!carpeta.trimmed().isEmpty()) {
            BuscarIconos(i, carpeta);
        } else {
            Item& it = e_.items[size_t(i)];
            it.IconFile.clear();
            it.OverIconFile.clear();
            it.DisIconFile.clear();
        }
        LoadItemIcon(i);
    }
    Relayout();
}

void UtilQin::LoadItemIcon(int i) {
    if (!e_.enUso(i)) return;
    Item& it = e_.items[size_t(i)];
    const QString f = it.IconFile.trimmed();
    // An item has a file icon only when the file exists; otherwise its built-in picture returns.
    if (f.isEmpty() || !barra::ArchivoExiste(f)) {
        it.HasIcon = false;
        ResetToBuiltInPicture(i);
        return;
    }
    it.HasIcon = true;
    // -1 removes the built-in picture from the cell while the file icon is shown.
    e_.imagenCelda[size_t(i)] = -1;
    PaintIcon(i);
}

void UtilQin::ResetToBuiltInPicture(int i) {
    if (i < 0 || i > e_.ItemUpperBound) return;
    // A key without a built-in picture takes the one numbered like its slot; past the last one the
    // cell keeps the picture it had.
    int k = barra::DefaultIconIndex(e_.items[size_t(i)].Key);
    if (k == -1) k = i;
    if (k < barra::kImagenesIncorporadas) e_.imagenCelda[size_t(i)] = k;
    // The loaded image and its destination are cleared as well, so no earlier file icon is drawn.
    if (size_t(i) < d_.vistas.size()) {
        d_.vistas[size_t(i)].icono = QImage();
        d_.vistas[size_t(i)].destinoIcono = QRect();
    }
}

void UtilQin::PaintIcon(int i) {
    if (!e_.enUso(i) || !e_.items[size_t(i)].HasIcon || size_t(i) >= d_.vistas.size()) return;
    barra::VistaItem& v = d_.vistas[size_t(i)];
    // The file for the item's current state is used, falling back to the normal icon file.
    QString f = barra::CurrentIconFile(e_, i);
    if (f.isEmpty()) f = e_.items[size_t(i)].IconFile;
    v.archivoIcono = f;
    v.icono = QImage();
    v.destinoIcono = QRect();
    if (f.isEmpty()) return;
    const QImage imagen = barra::LoadPictureFile(f);
    if (imagen.isNull()) return;
    // The pixel maximum goes through twips and back at the current ratio; at 15, 32 px gives 480
    // twips and back 32 px.
    const int maximo = barra::TwipsToPixels(barra::PixelsToTwips(e_.IconPx));
    const int anchoCaja = barra::TwipsToPixels(float(v.cajaIcono.width()));
    const int altoCaja = barra::TwipsToPixels(float(v.cajaIcono.height()));
    const QRect destino = barra::AjusteIcono(imagen.width(), imagen.height(), maximo, anchoCaja, altoCaja);
    // An empty fit leaves no image, so only the box background is painted.
    if (destino.isEmpty()) return;
    v.icono = imagen;
    v.destinoIcono = destino;
}

// ---------------------------------------------------------------- layout and painting

double UtilQin::anchoInterior() const { return width() * barra::TwipsPorPixel(); }
// The widget's pixel size times the ratio gives twips; 400 px at 15 is 6000 twips, and with no
// screen both sizes are 0.
double UtilQin::altoInterior() const { return height() * barra::TwipsPorPixel(); }

void UtilQin::Relayout() {
    // While an update lock is held the layout is only marked as pending.
    if (lockCount_ >= 1) {
        relayoutPending_ = true;
        return;
    }
    barra::Disponer(e_, anchoInterior(), altoInterior(), *medidor_, d_);
    // Icon boxes may change size with the layout, so visible icons are fitted again.
    for (int i = 0; i < e_.ItemCount && size_t(i) < d_.vistas.size(); ++i)
        if (d_.vistas[size_t(i)].iconoVisible) PaintIcon(i);
    update();
}

void UtilQin::RepaintItem(int i) {
    // Index -1, unused slots and hidden items are ignored, so callers may pass a previous index of
    // -1.
    if (!e_.enUso(i) || !e_.items[size_t(i)].Visible || size_t(i) >= d_.vistas.size()) return;
    barra::VistaItem& v = d_.vistas[size_t(i)];
    // PaintItem sets the item's look before LayoutItem places its parts.
    barra::PaintItem(e_, i, v);
    barra::LayoutItem(e_, i, v, *medidor_);
    if (v.iconoVisible) PaintIcon(i);
    update();
}

void UtilQin::SetHover(int i) {
    // Hover is forced to -1 when the control is disabled or the index is out of range; the old and
    // new items are both repainted.
    if (!e_.ControlEnabled || i < -1 || i >= e_.ItemCount) i = -1;
    if (i == e_.HoverIndex) return;
    const int anterior = e_.HoverIndex;
    e_.HoverIndex = i;
    RepaintItem(anterior);
    RepaintItem(i);
}

void UtilQin::ItemClicked(int i) {
    if (!e_.ControlEnabled || !e_.enUso(i)) return;
    const Item& it = e_.items[size_t(i)];
    if (!it.Visible || !it.Enabled) return;
    const QString clave = it.Key.toUpper();
    // A checkable item toggles and emits CheckClick with its caption before click.
    if (e_.IsItemCheckable(i)) {
        const bool nuevo = !e_.IsItemChecked(i);
        e_.SetItemCheckedState(i, nuevo);
        emit CheckClick(e_.items[size_t(i)].Caption, nuevo);
    }
    const int anterior = e_.ActiveIndex;
    e_.ActiveIndex = i;
    // The previously active item is repainted to drop its active look.
    if (i != anterior) RepaintItem(anterior);
    RepaintItem(i);
    // A failing handler of the host does not break the bar.
    core::runIgnoringFailure([&] { emit click(clave); });
}

int UtilQin::ItemEn(const QPoint& punto) const {
    // The point is turned into twips, using 15 when there is no ratio; the views are searched from
    // last to first, so the one painted on top wins. A hit on the cell, caption or badge counts.
    const double t = barra::TwipsPorPixel() > 0 ? barra::TwipsPorPixel() : 15;
    const QPointF p(punto.x() * t, punto.y() * t);
    for (int i = int(d_.vistas.size()) - 1; i >= 0; --i) {
        const barra::VistaItem& v = d_.vistas[size_t(i)];
        if ((v.celdaVisible && v.celda.contains(p)) || (v.tituloVisible && v.titulo.contains(p)) ||
            (v.insigniaVisible && v.insignia.contains(p)))
            return i;
    }
    return -1;
}

// Each handler catches ui::ProgramEnded so it does not leave through Qt's event dispatch.
void UtilQin::paintEvent(QPaintEvent*) try {
    QPainter p(this);
    barra::PintarBarra(p, d_, QRectF(rect()), barra::TwipsPorPixel());
} catch (const ui::ProgramEnded&) {}

void UtilQin::resizeEvent(QResizeEvent* event) try {
    QWidget::resizeEvent(event);
    Relayout();
} catch (const ui::ProgramEnded&) {}

void UtilQin::focusOutEvent(QFocusEvent* event) try {
    QWidget::focusOutEvent(event);
    // Losing focus clears both hover and active items.
    e_.HoverIndex = -1;
    e_.ActiveIndex = -1;
    Relayout();
} catch (const ui::ProgramEnded&) {}

void UtilQin::mouseMoveEvent(QMouseEvent* event) try {
    SetHover(ItemEn(event->position().toPoint()));
} catch (const ui::ProgramEnded&) {}

void UtilQin::mousePressEvent(QMouseEvent* event) try {
    // The pressed item is remembered until the release.
    if (event->button() == Qt::LeftButton) pulsado_ = ItemEn(event->position().toPoint());
} catch (const ui::ProgramEnded&) {}

// A click is a press and a release on the same item, as a button takes it.
void UtilQin::mouseReleaseEvent(QMouseEvent* event) try {
    if (event->button() != Qt::LeftButton) return;
    const int i = ItemEn(event->position().toPoint());
    const int pulsado = pulsado_;
    pulsado_ = -1;
    // Only a release over the item that was pressed counts as a click.
    if (i == pulsado) ItemClicked(i);
} catch (const ui::ProgramEnded&) {}

void UtilQin::leaveEvent(QEvent* event) try {
    QWidget::leaveEvent(event);
    SetHover(-1);
} catch (const ui::ProgramEnded&) {}

bool UtilQin::event(QEvent* event) try {
    // Tooltip events are handled here: the item's help text is shown, or any tooltip is hidden,
    // and the event counts as handled either way.
    if (event->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(event);
        const int i = ItemEn(ayuda->pos());
        if (i >= 0 && !d_.vistas[size_t(i)].ayuda.isEmpty())
            QToolTip::showText(ayuda->globalPos(), d_.vistas[size_t(i)].ayuda, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
} catch (const ui::ProgramEnded&) {
    // After ProgramEnded the event also counts as handled.
    return true;
}

} // namespace kv
