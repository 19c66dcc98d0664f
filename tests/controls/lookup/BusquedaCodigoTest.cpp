/*
 * Exercises the code lookup box end to end against a test database. Each test configures the box
 * for a table with BusquedaDisponible, then types, sets text, clicks or presses keys. It checks
 * the rows in the list, the codes collected in h_.codigos and the messages queued in ui_. Later
 * tests cover the connection string, the off switches read from settings, sp_Cfg and
 * TratamientoErrores.
 */
#include "controls/lookup/BusquedaCodigo.h"

#include "Anfitrion.h"
#include "support/ProgramDb.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::Anfitrion;

// Expected list row: the description, 50 blanks, then the code as stored, padding included;
// fila("TUERCA", "   2") is "TUERCA" followed by 50 spaces and "   2".
QString fila(const QString& descripcion, const QString& codigo) {
    return descripcion + QString(50, ' ') + codigo;
}

// Seeds five V_TA_Rubros rows with codes right-aligned in four characters, one description in
// lower case, and one stored as D'ANGELO through a doubled quote in the SQL literal.
class Busqueda : public testsupport::ProgramDb {
protected:
    Busqueda() : ProgramDb(Apertura::SoloLaBase) {
        // The box searches only through this string; without it nothing is found, as
        // SinCadenaDeConexion... shows, so it must be set before any BusquedaDisponible.
        h_.caja.setGConnString(db_.connectionString());
        ejecutar(
            "INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   1', 'TORNILLO ACERO'), "
            "('   2', 'TUERCA'), ('  12', 'tornillos de acero inox'), ('   3', 'D''ANGELO REPUESTOS'), "
            "('   4', 'ACERO TORNEADO')");
    }

    Anfitrion h_;
};

// "tor ac" keeps only descriptions with "tor" followed later by "ac", in any case: TORNILLO ACERO
// and tornillos de acero inox match, ACERO TORNEADO does not because its "ac" comes before "tor".
TEST_F(Busqueda, TeclearBuscaPorDescripcionYCodigoConLosBlancosComoComodin) {
    ASSERT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    QTest::keyClicks(h_.texto(), "tor ac");
    EXPECT_EQ(h_.filas(),
              (QStringList{fila("TORNILLO ACERO", "   1"), fila("tornillos de acero inox", "  12")}));
    EXPECT_EQ(h_.caja.TextoIngresado, "tor ac");
    // Until a row or text is confirmed, the typed text is kept both as entered and as the
    // unconfirmed code.
    EXPECT_EQ(h_.caja.CodigoNoConfirmado, "tor ac");
    EXPECT_EQ(h_.caja.Buscar, ""); // emptied after every search
    // The text becomes "tor acx", which no description or code contains.
    QTest::keyClicks(h_.texto(), "x");
    EXPECT_TRUE(h_.filas().isEmpty());
    h_.texto()->setText("12"); // by code, and when the program sets the text
    EXPECT_EQ(h_.filas(), QStringList{fila("tornillos de acero inox", "  12")});
    // The server's character classes.
    h_.texto()->setText("[^a-s]uerc");
    // T lies outside a–s, so the negated class matches TUERCA and the plain class on the next
    // lines matches nothing.
    EXPECT_EQ(h_.filas(), QStringList{fila("TUERCA", "   2")});
    h_.texto()->setText("[a-s]uerc");
    EXPECT_TRUE(h_.filas().isEmpty());
    // None of these searches raised a host event or showed a message.
    EXPECT_EQ(h_.eventos, 0);
    EXPECT_TRUE(textos().isEmpty());
}

// A typed quote is searched as a literal character, so "d'ang" finds the row stored with one.
TEST_F(Busqueda, UnApostrofoEncuentraLoQueDebe) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "d'ang");
    EXPECT_EQ(h_.filas(), QStringList{fila("D'ANGELO REPUESTOS", "   3")});
    // A search text built to close the quote stays a search text.
    h_.texto()->setText("x' OR '1'='1");
    EXPECT_TRUE(h_.filas().isEmpty());
    // The table still holds its five rows after the quote-closing text was searched.
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_Rubros"), QStringList{"5"});
}

