// A setting the settings window's load could not read decides nothing at the Accept. For every read the
// window's load makes (a trace of its statements: each setting by key, each other statement alone), the
// window loads as the program starts it with that read refused (the link up) and the Accept follows with
// nothing typed: the whole database ends as an Accept after a clean load leaves it, the load speaks at most
// once, the Accept once when something was not read (naming the settings kept and, in the same message, the
// effects they leave undone), and nobody is asked anything. With the refusal kept for the Accept too, an
// Accept that reads a setting again and is refused stores nothing and names that setting.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "support/Barridos.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// The comparisons the statistics' rebuild is decided from: a key not read counts as unchanged.
QStringList clavesEstadisticas() {
    QStringList claves;
    for (const char* sufijo : {"", "Cpra"})
        for (const char* clave :
             {"EstHorario", "EstAutoAgent", "EstMultiEmpresas", "EstBaseVinculada", "EstUnegVinculada"})
            claves << QString::fromLatin1(clave) + QString::fromLatin1(sufijo);
    return claves;
}

class DecisionesNoLeidas : public settingstest::GrabacionFixture {
protected:
    DecisionesNoLeidas() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        QString cadena;
        kv::VerificaConexion(false, kDemo, cadena, 3);
        // What the side effects would change when decided from a blank box: a named stock group with its
        // deposit and business unit, a stock analysis with a stored period, confidentiality on, electronic
        // invoicing, a timber yard and a business type switched on.
        guardar("Stock_Grupo1_Nombre", "NORTE");
        guardar("STOCK_GRUPO1_DEPOSITOS", "1");
        ejecutar("UPDATE V_TA_DEPOSITO SET grupo = 'NORTE'");
        ejecutar("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'NORTE'");
        guardar("STOCK_DIASANALISIS", "30");
        guardar("SS_Confidencialidad", "SI");
        guardar("UsaFCElectronica", "SI");
        guardar("Maderera", "SI");
        guardar("MAD_P2", "P2");
        guardar("CutSystem", "SI");
        // Quantities of the cash closing's change float.
        guardar("Cantidad_0", "2");
        guardar("Cantidad_1", "4");
        guardar("Cantidad_5", "10");
        // An installation saved twice (every row written and rewritten): a clean Accept with nothing typed
        // then changes nothing, its times included.
        settings::Aceptar(cargar()->formulario());
        settings::Aceptar(cargar()->formulario());
        ejecutar(
            "INSERT INTO AC_VentasFormTStock (IDARTICULO, FECHA, CANTIDAD) VALUES ('A1', '2026-01-05', 3)");
    }
    ~DecisionesNoLeidas() override {
        ado::refuseReads({});
        core::setClock({});
    }

    // The window loaded as the program starts it.
    static std::unique_ptr<kv::FrmConfiguracionPro> cargar() {
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        frm->Form_Load();
        return frm;
    }
};

// The reads come from a trace of what the window's load runs, not from a list: the settings it reads by
// key (the cash closing's quantities, read as "Cantidad_0" to "Cantidad_11" after the cash account and its
// notes, among them) and every other statement that reads a table. Each is refused alone, once at the
// load only and once for good (the Accept reading it again is refused too); outside the full sweep the
// bound settings no side effect reads go a few groups at a time.
// The refusals at the load only and the ones kept for the Accept are two cases: together they run for
// minutes, each alone for a fraction of that.
class DecisionesNoLeidasPorRechazo : public DecisionesNoLeidas, public ::testing::WithParamInterface<bool> {};

