// The main settings form on a fresh copy of the demo database, each measured against its floor in the
// same run: start-up to the painted window, the load, and the save with every setting changed.
//
//   scripts/bench settings_form      (or build/bin/bench_settings_form)
//
// The floors (FloorForm.h) are what any program showing this form must do at least: the same widget
// tree (same widget kinds, containers, layouts, captions and values) built from plain Qt widgets, and
// the very statements SQLite ran for the operation replayed with raw sqlite3 on a fresh copy of the
// same database, opened with the same journal mode, sync level and temporary storage as the program's
// connections.
//
//   BM_Arranque      the window built, Form_Load, shown and painted    floor: BM_ArranquePiso, and
//                    BM_ArranquePisoColoreado, the same floor with the window's own colours (each widget's
//                    palette, filled background and font, the grid line colour through one proxy style;
//                    checked equal to the window's, role by role, before the timing)
//   BM_CargarFormulario  the form built and CargarCfg                   floor: BM_CargarPiso
//   BM_GrabarCfg     the generic save after every bound control changed floor: BM_GrabarPiso
//   BM_GrabarPisoUnaTransaccion  the save's floor as one transaction (what making the save one
//                    transaction will give; for information)
//   BM_Aceptar/0, /1 the Accept from the click to the program's end, one box or every setting changed,
//                    after a first Accept (no floor): one commit, files synced only when they changed
//   BM_PrimerAceptar/0, /1  the same Accept as the user gets it: the first of a fresh process, after the
//                    window's start-up (each repetition runs this program again as its own process, which
//                    times only the Accept), on an installation saved once before, as BM_Aceptar's is;
//                    compared with the warm one
//   BM_PrimerAceptarDemo/0  the same on the demo as built, never saved: that first save also inserts
//                    the settings rows the demo lacks and writes the workstation files (for information)
//
// Instructions instead of time, steady whatever the machine's load: one part run alone under
//   valgrind --tool=callgrind --collect-atstart=no build/bin/bench_settings_form ARG
// collects that part only: --primer-aceptar=0|1 (the first Accept; with --instalacion=FOLDER on what
// --guardar-instalacion=FOLDER left), --aceptar-tibio=0|1 (the warm one),
// --arranque[=N] (the start-up, N times), --arranque-piso[=N] (its floor), --arranque-piso-coloreado[=N]
// (the coloured floor). Time samples of that part alone:
//   mkfifo /tmp/ctl; KV_PERF_CTL=/tmp/ctl perf record -D -1 --control=fifo:/tmp/ctl -g ARGS...
//
// Counters: "sentencias" is the number of statements SQLite ran (trigger programs not counted), "commits"
// the commits SQLite made (each autocommitted statement is one), "compilaciones" the statements the
// program's connections compiled, "pintados_cartel" the paintings of the progress notice,
// "syncs" the number of xSync calls on database, journal and WAL files (each at least one fsync or
// fdatasync), "syncs_archivos" the disk syncs of the other files the operation rewrote (the workstation's
// INI and the like: two each, the file and its folder), "escrituras_temporales" the writes to SQLite's
// temporary files (statement journals under the savepoints, temporary tables: none is the aim, they
// belong in memory), "widgets" the widgets of the window built.
// Targets: start-up at most 1.3 times its floor; the save in at most 10 syncs (both counters) and under
// 100 ms; the first Accept of one box at most 1.5 times the warm one, of every box at most 1.5 times the
// first of one box.

#include "app/FrmConfiguracionPro.h"
#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/ado/SqliteFunctions.h"
#include "platform/core/AtomicFile.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"

#include "BenchSupport.h"
#include "FloorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KV_CALLGRIND 1
#else
#define KV_CALLGRIND 0
#endif

#include <sys/resource.h>
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kRepeticiones = 15;

long long gSentencias = 0;
long long gArchivosSincronizados = 0; // files rewritten whole (core::writeFileAtomically) and synced

