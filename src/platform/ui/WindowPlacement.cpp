#include "platform/ui/WindowPlacement.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSizeGrip>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ui {

namespace {

// A title bar of about 30 pixels and thin borders, with some room to spare for larger themes.
constexpr QMargins kMarcoHabitual(8, 38, 8, 8);

const char* const kColocada = "kvColocada";
// Where a placed window stood when it was last hidden (its own area's corner).
const char* const kLugar = "kvLugarAlOcultarse";
// Set on a window while its placement is watched (see Revision).
const char* const kVigilada = "kvColocacionVigilada";
// Set on a window when it first shows: no window manager runs on its display, so it never gets a frame.
const char* const kSinMarco = "kvSinGestorDeVentanas";
// Set on a window whose size the placement fixed (a fixed border), with the size it asked for as it first
// showed: it is fitted again, from that size, once the window manager tells its frame.
const char* const kFijadaAlColocar = "kvTamanoPedidoAlFijarse";
// The room a window was last placed in, its frame taken off.
const char* const kSitio = "kvSitioAlColocarse";

// How long after a window first shows its placement is watched: a window manager frames and maps a
// window within a few round trips; without one, no frame is ever reported and the watch ends here.
constexpr int kVigilanciaMs = 10000;
constexpr int kIntervaloMs = 20;
// Checks in a row that find the window where it belongs before the watch ends.
constexpr int kQuietas = 5;

// A window maximised, full screen or minimised is where the window system puts it: at the operator's
// request through the window manager, or at the program's. Placing it then would take it back to its
// normal size while the window manager still holds it maximised.
bool enEstadoDelSistema(const QWidget& w) {
    return (w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
}

// The frame the window system reports, or none yet. Asked of the platform's window each time: the
// widget's own copy is taken when the window moves, and the window manager may tell the frame after that.
QMargins marcoInformado(const QWidget& w) {
    if (const QWindow* ventana = w.windowHandle()) return ventana->frameMargins();
    return QMargins(
        w.geometry().left() - w.frameGeometry().left(), w.geometry().top() - w.frameGeometry().top(),
        w.frameGeometry().right() - w.geometry().right(), w.frameGeometry().bottom() - w.geometry().bottom());
}

#if QT_CONFIG(xcb)
// The window with the id the property holds on `window`, or none.
xcb_window_t windowIn(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property) {
    xcb_window_t found = XCB_NONE;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&found, xcb_get_property_value(reply), sizeof found);
    std::free(reply);
    return found;
}
#endif

// Whether a window manager runs on an X display: one that follows the desktop's conventions names its
// check window on the root window, and the check window names itself (a name left behind by a manager
// that has ended names a window that is gone). True on any other window system, where the compositor
// always frames the windows.
bool windowManagerRuns() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (!x) return true;
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof kCheck - 1, kCheck), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_window_t manager = windowIn(x, root, check);
    return manager != XCB_NONE && windowIn(x, manager, check) == manager;
#else
    return true;
#endif
}

// The least size the window's content takes: what its layout needs, or where its children placed by hand
// reach, and never less than the least size it was given.
QSize leastContent(QWidget& window) {
    QSize least = window.minimumSize();
    if (QLayout* layout = window.layout()) {
        layout->activate();
        return least.expandedTo(layout->totalMinimumSize());
    }
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden())
            least = least.expandedTo(QSize(child->geometry().right() + 1, child->geometry().bottom() + 1));
    return least;
}

