#pragma once

// A settings form on a fresh demo database; its check boxes run the option rules, as every form's do.

#include "settings/FormularioConfiguracion.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

class FormularioConReglas : public testsupport::ProgramDb {
protected:
    // The generic load.
    void cargar() { f.CargarCfg(); }

    // Checks boxes without raising the rules, to build a start state.
    static void prepararCasillas(settings::FormularioConfiguracion& form, const QStringList& marcadas) {
        for (const QString& clave : marcadas) {
            const QSignalBlocker sinReglas(form.chk(clave));
            form.chk(clave)->setChecked(true);
        }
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

    settings::FormularioConfiguracion f;
};