// Counts the files rewritten whole: each is synced, and so is its folder.
void contarArchivos() {
    core::setAtomicFaultHook([](const QString& paso) {
        if (paso == u"sync") ++gArchivosSincronizados;
        return QString();
    });
}
// The journal mode, sync level and temporary storage the program's connections run with, as pragmas to set.
std::vector<std::string> gModoDelPrograma;
std::vector<std::string>* gGrabacion = nullptr; // when set, receives each statement's text

// Counts each statement as it starts (trigger programs, reported with a leading "--", are not counted).
int contar(unsigned, void*, void* sentencia, void* texto) {
    const char* sql = static_cast<const char*>(texto);
    if (sql && sql[0] == '-' && sql[1] == '-') return 0;
    ++gSentencias;
    if (gGrabacion) {
        char* expandida = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(sentencia));
        gGrabacion->emplace_back(expandida ? expandida : sql);
        sqlite3_free(expandida);
    }
    return 0;
}

long long gCommits = 0; // SQLite commits, autocommitted statements included

int contarCommit(void*) {
    ++gCommits;
    return 0;
}

int instalarTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, contar, nullptr);
    sqlite3_commit_hook(db, contarCommit, nullptr);
    return SQLITE_OK;
}

void comprobar(bool ok, const char* que) {
    if (!ok) {
        std::fprintf(stderr, "bench_settings_form: %s\n", que);
        std::exit(1);
    }
}

// When set, the folder of an installation this form has saved once (its database and workstation files, as
// --guardar-instalacion leaves them): the copies start from it instead of the demo as built.
QString gInstalacion;

// The demo database, built once per run from db/.
const QString& plantilla() {
    static QTemporaryDir carpeta;
    static QString ruta;
    if (ruta.isEmpty()) {
        ruta = carpeta.filePath(QStringLiteral("demo.db"));
        const QString fuente = bench::sourceDir();
        comprobar(
            ado::createFileDatabase(ruta, {fuente + "/db/schema.sql", fuente + "/db/demo.sql"}).isEmpty(),
            "cannot build the demo database");
    }
    return ruta;
}

// A fresh copy of the demo database in its own program folder.
class Copia {
public:
    Copia() : ruta_(carpeta_.filePath(QStringLiteral("DEMO.db"))) {
        if (gInstalacion.isEmpty())
            comprobar(QFile::copy(plantilla(), ruta_), "cannot copy the demo database");
        else
            copiarArchivos(gInstalacion, carpeta_.path());
        QFile::setPermissions(ruta_, QFile::ReadOwner | QFile::WriteOwner);
    }
    static void copiarArchivos(const QString& desde, const QString& hacia) {
        for (const QString& archivo : QDir(desde).entryList(QDir::Files))
            comprobar(QFile::copy(QDir(desde).filePath(archivo), QDir(hacia).filePath(archivo)),
                      "cannot copy the installation's files");
    }
    const QString& ruta() const { return ruta_; }
    QString carpeta() const { return carpeta_.path(); }

private:
    QTemporaryDir carpeta_;
    QString ruta_;
};

// The copy opened on the shared data-access object, as the program opens it.
class Base {
public:
    Base() : interaccion_(interaccionProgramada_) {
        qputenv("KV000MN_DIR", copia_.carpeta().toLocal8Bit());
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
        kv::resetGlobals();
        kv::reiniciarPrecarga();
        kv::gTablaConfiguracion.clear();
        kv::gUsuarioLogeado = QStringLiteral("ADMIN");
        kv::gPassword = QStringLiteral("ADMIN");
        kv::gDB().gServidor = QStringLiteral("sqlite");
        kv::gDB().OpenServerADODB(
            false, 3,
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=DEMO;Pwd=DEMO;")
                .arg(copia_.ruta()),
            false, false);
        comprobar(kv::gDB().gOpenFlag, "cannot open the demo database");
    }
    ~Base() {
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
    }
    // Closes the database and copies it, with the workstation files, into `destino`.
    void copiarA(const QString& destino) {
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
        Copia::copiarArchivos(copia_.carpeta(), destino);
    }

private:
    Copia copia_;
    ui::ScriptedInteraction interaccionProgramada_;
    ui::ScopedInteraction interaccion_;
};