TEST_F(Busqueda, ConFlechaYEnterSeEligeLaFila) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "tor");
    // The three rows come in description order, "ACERO TORNEADO", "TORNILLO ACERO", "tornillos de
    // acero inox", which the row numbers below rely on.
    ASSERT_EQ(h_.lista()->count(), 3);
    QTest::keyClick(h_.texto(), Qt::Key_Down);
    EXPECT_EQ(h_.lista()->currentRow(), 0);
    // The box shows the row's description; that change does not search again.
    EXPECT_EQ(h_.texto()->text(), "ACERO TORNEADO");
    EXPECT_EQ(h_.lista()->count(), 3);
    // Down is sent to the list now, because focus has moved there from the text box.
    QTest::keyClick(h_.lista(), Qt::Key_Down);
    EXPECT_EQ(h_.texto()->text(), "TORNILLO ACERO");
    QTest::keyClick(h_.lista(), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"1"}); // without its leading blanks
}

// A single click only shows the row's description, with no new search and no host event. A double
// click hands its code, trimmed to "12".
TEST_F(Busqueda, ConElRatonUnClicMuestraYDobleClicElige) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "acero");
    ASSERT_EQ(h_.lista()->count(), 3);
    QListWidget* l = h_.lista();
    // The click point is the centre of the third row, in the list viewport's coordinates.
    const QRect tercera = l->visualItemRect(l->item(2));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, tercera.center());
    EXPECT_EQ(h_.texto()->text(), "tornillos de acero inox");
    EXPECT_EQ(l->count(), 3);
    EXPECT_EQ(h_.eventos, 0);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, tercera.center());
    EXPECT_EQ(h_.codigos, QStringList{"12"});
}

TEST_F(Busqueda, RetrocesoEnLaListaQuitaLaUltimaLetraYBuscaDeNuevo) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "tuercx");
    EXPECT_TRUE(h_.filas().isEmpty());
    // Backspace in the list trims "tuercx" to "tuerc" and searches again, which brings TUERCA
    // back.
    QTest::keyClick(h_.lista(), Qt::Key_Backspace);
    EXPECT_EQ(h_.texto()->text(), "tuerc");
    EXPECT_EQ(h_.filas(), QStringList{fila("TUERCA", "   2")});
}

// Esc in the text box reaches the control's key handler and the box's: each empties the box and hands the
// host an empty code. In the list only the control's handler sees it.
TEST_F(Busqueda, EscapeVaciaLaCajaYAvisaDesdeCadaManejador) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "tor");
    QTest::keyClick(h_.texto(), Qt::Key_Escape);
    EXPECT_EQ(h_.texto()->text(), "");
    EXPECT_TRUE(h_.filas().isEmpty());
    // Two empty codes from one Esc, one per handler.
    EXPECT_EQ(h_.codigos, (QStringList{"", ""}));
    QTest::keyClicks(h_.texto(), "tor");
    QTest::keyClick(h_.lista(), Qt::Key_Escape);
    EXPECT_EQ(h_.texto()->text(), "");
    // Esc in the list adds only one more empty code.
    EXPECT_EQ(h_.codigos, (QStringList{"", "", ""}));
}

TEST_F(Busqueda, LaCruzVaciaLaCajaYLaLista) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(h_.texto(), "tor");
    // The ImgX button empties the box and the list and hands one empty code.
    h_.imagen("ImgX")->click();
    EXPECT_EQ(h_.texto()->text(), "");
    EXPECT_TRUE(h_.filas().isEmpty());
    EXPECT_EQ(h_.codigos, QStringList{""});
}