// Every box the content lays out (a text, a list, a number box), but the ones a page that scrolls of its
// own lays out, is given its own size as its least: squeezed by the room, it would show only part of its
// text.
void keepBoxesWhole(QWidget& content) {
    for (QWidget* box : content.findChildren<QWidget*>()) {
        const bool esCaja = qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box) ||
                            qobject_cast<QAbstractSpinBox*>(box);
        if (!esCaja || qobject_cast<QComboBox*>(box->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
            continue;
        bool propia = false; // inside a scroll area of the content's own
        for (QWidget* p = box->parentWidget(); p && p != &content && !propia; p = p->parentWidget())
            propia = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        if (propia) continue;
        box->setMinimumSize(box->minimumSize().expandedTo(box->sizeHint().boundedTo(box->maximumSize())));
    }
    // Every frame that holds a box takes the box's new least size before the content is measured: each
    // layout, the innermost first, works its sizes out again and hands its frame's new size to the layout
    // that holds the frame. Measured with the sizes a frame had before, the content left the frames as
    // narrow as then, and each box reached past its frame's edge, cut ("1.500,0(") or over its neighbour.
    const QList<QWidget*> all = content.findChildren<QWidget*>();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (QLayout* layout = (*it)->layout()) {
            layout->invalidate();
            layout->activate();
            (*it)->updateGeometry();
        }
}

// Larger letters or a small screen leave some windows less room than their content takes: such a window
// shows its content in a scroll area ("AreaVentana") that fills it, so that it fits the room and every part
// of it, its buttons among them, can be reached. A window whose content fits is left as it is. Message and
// input boxes scroll their text themselves (TextFit.h), as does a window fitted to its text.
// Message and input boxes, and windows fitted to their text, measure themselves to their text as they
// show (TextFit.h): their layout's own measure, the text on one line, is no size for them.
bool fitsItsText(QWidget& window) {
    return qobject_cast<QMessageBox*>(&window) || qobject_cast<QInputDialog*>(&window) ||
           fittedToText(window);
}

void scrollWhereRoomIsShort(QWidget& window, const QSize& room) {
    static const QString kArea = QStringLiteral("AreaVentana");
    if (fitsItsText(window)) return;
    const bool envuelta = window.findChild<QScrollArea*>(kArea, Qt::FindDirectChildrenOnly) != nullptr;
    if (!envuelta && window.property(kFijadaAlColocar).isValid() &&
        window.property(kSitio).toSize() != room) {
        // Its size was fixed at the room the frame assumed before the window manager told its own left it.
        // Kept, a window a pixel too tall for the real room scrolled whole with that width in a narrower
        // view (the wizard, 784 px in 776 under metacity), and one that the real frame left more room
        // stayed short of it. It is measured again as it asked to be, and fixed again once placed.
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (envuelta) {
        // Fitted before the window manager told its frame, to a frame assumed thinner than its own: a
        // window of a fixed size fits the room again, and scrolls a little more.
        const QSize fijo = window.minimumSize();
        if (fijo == window.maximumSize() && (fijo.width() > room.width() || fijo.height() > room.height()))
            window.setFixedSize(fijo.boundedTo(room));
        return;
    }
    if (auto* narrows = dynamic_cast<NarrowsToRoom*>(&window)) narrows->narrowTo(room.width());
    const QSize least = leastContent(window);
    if (least.width() <= room.width() && least.height() <= room.height()) return;
    const bool fixed = window.minimumSize() == window.maximumSize();
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window);
    const auto fitted = [&] {
        // As large as it opened with its scroll bars, within the room; a window of a fixed size keeps one.
        const QSize whole = window.size().expandedTo(least).grownBy(QMargins(0, 0, bar, bar)).boundedTo(room);
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (fixed)
            window.setFixedSize(whole);
        else
            window.resize(whole);
    };
    auto* area = new QScrollArea(&window);
    area->setObjectName(kArea);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The keyboard goes to the window's fields, never to the area: focused, it shows nothing focused, and
    // the window opened with the focus there. Tabbing through the fields scrolls it to each.
    area->setFocusPolicy(Qt::NoFocus);
    // A main window scrolls what it holds between its bars.
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        if (QWidget* central = main->takeCentralWidget()) area->setWidget(central);
        main->setCentralWidget(area);
        area->show();
        fitted();
        return;
    }
    // The window's widgets move into the content, each shown or hidden as it was, at its place.
    struct Child {
        QWidget* widget;
        QRect place;
        bool shown;
    };
    QList<Child> children;
    // A dialog's size grip stays in the window's corner, between the area's bars: in the content it stood
    // where the window's corner was, below what the area shows.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != area && !child->isWindow() && !qobject_cast<QSizeGrip*>(child))
            children.append({child, child->geometry(), !child->isHidden()});
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ContenidoVentana"));
    QLayout* layout = window.layout();
    if (layout) {
        // The layout goes with every widget it holds; the least size the window was given goes too. The
        // content keeps every box at its own size, and the area scrolls: a box squeezed below it shows
        // only part of its text ("0,00" as "),00").
        content->setLayout(layout);
        content->setMinimumSize(window.minimumSize());
        keepBoxesWhole(*content);
        layout->activate();
        // The least size the window had was its layout's before the boxes kept theirs: an explicit least
        // size is all the area gives its content, which left every frame narrower than the boxes it holds.
        content->setMinimumSize(content->minimumSize().expandedTo(layout->totalMinimumSize()));
        if (fixed) content->setFixedSize(least.expandedTo(layout->totalMinimumSize()));
    } else {
        content->setFixedSize(least.expandedTo(window.size()));
    }
    for (const Child& child : children) {
        if (child.widget->parentWidget() != content) child.widget->setParent(content);
        if (!layout) child.widget->setGeometry(child.place);
        child.widget->setVisible(child.shown);
    }
    area->setWidget(content);
    auto* inside = new QVBoxLayout(&window);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(area);
    area->show();
    for (QSizeGrip* grip : window.findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly)) grip->raise();
    fitted();
}

