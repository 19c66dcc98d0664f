// Exchange-rate days of a fiscal year and the voucher number text.

#include "ContabilidadFixture.h"

#include "accounting/Cotizaciones.h"
#include "config/Cartel.h"
#include "platform/ado/InjectedFault.h"

#include <climits>
#include <functional>

#include <gtest/gtest.h>

namespace {

class CotizacionesTest : public ContabilidadDb {
protected:
    CotizacionesTest() { ejecutar("DELETE FROM TA_COTIZACION"); }
    int dias() { return cuantas("SELECT COUNT(*) FROM TA_COTIZACION"); }
};

TEST_F(CotizacionesTest, CadaDiaSinCotizacionRecibeUnaConTodasEnUno) {
    // March 2025 already has its rates; year 1 runs through 2025.
    for (int d = 1; d <= 31; ++d)
        ejecutar(QStringLiteral(
                     "INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, moneda3, moneda4, moneda5) "
                     "VALUES ('2025-03-%1 00:00:00', 1, 1400, 2, 3, 4)")
                     .arg(d, 2, 10, QLatin1Char('0')));
    qint32 periodo = 1;
    EXPECT_TRUE(accounting::CrearDiasCotizacion(periodo));
    EXPECT_EQ(periodo, 1);
    EXPECT_EQ(dias(), 365);
    EXPECT_EQ(
        cuantas("SELECT COUNT(*) FROM TA_COTIZACION WHERE Moneda1 = 1 AND Moneda2 = 1 AND moneda3 = 1 AND "
                "moneda4 = 1 AND moneda5 = 1"),
        334);
    EXPECT_EQ(cuantas("SELECT COUNT(*) FROM TA_COTIZACION WHERE Moneda2 = 1400 AND moneda5 = 4"), 31);
    EXPECT_EQ(filas("SELECT MIN(FECHA_HORA), MAX(FECHA_HORA) FROM TA_COTIZACION"),
              QStringList{"2025-01-01 00:00:00|2025-12-31 00:00:00"});
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);

    // A second run finds every day.
    EXPECT_TRUE(accounting::CrearDiasCotizacion(periodo));
    EXPECT_EQ(dias(), 365);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CotizacionesTest, UnEjercicioQueNoExisteNoAgregaNada) {
    int avisos = 0;
    ui_.setProcessEventsHook([&] { avisos += kv::gCartel().ventana() != nullptr; });
    qint32 periodo = 9;
    EXPECT_TRUE(accounting::CrearDiasCotizacion(periodo));
    EXPECT_EQ(dias(), 0);
    EXPECT_EQ(avisos, 0);
}

TEST_F(CotizacionesTest, UnEjercicioDeUnSoloDia) {
    ejercicio(5, "2027-03-03", "2027-03-03");
    qint32 periodo = 5;
    EXPECT_TRUE(accounting::CrearDiasCotizacion(periodo));
    EXPECT_EQ(filas("SELECT FECHA_HORA FROM TA_COTIZACION"), QStringList{"2027-03-03T00:00:00.000"});
    EXPECT_TRUE(accounting::LlenarHuecos(QDate(2027, 3, 3), QDate(2027, 3, 2))); // an empty range
    EXPECT_EQ(dias(), 1);
}

TEST_F(CotizacionesTest, UnaFallaSeInformaYLoAgregadoQueda) {
    // From 10/01/2025 on every row is refused.
    esquema(
        "CREATE TRIGGER rechazo BEFORE INSERT ON TA_COTIZACION WHEN NEW.FECHA_HORA >= '2025-01-10' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    EXPECT_FALSE(accounting::LlenarHuecos(QDate(2024, 12, 31), QDate(2025, 1, 31)));
    EXPECT_EQ(dias(), 9);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].title.contains("Llenar Huecos"));
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);

    // Inside a caller's transaction the failure goes up to that caller.
    EXPECT_THROW(accounting::CrearDiasCotizacionEnTransaccion(1), core::AppError);
}

