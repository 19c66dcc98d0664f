// QObject classes whose header no unit includes: only the unit the meta-object compiler writes compiles
// them. The layout is part of each case: the marks name the lines.
// clang-format off
#pragma once

#include "platform/ui/Interaction.h"

#include <QWidget>

void avisar();

class SoloCabecera : public QWidget {
    Q_OBJECT

public:
    explicit SoloCabecera(QWidget* padre = nullptr) : QWidget(padre) {
        QObject::connect(this, &SoloCabecera::cambiado, this, &SoloCabecera::recargar); // refused: connect
    }

signals:
    void cambiado();

public slots:
    void recargar() { avisar(); }

protected:
    void showEvent(QShowEvent*) override { avisar(); } // refused: override
};

// The correct shapes: what the meta-object compiler writes for them (the slot, the invokable method and the
// property called by index, the signal's body) is Qt's way in, not the program's code.
class CabeceraCorrecta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int cantidad MEMBER cantidad_ NOTIFY cambiado)

public:
    explicit CabeceraCorrecta(QWidget* padre = nullptr) : QWidget(padre) {
        ui::connect(this, &CabeceraCorrecta::cambiado, this, &CabeceraCorrecta::recargar);
    }
    Q_INVOKABLE void contar() { avisar(); }

signals:
    void cambiado();

public slots:
    void recargar() { avisar(); }

protected:
    void showEvent(QShowEvent*) override try {
        avisar();
    } catch (const ui::ProgramEnded&) {}

private:
    int cantidad_ = 0;
};
