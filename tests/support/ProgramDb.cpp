/*
 * Gives tests a database fixture and the helpers around it. ProgramDb resets the program's hooks
 * and shared state and may open the program's global database on the test database. It also keeps
 * a connection of its own, mirada_, to read and write rows behind the program's back. The free
 * helpers flatten query results into text rows, snapshot a whole database so two snapshots can be
 * compared, copy a database with SQLite's backup API, and count or interrupt operations through
 * the injected connection-loss countdown. reiniciarPrograma runs at both construction and
 * destruction.
 */
#include "support/ProgramDb.h"

#include "support/Guardias.h"

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Programa.h"
#include "data/Globals.h"
#include "data/RegistroDeErrores.h"
#include "platform/ado/InjectedFault.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/HandedFile.h"
#include "platform/http/Http.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "support/ServidorDePrueba.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace testsupport {

// Each row becomes its columns joined by '|', with a NULL written as `nulo`; a result that is not
// an open recordset gives an empty list.
QStringList filasDe(ado::Connection& conexion, const QString& sql, const QString& nulo) {
    QStringList resultado;
    ado::RecordsetPtr rs = conexion.execute(sql);
    for (; rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext()) {
        QStringList columnas;
        for (int i = 0; i < rs->fieldCount(); ++i)
            columnas << (rs->fields(i).isNull() ? nulo : rs->fields(i).toString());
        resultado << columnas.join(u'|');
    }
    return resultado;
}

QString estadoDeLaBase(ado::Connection& conexion) {
    QStringList todo;
    // Only user tables, sorted by name, so the snapshot does not depend on the order they were
    // created in.
    for (const QString& tabla :
         filasDe(conexion, QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                          "'table' AND name NOT LIKE 'sqlite_%' ORDER "
                                          "BY name"))) {
        QStringList contenido = filasDe(conexion, "SELECT * FROM \"" + tabla + "\"");
        // Timestamps of the form YYYY-MM-DDThh:mm:ss, with optional fractions, become <hora>, and
        // rows are sorted. Two snapshots taken at different moments, or with rows stored in
        // another order, then compare equal.
        static const QRegularExpression hora(
            QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"));
        contenido.replaceInStrings(hora, QStringLiteral("<hora>"));
        contenido.sort();
        todo << "[" + tabla + "]" << contenido;
    }
    return todo.join(u'\n');
}

// Compares the two as sets of lines, not sequences: a line present in both counts as unchanged
// wherever it sits, and repeats are not counted. At most 8 differing lines are shown, those only
// in `a` first.
std::string diferenciaDeEstados(const QString& a, const QString& b) {
    const QStringList la = a.split(u'\n');
    const QStringList lb = b.split(u'\n');
    QStringList fuera;
    for (const QString& l : la)
        if (!lb.contains(l)) fuera << "- " + l;
    const qsizetype menos = fuera.size();
    for (const QString& l : lb)
        if (!la.contains(l)) fuera << "+ " + l;
    return QStringLiteral("\n%1 rows only in the first, %2 only in the second; the first of them:\n%3")
        .arg(menos)
        .arg(fuera.size() - menos)
        .arg(fuera.mid(0, 8).join(u'\n'))
        .toStdString();
}

// Copies the whole database in one backup step (-1 means all pages). The 5 s busy timeout lets the
// destination wait for a lock rather than fail at once.
void copiarBase(const QString& de, const QString& a) {
    sqlite3* origen = nullptr;
    sqlite3* destino = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(de).constData(), &origen), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(QFile::encodeName(a).constData(), &destino), SQLITE_OK);
    sqlite3_busy_timeout(destino, 5000);
    sqlite3_backup* copia = sqlite3_backup_init(destino, "main", origen, "main");
    ASSERT_NE(copia, nullptr) << sqlite3_errmsg(destino);
    EXPECT_EQ(sqlite3_backup_step(copia, -1), SQLITE_DONE);
    sqlite3_backup_finish(copia);
    sqlite3_close(origen);
    sqlite3_close(destino);
}

// The countdown starts at 2^30, so it never runs out, and the result is how far it fell during the
// action. For example, 2^30 - 7 left gives 7. Injection is turned off afterwards.
int operacionesDe(const std::function<void()>& accion) {
    constexpr int kMuchas = 1 << 30;
    ado::injectConnectionLoss(1, kMuchas);
    accion();
    const int total = kMuchas - ado::operationsBeforeInjectedLoss();
    ado::injectConnectionLoss(0);
    return total;
}

// The same count, with the countdown armed as the Truncation kind, so the result is what that kind
// counted during the action.
int escriturasDe(const std::function<void()>& accion) {
    constexpr int kMuchas = 1 << 30;
    ado::injectConnectionLoss(1, kMuchas, ado::InjectedFault::Truncation);
    accion();
    const int total = kMuchas - ado::operationsBeforeInjectedLoss();
    ado::injectConnectionLoss(0);
    return total;
}

// The operator is installed only for this call, with one answer queued for the message that
// follows the loss at operation `k`; every message shown is returned.
QList<ui::MessageShown> conPerdidaEn(int k, int respuesta, const std::function<void()>& accion) {
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    operador.queueMessageAnswer(respuesta);
    ado::injectConnectionLoss(1, k);
    accion();
    ado::injectConnectionLoss(0);
    return operador.messages();
}

