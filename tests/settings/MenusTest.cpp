// Menu entries and grants written by the settings: the business-type entries, the invoicing batch and
// the user menu, checked in TA_MENU and TA_TAREAS of a fresh demo database.

#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Menus.h"
#include "support/ProgramDb.h"

#include <QCheckBox>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Each test starts from the base fixture's database with the global administrator flag on and the
// two rows below added, so a grant can be checked against a plain user with a quoted name and
// against a group.
class MenusTest : public testsupport::ProgramDb {
protected:
    MenusTest() {
        // Set in the constructor so that every test, and every write it triggers, runs with the
        // flag already on.
        kv::gDB().gEsAdmin = true;
        // Two users and one group besides the demo's administrator and its group.
        ejecutar(
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, EsGrupo) VALUES "
            "('O''BRIEN', 'kv000mn', '', 0, 0), ('VENDEDORES', 'kv000mn', '', 0, 1)");
    }

    // These expectations read a NULL as an empty text.
    QStringList filas(const QString& sql) { return testsupport::filasDe(mirada_, sql, QString()); }

    // The users holding the entry, in name order.
    QStringList permisos(const QString& clave) {
        // Each row reads USUARIO|SISTEMA, ordered by user, so the result can be compared whole
        // against kUsuarios; an entry with no grants gives an empty list.
        return filas("SELECT USUARIO || '|' || SISTEMA FROM TA_TAREAS WHERE TAREA = " +
                     ado::quoteLiteral(clave) + " ORDER BY USUARIO");
    }

    // The pattern goes to LIKE, so "D6001%" returns D6001, D600101 and D600102 together, in key
    // order.
    QStringList entradas(const QString& patron) {
        return filas("SELECT CLAVE FROM TA_MENU WHERE CLAVE LIKE " + ado::quoteLiteral(patron) +
                     " ORDER BY CLAVE");
    }

    // Runs the steps as a save does, inside one transaction; the steps that were refused alone.
    QStringList enUnaGrabacion(const std::function<void(kv::Transaccion&)>& pasos) {
        // Each step the transaction reports as refused on its own lands here, while the
        // transaction as a whole is still expected to succeed.
        QStringList incompletos;
        EXPECT_TRUE(kv::EjecutarEnTransaccion(kv::gDB(), "Grabar configuración", pasos, &incompletos));
        return incompletos;
    }

    // ADMIN and O'BRIEN, but not the VENDEDORES group: a written grant is expected once for each
    // user and never for a group, with SISTEMA in upper case.
    const QStringList kUsuarios = {"ADMIN|KV000MN", "O'BRIEN|KV000MN"};
};

// The statement for the first restaurant entry must match the menu's insertion text character for
// character, including the space before the closing parenthesis.
TEST_F(MenusTest, LaSentenciaDeUnaEntradaEsLaDelMenu) {
    EXPECT_EQ(settings::SentenciaEntradaMenu(settings::EntradasRubro("usamodulorestaurante").first()),
              "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
              "VALUES('KOVO','D60','D6000','Control de Mesas','Factura','SHELL:" +
                  settings::programa::kControlMesas + "',1 )");
}

// One batch that tests for the entry inside the database: the standard insertion when it is missing,
// else the enabling.
TEST_F(MenusTest, LaEntradaDelRestauranteEsUnSoloLote) {
    // The whole check runs inside the database as a single batch: INSERT when D6000 is missing,
    // otherwise an UPDATE that only re-enables it.
    EXPECT_EQ(settings::SentenciaMenuRestaurante(),
              "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') "
              "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
              "VALUES('KOVO','D60','D6000','Control de Mesas','Factura','SHELL:" +
                  settings::programa::kControlMesas +
                  "',1 ) ELSE update ta_menu set habilitado = 1 where clave = 'D6000'");
    // With the entry removed, the first call below takes the INSERT branch.
    ejecutar("DELETE FROM TA_MENU WHERE CLAVE = 'D6000'");
    // The first pass inserts and the second takes the ELSE branch; the row is disabled after each
    // pass so that every call has to enable it again.
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_TRUE(settings::MenuRestaurante());
        EXPECT_EQ(filas("SELECT HABILITADO FROM TA_MENU WHERE CLAVE = 'D6000'"), QStringList{"1"});
        ejecutar("UPDATE TA_MENU SET HABILITADO = 0 WHERE CLAVE = 'D6000'");
    }
    // A third call on a disabled row that already exists, as a save would find it.
    EXPECT_TRUE(settings::MenuRestaurante());
    EXPECT_EQ(filas("SELECT HABILITADO FROM TA_MENU WHERE CLAVE = 'D6000'"), QStringList{"1"});
    // The restaurant batch writes only the menu row and grants no user.
    EXPECT_TRUE(permisos("D6000").isEmpty());
}

