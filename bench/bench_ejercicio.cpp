// Creating a fiscal year on a fresh copy of the demo database: the year's row, its 366 calendar days
// with the Sundays marked, and its 366 exchange-rate days (the demo works with several currencies).
//
//   build/bin/bench_ejercicio
//
// BM_EscribirDias is the baseline: the same 366 calendar rows and 366 exchange-rate rows inserted by
// two prepared statements in one transaction, the least any creation must write. BM_CrearEjercicio is
// the wizard's last step: the checks of the name and the dates, then the creation in its transaction.
// The counter "sentencias" is the number of SQL statements SQLite ran.
// Target: the creation under 200 ms (median).

#include "BenchSupport.h"

#include "accounting/WizEjercicio.h"
#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Each benchmark runs one iteration per repetition (see configurar), so this is the number of
// samples the median comes from.
constexpr int kRepeticiones = 15;
// A leap year after the demo's last one: 366 days.
const QDate kDesde(2028, 1, 1);
// 2028 begins on a Saturday, so the inclusive range covers 366 days with 53 Sundays; the checks
// below expect exactly these counts.
const QDate kHasta(2028, 12, 31);

// Set to zero just before the measured part and read right after it, so it counts only the
// statements run in between.
long long gSentencias = 0;

// Trace callback for SQLITE_TRACE_STMT; the last argument is the statement's SQL text. Texts
// starting with "--" are the trace entries SQLite emits for trigger invocations, so they are
// skipped and each statement is counted once. It returns 0 as the trace interface expects.
int contar(unsigned, void*, void*, void* texto) {
    const char* sql = static_cast<const char*>(texto);
    if (!(sql && sql[0] == '-' && sql[1] == '-')) ++gSentencias;
    return 0;
}

// Auto-extension entry point, registered in main. SQLite calls it for every connection opened
// afterwards, including those the program opens itself. Returning SQLITE_OK lets the open go
// ahead.
int instalarTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, contar, nullptr);
    return SQLITE_OK;
}

// Exits the whole run on a wrong result, so no time is ever reported for work that did not happen.
void comprobar(bool ok, const char* que) {
    if (!ok) {
        std::fprintf(stderr, "bench_ejercicio: %s\n", que);
        std::exit(1);
    }
}

// Builds the demo database only once, from schema.sql and demo.sql. The static folder keeps the
// file for the life of the process, and an empty path means it has not been built yet. Each Base
// copies this file, so every run starts from the same data.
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

// A fresh copy of the demo database in its own program folder, opened on the shared data-access object.
class Base {
public:
    // Order matters: the copy and KV000MN_DIR must be in place before the shared objects, globals,
    // preload and configuration are reset and the database is opened. Otherwise state from the
    // previous run could leak in. The member interaccion_ is built from interaccionProgramada_,
    // which is declared before it and so already constructed.
    Base() : interaccion_(interaccionProgramada_) {
        const QString ruta = carpeta_.filePath(QStringLiteral("DEMO.db"));
        comprobar(QFile::copy(plantilla(), ruta), "cannot copy the demo database");
        // Makes the copy readable and writable by its owner regardless of the permissions the
        // template file carries.
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("KV000MN_DIR", carpeta_.path().toLocal8Bit());
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
        kv::resetGlobals();
        kv::reiniciarPrecarga();
        kv::gTablaConfiguracion.clear();
        kv::gUsuarioLogeado = QStringLiteral("ADMIN");
        kv::gDB().gServidor = QStringLiteral("sqlite");
        kv::gDB().OpenServerADODB(
            false, 3,
            QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=DEMO;Pwd=DEMO;").arg(ruta),
            false, false);
        comprobar(kv::gDB().gOpenFlag, "cannot open the demo database");
    }
    // The body runs before the members are destroyed, so the shared objects are reset while the
    // temporary folder and its database still exist.
    ~Base() {
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
    }
    const ui::ScriptedInteraction& interaccion() const { return interaccionProgramada_; }

private:
    QTemporaryDir carpeta_;
    ui::ScriptedInteraction interaccionProgramada_;
    ui::ScopedInteraction interaccion_;
};