TEST_P(DecisionesNoLeidasPorRechazo, UnaLecturaRechazadaNoDecideNada) {
    guardarEstado();
    const QString antes = baseDeDatos();
    const qsizetype alEmpezar = ui_.messages().size();
    QStringList ligadas;
    QStringList traza;
    {
        std::unique_ptr<kv::FrmConfiguracionPro> frm;
        {
            testsupport::TrazaDeSentencias sentencias;
            frm = cargar();
            traza = sentencias.sentencias();
        }
        FormularioConfiguracion* f = &frm->formulario();
        QSet<QString> vistas;
        for (QWidget* w : f->controlesEnOrden()) {
            const QString clave = w->property("DataField").toString().trimmed();
            if (!clave.isEmpty() && !vistas.contains(clave.toUpper())) {
                vistas.insert(clave.toUpper());
                ligadas << clave;
            }
        }
        ASSERT_TRUE(settings::Aceptar(*f));
    }
    const QString limpio = baseDeDatos();
    ASSERT_EQ(ui_.messages().size(), alEmpezar) << textos().mid(alEmpezar).join(" / ").toStdString();

    const QList<testsupport::Lectura> lecturas =
        testsupport::lecturasDeLaTraza(traza, [this](const QString& sql) { return filas(sql); });
    const QStringList leidas = testsupport::clavesDe(lecturas);
    // The trace holds what no catalogue lists: the quantities and the reads before them.
    for (const char* clave : {"MedioDePagoContado", "Cantidad_0", "Cantidad_11"})
        ASSERT_TRUE(leidas.contains(QString::fromLatin1(clave), Qt::CaseInsensitive)) << clave;
    QStringList solas = clavesEstadisticas();
    for (const settings::EfectoDecidido& efecto : settings::EfectosDeAceptar()) solas << efecto.claves;
    QStringList agrupables;
    for (const QString& clave : std::as_const(ligadas))
        if (!solas.contains(clave, Qt::CaseInsensitive)) agrupables << clave;
    const QList<QList<testsupport::Lectura>> corridas =
        testsupport::corridasDeLecturas(lecturas, agrupables, 6);

    {
        const bool persistente = GetParam();
        testsupport::CuentaNoLeidas cuenta;
        int terminados = 0;
        // The refusal kept for the Accept: a cut of the runs outside the full sweep.
        const QList<QList<testsupport::Lectura>> estas =
            persistente ? testsupport::cadaTantas(corridas, 3) : corridas;
        for (const QList<testsupport::Lectura>& rechazadas : estas) {
            const QStringList claves = testsupport::clavesDe(rechazadas);
            SCOPED_TRACE((persistente ? "persistente: " : "al cargar: ") +
                         rechazadas[0].nombre().left(160).toStdString());
            restaurarEstado();
            const qsizetype alCargar = ui_.messages().size();
            testsupport::rechazarLecturas(rechazadas);
            std::unique_ptr<kv::FrmConfiguracionPro> frm;
            try {
                frm = cargar();
            } catch (const ui::ProgramEnded&) {
                // The connection sequence ends the program on a read it needs: nothing is saved.
                ado::refuseReads({});
                ++terminados;
                EXPECT_TRUE(testsupport::filasMezcladas(antes, limpio, baseDeDatos()).isEmpty());
                continue;
            }
            if (!persistente) ado::refuseReads({});
            FormularioConfiguracion* f = &frm->formulario();
            const qsizetype alAceptar = ui_.messages().size();

            testsupport::CorridaNoLeidas corrida;
            corrida.claves = claves;
            corrida.persistente = persistente;
            corrida.aceptado = settings::Aceptar(*f);
            ado::refuseReads({});
            const QString despues = baseDeDatos();
            const QStringList mezcladas = testsupport::filasMezcladas(antes, limpio, despues);
            corrida.cambiado = !mezcladas.isEmpty();
            corrida.carga = ui_.messages().mid(alCargar, alAceptar - alCargar);
            corrida.aceptar = ui_.messages().mid(alAceptar);
            corrida.noLeidas = f->ClavesNoLeidas.Ordenadas();
            corrida.efectosNoHechos =
                settings::EfectosNoHechos(settings::EfectosDeAceptar(), f->ClavesNoLeidas);
            const QStringList mal = testsupport::juzgarCorrida(cuenta, corrida);
            EXPECT_TRUE(mal.isEmpty())
                << mal.join('\n').toStdString() << mezcladas.mid(0, 8).join('\n').toStdString();
        }
        restaurarEstado();
        EXPECT_EQ(cuenta.preguntas, 0);
        cuenta.imprimir(persistente ? "formulario, rechazo persistente" : "formulario, rechazo al cargar",
                        estas);
        std::printf("  %d corridas en que el arranque terminó el programa\n", terminados);
    }
}

INSTANTIATE_TEST_SUITE_P(Rechazos, DecisionesNoLeidasPorRechazo, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "Persistente" : "AlCargar");
                         });

