// The main settings form on a fresh copy of the demo database: building it and loading every setting,
// and saving it with every setting changed.
//
//   build/bin/bench_settings_form
//
// BM_LeerConfiguracion is the baseline: one recordset over every TA_CONFIGURACION row, the least any
// load must read. BM_ConstruirFormulario builds the form alone; BM_CargarFormulario builds it and runs
// the generic load. BM_GrabarCfg runs the generic save after every bound control was changed, and
// BM_Aceptar the whole Accept command around it. The counter "sentencias" is the number of SQL
// statements SQLite ran (counted by a trace installed on every connection the process opens).
// Targets: the load under 300 ms, the save under 500 ms (median).

#include "app/FrmConfiguracionPro.h"
#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRepeticiones = 15;

long long gSentencias = 0;

// Counts each statement as it starts (trigger programs, reported with a leading "--", are not counted).
int contar(unsigned, void*, void*, void* texto) {
    const char* sql = static_cast<const char*>(texto);
    if (!(sql && sql[0] == '-' && sql[1] == '-')) ++gSentencias;
    return 0;
}

int instalarTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, contar, nullptr);
    return SQLITE_OK;
}

void comprobar(bool ok, const char* que) {
    if (!ok) {
        std::fprintf(stderr, "bench_settings_form: %s\n", que);
        std::exit(1);
    }
}

// The demo database, built once per run from db/.
const QString& plantilla() {
    static QTemporaryDir carpeta;
    static QString ruta;
    if (ruta.isEmpty()) {
        ruta = carpeta.filePath(QStringLiteral("demo.db"));
        const QString fuente = QStringLiteral(KV_SOURCE_DIR);
        comprobar(
            ado::createFileDatabase(ruta, {fuente + "/db/schema.sql", fuente + "/db/demo.sql"}).isEmpty(),
            "cannot build the demo database");
    }
    return ruta;
}

// A fresh copy of the demo database in its own program folder, opened on the shared data-access object.
class Base {
public:
    Base() : interaccion_(interaccionProgramada_) {
        const QString ruta = carpeta_.filePath(QStringLiteral("DEMO.db"));
        comprobar(QFile::copy(plantilla(), ruta), "cannot copy the demo database");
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
    ~Base() {
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
    }

private:
    QTemporaryDir carpeta_;
    ui::ScriptedInteraction interaccionProgramada_;
    ui::ScopedInteraction interaccion_;
};

// Gives every bound control a value other than the loaded one.
void cambiarTodo(settings::FormularioConfiguracion& f) {
    int n = 0;
    for (QWidget* w : f.controlesEnOrden()) {
        if (!f.entrada(w)) continue;
        ++n;
        if (auto* caja = qobject_cast<QLineEdit*>(w))
            caja->setText(w->property("Numerico").toBool() ? QString::number(n % 90 + 1)
                                                           : QStringLiteral("B%1").arg(n));
        else if (auto* casilla = qobject_cast<QCheckBox*>(w))
            casilla->setChecked(!casilla->isChecked());
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() > 0)
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    }
}

void BM_LeerConfiguracion(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        gSentencias = 0;
        state.ResumeTiming();
        ado::RecordsetPtr rs;
        kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION"), rs);
        for (; !rs->eof(); rs->moveNext())
            benchmark::DoNotOptimize(rs->fields(QStringLiteral("VALOR")).value());
        state.PauseTiming();
        state.counters["sentencias"] = double(gSentencias);
        base.reset();
        state.ResumeTiming();
    }
}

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
        }
        state.counters["sentencias"] = double(gSentencias);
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
        state.ResumeTiming();
        const bool ok = settings::GrabarCfg(*f);
        state.PauseTiming();
        comprobar(ok, "the save failed");
        state.counters["sentencias"] = double(gSentencias);
        f.reset();
        base.reset();
        state.ResumeTiming();
    }
}

void BM_Aceptar(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<Base>();
        auto frm = std::make_unique<kv::FrmConfiguracionPro>();
        frm->formulario().CargarCfg();
        cambiarTodo(frm->formulario());
        gSentencias = 0;
        bool termino = false;
        state.ResumeTiming();
        try {
            frm->CmdAceptar_Click();
        } catch (const ui::ProgramEnded&) {
            termino = true;
        }
        state.PauseTiming();
        comprobar(termino, "the Accept command did not end the program");
        state.counters["sentencias"] = double(gSentencias);
        frm.reset();
        base.reset();
        state.ResumeTiming();
    }
}

void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepeticiones)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LeerConfiguracion)->Apply(configurar);
BENCHMARK(BM_ConstruirFormulario)->Apply(configurar);
BENCHMARK(BM_CargarFormulario)->Apply(configurar);
BENCHMARK(BM_GrabarCfg)->Apply(configurar);
BENCHMARK(BM_Aceptar)->Apply(configurar);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalarTraza));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
