#pragma once

// Driving a navigation bar in tests: where an item is on screen, mouse moves
// and clicks sent to it, and the events it raised in order.

#include "controls/navbar/UtilQin.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

namespace testsupport {

// Centre of item i's cell, or of its chip in title-only mode, in pixels.
inline QPoint centroItem(const kv::UtilQin& barra, int i) {
    const kv::barra::VistaItem& v = barra.disposicion().vistas.at(size_t(i));
    const QRectF r = v.celdaVisible ? v.celda : v.titulo;
    return (r.center() / kv::barra::TwipsPorPixel()).toPoint();
}

inline void moverA(kv::UtilQin& barra, QPoint punto) {
    QMouseEvent e(QEvent::MouseMove, punto, barra.mapToGlobal(punto), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&barra, &e);
}

inline void pulsar(kv::UtilQin& barra, QPoint punto) {
    QMouseEvent abajo(QEvent::MouseButtonPress, punto, barra.mapToGlobal(punto), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&barra, &abajo);
    QMouseEvent arriba(QEvent::MouseButtonRelease, punto, barra.mapToGlobal(punto), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&barra, &arriba);
}

// The button goes down on one point and up on another.
inline void arrastrar(kv::UtilQin& barra, QPoint desde, QPoint hasta) {
    QMouseEvent abajo(QEvent::MouseButtonPress, desde, barra.mapToGlobal(desde), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&barra, &abajo);
    QMouseEvent arriba(QEvent::MouseButtonRelease, hasta, barra.mapToGlobal(hasta), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&barra, &arriba);
}

inline void pulsarItem(kv::UtilQin& barra, const QString& clave) {
    pulsar(barra, centroItem(barra, barra.estado().FindItem(clave)));
}

// Every event and property notice of a bar, as text, in the order raised.
class Registro {
public:
    explicit Registro(kv::UtilQin& barra) {
        QObject::connect(&barra, &kv::UtilQin::click, [this](const QString& k) { eventos << "click:" + k; });
        QObject::connect(&barra, &kv::UtilQin::CheckClick, [this](const QString& k, bool c) {
            eventos << QStringLiteral("CheckClick:%1:%2").arg(k, c ? "True" : "False");
        });
        QObject::connect(&barra, &kv::UtilQin::PropertyChanged, [this](const QString& n) { avisos << n; });
    }
    QStringList eventos;
    QStringList avisos;
};

} // namespace testsupport