// The stock group's name and the stock analysis period not read: the business units and deposits keep
// their group, the analysis keeps its rows, and the one message after the Accept says so.
TEST_F(DecisionesNoLeidas, GruposYAnalisisConservados) {
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [](const QString& sql) {
        return sql.contains(QLatin1String("ORDER BY CLAVE, GRUPO")) ||
               sql.contains(QLatin1String("'Stock_Grupo1_nombre'"), Qt::CaseInsensitive) ||
               sql.contains(QLatin1String("'STOCK_DIASANALISIS'"), Qt::CaseInsensitive);
    });
    const auto frm = cargar();
    ado::refuseReads({});
    const qsizetype alAceptar = ui_.messages().size();
    ASSERT_TRUE(settings::Aceptar(frm->formulario()));
    EXPECT_EQ(filas("SELECT DISTINCT GRUPO FROM V_TA_UNIDADNEGOCIO"), QStringList{"NORTE"});
    EXPECT_EQ(filas("SELECT DISTINCT grupo FROM V_TA_DEPOSITO WHERE TRIM(IDDEPOSITO) = '1'"),
              QStringList{"NORTE"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AC_VentasFormTStock"), QStringList{"1"});
    const QStringList mensajes = textos().mid(alAceptar);
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
    for (const char* parte : {"STOCK_DIASANALISIS", "STOCK_GRUPO1_NOMBRE", "conservan el valor guardado",
                              "renombrar los grupos de stock", "vaciar el análisis de ventas para stock",
                              "grabar los grupos de depósitos"})
        EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(parte))) << parte << "\n"
                                                                    << mensajes[0].toStdString();
}

// The quantities of the cash closing are read last, after the cash payment method, its account and the
// account's notes: a refusal of any of those reads, or of a quantity itself, leaves each quantity not read
// as stored, its box marked, and the Accept names it with the settings kept, even over what was typed.
TEST_F(DecisionesNoLeidas, CantidadesDelCierreNoLeidasSeConservan) {
    const struct {
        const char* caso;
        QString tabla;
        std::function<bool(const QString&)> rechazadas;
        QList<int> noLeidas; // the rows whose quantity is not read
    } casos[] = {
        {"una cantidad",
         "TA_CONFIGURACION",
         [](const QString& sql) {
             return sql.contains("ORDER BY CLAVE, GRUPO") ||
                    sql.contains("'Cantidad_1'", Qt::CaseInsensitive);
         },
         {1}},
        {"el medio de pago contado",
         "TA_CONFIGURACION",
         [](const QString& sql) {
             return sql.contains("ORDER BY CLAVE, GRUPO") ||
                    sql.contains("'MedioDePagoContado'", Qt::CaseInsensitive);
         },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"la cuenta de efectivo",
         "MA_CUENTAS",
         [](const QString& sql) { return sql.contains("CodigoOpcional", Qt::CaseInsensitive); },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"los billetes", "TA_MONEDAS_BILLETE", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    guardarEstado();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        restaurarEstado();
        ado::refuseReads(c.tabla, c.rechazadas);
        const auto frm = cargar();
        ado::refuseReads({});
        FormularioConfiguracion& f = frm->formulario();
        for (int i = 0; i < 12; ++i) {
            const QString clave = QStringLiteral("Cantidad_%1").arg(i);
            EXPECT_EQ(f.NoLeida(clave), c.noLeidas.contains(i)) << clave.toStdString();
            EXPECT_EQ(f.TxtCantidad[i]->property(settings::kNoLeido).toBool(), c.noLeidas.contains(i)) << i;
        }
        // What the operator types into a quantity not read is not what was stored.
        f.TxtCantidad[1]->setText("7");
        const qsizetype alAceptar = ui_.messages().size();
        ASSERT_TRUE(settings::Aceptar(f));
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE IN ('CANTIDAD_0', 'CANTIDAD_1', "
                        "'CANTIDAD_5') ORDER BY CLAVE"),
                  (QStringList{"2", "4", "10"}));
        const QStringList mensajes = textos().mid(alAceptar);
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
        EXPECT_TRUE(mensajes[0].startsWith("La configuración quedó grabada, salvo"))
            << mensajes[0].toStdString();
        EXPECT_TRUE(mensajes[0].contains("CANTIDAD_1")) << mensajes[0].toStdString();
    }
}

// A setting the load could not read and the Accept reads again (the menu entries of batch invoicing
// follow the stored setting): refused again, the Accept stores nothing and its message names the setting.
TEST_F(DecisionesNoLeidas, LecturaRechazadaDeNuevoAlAceptarSeNombra) {
    testsupport::rechazarClaves({QStringLiteral("UsaFacturacionPorLote")});
    const auto frm = cargar();
    const QString antes = baseDeDatos();
    const qsizetype alAceptar = ui_.messages().size();
    EXPECT_FALSE(settings::Aceptar(frm->formulario()));
    ado::refuseReads({});
    const QStringList mezcladas = testsupport::filasMezcladas(antes, antes, baseDeDatos());
    EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.join('\n').toStdString();
    const QStringList mensajes = textos().mid(alAceptar);
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
    EXPECT_TRUE(mensajes[0].contains("USAFACTURACIONPORLOTE")) << mensajes[0].toStdString();
    EXPECT_FALSE(mensajes[0].contains("quedó grabada")) << mensajes[0].toStdString();
}

} // namespace
