#pragma once

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

// While it lives, every window that shows goes to the screen given, as a window of a program shown there
// does.
class EnLaPantalla : public QObject {
public:
    explicit EnLaPantalla(QScreen* pantalla) : pantalla_(pantalla) { qApp->installEventFilter(this); }
    ~EnLaPantalla() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (evento->type() == QEvent::Show && w && w->isWindow() && w->screen() != pantalla_) {
            w->setScreen(pantalla_);
            w->move(pantalla_->availableGeometry().topLeft());
        }
        return false;
    }

private:
    QScreen* pantalla_;
};
