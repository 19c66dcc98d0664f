// kv-sql, the tool behind scripts/sql: statements on a file database through the program's own
// connection, rows printed as a table, failures on standard error with a non-zero exit.

#include "support/SinBiblioteca.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Result of one run of the tool: exit code, standard output and standard error, each decoded as
// UTF-8. The code stays -1 whenever correr finds the process did not exit normally, so a crash can
// never pass for success or a specific failure code.
struct Salida {
    int codigo = -1;
    QString texto;
    QString errores;
};

// Starts the built tool with the given arguments, writes entrada to its standard input and then
// closes that channel, so the tool sees end of input right after the batch. With the default empty
// entrada, standard input ends at once. Waits up to 120 seconds.
Salida correr(const QStringList& argumentos, const QByteArray& entrada = {}) {
    QProcess proceso;
    proceso.start(testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO), argumentos);
    proceso.write(entrada);
    // Without closing the write channel, a tool reading its batch from standard input would never
    // see the end and would sit until the wait runs out.
    proceso.closeWriteChannel();
    proceso.waitForFinished(120000);
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardOutput()),
            QString::fromUtf8(proceso.readAllStandardError())};
}

// The key is written lowercase with two trailing blanks yet finds the row stored as CUIT. Each
// column is as wide as its longest text: CLAVE is 5 wide, so CUIT is padded to 5. The rule line
// has width plus one dash on each side of "+": 5+1=6 dashes, then 1+13=14 dashes for the 13
// characters of the CUIT.
TEST(KvSql, ComparesTextAsTheProgramAndPrintsATable) {
    testsupport::TestDb db;
    const Salida s = correr({db.path(), QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION"
                                                       " WHERE CLAVE = 'cuit  '")});
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.texto, QStringLiteral("CLAVE | VALOR\n"
                                      "------+--------------\n"
                                      "CUIT  | 30-71234567-1\n"
                                      "(1 fila)\n"));
}

// No statement argument, so the statement comes from standard input; one changed row prints the
// singular form "(1 fila afectada)".
TEST(KvSql, ReadsABatchFromStandardInputAndCountsChanges) {
    testsupport::TestDb db;
    const Salida s = correr({db.path()}, "UPDATE TA_CONFIGURACION SET VALOR = 'X' WHERE CLAVE = 'cuit'");
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.texto, QStringLiteral("(1 fila afectada)\n"));
}

// Dates print as the file database stores them, the form a statement compares with.
TEST(KvSql, PrintsDatesInTheirStoredForm) {
    // Both dates go in through one INSERT, given as day/month/year with a time and as a bare ISO
    // date. Both come back as year-month-day with seconds, the bare date at 00:00:00. Statements
    // run in argument order, so the insert count prints before the table. The rule line is 19
    // dashes, the length of one stored date.
    testsupport::TestDb db;
    const Salida s =
        correr({db.path(),
                QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES "
                               "('31/12/2031 10:30', 7), ('2032-01-01', 7)"),
                QStringLiteral("SELECT Fecha FROM MA_CALENDARIO WHERE nolaborable = 7 ORDER BY Fecha")});
    EXPECT_EQ(s.codigo, 0) << s.errores.toStdString();
    EXPECT_EQ(s.texto, QStringLiteral("(2 filas afectadas)\n"
                                      "Fecha\n"
                                      "-------------------\n"
                                      "2031-12-31 10:30:00\n"
                                      "2032-01-01 00:00:00\n"
                                      "(2 filas)\n"));
}

// A script of megabytes, redirected from a file or piped, plain ASCII or not, runs whole: every row
// written with its text as typed.
TEST(KvSql, RunsALongScriptWhole) {
    struct Caso {
        const char* texto;
        bool desdeArchivo;
    };
    // Three runs: ASCII text from a file, non-ASCII text from a file, and non-ASCII text piped
    // through correr.
    const Caso casos[] = {{"Pago parcial", true}, {"Señal número", true}, {"Señal número", false}};
    for (const Caso& c : casos) {
        testsupport::TestDb db;
        const QString texto = QString::fromUtf8(c.texto);
        QByteArray guion = "CREATE TABLE LARGO (N INT, T VARCHAR(40))\n";
        // Every generated line is an INSERT of roughly fifty bytes or more. With 20000 of them the
        // script is checked below to exceed 1 << 20 = 1048576 bytes.
        constexpr int kFilas = 20000; // well past a megabyte
        for (int n = 0; n < kFilas; ++n)
            guion +=
                QStringLiteral("INSERT INTO LARGO (N, T) VALUES (%1, '%2 %1')\n").arg(n).arg(texto).toUtf8();
        Salida s;
        // Here standard input is the file itself rather than a pipe, so the tool reads a
        // redirected file. The wait is longer, 300 seconds, and the exit code is taken without
        // checking the exit status.
        if (c.desdeArchivo) {
            const QString archivo = db.folder() + QStringLiteral("/guion.sql");
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(guion);
            f.close();
            QProcess proceso;
            proceso.setStandardInputFile(archivo);
            proceso.start(testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO), {db.path()});
            proceso.waitForFinished(300000);
            s = {proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardOutput()),
                 QString::fromUtf8(proceso.readAllStandardError())};
        } else {
            s = correr({db.path()}, guion);
        }
        EXPECT_GT(guion.size(), 1 << 20);
        EXPECT_EQ(s.codigo, 0) << c.texto << s.errores.toStdString();
        // The whole script prints exactly one count line, "(20000 filas afectadas)"; the CREATE
        // TABLE adds no line of its own.
        EXPECT_EQ(s.texto, QStringLiteral("(%1 filas afectadas)\n").arg(kFilas)) << c.texto;
        // LIKE '<texto> %' matches all 20000 rows. MAX compares the texts character by character,
        // so "<texto> 9999" beats "<texto> 19999": numbers below 20000 with five digits all start
        // with 1. Checking with contains skips the header, whose width depends on the text.
        const Salida leido = correr(
            {db.path(),
             QStringLiteral("SELECT COUNT(*) AS N, MAX(T) AS T FROM LARGO WHERE T LIKE '%1 %'").arg(texto)});
        EXPECT_TRUE(leido.texto.contains(QStringLiteral("\n%1 | %2 9999\n(1 fila)\n").arg(kFilas).arg(texto)))
            << c.texto << leido.texto.toStdString();
    }
}