// A failed day is asked about with the days added so far committed and the database free (the trigger is
// dropped from another connection while the box is up); retry writes the day, ignore passes over it,
// abort leaves with what was added.
TEST_F(CotizacionesTest, LaPreguntaDeUnaFallaSeHaceConLaBaseLibre) {
    struct Caso {
        int respuesta;
        bool completo;
        int dias;
    } const casos[] = {{core::kRetry, true, 31}, {core::kIgnore, true, 30}, {core::kAbort, false, 9}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        ejecutar("DELETE FROM TA_COTIZACION");
        esquema(
            "CREATE TRIGGER rechazo BEFORE INSERT ON TA_COTIZACION WHEN NEW.FECHA_HORA LIKE '2025-01-10%' "
            "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        RespuestaMientrasPregunta operador;
        operador.queueMessageAnswer(c.respuesta);
        QStringList escritos;
        operador.mientras = [&] {
            escritos = filas("SELECT FECHA_HORA FROM TA_COTIZACION ORDER BY FECHA_HORA");
            esquema("DROP TRIGGER rechazo");
        };
        ui::ScopedInteraction alcance(operador);
        EXPECT_EQ(accounting::LlenarHuecos(QDate(2024, 12, 31), QDate(2025, 1, 31)), c.completo);
        EXPECT_EQ(dias(), c.dias);
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_TRUE(operador.messages()[0].title.contains("Llenar Huecos"));
        // The nine days before the failure were committed before the question.
        EXPECT_EQ(escritos.size(), 9);
        EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    }
}

// How many operations of the database a run makes; the last one is its last commit.
int operacionesDe(const std::function<void()>& corrida) {
    ado::injectConnectionLoss(1, INT_MAX / 2, ado::InjectedFault::DiskFull);
    corrida();
    const int hechas = INT_MAX / 2 - ado::operationsBeforeInjectedLoss();
    ado::injectConnectionLoss(0, 0);
    return hechas;
}

// A commit the database refuses takes its rows back before the operator is asked, with the database free;
// "Reintentar" writes those days again and commits them, as writing them one by one would have kept
// them. The commit refused is the filling's last (every day of January in one transaction), or the one
// before the question about a refused day (10/01, refused for good: the nine days before it).
TEST_F(CotizacionesTest, UnaConfirmacionRechazadaSeReintenta) {
    struct Caso {
        const char* nombre;
        bool diaRechazado;
        QList<int> respuestas; // the commit's box first
        bool completo;
        int dias;
    } const casos[] = {
        {"la última, reintentada", false, {core::kRetry}, true, 31},
        {"la última, omitida", false, {core::kIgnore}, false, 0},
        {"la última, anulada", false, {core::kAbort}, false, 0},
        {"antes de una falla, reintentada", true, {core::kRetry, core::kAbort}, false, 9},
        {"antes de una falla, omitida", true, {core::kIgnore, core::kAbort}, false, 0},
        {"antes de una falla, anulada", true, {core::kAbort}, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.diaRechazado)
            esquema(
                "CREATE TRIGGER rechazo BEFORE INSERT ON TA_COTIZACION WHEN NEW.FECHA_HORA LIKE "
                "'2025-01-10%' "
                "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
        auto llenar = [] { return accounting::LlenarHuecos(QDate(2024, 12, 31), QDate(2025, 1, 31)); };
        // The same run with its boxes answered "Anular", to count its operations.
        ejecutar("DELETE FROM TA_COTIZACION");
        const int operaciones = [&] {
            ui::ScriptedInteraction limpia;
            limpia.queueMessageAnswer(core::kAbort);
            ui::ScopedInteraction alcance(limpia);
            return operacionesDe(llenar);
        }();
        ejecutar("DELETE FROM TA_COTIZACION");
        RespuestaMientrasPregunta operador;
        for (int r : c.respuestas) operador.queueMessageAnswer(r);
        QList<int> mientras;
        operador.mientras = [&] {
            mientras << dias();
            ejecutar("INSERT INTO AUX_ERR (Proceso) VALUES ('libre')"); // the database is free
            ejecutar("DELETE FROM AUX_ERR");
        };
        bool completo = true;
        {
            ui::ScopedInteraction alcance(operador);
            ado::injectConnectionLoss(1, operaciones - 1, ado::InjectedFault::DiskFull);
            completo = llenar();
            ado::injectConnectionLoss(0, 0);
        }
        esquema("DROP TRIGGER IF EXISTS rechazo");
        EXPECT_EQ(completo, c.completo);
        EXPECT_EQ(dias(), c.dias);
        ASSERT_EQ(operador.messages().size(), c.respuestas.size());
        EXPECT_TRUE(operador.messages()[0].text.contains("database or disk is full"))
            << operador.messages()[0].text.toStdString();
        for (const ui::MessageShown& m : operador.messages()) EXPECT_TRUE(m.title.contains("Llenar Huecos"));
        EXPECT_EQ(mientras.value(0), 0); // the refused commit's rows went back before the question
        EXPECT_EQ(filas("SELECT COUNT(*) FROM TA_COTIZACION WHERE Moneda1 = 1 AND moneda5 = 1"),
                  QStringList{QString::number(c.dias)});
        EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    }
}

TEST(FormatoNroComprobante, PuntoDeVentaNumeroYLetra) {
    struct Caso {
        const char* suc;
        const char* nro;
        const char* letra;
        const char* texto;
    } const casos[] = {
        {"3", "125", "A", "0003-00000125A"},    {"", "", "B", "0000-00000000B"},
        {"12345", "1", "C", "12345-00000001C"}, {"0001", "123456789", "X", "0001-123456789X"},
        {"2.5", "7.6", "AB", "0003-00000008A"}, {"x", "12abc", "", "0000-00000012 "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(accounting::FormatoNroComprobante(c.suc, c.nro, c.letra), c.texto);
    }
}

} // namespace