// The copy opened with raw sqlite3, with the program's SQL functions and collation and the journal mode,
// sync level and temporary storage the program's connections run with.
class BaseCruda {
public:
    BaseCruda() {
        comprobar(sqlite3_open_v2(QFile::encodeName(copia_.ruta()).constData(), &db_, SQLITE_OPEN_READWRITE,
                                  nullptr) == SQLITE_OK,
                  "cannot open the copy");
        ado::sqlite_dialect::registerExtensions(db_);
        for (const std::string& pragma : gModoDelPrograma)
            sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
    }
    ~BaseCruda() { sqlite3_close_v2(db_); }
    sqlite3* db() const { return db_; }

private:
    Copia copia_;
    sqlite3* db_ = nullptr;
};

// Gives every bound control a value other than the loaded one. The Accept checks every account it stores
// against the chart, so each text given is made a posting account first (not a statement of the save).
void cambiarTodo(settings::FormularioConfiguracion& f) {
    int n = 0;
    QStringList cuentas;
    for (QWidget* w : f.controlesEnOrden()) {
        if (!f.entrada(w)) continue;
        ++n;
        if (auto* caja = qobject_cast<QLineEdit*>(w)) {
            caja->setText(w->property("Numerico").toBool() ? QString::number(n % 90 + 1)
                                                           : QStringLiteral("B%1").arg(n));
            cuentas << QStringLiteral("SELECT %1 AS CODIGO").arg(ado::quoteLiteral(caja->text()));
        } else if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
            casilla->setChecked(!casilla->isChecked());
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() > 0) {
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        }
    }
    if (cuentas.isEmpty()) return;
    comprobar(
        kv::gDB().EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, Moneda) SELECT CODIGO, "
                           "'CUENTA DE PRUEBA', 0, '   1' FROM (") +
            cuentas.join(QStringLiteral(" UNION ")) +
            QStringLiteral(") WHERE CODIGO NOT IN (SELECT CODIGO FROM MA_CUENTAS)")),
        "cannot make the boxes' codes accounts");
}

// Counts the paintings of the progress notice's window (its own, not its children's).
class PintadosCartel : public QObject {
public:
    static long long cuantos() { return instancia().cuantos_; }
    static void reiniciar() {
        instancia();
        instancia().cuantos_ = 0;
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && objeto->objectName() == u"Lbf_CtrlDisplay") ++cuantos_;
        return false;
    }

private:
    static PintadosCartel& instancia() {
        static PintadosCartel* filtro = [] {
            auto* f = new PintadosCartel;
            qApp->installEventFilter(f);
            return f;
        }();
        return *filtro;
    }
    long long cuantos_ = 0;
};

int contarWidgets(const QWidget& w) { return int(w.findChildren<QWidget*>().size()) + 1; }

// The widgets of a window by Qt class (the program's own classes as the Qt class they derive from),
// the window included.
std::map<std::string, int> clases(const QWidget& w) {
    auto clase = [](const QWidget* x) {
        const QMetaObject* m = x->metaObject();
        while (m->superClass() && m->className()[0] != 'Q') m = m->superClass();
        return std::string(m->className());
    };
    std::map<std::string, int> out{{clase(&w), 1}};
    for (const QWidget* c : w.findChildren<QWidget*>()) ++out[clase(c)];
    return out;
}

