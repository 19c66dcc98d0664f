#pragma once

#include "app/Inicio.h"
#include "platform/ui/WindowPlacement.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QString>

// The fixture of the tests that look at the program's windows as a person sees them: the demo database
// connected as the program connects to it at start-up, and every window placed on its screen as the
// program places it.
class VentanasDeLaDemo : public testsupport::ProgramDb {
protected:
    static inline const QString kDemo =
        QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    VentanasDeLaDemo() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        kv::VerificaConexion(false, kDemo, cadena, 3);
    }
};
