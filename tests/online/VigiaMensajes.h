#pragma once

// Accepts every box of the program's timed message (FrmMsgBox) as soon as it shows, and keeps what it
// showed. The boxes run their own event loop, where this timer fires.

#include "support/Guardias.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace testonline {

struct Mensaje {
    QString titulo;
    QString texto;
    int imagen = -1; // the visible picture: 0 critical, 1 information, 2 question, 3 exclamation, 4 other
};

class VigiaMensajes {
public:
    VigiaMensajes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { revisar(); });
        timer_.start(0);
    }
    const QList<Mensaje>& mensajes() const { return mensajes_; }
    QStringList textos() const {
        QStringList t;
        for (const Mensaje& m : mensajes_) t << m.texto;
        return t;
    }
    void olvidar() { mensajes_.clear(); }

private:
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QStringLiteral("FrmMsgBox") || !w->isVisible()) continue;
            Mensaje m;
            m.titulo = w->windowTitle();
            m.texto = w->findChild<QLabel*>(QStringLiteral("LblMensaje"))->text();
            for (const QLabel* imagen : w->findChildren<QLabel*>(QStringLiteral("Image1")))
                if (imagen->isVisibleTo(w)) m.imagen = imagen->property("Index").toInt();
            mensajes_.append(m);
            static_cast<QDialog*>(w)->accept();
        }
    }
    QTimer timer_;
    const testsupport::Contestador propios_; // the boxes are this timer's to answer
    QList<Mensaje> mensajes_;
};

} // namespace testonline
