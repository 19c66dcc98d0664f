#pragma once

// The program fixture as the tests of the saves use it (the settings form's and the wizard's): the
// operator an administrator, a box typed into as the operator types, and the TA_CONFIGURACION rows of a
// key as the save left them.

#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "support/ProgramDb.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace settingstest {

class GrabacionFixture : public testsupport::ProgramDb {
protected:
    GrabacionFixture() { kv::gDB().gEsAdmin = true; }

    // GRUPO|CLAVE|VALOR of every row of the key, in the order written.
    QStringList fila(const QString& clave) {
        return filas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = " +
                     ado::quoteLiteral(clave) + " ORDER BY rowid");
    }

    // Types the text into the box over what it held.
    static void escribir(QLineEdit* caja, const QString& texto) {
        ASSERT_NE(caja, nullptr);
        caja->clear();
        QTest::keyClicks(caja, texto);
    }
};

} // namespace settingstest
