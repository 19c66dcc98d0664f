#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// A title bar of about 30 pixels and thin borders, with some room to spare for larger themes.
constexpr QMargins kMarcoHabitual(8, 38, 8, 8);

const char* const kColocada = "kvColocada";

class Colocador : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType tipo = w->windowType();
        // Tool windows with a frame are windows of their own (the advanced editor); frameless ones
        // place themselves (the progress notice).
        const bool ventana = tipo == Qt::Window || tipo == Qt::Dialog ||
                             (tipo == Qt::Tool && !w->windowFlags().testFlag(Qt::FramelessWindowHint));
        if (!w->isWindow() || !ventana) return false;
        if (w->property(kColocada).toBool()) return false;
        w->setProperty(kColocada, true);
        placeOnScreen(*w);
        // The platform tells the window's real frame once the window is up: centred again with it.
        QTimer::singleShot(0, w, [w, supuesto = frameOf(*w)] {
            if (frameOf(*w) != supuesto) placeOnScreen(*w);
        });
        return false;
    }
};

} // namespace

void placeWindowsOnScreen(QApplication& app) { app.installEventFilter(new Colocador(&app)); }

QMargins frameOf(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    const QMargins dado(window.geometry().left() - window.frameGeometry().left(),
                        window.geometry().top() - window.frameGeometry().top(),
                        window.frameGeometry().right() - window.geometry().right(),
                        window.frameGeometry().bottom() - window.geometry().bottom());
    return dado.isNull() ? kMarcoHabitual : dado;
}

void placeOnScreen(QWidget& window) {
    QScreen* pantalla = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect sitio = pantalla->availableGeometry();
    const QMargins marco = frameOf(window);
    const QSize lugar = sitio.size().shrunkBy(marco);
    const QSize tamano = window.size().boundedTo(lugar).expandedTo(window.minimumSize());
    if (tamano != window.size()) window.resize(tamano);
    QRect conMarco = QRect(QPoint(), tamano).marginsAdded(marco);
    conMarco.moveCenter(sitio.center());
    // A window larger than the room even at its minimum keeps its title bar on the screen.
    conMarco.moveTopLeft(
        QPoint(std::max(conMarco.left(), sitio.left()), std::max(conMarco.top(), sitio.top())));
    window.move(conMarco.topLeft());
}

} // namespace ui
