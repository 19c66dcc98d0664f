/*
 * Checks the ado connection-string helpers against fixed inputs. toOdbcConnectionString rewrites
 * the program's OLE DB strings for the SQL Server and Oracle providers into ODBC items, bracing
 * each value, and maskSecrets hides password values in either form. The driver names come from
 * setOdbcDrivers, which holds state every case shares, so DriverNamesAreSettings puts back the
 * names the other cases expect (FreeTDS and Oracle). Connection::isOracle is read from the
 * provider passed to setConnectionString, with no opening.
 */
#include "platform/ado/Ado.h"

#include <gtest/gtest.h>

namespace {

// Input and expected output; in MasksPasswordsOnly the first field holds the plain string and the
// second its masked form.
struct Mapping {
    const char* oleDb;
    const char* odbc;
};

TEST(ConnectionString, MapsTheProgramsStringsToOdbc) {
    // Only the items the mapping knows survive: Connect Timeout is dropped, Server becomes SERVER
    // for SQL Server while Data Source becomes DBQ for Oracle. In the fifth case x};DRIVER={evil
    // turns into {x}};DRIVER={evil}, where the doubled brace cannot close the value early, so no
    // second DRIVER item appears.
    const Mapping cases[] = {
        {"PROVIDER=SQLOLEDB;Server=SRV\\KOVOQIN;Database =DEMO;UId=DEMO;Pwd=DEMO;Connect Timeout=5;",
         "DRIVER={FreeTDS};SERVER={SRV\\KOVOQIN};DATABASE={DEMO};UID={DEMO};PWD={DEMO};"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=VENTAS;Password=clave;",
         "DRIVER={Oracle};DBQ={ORCL};UID={VENTAS};PWD={clave};"},
        // Names ignore case and the blanks around "=".
        {"provider = sqloledb ; SERVER = srv ; database=db;uid =u;PWD= p",
         "DRIVER={FreeTDS};SERVER={srv};DATABASE={db};UID={u};PWD={p};"},
        // A quoted value keeps its ";" and stays one value; "}" is doubled.
        {"PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=\"a;b\";",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={d};UID={u};PWD={a;b};"},
        {"PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=\"x};DRIVER={evil\";",
         "DRIVER={FreeTDS};SERVER={s};DATABASE={d};UID={u};PWD={x}};DRIVER={evil};"},
        // The file database has no ODBC form.
        {"PROVIDER=SQLOLEDB;Server=SQLite;Database =DEMO.db;UId=DEMO;Pwd=DEMO;", ""},
        // A raw ODBC string passes unchanged.
        {"DRIVER={SQLite3};Database=/tmp/x.db;", "DRIVER={SQLite3};Database=/tmp/x.db;"},
    };
    for (const Mapping& c : cases) {
        EXPECT_EQ(ado::toOdbcConnectionString(QString::fromUtf8(c.oleDb)), QString::fromUtf8(c.odbc))
            << c.oleDb;
    }
}

// Masking the converted string shows how an ODBC reader splits it: were the brace in x};UID={sa
// not doubled, UID={sa would stand as an item of its own.
TEST(ConnectionString, AValueWithBracesCannotAddAnItem) {
    const QString odbc = ado::toOdbcConnectionString(
        QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=\"x};UID={sa\";"));
    // Read back as ODBC, the password is one item: masking hides all of it.
    EXPECT_EQ(ado::maskSecrets(odbc),
              QStringLiteral("DRIVER={FreeTDS};SERVER={s};DATABASE={d};UID={u};PWD=****;"));
}

TEST(ConnectionString, DriverNamesAreSettings) {
    ado::setOdbcDrivers(QStringLiteral("ODBC Driver 18 for SQL Server"),
                        QStringLiteral("Oracle in instantclient"));
    EXPECT_EQ(
        ado::toOdbcConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=p;")),
        QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER={s};DATABASE={d};UID={u};PWD={p};"));
    EXPECT_EQ(ado::toOdbcConnectionString(
                  QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=p;")),
              QStringLiteral("DRIVER={Oracle in instantclient};DBQ={X};UID={u};PWD={p};"));
    // EXPECT_EQ does not return on failure, so this reset runs even when the checks above fail.
    ado::setOdbcDrivers(QStringLiteral("FreeTDS"), QStringLiteral("Oracle"));
}

TEST(ConnectionString, MasksPasswordsOnly) {
    // Each password key is found whatever its spelling, the blanks before = or its quoting, and
    // keeps them; only the value, quoted or braced, becomes ****, and a string with no password is
    // left as it was.
    const Mapping cases[] = {
        {"PROVIDER=SQLOLEDB;Server=s;Database =d;UId=DEMO;Pwd=secreto;Connect Timeout=5;",
         "PROVIDER=SQLOLEDB;Server=s;Database =d;UId=DEMO;Pwd=****;Connect Timeout=5;"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=p;",
         "Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=****;"},
        {"Server=s;PWD =\"a;b\";X=1", "Server=s;PWD =****;X=1"},
        {"DRIVER={FreeTDS};PWD={a}};b};UID=u;", "DRIVER={FreeTDS};PWD=****;UID=u;"},
        {"Data Source=x.mdb;Jet OLEDB:Database Password=abc;",
         "Data Source=x.mdb;Jet OLEDB:Database Password=****;"},
        {"Server=s;UId=u;", "Server=s;UId=u;"},
    };
    for (const Mapping& c : cases)
        EXPECT_EQ(ado::maskSecrets(QString::fromUtf8(c.oleDb)), QString::fromUtf8(c.odbc)) << c.oleDb;
}

TEST(ConnectionString, RecognisesTheOracleProvider) {
    ado::Connection cn;
    cn.setConnectionString(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=u;Password=p;"));
    EXPECT_TRUE(cn.isOracle());
    cn.setConnectionString(QStringLiteral("PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=p;"));
    EXPECT_FALSE(cn.isOracle());
}

} // namespace
