// A setting the settings window's load could not read decides nothing at the Accept. For every key the
// form binds and every key a side effect of the Accept compares, the window loads as the program starts
// it with that key's read refused (the link up) and the Accept follows with nothing typed: the whole database
// ends as an Accept after a clean load leaves it, the load speaks once, the Accept once (naming the settings
// kept and, in the same message, the effects they leave undone), and nobody is asked anything. Keys no side
// effect reads are refused a few groups at a time; every key a side effect compares is refused alone.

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

TEST_F(DecisionesNoLeidas, UnaClaveNoLeidaNoDecideNada) {
    guardarEstado();
    const qsizetype alEmpezar = ui_.messages().size();
    QStringList ligadas;
    {
        const auto frm = cargar();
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

    // Every key a side effect compares alone; the others in groups.
    QStringList solas = clavesEstadisticas();
    for (const settings::EfectoDecidido& efecto : settings::EfectosDeAceptar()) solas << efecto.claves;
    const QList<QStringList> corridas = testsupport::corridasDeClaves(solas, ligadas, 6);

    testsupport::CuentaNoLeidas cuenta;
    for (const QStringList& rechazadas : std::as_const(corridas)) {
        SCOPED_TRACE(rechazadas.mid(0, 4).join(", ").toStdString());
        restaurarEstado();
        const qsizetype alCargar = ui_.messages().size();
        testsupport::rechazarClaves(rechazadas);
        const auto frm = cargar();
        ado::refuseReads({});
        FormularioConfiguracion* f = &frm->formulario();
        const qsizetype alAceptar = ui_.messages().size();
        // A key read by a side effect is read by the load too; a group may hold keys the window reads
        // from elsewhere (the budget texts' files).
        if (rechazadas.size() == 1) {
            EXPECT_TRUE(f->NoLeida(rechazadas[0])) << rechazadas[0].toStdString();
        }
        EXPECT_FALSE(f->ClavesNoLeidas.Vacia());
        // The load speaks once.
        EXPECT_EQ(alAceptar - alCargar, 1) << textos().mid(alCargar).join(" / ").toStdString();

        const bool aceptado = settings::Aceptar(*f);
        EXPECT_TRUE(aceptado);
        const QString despues = baseDeDatos();
        if (despues != limpio) ++cuenta.parciales;
        EXPECT_TRUE(despues == limpio) << diferencia(limpio, despues);

        cuenta.contarPreguntas(ui_.messages().mid(alCargar));
        const QList<ui::MessageShown> alFinal = ui_.messages().mid(alAceptar);
        if (alFinal.size() != 1) cuenta.deMas += int(alFinal.size()) - 1;
        ASSERT_EQ(alFinal.size(), 1) << textos().mid(alAceptar).join(" / ").toStdString();
        const QString aviso = alFinal[0].text;
        // Each effect a refused key decides is named with the settings kept.
        bool falso = testsupport::avisoNoLeidasFalso(
            aviso, settings::EfectosNoHechos(settings::EfectosDeAceptar(), f->ClavesNoLeidas));
        if (rechazadas.size() == 1 && f->ClavesNoLeidas.Ordenadas().size() == 1 &&
            !aviso.contains(rechazadas[0].toUpper()))
            falso = true;
        if (falso) ++cuenta.falsos;
        EXPECT_FALSE(falso) << aviso.toStdString();
    }
    restaurarEstado();
    EXPECT_EQ(cuenta.preguntas, 0);
    cuenta.imprimir("formulario", corridas);
}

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

} // namespace
