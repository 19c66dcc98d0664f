// The fiscal-year wizard: its steps, their messages, and a fiscal year created whole or not at all.

#include "ContabilidadFixture.h"

#include "accounting/WizEjercicio.h"
#include "data/DB_Dll.h"
#include "platform/ado/StatementHook.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using accounting::WizEjercicio;

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");

// The statement that marks the Sundays of one calendar year, as the server receives it.
QString domingosDe(int anio) {
    return QStringLiteral(
               "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in "
               "('Domingo','Sunday') AND YEAR(FECHA) = ") +
           QString::number(anio);
}

// Every batch sent on the shared connection while it lives, passed on to the file database.
class Enviadas : public ado::StatementHook {
public:
    Enviadas() = default;
    QStringList textos;
    ado::RecordsetPtr execute(ado::Connection& connection, const QString& sql,
                              long* recordsAffected) override {
        textos << sql;
        return connection.execute(sql, recordsAffected);
    }
};

// Sets a recorder on the shared connection for the length of a scope.
struct Grabando {
    std::shared_ptr<Enviadas> enviadas = std::make_shared<Enviadas>();
    Grabando() { kv::gDB().gCnn->setStatementHook(enviadas); }
    ~Grabando() { kv::gDB().gCnn->setStatementHook(nullptr); }
    const QStringList& textos() const { return enviadas->textos; }
};

class WizEjercicioTest : public ContabilidadDb {
protected:
    // The wizard as the settings form prepares it for the year after the last one (demo: 2027).
    void preparar(WizEjercicio& w, bool primero = false) {
        w.pNoHabilitarFdesde = !primero;
        w.pPedirNroEjercicioInicial = primero;
        w.pFecha_Desde = primero ? " " : "01/01/2027";
        w.pFecha_Hasta = primero ? " " : "31/12/2027";
        w.Form_Load();
        w.show();
    }
    void escribir(WizEjercicio& w, const QString& campo, const QString& texto) {
        QLineEdit* caja = w.caja(campo);
        ASSERT_NE(caja, nullptr) << campo.toStdString();
        caja->clear();
        if (caja->isEnabled())
            QTest::keyClicks(caja, texto);
        else
            caja->setText(texto);
    }
    static int paso(WizEjercicio& w) { return w.SSTab1->currentIndex(); }

    QStringList ejercicios() {
        return filas(
            "SELECT PERIODO, Descripcion, [Fecha DESDE], [Fecha Hasta], Cerrado FROM MV_EJERCICIOS ORDER BY "
            "PERIODO");
    }
    int calendario(const QString& condicion = "1 = 1") {
        return cuantas("SELECT COUNT(*) FROM MA_CALENDARIO WHERE " + condicion);
    }
};

