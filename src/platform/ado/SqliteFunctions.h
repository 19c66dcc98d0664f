#pragma once

// The SQL functions and the collation registered on every file-database connection, so the T-SQL the
// program writes means on SQLite what it means on SQL Server, and the date-text parser they share with the
// statement translation.

#include <QString>

struct sqlite3;

namespace ado::sqlite_dialect {

inline constexpr const char* kCollation = "CI_AS"; // case-insensitive, trailing blanks ignored
// SQLITE_OK or an error code. login is what SYSTEM_USER gives on this connection: the user named in the
// connection string, as SQL Server gives the session's login.
int registerExtensions(sqlite3* db, const QString& login = {});

// A date as the data layer, the database or a person writes it, shared by the statement translation and
// the registered date functions: 'yyyy-MM-dd[ hh:mm[:ss[.fff]]]', 'yyyy-MM-ddThh:mm[:ss[.fff]]',
// 'yyyyMMdd[ hh:mm...]' and 'dd/mm/yyyy[ hh:mm...]' (day first, as the program's users write dates).
struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};
bool parseDateText(QStringView text, DateParts& out);
// The stored form: 'yyyy-MM-dd hh:mm:ss', with '.zzz' only when the milliseconds are not zero.
QString storedDateText(const DateParts& d);

} // namespace ado::sqlite_dialect
