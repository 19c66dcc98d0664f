// The built program, started as a user starts it, on a workstation whose desktop cannot show a PDF:
// "&Imprimir" of the cancel-key card says so, with the reason and the card's path, and the card stays
// there. The desktop's opener is whatever the PATH holds: none, one that finds no program for the file,
// one whose program fails, or one that shows it. The pilot preloaded into the process plays the user and
// notes what each message box said (see support/piloto/Piloto.cpp). On a real display
// (support/con-pantalla, with and without a window manager) the program takes it.

#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Abridor {
    const char* nombre;
    const char* guion;  // the xdg-open on the PATH; nullptr: none
    const char* motivo; // the reason the message gives; nullptr: shown, no message
};

const Abridor kAbridores[] = {
    {"SinAbridor", nullptr,
     "No se pudo iniciar en esta estación de trabajo el programa que debía mostrarlo "
     "(xdg-open)."},
    {"SinProgramaParaElPdf", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
     "No hay en esta estación de trabajo un programa que muestre ese tipo de archivo o dirección."},
    {"ElVisorFalla", "exit 4\n", "El programa que debía mostrarlo no pudo hacerlo."},
    {"ElVisorLoMuestra", "exit 0\n", nullptr},
};

class MostrarEnEscritorio : public ::testing::TestWithParam<Abridor> {};

TEST_P(MostrarEnEscritorio, ImprimirLaTarjetaDiceDondeQuedoSiNoSePudoMostrar) {
    const Abridor& a = GetParam();
    testsupport::TestDb base;
    QTemporaryDir sesion;
    QTemporaryDir camino;
    QTemporaryDir temporal;
    ASSERT_TRUE(sesion.isValid() && camino.isValid() && temporal.isValid());
    if (a.guion) {
        QFile abridor(camino.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(abridor.open(QIODevice::WriteOnly));
        abridor.write(QByteArray("#!/bin/sh\n") + a.guion);
        abridor.close();
        abridor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile pasos(sesion.filePath(QStringLiteral("pasos")));
    ASSERT_TRUE(pasos.open(QIODevice::WriteOnly));
    pasos.write(a.motivo ? "clic CmdImprimirTjt\n"
                           "esperar -\n"
                           "responder Aceptar\n"
                           "ausente -\n"
                           "clic cmdCancelar\n"
                         : "clic CmdImprimirTjt\n"
                           "clic cmdCancelar\n");
    pasos.close();

    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), pasos.fileName());
    entorno.insert(QStringLiteral("PATH"), camino.path());
    entorno.insert(QStringLiteral("TEMP"), temporal.path());
    entorno.remove(QStringLiteral("BROWSER"));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(QStringLiteral(KV_PROGRAMA),
                   {QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;")
                        .arg(QFileInfo(base.path()).fileName())});
    ASSERT_TRUE(programa.waitForFinished(90000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());

    // The card: written once, below the temporary folder, and still there.
    QStringList tarjetas;
    QDirIterator it(temporal.path(), {QStringLiteral("ETIQUETAS_CAJA.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) tarjetas << it.next();
    ASSERT_EQ(tarjetas.size(), 1);

    QStringList mensajes;
    QFile registro(pasos.fileName() + QStringLiteral(".ventanas"));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& linea : registro.readAll().split('\n'))
        if (linea.startsWith("mensaje\t")) mensajes << QString::fromUtf8(linea.mid(8));
    if (!a.motivo) {
        EXPECT_EQ(mensajes, QStringList());
        return;
    }
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0], QStringLiteral("No se pudo abrir el reporte generado:\\n") + tarjetas[0] +
                               QStringLiteral("\\n") + QString::fromUtf8(a.motivo));
}

INSTANTIATE_TEST_SUITE_P(Abridores, MostrarEnEscritorio, ::testing::ValuesIn(kAbridores),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
