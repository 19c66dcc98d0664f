// The allowed shapes: nothing in this file is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/Interaction.h"

#include <QAbstractListModel>
#include <QLibrary>
#include <QHash>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QVarLengthArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>

void registrar();

// A function handed to Qt whose body stops the end as an override's does.
void aviso(QtMsgType, const QMessageLogContext&, const QString&) try {
    registrar();
} catch (const ui::ProgramEnded&) {}

class Ventana : public QWidget {
public:
    explicit Ventana(QPushButton* boton) {
        ui::connect(boton, &QPushButton::clicked, this, [this] { aceptar(); });
        ui::connect(boton, &QPushButton::pressed, this, &Ventana::aceptar);
        auto* reloj = new QTimer(this);
        ui::connect(reloj, &QTimer::timeout, this, [] { registrar(); });
        reloj->start(100);
        qInstallMessageHandler(aviso);
    }
    ~Ventana() override { registrar(); }
    void aceptar() { registrar(); }

    // Qt's own functions that call what they are handed before they return.
    void limpiar(QList<int>& valores) {
        const auto alFinal = qScopeGuard([] { registrar(); });
        valores.removeIf([](int v) { return v < 0; });
        // A member named as text, called at once.
        QMetaObject::invokeMethod(this, "aceptar", Qt::DirectConnection);
    }

    // An override that reaches nothing of the program's needs no guard.
    QSize sizeHint() const override { return QWidget::sizeHint() + QSize(4, 4); }

protected:
    void closeEvent(QCloseEvent*) override try {
        registrar();
    } catch (const ui::ProgramEnded&) {}
    bool event(QEvent* e) override try {
        registrar();
        return QWidget::event(e);
    } catch (const ui::ProgramEnded&) {
        return true;
    }
    void keyPressEvent(QKeyEvent*) noexcept override try {
        registrar();
    } catch (const std::exception&) {
    } catch (const ui::ProgramEnded&) {}
};

class Lista : public QAbstractListModel {
public:
    int rowCount(const QModelIndex&) const override { return 3; }
    QVariant data(const QModelIndex& i, int) const override try {
        registrar();
        return i.row();
    } catch (const ui::ProgramEnded&) {
        return {};
    }
};

// Qt's own functions handed to Qt, and Qt functions that never call what they are handed.
void escribir(QTextStream& salida, QPushButton* boton, QObject* receptor) {
    salida << Qt::hex << 255 << Qt::dec << Qt::endl;
    QObject::disconnect(boton, &QPushButton::clicked, nullptr, nullptr);
    QObject::disconnect(boton, &QPushButton::clicked, receptor, &QObject::deleteLater);
    const QMetaMethod pulsar = QMetaMethod::fromSignal(&QPushButton::clicked);
    const int indice = pulsar.methodIndex();
    (void)indice;
    // A method found by name and called at once.
    QMetaMethod::fromSignal(&QPushButton::pressed).invoke(boton, Qt::DirectConnection);
}

// The end stopped by a handler that names it through an alias.
using Fin = ui::ProgramEnded;

class Alias : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override try {
        registrar();
    } catch (const Fin&) {}
    void hideEvent(QHideEvent*) override try {
        registrar();
    } catch (Fin) {
    } catch (const std::exception&) {
        // A handler may end the program by returning; it may call what cannot raise.
        std::terminate();
    }
};

// A virtual function of the program's own, overridden three levels down: Qt never calls it.
class Paso : public QWidget {
public:
    virtual void avanzar() { registrar(); }
};
class PasoUno : public Paso {
public:
    void avanzar() override { registrar(); }
};
class PasoDos : public PasoUno {
public:
    void avanzar() override { registrar(); }
};
class PasoTres : public PasoDos {
public:
    void avanzar() override { registrar(); }
};

// What Qt gave back, handed to Qt again: the handler installed before, a library's function.
QtMessageHandler anterior = nullptr;

void vigilar() {
    anterior = qInstallMessageHandler(aviso);
}
void dejarDeVigilar() { qInstallMessageHandler(anterior); }

QList<QFunctionPointer> funciones(QLibrary& biblioteca) {
    QList<QFunctionPointer> halladas;
    const QFunctionPointer f = biblioteca.resolve("inicio");
    halladas.append(f);
    return halladas;
}

// A thread that runs none of the program's code.
void preparar(int* paginas) {
    std::thread([paginas] { std::fill(paginas, paginas + 16, 0); }).detach();
}

// Qt's containers only keep what they are handed: the program calls the functions it keeps, Qt never does.
using Paso0 = std::function<void()>;
QList<Paso0> pasos(const Paso0& primero, QHash<QString, Paso0>& porNombre, QMap<int, Paso0>& porOrden) {
    QList<Paso0> lista;
    lista.append(primero);
    lista.append([] { registrar(); });
    lista.prepend(&registrar);
    lista << primero;
    lista.insert(0, primero);
    lista.replace(0, [] { registrar(); });
    porNombre.insert(QStringLiteral("uno"), primero);
    porNombre.insert(QStringLiteral("dos"), [] { registrar(); });
    porOrden.insert(1, &registrar);
    QQueue<Paso0> cola;
    cola.enqueue(primero);
    QVarLengthArray<Paso0, 4> pocos;
    pocos.append(primero);
    for (const Paso0& paso : cola) paso();
    for (const Paso0& paso : pocos) paso();
    return lista;
}
