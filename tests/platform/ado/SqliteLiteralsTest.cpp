#include "ScratchDb.h"
#include "platform/ado/SqliteLiterals.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace sd = ado::sqlite_dialect;

namespace {

// What SQLite would read as a literal is taken out, and nothing else: names, comments and quoted names
// stay as written; what could change meaning once bound makes the statement keep its text.
TEST(SqliteLiterals, TakesOutExactlyTheLiterals) {
    struct Case {
        const char* sql;
        const char* shape;    // nullptr: no shared form
        const char* literals; // i: integer, r: real digits, t: text between its quotes (* when doubled)
    };
    const Case cases[] = {
        {"INSERT INTO T (A, B) VALUES (5, 'x')", "INSERT INTO T (A, B) VALUES (?, ?)", "i5 tx"},
        {"INSERT INTO T VALUES (-0.50, 'it''s', 1e-3, .5, 7.)",
         "INSERT INTO T VALUES (-real_literal(?), ?, real_literal(?), real_literal(?), real_literal(?))",
         "r0.50 *it''s r1e-3 r.5 r7."},
        {"INSERT INTO T VALUES (007, 9223372036854775807)", "INSERT INTO T VALUES (?, ?)",
         "i7 i9223372036854775807"},
        // Longer than the text it came from.
        {"INSERT INTO T VALUES (.1,.2,.3,.4,.5,.6,.7,.8,.9)",
         "INSERT INTO T VALUES "
         "(real_literal(?),real_literal(?),real_literal(?),real_literal(?),real_literal(?),"
         "real_literal(?),real_literal(?),real_literal(?),real_literal(?))",
         "r.1 r.2 r.3 r.4 r.5 r.6 r.7 r.8 r.9"},
        // Beyond 64 bits and in hexadecimal SQLite reads them its own way: they stay.
        {"INSERT INTO T VALUES (-9223372036854775808, 0x1F, 99999999999999999999)",
         "INSERT INTO T VALUES (-9223372036854775808, 0x1F, 99999999999999999999)", ""},
        // A parameter never runs into the token before it.
        {"INSERT INTO T VALUES ('a'5)", "INSERT INTO T VALUES (? ?)", "ta i5"},
        {"INSERT INTO [T 'x'] (\"A'B\", `C'`) VALUES ('')", "INSERT INTO [T 'x'] (\"A'B\", `C'`) VALUES (?)",
         "t"},
        {"INSERT INTO T /* '1' */ VALUES (2) -- '3'\n", "INSERT INTO T /* '1' */ VALUES (?) -- '3'\n", "i2"},
        {"INSERT INTO T VALUES (stored_date('2024-01-31'));  \r\n", "INSERT INTO T VALUES (stored_date(?))",
         "t2024-01-31"},
        {"INSERT INTO T VALUES (N1, T2.x)", "INSERT INTO T VALUES (N1, T2.x)", ""},
        {"INSERT INTO T VALUES (X'0A')", nullptr, ""},
        {"INSERT INTO T VALUES ((SELECT A FROM U ORDER BY 1 LIMIT 1))", nullptr, ""},
        {"INSERT INTO T VALUES (?)", nullptr, ""},
        {"INSERT INTO T VALUES (:a)", nullptr, ""},
        {"INSERT INTO T VALUES (1); DELETE FROM T", nullptr, ""},
        {"INSERT INTO T VALUES ('abc", nullptr, ""},
        {"INSERT INTO T VALUES (12abc)", nullptr, ""},
        {"INSERT INTO T VALUES (1e)", nullptr, ""},
        {"INSERT INTO T VALUES (T.5)", nullptr, ""},
    };
    for (const Case& c : cases) {
        const QByteArray sql(c.sql);
        QByteArray shape;
        std::vector<sd::Literal> literals;
        const bool shared = sd::takeOutLiterals(sql, shape, literals);
        ASSERT_EQ(shared, c.shape != nullptr) << c.sql;
        if (!shared) continue;
        EXPECT_EQ(shape.toStdString(), c.shape) << c.sql;
        QStringList seen;
        for (const sd::Literal& l : literals) {
            const QByteArray text = sql.mid(l.begin, l.end - l.begin);
            switch (l.kind) {
                case sd::Literal::Integer: seen << QStringLiteral("i%1").arg(l.integer); break;
                case sd::Literal::Real: seen << u'r' + QString::fromUtf8(text); break;
                case sd::Literal::Text:
                    seen << (l.doubledQuotes ? u'*' : u't') + QString::fromUtf8(text);
                    break;
            }
        }
        EXPECT_EQ(seen.join(u' ').toStdString(), c.literals) << c.sql;
    }
}

// A single-row INSERT runs through a statement shared by every row of its form; what it stores must be what
// the statement as written stores, value and type, in every kind of column, and it must fail as the
// statement as written fails. The statement as written runs through a Command, which prepares its text.
TEST(SqliteLiterals, ASharedInsertStoresWhatItsTextStores) {
    adotest::ScratchDb db(
        QStringLiteral("CREATE TABLE A (N INT, M MONEY, R REAL, T VARCHAR(30), X, FECHA DATETIME, B BIT);"
                       "CREATE TABLE B (N INT, M MONEY, R REAL, T VARCHAR(30), X, FECHA DATETIME, B BIT);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const char* const values[] = {
        "0", "007", "-12", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
        "99999999999999999999", "0.50", "-0.5", "3.0", ".5", "5.", "1e3", "1.5E-2", "0.1",
        "123456789.123456789", "2.2250738585072014e-308", "0.30000000000000004441", "1e999", "0x1F", "'12'",
        "'1.50'", "'a''b'", "''", "N'ñandú'", "'2024-12-01'", "'01/02/2024 10:30'", "'20240229'", "NULL",
        "1 + 2", "10 / 4", "10 / 4.0", "'a' + 'b'", "- -7",
        // A literal compared with a text: a bound value must not bring a type of its own to the comparison.
        "CASE WHEN '1.5' = 1.5 THEN 'igual' ELSE 'distinto' END",
        "CASE WHEN 1.5 IN ('1.5') THEN 1 ELSE 0 END", "ABS(-3.25)", "SUBSTRING('abcdef', 2, 3)",
        "CAST(12.5 AS INT)", "CONVERT(VARCHAR(10), 12.5)", "LEN('abc  ')", "ISNULL(NULL, 2.5)"};
    for (const char* v : values) {
        const QString row = QStringLiteral("(N, M, R, T, X, FECHA, B) VALUES (%1, %1, %1, %1, %1, %1, %1)")
                                .arg(QString::fromUtf8(v));
        cn.execute(QStringLiteral("INSERT INTO A ") + row);
        ado::Command written(cn);
        written.setCommandText(QStringLiteral("INSERT INTO B ") + row);
        written.execute();
    }
    // Type, value and bytes (a quoted text would hide what follows a NUL) of every column of every row.
    const auto texts = [&](const char* table) {
        QStringList columns;
        for (const char* c : {"N", "M", "R", "T", "X", "FECHA", "B"})
            columns << QStringLiteral("typeof(%1)||':'||quote(%1)||':'||hex(%1)").arg(QLatin1String(c));
        QStringList out;
        for (const QVariant& v : adotest::firstColumn(
                 cn, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                         .arg(columns.join(QStringLiteral("||' '||")), QLatin1String(table))))
            out << v.toString();
        return out;
    };
    const QStringList shared = texts("A");
    const QStringList written = texts("B");
    ASSERT_EQ(shared.size(), qsizetype(std::size(values)));
    for (qsizetype i = 0; i < shared.size(); ++i)
        EXPECT_EQ(shared[i].toStdString(), written[i].toStdString()) << values[i];
    // quote() shows 15 digits: the stored numbers must be the same to the last bit.
    const QVariantList differing = adotest::firstColumn(
        cn, QStringLiteral("SELECT count(*) FROM A JOIN B ON A.rowid = B.rowid WHERE NOT (A.N IS B.N AND "
                           "A.M IS B.M AND A.R IS B.R AND A.X IS B.X AND typeof(A.R) = typeof(B.R))"));
    EXPECT_EQ(differing.value(0).toInt(), 0);

    const char* const failing[] = {"'a' 5", "12abc", "1.5.2", "ABS(1, 2)", "(SELECT 1, 2)"};
    for (const char* v : failing) {
        const QString row = QStringLiteral("(N) VALUES (%1)").arg(QString::fromUtf8(v));
        QString sharedError, writtenError;
        try {
            cn.execute(QStringLiteral("INSERT INTO A ") + row);
        } catch (const ado::Error& e) {
            sharedError = QString::number(e.nativeError()) + u' ' + e.description();
        }
        try {
            ado::Command written(cn);
            written.setCommandText(QStringLiteral("INSERT INTO A ") + row);
            written.execute();
        } catch (const ado::Error& e) {
            writtenError = QString::number(e.nativeError()) + u' ' + e.description();
        }
        EXPECT_FALSE(sharedError.isEmpty()) << v;
        EXPECT_EQ(sharedError.toStdString(), writtenError.toStdString()) << v;
    }
}

// A query shares its form only where binding its literals cannot change what it gives: every literal after
// its FROM, no query inside it, nothing that reads a literal as a column's place.
TEST(SqliteLiterals, AQueryHasAFormOnlyWhereItsLiteralsAreValues) {
    struct Case {
        const char* sql;
        const char* shape; // nullptr: no shared form
        int literals;
    };
    const Case cases[] = {
        {"SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'X' AND GRUPO = 'DATOS'",
         "SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ? AND GRUPO = ?", 2},
        {"select VALOR, valoraux from T where CLAVE = 'it''s' LIMIT 1;",
         "select VALOR, valoraux from T where CLAVE = ? LIMIT ?", 2},
        {"SELECT A FROM T WHERE B IN (1, 2.5) AND C LIKE '%x%' ESCAPE '\\'",
         "SELECT A FROM T WHERE B IN (?, real_literal(?)) AND C LIKE ? ESCAPE ?", 4},
        {"SELECT T1.A AS X2 FROM T1", "SELECT T1.A AS X2 FROM T1", 0},
        // Literals before FROM name and type the columns.
        {"SELECT 1 FROM T", nullptr, 0},
        {"SELECT 'a' AS X FROM T WHERE B = 2", nullptr, 0},
        {"SELECT COALESCE(A, 0) FROM T", nullptr, 0},
        {"SELECT A FROM T ORDER BY 1", nullptr, 0},
        {"SELECT A, count(*) FROM T GROUP BY A", nullptr, 0},
        {"SELECT A FROM T WHERE B IN (SELECT B FROM U WHERE C = 1)", nullptr, 0},
        {"SELECT A FROM T WHERE B = 1 UNION SELECT A FROM U", nullptr, 0},
        {"SELECT A FROM T WHERE B = ?", nullptr, 0},
        {"SELECT A FROM T WHERE B = 1; DELETE FROM T", nullptr, 0},
        {"UPDATE T SET A = 1", nullptr, 0},
        {"PRAGMA table_info('T')", nullptr, 0},
    };
    for (const Case& c : cases) {
        QByteArray shape;
        std::vector<sd::Literal> literals;
        const bool shared = sd::takeOutQueryLiterals(QByteArray(c.sql), shape, literals);
        ASSERT_EQ(shared, c.shape != nullptr) << c.sql;
        if (!shared) continue;
        EXPECT_EQ(shape.toStdString(), c.shape) << c.sql;
        EXPECT_EQ(int(literals.size()), c.literals) << c.sql;
    }
}

// A query run through its shared form gives what its text gives: the same columns (names, types, sizes)
// and the same values. The text as written runs through a Command, which prepares it whole.
TEST(SqliteLiterals, ASharedQueryReadsWhatItsTextReads) {
    adotest::ScratchDb db(QStringLiteral(
        "CREATE TABLE T (N INT, M MONEY, T VARCHAR(30), FECHA DATETIME, B BIT);"
        "INSERT INTO T VALUES (1, 1.5, 'uno', '2024-01-31 10:00:00', 1), (2, 2.25, 'Dos  ', NULL, 0),"
        " (3, NULL, 'it''s', '2024-12-01 00:00:00', 1), (10, -3, '10', '2023-06-30 23:59:59', 0);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const char* const conditions[] = {"N = 1",
                                      "N = '2'",
                                      "T = 'DOS'",
                                      "T = 'it''s'",
                                      "M > 1.9",
                                      "M = -3",
                                      "T = 10",
                                      "T LIKE 'd%'",
                                      "FECHA >= '2024-01-01'",
                                      "FECHA = '20241201'",
                                      "B = 1 AND N IN (1, 3, 10)",
                                      "N BETWEEN 2 AND 3.5",
                                      "T + 'x' = 'unox'",
                                      "M IS NULL OR M < 0",
                                      "LEN(T) = 3",
                                      "1 = 1",
                                      "N = 99"};
    const auto read = [](ado::Recordset& rs) {
        QStringList out;
        for (const ado::ColumnInfo& c : rs.columns())
            out << QStringLiteral("%1:%2:%3").arg(c.name).arg(c.type).arg(c.definedSize);
        for (; !rs.eof(); rs.moveNext())
            for (int i = 0; i < rs.fieldCount(); ++i)
                out << QString::fromLatin1(rs.fields(i).value().typeName()) + u'=' + rs.fields(i).toString();
        return out.join(u' ').toStdString();
    };
    for (const char* condition : conditions) {
        const QString sql = QStringLiteral("SELECT * FROM T WHERE %1").arg(QLatin1String(condition));
        ado::Recordset shared;
        shared.open(sql, cn, ado::adOpenStatic, ado::adLockOptimistic);
        ado::Command written(cn);
        written.setCommandText(sql);
        ado::RecordsetPtr plain = written.execute();
        EXPECT_EQ(read(shared), read(*plain)) << condition;
    }
}

// Reading and writing one setting after another compiles each form of statement once per connection; two
// recordsets of one form open at once each write their own row; a connection opened again compiles anew.
TEST(SqliteLiterals, StatementsOfOneFormCompileOncePerConnection) {
    adotest::ScratchDb db(
        QStringLiteral("CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(50), CLAVE VARCHAR(100), VALOR TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                       "INSERT INTO TA_CONFIGURACION SELECT 'DATOS', 'CLAVE' || i, 'v' || i FROM n;"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const auto grabar = [&](int i, const QString& valor) {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'CLAVE%1' AND "
                               "GRUPO = 'DATOS'")
                    .arg(i),
                cn, ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_FALSE(rs.eof()) << i;
        rs.fields(QStringLiteral("VALOR")).setValue(valor);
        rs.update();
    };
    grabar(1, QStringLiteral("primero"));
    const unsigned long long antes = ado::statementCompilations();
    for (int i = 2; i <= 40; ++i) grabar(i, QStringLiteral("nuevo %1").arg(i));
    EXPECT_EQ(ado::statementCompilations() - antes, 0u) << "every form was kept from the first setting";

    {
        ado::Recordset a, b;
        const QString sql = QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = '%1'");
        a.open(sql.arg(QStringLiteral("CLAVE5")), cn, ado::adOpenDynamic, ado::adLockOptimistic);
        b.open(sql.arg(QStringLiteral("CLAVE6")), cn, ado::adOpenDynamic, ado::adLockOptimistic);
        a.fields(QStringLiteral("VALOR")).setValue(QStringLiteral("a"));
        b.fields(QStringLiteral("VALOR")).setValue(QStringLiteral("b"));
        b.update();
        a.update();
    }
    EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT CLAVE || '=' || VALOR FROM TA_CONFIGURACION "
                                                      "WHERE CLAVE IN ('CLAVE1', 'CLAVE5', 'CLAVE6', "
                                                      "'CLAVE40') ORDER BY rowid")),
              (QVariantList{"CLAVE1=primero", "CLAVE5=a", "CLAVE6=b", "CLAVE40=nuevo 40"}));

