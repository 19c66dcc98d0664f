/*
 * Checks the value helpers of the ado layer and how the file database stores, stamps and reads
 * values back. The helpers cover quoting a text as an SQL literal, escaping LIKE wildcards and
 * sorting a QVariant into a value kind. Each database test builds its own ScratchDb from a script
 * and opens a Connection on it before it runs any statement. The LIKE test nests likeLiteral
 * inside quoteLiteral, so the brackets end up inside the quoted text. The clock test sets the
 * program clock and resets it before it asserts anything.
 */
#include "ScratchDb.h"

#include "platform/core/Clock.h"

#include <QDate>
#include <QDateTime>

using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

TEST(QuoteLiteral, DoublesEveryQuote) {
    // Each quote is doubled: "a'b''c" has three quotes, which become six, and then the two
    // enclosing quotes are added. An empty QString gives only the two enclosing quotes.
    EXPECT_EQ(ado::quoteLiteral(QStringLiteral("a'b''c")), QStringLiteral("'a''b''''c'"));
    EXPECT_EQ(ado::quoteLiteral(QString()), QStringLiteral("''"));
    // The injected quote is doubled, so the whole text stays inside one literal.
    EXPECT_EQ(ado::quoteLiteral(QStringLiteral("x'; DROP TABLE T --")),
              QStringLiteral("'x''; DROP TABLE T --'"));
}

// A text with wildcards, as a prefix pattern, finds only the rows that start with it literally.
TEST(LikeLiteral, MatchesTheTextLiterally) {
    // Trace: '_' becomes "[_]", '%' becomes "[%]" and '[' becomes "[[]", while ']' stays as it is.
    // A quote is left alone here because doubling it is quoteLiteral's job.
    EXPECT_EQ(ado::likeLiteral(QStringLiteral("1_0%[a]")), QStringLiteral("1[_]0[%][[]a]"));
    EXPECT_EQ(ado::likeLiteral(QStringLiteral("O'Brien")), QStringLiteral("O'Brien"));

    ScratchDb db(
        QStringLiteral("CREATE TABLE C (CODIGO TEXT);"
                       "INSERT INTO C VALUES ('1_01'), ('1101'), ('1%02'), ('1903'), ('[1]04'), ('104');"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const auto empiezanCon = [&](const QString& prefijo) {
        // The pattern is escaped first and then '%' is added unescaped, so the trailing '%' is the
        // only wildcard. Quoting comes last.
        return firstColumn(cn, QStringLiteral("SELECT CODIGO FROM C WHERE CODIGO LIKE ") +
                                   ado::quoteLiteral(ado::likeLiteral(prefijo) + u'%') +
                                   QStringLiteral(" ORDER BY CODIGO"));
    };
    // Unescaped, "1_%" would also match "1101", because '_' matches any single character.
    EXPECT_EQ(empiezanCon(QStringLiteral("1_")), QVariantList{QStringLiteral("1_01")});
    EXPECT_EQ(empiezanCon(QStringLiteral("1%")), QVariantList{QStringLiteral("1%02")});
    EXPECT_EQ(empiezanCon(QStringLiteral("[1]")), QVariantList{QStringLiteral("[1]04")});
    // The prefix "1" matches "1_01", "1101", "1%02", "1903" and "104", which makes five. "[1]04"
    // starts with '[' and is not matched.
    EXPECT_EQ(empiezanCon(QStringLiteral("1")).size(), 5);
}

TEST(ValueKind, ClassifiesEveryTypeTheProgramBinds) {
    struct Case {
        QVariant value;
        ado::ValueKind kind;
    };
    const Case cases[] = {
        {QVariant(), ado::ValueKind::Null},
        {true, ado::ValueKind::Boolean},
        {QVariant::fromValue<short>(-3), ado::ValueKind::Integer},
        {QVariant::fromValue<ushort>(3), ado::ValueKind::Integer},
        {5, ado::ValueKind::Integer},
        {5u, ado::ValueKind::Integer},
        {QVariant::fromValue<long>(6), ado::ValueKind::Integer},
        {QVariant::fromValue<ulong>(6), ado::ValueKind::Integer},
        {qlonglong(7), ado::ValueKind::Integer},
        {qulonglong(7), ado::ValueKind::Integer},
        {1.5f, ado::ValueKind::Real},
        {2.5, ado::ValueKind::Real},
        {QDate(2024, 2, 29), ado::ValueKind::DateTime},
        {QDateTime(QDate(2024, 2, 29), QTime(10, 0)), ado::ValueKind::DateTime},
        {QByteArray("\x01\x02", 2), ado::ValueKind::Binary},
        {QStringLiteral("12"), ado::ValueKind::Text},
        {QString(), ado::ValueKind::Text},
        {QVariant::fromValue<char>('7'), ado::ValueKind::Text},
        {QVariant::fromValue<uchar>('7'), ado::ValueKind::Text},
        {QChar(u'7'), ado::ValueKind::Text},
    };
    // The type name in the message shows which case failed.
    for (const Case& c : cases) EXPECT_EQ(ado::valueKind(c.value), c.kind) << c.value.typeName();
    EXPECT_TRUE(ado::isNumber(ado::ValueKind::Integer));
    EXPECT_TRUE(ado::isNumber(ado::ValueKind::Real));
    EXPECT_FALSE(ado::isNumber(ado::ValueKind::Boolean));
    EXPECT_FALSE(ado::isNumber(ado::ValueKind::Text));
}

// The file database stores what a parameter binds as, so the classification shows in typeof().
TEST(ValueKind, FileDatabaseBindsByTheClassification) {
    ScratchDb db(QStringLiteral("CREATE TABLE V (N INTEGER, X);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const QVariant values[] = {QVariant::fromValue<short>(4),  QVariant::fromValue<long>(5), 2.5,
                               QVariant::fromValue<char>('7'), QStringLiteral("8"),          QVariant()};
    int n = 0;
    // Because of ++n, N runs from 1 to 6, so ORDER BY N reads the rows in the order of the array.
    for (const QVariant& v : values) {
        ado::Command cmd(cn);
        cmd.setCommandText(QStringLiteral("INSERT INTO V (N, X) VALUES (?, ?)"));
        cmd.addParameter(++n);
        cmd.addParameter(v);
        cmd.execute();
    }
    // The char '7' is classified as Text, so it is stored as text just like the QString "8".
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT typeof(X) FROM V ORDER BY N")),
              (QVariantList{QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("real"),
                            QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("null")}));
    // The char reads back as the character "7", not as its character code.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT X FROM V WHERE N = 4")),
              QVariantList{QStringLiteral("7")});
}

// GETDATE() on the file database reads the program's clock, so a test that sets it sees the same
// moment in the rows the statements stamp.
TEST(ProgramClock, FileDatabaseGetdateReadsIt) {
    ScratchDb db(QStringLiteral("CREATE TABLE V (N INTEGER);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    core::setClock([] { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 120)); });
    // Style 121 gives yyyy-mm-dd hh:mi:ss followed by the fraction. Only the first 19 characters,
    // down to the second, are compared.
    const QVariantList seen = firstColumn(cn, QStringLiteral("SELECT CONVERT(varchar(30), GETDATE(), 121)"));
    // The clock is reset before the assertions, so a failed assertion does not leave the fixed
    // clock in place for later tests.
    core::setClock({});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].toString().left(19), QStringLiteral("2024-02-29 23:59:58"));
}

} // namespace