// Says on stderr where the floor's tree differs from the window it copies.
void compararArboles(const QWidget& real, const QWidget& piso, const char* que) {
    const auto a = clases(real);
    const auto b = clases(piso);
    std::map<std::string, std::pair<int, int>> todas;
    for (const auto& [k, n] : a) todas[k].first = n;
    for (const auto& [k, n] : b) todas[k].second = n;
    for (const auto& [k, n] : todas)
        if (n.first != n.second)
            std::fprintf(stderr, "%s: %s %d in the window, %d in the floor\n", que, k.c_str(), n.first,
                         n.second);
}

// The start-up as the program runs it: the window built, loaded, shown and painted.
void arrancar(kv::FrmConfiguracionPro& frm) {
    frm.Form_Load();
    frm.show();
    frm.repaint();
}

// What the floors replay and build, taken once from real runs.
struct Grabaciones {
    bench::Replay arranque;
    bench::Replay carga;
    bench::Replay guardado;
    std::optional<bench::FloorForm> ventana;    // the whole window after its start-up
    std::optional<bench::FloorForm> formulario; // the form alone after CargarCfg
};

const Grabaciones& grabaciones() {
    static Grabaciones g = [] {
        Grabaciones out;
        {
            Base base;
            for (const char* pragma : {"journal_mode", "synchronous", "temp_store"}) {
                ado::RecordsetPtr rs;
                kv::gDB().AbrirRecordset(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)), rs);
                comprobar(rs && rs->state() == ado::adStateOpen && !rs->eof(),
                          "cannot read the connection's mode");
                gModoDelPrograma.push_back(std::string("PRAGMA ") + pragma + "=" +
                                           rs->fields(0).toString().toStdString());
            }
            std::fprintf(stderr, "program connection: %s; %s; %s\n", gModoDelPrograma[0].c_str(),
                         gModoDelPrograma[1].c_str(), gModoDelPrograma[2].c_str());
        }
        {
            Base base;
            gGrabacion = &out.arranque.statements;
            auto frm = std::make_unique<kv::FrmConfiguracionPro>();
            arrancar(*frm);
            gGrabacion = nullptr;
            out.ventana.emplace(frm.get());
            compararArboles(*frm, *out.ventana->build(), "start-up");
            {
                std::unique_ptr<QWidget> coloreada = out.ventana->buildToCompare();
                coloreada->show();
                int comparados = 0;
                const int distintos = out.ventana->colourDifferences(&comparados);
                const bench::FloorForm::Colouring c = out.ventana->colouring();
                std::fprintf(
                    stderr,
                    "coloured floor: %d own palettes, %d filled backgrounds, %d own fonts, %d grids; "
                    "%d of %d widgets compared differ from the window's in a colour or the font\n",
                    c.palettes, c.filled, c.fonts, c.grids, distintos, comparados);
            }
        }
        {
            Base base;
            gGrabacion = &out.carga.statements;
            auto f = std::make_unique<settings::FormularioConfiguracion>();
            f->CargarCfg();
            gGrabacion = nullptr;
            f->resize(1000, 700);
            out.formulario.emplace(f.get());
            cambiarTodo(*f);
            gGrabacion = &out.guardado.statements;
            comprobar(settings::Aceptar(*f), "the save failed");
            gGrabacion = nullptr;
        }
        return out;
    }();
    return g;
}

void BM_Arranque(benchmark::State& state) {
    // The recordings first, as for the floor: both are then timed in a process that has already built
    // and painted the window once (fonts, styles and the heap set up alike).
    grabaciones();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        gSentencias = 0;
        state.ResumeTiming();
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        arrancar(*frm);
        state.PauseTiming();
        state.counters["sentencias"] = double(gSentencias);
        state.counters["widgets"] = contarWidgets(*frm);
        frm.reset();
        base.reset();
        state.ResumeTiming();
    }
}

