// The built program, started as a user starts it, on workstations that differ from the one it is made
// for: no graphical display, and a system locale other than Argentina's.

#include "platform/ado/Ado.h"
#include "platform/ui/DisplayWatch.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// The program's environment without anything that names a display or a Qt platform.
QProcessEnvironment sinPantalla(const QString& carpeta) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KV_PANTALLA_REAL"})
        entorno.remove(QString::fromLatin1(variable));
    entorno.insert(QStringLiteral("KV000MN_DIR"), carpeta);
    return entorno;
}

QString parametros(const testsupport::TestDb& base) {
    return QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;")
        .arg(QFileInfo(base.path()).fileName());
}

// Started where there is no display to be had, the program says in Spanish that it needs one and how to
// get one, and ends with code 1 (Qt alone would abort it). Nothing names a display, or a display that
// does not answer is named. The Spanish message is all it says: Qt's own lines on its way there (in
// English, about its platform plugins) are not shown after it.
TEST(ProgramaSinPantalla, DiceQueNecesitaUnaYTerminaConUno) {
    struct Caso {
        const char* nombre;
        const char* display; // nullptr: none
    };
    const Caso casos[] = {{"sin DISPLAY", nullptr}, {"DISPLAY que no responde", ":4242"}};
    testsupport::TestDb base;
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    for (const Caso& caso : casos) {
        QProcessEnvironment entorno = sinPantalla(base.folder());
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), sesion.path());
        if (caso.display) entorno.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(caso.display));
        QProcess programa;
        programa.setProcessEnvironment(entorno);
        programa.setWorkingDirectory(base.folder());
        programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO), {parametros(base)});
        ASSERT_TRUE(programa.waitForFinished(60000)) << caso.nombre << ": the program did not end";
        const QString error = QString::fromLocal8Bit(programa.readAllStandardError());
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit) << caso.nombre << "\n" << error.toStdString();
        EXPECT_EQ(programa.exitCode(), 1) << caso.nombre << "\n" << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("necesita una pantalla gráfica"))) << caso.nombre << "\n"
                                                                                     << error.toStdString();
        EXPECT_EQ(error,
                  ui::noDisplayText(caso.display ? QStringLiteral("DISPLAY=") + QLatin1String(caso.display)
                                                 : QString()))
            << caso.nombre;
        EXPECT_TRUE(error.contains(QStringLiteral("xvfb-run"))) << caso.nombre << "\n" << error.toStdString();
        if (caso.display) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(caso.display))) << caso.nombre << "\n"
                                                                           << error.toStdString();
        }
        EXPECT_TRUE(programa.readAllStandardOutput().isEmpty()) << caso.nombre;
    }
}

// Under the system locale "C" an amount shows with the Argentine conventions (the pilot checks the box
// and closes both windows; see support/piloto/Piloto.cpp).
TEST(ProgramaConOtroIdioma, LosImportesSiguenLasConvencionesArgentinas) {
    testsupport::TestDb base;
    {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'ING_MAYOR', '1500')"));
    }
    QTemporaryFile pasos;
    ASSERT_TRUE(pasos.open());
    pasos.write(
        "clic cmdConfigIngresos\n"
        "ver ING_MAYOR 1.500,00\n"
        "clic cmdCancelar\n"
        "ausente frmConfigAppIngresos\n"
        "clic cmdCancelar\n");
    pasos.close();
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QProcessEnvironment entorno = sinPantalla(base.folder());
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), sesion.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    entorno.insert(QStringLiteral("LD_PRELOAD"), testsupport::rutaConstruida(KV_PILOTO_RELATIVO));
    entorno.insert(QStringLiteral("KV_PILOTO"), pasos.fileName());
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO), {parametros(base)});
    ASSERT_TRUE(programa.waitForFinished(90000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());
}

} // namespace
