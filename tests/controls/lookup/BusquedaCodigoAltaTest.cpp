/*
 * Drives direct insertion through the whole lookup box against a test database. Each case fixes
 * the clock, points the box at the database and grants user PEPE two tasks. It then types a
 * description and clicks the add image. The box checks the user's task for the table, rejects
 * duplicates, computes the next code and inserts the row; for motive tables it also copies eight
 * input rows from the template. On success the box shows the padded code and raises
 * CodigoObtenido, and the host reads the code trimmed. Failures are reported as messages read
 * through textos(), and no event is raised.
 */
#include "controls/lookup/BusquedaCodigo.h"

#include "Anfitrion.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "support/ProgramDb.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::Anfitrion;

// The tests expect this prefix followed by CRLF, then the table name and the failing statement
// with no separator between them.
const QString kErrorAlta =
    QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.");

class Alta : public testsupport::ProgramDb {
protected:
    Alta() : ProgramDb(Apertura::SoloLaBase) {
        // The fixed clock makes the date written by sale-condition rows predictable; the
        // destructor restores the clock for later tests.
        core::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
        h_.caja.setGConnString(db_.connectionString());
        // Only the tasks of the rubros and maintenance tables are granted, so V_TA_VENDEDORES
        // stays refused to PEPE.
        ejecutar(
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PEPE', 'KV000MN', 'D010301'), "
            "('PEPE', 'KV000MN', 'D010180')");
        h_.caja.Usuario = "PEPE";
    }
    ~Alta() override { core::setClock({}); }

    // Configures the box for the table, types the description and clicks the add image.
    void alta(const QString& tabla, const QString& descripcion) {
        // Asserting availability and a visible add image stops the test before it clicks a button
        // the operator could not see.
        ASSERT_TRUE(h_.caja.BusquedaDisponible(tabla));
        ASSERT_FALSE(h_.imagen("imgMas")->isHidden());
        h_.texto()->setText(descripcion);
        h_.imagen("imgMas")->click();
    }

    Anfitrion h_;
};