// What the operator is to find of the window's focused control, on the screen: a list's current cell,
// else the control, as far as the frames that hold it show it. Nothing when no control shows the focus.
std::optional<QRect> focusedPlace(const QWidget& window) {
    const QWidget* control = window.focusWidget();
    if (!control || !control->isVisible() || control == &window) return std::nullopt;
    QRect place = control->rect();
    if (const auto* view = qobject_cast<const QAbstractItemView*>(control);
        view && view->currentIndex().isValid())
        place = view->visualRect(view->currentIndex()).translated(view->viewport()->pos()).intersected(place);
    const QWidget* from = control;
    for (const QWidget* p = control->parentWidget(); p && !place.isEmpty(); from = p, p = p->parentWidget()) {
        place = place.translated(from->pos()).intersected(p->rect());
        if (p == &window) return QRect(window.mapToGlobal(place.topLeft()), place.size());
    }
    return std::nullopt;
}

// A box placed where it would stand over the place it speaks of (the refused box or cell, which has the
// focus as the box shows) stands beside it instead: below, above, right or left of it, whichever keeps
// it nearest to where it would have stood and inside the room. Where no side has room, it stays.
QRect besideThePlace(const QRect& box, const QRect& place, const QRect& room) {
    if (!box.intersects(place)) return box;
    const auto inRoom = [&](QRect r) {
        r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() + 1 - r.width())));
        r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() + 1 - r.height())));
        return r;
    };
    const QRect sides[] = {
        inRoom(box.translated(0, place.bottom() + 1 - box.top())),
        inRoom(box.translated(0, place.top() - 1 - box.bottom())),
        inRoom(box.translated(place.right() + 1 - box.left(), 0)),
        inRoom(box.translated(place.left() - 1 - box.right(), 0)),
    };
    std::optional<QRect> best;
    for (const QRect& side : sides) {
        if (side.intersects(place) || !room.contains(side)) continue;
        if (!best || (side.center() - box.center()).manhattanLength() <
                         (best->center() - box.center()).manhattanLength())
            best = side;
    }
    return best.value_or(box);
}

// The size the window asks for: its own, measured by its layout where it never laid itself out yet; a
// window whose size the placement fixed asks for what it asked for as it first showed.
QSize tamanoPedido(const QWidget& window) {
    if (const QVariant pedido = window.property(kFijadaAlColocar); pedido.isValid()) return pedido.toSize();
    QSize tamano = window.size();
    if (!window.testAttribute(Qt::WA_Resized) && window.sizeHint().isValid())
        tamano = tamano.expandedTo(window.sizeHint());
    return tamano;
}

