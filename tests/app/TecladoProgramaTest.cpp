// The built program, started as a user starts it, answering the operator's keyboard after a refusal and
// in a question: an account that does not exist, typed in the cash account box of the settings form and
// refused by "Aceptar", stays in the box as typed, and the next key goes on with it there; the question
// "Desea salir sin grabar?" answers to S and N. The pilot preloaded into the process plays the user (see
// support/piloto/Piloto.cpp) with the real message boxes and the real focus; it ends the process with code
// 97 when a step never finds its target (a key that went elsewhere leaves the box showing another text).

#include "platform/ado/Ado.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Escena {
    const char* nombre;
    const char* pasos;  // the pilot's steps, from the settings form on screen
    const char* cuenta; // the cash account stored once the program has ended
    const char* pais;   // the company's country stored then
    // A key typed on the form once a message box has gone: only a window manager gives the form the
    // keyboard back (without one, X gives it to no window, for a person as for the pilot).
    bool conGestor = false;
};

const Escena kEscenas[] = {
    // Refused by the click on "Aceptar": the text stays, the box has the keys; mended, it is stored.
    {"CuentaDeCajaRechazadaAlAceptar",
     "clic TxtCtaCaja\n"
     "escribir TxtCtaCaja 999999\n"
     "pulsar CmdAceptar\n"
     "responder Aceptar\n"
     "tecla - 7\n"
     "ver TxtCtaCaja 9999997\n"
     "escribir TxtCtaCaja 111020001\n"
     "pulsar CmdAceptar\n",
     "111020001", "ARGENTINA", true},
    // Refused by Enter: the same.
    {"CuentaDeCajaRechazadaConEnter",
     "clic TxtCtaCaja\n"
     "escribir TxtCtaCaja 999999\n"
     "tecla TxtCtaCaja Return\n"
     "responder Aceptar\n"
     "tecla - 7\n"
     "ver TxtCtaCaja 9999997\n"
     "clic cmdCancelar\n",
     "111010001", "ARGENTINA", true},
    // The question of the wizard's Cancelar over a changed form, answered S: nothing stored.
    {"PreguntaRespondidaConS",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "tecla - S\n",
     "111010001", "ARGENTINA"},
    // Answered N: the form keeps what was typed and its Aceptar stores it.
    {"PreguntaRespondidaConN",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "tecla - N\n"
     "cerrar FrmAsistenteConfig\n"
     "clic CmdAceptar\n",
     "111010001", "URUGUAY"},
};

class TecladoPrograma : public ::testing::TestWithParam<Escena> {};

TEST_P(TecladoPrograma, LaTeclaLlegaADondeSeEspera) {
    const Escena& e = GetParam();
    if (e.conGestor && !qEnvironmentVariableIsSet("KV_CON_GESTOR"))
        GTEST_SKIP() << "runs under support/con-pantalla --gestor";
    testsupport::TestDb base;
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QProcess programa;
    ASSERT_FALSE(testsupport::arrancarConPiloto(programa, sesion.path(), base.path(),
                                                QByteArray("esperar FrmConfiguracionPro\n") + e.pasos)
                     .isEmpty());
    ASSERT_TRUE(programa.waitForFinished(180000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();

    ado::Connection conexion;
    conexion.open(base.connectionString());
    const auto valor = [&](const QString& sql, const char* campo) {
        const ado::RecordsetPtr rs = conexion.execute(sql);
        return rs->eof() ? QString() : rs->fields(QLatin1String(campo)).value().toString().trimmed();
    };
    EXPECT_EQ(valor(QStringLiteral("SELECT Cuenta FROM V_TA_CUENTASCOMISION WHERE TIPO = 'CJ'"), "Cuenta"),
              QString::fromLatin1(e.cuenta));
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PAIS'"), "VALOR"),
              QString::fromLatin1(e.pais));
}

INSTANTIATE_TEST_SUITE_P(Escenas, TecladoPrograma, ::testing::ValuesIn(kEscenas),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