TEST_F(WizEjercicioTest, ElSiguienteEjercicioEmpiezaPorElNombreConLaFechaDesdeFija) {
    WizEjercicio w;
    preparar(w);
    EXPECT_EQ(w.windowTitle(), "Asistente para crear nuevo Ejercicio");
    EXPECT_EQ(paso(w), 1);
    EXPECT_FALSE(w.CmdAnterior->isEnabled());
    EXPECT_TRUE(w.Cmdcancelar->isEnabled());
    EXPECT_EQ(w.caja("FECHA_DESDE")->text(), "01/01/2027");
    EXPECT_FALSE(w.caja("FECHA_DESDE")->isEnabled());
    EXPECT_EQ(w.caja("fecha_hasta")->text(), "31/12/2027");

    escribir(w, "NOMBRE", "EJERCICIO 2027");
    QTest::mouseClick(w.CmdSiguiente, Qt::LeftButton);
    EXPECT_EQ(paso(w), 2);
    EXPECT_EQ(w.CmdSiguiente->text(), "&Terminar");
    EXPECT_TRUE(w.CmdAnterior->isEnabled());
    // Back to the name, and never to the number.
    QTest::mouseClick(w.CmdAnterior, Qt::LeftButton);
    EXPECT_EQ(paso(w), 1);
    EXPECT_FALSE(w.CmdAnterior->isEnabled());
    EXPECT_EQ(w.CmdSiguiente->text(), "&Siguiente >>");
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(WizEjercicioTest, CrearElSiguienteEjercicioConSuCalendarioYSusCotizaciones) {
    WizEjercicio w;
    preparar(w);
    escribir(w, "NOMBRE", "EJERCICIO 2027");
    QTest::keyClick(w.caja("NOMBRE"), Qt::Key_Return); // Enter moves on, as Tab would
    QTest::mouseClick(w.CmdSiguiente, Qt::LeftButton);
    const Grabando grabando;
    QTest::mouseClick(w.CmdSiguiente, Qt::LeftButton);
    // The Sundays of the year of each end: the same year twice.
    EXPECT_EQ(grabando.textos().count(domingosDe(2027)), 2);

    EXPECT_EQ(textos(), QStringList{"El ejercicio se creó con éxito"});
    EXPECT_EQ(ui_.messages()[0].flags, ui::kInformation);
    EXPECT_EQ(ui_.messages()[0].title, kAviso);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.pNuevo_Ejercicio, 3);
    EXPECT_EQ(w.pDescripcion, "EJERCICIO 2027");
    EXPECT_EQ(QStringList({w.pFecha_Desde, w.pFecha_Hasta}), QStringList({"01/01/2027", "31/12/2027"}));
    EXPECT_EQ(ejercicios().last(), "3|EJERCICIO 2027|2027-01-01T00:00:00.000|2027-12-31T00:00:00.000|false");

    EXPECT_EQ(calendario(), 365);
    EXPECT_EQ(calendario("nolaborable = 1"), 52);
    // Exactly the Sundays.
    for (const QString& dia : filas("SELECT Fecha FROM MA_CALENDARIO WHERE nolaborable = 1")) {
        const QDate fecha = QDate::fromString(dia.left(10), "yyyy-MM-dd");
        EXPECT_EQ(fecha.dayOfWeek(), Qt::Sunday) << dia.toStdString();
    }
    // The demo works with several currencies.
    EXPECT_EQ(cuantas("SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA >= '2027-01-01' AND Moneda2 = 1"),
              365);
}

TEST_F(WizEjercicioTest, UnEjercicioQueCruzaElAnioMarcaLosDomingosDeAmbosAnios) {
    guardar("UsaMultilesMonedas", "NO");
    // Calendar days of early 2027, before the year starts, are already there.
    ejecutar(
        "INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES ('2027-01-03 00:00:00', 0), "
        "('2027-01-04 00:00:00', 0)");
    WizEjercicio w;
    w.pNoHabilitarFdesde = true;
    w.pFecha_Desde = "01/07/2027";
    w.pFecha_Hasta = "30/06/2028";
    w.Form_Load();
    escribir(w, "NOMBRE", "EJERCICIO 2027/28");
    w.CmdSiguiente->click();
    const Grabando grabando;
    w.CmdSiguiente->click();
    EXPECT_EQ(grabando.textos().filter("nolaborable"), QStringList({domingosDe(2027), domingosDe(2028)}));
    EXPECT_EQ(w.pNuevo_Ejercicio, 3);
    EXPECT_EQ(calendario(), 366 + 2);
    EXPECT_EQ(calendario("Fecha = '2027-01-03 00:00:00' AND nolaborable = 1"),
              1); // outside, but a Sunday of 2027
    EXPECT_EQ(calendario("Fecha = '2027-01-04 00:00:00' AND nolaborable = 0"), 1);
    EXPECT_EQ(calendario("nolaborable = 1"), 1 + 26 + 26);
    EXPECT_EQ(cuantas("SELECT COUNT(*) FROM TA_COTIZACION"), 4); // only the demo's rates
}

