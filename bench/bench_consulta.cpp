// The lookup dialog over a 100,000-row chart of accounts of the file database: from the call that opens
// it to the first rows shown after a text is typed into its search box (the statement run, every row
// read, the window built and shown, the rows filtered and painted). The baseline is the same statement
// run and read on a bare connection, so the figure shows what the dialog adds to the database's own work.
// A second pair measures one more typed character in an open dialog against a plain scan of the texts.
//
//   build/bin/bench_consulta --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"

#include "platform/ado/Ado.h"
#include "platform/qinw/LookupDialog.h"
#include "platform/qinw/LookupRows.h"
#include "platform/qinw/QinWConsulta.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kCuentas = 100000;
const QString kSentencia = QStringLiteral("select Descripcion,Codigo from MA_CUENTAS ");

const char* const kCuentasSql = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO)
SELECT printf('%09d', i),
       CASE i % 6 WHEN 0 THEN 'CAJA' WHEN 1 THEN 'BANCO' WHEN 2 THEN 'DEUDORES' WHEN 3 THEN 'PROVEEDORES'
                  WHEN 4 THEN 'VENTAS' ELSE 'GASTOS' END || ' ' ||
       CASE (i / 6) % 4 WHEN 0 THEN 'SUCURSAL' WHEN 1 THEN 'DEPOSITO' WHEN 2 THEN 'CASA CENTRAL' ELSE 'OFICINA' END
       || ' ' || i,
       CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END
FROM n;
)";

struct Base {
    QTemporaryDir carpeta;
    std::shared_ptr<ado::Connection> cn = std::make_shared<ado::Connection>();

    Base() {
        const QString fuentes = bench::sourceDir();
        const QString cuentas = carpeta.filePath(QStringLiteral("cuentas.sql"));
        QFile f(cuentas);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(QString::fromLatin1(kCuentasSql)
                    .replace(QStringLiteral("%1"), QString::number(kCuentas))
                    .toUtf8());
        f.close();
        const QString ruta = carpeta.filePath(QStringLiteral("cuentas.db"));
        const QString error =
            ado::createFileDatabase(ruta, {fuentes + QStringLiteral("/db/schema.sql"), cuentas});
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        cn->open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database=%1;").arg(ruta));
    }
};

Base& base() {
    static Base b;
    return b;
}

void teclear(QLineEdit* caja, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent pulsa(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caja, &pulsa);
    }
}

// Opens the lookup as F5 does, types the text and paints the first rows, then closes it unchosen.
void BM_Dialogo_AbrirYFiltrar(benchmark::State& state) {
    qinw::QinWConsulta& c = qinw::consulta();
    c.Habilitada = true;
    c.Conexion = [] { return base().cn; };
    c.CampoClave = QStringLiteral("Codigo");
    int filas = 0;
    qinw::QinWConsulta::setPresenter([&filas](qinw::LookupRows& rows, const qinw::LookupShown& shown) {
        qinw::LookupDialog dialogo(rows, shown.title);
        dialogo.show();
        teclear(dialogo.searchBox(), QStringLiteral("casa central 99"));
        dialogo.table()->viewport()->repaint();
        filas = dialogo.table()->model()->rowCount();
        return -1;
    });
    for (auto _ : state) {
        c.MostrarConsulta(kSentencia, nullptr, {}, {}, {}, {});
    }
    qinw::QinWConsulta::setPresenter({});
    state.counters["filas"] = filas;
}

void BM_Base_LeerSentencia(benchmark::State& state) {
    int filas = 0;
    for (auto _ : state) {
        ado::RecordsetPtr rs = base().cn->execute(kSentencia);
        filas = 0;
        for (; !rs->eof(); rs->moveNext()) {
            benchmark::DoNotOptimize(rs->fields(0).toString());
            benchmark::DoNotOptimize(rs->fields(1).toString());
            ++filas;
        }
    }
    state.counters["filas"] = filas;
}

// One more character typed in an open dialog: the filter over the rows already read, and the repaint.
void BM_Dialogo_UnaTecla(benchmark::State& state) {
    ado::Recordset rs;
    rs.open(kSentencia, *base().cn);
    qinw::LookupRows rows;
    rows.load(rs);
    qinw::LookupDialog dialogo(rows, QStringLiteral("CUENTAS"));
    dialogo.show();
    int filas = 0;
    for (auto _ : state) {
        dialogo.searchBox()->setText(QStringLiteral("deposito 1"));
        teclear(dialogo.searchBox(), QStringLiteral("2"));
        dialogo.table()->viewport()->repaint();
        filas = dialogo.table()->model()->rowCount();
    }
    state.counters["filas"] = filas;
}

// The baseline of one key: a case-insensitive scan of the same texts, with nothing shown.
void BM_Base_Recorrer(benchmark::State& state) {
    ado::Recordset rs;
    rs.open(kSentencia, *base().cn);
    std::vector<QString> textos;
    for (; !rs.eof(); rs.moveNext())
        textos.push_back(rs.fields(0).toString() + u'\t' + rs.fields(1).toString());
    int filas = 0;
    for (auto _ : state) {
        filas = 0;
        for (const QString& t : textos)
            filas += t.contains(QStringLiteral("deposito 12"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(filas);
    }
    state.counters["filas"] = filas;
}

BENCHMARK(BM_Base_LeerSentencia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialogo_AbrirYFiltrar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base_Recorrer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialogo_UnaTecla)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    base();
    return bench::runBenchmarks(argc, argv,
                                {{"BM_Dialogo_AbrirYFiltrar", "BM_Base_LeerSentencia", 0},
                                 {"BM_Dialogo_UnaTecla", "BM_Base_Recorrer", 0}});
}