// Where the window's own area belongs: its size fitted to the room, placed as placeOnScreen says.
std::optional<QRect> destino(const QWidget& window) {
    QScreen* pantalla = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return std::nullopt;
    const QRect sitio = roomOn(*pantalla);
    const QMargins marco = frameOf(window);
    const QSize lugar = sitio.size().shrunkBy(marco);
    const QSize tamano = tamanoPedido(window).boundedTo(lugar).expandedTo(window.minimumSize());
    QRect conMarco = QRect(QPoint(), tamano).marginsAdded(marco);
    // A dialog over a shown window of the program opens centred on that window; others on the screen. A
    // frameless window (the progress notice) places itself, centred on the screen, and under a window
    // manager the platform may report it at the screen's corner for a while: a box over it takes the
    // screen's centre, where the notice is.
    const QWidget* sobre = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const bool sobreVentana = sobre && sobre->isVisible() && window.windowType() == Qt::Dialog &&
                              !sobre->windowFlags().testFlag(Qt::FramelessWindowHint);
    conMarco.moveCenter(sobreVentana ? sobre->geometry().marginsAdded(frameOf(*sobre)).center()
                                     : sitio.center());
    // Inside the room: never beyond its right or bottom edge, and a window larger than the room even at
    // its minimum keeps its title bar on the screen.
    conMarco.moveTopLeft(QPoint(std::min(conMarco.left(), sitio.right() + 1 - conMarco.width()),
                                std::min(conMarco.top(), sitio.bottom() + 1 - conMarco.height())));
    conMarco.moveTopLeft(
        QPoint(std::max(conMarco.left(), sitio.left()), std::max(conMarco.top(), sitio.top())));
    if (sobreVentana && qobject_cast<const QMessageBox*>(&window))
        if (const std::optional<QRect> lugar = focusedPlace(*sobre))
            conMarco = besideThePlace(conMarco, *lugar, sitio);
    return QRect(conMarco.topLeft() + QPoint(marco.left(), marco.top()), tamano);
}

// Places the window as placeOnScreen says; returns the size it asked for, before the room bounded it.
QSize colocar(QWidget& window) {
    if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        const QSize sitio = roomOn(*screen).size().shrunkBy(frameOf(window));
        scrollWhereRoomIsShort(window, sitio);
        window.setProperty(kSitio, sitio);
    }
    const std::optional<QRect> meta = destino(window);
    if (!meta) return window.size();
    const QSize pedido = tamanoPedido(window);
    if (meta->size() != window.size()) window.resize(meta->size());
    // The window's own area is placed inside the frame, whether or not the window system has framed
    // the window yet: a move of the whole frame is taken as a move of the bare window until then.
    window.setGeometry(*meta);
    if (window.property(kFijadaAlColocar).isValid()) window.setFixedSize(window.size());
    return pedido;
}

// After a window first shows, the window system may still frame it (a window manager reparents it,
// tells the frame's extents later, and may move the window as it maps it) and the window may still
// settle its size (a message box measures its wrapped text while it shows). For a short while the
// window is placed again whenever it is not where it belongs; the watch ends once the frame is known
// and the window has stayed in its place for a few checks, when the while is over, or as soon as the
// window is maximised, full screen or minimised, whichever comes first.
class Revision : public QObject {
public:
    // `lugar`: where the window's own area stood, when it is to stand there again (shown again), rather
    // than where it first belongs.
    explicit Revision(QWidget* w, std::optional<QPoint> lugar = std::nullopt)
        : QObject(w), w_(w), lugar_(lugar) {
        w_->setProperty(kVigilada, true);
        w_->installEventFilter(this);
        reloj_.setInterval(kIntervaloMs);
        ui::connect(&reloj_, &QTimer::timeout, this, [this] { revisar(); });
        reloj_.start();
        inicio_.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if (watched == w_ && event->type() == QEvent::WindowStateChange && enEstadoDelSistema(*w_))
            terminar();
        return false;
    } catch (const ProgramEnded&) {
        return false;
    }

private:
    void revisar() {
        if (!w_->isVisible() || enEstadoDelSistema(*w_)) return terminar();
        // The frame the window manager tells once it has framed the window is measured, not assumed:
        // the window fits the room again with it (a frame one pixel taller than assumed left a window of
        // a fixed size one pixel taller than the screen).
        const QMargins marco = marcoInformado(*w_);
        const bool marcoNuevo = marco != marcoVisto_;
        marcoVisto_ = marco;
        if (lugar_) {
            if (w_->geometry().topLeft() != *lugar_) {
                w_->setGeometry(QRect(*lugar_, w_->size()));
                quietas_ = 0;
            } else {
                ++quietas_;
            }
        } else if (const std::optional<QRect> meta = destino(*w_);
                   (meta && w_->geometry() != *meta) ||
                   (marcoNuevo && !marco.isNull() && !fitsItsText(*w_))) {
            placeOnScreen(*w_);
            quietas_ = 0;
        } else {
            ++quietas_;
        }
        // The offscreen platform frames nothing and moves nothing, and where no window manager runs
        // nothing frames the window: the window is in place once there.
        const bool sinMarco = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                              w_->windowFlags().testFlag(Qt::FramelessWindowHint) ||
                              w_->property(kSinMarco).toBool();
        const bool informado = sinMarco || !marcoInformado(*w_).isNull();
        if ((informado && quietas_ >= kQuietas) || inicio_.elapsed() > kVigilanciaMs) terminar();
    }

