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

} // namespace