    cn.close();
    cn.open(db.connectionString());
    const unsigned long long reabierta = ado::statementCompilations();
    grabar(7, QStringLiteral("otra conexión"));
    EXPECT_GT(ado::statementCompilations(), reabierta) << "a closed connection keeps no statement";
    EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = "
                                                      "'CLAVE7'")),
              (QVariantList{"otra conexión"}));
}

// A kept statement whose table another connection altered gives the table's new columns, read-only and
// for update, and writes the new column back.
TEST(SqliteLiterals, AKeptQueryFollowsAChangedSchema) {
    adotest::ScratchDb db(
        QStringLiteral("CREATE TABLE T (K VARCHAR(10), V INT); INSERT INTO T VALUES "
                       "('a', 1), ('b', 2);"));
    ado::Connection cn, otra;
    cn.open(db.connectionString());
    otra.open(db.connectionString());
    const auto columnas = [&](const char* clave, int lock) {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM T WHERE K = '%1'").arg(QLatin1String(clave)), cn,
                ado::adOpenStatic, lock);
        QStringList out;
        for (int i = 0; i < rs.fieldCount(); ++i) out << rs.fields(i).name() + u'=' + rs.fields(i).toString();
        return out.join(u' ').toStdString();
    };
    for (const int lock : {ado::adLockReadOnly, ado::adLockOptimistic}) {
        EXPECT_EQ(columnas("a", lock), "K=a V=1");
        otra.execute(QStringLiteral("ALTER TABLE T ADD COLUMN Z%1 VARCHAR(5) DEFAULT 'z'").arg(lock));
        EXPECT_EQ(columnas("b", lock), QStringLiteral("K=b V=2 Z%1=z").arg(lock).toStdString()) << lock;
        otra.execute(QStringLiteral("ALTER TABLE T DROP COLUMN Z%1").arg(lock));
    }
    ado::Recordset rs;
    otra.execute(QStringLiteral("ALTER TABLE T ADD COLUMN W VARCHAR(5)"));
    rs.open(QStringLiteral("SELECT * FROM T WHERE K = 'a'"), cn, ado::adOpenStatic, ado::adLockOptimistic);
    rs.fields(QStringLiteral("W")).setValue(QStringLiteral("w"));
    rs.update();
    EXPECT_EQ(adotest::firstColumn(otra, QStringLiteral("SELECT W FROM T WHERE K = 'a'")),
              (QVariantList{"w"}));

    // A kept query whose table went away fails as the text compiled afresh fails.
    otra.execute(QStringLiteral("ALTER TABLE T RENAME TO U"));
    for (const int lock : {ado::adLockReadOnly, ado::adLockOptimistic}) {
        QString error;
        try {
            ado::Recordset gone;
            gone.open(QStringLiteral("SELECT * FROM T WHERE K = 'b'"), cn, ado::adOpenStatic, lock);
        } catch (const ado::Error& e) {
            error = e.description();
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("no such table: T"))) << error.toStdString();
    }
}

} // namespace
