// The sub-journal work table rebuilt for the user: debit and credit lines side by side.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "config/Cartel.h"
#include "data/Globals.h"
#include "platform/core/Clock.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

const char* const kColumnas =
    "SELECT Usuario, Periodo, Mes_Operativo, [numero asiento], fecha, TC, Sucursal, Numero, Letra, "
    "CabImporte, "
    "cuenta_D, descripcion_D, importe_D, Concepto, cuenta_H, descripcion_H, importe_H FROM AUX_SUBDIARIOS ";

class SubdiariosTest : public ContabilidadDb {
protected:
    SubdiariosTest() {
        kv::gUsuarioLogeado = "ANA";
        ejecutar(
            "INSERT INTO AUX_SUBDIARIOS (Usuario, Concepto) VALUES ('ANA', 'ANTERIOR'), ('  ANA ', 'ANTERIOR "
            "2'), "
            "('PEDRO', 'DE OTRO')");
    }
    QStringList filasDe(const QString& usuario) {
        return filas(kColumnas + QStringLiteral("WHERE Usuario = '%1' ORDER BY rowid").arg(usuario));
    }
    // An entry of the cash sub-journal with the given lines (side, account, amount).
    void asientoCaja(int numero, const std::vector<std::tuple<const char*, const char*, double>>& lineas) {
        for (const auto& [dh, cuenta, importe] : lineas)
            linea({.tipoReg = "CAJ",
                   .periodo = 2,
                   .mes = 2,
                   .asiento = numero,
                   .fecha = "2026-02-10 00:00:00",
                   .dh = dh,
                   .cuenta = cuenta,
                   .importe = importe,
                   .detalle = QStringLiteral("%1 %2").arg(dh, cuenta),
                   .tc = "RC",
                   .numero = 20 + numero,
                   .letra = "X"});
    }
    Lbc_Asiento rules;
};