// The floor's start-up: the recorded statements replayed raw and the same widgets built, bare or with the
// window's own colours.
void arranquePiso(benchmark::State& state, bool coloreado) {
    const Grabaciones& g = grabaciones();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<BaseCruda>();
        state.ResumeTiming();
        g.arranque.run(base->db());
        std::unique_ptr<QWidget> ventana = g.ventana->build(coloreado);
        ventana->show();
        ventana->repaint();
        state.PauseTiming();
        state.counters["sentencias"] = double(g.arranque.statements.size());
        state.counters["widgets"] = contarWidgets(*ventana);
        ventana.reset();
        base.reset();
        state.ResumeTiming();
    }
}

void BM_ArranquePiso(benchmark::State& state) { arranquePiso(state, false); }

void BM_ArranquePisoColoreado(benchmark::State& state) { arranquePiso(state, true); }

void BM_ConstruirFormulario(benchmark::State& state) {
    for (auto _ : state) {
        settings::FormularioConfiguracion f;
        benchmark::DoNotOptimize(f.controlesEnOrden().size());
    }
}

void BM_CargarFormulario(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        gSentencias = 0;
        state.ResumeTiming();
        {
            settings::FormularioConfiguracion f;
            f.CargarCfg();
            state.PauseTiming();
            state.counters["widgets"] = contarWidgets(f);
        }
        state.counters["sentencias"] = double(gSentencias);
        base.reset();
        state.ResumeTiming();
    }
}

void BM_CargarPiso(benchmark::State& state) {
    const Grabaciones& g = grabaciones();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<BaseCruda>();
        state.ResumeTiming();
        {
            std::unique_ptr<QWidget> f = g.formulario->build();
            g.carga.run(base->db());
            state.PauseTiming();
            state.counters["widgets"] = contarWidgets(*f);
        }
        state.counters["sentencias"] = double(g.carga.statements.size());
        base.reset();
        state.ResumeTiming();
    }
}

void BM_GrabarCfg(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        auto f = std::make_unique<settings::FormularioConfiguracion>();
        f->CargarCfg();
        cambiarTodo(*f);
        gSentencias = 0;
        gCommits = 0;
        gArchivosSincronizados = 0;
        bench::SyncCounter::reset();
        state.ResumeTiming();
        const bool ok = settings::Aceptar(*f);
        state.PauseTiming();
        comprobar(ok, "the save failed");
        state.counters["sentencias"] = double(gSentencias);
        state.counters["commits"] = double(gCommits);
        state.counters["syncs"] = double(bench::SyncCounter::syncs());
        state.counters["syncs_archivos"] = double(2 * gArchivosSincronizados);
        state.counters["escrituras_temporales"] = double(bench::SyncCounter::temporaryWrites());
        f.reset();
        base.reset();
        state.ResumeTiming();
    }
}

void BM_GrabarPiso(benchmark::State& state) {
    const Grabaciones& g = grabaciones();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<BaseCruda>();
        bench::SyncCounter::reset();
        state.ResumeTiming();
        g.guardado.run(base->db());
        state.PauseTiming();
        state.counters["sentencias"] = double(g.guardado.statements.size());
        state.counters["syncs"] = double(bench::SyncCounter::syncs());
        state.counters["escrituras_temporales"] = double(bench::SyncCounter::temporaryWrites());
        base.reset();
        state.ResumeTiming();
    }
}

// What making the whole save one transaction will give: the same statements in one BEGIN ... COMMIT
// (their own transaction statements left out). For information; the save's transactions are its own.
void BM_GrabarPisoUnaTransaccion(benchmark::State& state) {
    static const bench::Replay unaTransaccion = [] {
        bench::Replay r;
        r.statements.push_back("BEGIN");
        for (const std::string& sql : grabaciones().guardado.statements) {
            const QByteArray palabra = QByteArray::fromStdString(sql).trimmed().split(' ').value(0).toUpper();
            if (palabra == "BEGIN" || palabra == "COMMIT" || palabra == "END" || palabra == "ROLLBACK")
                continue;
            r.statements.push_back(sql);
        }
        r.statements.push_back("COMMIT");
        return r;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<BaseCruda>();
        bench::SyncCounter::reset();
        state.ResumeTiming();
        unaTransaccion.run(base->db());
        state.PauseTiming();
        state.counters["sentencias"] = double(unaTransaccion.statements.size());
        state.counters["syncs"] = double(bench::SyncCounter::syncs());
        base.reset();
        state.ResumeTiming();
    }
}