namespace {

// A date column's stored texts read back: a real calendar date as that date and time, anything the
// calendar has not (a 29 February outside leap years, a day 31 of a 30-day month, year 0) as the text
// that was stored.
TEST(StoredDates, ReadAsTheCalendarHasThem) {
    struct Case {
        const char* stored;
        QDateTime expected; // invalid: read back as the stored text
    };
    // 1900 is not a leap year because it is divisible by 100 but not by 400, while 2000 is.
    // 1582-10-10 is still a valid date under the proleptic calendar that QDate uses.
    const Case cases[] = {
        {"2024-02-29 23:59:58", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58))},
        {"2000-02-29", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        {"1900-02-29", {}},
        {"2023-02-29", {}},
        {"2023-04-31", {}},
        {"2023-12-31T08:09", QDateTime(QDate(2023, 12, 31), QTime(8, 9))},
        {"0001-01-01 00:00:00.5", QDateTime(QDate(1, 1, 1), QTime(0, 0, 0, 500))},
        {"9999-12-31 23:59:59", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
        {"1582-10-10", QDateTime(QDate(1582, 10, 10), QTime(0, 0))},
        {"0000-01-01", {}},
        {"2023-13-01", {}},
        {"2023-00-10", {}},
        {"2023-01-00", {}},
        {"2023-01-01 24:00", {}},
    };
    QString script = QStringLiteral("CREATE TABLE F (N INTEGER, ALTA DATETIME);\n");
    // N is the index of the case, so reading the rows in N order follows the array.
    for (size_t i = 0; i < std::size(cases); ++i)
        script +=
            QStringLiteral("INSERT INTO F VALUES (%1, '%2');\n").arg(i).arg(QLatin1String(cases[i].stored));
    ScratchDb db(script);
    ado::Connection cn;
    cn.open(db.connectionString());
    ado::Recordset rs;
    rs.open(QStringLiteral("SELECT ALTA FROM F ORDER BY N"), cn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_FALSE(rs.eof());
        const QVariant v = rs.fields(0).value();
        // An invalid expected value means the row must read back as the stored text, as a QString.
        if (c.expected.isValid())
            EXPECT_EQ(v, QVariant(c.expected));
        else
            EXPECT_EQ(v, QVariant(QString::fromLatin1(c.stored)));
        rs.moveNext();
    }
}

} // namespace