TEST_F(SubdiariosTest, ElLadoConMasLineasLlevaLasFilas) {
    struct Caso {
        const char* nombre;
        std::vector<std::tuple<const char*, const char*, double>> lineas;
        QStringList esperado; // fecha | cuenta_D | importe_D | Concepto | cuenta_H | importe_H
    };
    const Caso casos[] = {
        {"más débitos",
         {{"D", "111010001", 50}, {"D", "111010002", 30}, {"D", "111020001", 20}, {"H", "112010001", 100}},
         {"2026-02-10T00:00:00.000|111010001|50|D 111010001|112010001|100",
          "2026-02-10T00:00:00.000|111010002|30|D 111010002|<null>|<null>",
          "2026-02-10T00:00:00.000|111020001|20|D 111020001|<null>|<null>"}},
        {"más créditos",
         {{"D", "111010001", 100}, {"H", "411010001", 80}, {"H", "213010001", 20}},
         {"10/02/26|111010001|100|H 213010001|213010001|20", // the credits' date as its short text
          "10/02/26|<null>|<null>|H 411010001|411010001|80"}},
        {"tantos de cada lado",
         {{"H", "411010001", 70}, {"D", "111010002", 30}, {"D", "111010001", 70}, {"H", "112010001", 30}},
         {"2026-02-10T00:00:00.000|111010001|70|D 111010001|112010001|30",
          "2026-02-10T00:00:00.000|111010002|30|D 111010002|411010001|70"}},
        {"ni débito ni crédito", {{"X", "111010001", 10}}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar("DELETE FROM MV_ASIENTOS WHERE TIPO_REG = 'CAJ'");
        asientoCaja(7, c.lineas);
        QString desde = "01/02/2026";
        rules.GeneraAuxiliarSubdiarios(desde, "28/02/2026", " caj ");
        EXPECT_EQ(
            filas("SELECT fecha, cuenta_D, importe_D, Concepto, cuenta_H, importe_H FROM AUX_SUBDIARIOS "
                  "WHERE Usuario = 'ANA' ORDER BY rowid"),
            c.esperado);
    }
    // The whole row of the last entry with lines, as the report reads it.
    asientoCaja(8, {{"D", "111010001", 70}, {"H", "112010001", 70}});
    QString desde = "01/02/2026";
    rules.GeneraAuxiliarSubdiarios(desde, "28/02/2026", "CAJ");
    EXPECT_EQ(
        filasDe("ANA"),
        QStringList{"ANA|2|2|8|2026-02-10T00:00:00.000|RC|1|28|X|70|111010001|CAJA EFECTIVO|70|D 111010001|"
                    "112010001|DEUDORES POR VENTAS|70"});
    EXPECT_EQ(filasDe("PEDRO").size(), 1);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(SubdiariosTest, AmbosBordesDelRangoYElCambioDeAnio) {
    // The sales of 30/12/2025 (year 1) and 02/01/2026 (year 2): one debit and two credit lines each.
    QString desde = "30/12/2025";
    rules.GeneraAuxiliarSubdiarios(desde, "02/01/2026", "VEN");
    EXPECT_EQ(
        filas(
            "SELECT Periodo, Mes_Operativo, [numero asiento], fecha, cuenta_D, cuenta_H FROM AUX_SUBDIARIOS "
            "WHERE Usuario = 'ANA' ORDER BY rowid"),
        (QStringList{"2|1|1|02/01/26|112010001|213010001", "2|1|1|02/01/26|<null>|411010001",
                     "1|12|45|30/12/25|112010001|213010001", "1|12|45|30/12/25|<null>|411010001"}));
}

TEST_F(SubdiariosTest, SinAsientosSoloBorraLasFilasDelUsuario) {
    QString desde = "   ";
    rules.GeneraAuxiliarSubdiarios(desde, "31/12/1995", "VEN");
    EXPECT_EQ(desde, "01/01/1990");
    EXPECT_TRUE(filasDe("ANA").isEmpty());
    EXPECT_TRUE(filasDe("  ANA ").isEmpty());
    EXPECT_EQ(filasDe("PEDRO").size(), 1);
    EXPECT_EQ(kv::gCartel().ventana(), nullptr); // the notice was never shown
}

TEST_F(SubdiariosTest, UnUsuarioConComillasNoCambiaLaSentencia) {
    kv::gUsuarioLogeado = "O'NEIL";
    QString desde = "01/01/2026";
    rules.GeneraAuxiliarSubdiarios(desde, "31/01/2026", "VEN' OR '1'='1");
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(filasDe("ANA").size(), 1);
    EXPECT_EQ(filasDe("  ANA ").size(), 1);
    EXPECT_EQ(filasDe("PEDRO").size(), 1);
}

// The operator presses the notice's cancel button once, while the entry the notice names is being
// written (the first one when none is named).
struct Cancelacion {
    QString enAsiento; // the notice's line that names the entry
    int pulsaciones = 0;
    void operator()() {
        QWidget* cartel = kv::gCartel().ventana();
        if (!cartel || !cartel->isVisible() || pulsaciones > 0) return;
        if (!enAsiento.isEmpty()) {
            bool nombrado = false;
            for (const QLabel* linea : cartel->findChildren<QLabel*>())
                nombrado = nombrado || linea->text() == enAsiento;
            if (!nombrado) return;
        }
        if (auto* boton = cartel->findChild<QPushButton*>("CmdDisplayCancelar")) {
            boton->click();
            ++pulsaciones;
        }
    }
};

TEST_F(SubdiariosTest, AbortarGuardaLasFilasYaEscritas) {
    // The entries of the range in order: 0001-0000001 (January), then 0012-0000045 (December). A minute
    // passes at every look at the clock, so the notice paints (and lets the operator in) at each entry.
    QDateTime ahora(QDate(2026, 1, 1), QTime(0, 0));
    core::setClock([&ahora] { return ahora = ahora.addSecs(60); });
    struct Reponer {
        ~Reponer() { core::setClock({}); }
    } reponer;
    Cancelacion cancelar{QStringLiteral("0012-0000045")};
    ui_.setProcessEventsHook([&] { cancelar(); });
    ui_.queueMessageAnswer(core::kYes);
    QString desde = "01/12/2025";
    rules.GeneraAuxiliarSubdiarios(desde, "31/01/2026", "VEN");
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "¿Realmente desea abortar el proceso?");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kYesNo | ui::kQuestion);
    // The user's earlier rows are gone and the first entry's rows stay, committed; the second has none.
    EXPECT_EQ(filas("SELECT Mes_Operativo, [numero asiento], cuenta_H FROM AUX_SUBDIARIOS WHERE "
                    "LTRIM(Usuario) = 'ANA' ORDER BY rowid"),
              (QStringList{"1|1|213010001", "1|1|411010001"}));
    EXPECT_EQ(filasDe("PEDRO").size(), 1);
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);
}