// The cases run one after another on the same database, so entries added by an earlier case
// remain; "antes" takes a new snapshot each time so that only that case's additions are compared.
TEST_F(MenusTest, LasEntradasDelRubroSeAgreganConSusPermisos) {
    struct Caso {
        QString opcion;
        // Entries inserted by the test beforehand, which the step must neither repeat nor grant:
        // with D0160 present, SincronizaPrecios adds only D016015, and with D8056 present,
        // Corralon adds nothing.
        QStringList presentes; // entries already in TA_MENU before the step
        QStringList agregadas;
    };
    const Caso casos[] = {
        {"UsaModuloRestaurante", {}, {"D6000", "D6054"}},
        {"SincronizaPrecios", {"D0160"}, {"D016015"}},
        {"Corralon", {"D8056"}, {}},
        {"CutSystem", {}, {"D6045"}},
        {"Encomiendas", {}, {"D6051"}},
        {"Personalizado", {}, {}},
    };
    // Personalizado is expected to add no entry at all.
    for (const Caso& c : casos) {
        for (const QString& clave : c.presentes)
            ejecutar("INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE) VALUES ('KOVO', 'D', '" + clave +
                     "', 'x')");
        // Snapshot of every key before the step; the difference after it is the set of keys the
        // step wrote.
        const QStringList antes = filas("SELECT CLAVE FROM TA_MENU ORDER BY CLAVE");
        EXPECT_TRUE(enUnaGrabacion([&](kv::Transaccion& t) {
                        settings::AgregarEntradasRubro(t, c.opcion);
                    }).isEmpty());

        QStringList nuevas = filas("SELECT CLAVE FROM TA_MENU ORDER BY CLAVE");
        // Removing each old key once leaves only the keys the step added, in key order.
        for (const QString& clave : antes) nuevas.removeOne(clave);
        EXPECT_EQ(nuevas, c.agregadas) << c.opcion.toStdString();
        // Every added entry is granted to both users, and none of the entries that were already
        // there gets a grant.
        for (const QString& clave : c.agregadas) EXPECT_EQ(permisos(clave), kUsuarios) << clave.toStdString();
        for (const QString& clave : c.presentes)
            EXPECT_TRUE(permisos(clave).isEmpty()) << clave.toStdString();
    }
    // Ordered by key: D016015, then D6054, then D8056. D8056 keeps the title and name the test
    // gave it. ORDEN IS NULL yields 1 for all three rows, so no order is written.
    EXPECT_EQ(filas("SELECT TITULO, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN IS NULL FROM TA_MENU "
                    "WHERE CLAVE IN ('D8056', 'D016015', 'D6054') ORDER BY CLAVE"),
              (QStringList{"D0160|Sincronizacion Listas de Precios Proveedores|" +
                               settings::kImagenSincronizaPrecios +
                               "|SHELL:" + settings::programa::kSincronizaPrecios + "|1|1",
                           "D60|Carga de Comprobantes - MODO GRAFICO|Factura|SHELL:" +
                               settings::programa::kPuntoDeVentaGrafico + "|1|1",
                           "D|x|||1|1"}));
    // The step reports nothing to the user.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Checked, partially checked and unchecked boxes on a real form decide which business-type entries
// the step writes.
TEST_F(MenusTest, ElPasoDelRubroSoloAtiendeLasCasillasMarcadas) {
    settings::FormularioConfiguracion f;
    f.chk("CutSystem")->setChecked(true);
    f.chk("Corralon")->setCheckState(Qt::PartiallyChecked);
    f.chk("UsaModuloRestaurante")->setChecked(false);
    EXPECT_TRUE(enUnaGrabacion([&](kv::Transaccion& t) { settings::AgregarMenusRubros(t, f); }).isEmpty());
    // The checked CutSystem box adds D6045.
    EXPECT_EQ(entradas("D6045"), QStringList{"D6045"});
    // The partially checked Corralon box is expected to leave D8056 with this name (trailing space
    // included) and a "Shell:" process.
    EXPECT_EQ(filas("SELECT NOMBRE, PROCESO FROM TA_MENU WHERE CLAVE = 'D8056'"),
              QStringList{"Pendientes de Entrega |Shell:" + settings::programa::kPendientesEntrega});
    // The unchecked restaurant box and the boxes not touched here must not write their entries.
    EXPECT_TRUE(
        filas("SELECT CLAVE FROM TA_MENU WHERE CLAVE IN ('D6000', 'D6054', 'D0160', 'D016015', 'D6051')")
            .isEmpty());
}

// With true, D6001 gets an empty process, its two children carry the sales program (the second
// with an extra parameter), and D016018 is added. With false, only D6001 is written, running the
// sales program itself.
TEST_F(MenusTest, LaFacturacionElectronicaSeConfirmaYSeOtorga) {
    struct Caso {
        bool enUso;
        QStringList filas; // CLAVE|TITULO|NOMBRE|PROCESO
        bool otorgadas;
    };
    const QString ventas = "SHELL:" + settings::programa::kVentas;
    const Caso casos[] = {
        {true,
         {"D016018|D0160|Almacenamiento de Duplicados Electrónicos|SHELL:" +
              settings::programa::kDuplicadosElectronicos,
          "D6001|D60|Carga de Comprobantes|", "D600101|D6001|Facturación|" + ventas,
          "D600102|D6001|Facturación Electrónica|" + ventas + " @ParametroAdicional= FacturaElectronica"},
         true},
        {false, {"D6001|D60|Carga de Comprobantes|" + ventas}, false},
    };
    for (const Caso& c : casos) {
        // The four keys and their grants are removed first, so each case writes from nothing.
        ejecutar("DELETE FROM TA_MENU WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018')");
        ejecutar("DELETE FROM TA_TAREAS WHERE TAREA IN ('D6001', 'D600101', 'D600102', 'D016018')");
        EXPECT_TRUE(settings::HabilitarFCElectronica(c.enUso));
        EXPECT_EQ(filas("SELECT CLAVE, TITULO, NOMBRE, PROCESO FROM TA_MENU "
                        "WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018') ORDER BY CLAVE"),
                  c.filas);
        // Grants are expected only for entries that were actually written, and only when invoicing
        // is in use.
        for (const QString clave : {"D6001", "D600101", "D600102", "D016018"}) {
            const bool escrita = filas("SELECT 1 FROM TA_MENU WHERE CLAVE = '" + clave + "'").size() == 1;
            EXPECT_EQ(permisos(clave), c.otorgadas && escrita ? kUsuarios : QStringList())
                << clave.toStdString();
        }
    }
}

// The database refuses the repeated "Carga de Comprobantes": the whole batch is undone.
TEST_F(MenusTest, LaFacturacionElectronicaSeDeshaceAnteUnError) {
    // With this index a second D6001 row is refused, so the first batch insertion of that key
    // fails.
    esquema("CREATE UNIQUE INDEX UX_TA_MENU_CLAVE ON TA_MENU (CLAVE COLLATE BINARY)");
    ejecutar(
        "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, PROCESO) VALUES "
        "('KOVO', 'D60', 'D6001', 'Carga de Comprobantes', 'SHELL:KV060.EXE')");
    // The existing D6001 makes the batch fail. Afterwards only that original row remains, D016018
    // is not written, and no grant survives.
    EXPECT_FALSE(settings::HabilitarFCElectronica(true));
    EXPECT_EQ(entradas("D6001%"), QStringList{"D6001"});
    EXPECT_TRUE(entradas("D016018").isEmpty());
    EXPECT_TRUE(filas("SELECT TAREA FROM TA_TAREAS WHERE TAREA IN ('D6001', 'D600101', 'D600102', 'D016018')")
                    .isEmpty());

    // No transaction is left open: what runs next is committed at once.
    kv::gDB().EjecutaConsultaSQL("UPDATE TA_MENU SET HABILITADO = 0 WHERE TITULO = 'D60'");
    // Every D60 entry, including the pre-existing D6001, must now read as disabled.
    EXPECT_EQ(filas("SELECT DISTINCT HABILITADO FROM TA_MENU WHERE TITULO = 'D60'"), QStringList{"0"});
}

// Without a unique key on CLAVE a second save must not repeat the entries nor their grants; an
// entry already there stops the whole batch as a repeated key would.
TEST_F(MenusTest, LaFacturacionElectronicaNoRepiteEntradas) {
    // All four combinations of arguments for the first and second calls; the second call is
    // expected to fail whatever the flags are.
    const struct {
        bool primero;
        bool segundo;
    } casos[] = {{true, true}, {false, false}, {false, true}, {true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.primero) + "/" + std::to_string(c.segundo));
        ejecutar("DELETE FROM TA_MENU WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018')");
        ejecutar("DELETE FROM TA_TAREAS WHERE TAREA IN ('D6001', 'D600101', 'D600102', 'D016018')");
        // On cleared keys the first call must succeed, otherwise the snapshots below would mean
        // nothing.
        ASSERT_TRUE(settings::HabilitarFCElectronica(c.primero));
        const QStringList menu = entradas("D%");
        // Snapshot of every grant as USUARIO||TAREA, to show that the refused second call added no
        // grant.
        const QStringList tareas = filas("SELECT USUARIO || TAREA FROM TA_TAREAS ORDER BY 1");
        EXPECT_FALSE(settings::HabilitarFCElectronica(c.segundo));
        EXPECT_EQ(entradas("D%"), menu);
        EXPECT_EQ(filas("SELECT USUARIO || TAREA FROM TA_TAREAS ORDER BY 1"), tareas);
    }
}