// Reads the first field of the first row as an integer; meant for single COUNT(*) statements.
long contarFilas(const QString& sql) {
    ado::RecordsetPtr rs = kv::gDB().gCnn->execute(sql);
    return rs->fields(0).value().toInt();
}

void BM_EscribirDias(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        ado::Connection& cn = *kv::gDB().gCnn;
        // Setup, including opening the database, stays outside both the timing and the statement
        // count.
        gSentencias = 0;
        state.ResumeTiming();
        cn.beginTrans();
        ado::Command calendario(cn);
        calendario.setCommandText(
            QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES (?, ?)"));
        ado::Command cotizacion(cn);
        cotizacion.setCommandText(QStringLiteral(
            "INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2, moneda3, moneda4, moneda5) VALUES "
            "(?, 1, 1, 1, 1, 1)"));
        // Inclusive loop: 366 days. Parameters are cleared before each execution so they do not
        // pile up across rows.
        for (QDate dia = kDesde; dia <= kHasta; dia = dia.addDays(1)) {
            const QDateTime medianoche(dia, QTime(0, 0));
            calendario.clearParameters();
            calendario.addParameter(medianoche);
            calendario.addParameter(dia.dayOfWeek() == Qt::Sunday ? 1 : 0);
            calendario.execute();
            cotizacion.clearParameters();
            cotizacion.addParameter(medianoche);
            cotizacion.execute();
        }
        cn.commitTrans();
        state.PauseTiming();
        state.counters["sentencias"] = double(gSentencias);
        comprobar(contarFilas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO")) == 366, "calendar rows");
        // The copy is torn down while timing is paused, so only the transaction is measured.
        base.reset();
        state.ResumeTiming();
    }
}

// The form load, the name and the first click, which moves to the dates page, all run untimed.
// Only the second click, which checks the input and creates the year, is measured and counted.
void BM_CrearEjercicio(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        auto asistente = std::make_unique<accounting::WizEjercicio>();
        asistente->pNoHabilitarFdesde = true;
        asistente->pFecha_Desde = kDesde.toString(QStringLiteral("dd/MM/yyyy"));
        asistente->pFecha_Hasta = kHasta.toString(QStringLiteral("dd/MM/yyyy"));
        asistente->Form_Load();
        asistente->caja(QStringLiteral("NOMBRE"))->setText(QStringLiteral("EJERCICIO 2028"));
        asistente->CmdSiguiente_Click(); // to the dates
        gSentencias = 0;
        state.ResumeTiming();
        asistente->CmdSiguiente_Click(); // "&Terminar"
        state.PauseTiming();
        state.counters["sentencias"] = double(gSentencias);
        comprobar(asistente->pNuevo_Ejercicio == 3, "the fiscal year was not created");
        comprobar(contarFilas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO")) == 366, "calendar rows");
        comprobar(
            contarFilas(QStringLiteral("SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1")) == 53,
            "Sundays");
        comprobar(contarFilas(QStringLiteral(
                      "SELECT COUNT(*) FROM TA_COTIZACION WHERE FECHA_HORA >= '2028-01-01'")) == 366,
                  "exchange-rate rows");
        // The wizard is destroyed before the database it used is reset.
        asistente.reset();
        base.reset();
        state.ResumeTiming();
    }
}

// One iteration per repetition, because each iteration needs a fresh copy of the database.
void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeticiones)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_EscribirDias)->Apply(configurar);
BENCHMARK(BM_CrearEjercicio)->Apply(configurar);

} // namespace

// The offscreen platform lets the widgets run without a display. The trace extension is registered
// before any connection opens, so every connection counts into gSentencias.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalarTraza));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