TEST_F(SubdiariosTest, SeguirTrasCancelarTerminaElTrabajo) {
    Cancelacion cancelar;
    ui_.setProcessEventsHook([&] { cancelar(); });
    ui_.queueMessageAnswer(core::kNo);
    QString desde = "01/12/2025";
    rules.GeneraAuxiliarSubdiarios(desde, "31/01/2026", "VEN");
    EXPECT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(filasDe("ANA").size(), 4);
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);
}

// A row refused in the second entry is asked about with the transaction rolled back and the database free
// (the trigger is dropped from another connection while the box is up): abort leaves the user's earlier
// rows as they were; retry writes the refused row, ignore passes over it alone and keeps the rest.
TEST_F(SubdiariosTest, LaPreguntaDeUnaFallaSeHaceConLaBaseLibre) {
    ASSERT_EQ(filasDe("ANA").size(), 1);
    struct Caso {
        int respuesta;
        QStringList filas;
    } const casos[] = {
        {core::kAbort, {"<null>|<null>|<null>"}},
        {core::kIgnore, {"1|1|213010001", "1|1|411010001", "12|45|411010001"}},
        {core::kRetry, {"1|1|213010001", "1|1|411010001", "12|45|213010001", "12|45|411010001"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        esquema(
            "CREATE TRIGGER rechazo BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.Mes_Operativo = 12 "
            "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        RespuestaMientrasPregunta operador;
        operador.queueMessageAnswer(c.respuesta);
        const QString delUsuario =
            "SELECT Concepto FROM AUX_SUBDIARIOS WHERE RTRIM(LTRIM(Usuario)) = 'ANA' ORDER BY rowid";
        const QStringList antes = filas(delUsuario);
        QStringList mientras;
        operador.mientras = [&] {
            mientras = filas(delUsuario);
            esquema("DROP TRIGGER rechazo");
        };
        ui::ScopedInteraction alcance(operador);
        QString desde = "01/12/2025";
        rules.GeneraAuxiliarSubdiarios(desde, "31/01/2026", "VEN");
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_TRUE(operador.messages()[0].title.contains("GeneraAuxiliarSubdiarios"));
        // While the operator decides, the user's rows are the ones from before the call.
        EXPECT_EQ(mientras, antes);
        EXPECT_EQ(filas("SELECT Mes_Operativo, [numero asiento], cuenta_H FROM AUX_SUBDIARIOS WHERE "
                        "Usuario = 'ANA' ORDER BY rowid"),
                  c.filas);
        EXPECT_EQ(filasDe("PEDRO").size(), 1);
        EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    }
}

// The notice's cancel answered No, at the first entry or at the second, then a row refused for good at
// the end answered "Anular": the work is left as if it never ran, the user's previous rows in place (none
// of the new ones, none of the old ones lost). The questions come with no transaction open.
TEST_F(SubdiariosTest, CancelarSeguirYAnularUnaFallaDejaLasFilasAnteriores) {
    const QString delUsuario =
        "SELECT Concepto, Mes_Operativo FROM AUX_SUBDIARIOS WHERE RTRIM(LTRIM(Usuario)) = 'ANA' ORDER BY "
        "rowid";
    const QStringList antes = filas(delUsuario);
    ASSERT_EQ(antes, (QStringList{"ANTERIOR|<null>", "ANTERIOR 2|<null>"}));
    esquema(
        "CREATE TRIGGER rechazo BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.Mes_Operativo = 12 "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    QDateTime ahora(QDate(2026, 1, 1), QTime(0, 0));
    core::setClock([&ahora] { return ahora = ahora.addSecs(60); });
    struct Reponer {
        ~Reponer() { core::setClock({}); }
    } reponer;
    for (const char* asiento : {"0001-0000001", "0012-0000045"}) {
        SCOPED_TRACE(asiento);
        ui::ScriptedInteraction operador;
        Cancelacion cancelar{QString::fromLatin1(asiento)};
        operador.setProcessEventsHook([&] { cancelar(); });
        operador.queueMessageAnswer(core::kNo);
        operador.queueMessageAnswer(core::kAbort);
        {
            ui::ScopedInteraction alcance(operador);
            QString desde = "01/12/2025";
            rules.GeneraAuxiliarSubdiarios(desde, "31/01/2026", "VEN");
        }
        ASSERT_EQ(cancelar.pulsaciones, 1);
        ASSERT_EQ(operador.messages().size(), 2);
        EXPECT_EQ(operador.messages()[0].text, "¿Realmente desea abortar el proceso?");
        EXPECT_TRUE(operador.messages()[1].title.contains("GeneraAuxiliarSubdiarios"));
        EXPECT_EQ(filas(delUsuario), antes);
        EXPECT_EQ(filasDe("PEDRO").size(), 1);
        EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    }
}

// "Omitir" on one refused row passes over that row alone: the rows of its entry before and after it stay.
// A read refused while the rows are gathered is told by the data layer's box, then asked about with
// nothing written: "Anular" leaves the previous rows, "Omitir" goes on without the credit lines of that
// entry, "Reintentar" reads them again.
TEST_F(SubdiariosTest, OmitirUnaFallaSigueConElPasoSiguiente) {
    asientoCaja(
        7, {{"D", "111010001", 50}, {"D", "111010002", 30}, {"D", "111020001", 20}, {"H", "112010001", 100}});
    const QString nuevas =
        "SELECT cuenta_D, cuenta_H FROM AUX_SUBDIARIOS WHERE Usuario = 'ANA' ORDER BY rowid";
    const QStringList anteriores{"<null>|<null>"};
    struct Caso {
        const char* nombre;
        bool enLaLectura; // the credit lines' read refused, else the second row's write
        int respuesta;
        bool levantar; // the refusal is lifted while the operator decides
        QStringList filas;
    } const casos[] = {
        {"fila omitida", false, core::kIgnore, false, {"111010001|112010001", "111020001|<null>"}},
        {"fila reintentada",
         false,
         core::kRetry,
         true,
         {"111010001|112010001", "111010002|<null>", "111020001|<null>"}},
        {"fila anulada", false, core::kAbort, false, anteriores},
        {"lectura anulada", true, core::kAbort, false, anteriores},
        {"lectura omitida",
         true,
         core::kIgnore,
         false,
         {"111010001|<null>", "111010002|<null>", "111020001|<null>"}},
        {"lectura reintentada",
         true,
         core::kRetry,
         true,
         {"111010001|112010001", "111010002|<null>", "111020001|<null>"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ejecutar("DELETE FROM AUX_SUBDIARIOS WHERE Usuario = 'ANA'");
        ejecutar("INSERT INTO AUX_SUBDIARIOS (Usuario, Concepto) VALUES ('ANA', 'ANTERIOR')");
        if (c.enLaLectura)
            ado::refuseReads("MV_ASIENTOS", [](const QString& sql) { return sql.contains("'H'"); });
        else
            esquema(
                "CREATE TRIGGER rechazo BEFORE INSERT ON AUX_SUBDIARIOS WHEN NEW.cuenta_D = '111010002' "
                "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        RespuestaMientrasPregunta operador;
        if (c.enLaLectura) operador.queueMessageAnswer(core::kAbort); // the data layer's box
        operador.queueMessageAnswer(c.respuesta);
        QStringList mientras;
        operador.mientras = [&] {
            mientras = filas(nuevas);
            if (!c.levantar || !operador.messages().last().title.contains("GeneraAuxiliarSubdiarios")) return;
            if (c.enLaLectura)
                ado::refuseReads({});
            else
                esquema("DROP TRIGGER rechazo");
        };
        {
            ui::ScopedInteraction alcance(operador);
            QString desde = "01/02/2026";
            rules.GeneraAuxiliarSubdiarios(desde, "28/02/2026", "CAJ");
        }
        ado::refuseReads({});
        esquema("DROP TRIGGER IF EXISTS rechazo");
        ASSERT_EQ(operador.messages().size(), c.enLaLectura ? 2 : 1);
        EXPECT_TRUE(operador.messages().last().title.contains("GeneraAuxiliarSubdiarios"));
        EXPECT_EQ(mientras, anteriores);
        EXPECT_EQ(filas(nuevas), c.filas);
        EXPECT_EQ(filasDe("PEDRO").size(), 1);
        EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    }
}

} // namespace
