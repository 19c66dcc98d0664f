// Voucher letters, received voucher types, a voucher type's pad data and the sub-journals' codes.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using accounting::Lbc_Asiento;

namespace {

// The error boxes, where the operator removes the cause of the failure before answering the second.
class ConArreglo : public ui::ScriptedInteraction {
public:
    std::function<void()> alSegundo;
    int messageBox(const QString& text, int flags, const QString& title) override {
        if (messages().size() == 1 && alSegundo) std::exchange(alSegundo, nullptr)();
        return ScriptedInteraction::messageBox(text, flags, title);
    }
};

class ComprobantesTest : public ContabilidadDb {
protected:
    Lbc_Asiento rules;
};

TEST_F(ComprobantesTest, LetraSegunLaCondicionDeIva) {
    struct Caso {
        const char* empresa; // nullptr: the setting is absent
        const char* cliente;
        const char* letra;
    } const casos[] = {
        {"1", "1", "A"},  {"1", "2", "A"}, {"1", "3", "B"}, {"1", "", "A"},      {"1.0", "3", "B"},
        {" 1", "5", "B"}, {"4", "1", "C"}, {"4", "3", "C"}, {nullptr, "1", "Z"}, {"  ", "1", "Z"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.empresa ? c.empresa : "(sin)") + " / " + c.cliente);
        if (c.empresa)
            guardar("CONDIVA", c.empresa);
        else
            borrar("CONDIVA");
        EXPECT_EQ(rules.DeterminaLetra(c.cliente), c.letra);
    }
}

