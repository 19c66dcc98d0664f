#pragma once

// The one program fixture of every test that touches a database: a fresh demo database opened on the
// program's shared data-access object (or left for the test to open), a scripted interaction, every
// global and hook of the layers up to config as a fresh run has them, and a second connection of the
// test's own to look at and change rows.

#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/TestDb.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// One text per row of the query: the columns joined by "|", NULL as the given text.
QStringList filasDe(ado::Connection& conexion, const QString& sql,
                    const QString& nulo = QStringLiteral("<null>"));

// Every row of every table of the database on `conexion`, each table's rows sorted after a line
// "[table]": the whole state a save may change, to compare. Some rows carry the database's own clock: the
// time of a write (an ISO date and time) is no part of what it wrote, and reads "<hora>".
QString estadoDeLaBase(ado::Connection& conexion);
// The first lines where two such states differ, for a failure's message.
std::string diferenciaDeEstados(const QString& a, const QString& b);

// The database file `de` copied over `a` through SQLite itself (its backup), so that connections open on
// `a` see the copy: a sweep's state saved aside and put back between runs.
void copiarBase(const QString& de, const QString& a);

// The operations of the data layer that `accion` takes: the length of a lost-connection sweep over it.
int operacionesDe(const std::function<void()>& accion);
// The statements that write (as text, by a command or by a recordset's write-back) that `accion` sends:
// the length of a sweep that refuses each of them (ado::InjectedFault::Truncation).
int escriturasDe(const std::function<void()>& accion);
// `accion` with the connection lost at its operation k (0 the first) and the first question answered
// with `respuesta`; the messages it showed.
QList<ui::MessageShown> conPerdidaEn(int k, int respuesta, const std::function<void()>& accion);

// The shared data-access objects, the run globals, the preloaded settings and the settings cache as a
// fresh run has them: no program name, no statement recorder, no progress notice on screen, no login
// prompt, the workstation's clock, real process starts and network requests, no injected faults, no
// simulated SQL Server.
// Other hooks of the layers above config (settings, app) are reset by the tests that install them.
void reiniciarPrograma();

class ProgramDb : public ::testing::Test {
protected:
    enum class Apertura {
        Programa,  // kv::gDB() open on the test database
        SoloLaBase // the test opens it its own way, or leaves it closed
    };
    explicit ProgramDb(Apertura apertura = Apertura::Programa);
    ~ProgramDb() override;

    // Opens a data-access object on a test database the way the program opens one from a connection string.
    static void abrir(kv::DB_Dll& objeto, const TestDb& base);

    // Runs a statement on the test's own connection (SQLite dialect).
    void ejecutar(const QString& sql);
    // The rows of a query on the test's own connection, NULL as "<null>".
    QStringList filas(const QString& sql);
    // GRUPO|CLAVE|VALOR|VALORAUX of every row of the key, in the order they were written.
    QStringList filasConfig(const QString& clave);
    // Leaves one TA_CONFIGURACION row for the key; VALORAUX stays NULL unless given.
    void guardar(const QString& clave, const QString& valor, const QString& grupo = QStringLiteral("DATOS"),
                 const std::optional<QString>& valorAux = std::nullopt);
    void borrar(const QString& clave);
    // Schema changes the program's connection refuses (triggers, say) go to the file directly.
    void esquema(const QString& sql);
    // From here on every statement the data-access objects execute is recorded in sentencias_, and still
    // runs.
    void grabarSentencias();
    // The texts of the messages shown so far.
    QStringList textos() const;

    // kv::gDB() opened on the test database as the start-up sequence opens it (server, database, user
    // and password fields, no connection string), with the given administrator flag.
    kv::DB_Dll& abrirComoInicio(bool administrador = true);
    // The first column of every row of a query, read on kv::gDB()'s own connection.
    QStringList columna(const QString& sql);
    // The connection-recovery form when it is on screen, else nullptr.
    static QWidget* formularioReconectar();

    TestDb db_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    ado::Connection mirada_;
    QStringList sentencias_;
};

} // namespace testsupport