TEST_F(Busqueda, EnterConfirmaElTextoTecleado) {
    h_.caja.Usuario = "NADIE"; // granted no task: no direct insertion
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    // A user with no granted task never sees the add button.
    ASSERT_TRUE(h_.imagen("imgMas")->isHidden());
    // Rows in the list: the typed text, not the selected row.
    QTest::keyClicks(h_.texto(), "tuerca");
    ASSERT_EQ(h_.lista()->count(), 1);
    h_.lista()->item(0)->setSelected(true);
    // Enter in the text box confirms the typed "tuerca" even though a row is selected.
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    // Without the right to add codes, a text that finds nothing is confirmed as it is.
    h_.texto()->setText("  ZZZZZZ ");
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    // The surrounding blanks of "  ZZZZZZ " are trimmed before the code is handed on.
    EXPECT_EQ(h_.codigos, (QStringList{"tuerca", "ZZZZZZ"}));
    EXPECT_TRUE(textos().isEmpty());
}

// A Buscar value set before configuring is trimmed from " tuer " to "tuer", written into the box
// and searched at once.
TEST_F(Busqueda, BuscarAntesDeConfigurarLlenaLaListaEnseguida) {
    h_.caja.Buscar = " tuer ";
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("v_ta_rubros")));
    EXPECT_EQ(h_.texto()->text(), "tuer");
    EXPECT_EQ(h_.filas(), QStringList{fila("TUERCA", "   2")});
    // The box limits input to 50 characters and tags itself with the table name exactly as given.
    EXPECT_EQ(h_.texto()->maxLength(), 50);
    EXPECT_EQ(h_.texto()->property("Tag").toString(), "v_ta_rubros");
}

// The stored code is two blanks and 23 letters. The handed code is the 23 letters, trimmed and not
// cut short.
TEST_F(Busqueda, UnCodigoLargoVuelveEntero) {
    ejecutar(
        "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('  ABCDEFGHIJKLMNOPQRSTUVW', 'SERVICE "
        "10000 KM')");
    h_.caja.BusquedaDisponible(QStringLiteral("V_MA_MANTENIMIENTOS"));
    QTest::keyClicks(h_.texto(), "service");
    ASSERT_EQ(h_.lista()->count(), 1);
    h_.lista()->setCurrentRow(0);
    QTest::keyClick(h_.lista(), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"ABCDEFGHIJKLMNOPQRSTUVW"});
}

TEST_F(Busqueda, LosModelosUnaVezCadaNombre) {
    ejecutar(
        "INSERT INTO MA_MODELOS (NOMBRE) VALUES ('FALCON'), ('falcon'), ('FIESTA KINETIC DESIGN 1.6'), "
        "('GOL')");
    h_.caja.BusquedaDisponible(QStringLiteral("MA_MODELOS"));
    QTest::keyClicks(h_.texto(), "f");
    // FALCON and falcon give one row between them, so "f" lists two rows, not three.
    ASSERT_EQ(h_.lista()->count(), 2);
    EXPECT_EQ(h_.filas()[1], fila("FIESTA KINETIC DESIGN 1.6", "FIESTA KINETIC DESIGN 1.6"));
    h_.lista()->setCurrentRow(1);
    // ObtieneCodigo hands on the current row's code, which for this table is the NOMBRE itself.
    h_.caja.ObtieneCodigo();
    EXPECT_EQ(h_.codigos, QStringList{"FIESTA KINETIC DESIGN 1.6"});
}

TEST_F(Busqueda, UnaListaDePreciosMuestraSusArticulos) {
    ejecutar(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('A1', 'TORNILLO 1/4', 0), "
        "('A2', 'TORNILLO 3/8', 0), ('A3', 'TORNILLO VIEJO', 1)");
    ejecutar(
        "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, PRECIO) VALUES ('   3', 'A1', 10), ('   3', 'A3', "
        "5), "
        "('   4', 'A2', 7)");
    // With price list "3", only articles priced in the list stored as '   3' appear. A3 is
    // suspended and A2 belongs to list 4, so only A1 is left.
    h_.caja.idLista = "3";
    h_.caja.BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS"));
    QTest::keyClicks(h_.texto(), "torn");
    EXPECT_EQ(h_.filas(), QStringList{fila("TORNILLO 1/4", "A1")});
}

