// Program code handed to Qt under another spelling: an alias, auto, a cast, a function object of the
// standard library or of the program's own, a method named as text, Qt's lower-level connections.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <functional>
#include <future>
#include <thread>

void aviso(QtMsgType, const QMessageLogContext&, const QString&) {}
void pulsado() {}

using Accion = std::function<void()>;
using Metodo = void (QWidget::*)();

struct Generica {
    template <typename... Argumentos>
    void operator()(Argumentos&&...) const { pulsado(); }
};

struct Heredada : Generica {};

class Destino : public QWidget {
public:
    void aceptar() { pulsado(); }
};

void disfrazadas(Destino* ventana, QMenu& menu, const Accion& accion, Metodo metodo) {
    QtMessageHandler manejador = aviso;
    qInstallMessageHandler(manejador); // refused: handed
    auto tambien = &aviso;
    qInstallMessageHandler(tambien); // refused: handed
    qInstallMessageHandler(static_cast<QtMessageHandler>(&aviso)); // refused: handed
    menu.addAction(QStringLiteral("Alias"), accion); // refused: handed
    new QShortcut(QKeySequence(Qt::Key_F2), ventana, ventana, metodo); // refused: handed
    menu.addAction(QStringLiteral("Atado"), std::bind(&Destino::aceptar, ventana)); // refused: handed
    menu.addAction(QStringLiteral("Plantilla"), Generica{}); // refused: handed
    menu.addAction(QStringLiteral("Heredada"), Heredada{}); // refused: handed
    Accion guardada = [] { pulsado(); };
    menu.addAction(QStringLiteral("Guardada"), guardada); // refused: handed
    auto propio = static_cast<Metodo>(&Destino::aceptar);
    new QShortcut(QKeySequence(Qt::Key_F4), ventana, ventana, propio); // refused: handed
    Metodo deQt = &QWidget::update;
    new QShortcut(QKeySequence(Qt::Key_F7), ventana, ventana, deQt);
    menu.addAction(QStringLiteral("Texto"), ventana, "1aceptar()"); // refused: named
    const char* nombre = "1aceptar()";
    new QShortcut(QKeySequence(Qt::Key_F3), ventana, nombre); // refused: named
}

void conexiones(QPushButton* boton, Destino* ventana) {
    const QMetaObject* meta = boton->metaObject();
    QMetaObject::connect(boton, meta->indexOfSignal("clicked(bool)"), ventana, // refused: connect
                         ventana->metaObject()->indexOfSlot("close()"));
    QMetaObject::connectSlotsByName(ventana); // refused: connect
    QMetaMethod::fromSignal(&QPushButton::clicked).invoke(boton, Qt::QueuedConnection); // refused: invoke
    QMetaMethod::fromSignal(&QPushButton::pressed).invoke(boton); // refused: invoke
    using Conectar = QMetaObject::Connection (*)(const QObject*, const char*, const QObject*, const char*,
                                                 Qt::ConnectionType);
    Conectar conectar = &QObject::connect; // refused: connect
    conectar(boton, "2clicked()", ventana, "1close()", Qt::AutoConnection);
}

void hilos() {
    std::thread hilo([] { pulsado(); }); // refused: thread
    hilo.detach();
    std::thread(&pulsado).detach(); // refused: thread
    auto luego = std::async(std::launch::async, [] { pulsado(); }); // refused: thread
    luego.wait();
}
