#pragma once

// The navigation bar's module: which colour style a bar takes from the
// workstation INI ("kv000mn.ini" in the program folder, found ignoring case),
// for the current user and database or for the ones a bar names, and the
// small path, command-line and INI routines the bar shares.
//
// Sections tried for the key "Styles", first valid value (0 to 99) wins:
//   USERStyles, PC|USERStyles, USER_DBStyles, PC|USER_DBStyles, DB_DBStyles
// then the first section whose name ends in "STYLES"; then "Styles" of
// WINUSERStyles (default "0"); then "Estilo" of UtilQinBar_DB; then "4".
// The stored numbering 0..4 ("Azul", "Negro", "Luna", "Royale", "iTunes")
// becomes the bar's styles 1..5.

#include <QString>

#include <optional>

namespace kv::ModUtilQinBar {

inline const QString kArchivoIni = QStringLiteral("kv000mn.ini");
inline const QString kClaveStyles = QStringLiteral("Styles");
inline const QString kClaveEstilo = QStringLiteral("Estilo");
inline const QString kClaveFont = QStringLiteral("Font");
inline const QString kFuentePorDefecto = QStringLiteral("Segoe UI");
inline const QString kSeccionKovoGestion = QStringLiteral("KovoGestion");
inline const QString kClavePathSistema = QStringLiteral("PathSistema");

// The trimmed path with "\" appended unless it ends in "/" or "\"; blank gives "".
QString AddPathSeparator(const QString& path);
// USERNAME (on Linux the login name when it is unset), trimmed; "DEFAULT" when blank.
QString CurrentUserName();
// "@dbname" of the command line, else QRV_DBNAME, GDBNAME, DBNAME; else "DEFAULT".
QString CurrentDbName();
// The value given for key ("key=value;...") on the program's command line, or "".
QString CommandLineValue(const QString& key);
// A bare file name lies in the program folder (found ignoring case); a name
// holding a separator is used as it is; blank gives "".
QString IniFilePath(const QString& file);
// The number in "Styles" of the section when 0 to 99, else -1. Empty when the
// number does not fit a 16-bit integer (the lookup then gives up).
std::optional<int> StylesKeyValue(const QString& file, const QString& section);
// The first section whose name ends in "STYLES" (any case), or "".
QString FirstStylesSection(const QString& file);
QString FindStylesSection(const QString& file, const QString& user, const QString& db);
// The bar's colour style, 1 to 5, for the user and database (blank: current).
int ResolveStyle(const QString& user, const QString& db);
// 0 -> 1, 2 -> 3, 3 -> 4, 4 -> 5, anything else -> 2.
int MapSuiteStyle(int n);
// One value of an INI file; the default when missing or empty.
QString LeerIni(const QString& file, const QString& section, const QString& key, const QString& defaultValue);

// Tests give the command line here (the arguments after the program's name);
// nullopt goes back to the program's own.
void FijarLineaComandos(std::optional<QString> linea);

} // namespace kv::ModUtilQinBar
