#pragma once

// A host for the code lookup box in tests: places it on a form, counts its CodigoObtenido events with the
// code read at each, and finds its constituent controls by name.

#include "controls/lookup/BusquedaCodigo.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

namespace testsupport {

class Anfitrion {
public:
    Anfitrion() {
        formulario.resize(600, 500);
        QObject::connect(&caja, &kv::BusquedaCodigo::CodigoObtenido, [this] {
            ++eventos;
            codigos << caja.codigo;
        });
        formulario.show();
    }

    QLineEdit* texto() { return hijo<QLineEdit>("TxtBusqueda"); }
    QListWidget* lista() { return hijo<QListWidget>("LstBusqueda"); }
    QToolButton* imagen(const char* nombre) { return hijo<QToolButton>(nombre); }
    QFrame* calendario() { return hijo<QFrame>("Calendar"); }
    QComboBox* mes() { return hijo<QComboBox>("CmbMes"); }
    QComboBox* anio() { return hijo<QComboBox>("CmbAño"); }
    QPushButton* dia(int i) { return hijo<QPushButton>(QStringLiteral("OptDia_%1").arg(i)); }

    // The rows of the list as shown.
    QStringList filas() {
        QStringList r;
        for (int i = 0; i < lista()->count(); ++i) r << lista()->item(i)->text();
        return r;
    }

    QWidget formulario; // the host's form, which places the box
    kv::BusquedaCodigo caja{&formulario};
    int eventos = 0;
    QStringList codigos;

private:
    template <class T>
    T* hijo(const QString& nombre) {
        T* w = caja.findChild<T*>(nombre);
        if (!w) throw std::runtime_error("no child " + nombre.toStdString());
        return w;
    }
};

} // namespace testsupport
