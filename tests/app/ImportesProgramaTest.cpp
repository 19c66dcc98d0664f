// The built program, started as a user starts it, with text typed where an amount goes on "Configuracion
// APP Ingresos": the box keeps it, a message box names it when the box is left and another when "&Grabar"
// is pressed, and the stored amounts stay as they were until the box holds an amount. The pilot preloaded
// into the process plays the user (see support/piloto/Piloto.cpp) and answers the real message boxes; it
// ends the process with code 97 when a message box it waits for never shows.

#include "platform/ado/Ado.h"
#include "platform/qinw/QinWUtil.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Escena {
    const char* nombre;
    const char* pasos; // the pilot's steps, from the entrance-fees form on screen
    double jubilados;  // the amounts ING_JUBILADO and ING_MENOR hold once the program has ended
    double menores;
    const char* jubiladosAntes = "500"; // what they held before
    const char* menoresAntes = "750";
};

const Escena kEscenas[] = {
    // The Tab of a person, the refused save, and the form left with Cancelar.
    {"TabYGrabarRechazado",
     "escribir ING_JUBILADO 12abc,5\n"
     "tecla ING_JUBILADO Tab\n"
     "responder Aceptar\n"
     "ver ING_JUBILADO 12abc,5\n"
     "clic cmdGrabar\n"
     "responder Aceptar\n"
     "ver ING_JUBILADO 12abc,5\n"
     "clic cmdCancelar\n"
     "ausente frmConfigAppIngresos\n",
     500, 750},
    // Enter leaves the box too; once the box holds an amount the save stores it.
    {"EnterYLuegoUnImporte",
     "escribir ING_MENOR 1,2,3\n"
     "tecla ING_MENOR Return\n"
     "responder Aceptar\n"
     "clic cmdGrabar\n"
     "responder Aceptar\n"
     "escribir ING_MENOR 800\n"
     "escribir ING_JUBILADO 1.234,5\n"
     "clic cmdGrabar\n"
     "ausente frmConfigAppIngresos\n",
     1234.5, 800},
    // A point groups thousands, as the form shows amounts; the box not typed into keeps its amount to the
    // last decimal, though it shows two.
    {"PuntoDeMilesYSinTocar",
     "escribir ING_JUBILADO 1.500\n"
     "tecla ING_JUBILADO Tab\n"
     "ver ING_JUBILADO 1.500,00\n"
     "ver ING_MENOR 1.234,57\n"
     "clic cmdGrabar\n"
     "ausente frmConfigAppIngresos\n",
     1500, 1234.5678, "500", "1234,5678"},
    // Amounts stored by a workstation that writes the point as its decimal mark: one and a half with three
    // decimals, and 150. Shown as amounts, and stored again untouched.
    {"PuntoDecimalGuardadoSinTocar",
     "ver ING_JUBILADO 1,50\n"
     "ver ING_MENOR 150,00\n"
     "clic cmdGrabar\n"
     "ausente frmConfigAppIngresos\n",
     1.5, 150, "1.500", "150.000"},
};

class ImportesPrograma : public ::testing::TestWithParam<Escena> {};

TEST_P(ImportesPrograma, LoQueNoEsUnImporteNoSeGraba) {
    const Escena& e = GetParam();
    testsupport::TestDb base;
    {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(
            QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('ING_JUBILADO', 'ING_MENOR')"));
        conexion.execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES "
                                        "('DATOS', 'ING_JUBILADO', '%1'), ('DATOS', 'ING_MENOR', '%2')")
                             .arg(QLatin1String(e.jubiladosAntes), QLatin1String(e.menoresAntes)));
    }
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QProcess programa;
    ASSERT_FALSE(
        testsupport::arrancarConPiloto(programa, sesion.path(), base.path(),
                                       QByteArray("clic cmdConfigIngresos\nesperar frmConfigAppIngresos\n") +
                                           e.pasos + "clic cmdCancelar\n")
            .isEmpty());
    ASSERT_TRUE(programa.waitForFinished(180000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();

    ado::Connection conexion;
    conexion.open(base.connectionString());
    auto importe = [&](const char* clave) {
        const ado::RecordsetPtr rs =
            conexion.execute(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'")
                                 .arg(QLatin1String(clave)));
        return rs->eof()
                   ? -1.0
                   : qinw::util().GuardadoAMoneda(rs->fields(QStringLiteral("VALOR")).value().toString());
    };
    EXPECT_EQ(importe("ING_JUBILADO"), e.jubilados);
    EXPECT_EQ(importe("ING_MENOR"), e.menores);
}

INSTANTIATE_TEST_SUITE_P(Escenas, ImportesPrograma, ::testing::ValuesIn(kEscenas),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