// Statements as arguments (as the locale's bytes), a script whose first line the shell has already read
// from the file, and an empty standard input, which runs nothing.
TEST(KvSql, TakesStatementsFromArgumentsOrFromWhereStandardInputStands) {
    testsupport::TestDb db;
    const QString guion = db.folder() + QStringLiteral("/guion.sql");
    QFile f(guion);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two statements, each on its own line; the shell case below consumes the first line before
    // the tool starts.
    f.write("SELECT 'primera línea, ya leída' AS X\nSELECT 'Señal' AS Y\n");
    f.close();
    struct Caso {
        QStringList argumentos; // to sh -c when the first is "-c"
        QString salida;
    };
    const QString exe = testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO);
    // In the first case the statement is passed as an argument and is non-ASCII; "Ñandú" gives 5
    // dashes, one per character, not per byte. Under sh -c, $0 and $1 are the executable and the
    // database path. After read has taken the first line, exec hands over standard input
    // positioned at the second line, so only Y prints. With /dev/null the output is empty and the
    // exit code is still 0.
    const Caso casos[] = {
        {{exe, db.path(), QStringLiteral("SELECT 'Ñandú' AS Z")},
         QStringLiteral("Z\n-----\nÑandú\n(1 fila)\n")},
        {{QStringLiteral("-c"), QStringLiteral("read -r linea; exec \"$0\" \"$1\""), exe, db.path()},
         QStringLiteral("Y\n-----\nSeñal\n(1 fila)\n")},
        {{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" < /dev/null"), exe, db.path()}, QString()},
    };
    for (const Caso& c : casos) {
        QProcess proceso;
        // The shell cases get the script file as the standard input of sh. The direct case closes
        // its write channel so that its standard input ends at once.
        if (c.argumentos.first() == QLatin1String("-c")) {
            proceso.setStandardInputFile(guion);
            proceso.start(QStringLiteral("sh"), c.argumentos);
        } else {
            proceso.start(c.argumentos.first(), c.argumentos.mid(1));
            proceso.closeWriteChannel();
        }
        ASSERT_TRUE(proceso.waitForFinished(120000));
        EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(proceso.readAllStandardOutput()), c.salida)
            << c.argumentos.join(u' ').toStdString();
    }
}

// A statement naming an unknown table exits with 1 and names the table on standard error.
TEST(KvSql, FailuresGoToStandardErrorWithANonZeroExit) {
    testsupport::TestDb db;
    const Salida fallida = correr({db.path(), QStringLiteral("SELECT * FROM NO_EXISTE")});
    EXPECT_EQ(fallida.codigo, 1);
    EXPECT_TRUE(fallida.errores.contains(QStringLiteral("NO_EXISTE"))) << fallida.errores.toStdString();

    // A missing file is never created empty.
    const QString falta = db.folder() + QStringLiteral("/falta.db");
    // Opening a database file that does not exist exits with 2, a code distinct from a failed
    // statement. The file must still not exist afterwards.
    EXPECT_EQ(correr({falta, QStringLiteral("SELECT 1")}).codigo, 2);
    EXPECT_FALSE(QFile::exists(falta));
}

// A file database needs no ODBC driver manager: kv-sql runs where the driver manager cannot be loaded.
TEST(KvSql, RunsWhereTheOdbcDriverManagerIsMissing) {
    const QString biblioteca = testsupport::archivoDeBiblioteca(QStringLiteral("odbc"), 2);
    // The test is skipped when the library lookup returns an empty path. It is also skipped when
    // correrSinBiblioteca reports, through motivo, that it could not make the run.
    if (biblioteca.isEmpty()) GTEST_SKIP() << "the ODBC driver manager is not installed";
    testsupport::TestDb db;
    testsupport::Corrida corrida;
    QString motivo;
    if (!testsupport::correrSinBiblioteca(biblioteca, testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO),
                                          {db.path(), QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION "
                                                                     "WHERE CLAVE = 'CUIT'")},
                                          QProcessEnvironment::systemEnvironment(), &corrida, &motivo))
        GTEST_SKIP() << motivo.toStdString();
    EXPECT_EQ(corrida.codigo, 0) << corrida.errores.toStdString();
    // The key in uppercase finds the same row that 'cuit  ' finds in the first test.
    EXPECT_EQ(corrida.salida, QStringLiteral("VALOR\n-------------\n30-71234567-1\n(1 fila)\n"));
}

} // namespace