TEST_F(Busqueda, ElVendedorSoloVeSusClientes) {
    ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, IdVendedor) VALUES ('PEPE', 'kv000mn', '   2')");
    ejecutar(
        "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, IDVENDEDOR, Dada_De_Baja) VALUES "
        "('C1', 'ALFA SRL', '   2', 0), ('C2', 'ALFAJORES SA', '   3', 0), ('C3', 'ALFA VIEJA', '   2', 1)");
    // PEPE's salesman is '   2', so only C1 remains: C2 belongs to salesman 3 and C3 is marked as
    // dropped.
    h_.caja.Usuario = "PEPE";
    h_.caja.BusquedaDisponible(QStringLiteral("VT_CLIENTES"));
    QTest::keyClicks(h_.texto(), "alfa");
    EXPECT_EQ(h_.filas(), QStringList{fila("ALFA SRL", "C1")});

    // The user is changed and the box configured again. With no user there is no salesman filter,
    // but dropped clients stay hidden.
    h_.caja.Usuario = "";
    h_.caja.BusquedaDisponible(QStringLiteral("VT_CLIENTES"));
    h_.texto()->setText("alf");
    EXPECT_EQ(h_.filas(), (QStringList{fila("ALFA SRL", "C1"), fila("ALFAJORES SA", "C2")}));
}

TEST_F(Busqueda, TelefonosDeClientesYDeLosComprobantesDeLaCuenta) {
    ejecutar(
        "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, TELEFONO) VALUES ('C1', ' ALFA SRL ', '4555-1234'), "
        "('C2', 'BETA', '45-12'), ('C3', 'GAMA', 'llamar 455512'), ('C4', NULL, '4666 1234')");
    ejecutar(
        "INSERT INTO V_MV_CPTE (IDCOMPROBANTE, CUENTA, NOMBRE, TELEFONO) VALUES (77, 'C9', 'JUAN', "
        "'4777-0000'), "
        "(78, 'C8', 'OTRO', '4888-0000')");
    // The account is trimmed to C9, so only voucher 77's phone joins the clients' phones, with the
    // voucher number as its code. "45-12" has too few digits and "llamar 455512" has letters, so
    // both are left out. ' ALFA SRL ' is trimmed after " - ", and C4 has no name, so its phone
    // shows bare.
    h_.caja.Cuenta = " C9 ";
    h_.caja.BusquedaDisponible(QStringLiteral("VT_CLIENTES_TEL"));
    QTest::keyClicks(h_.texto(), "4");
    EXPECT_EQ(h_.filas(), (QStringList{fila("4555-1234 - ALFA SRL", "C1"), fila("4666 1234", "C4"),
                                       fila("4777-0000 - JUAN", "77")}));
}

TEST_F(Busqueda, SoloSeBuscaEnLaTablaQueElCatalogoDio) {
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    // A table without columns of its own does not search with the previous table's.
    EXPECT_FALSE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_STATUS")));
    QTest::keyClicks(h_.texto(), "tor");
    EXPECT_TRUE(h_.filas().isEmpty());
    // Nor does a table the host writes in behind the catalogue's back.
    h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    // Writing the table directly with setTabla does not make it searchable.
    h_.caja.setTabla("TA_USUARIOS");
    h_.texto()->setText("ADMIN");
    EXPECT_TRUE(h_.filas().isEmpty());
}

TEST_F(Busqueda, ElCatalogoDevuelveElNombreReescrito) {
    QString tb = "FIS_TA_ESTADOS";
    // tb is rewritten in place, from FIS_TA_ESTADOS to TA_ESTADOS. The CORDOBA row comes with the
    // database, as it is not inserted here.
    EXPECT_TRUE(h_.caja.BusquedaDisponible(tb));
    EXPECT_EQ(tb, "TA_ESTADOS");
    EXPECT_EQ(h_.caja.Tabla(), "TA_ESTADOS");
    QTest::keyClicks(h_.texto(), "cord");
    EXPECT_EQ(h_.filas(), QStringList{fila("CORDOBA", "   3")});
}

