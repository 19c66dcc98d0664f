// Rebuilding the restricted accounts view after the save switched account confidentiality: the
// operator's confirmation, the stored setting put back on No, and the two sections of "VISTAS.SQL".

#include "ReglasFixture.h"

#include "config/Cfg.h"
#include "platform/ado/Ado.h"
#include "settings/Confidencialidad.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Confidencialidad = FormularioConReglas;

const QString kPregunta = QStringLiteral(
    "El sistema cambiara la configuracion de Confidencialidad de cuentas, recuerde que debe tener permisos "
    "de "
    "administrador de base de datos\r\n-Confirma???");

struct Corrida {
    QString ruta;
    QString filtro;
};

TEST_F(Confidencialidad, ConfirmacionYRestauracion) {
    const struct {
        const char* caso;
        bool conSeguridad;
        int respuesta;
        QString guardadoAntes; // what the save just stored
        QString guardadoDespues;
        bool corre;
    } casos[] = {
        {"activar y No", true, core::kNo, "SI", "NO", false},
        {"desactivar y No", false, core::kNo, "NO", "SI", false},
        {"activar y Si", true, core::kYes, "SI", "SI", true},
        {"desactivar y Si", false, core::kYes, "NO", "NO", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        guardar("SS_Confidencialidad", c.guardadoAntes);
        ui::ScriptedInteraction interaccion;
        ui::ScopedInteraction usar(interaccion);
        interaccion.queueMessageAnswer(c.respuesta);
        QList<Corrida> corridas;

        settings::Crear_SS(c.conSeguridad, [&](const QString& ruta, const QString& filtro) {
            // The runner reads the stored setting to choose the view's body.
            EXPECT_EQ(kv::Cfg("SS_Confidencialidad"), c.guardadoDespues);
            corridas << Corrida{ruta, filtro};
        });

        ASSERT_EQ(interaccion.messages().size(), 1);
        EXPECT_EQ(interaccion.messages()[0].text, kPregunta);
        EXPECT_EQ(interaccion.messages()[0].title, QStringLiteral("Aviso al Operador!"));
        EXPECT_EQ(interaccion.messages()[0].flags, ui::kYesNo | ui::kQuestion);
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SS_CONFIDENCIALIDAD'"),
                  QStringList{c.guardadoDespues});
        if (c.corre) {
            ASSERT_EQ(corridas.size(), 2);
            const QString ruta = QDir(db_.folder()).filePath("VISTAS.SQL");
            EXPECT_EQ(corridas[0].ruta, ruta);
            EXPECT_EQ(corridas[0].filtro, QStringLiteral("drop view [dbo].[SS_MA_CUENTAS]"));
            EXPECT_EQ(corridas[1].ruta, ruta);
            EXPECT_EQ(corridas[1].filtro, QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS"));
        } else {
            EXPECT_TRUE(corridas.isEmpty());
        }
    }
}

// Declined, the setting goes back; when the database refuses that, the operator is told, or the stored
// setting would claim a view that was never rebuilt.
TEST_F(Confidencialidad, NoPoderVolverLaOpcionSeDice) {
    guardar("SS_Confidencialidad", "SI");
    ui::ScriptedInteraction interaccion;
    ui::ScopedInteraction usar(interaccion);
    for (int i = 0; i < 10; ++i) interaccion.queueMessageAnswer(core::kNo);
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"));
    settings::Crear_SS(true,
                       [](const QString&, const QString&) { ADD_FAILURE() << "declined: nothing runs"; });
    ado::refuseReads({});
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SS_CONFIDENCIALIDAD'"),
              QStringList{"SI"});
    ASSERT_EQ(interaccion.messages().size(), 2);
    EXPECT_TRUE(
        interaccion.messages()[1].text.startsWith("No se pudo volver la opción SS_Confidencialidad a NO: "))
        << interaccion.messages()[1].text.toStdString();
    EXPECT_TRUE(interaccion.messages()[1].text.contains("TA_CONFIGURACION"))
        << interaccion.messages()[1].text.toStdString();
}

TEST_F(Confidencialidad, ElScriptSeBuscaSinDistinguirMayusculas) {
    const QString ruta = QDir(db_.folder()).filePath("vistas.sql");
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    ui_.queueMessageAnswer(core::kYes);
    QStringList rutas;
    settings::Crear_SS(true, [&](const QString& r, const QString&) { rutas << r; });
    EXPECT_EQ(rutas, (QStringList{ruta, ruta}));
}

// Switched off and confirmed, on the file database with the real script runner: the drop section and
// then the create section of "VISTAS.SQL" run, and the view is made again with the body that shows every
// account, whatever body the file itself holds; the file's other sections do not run.
TEST_F(Confidencialidad, ApagadaYConfirmadaRehaceLaVistaAbierta) {
    QTemporaryDir temporal;
    testsupport::Entorno temp("TEMP", temporal.path());
    ejecutar("DROP VIEW SS_MA_CUENTAS");
    ejecutar("CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE 1 = 0");
    ejecutar("CREATE TABLE CONTEO (N INT)");
    QFile archivo(QDir(db_.folder()).filePath("VISTAS.SQL"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(
        "INSERT INTO CONTEO (N) VALUES (1)\r\nGO\r\n"
        "drop view [dbo].[SS_MA_CUENTAS]\r\nGO\r\n"
        "CREATE VIEW dbo.SS_MA_CUENTAS AS SELECT CODIGO FROM MA_CUENTAS WHERE 1 = 0\r\nGO\r\n");
    archivo.close();
    guardar("SS_Confidencialidad", "NO");
    ui_.queueMessageAnswer(core::kYes);

    settings::Crear_SS(false, settings::EjecutarSeccionVistas);

    EXPECT_EQ(filas("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'SS_MA_CUENTAS'").value(0),
              QStringLiteral("CREATE VIEW SS_MA_CUENTAS  AS  SELECT *  FROM MA_CUENTAS"));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM SS_MA_CUENTAS"), filas("SELECT COUNT(*) FROM MA_CUENTAS"));
    EXPECT_EQ(filas("SELECT COUNT(*) FROM CONTEO"), QStringList{"0"}) << "only the two sections run";
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SS_CONFIDENCIALIDAD'"),
              QStringList{"NO"});
    EXPECT_EQ(ui_.messages().size(), 1) << "the question and nothing else";
    EXPECT_TRUE(ui_.inputs().isEmpty()) << "dropping a view needs no access code";
}

} // namespace
