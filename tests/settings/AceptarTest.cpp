// The settings form's Accept as a whole, on a fresh demo database: a check that refuses, or a value the
// database refuses, leaves every table and the workstation files exactly as they were; and a connection
// lost at the operations of the whole Accept ends, answered Yes or No, with the database as before the
// Accept or as after a clean one, never in between, the operator asked once.

#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrillasPrueba.h"
#include "settings/GruposDepositos.h"
#include "support/Barridos.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

class AceptarTest : public settingstest::GrabacionFixture {
public:
    // For the cases of a table: the schema and rows a case starts from.
    void cambiarEsquema(const QString& sql) { esquema(sql); }
    void cambiarFilas(const QString& sql) { ejecutar(sql); }

protected:
    AceptarTest() {
        // Rows carry the time they were written: one fixed time makes two clean Accepts equal.
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~AceptarTest() override { core::setClock({}); }

    std::unique_ptr<FormularioConfiguracion> formulario() {
        auto f = std::make_unique<FormularioConfiguracion>();
        f->CargarCfg();
        return f;
    }
};

// ---- checks and refusals: nothing of the Accept is stored ----------------------------------------------

struct Rechazo {
    const char* nombre;
    std::function<void(AceptarTest&, FormularioConfiguracion&)> preparar;
    const char* mensaje; // the start of what the operator reads
};

class AceptarRechazado : public AceptarTest, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(AceptarRechazado, NoCambiaNingunaTablaNiArchivo) {
    const Rechazo& caso = GetParam();
    auto f = formulario();
    // Changes of every kind the Accept writes, so that anything written would show.
    f->txt("PISO")->setText("9");
    f->TxtCtaDifMercaderia->setText("5110");
    f->txt("STOCK_DIASANALISIS")->setText("45");
    f->txt("Stock_Grupo1_nombre")->setText("Norte");
    f->chk("ModuloVenta")->setChecked(!f->chk("ModuloVenta")->isChecked());
    f->rtf("OBS_ENC")->setPlainText("Otro encabezado");
    f->MSFlexGrid4->setItem(1, 0, new QTableWidgetItem("521010001"));
    caso.preparar(*this, *f);
    ejecutar("INSERT INTO AC_VentasFormTStock (IDARTICULO, CANTIDAD) VALUES ('A', 1)");
    const QString base = baseDeDatos();
    const QStringList archivosAntes = archivos();