TEST_F(WizEjercicioTest, ElPrimerEjercicioPideSuNumero) {
    sinEjercicios();
    sinAsientos();
    WizEjercicio w;
    preparar(w, true);
    EXPECT_EQ(paso(w), 0);
    EXPECT_TRUE(w.caja("FECHA_DESDE")->isEnabled());
    EXPECT_TRUE(w.caja("FECHA_DESDE")->text().isEmpty());

    struct Caso {
        const char* numero;
        QString mensaje;
    } const casos[] = {
        {"", "El campo debe ser numérico!!!"},
        {"abc", "El campo debe ser numérico!!!"},
        {"12abc", "El campo debe ser numérico!!!"},
        {"1.2.3", "El campo debe ser numérico!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        w.caja("NRO_PERIODO")->setText(c.numero);
        w.CmdSiguiente->click();
        ASSERT_FALSE(ui_.messages().isEmpty());
        EXPECT_EQ(ui_.messages().last().text, c.mensaje);
        EXPECT_EQ(ui_.messages().last().flags, ui::kCritical);
        EXPECT_EQ(ui_.messages().last().title, kAviso);
        EXPECT_EQ(paso(w), 0);
    }

    escribir(w, "NRO_PERIODO", "2025");
    w.CmdSiguiente->click();
    EXPECT_EQ(paso(w), 1);
    EXPECT_TRUE(w.CmdAnterior->isEnabled()); // the number may be revisited
    escribir(w, "NOMBRE", "EJERCICIO 2025");
    w.CmdSiguiente->click();
    escribir(w, "FECHA_DESDE", "1/1/2025");
    escribir(w, "FECHA_HASTA", "31/12/2025");
    const int mensajes = int(ui_.messages().size());
    w.CmdSiguiente->click();
    EXPECT_EQ(ui_.messages().size(), mensajes + 1);
    EXPECT_EQ(w.pNuevo_Ejercicio, 2025);
    EXPECT_EQ(ejercicios(),
              QStringList{"2025|EJERCICIO 2025|2025-01-01T00:00:00.000|2025-12-31T00:00:00.000|false"});
}

TEST_F(WizEjercicioTest, SinElPasoDelNumeroElPrimerEjercicioEsElUno) {
    sinEjercicios();
    WizEjercicio w;
    w.pFecha_Desde = "01/01/2030";
    w.pFecha_Hasta = "01/01/2030"; // one day is a fiscal year too
    w.Form_Load();
    escribir(w, "NOMBRE", "UN DIA");
    w.CmdSiguiente->click();
    w.CmdSiguiente->click();
    EXPECT_EQ(w.pNuevo_Ejercicio, 1);
    EXPECT_EQ(ejercicios().size(), 1);
}

// The first number only has to be numeric; the year takes it to the nearest whole number, halves to the
// even one, read as the step reads it.
TEST_F(WizEjercicioTest, ElPrimerNumeroSeRedondeaAlEnteroMasCercano) {
    guardar("UsaMultilesMonedas", "NO");
    // Typed through the box's key filter, or pasted as it stands.
    struct Caso {
        const char* numero;
        bool tecleado;
        int periodo;
    } const casos[] = {
        {"1.5", true, 2},  {"1,5", true, 2}, {"2.5", false, 2},        {"3.49", false, 3},
        {" 7 ", false, 7}, {"-3", true, -3}, {"1.234,5", false, 1234},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        sinEjercicios();
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction enUso(operador);
        WizEjercicio w;
        preparar(w, true);
        if (c.tecleado)
            escribir(w, "NRO_PERIODO", c.numero);
        else
            w.caja("NRO_PERIODO")->setText(c.numero);
        w.CmdSiguiente->click();
        ASSERT_EQ(paso(w), 1);
        escribir(w, "NOMBRE", "PRIMERO");
        w.CmdSiguiente->click();
        escribir(w, "FECHA_DESDE", "01/01/2030");
        escribir(w, "FECHA_HASTA", "31/12/2030");
        w.CmdSiguiente->click();
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_EQ(operador.messages()[0].text, "El ejercicio se creó con éxito");
        EXPECT_EQ(w.pNuevo_Ejercicio, c.periodo);
        EXPECT_EQ(filas("SELECT PERIODO FROM MV_EJERCICIOS"), QStringList{QString::number(c.periodo)});
    }
}

// A number beyond a year's range, or one another year has, passes the step and fails the creation, which
// says so and writes nothing.
TEST_F(WizEjercicioTest, UnPrimerNumeroQueNoSirvePasaElPasoYFallaAlCrear) {
    guardar("UsaMultilesMonedas", "NO");
    struct Caso {
        const char* numero;
        const char* causa;
    } const casos[] = {{"40000", "Desbordamiento"}, {"2", "PERIODO"}, {"1,6", "PERIODO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction enUso(operador);
        operador.queueMessageAnswer(core::kAbort);
        WizEjercicio w;
        preparar(w, true);
        escribir(w, "NRO_PERIODO", c.numero);
        w.CmdSiguiente->click();
        ASSERT_EQ(paso(w), 1);
        EXPECT_TRUE(operador.messages().isEmpty());
        escribir(w, "NOMBRE", "OTRO");
        w.CmdSiguiente->click();
        escribir(w, "FECHA_DESDE", "01/01/2030");
        escribir(w, "FECHA_HASTA", "31/12/2030");
        w.CmdSiguiente->click();
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_TRUE(operador.messages()[0].text.contains("Rutina: Actualizar_Datos"));
        EXPECT_TRUE(operador.messages()[0].text.contains(c.causa, Qt::CaseInsensitive))
            << operador.messages()[0].text.toStdString();
        EXPECT_EQ(w.pNuevo_Ejercicio, 0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ejercicios().size(), 2);
        EXPECT_EQ(calendario(), 0);
    }
}

TEST_F(WizEjercicioTest, MensajesDeLasFechas) {
    struct Caso {
        const char* desde;
        const char* hasta;
        QString mensaje;
    } const casos[] = {
        {"31/02/2027", "31/12/2027", "La Fecha Desde no es válida"},
        {"", "31/12/2027", "La Fecha Desde no es válida"},
        {"01/01/2027", "2027", "La Fecha Hasta no es válida"},
        {"01/01/2027", "31/12/2026", "La Fecha Desde debe ser menor o igual a la Fecha Hasta"},
        {"31/12/2026", "31/12/2027", "El rango de fechas ingresado interfiere con los de otro Ejercicio"},
        {"01/01/2020", "31/12/2030", "El rango de fechas ingresado interfiere con los de otro Ejercicio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta);
        WizEjercicio w;
        w.Form_Load();
        w.caja("NOMBRE")->setText("NUEVO");
        w.caja("FECHA_DESDE")->setText(c.desde);
        w.caja("FECHA_HASTA")->setText(c.hasta);
        EXPECT_FALSE(w.ValidaTab(2));
        EXPECT_EQ(ui_.messages().last().text, c.mensaje);
    }
    EXPECT_EQ(ejercicios().size(), 2);
    WizEjercicio w;
    w.Form_Load();
    EXPECT_TRUE(w.ValidaTab(7));
}

TEST_F(WizEjercicioTest, TerminarConNombreYFechasMalasMuestraAmbosMensajesYNoGraba) {
    WizEjercicio w;
    preparar(w);
    w.SSTab1->setCurrentIndex(2);
    w.caja("FECHA_DESDE")->setText("ayer");
    w.CmdSiguiente->click();
    EXPECT_EQ(textos(), (QStringList{"Es necesario que ingrese un nombre de ejercicio",
                                     "La Fecha Desde no es válida"}));
    EXPECT_EQ(ejercicios().size(), 2);
    EXPECT_EQ(w.pNuevo_Ejercicio, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(WizEjercicioTest, MostrarEsperaHastaQueElAsistenteSeOculta) {
    WizEjercicio w;
    w.pNoHabilitarFdesde = true;
    w.pFecha_Desde = "01/01/2027";
    w.pFecha_Hasta = "31/12/2027";
    QTimer::singleShot(0, &w, [&w] {
        w.caja("NOMBRE")->setText("EJERCICIO 2027");
        w.CmdSiguiente->click();
        w.CmdSiguiente->click();
    });
    w.Mostrar();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.pNuevo_Ejercicio, 3);
}

TEST_F(WizEjercicioTest, CerrarNoGrabaNada) {
    WizEjercicio w;
    preparar(w);
    escribir(w, "NOMBRE", "EJERCICIO 2027");
    QTest::mouseClick(w.Cmdcancelar, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.pNuevo_Ejercicio, 0);
    EXPECT_EQ(ejercicios().size(), 2);

    WizEjercicio fijo;
    fijo.pNoHabilitarCancelar = true;
    fijo.Form_Load();
    EXPECT_FALSE(fijo.Cmdcancelar->isEnabled());
}

// A failure in any step of the creation leaves nothing of the fiscal year behind.
TEST_F(WizEjercicioTest, UnaFallaAlCrearNoDejaNadaDelEjercicio) {
    struct Caso {
        const char* nombre;
        const char* trigger;
    } const casos[] = {
        {"en el calendario",
         "CREATE TRIGGER falla BEFORE INSERT ON MA_CALENDARIO BEGIN SELECT RAISE(ABORT, 'disco lleno'); "
         "END;"},
        {"en los domingos",
         "CREATE TRIGGER falla BEFORE UPDATE ON MA_CALENDARIO BEGIN SELECT RAISE(ABORT, 'disco lleno'); "
         "END;"},
        {"en las cotizaciones",
         "CREATE TRIGGER falla BEFORE INSERT ON TA_COTIZACION WHEN NEW.FECHA_HORA > '2027-06-01' "
         "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        esquema(c.trigger);
        ui_.queueMessageAnswer(core::kAbort);
        WizEjercicio w;
        preparar(w);
        escribir(w, "NOMBRE", "EJERCICIO 2027");
        w.CmdSiguiente->click();
        w.CmdSiguiente->click();
        ASSERT_FALSE(ui_.messages().isEmpty());
        EXPECT_TRUE(ui_.messages().last().text.contains("Rutina: Actualizar_Datos"));
        EXPECT_TRUE(ui_.messages().last().text.contains("disco lleno"));
        EXPECT_FALSE(textos().contains("El ejercicio se creó con éxito"));
        EXPECT_EQ(w.pNuevo_Ejercicio, 0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ejercicios().size(), 2);
        EXPECT_EQ(calendario(), 0);
        EXPECT_EQ(cuantas("SELECT COUNT(*) FROM TA_COTIZACION"), 4);
        esquema("DROP TRIGGER falla;");
    }
}

// The error box where the operator, before answering, removes the cause of the failure.
class ConArreglo : public ui::ScriptedInteraction {
public:
    std::function<void()> alMostrar;
    int messageBox(const QString& text, int flags, const QString& title) override {
        if (alMostrar) std::exchange(alMostrar, nullptr)();
        return ScriptedInteraction::messageBox(text, flags, title);
    }
};

TEST_F(WizEjercicioTest, ReintentarTrasUnaFallaCreaElEjercicioUnaSolaVez) {
    esquema(
        "CREATE TRIGGER falla BEFORE INSERT ON MA_CALENDARIO BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    ConArreglo operador;
    ui::ScopedInteraction enUso(operador);
    operador.alMostrar = [this] { esquema("DROP TRIGGER falla;"); };
    operador.queueMessageAnswer(core::kRetry);
    WizEjercicio w;
    preparar(w);
    escribir(w, "NOMBRE", "EJERCICIO 2027");
    w.CmdSiguiente->click();
    w.CmdSiguiente->click();
    ASSERT_EQ(operador.messages().size(), 2);
    EXPECT_TRUE(operador.messages()[0].text.contains("Rutina: Actualizar_Datos"));
    EXPECT_EQ(operador.messages()[1].text, "El ejercicio se creó con éxito");
    EXPECT_EQ(w.pNuevo_Ejercicio, 3);
    EXPECT_EQ(ejercicios().size(), 3);
    EXPECT_EQ(calendario(), 365);
}

} // namespace

namespace {

// The recovery question of the data layer's owner runner.
bool esLaPreguntaDeRecuperacion(const ui::MessageShown& m) {
    return m.title == QLatin1String("AVISO AL OPERADOR") &&
           m.text.contains("No se grabó ninguno de sus cambios");
}

// A read the database refuses inside the creation (an older database without the exchange-rate table) is
// no lost link: one box with what was being done and the database's reason, no reconnection question, no
// second run, nothing of the year written.
TEST_F(WizEjercicioTest, UnaLecturaRechazadaFallaUnaVezSinPreguntarNiGrabar) {
    guardar("UsaMultilesMonedas", "SI");
    esquema("DROP TABLE TA_COTIZACION");
    const int antes = calendario();
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction enUso(operador);
    operador.queueMessageAnswer(core::kAbort);
    WizEjercicio w;
    preparar(w);
    escribir(w, "NOMBRE", "EJERCICIO 2027");
    w.CmdSiguiente->click();
    w.CmdSiguiente->click();
    ASSERT_EQ(operador.messages().size(), 1);
    EXPECT_FALSE(esLaPreguntaDeRecuperacion(operador.messages()[0]));
    EXPECT_TRUE(operador.messages()[0].text.contains("Crear ejercicio"))
        << operador.messages()[0].text.toStdString();
    EXPECT_TRUE(operador.messages()[0].text.contains("TA_COTIZACION", Qt::CaseInsensitive));
    EXPECT_EQ(w.pNuevo_Ejercicio, 0);
    EXPECT_EQ(ejercicios().size(), 2);
    EXPECT_EQ(calendario(), antes);
    EXPECT_FALSE(kv::gDB().TransaccionFallida());
    EXPECT_EQ(kv::gDB().ProfundidadTransaccion(), 0);
}

// A connection lost at every operation of the last step: inside the creation's transaction the operator
// is asked once, and the year is then written whole (Yes) or not at all (No), never in part; before it
// (the step's checks) the link comes back unasked and the year is written whole.
TEST_F(WizEjercicioTest, UnaConexionPerdidaAlCrearPreguntaYGrabaTodoONada) {
    guardar("UsaMultilesMonedas", "SI");
    constexpr int kMuchas = 100000;
    // The wizard up to its last step; then the loss at operation `perderEn` of "Terminar".
    const auto crear = [this](int perderEn) {
        WizEjercicio w;
        preparar(w);
        // A short year keeps the run small: every operation of it is tried, Yes and No.
        w.pFecha_Hasta = "14/01/2027";
        w.caja("FECHA_HASTA")->setText(w.pFecha_Hasta);
        escribir(w, "NOMBRE", "EJERCICIO 2027");
        w.CmdSiguiente->click();
        ado::injectConnectionLoss(1, perderEn);
        w.CmdSiguiente->click();
        const int hechas = perderEn - ado::operationsBeforeInjectedLoss();
        ado::injectConnectionLoss(0);
        return hechas;
    };
    const auto restaurar = [this] {
        ado::injectConnectionLoss(0);
        ejecutar("DELETE FROM MV_EJERCICIOS WHERE PERIODO = 3");
        ejecutar("DELETE FROM MA_CALENDARIO");
        ejecutar("DELETE FROM TA_COTIZACION WHERE FECHA_HORA >= '2027-01-01'");
    };
    const QString vacio = "2|0|4";
    const auto estado = [this] {
        return QString::number(ejercicios().size()) + "|" + QString::number(calendario()) + "|" +
               QString::number(cuantas("SELECT COUNT(*) FROM TA_COTIZACION"));
    };

    restaurar();
    const int total = crear(kMuchas);
    const QString completo = estado();
    ASSERT_NE(completo, vacio);
    ASSERT_GT(total, 3);

    for (int respuesta : {core::kYes, core::kNo}) {
        int preguntadas = 0;
        for (int k = 0; k < total; ++k) {
            SCOPED_TRACE(QString("operación %1, respuesta %2").arg(k).arg(respuesta).toStdString());
            restaurar();
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction enUso(operador);
            operador.queueMessageAnswer(respuesta);
            operador.queueMessageAnswer(core::kAbort); // any other box leaves
            crear(k);
            EXPECT_FALSE(kv::gDB().TransaccionFallida());
            EXPECT_EQ(kv::gDB().ProfundidadTransaccion(), 0);
            int preguntas = 0;
            QStringList otros;
            for (const ui::MessageShown& m : operador.messages()) {
                if (esLaPreguntaDeRecuperacion(m))
                    ++preguntas;
                else
                    otros << m.text;
            }
            ASSERT_LE(preguntas, 1) << otros.join("\n").toStdString();
            preguntadas += preguntas;
            const bool todo = preguntas == 0 || respuesta == core::kYes;
            EXPECT_EQ(estado(), todo ? completo : vacio);
            EXPECT_EQ(otros, todo ? QStringList{"El ejercicio se creó con éxito"} : QStringList{});
        }
        // Nearly every operation of the step belongs to the transaction.
        EXPECT_GE(preguntadas, total - 10);
    }
}

} // namespace