TEST_F(Busqueda, CuentasDeCajaYBancoYCuentasImputables) {
    // This account is marked as dropped before the lookup, so it cannot be among the rows.
    ejecutar("UPDATE MA_CUENTAS SET Dada_De_Baja = 1 WHERE CODIGO = '411010001'");
    QString tb = "MA_CUENTAS_CAJAYBANCO";
    EXPECT_TRUE(h_.caja.BusquedaDisponible(tb));
    // The cash-and-bank name searches MA_CUENTAS under an extra condition, so "a" finds only the
    // bank account.
    EXPECT_EQ(h_.caja.Tabla(), "MA_CUENTAS");
    QTest::keyClicks(h_.texto(), "a");
    EXPECT_EQ(h_.filas(), QStringList{fila("BANCO NACION CTA. CTE.", "111020001")});

    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("MA_CUENTAS/SOLOIMPUTABLES")));
    h_.texto()->setText("ven");
    EXPECT_EQ(h_.filas(), QStringList{fila("DEUDORES POR VENTAS", "112010001")});
}

// ---- Connection and settings ----------------------------------------------------------------------

TEST_F(Busqueda, LosInterruptoresSeLeenAntesDeLaPrimeraBusqueda) {
    // The article switch is read from settings on the first configuration, without calling
    // AbrirConexion, and lower-case "si" turns it on. It blocks V_MA_ARTICULOS but not
    // MA_ARTICULOS.
    guardar("DeshabilitaBusquedaCodigoArt", "si");
    ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'TORNILLO')");
    EXPECT_FALSE(h_.caja.BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS")));
    EXPECT_TRUE(h_.caja.DeshabilitarBCArticulos);
    EXPECT_FALSE(h_.caja.DeshabilitarBCTodos);
    QTest::keyClicks(h_.texto(), "torn");
    EXPECT_TRUE(h_.filas().isEmpty());
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("MA_ARTICULOS")));
}