    EXPECT_FALSE(settings::Aceptar(*f));
    ASSERT_FALSE(ui_.messages().isEmpty());
    EXPECT_TRUE(ui_.messages().last().text.startsWith(QString::fromUtf8(caso.mensaje)))
        << ui_.messages().last().text.toStdString();
    EXPECT_EQ(baseDeDatos(), base);
    EXPECT_EQ(archivos(), archivosAntes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AceptarRechazado,
    ::testing::Values(
        Rechazo{"MenuDelUsuarioSinProceso",
                [](AceptarTest&, FormularioConfiguracion& f) {
                    f.MSFlexGrid6->setItem(1, 0, new QTableWidgetItem("Planilla"));
                },
                "El ítem \"Planilla\" del Menú del Usuario no tiene Proceso"},
        // A value the database refuses stops its write, and the whole Accept with it.
        Rechazo{"ValorConNul",
                [](AceptarTest&, FormularioConfiguracion& f) {
                    f.txt("NOMBRE")->setText(QStringLiteral("Empresa") + QChar(0) + QStringLiteral("Falsa"));
                },
                ""},
        // A refusal of a later write of the Accept undoes the earlier ones too.
        // A read refused inside the save (an older database without the chart) is no lost
        // link: one message with what was being done and the reason, no question.
        Rechazo{"LecturaRechazada",
                [](AceptarTest& t, FormularioConfiguracion&) { t.cambiarEsquema("DROP TABLE MA_CUENTAS"); },
                // The cash account is as the load left it: the account typed into the grid is the one
                // checked.
                "No se pudo comprobar la cuenta 521010001 de la fila 1 de \"Cuentas de Gastos\": "},
        Rechazo{"CuentasDeValesRechazadas",
                [](AceptarTest& t, FormularioConfiguracion&) {
                    t.cambiarEsquema(
                        "CREATE TRIGGER SinCuentas BEFORE DELETE ON V_TA_CUENTASCOMISION "
                        "BEGIN SELECT RAISE(ABORT, 'Cuentas cerradas'); END");
                },
                "Cuentas cerradas"}),
    [](const ::testing::TestParamInfo<Rechazo>& info) { return std::string(info.param.nombre); });

// ---- steps the save may leave undone: refused alone, named after the commit ------------------------------

struct PasoRechazado {
    const char* nombre;
    std::function<void(AceptarTest&, FormularioConfiguracion&)> preparar;
    const char* paso;     // the step the message names
    const char* motivo;   // the database's reason it carries
    const char* consulta; // what the step would have written, with what stays beside it
    QStringList despues;  // ... and what that query gives after the Accept
};

class AceptarConPasoRechazado : public AceptarTest, public ::testing::WithParamInterface<PasoRechazado> {};

TEST_P(AceptarConPasoRechazado, GrabaLaConfiguracionYNombraElPaso) {
    const PasoRechazado& caso = GetParam();
    auto f = formulario();
    f->txt("PISO")->setText("9");
    caso.preparar(*this, *f);

    EXPECT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PISO'"), QStringList{"9"});
    EXPECT_EQ(filas(QString::fromUtf8(caso.consulta)), caso.despues);
    // One message, naming the one step refused with the database's reason.
    ASSERT_EQ(ui_.messages().size(), 1) << textos().join("\n").toStdString();
    const QString texto = ui_.messages()[0].text;
    EXPECT_TRUE(texto.startsWith("La configuración quedó grabada en la base de datos"))
        << texto.toStdString();
    const QStringList pasos = texto.section("\r\n\r\n", 1).split("\r\n");
    ASSERT_EQ(pasos.size(), 1) << texto.toStdString();
    EXPECT_TRUE(pasos[0].startsWith(QString::fromUtf8(caso.paso) + ": ")) << texto.toStdString();
    EXPECT_TRUE(pasos[0].contains(QString::fromUtf8(caso.motivo), Qt::CaseInsensitive))
        << texto.toStdString();
}

// A second user that is not a group, so that a grant refused for one user shows beside the other's.
void otroUsuario(AceptarTest& t) {
    t.cambiarFilas(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, EsGrupo) "
        "VALUES ('VENDEDOR', 'kv000mn', '', 0, 0)");
}

INSTANTIATE_TEST_SUITE_P(
    Pasos, AceptarConPasoRechazado,
    ::testing::Values(
        // An older database without the analysis table: every Accept that changes the period still saves.
        PasoRechazado{"SinTablaDeAnalisis",
                      [](AceptarTest& t, FormularioConfiguracion& f) {
                          t.cambiarEsquema("DROP TABLE AC_VentasFormTStock");
                          f.txt("STOCK_DIASANALISIS")->setText("45");
                      },
                      "Vaciar el análisis de ventas para stock",
                      "AC_VentasFormTStock",
                      "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PISO' AND 1 = 0",
                      {}},
        PasoRechazado{"RenombrarGrupos",
                      [](AceptarTest& t, FormularioConfiguracion& f) {
                          t.cambiarFilas("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'Sur'");
                          t.cambiarFilas(
                              "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                              "VALUES ('DATOS', 'STOCK_GRUPO1_NOMBRE', 'Sur')");
                          t.cambiarEsquema(
                              "CREATE TRIGGER SinGrupo BEFORE UPDATE ON V_TA_UNIDADNEGOCIO "
                              "BEGIN SELECT RAISE(ABORT, 'Unidades cerradas'); END");
                          f.txt("Stock_Grupo1_nombre")->setText("Norte");
                      },
                      "Renombrar los grupos de depósitos",
                      "Unidades cerradas",
                      "SELECT GRUPO FROM V_TA_UNIDADNEGOCIO",
                      {"Sur"}},
        PasoRechazado{
            "UnidadesMaderera",
            [](AceptarTest& t, FormularioConfiguracion& f) {
                t.cambiarEsquema(
                    "CREATE TRIGGER SinUnidad BEFORE INSERT ON V_TA_UNIDAD WHEN NEW.IDUNIDAD LIKE '%P2' "
                    "BEGIN SELECT RAISE(ABORT, 'Unidades de solo lectura'); END");
                f.chk("Maderera")->setChecked(true);
                f.txt("MAD_P2")->setText("P2");
                f.txt("MAD_ML")->setText("ML");
            },
            "Unidad P2 de la maderera",
            "Unidades de solo lectura",
            "SELECT trim(IDUNIDAD) FROM V_TA_UNIDAD ORDER BY 1",
            {"HJ", "M2", "ML", "T", "UN"}},
        // Each grant and each business-type entry is a statement of its own: one refused leaves the others.
        PasoRechazado{
            "PermisoDeRubro",
            [](AceptarTest& t, FormularioConfiguracion& f) {
                otroUsuario(t);
                t.cambiarEsquema(
                    "CREATE TRIGGER SinPermiso BEFORE INSERT ON TA_TAREAS WHEN NEW.USUARIO = 'ADMIN' "
                    "BEGIN SELECT RAISE(ABORT, 'Permisos cerrados'); END");
                f.chk("CutSystem")->setChecked(true);
            },
            "Permiso de ADMIN para el menú D6045",
            "Permisos cerrados",
            "SELECT 'menú ' || CLAVE FROM TA_MENU WHERE CLAVE = 'D6045' UNION ALL "
            "SELECT 'permiso ' || USUARIO FROM TA_TAREAS WHERE TAREA = 'D6045' ORDER BY 1",
            {"menú D6045", "permiso VENDEDOR"}},
        PasoRechazado{"EntradaDeRubro",
                      [](AceptarTest& t, FormularioConfiguracion& f) {
                          t.cambiarEsquema(
                              "CREATE TRIGGER SinEntrada BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D0160' "
                              "BEGIN SELECT RAISE(ABORT, 'Entrada cerrada'); END");
                          f.chk("SincronizaPrecios")->setChecked(true);
                      },
                      "Menú D0160 (Interfaces)",
                      "Entrada cerrada",
                      "SELECT 'menú ' || CLAVE FROM TA_MENU WHERE CLAVE LIKE 'D0160%' UNION ALL "
                      "SELECT 'permiso ' || TAREA FROM TA_TAREAS WHERE TAREA LIKE 'D0160%' ORDER BY 1",
                      {"menú D016015", "permiso D0160", "permiso D016015"}},
        // With a unique key on the grants and one of them there already, the invoicing entries and the
        // other grants are written all the same.
        PasoRechazado{"PermisoDeFacturaRepetido",
                      [](AceptarTest& t, FormularioConfiguracion& f) {
                          otroUsuario(t);
                          t.cambiarEsquema(
                              "CREATE UNIQUE INDEX UX_TA_TAREAS ON TA_TAREAS (USUARIO COLLATE BINARY, "
                              "SISTEMA COLLATE BINARY, TAREA COLLATE BINARY)");
                          t.cambiarFilas(
                              "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) "
                              "VALUES ('ADMIN', 'KV000MN', 'D600101')");
                          f.chk("UsaFCElectronica")->setChecked(true);
                      },
                      "Permiso de ADMIN para el menú D600101",
                      "UNIQUE",
                      "SELECT CLAVE, (SELECT COUNT(*) FROM TA_TAREAS WHERE TAREA = CLAVE) FROM TA_MENU "
                      "WHERE CLAVE LIKE 'D6001%' OR CLAVE = 'D016018' ORDER BY CLAVE",
                      {"D016018|2", "D6001|2", "D600101|2", "D600102|2"}},
        // The module switches: the refused one leaves its entries as they were, the others switch.
        PasoRechazado{
            "InterruptorDeModulo",
            [](AceptarTest& t, FormularioConfiguracion& f) {
                t.cambiarEsquema(
                    "CREATE TRIGGER SinVentas BEFORE UPDATE ON TA_MENU WHEN NEW.CLAVE = 'D6002' "
                    "BEGIN SELECT RAISE(ABORT, 'Ventas cerrado'); END");
                f.txt("TitVentas")->setText("D60");
                f.txt("TitStock")->setText("D80");
                f.chk("ModuloVenta")->setChecked(false);
                f.chk("ModuloStock")->setChecked(false);
            },
            "Habilitación de los menús de D60",
            "Ventas cerrado",
            "SELECT CLAVE, HABILITADO FROM TA_MENU WHERE CLAVE IN ('D6002', 'D8001') ORDER BY CLAVE",
            {"D6002|1", "D8001|0"}},
        // An entry "Por Lote" under no module, so that only the batch-invoicing switch reaches it.
        PasoRechazado{
            "InterruptorPorLote",
            [](AceptarTest& t, FormularioConfiguracion& f) {
                t.cambiarFilas(
                    "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO) "
                    "VALUES ('KOVO', 'D01', 'D0199', 'Etiquetas Por Lote', 'Stock', 'SHELL:KV099.EXE', 1)");
                t.cambiarEsquema(
                    "CREATE TRIGGER SinLote BEFORE UPDATE ON TA_MENU WHEN NEW.CLAVE = 'D0199' "
                    "BEGIN SELECT RAISE(ABORT, 'Lote cerrado'); END");
                f.txt("TitStock")->setText("D80");
                f.chk("ModuloStock")->setChecked(false);
                f.chk("UsaFacturacionPorLote")->setChecked(false);
            },
            "Habilitación de los menús Por Lote",
            "Lote cerrado",
            "SELECT CLAVE, HABILITADO FROM TA_MENU WHERE CLAVE IN ('D0199', 'D8001') ORDER BY CLAVE",
            {"D0199|1", "D8001|0"}},
        // A setting the store writes on its own (not a bound box's row) keeps its stored value.
        PasoRechazado{"OpcionDelAlmacen",
                      [](AceptarTest& t, FormularioConfiguracion&) {
                          t.cambiarFilas("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CONDIVA'");
                          t.cambiarFilas(
                              "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                              "'CONDIVA', 'VIEJO')");
                          for (const char* cuando : {"INSERT", "UPDATE"})
                              t.cambiarEsquema(
                                  QStringLiteral("CREATE TRIGGER SinCondiva%1 BEFORE %1 ON TA_CONFIGURACION "
                                                 "WHEN upper(NEW.CLAVE) = 'CONDIVA' "
                                                 "BEGIN SELECT RAISE(ABORT, 'Condición cerrada'); END")
                                      .arg(cuando));
                      },
                      "Opción CONDIVA",
                      "Condición cerrada",
                      "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CONDIVA'",
                      {"VIEJO"}},
        // The user menu is rebuilt whole or not at all: one entry refused keeps the stored menu.
        PasoRechazado{
            "MenuDelUsuario",
            [](AceptarTest& t, FormularioConfiguracion& f) {
                t.cambiarFilas(
                    "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) "
                    "VALUES ('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'), "
                    "('KOVO', 'D96', 'D96001', 'Viejo', 'Utilidades', 'viejo.exe', 1, 'D9601')");
                t.cambiarEsquema(
                    "CREATE TRIGGER SinMalo BEFORE INSERT ON TA_MENU WHEN NEW.NOMBRE = 'Malo' "
                    "BEGIN SELECT RAISE(ABORT, 'Nombre no permitido'); END");
                f.MSFlexGrid6->setRowCount(std::max(3, f.MSFlexGrid6->rowCount()));
                const char* celdas[2][2] = {{"Uno", "u.exe"}, {"Malo", "m.exe"}};
                for (int fila = 0; fila < 2; ++fila)
                    for (int columna = 0; columna < 2; ++columna)
                        f.MSFlexGrid6->setItem(fila + 1, columna,
                                               new QTableWidgetItem(celdas[fila][columna]));
            },
            "Menú del usuario",
            "Nombre no permitido",
            "SELECT CLAVE, NOMBRE FROM TA_MENU WHERE CLAVE LIKE 'D96%' ORDER BY CLAVE",
            {"D96|Usuario", "D96001|Viejo"}},
        PasoRechazado{"MenuDeMesas",
                      [](AceptarTest& t, FormularioConfiguracion&) {
                          t.cambiarEsquema(
                              "CREATE TRIGGER SinMesas BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D6000' "
                              "BEGIN SELECT RAISE(ABORT, 'Mesas cerrado'); END");
                      },
                      "Menú Control de Mesas",
                      "Mesas cerrado",
                      "SELECT CLAVE FROM TA_MENU WHERE CLAVE = 'D6000'",
                      {}},
        // The invoicing batch keeps its own all or nothing, and the rest is committed.
        PasoRechazado{"FacturacionElectronica",
                      [](AceptarTest& t, FormularioConfiguracion& f) {
                          t.cambiarFilas(
                              "DELETE FROM TA_MENU WHERE CLAVE LIKE 'D6001%' OR CLAVE = 'D016018'");
                          t.cambiarEsquema(
                              "CREATE TRIGGER SinMenu BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D016018' "
                              "BEGIN SELECT RAISE(ABORT, 'Menú cerrado'); END");
                          f.chk("UsaFCElectronica")->setChecked(true);
                      },
                      "Facturación electrónica",
                      "Menú cerrado",
                      "SELECT CLAVE FROM TA_MENU WHERE CLAVE LIKE 'D6001%' OR CLAVE = 'D016018'",
                      {}}),
    [](const ::testing::TestParamInfo<PasoRechazado>& info) { return std::string(info.param.nombre); });

// ---- a connection lost at the operations of the whole Accept -------------------------------------------

struct Corrida {
    int operacion = 0;
    int preguntas = 0;
    QStringList otros;
    QString base;
};

bool esLaPregunta(const ui::MessageShown& m) {
    return m.title == QLatin1String("AVISO AL OPERADOR") &&
           m.text.contains("No se grabó ninguno de sus cambios");
}

class AceptarConPerdida : public AceptarTest {
protected:
    // One run of the Accept with the loss injected at operation k.
    Corrida correr(FormularioConfiguracion& f, int k, int respuesta) {
        Corrida c;
        c.operacion = k;
        for (const ui::MessageShown& m :
             testsupport::conPerdidaEn(k, respuesta, [&] { settings::Aceptar(f); })) {
            if (esLaPregunta(m))
                ++c.preguntas;
            else
                c.otros << m.text;
        }
        c.base = baseDeDatos();
        return c;
    }

    // Every operation from the first through the reads the Accept decides from and into its writes (the
    // first `cabeza`), then every 37th and the last, to keep the suite's time; KV_PERDIDA_EXHAUSTIVA=1
    // tries every one.
    static QList<int> puntos(int total, int cabeza) {
        QList<int> lista;
        for (int k = 0; k < std::min(total, cabeza); ++k) lista << k;
        for (int k : testsupport::puntosDePerdida(total, 37))
            if (k >= cabeza) lista << k;
        if (qEnvironmentVariableIntValue("KV_PERDIDA_EXHAUSTIVA") == 1)
            return testsupport::puntosDePerdida(total, 1);
        return lista;
    }

    // The loss at each of those operations of the Accept, answered Yes and No: answered Yes, the run after
    // the reconnection decides again from what it reads then and ends exactly as a clean Accept, saying what
    // a clean Accept says; answered No after the question, nothing of the Accept stays; a loss the operator
    // is not asked about (after the commit) leaves the clean Accept.
    void perderEnCadaOperacion(FormularioConfiguracion& f, int cabeza, const char* nombre) {
        guardarEstado();
        const QString antes = baseDeDatos();
        const qsizetype alLimpiar = textos().size();
        const int total = testsupport::operacionesDe([&] { settings::Aceptar(f); });
        const QStringList limpios = textos().mid(alLimpiar);
        const QString despues = baseDeDatos();
        ASSERT_NE(antes, despues);
        ASSERT_GT(total, 100);

        int corridas = 0, parciales = 0, falsos = 0, deMas = 0;
        for (int respuesta : {core::kYes, core::kNo}) {
            int preguntadas = 0;
            int corridasRespuesta = 0;
            for (int k : puntos(total, cabeza)) {
                SCOPED_TRACE(QStringLiteral("operación %1 de %2, respuesta %3")
                                 .arg(k)
                                 .arg(total)
                                 .arg(respuesta)
                                 .toStdString());
                restaurarEstado();
                const Corrida c = correr(f, k, respuesta);
                ++corridas;
                ++corridasRespuesta;
                if (c.preguntas > 1) deMas += c.preguntas - 1;
                ASSERT_LE(c.preguntas, 1);
                preguntadas += c.preguntas;
                const bool dejada = c.preguntas == 1 && respuesta == core::kNo;
                const QString esperada = dejada ? antes : despues;
                if (c.base != esperada) ++parciales;
                EXPECT_TRUE(c.base == esperada)
                    << (dejada ? "answered No, nothing of the Accept stays" : "the Accept is stored whole")
                    << diferencia(c.base, esperada);
                // Beside the question, what a clean Accept says (the statistics' installer, not SQL Server
                // here) and nothing more; answered No, not even that.
                const QStringList deMasAqui =
                    testsupport::mensajesDeMas(c.otros, dejada ? QStringList() : limpios);
                bool falso = !deMasAqui.isEmpty();
                for (const QString& otro : c.otros)
                    if (testsupport::hablaDeReconectar(otro)) falso = true;
                if (falso) ++falsos;
                EXPECT_FALSE(falso) << c.otros.join(" / ").toStdString();
                if (k == total - 1) break;
            }
            // Nearly every operation of the Accept is inside its transaction.
            EXPECT_GE(preguntadas, corridasRespuesta * 9 / 10);
        }
        restaurarEstado();
        std::printf(
            "Conexión perdida en el Aceptar, %s: %d operaciones, %d corridas, %d grabaciones parciales, "
            "%d mensajes falsos, %d preguntas de más\n",
            nombre, total, corridas, parciales, falsos, deMas);
    }
};

// What the Accept decides by comparing the form with the store must not change when the first run
// read it while the link was down: the period of the stock analysis is unchanged (its rows stay), the
// stock group is renamed on the form (its business units follow it), the statistics are unchanged.
TEST_F(AceptarConPerdida, UnaCajaCambiada) {
    guardar("Stock_Grupo1_Nombre", "NORTE");
    guardar("STOCK_GRUPO1_DEPOSITOS", "1");
    ejecutar("UPDATE V_TA_DEPOSITO SET grupo = 'NORTE'");
    ejecutar("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'NORTE'");
    guardar("STOCK_DIASANALISIS", "30");
    {
        // Saved once, so that the statistics' settings are stored and unchanged.
        auto f = formulario();
        ASSERT_TRUE(settings::Aceptar(*f));
    }
    ejecutar("INSERT INTO AC_VentasFormTStock (IDARTICULO, FECHA, CANTIDAD) VALUES ('A1', '2026-01-05', 3)");
    auto f = formulario();
    f->txt("PISO")->setText("9");
    f->txt("Stock_Grupo1_nombre")->setText("SUR");
    perderEnCadaOperacion(*f, 80, "una caja y un grupo cambiados");
    // The clean Accept the sweep compared with.
    settings::Aceptar(*f);
    EXPECT_EQ(filas("SELECT DISTINCT GRUPO FROM V_TA_UNIDADNEGOCIO"), QStringList{"SUR"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM AC_VentasFormTStock"), QStringList{"1"});
}

TEST_F(AceptarConPerdida, TodasLasCajasCambiadas) {
    auto f = formulario();
    QHash<QString, int> usos;
    for (QWidget* w : f->controlesEnOrden()) {
        const QString clave = w->property("DataField").toString().trimmed().toUpper();
        if (!clave.isEmpty()) ++usos[clave];
    }
    int n = 0;
    for (QWidget* w : f->controlesEnOrden()) {
        const QString clave = w->property("DataField").toString().trimmed();
        // The confidentiality switch asks a question of its own after the commit: left as it is.
        if (clave.isEmpty() || usos.value(clave.toUpper()) != 1 ||
            clave.compare("SS_Confidencialidad", Qt::CaseInsensitive) == 0)
            continue;
        if (auto* caja = qobject_cast<QLineEdit*>(w); caja && caja->echoMode() == QLineEdit::Normal)
            caja->setText(QStringLiteral("Z%1").arg(++n));
        else if (auto* casilla = qobject_cast<QCheckBox*>(w))
            casilla->setChecked(!casilla->isChecked());
    }
    ejecutar(settingstest::CuentasDelFormularioImputables(*f));
    ASSERT_GT(n, 100);
    perderEnCadaOperacion(*f, 0, "todas las cajas cambiadas");
}

} // namespace