void reiniciarPrograma() {
    // No test leaves a statement hook (or the shared connection counting as SQL Server) to the next one,
    // even on a connection some object still holds.
    interceptarSentencias({});
    kv::setLoginPromptHook({});
    ado::injectConnectionLoss(0);
    ado::refuseReads({});
    core::setAtomicFaultHook({});
    core::setHandedOpenHook({});
    core::setClock({});
    // The launcher goes back to the tests' own rather than to none, matching what each test starts
    // with.
    station::setLauncher(testsupport::lanzadorDeLasPruebas);
    station::setHandOverWatch({});
    http::setTransport({});
    qinw::QinWUtil::setCalendarPicker({});
    kv::gCartel().CartelCerrar();
    kv::resetSharedObjects();
    kv::resetGlobals();
    kv::reiniciarPrecarga();
    kv::gTablaConfiguracion.clear();
    kv::CfgCacheInvalidar({}, {});
    kv::setNombreEjecutable({});
    kv::ReiniciarAvisoDelRegistro();
    qinw::consulta() = qinw::QinWConsulta();
}

// The scripted interaction ui_ is installed through scoped_ before the reset or any opening runs.
// mirada_ opens on the same database whichever opening is chosen.
ProgramDb::ProgramDb(Apertura apertura) : scoped_(ui_) {
    reiniciarPrograma();
    if (apertura == Apertura::Programa) abrir(kv::gDB(), db_);
    mirada_.open(db_.connectionString());
}

ProgramDb::~ProgramDb() { reiniciarPrograma(); }

// ASSERT_TRUE only returns from this function, so the caller goes on even when the open flag
// stayed down.
void ProgramDb::abrir(kv::DB_Dll& objeto, const TestDb& base) {
    objeto.OpenServerADODB(false, 3, base.connectionString(), false, false);
    ASSERT_TRUE(objeto.gOpenFlag);
}

void ProgramDb::ejecutar(const QString& sql) { mirada_.execute(sql); }

QStringList ProgramDb::filas(const QString& sql) { return filasDe(mirada_, sql); }

// Rows for one key, in insertion order (rowid), each as GRUPO|CLAVE|VALOR|VALORAUX.
QStringList ProgramDb::filasConfig(const QString& clave) {
    return filas("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = " +
                 ado::quoteLiteral(clave) + " ORDER BY rowid");
}

// Deleting first leaves exactly this one row for the key; a missing valorAux is stored as SQL
// NULL, not as empty text.
void ProgramDb::guardar(const QString& clave, const QString& valor, const QString& grupo,
                        const std::optional<QString>& valorAux) {
    borrar(clave);
    const QString aux = valorAux ? ado::quoteLiteral(*valorAux) : QStringLiteral("NULL");
    ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES (" +
             ado::quoteLiteral(grupo) + ", " + ado::quoteLiteral(clave) + ", " + ado::quoteLiteral(valor) +
             ", " + aux + ")");
}

void ProgramDb::borrar(const QString& clave) {
    ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
}

// Runs the SQL, which may hold several statements, on a separate SQLite handle opened straight on
// the file, apart from both the program's connection and mirada_. The error text is copied before
// sqlite3_free releases it.
void ProgramDb::esquema(const QString& sql) {
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db_.path()).constData(), &base), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(base, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString texto = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(base);
    ASSERT_EQ(rc, SQLITE_OK) << texto.toStdString();
}

// Each statement that goes through the hook is recorded in sentencias_, then executed unchanged,
// with its affected-row count passed back; reiniciarPrograma clears the hook.
void ProgramDb::grabarSentencias() {
    interceptarSentencias([this](ado::Connection& cn, const QString& sql, long* filasAfectadas) {
        sentencias_ << sql;
        return cn.execute(sql, filasAfectadas);
    });
}

// Opens the way the program's start does: from the global server, name and credential fields, with
// no connection string. The flag is only an expectation, so the object comes back even when the
// open failed.
kv::DB_Dll& ProgramDb::abrirComoInicio(bool administrador) {
    kv::DB_Dll& db = kv::gDB();
    db.gServidor = QStringLiteral("sqlite");
    db.gDBName = db_.path();
    db.gUsuario = QStringLiteral("DEMO");
    db.gUserPassWord = QStringLiteral("DEMO");
    db.OpenServerADODB(false, 3, {}, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    db.gEsAdmin = administrador;
    return db;
}

// Reads through the program's own connection gCnn, not mirada_, so it sees what the program sees;
// a null recordset gives an empty list.
QStringList ProgramDb::columna(const QString& sql) {
    QStringList valores;
    ado::RecordsetPtr rs = kv::gDB().gCnn->execute(sql);
    for (; rs && rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext())
        valores << rs->fields(0).toString();
    return valores;
}

// The first top-level window named frmReconectar, or null when none exists.
QWidget* ProgramDb::formularioReconectar() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmReconectar")) return w;
    return nullptr;
}

// The text of every message shown to the scripted operator, in the order they were shown.
QStringList ProgramDb::textos() const {
    QStringList t;
    for (const ui::MessageShown& m : ui_.messages()) t << m.text;
    return t;
}

} // namespace testsupport