TEST_F(Busqueda, ApagadaDelTodoNoCambiaMasQueLaEtiqueta) {
    guardar("DeshabilitaBusquedaCodigo", "SI");
    h_.caja.AbrirConexion();
    EXPECT_TRUE(h_.caja.DeshabilitarBCTodos);
    h_.caja.Buscar = "tor";
    // With every lookup off, configuring returns false and only sets the Tag: no table is set,
    // Buscar is not written into the box and nothing is searched.
    EXPECT_FALSE(h_.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    EXPECT_EQ(h_.texto()->property("Tag").toString(), "V_TA_Rubros");
    EXPECT_EQ(h_.caja.Tabla(), "");
    EXPECT_EQ(h_.texto()->text(), "");
    EXPECT_TRUE(h_.filas().isEmpty());
}

TEST_F(Busqueda, SinCadenaDeConexionNoSeAbreNadaYLosInterruptoresQuedan) {
    Anfitrion otro;
    otro.caja.DeshabilitarBCArticulos = true;
    // With no connection string, AbrirConexion opens nothing and leaves a preset switch as it was.
    // The catalogue still accepts the table, but searches return no rows.
    otro.caja.AbrirConexion();
    EXPECT_TRUE(otro.caja.DeshabilitarBCArticulos);
    EXPECT_TRUE(otro.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros")));
    QTest::keyClicks(otro.texto(), "tor");
    EXPECT_TRUE(otro.filas().isEmpty());
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(Busqueda, LaBaseSeNombraEnCualquierLugarDeLaCadena) {
    Anfitrion otro;
    // DATABASE is found in any position and in any case, and setConnString also sets the global
    // string to the same value.
    otro.caja.setConnString("Server=sqlite;Connect Timeout=5;DATABASE=" + db_.path());
    EXPECT_EQ(otro.caja.gConnString(), otro.caja.ConnString());
    otro.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(otro.texto(), "tuer");
    EXPECT_EQ(otro.filas(), QStringList{fila("TUERCA", "   2")});
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(Busqueda, UnaConexionQueFallaMuestraElDialogoDeErrores) {
    Anfitrion otro;
    otro.caja.setConnString("PROVIDER=SQLOLEDB;Server=sqlite;Database=" + db_.folder() +
                            "/no/existe/base.db;");
    // Answers are consumed in order: one failed attempt is retried and fails again, then aborted,
    // giving two messages.
    ui_.queueMessageAnswer(4); // Retry: the same failure again
    ui_.queueMessageAnswer(3); // Abort
    otro.caja.AbrirConexion();
    ASSERT_EQ(ui_.messages().size(), 2);
    const ui::MessageShown& m = ui_.messages()[0];
    EXPECT_TRUE(m.text.startsWith("Ha ocurrido el Siguiente Error (")) << m.text.toStdString();
    EXPECT_TRUE(m.title.endsWith(" Aviso al operador!!! ")) << m.title.toStdString();
    EXPECT_EQ(m.flags, 18);
    // With the connection still closed the box searches nothing.
    ui_.queueMessageAnswer(3);
    otro.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    QTest::keyClicks(otro.texto(), "tor");
    EXPECT_TRUE(otro.filas().isEmpty());
}

TEST_F(Busqueda, LecturaDeAjustes) {
    guardar("Mensaje_Bienvenida", "", "DATOS", QStringLiteral("Hola"));
    guardar("OtraClave", "", "DATOS", QStringLiteral("aux"));
    guardar("Clave'Rara", "valor");
    h_.caja.AbrirConexion();
    QString aux = "previo";
    // A missing key returns a single blank and clears aux to empty.
    EXPECT_EQ(h_.caja.sp_Cfg("NoExiste", &aux), " ");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(h_.caja.sp_Cfg("Mensaje_Bienvenida", &aux), "Hola");
    EXPECT_EQ(aux, "Hola");
    EXPECT_EQ(h_.caja.sp_Cfg("OtraClave", &aux), "");
    EXPECT_EQ(aux, "aux");
    // A quote in the key name does not break the read.
    EXPECT_EQ(h_.caja.sp_Cfg("Clave'Rara"), "valor");
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(Busqueda, DialogoDeErrores) {
    // Error number 0 shows nothing and returns 0.
    EXPECT_EQ(h_.caja.TratamientoErrores(core::AppError(0, "nada", "x")), 0);
    EXPECT_TRUE(ui_.messages().isEmpty());
    ui_.queueMessageAnswer(5);
    EXPECT_EQ(
        h_.caja.TratamientoErrores(core::AppError(3709, "  La conexión no se puede usar ", "ADODB.Command"),
                                   std::nullopt, "sp_Cfg"),
        5);
    ui_.queueMessageAnswer(7);
    EXPECT_EQ(h_.caja.TratamientoErrores(core::AppError(11, "perdida", "Prov"), 4), 7);
    ASSERT_EQ(ui_.messages().size(), 2);
    // The text is "Ha ocurrido el Siguiente Error (number) " plus the trimmed description. The
    // title is the source, then " - " and the routine when one is given, then " Aviso al
    // operador!!! ". The return value is the operator's answer.
    EXPECT_EQ(ui_.messages()[0].text, "Ha ocurrido el Siguiente Error (3709) La conexión no se puede usar");
    EXPECT_EQ(ui_.messages()[0].title, "ADODB.Command - sp_Cfg Aviso al operador!!! ");
    EXPECT_EQ(ui_.messages()[1].title, "Prov Aviso al operador!!! ");
    // A second argument given explicitly becomes the message flags.
    EXPECT_EQ(ui_.messages()[1].flags, 4);
}

} // namespace