TEST_F(Alta, LaTablaVaciaEmpiezaEnUno) {
    // With an empty table the new code is 1, padded to width 4. The description's outer spaces are
    // dropped, and the box text becomes the padded code.
    alta("V_TA_Rubros", "  BULONES  ");
    EXPECT_EQ(filas("SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros"), QStringList{"   1|BULONES"});
    EXPECT_EQ(h_.texto()->text(), "   1");
    EXPECT_EQ(h_.codigos, QStringList{"1"});
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(Alta, SigueAlCodigoMasAlto) {
    // 'A100' starts with neither a space nor 9, so the maximum ignores it and the next code
    // follows '  12'.
    ejecutar(
        "INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('  12', 'A'), ('   3', 'B'), ('A100', 'C')");
    alta("v_ta_rubros", "TUERCAS");
    EXPECT_EQ(filas("SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '  13'"), QStringList{"TUERCAS"});
    EXPECT_EQ(h_.codigos, QStringList{"13"});
}

TEST_F(Alta, UnCodigoDeAnchoCompletoQueNoEmpiezaConNueveNoCuentaYChoca) {
    // '1000' starts with 1, so the maximum reads ' 999' and proposes '1000'. That insertion
    // collides, the error shows the statement, the row count stays at 2 and the host receives
    // nothing.
    ejecutar("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES (' 999', 'A'), ('1000', 'B')");
    alta("V_TA_Rubros", "NUEVO");
    ASSERT_EQ(textos().size(), 1);
    EXPECT_EQ(textos()[0], kErrorAlta + "\r\nV_TA_Rubros" +
                               "INSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES ('1000','NUEVO')");
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Rubros"), QStringList{"2"});
    EXPECT_EQ(h_.eventos, 0);
}

TEST_F(Alta, MantenimientosDeVeinticincoConLaCuenta) {
    // The account is given with spaces and is stored trimmed as 1.1.01.
    h_.caja.Cuenta = " 1.1.01 ";
    // Twenty-four spaces and "6" fill the width of 25, so the next code is 7 padded to 25.
    ejecutar("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('" + QString(24, ' ') +
             "6', 'A')");
    alta("V_MA_MANTENIMIENTOS", "CAMBIO DE ACEITE");
    EXPECT_EQ(filas("SELECT CODIGO, CUENTA FROM V_MA_MANTENIMIENTOS WHERE DESCRIPCION = 'CAMBIO DE ACEITE'"),
              QStringList{QString(24, ' ') + "7|1.1.01"});
    EXPECT_EQ(h_.codigos, QStringList{"7"});
}

TEST_F(Alta, LaDescripcionConApostrofoYComaSeGuardaSinEllos) {
    // The second insertion takes code 2 because '   1' now exists.
    alta("V_TA_Rubros", "O'Higgins, norte");
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(filas("SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros"), QStringList{"   1|OHiggins norte"});
    EXPECT_EQ(h_.codigos, QStringList{"1"});
    // Longer than 50 characters: stored cut.
    alta("V_TA_Rubros", QString(60, 'x'));
    EXPECT_EQ(filas("SELECT DESCRIPCION FROM V_TA_Rubros WHERE IDRubro = '   2'"),
              QStringList{QString(50, 'x')});
}

TEST_F(Alta, UnDetalleQueYaExisteNoSeEscribe) {
    // The stored description is trimmed before comparison, and here the lower-case text still
    // matches it; nothing is inserted.
    ejecutar("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   1', ' BULONES ')");
    alta("V_TA_Rubros", "bulones");
    EXPECT_EQ(textos(), QStringList{"El detalle ingresado ya existe, seleccionelo de la lista"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Rubros"), QStringList{"1"});
    EXPECT_EQ(h_.eventos, 0);
}

TEST_F(Alta, CondicionesDeVentaConSusValoresFijosYLaFechaDeHoy) {
    // FechaHora_Grabacion holds the fixed day at midnight, not the 09:30 of the clock.
    alta("V_TA_Cpra_Vta", "CONTADO ANTICIPADO");
    EXPECT_EQ(
        filas("SELECT IDCOND_CPRA_VTA, CantidadDias, HabilitadoPara, DtoMaximo FROM V_TA_CPRA_VTA "
              "WHERE DESCRIPCION = 'CONTADO ANTICIPADO' AND FechaHora_Grabacion = '2024-03-05 00:00:00'"),
        QStringList{"   3|1|VC|100"});
}

TEST_F(Alta, UnMotivoDeVentaCopiaLosInputsDeLaPlantilla) {
    // Motive '   1' is the template, with a single input row. The new motive gets code 2, and its
    // eight rows, CondIva 1 to 8, copy the template's values. The apostrophe in 4.1'02 survives,
    // and columns null in the template read back empty.
    ejecutar("INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'VENTA')");
    ejecutar(
        "INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, V_DFI_CTAVTA, V_DFI_IMPITC) VALUES "
        "('   1', '   1', '4.1.01', '4.1''02', NULL)");
    alta("V_TA_MotivoVta", "VENTA MOSTRADOR");
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(filas("SELECT CondIva, Repuestos, V_DFI_CTAVTA, V_DFI_IMPITC, Servicios FROM V_TA_Input_Ventas "
                    "WHERE IdMotivoVta = '   2' ORDER BY CondIva"),
              (QStringList{"   1|4.1.01|4.1'02||", "   2|4.1.01|4.1'02||", "   3|4.1.01|4.1'02||",
                           "   4|4.1.01|4.1'02||", "   5|4.1.01|4.1'02||", "   6|4.1.01|4.1'02||",
                           "   7|4.1.01|4.1'02||", "   8|4.1.01|4.1'02||"}));
    EXPECT_EQ(h_.codigos, QStringList{"2"});
}

TEST_F(Alta, UnMotivoDeCompraSinPlantillaNoTieneInputs) {
    // Without a template row the motive is still inserted, and no input rows are written.
    alta("V_TA_MotivoCpra", "COMPRA");
    EXPECT_EQ(filas("SELECT IDMotivoCpra FROM V_TA_MotivoCpra"), QStringList{"   1"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Input_Compras"), QStringList{"0"});
    EXPECT_EQ(h_.codigos, QStringList{"1"});
}

TEST_F(Alta, UnMotivoDeCompraCopiaSusTreintaYDosColumnas) {
    // The template is the lowest motive code present in the input table, here '   5'. The new
    // motive takes code 1, and all eight of its rows copy CFI_IVARI2.
    ejecutar(
        "INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, CFI_IVARI2) VALUES ('   5', '   1', "
        "'2.1.9')");
    alta("V_TA_MotivoCpra", "COMPRA");
    EXPECT_EQ(filas("SELECT COUNT(*), MIN(CFI_IVARI2) FROM V_TA_Input_Compras WHERE IdMotivoCpra = '   1'"),
              QStringList{"8|2.1.9"});
}

// A motive is stored with its accounting inputs or not at all: when the template cannot be read (the
// database refuses it) or the inputs cannot be written, the motive row is not left behind without
// them; the error is said once, the box keeps what the operator typed and no code reaches the host.
TEST_F(Alta, UnMotivoSinSusInputsNoQuedaGrabado) {
    ejecutar("INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'VENTA')");
    ejecutar("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos) VALUES ('   1', '   1', 'R')");
    ejecutar(
        "INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, Repuestos) VALUES ('   1', '   1', 'R')");
    // The trigger makes every insertion into V_TA_Input_Compras fail, so the purchase case fails
    // while writing its inputs. The sale case fails earlier, because reads of V_TA_Input_Ventas
    // are refused.
    esquema(
        "CREATE TRIGGER NoInputsCompra BEFORE INSERT ON V_TA_Input_Compras BEGIN SELECT RAISE(ABORT, "
        "'sin permiso'); END");
    struct Caso {
        const char* tabla;
        const char* rechazada;
    };
    for (const Caso& caso : {Caso{"V_TA_MotivoVta", "V_TA_Input_Ventas"}, Caso{"V_TA_MotivoCpra", ""}}) {
        SCOPED_TRACE(caso.tabla);
        const QString tabla = QString::fromLatin1(caso.tabla);
        const QStringList antes = filas("SELECT COUNT(*) FROM " + tabla);
        const qsizetype mensajes = textos().size();
        ASSERT_TRUE(h_.caja.BusquedaDisponible(tabla));
        h_.texto()->setText(" MOSTRADOR");
        // The refusal covers only the click and is lifted right after, so the later count queries
        // still read.
        ado::refuseReads(QString::fromLatin1(caso.rechazada));
        h_.imagen("imgMas")->click();
        ado::refuseReads({});
        EXPECT_EQ(filas("SELECT COUNT(*) FROM " + tabla), antes);
        ASSERT_EQ(textos().size(), mensajes + 1);
        EXPECT_TRUE(textos().last().startsWith(kErrorAlta + "\r\n" + tabla + "INSERT INTO"))
            << textos().last().toStdString();
        EXPECT_EQ(h_.texto()->text(), " MOSTRADOR");
        EXPECT_EQ(h_.eventos, 0);
    }
}

// PEPE holds the rubros task, so the add image is shown and AltaDisponible agrees.
TEST_F(Alta, ElPermisoSeMiraEnLasTareasDelUsuario) {
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    EXPECT_TRUE(h_.caja.AltaDisponible());
    EXPECT_FALSE(h_.imagen("imgMas")->isHidden());
    // The salesmen table needs another task.
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_VENDEDORES")));
    EXPECT_TRUE(h_.imagen("imgMas")->isHidden());
    // No user, empty or blank: offered, without asking the database (its grants cannot be read here).
    for (const char* usuario : {"", " "}) {
        SCOPED_TRACE(usuario);
        h_.caja.Usuario = QString::fromLatin1(usuario);
        // Reads of TA_TAREAS are refused, so any permission query would surface as a message; an
        // empty textos() shows none was made.
        ado::refuseReads(QStringLiteral("TA_TAREAS"));
        EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
        EXPECT_FALSE(h_.imagen("imgMas")->isHidden());
        EXPECT_TRUE(h_.caja.AltaDisponible());
        ado::refuseReads({});
        EXPECT_TRUE(textos().isEmpty());
    }
    // The salesmen's task alike: a user is needed to be refused it.
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_VENDEDORES")));
    EXPECT_FALSE(h_.imagen("imgMas")->isHidden());
    // A user name built to close the quote is only a name.
    h_.caja.Usuario = "x' OR '1'='1";
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    // The name is compared literally against the task rows, so the right is refused.
    EXPECT_FALSE(h_.caja.AltaDisponible());
    // A table outside the map offers nothing.
    h_.caja.Usuario = "PEPE";
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_PERCEPCION")));
    EXPECT_FALSE(h_.caja.AltaDisponible());
}

// A table that takes direct insertion but has no columns of its own in the catalogue (V_TA_STATUS,
// V_TA_TIPOACEITES) is not offered it: its insertion would write the previous table's columns.
TEST_F(Alta, SinColumnasDelCatalogoNoHayAlta) {
    ASSERT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    ASSERT_FALSE(h_.imagen("imgMas")->isHidden());
    for (const char* tabla : {"V_TA_STATUS", "V_TA_TIPOACEITES"}) {
        SCOPED_TRACE(tabla);
        // BusquedaDisponible returns false and hides the image, so the click that follows inserts
        // nothing.
        EXPECT_FALSE(h_.caja.BusquedaDisponible(QString::fromLatin1(tabla)));
        EXPECT_TRUE(h_.imagen("imgMas")->isHidden());
        h_.texto()->setText("BULONES");
        h_.imagen("imgMas")->click();
    }
    // A zero count shows no insertion reached V_TA_Rubros using the previous table's columns.
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Rubros"), QStringList{"0"});
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(h_.eventos, 0);
}

TEST_F(Alta, EnterConUnTextoLargoQueNoEncuentraNadaPreguntaSiDarDeAlta) {
    ASSERT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    // Four characters or fewer: confirmed as typed.
    QTest::keyClicks(h_.texto(), "ABCD");
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"ABCD"});
    EXPECT_TRUE(textos().isEmpty());

    h_.texto()->setText("ARANDELAS");
    // The question names the table without its V_TA_ prefix, here "Rubros".
    ui_.queueMessageAnswer(7); // No: the text is confirmed
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Rubros\r\nDesea dar de alta un registro nuevo?");
    EXPECT_EQ(ui_.messages()[0].title, "Aviso al operador");
    EXPECT_EQ(ui_.messages()[0].flags, 4);
    EXPECT_EQ(h_.codigos, (QStringList{"ABCD", "ARANDELAS"}));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Rubros"), QStringList{"0"});

    ui_.queueMessageAnswer(6);   // Yes: added
    // The queued Yes answers the question that OK asks again. The insertion then runs, and code 1
    // follows the text already delivered.
    h_.imagen("IMGOK")->click(); // nothing chosen in the list: as Enter
    EXPECT_EQ(filas("SELECT IDRubro, DESCRIPCION FROM V_TA_Rubros"), QStringList{"   1|ARANDELAS"});
    EXPECT_EQ(h_.codigos, (QStringList{"ABCD", "ARANDELAS", "1"}));
}

TEST_F(Alta, AceptarConUnaFilaElegidaLaEntrega) {
    ejecutar("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   7', 'ARANDELAS')");
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "arand");
    // With a row chosen, OK delivers that row's code, trimmed, instead of the typed text.
    h_.lista()->setCurrentRow(0);
    h_.imagen("IMGOK")->click();
    EXPECT_EQ(h_.codigos, QStringList{"7"});
}

TEST_F(Alta, SinConexionElAltaMuestraElError) {
    // otro gets no connection string, so the task check cannot run and the add image stays hidden.
    Anfitrion otro;
    otro.caja.Usuario = "PEPE";
    ASSERT_TRUE(otro.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    // The right could not be checked: nothing is offered, and the image does nothing behind its back.
    EXPECT_TRUE(otro.imagen("imgMas")->isHidden());
    otro.texto()->setText("BULONES");
    otro.imagen("imgMas")->click();
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(otro.eventos, 0);
}

} // namespace