    void terminar() {
        if (!reloj_.isActive()) return;
        reloj_.stop();
        w_->removeEventFilter(this);
        w_->setProperty(kVigilada, false);
        deleteLater();
    }

    QWidget* w_;
    std::optional<QPoint> lugar_;
    QMargins marcoVisto_;
    int quietas_ = 0;
    QTimer reloj_;
    QElapsedTimer inicio_;
};

// With larger letters Qt tells the window manager a window's sizes in the screen's pixels, and a base
// size the window never set (-1 by -1) becomes a negative one (-2 by -2 at scale 2) beside a resize
// increment of 2: a manager that steps a window's size from its base by that increment (fluxbox) mapped the
// file dialogs at 65534x65534, and the program ended asking for a buffer of that size. The window's sizes
// are stepped from nothing, as a window that sets no base size means.
void tellSizesWhole(QWidget& w) {
    QWindow* ventana = w.windowHandle();
    if (ventana && (ventana->baseSize().width() < 0 || ventana->baseSize().height() < 0))
        ventana->setBaseSize(QSize(0, 0));
}

class Colocador : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide) {
            // Where it stood, to stand there again when shown again.
            if (w->isWindow() && w->property(kColocada).toBool() && !enEstadoDelSistema(*w))
                w->setProperty(kLugar, w->geometry().topLeft());
            return false;
        }
        const Qt::WindowType tipo = w->windowType();
        // Tool windows with a frame are windows of their own (the advanced editor); frameless ones
        // place themselves (the progress notice).
        const bool ventana = tipo == Qt::Window || tipo == Qt::Dialog ||
                             (tipo == Qt::Tool && !w->windowFlags().testFlag(Qt::FramelessWindowHint));
        if (!w->isWindow() || !ventana) return false;
        tellSizesWhole(*w);
        if (w->property(kColocada).toBool()) {
            // Shown again, it keeps its place: a window manager that maps it again may put it elsewhere
            // (metacity, at the screen's top edge), and it is taken back while its placement settles.
            const QVariant lugar = w->property(kLugar);
            if (lugar.isValid() && !enEstadoDelSistema(*w) && !placementWatched(*w)) {
                w->setGeometry(QRect(lugar.toPoint(), w->size()));
                new Revision(w, lugar.toPoint());
            }
            return false;
        }
        w->setProperty(kColocada, true);
        if (!windowManagerRuns()) w->setProperty(kSinMarco, true);
        // A window with a fixed border keeps the size it opens at: it cannot be resized or maximised.
        const auto fijarTamano = [w](QSize pedido) {
            if (w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) &&
                w->minimumSize() != w->maximumSize()) {
                // A box measures itself to its text as it shows (TextFit.h): its size is its own.
                if (!fitsItsText(*w)) w->setProperty(kFijadaAlColocar, pedido);
                w->setFixedSize(w->size());
            }
        };
        // One that opens maximised, full screen or minimised is where the window system puts it, and
        // never watched.
        if (enEstadoDelSistema(*w)) {
            fijarTamano(w->size());
            return false;
        }
        fijarTamano(colocar(*w));
        new Revision(w);
        return false;
    } catch (const ProgramEnded&) {
        return false;
    }
};

} // namespace

void placeWindowsOnScreen(QApplication& app) { app.installEventFilter(new Colocador(&app)); }

QMargins frameOf(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    const QMargins dado = marcoInformado(window);
    if (!dado.isNull()) return dado;
    // Without a window manager the window is what a person sees, and it is centred as it stands.
    return window.property(kSinMarco).toBool() ? QMargins() : kMarcoHabitual;
}

QRect roomOn(const QScreen& screen) {
    const QRect room = screen.availableGeometry();
    const qreal scale = screen.devicePixelRatio();
    if (scale == std::floor(scale)) return room;
    return room.marginsRemoved(QMargins(1, 1, 2, 2));
}

bool placementWatched(const QWidget& window) { return window.property(kVigilada).toBool(); }

void placeOnScreen(QWidget& window) { colocar(window); }

} // namespace ui