TEST_F(ComprobantesTest, ComprobantesQueLaEmpresaRecibe) {
    // Types outside the fixed list: decided by the numbering of their letters, in any order.
    ejecutar(
        "INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, LETRAS, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA, "
        "B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA, C_ULTIMO_NRO) VALUES "
        "('LQ', 'LIQUIDACION RECIBIDA', 'ABC', 0, 0, 0, NULL, NULL, NULL, -1), "
        "('AB', 'A NUMERADA', 'AB', 15, 1, 999, 0, 0, 0, 0), "
        "('BA', 'A NUMERADA', 'BA', 15, 1, 999, 0, 0, 0, 0), "
        "('SL', 'SIN LETRAS', '  ', 0, 0, 0, 0, 0, 0, 0), "
        "('NH', 'SOLO HASTA', 'C', 0, 0, 0, 0, 0, 0, 0)");
    ejecutar("UPDATE TA_COMPROBANTES SET C_NRO_HASTA = 50 WHERE CODIGO = 'NH'");
    struct Caso {
        const char* tc;
        bool recibido;
    } const casos[] = {
        {"fcc", true},   {"NDC", true},   {"nccp", true}, {"FPC", true},  {"fc", false}, {"pgfp", false},
        {"CBFP", false}, {"NCFP", false}, {"LQ", true},   {" lq ", true}, {"AB", false}, {"BA", false},
        {"SL", false},   {"NH", false},   {"ZZ", false},  {"Z'Z", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc);
        EXPECT_EQ(rules.ComprobanteEntrada(c.tc), c.recibido);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(ComprobantesTest, DatosDeLaPrimeraLibretaDelComprobante) {
    ejecutar(
        "INSERT INTO V_TA_CPTE (CODIGO, UNEGOCIO, TALONARIO, A_SUC_DEFAULT, A_ULTIMO_NRO, B_SUC_DEFAULT, "
        "B_ULTIMO_NRO) VALUES ('FC', '   2', 4, 3, 1500, 5, 77), ('FC', '   2', 3, 7, 8, 9, 10)");
    struct Caso {
        const char* nombre;
        QString letra;
        QString unidad;
        QString suc, nro, letraSale;
        int talonario;
    } const casos[] = {
        {"sin unidad: la libreta más baja", "A", "", "0001", "00000000", "A", 1},
        {"letra en minúscula", "b", "", "0001", "00000000", "b", 1},
        {"la unidad elige sus libretas", "A", "2", "0007", "00000008", "A", 3},
        {"unidad sin libretas: cualquier unidad", "A", "9", "0001", "00000000", "A", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        accounting::gTalonario = 99;
        QString suc = "x", nro = "x", letra = c.letra;
        rules.DatosComprobante(" FC ", suc, nro, letra, c.unidad);
        EXPECT_EQ(QStringList({suc, nro, letra}), QStringList({c.suc, c.nro, c.letraSale}));
        EXPECT_EQ(accounting::gTalonario, c.talonario);
    }
    ejecutar(
        "UPDATE V_TA_CPTE SET A_SUC_DEFAULT = 3, A_ULTIMO_NRO = 1500 WHERE CODIGO = 'FC' AND TALONARIO = 1");
    QString suc, nro, letra = "A";
    rules.DatosComprobante("FC", suc, nro, letra);
    EXPECT_EQ(QStringList({suc, nro}), QStringList({"0003", "00001500"}));

    // A letter not found in the run of the seven changes nothing; a run of two of them ("AB") is looked
    // up, names no column, and the error box says so with nothing changed.
    struct Mala {
        QString letra;
        bool avisa;
    } const malas[] = {{QString(), false}, {"Z", false}, {" A", false},
                       {"A ", false},      {"AB", true}, {"bc", true}};
    for (const Mala& mala : malas) {
        SCOPED_TRACE(mala.letra.toStdString());
        accounting::gTalonario = 99;
        const qsizetype vistos = ui_.messages().size();
        QString s = "s", n = "n", l = mala.letra;
        rules.DatosComprobante("FC", s, n, l);
        EXPECT_EQ(QStringList({s, n, l}), QStringList({"s", "n", mala.letra}));
        EXPECT_EQ(accounting::gTalonario, 99);
        ASSERT_EQ(ui_.messages().size(), vistos + (mala.avisa ? 1 : 0));
        if (mala.avisa) {
            EXPECT_TRUE(ui_.messages().last().title.contains("DatosComprobante"));
        }
    }
    const qsizetype avisos = ui_.messages().size();

    // A voucher without pads clears everything.
    accounting::gTalonario = 99;
    QString s = "s", n = "n", l = "A";
    rules.DatosComprobante("ZZ", s, n, l);
    EXPECT_EQ(QStringList({s, n, l}), QStringList({"", "", ""}));
    EXPECT_EQ(accounting::gTalonario, 0);
    EXPECT_EQ(ui_.messages().size(), avisos);
}

TEST_F(ComprobantesTest, CodigosDeLosSubdiarios) {
    EXPECT_TRUE(rules.ValidaTCRegistraciones(" FC "));
    EXPECT_TRUE(rules.ValidaTCRegistraciones("rc"));
    EXPECT_FALSE(rules.ValidaTCRegistraciones("ZZ"));
    EXPECT_FALSE(rules.ValidaTCRegistraciones("F'C"));

    struct Caso {
        const char* subdiario;
        const char* tc;
        bool resultado;
    } const casos[] = {
        {"VEN", "fc ", true}, {" ven ", "NC", true}, {"VEN", "RC", false},
        {"CAJ", "RC", true},  {"XXX", "FC", false},  {"VEN' OR '1'='1", "FC", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subdiario) + " / " + c.tc);
        EXPECT_EQ(rules.ValidaSubdiarioTC(c.subdiario, c.tc), c.resultado);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A table the server refuses: the data layer reports the query, then the rules' trap reports the same
// refusal (not the closed recordset it left) with the routine's name. Abort gives no result and leaves the
// outputs; Retry, once the table is back, runs the query again.
TEST_F(ComprobantesTest, UnaConsultaRechazadaSeInformaConSuRutinaYLaRespuestaDecide) {
    ejecutar(
        "INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, LETRAS, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA) "
        "VALUES ('LQ', 'LIQUIDACION RECIBIDA', 'A', 0, 0, 0)");
    QString suc, nro, letra;
    struct Caso {
        const char* rutina;
        const char* tabla;
        std::function<bool()> operacion;
    } const casos[] = {
        {"ComprobanteEntrada", "TA_COMPROBANTES", [&] { return rules.ComprobanteEntrada("LQ"); }},
        {"DatosComprobante", "V_TA_CPTE",
         [&] {
             rules.DatosComprobante("FC", suc, nro, letra);
             return QStringList({suc, nro, letra}) == QStringList({"0001", "00000000", "A"});
         }},
        {"ValidaTCRegistraciones", "MA_SUBDIARIOSCOMPROBANTES",
         [&] { return rules.ValidaTCRegistraciones("FC"); }},
        {"ValidaSubdiarioTC", "MA_SUBDIARIOSCOMPROBANTES",
         [&] { return rules.ValidaSubdiarioTC("VEN", "FC"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rutina);
        const QString tabla = QString::fromLatin1(c.tabla);
        ejecutar("ALTER TABLE " + tabla + " RENAME TO APARTE");
        ui_ = ui::ScriptedInteraction();
        ui_.queueMessageAnswer(core::kIgnore); // the data layer's box: go on to the read
        ui_.queueMessageAnswer(core::kAbort);
        accounting::gTalonario = 99;
        suc = "s", nro = "n", letra = "A";
        EXPECT_FALSE(c.operacion());
        ASSERT_EQ(ui_.messages().size(), 2);
        EXPECT_TRUE(ui_.messages()[0].text.startsWith("Error -2147217865: no such table: " + tabla));
        EXPECT_TRUE(ui_.messages()[0].text.endsWith("Rutina: AbrirRecordset"));
        // The routine's own box names the refusal, not the closed recordset it left behind.
        EXPECT_TRUE(ui_.messages()[1].title.endsWith(" - " + QString::fromLatin1(c.rutina) +
                                                     " Aviso al operador!!! - 2 "))
            << ui_.messages()[1].title.toStdString();
        EXPECT_EQ(ui_.messages()[1].text,
                  "Ha ocurrido el Siguiente Error (-2147217865) no such table: " + tabla);
        EXPECT_EQ(ui_.messages()[1].flags, ui::kAbortRetryIgnore | ui::kCritical);
        EXPECT_EQ(QStringList({suc, nro, letra}), QStringList({"s", "n", "A"}))
            << "outputs left as they were";
        EXPECT_EQ(accounting::gTalonario, 99);

        // The operator puts the table back before answering Retry.
        ConArreglo operador;
        ui::ScopedInteraction enUso(operador);
        operador.queueMessageAnswer(core::kIgnore);
        operador.alSegundo = [&] { ejecutar("ALTER TABLE APARTE RENAME TO " + tabla); };
        operador.queueMessageAnswer(core::kRetry);
        suc = "s", nro = "n", letra = "A";
        EXPECT_TRUE(c.operacion());
        EXPECT_EQ(operador.messages().size(), 2);
    }
}

} // namespace
