// The built program, started as a user starts it, on the offscreen platform: each way out of it ends
// the process with code 0 and nothing on standard error. The pilot preloaded into the process plays
// the user (see support/piloto/Piloto.cpp); the program itself has no way in for it.

#include "platform/ado/Ado.h"
#include "support/TestDb.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

struct Final {
    const char* nombre;
    const char* parametroAdicional; // nullptr: no parameter string, the login form
    const char* pasos;              // the pilot's steps, one a line
    const char* sql = nullptr;      // a change to the demo rows before the start
    const char* pais = "ARGENTINA"; // the company's country stored when the program has ended
};

const Final kFinales[] = {
    {"LoginCancelar", nullptr, "clic bcCancelar\n"},
    {"FormularioCancelar", "", "clic cmdCancelar\n"},
    {"FormularioAceptarTrasAvisoYMensaje", "",
     "escribir EstHorario 03:30\n"
     "clic CmdAceptar\n"
     "responder Aceptar\n"},
    {"AsistenteCancelar", "A", "clic CmdCancelar\n"},
    {"AsistenteAceptar", "A", "clic cmdAceptar\n"},
    {"AvanzadoSalir", "", "clic CmdSalir\n",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'INICIAMODOAVANZADO_ADMIN', 'SI')"},
    {"TrasElAsistenteDeEjercicios", "",
     "clic CmdCrearEjercicio\n"
     "clic Cmdcancelar\n"
     "clic cmdCancelar\n"},
    // Cancelar and the close box end the program at once, what was typed dropped unasked.
    {"FormularioCerrarConCambios", "",
     "escribir PAIS URUGUAY\n"
     "cerrar FrmConfiguracionPro\n"},
    {"FormularioCancelarConCambios", "",
     "escribir PAIS URUGUAY\n"
     "clic cmdCancelar\n"},
    // The full form takes over from the wizard: the wizard is gone, and the form keeps what is typed.
    {"AsistenteEntregaAlFormularioCompleto", "A",
     "clic CmdModoBasico\n"
     "ausente FrmAsistenteConfig\n"
     "escribir PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"AsistenteLogoEntregaYCancelar", "Logo",
     "clic CmdModoBasico\n"
     "ausente FrmAsistenteConfig\n"
     "escribir PAIS URUGUAY\n"
     "clic cmdCancelar\n"},
    {"AsistenteCerrarConCambios", "A",
     "escribir PISO 9\n"
     "cerrar FrmAsistenteConfig\n"},
    // The wizard opened by "Asistente" ends the program while the form holds what was typed: asked
    // first; No keeps both, and the form's Aceptar then stores it.
    {"AsistenteCancelarConCambiosEnElFormularioNoYAceptar", "",
     "escribir PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "responder No\n"
     "cerrar FrmAsistenteConfig\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"AsistenteCancelarConCambiosEnElFormularioSinGrabar", "",
     "escribir PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "responder Sí\n"},
};

class FinDelPrograma : public ::testing::TestWithParam<Final> {};

TEST_P(FinDelPrograma, TerminaConCeroYSinMensajes) {
    const Final& f = GetParam();
    testsupport::TestDb base;
    if (f.sql) {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QString::fromUtf8(f.sql));
    }
    QTemporaryFile pasos;
    ASSERT_TRUE(pasos.open());
    pasos.write(f.pasos);
    pasos.close();

    // A desktop session gives every program its private runtime folder; without one Qt says so.
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), sesion.path());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("KV000MN_DIR"), base.folder());
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KV_PILOTO_LIB));
    entorno.insert(QStringLiteral("KV_PILOTO"), pasos.fileName());
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    QStringList argumentos;
    if (f.parametroAdicional) {
        argumentos << QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;%2")
                          .arg(QFileInfo(base.path()).fileName(),
                               *f.parametroAdicional ? QStringLiteral("@ParametroAdicional=%1;")
                                                           .arg(QLatin1String(f.parametroAdicional))
                                                     : QString());
    }
    programa.start(QStringLiteral(KV_PROGRAMA), argumentos);
    ASSERT_TRUE(programa.waitForFinished(90000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());
    ado::Connection conexion;
    conexion.open(base.connectionString());
    const ado::RecordsetPtr rs =
        conexion.execute(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PAIS'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->fields(QStringLiteral("VALOR")).value().toString(), QString::fromUtf8(f.pais));
}

INSTANTIATE_TEST_SUITE_P(Finales, FinDelPrograma, ::testing::ValuesIn(kFinales),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