// An empty list of rows returns true and leaves the existing D96 parent and its child unchanged.
TEST_F(MenusTest, SinFilasConNombreElMenuDelUsuarioQuedaComoEstaba) {
    ejecutar(
        "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES "
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Viejo', 'Utilidades', 'viejo.exe', 1, 'D9601')");
    EXPECT_TRUE(settings::GrabarMenuUsuario({}));
    EXPECT_EQ(filas("SELECT CLAVE, NOMBRE FROM TA_MENU WHERE CLAVE LIKE 'D96%' ORDER BY CLAVE"),
              (QStringList{"D96|Usuario", "D96001|Viejo"}));
}

// A grant the database refuses (a unique key on the grants, one of them there already) leaves the batch
// and every other grant: inside a save it is the one step named, on its own nothing is said.
TEST_F(MenusTest, UnPermisoRechazadoDejaLasEntradasYLosDemasPermisos) {
    // With this index, inserting a grant that already exists fails instead of duplicating it.
    esquema(
        "CREATE UNIQUE INDEX UX_TA_TAREAS ON TA_TAREAS (USUARIO COLLATE BINARY, SISTEMA COLLATE BINARY, "
        "TAREA COLLATE BINARY)");
    const QStringList claves = {"D016018", "D6001", "D600101", "D600102"};
    for (const bool dentroDeUnaGrabacion : {true, false}) {
        SCOPED_TRACE(dentroDeUnaGrabacion ? "en una grabación" : "sola");
        ejecutar("DELETE FROM TA_MENU WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018')");
        ejecutar("DELETE FROM TA_TAREAS WHERE TAREA IN ('D6001', 'D600101', 'D600102', 'D016018')");
        // ADMIN already holds D600101, so exactly that one grant of the batch is refused.
        ejecutar("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ADMIN', 'KV000MN', 'D600101')");
        QStringList incompletos;
        if (dentroDeUnaGrabacion) {
            bool escritas = false;
            incompletos = enUnaGrabacion([&](kv::Transaccion& t) {
                // A write from the same save, ahead of the batch, which must be committed together
                // with it.
                kv::gDB().EjecutarOLanzar("UPDATE TA_MENU SET NOMBRE = 'Otro' WHERE CLAVE = 'D60'");
                escritas = settings::HabilitarFCElectronica(t, true);
            });
            // A refused grant still counts as written: the entries stay in place.
            EXPECT_TRUE(escritas);
            EXPECT_EQ(filas("SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'D60'"), QStringList{"Otro"});
        } else {
            EXPECT_TRUE(settings::HabilitarFCElectronica(true));
        }
        EXPECT_EQ(entradas("D6001%") + entradas("D016018"),
                  (QStringList{"D6001", "D600101", "D600102", "D016018"}));
        // Both users end up holding every key, D600101 for ADMIN thanks to the row inserted
        // beforehand.
        for (const QString& clave : claves) EXPECT_EQ(permisos(clave), kUsuarios) << clave.toStdString();
        if (dentroDeUnaGrabacion) {
            // Inside a save, the refused grant is reported as exactly one step, naming the user
            // and the key, and carrying the database's UNIQUE error.
            ASSERT_EQ(incompletos.size(), 1);
            EXPECT_TRUE(incompletos[0].startsWith("Permiso de ADMIN para el menú D600101: "))
                << incompletos[0].toStdString();
            EXPECT_TRUE(incompletos[0].contains("UNIQUE", Qt::CaseInsensitive))
                << incompletos[0].toStdString();
        }
        EXPECT_TRUE(ui_.messages().isEmpty());
    }
}

// The invoicing batch stays all or nothing inside a save: one entry refused takes the batch back, no
// grant is written, and the save's other writes are committed.
TEST_F(MenusTest, LaFacturacionElectronicaDentroDeUnaGrabacionSeDeshaceSola) {
    ejecutar("DELETE FROM TA_MENU WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018')");
    ejecutar("DELETE FROM TA_TAREAS WHERE TAREA IN ('D6001', 'D600101', 'D600102', 'D016018')");
    // The trigger refuses only D016018, so the batch fails after some of its entries may already
    // have been inserted.
    esquema(
        "CREATE TRIGGER SinDuplicados BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D016018' "
        "BEGIN SELECT RAISE(ABORT, 'Entrada no permitida'); END");
    bool escritas = true;
    const QStringList incompletos = enUnaGrabacion([&](kv::Transaccion& t) {
        kv::gDB().EjecutarOLanzar("UPDATE TA_MENU SET NOMBRE = 'Otro' WHERE CLAVE = 'D60'");
        // The batch's own failure is swallowed into a false result, which must leave the
        // surrounding save running.
        escritas = settings::HabilitarFCElectronica(t, true);
    });
    EXPECT_FALSE(escritas);
    // The batch is undone as a whole: no D6001 entries and no grants remain, yet the D60 rename
    // made earlier in the save is committed.
    EXPECT_EQ(entradas("D6001%"), QStringList{});
    EXPECT_EQ(filas("SELECT TAREA FROM TA_TAREAS WHERE TAREA LIKE 'D6001%' OR TAREA = 'D016018'"),
              QStringList{});
    EXPECT_EQ(filas("SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'D60'"), QStringList{"Otro"});
    // The failed batch appears as one step under "Facturación electrónica: ", followed by the
    // trigger's message.
    ASSERT_EQ(incompletos.size(), 1);
    EXPECT_TRUE(incompletos[0].startsWith("Facturación electrónica: ")) << incompletos[0].toStdString();
    EXPECT_TRUE(incompletos[0].contains("Entrada no permitida"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(MenusTest, ElMenuDelUsuarioSeDeshaceSiUnaFilaFalla) {
    ejecutar(
        "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES "
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Viejo', 'Utilidades', 'viejo.exe', 1, 'D9601')");
    // upper() makes the trigger refuse "Malo" whatever its case, so the second row of the list
    // fails.
    esquema(
        "CREATE TRIGGER SinMalo BEFORE INSERT ON TA_MENU WHEN upper(NEW.NOMBRE) = 'MALO' "
        "BEGIN SELECT RAISE(ABORT, 'Nombre no permitido'); END");
    QStringList vistas;
    QString error;
    try {
        // The callback sees the rows in order up to and including the one refused; "Otro" is never
        // reached.
        settings::GrabarMenuUsuario({{1, "Bueno", "b.exe"}, {2, "Malo", "m.exe"}, {3, "Otro", ""}},
                                    [&](const settings::FilaMenuUsuario& f) { vistas << f.nombre; });
    } catch (const core::AppError& e) {
        error = e.description();
    }
    EXPECT_EQ(vistas, (QStringList{"Bueno", "Malo"}));
    // The AppError carries the trigger's text, then two CRLFs, then the nothing-stored text; the
    // function itself shows no message.
    EXPECT_EQ(error, "Nombre no permitido\r\n\r\n" + kv::NadaGrabado())
        << "the refusal reaches the caller, who shows it with the words that nothing was stored";
    EXPECT_TRUE(ui_.messages().isEmpty());
    // The old D96 rows are back, so the rows saved before the failing one were undone as well.
    EXPECT_EQ(filas("SELECT CLAVE, NOMBRE FROM TA_MENU WHERE CLAVE LIKE 'D96%' ORDER BY CLAVE"),
              (QStringList{"D96|Usuario", "D96001|Viejo"}));
}

} // namespace
