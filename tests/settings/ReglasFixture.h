#pragma once

// A settings form on a fresh demo database, with the option rules on its check boxes as the form's host
// wires them.

#include "settings/FormularioConfiguracion.h"
#include "settings/ReglasOpciones.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

class FormularioConReglas : public testsupport::ProgramDb {
protected:
    FormularioConReglas() { conReglas(f); }

    // The generic load, with the option rules told that the changes are the load's.
    void cargar() {
        cargando_ = true;
        f.CargarCfg();
        cargando_ = false;
    }

    // The option rules on the form's check boxes.
    void conReglas(settings::FormularioConfiguracion& form) {
        form.alCambiarChk = [this](settings::FormularioConfiguracion& formulario, int indice) {
            settings::ChkFields_Click(formulario, indice, cargando_);
        };
    }

    // Checks boxes without raising the rules, to build a start state.
    static void prepararCasillas(settings::FormularioConfiguracion& form, const QStringList& marcadas) {
        const auto reglas = form.alCambiarChk;
        form.alCambiarChk = nullptr;
        for (const QString& clave : marcadas) form.chk(clave)->setChecked(true);
        form.alCambiarChk = reglas;
    }

    QCheckBox* casilla(const QString& clave) {
        QCheckBox* c = f.chk(clave);
        EXPECT_NE(c, nullptr) << clave.toStdString();
        return c;
    }
    QLineEdit* caja(const QString& clave) {
        QLineEdit* c = f.txt(clave);
        EXPECT_NE(c, nullptr) << clave.toStdString();
        return c;
    }

    bool cargando_ = false;
    settings::FormularioConfiguracion f;
};
