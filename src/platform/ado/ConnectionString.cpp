/*
 * Reads the program's connection strings into a ConnectionTarget. A string starting with DRIVER=
 * or DSN= is passed through as ODBC; any other is read as name=value items and becomes an Oracle
 * ODBC string, a SQLite target when the server is "sqlite", or a SQL Server ODBC string. The
 * driver names written into built strings are process-wide and replaced by setOdbcDrivers.
 * maskSecrets reuses the same scanner to hide passwords in place.
 */
#include "platform/ado/ConnectionString.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"

#include <initializer_list>
#include <vector>

namespace ado {

namespace {

// Driver name written into built SQL Server strings until setOdbcDrivers replaces it.
QString& sqlServerDriver() {
    static QString name = QStringLiteral("FreeTDS");
    return name;
}

QString& oracleDriver() {
    static QString name = QStringLiteral("Oracle");
    return name;
}

// One "name=value" item; [valueStart, valueEnd) spans the value as written,
// quotes included.
struct Item {
    QString name; // trimmed, lower case
    QString value;
    // Offsets into the scanned string; maskSecrets replaces exactly this span.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// OLE DB strings quote a value with " or '; ODBC strings with {} ("}}" inside
// stands for one "}"). Either way a doubled closing mark is a literal one.
std::vector<Item> scanItems(const QString& s, bool odbc) {
    // Segments without "=" are skipped up to the next ";". Names are trimmed and lower-cased and
    // unquoted values trimmed; text between a closing quote and the next ";" is dropped. For
    // Password="a;b" the value is a;b, since the ";" inside the quotes does not end the item.
    std::vector<Item> items;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = s.indexOf(u'=', i);
        qsizetype semi = s.indexOf(u';', i);
        // A ";" before the next "=" means the segment has no value, as with a stray ";;".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        Item item;
        item.name = s.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && s[j] == u' ') ++j;
        item.valueStart = j;
        const QChar open = j < n ? s[j] : QChar();
        const bool quoted = odbc ? open == u'{' : (open == u'"' || open == u'\'');
        if (quoted) {
            const QChar close = odbc ? QChar(u'}') : open;
            ++j;
            while (j < n) {
                if (s[j] == close) {
                    if (j + 1 < n && s[j + 1] == close) {
                        item.value += close;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                item.value += s[j++];
            }
            item.valueEnd = j;
            semi = s.indexOf(u';', j);
        } else {
            semi = s.indexOf(u';', j);
            item.valueEnd = semi < 0 ? n : semi;
            item.value = s.mid(j, item.valueEnd - j).trimmed();
        }
        items.push_back(std::move(item));
        i = semi < 0 ? n : semi + 1;
    }
    return items;
}

// Leading spaces are ignored and the keyword matches in any case.
bool isRawOdbc(const QString& s) {
    const QString t = s.trimmed();
    return t.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive);
}

// Names are tried in the order given, so an earlier name wins over item position; among items with
// the same name the first one wins.
QString itemValue(const std::vector<Item>& items, std::initializer_list<const char*> names) {
    for (const char* name : names)
        for (const Item& item : items)
            if (item.name == QLatin1String(name)) return item.value;
    return {};
}

// ODBC's quoting: the value in braces with every "}" doubled, so that no
// character of a value can end it early or start another item.
QString braced(const QString& value) {
    // For a}b it yields {a}}b}.
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

} // namespace

// A raw ODBC string is kept as given (trimmed) and only read for its database and for a driver
// naming Oracle. Any other string is read for its timeout, then checked for the Oracle provider,
// then for Server=sqlite, and only what remains becomes a SQL Server string. Every value written
// into a built string is braced.
ConnectionTarget parseConnectionString(const QString& connectionString) {
    ConnectionTarget t;
    if (isRawOdbc(connectionString)) {
        t.kind = ConnectionTarget::Kind::RawOdbc;
        t.odbc = connectionString.trimmed();
        const std::vector<Item> items = scanItems(connectionString, true);
        t.database = itemValue(items, {"database", "dbq"});
        if (itemValue(items, {"driver"}).contains(QLatin1String("oracle"), Qt::CaseInsensitive))
            t.kind = ConnectionTarget::Kind::Oracle;
        return t;
    }
    const std::vector<Item> items = scanItems(connectionString, false);
    bool ok = false;
    // A timeout that is not a whole number leaves -1.
    const int timeout = itemValue(items, {"connect timeout", "connection timeout"}).toInt(&ok);
    if (ok) t.timeout = timeout;

    if (itemValue(items, {"provider"}).contains(QLatin1String("oracle"), Qt::CaseInsensitive)) {
        t.kind = ConnectionTarget::Kind::Oracle;
        t.database = itemValue(items, {"data source"});
        t.user = itemValue(items, {"user id", "uid"});
        t.password = itemValue(items, {"password", "pwd"});
        t.odbc = QStringLiteral("DRIVER=%1;DBQ=%2;UID=%3;PWD=%4;")
                     .arg(braced(oracleDriver()), braced(t.database), braced(t.user), braced(t.password));
        return t;
    }
    t.server = itemValue(items, {"server", "data source", "address", "addr", "network address"});
    t.database = itemValue(items, {"database", "initial catalog"});
    t.user = itemValue(items, {"uid", "user id"});
    t.password = itemValue(items, {"pwd", "password"});
    if (core::sameText(t.server, QLatin1String("sqlite"))) {
        t.kind = ConnectionTarget::Kind::Sqlite;
        return t;
    }
    t.odbc = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                 .arg(braced(sqlServerDriver()), braced(t.server), braced(t.database), braced(t.user),
                      braced(t.password));
    return t;
}

void setOdbcDrivers(const QString& sqlServer, const QString& oracle) {
    sqlServerDriver() = sqlServer;
    oracleDriver() = oracle;
}

QString toOdbcConnectionString(const QString& oleDbString) { return parseConnectionString(oleDbString).odbc; }

bool isOracleConnectionString(const QString& connectionString) {
    return parseConnectionString(connectionString).kind == ConnectionTarget::Kind::Oracle;
}

QString maskSecrets(const QString& connectionString) {
    // Quoting follows the kind of string, so a quote or brace inside a password is masked with the
    // rest of the value, its quotes included.
    const std::vector<Item> items = scanItems(connectionString, isRawOdbc(connectionString));
    QString out = connectionString;
    // Backwards, so that earlier spans keep their positions.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // Matches pwd and any name ending in password.
        if (it->name == QLatin1String("pwd") || it->name.endsWith(QLatin1String("password")))
            out.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("****"));
    }
    return out;
}

} // namespace ado
