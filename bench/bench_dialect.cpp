// Cost of translating the program's T-SQL statements for the SQLite file database.
//
// BM_Translate runs translateBatch over 10,000 statements (twenty real statements of the program,
// repeated); "per_statement" is the time one statement takes. BM_Baseline_UpperCopy does the least
// work any translation must do on the same texts (read every character once and build a new string),
// so the ratio of the two shows what the rewriting itself costs.

#include "platform/ado/SqliteDialect.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Twenty T-SQL statements; adjacent literals join, so each entry is one statement even where it
// spans lines. Between them they use TOP, with(nolock), LTRIM/RTRIM, IF NOT EXISTS ... ELSE, a
// DELETE and an INSERT in one text, CRLF-separated lines after BEGIN TRANSACTION, bracketed names,
// DATENAME, YEAR, ISNULL, DATALENGTH, TRUNCATE TABLE and [dbo].
const char* const kStatements[] = {
    "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1.1.01'",
    "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'UsaModuloRestaurante'",
    "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'STOCK_DIASANALISIS' AND GRUPO = 'DATOS'",
    "Select * from ta_usuarios  with(nolock)  where Nombre = 'ADMIN'",
    "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
    "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'ADMIN ') AND "
    "(TA_MENU.Proceso LIKE '%kv000mn%')",
    "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') INSERT INTO TA_MENU "
    "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES('KOVO','D60','D6000','Control de "
    "Mesas','Factura',"
    "'SHELL:KVMESAS.EXE',1 ) ELSE update ta_menu set habilitado = 1 where clave = 'D6000'",
    "INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ('ANA','KV000MN','D6001')",
    "update ta_menu set habilitado = 1 where titulo = 'D60'",
    "UPDATE TA_CONFIGURACION SET VALOR='SI', VALORAUX='',DESCRIPCION='Usa restaurante' WHERE "
    "CLAVE='UsaModuloRestaurante'",
    "SELECT * FROM V_TA_CUENTASCOMISION WHERE LTRIM(RTRIM(TIPO)) = 'GS' ORDER BY ID ",
    "DELETE ta_configuracion where clave='STOCK_GRUPO1_DEPOSITOS' INSERT into ta_configuracion "
    "(grupo,clave,valor) "
    "values('DATOS','STOCK_GRUPO1_DEPOSITOS','0001,0002')",
    "BEGIN TRANSACTION\r\nINSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
    "VALUES('KOVO',"
    "'D60','D6001','Factura Electronica','Factura','',1 )\r\nINSERT INTO TA_MENU "
    "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,"
    "PROCESO,HABILITADO) VALUES('KOVO','D6001','D600101','Configuracion','Factura','',1 )",
    "SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) "
    "= 'V' "
    "AND FECHA >= '2024-01-01T00:00:00' AND FECHA <= '2024-12-31T00:00:00' ORDER BY [MES_OPERATIVO],[NUMERO "
    "ASIENTO]",
    "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') AND "
    "YEAR(FECHA) = 2024",
    "SELECT TOP 1 CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '1.1.%' AND (TITULO=0 OR TITULO IS NULL) ORDER BY "
    "CODIGO DESC",
    "SELECT CodigoOpcional, Descripcion, MedioDePago FROM MA_CUENTAS WHERE MedioDePago IS NOT NULL AND "
    "MedioDePago <> '' "
    "AND ISNULL(CodigoOpcional,'') <> '' ORDER BY Descripcion, CodigoOpcional",
    "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR, CASE WHEN "
    "DATALENGTH(VALORAUX) > 8000 THEN NULL ELSE VALORAUX END AS VALORAUX FROM TA_CONFIGURACION with(nolock)",
    "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join v_ma_precios on "
    "v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '0001'   where "
    "(v_ma_articulos.idarticulo "
    "like '%TOR%' or Descripcion like '%TOR%')  and SUSPENDIDO = 0 order by DESCRIPCION ",
    "TRUNCATE TABLE AC_VentasFormTStock",
    "INSERT INTO [dbo].[V_TA_Input_Ventas] ([IdMotivoVta],[Condicion],[Cuenta]) VALUES "
    "('0002','01','1.1.01')",
};

// Fixed so that both benchmarks handle the same number of texts per iteration: 500 copies of each
// of the twenty statements.
constexpr int kCount = 10000;

// Built before the timed loop and converted from UTF-8 once, so neither benchmark times the
// conversion. Index i cycles through the table with i % 20, so text 20 is statement 0 again.
std::vector<QString> workload() {
    std::vector<QString> texts;
    // Reserving all 10,000 slots up front means push_back never reallocates.
    texts.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        texts.push_back(QString::fromUtf8(kStatements[i % std::size(kStatements)]));
    return texts;
}

// Items are statements: iterations times 10,000. kIsRate divides the count by elapsed seconds and
// kInvert turns that into seconds per statement. For example, 3 iterations in 0.06 s give 30,000 /
// 0.06 = 500,000 per second, reported as 2 µs.
void report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["per_statement"] = benchmark::Counter(
        double(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// toUpper reads every character and returns a new string. DoNotOptimize keeps the result, so the
// call cannot be dropped as unused.
void BM_Baseline_UpperCopy(benchmark::State& state) {
    const auto texts = workload();
    for (auto _ : state) {
        for (const QString& t : texts) benchmark::DoNotOptimize(t.toUpper());
    }
    report(state);
}
// Five repetitions, with only their mean, median and deviation reported, so BM_Translate is
// compared against a median rather than a single run.
BENCHMARK(BM_Baseline_UpperCopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Same texts and same loop shape as the baseline, so the difference in time is translateBatch's
// own work.
void BM_Translate(benchmark::State& state) {
    const auto texts = workload();
    for (auto _ : state) {
        for (const QString& t : texts) benchmark::DoNotOptimize(ado::sqlite_dialect::translateBatch(t));
    }
    report(state);
}
BENCHMARK(BM_Translate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