// The Accept from the click to the program's end on the window, with every setting changed (range 1) or
// only one box (range 0).
void BM_Aceptar(benchmark::State& state) {
    const bool todo = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        frm->formulario().CargarCfg();
        // A first Accept leaves the workstation files as this form writes them.
        try {
            frm->CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {}
        if (todo)
            cambiarTodo(frm->formulario());
        else
            frm->formulario().txt(QStringLiteral("PISO"))->setText(QStringLiteral("9"));
        gSentencias = 0;
        gCommits = 0;
        gArchivosSincronizados = 0;
        bench::SyncCounter::reset();
        PintadosCartel::reiniciar();
        const unsigned long long compilaciones = ado::statementCompilations();
        bool termino = false;
        state.ResumeTiming();
        try {
            frm->CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {
            termino = true;
        }
        state.PauseTiming();
        comprobar(termino, "the Accept command did not end the program");
        state.counters["compilaciones"] = double(ado::statementCompilations() - compilaciones);
        state.counters["pintados_cartel"] = double(PintadosCartel::cuantos());
        state.counters["sentencias"] = double(gSentencias);
        state.counters["commits"] = double(gCommits);
        state.counters["syncs"] = double(bench::SyncCounter::syncs());
        state.counters["syncs_archivos"] = double(2 * gArchivosSincronizados);
        state.counters["escrituras_temporales"] = double(bench::SyncCounter::temporaryWrites());
        frm.reset();
        base.reset();
        state.ResumeTiming();
    }
}

// Under callgrind (valgrind --tool=callgrind --collect-atstart=no), the instructions of the measured part
// alone: the single-run modes below collect only between these two.
// Under perf (perf record -D -1 --control=fifo:FIFO ... with KV_PERF_CTL=FIFO), samples of that part alone.
void avisarPerf(const char* orden) {
    static FILE* fifo = [] {
        const char* ruta = std::getenv("KV_PERF_CTL");
        return ruta ? std::fopen(ruta, "w") : nullptr;
    }();
    if (!fifo) return;
    std::fputs(orden, fifo);
    std::fflush(fifo);
}
void empezarMedida() {
    avisarPerf("enable\n");
#if KV_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
#endif
}
void terminarMedida() {
#if KV_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    avisarPerf("disable\n");
}

// The first Accept of a fresh process, run in this one (the program started with --primer-aceptar=0 or 1):
// the window started as the program starts it, one box or every setting changed, and the Accept timed from
// the click to the program's end. Writes the figures on one line for BM_PrimerAceptar. With `tibio` (the
// program started with --aceptar-tibio=0 or 1) the warm Accept of BM_Aceptar instead, for callgrind.
int primerAceptar(bool todo, bool tibio = false) {
    Base base;
    auto frm = std::make_unique<kv::FrmConfiguracionPro>();
    if (tibio) {
        frm->formulario().CargarCfg();
        try {
            frm->CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {}
    } else {
        arrancar(*frm);
    }
    if (todo)
        cambiarTodo(frm->formulario());
    else
        frm->formulario().txt(QStringLiteral("PISO"))->setText(QStringLiteral("9"));
    gSentencias = 0;
    gCommits = 0;
    bench::SyncCounter::reset();
    PintadosCartel::reiniciar();
    const unsigned long long compilaciones = ado::statementCompilations();
    bool termino = false;
    QElapsedTimer reloj;
    reloj.start();
    empezarMedida();
    try {
        frm->CmdAceptar_Click();
    } catch (const ui::ProgramEnded&) {
        termino = true;
    }
    terminarMedida();
    const qint64 ns = reloj.nsecsElapsed();
    comprobar(termino, "the Accept command did not end the program");
    std::printf("%lld %llu %lld %lld %lld %lld %lld\n", static_cast<long long>(ns),
                ado::statementCompilations() - compilaciones, gSentencias, gCommits,
                PintadosCartel::cuantos(), bench::SyncCounter::syncs(),
                bench::SyncCounter::temporaryWrites());
    std::fflush(stdout);
    frm.reset();
    return 0;
}

// Where the time of a single run went: wall, user and system CPU, and the page faults taken (written to
// stderr by the single-run modes, so that a run outside callgrind shows whether the kernel's share differs).
struct Uso {
    qint64 relojNs;
    rusage ru;
    static Uso ahora() {
        Uso u{};
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        u.relojNs = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        getrusage(RUSAGE_SELF, &u.ru);
        return u;
    }
    void escribirDesde(const Uso& a) const {
        auto us = [](const timeval& t) { return qint64(t.tv_sec) * 1000000 + t.tv_usec; };
        std::fprintf(stderr,
                     "uso: reloj %.1f ms, usuario %.1f ms, sistema %.1f ms, fallos de pagina %ld, esperas "
                     "%ld, desalojos %ld\n",
                     double(relojNs - a.relojNs) / 1e6, double(us(ru.ru_utime) - us(a.ru.ru_utime)) / 1e3,
                     double(us(ru.ru_stime) - us(a.ru.ru_stime)) / 1e3, ru.ru_minflt - a.ru.ru_minflt,
                     ru.ru_nvcsw - a.ru.ru_nvcsw, ru.ru_nivcsw - a.ru.ru_nivcsw);
    }
};

// Start-ups (--arranque) or their floor (--arranque-piso), for callgrind or perf: after the recordings, as
// in the benchmarks (what a first start-up of the process sets up, such as the font database, is then
// set up for both).
int arranqueUnico(bool piso, int veces, bool coloreado = false) {
    const Grabaciones& g = grabaciones();
    for (int i = 0; i < veces; ++i) {
        if (piso) {
            auto base = std::make_unique<BaseCruda>();
            const Uso antes = Uso::ahora();
            empezarMedida();
            g.arranque.run(base->db());
            std::unique_ptr<QWidget> ventana = g.ventana->build(coloreado);
            ventana->show();
            ventana->repaint();
            terminarMedida();
            Uso::ahora().escribirDesde(antes);
            continue;
        }
        auto base = std::make_unique<Base>();
        const Uso antes = Uso::ahora();
        empezarMedida();
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        arrancar(*frm);
        terminarMedida();
        Uso::ahora().escribirDesde(antes);
    }
    return 0;
}

// The installation as its first save leaves it (the window started and accepted unchanged), kept in
// `destino`: a user's Accept starts from there, the demo as built has never been saved.
int guardarInstalacion(const QString& destino) {
    Base base;
    {
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        arrancar(*frm);
        try {
            frm->CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {}
    }
    base.copiarA(destino);
    return 0;
}

QString instalacionGuardada() {
    static QTemporaryDir carpeta;
    static const bool guardada = [] {
        QProcess proceso;
        proceso.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--guardar-instalacion=") + carpeta.path()});
        return proceso.waitForFinished(120000) && proceso.exitCode() == 0;
    }();
    comprobar(guardada, "the installation's first save failed");
    return carpeta.path();
}

// The first Accept of a fresh process, on a saved installation or (`demo`) on the demo as built, whose
// first save also writes the settings rows and workstation files it lacks.
void primerAceptarEnOtroProceso(benchmark::State& state, bool demo) {
    QStringList argumentos{QStringLiteral("--primer-aceptar=%1").arg(state.range(0))};
    if (!demo) argumentos << QStringLiteral("--instalacion=") + instalacionGuardada();
    for (auto _ : state) {
        QProcess proceso;
        proceso.start(QCoreApplication::applicationFilePath(), argumentos);
        comprobar(proceso.waitForFinished(120000) && proceso.exitCode() == 0,
                  "the first Accept's run failed");
        const QList<QByteArray> cifras = proceso.readAllStandardOutput().trimmed().split(' ');
        comprobar(cifras.size() == 7, "the first Accept's run wrote no figures");
        state.SetIterationTime(double(cifras[0].toLongLong()) / 1e9);
        state.counters["compilaciones"] = cifras[1].toDouble();
        state.counters["sentencias"] = cifras[2].toDouble();
        state.counters["commits"] = cifras[3].toDouble();
        state.counters["pintados_cartel"] = cifras[4].toDouble();
        state.counters["syncs"] = cifras[5].toDouble();
        state.counters["escrituras_temporales"] = cifras[6].toDouble();
    }
}

void BM_PrimerAceptar(benchmark::State& state) { primerAceptarEnOtroProceso(state, false); }
void BM_PrimerAceptarDemo(benchmark::State& state) { primerAceptarEnOtroProceso(state, true); }

void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeticiones)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Arranque)->Apply(configurar);
BENCHMARK(BM_ArranquePiso)->Apply(configurar);
BENCHMARK(BM_ArranquePisoColoreado)->Apply(configurar);
BENCHMARK(BM_ConstruirFormulario)->Apply(configurar);
BENCHMARK(BM_CargarFormulario)->Apply(configurar);
BENCHMARK(BM_CargarPiso)->Apply(configurar);
BENCHMARK(BM_GrabarCfg)->Apply(configurar);
BENCHMARK(BM_GrabarPiso)->Apply(configurar);
BENCHMARK(BM_GrabarPisoUnaTransaccion)->Apply(configurar);
BENCHMARK(BM_Aceptar)->Arg(0)->Arg(1)->Apply(configurar);
BENCHMARK(BM_PrimerAceptar)->Arg(0)->Arg(1)->Apply(configurar)->UseManualTime();
BENCHMARK(BM_PrimerAceptarDemo)->Arg(0)->Apply(configurar)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::SyncCounter::install();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalarTraza));
    contarArchivos();
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--instalacion=")) gInstalacion = QString::fromLocal8Bit(arg.mid(14));
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--guardar-instalacion="))
            return guardarInstalacion(QString::fromLocal8Bit(arg.mid(22)));
        if (arg.startsWith("--primer-aceptar=")) return primerAceptar(arg.endsWith("=1"));
        if (arg.startsWith("--aceptar-tibio=")) return primerAceptar(arg.endsWith("=1"), true);
        if (arg.startsWith("--arranque")) {
            const QList<QByteArray> partes = arg.split('=');
            return arranqueUnico(partes[0] != "--arranque", partes.size() > 1 ? partes[1].toInt() : 1,
                                 partes[0] == "--arranque-piso-coloreado");
        }
    }
    grabaciones(); // recorded before any timing, outside the measured runs
    return bench::runBenchmarks(argc, argv,
                                {{"BM_Arranque", "BM_ArranquePiso", 1.3},
                                 {"BM_Arranque", "BM_ArranquePisoColoreado", 0},
                                 {"BM_ArranquePisoColoreado", "BM_ArranquePiso", 0},
                                 {"BM_CargarFormulario", "BM_CargarPiso", 0},
                                 {"BM_GrabarCfg", "BM_GrabarPiso", 0},
                                 {"BM_GrabarPisoUnaTransaccion", "BM_GrabarPiso", 0},
                                 {"BM_PrimerAceptar/0", "BM_Aceptar/0", 1.5, false},
                                 {"BM_PrimerAceptar/1", "BM_PrimerAceptar/0", 1.5, false},
                                 {"BM_PrimerAceptarDemo/0", "BM_Aceptar/0", 0, false},
                                 {"BM_Aceptar/1", "BM_Aceptar/0", 0}});
}
