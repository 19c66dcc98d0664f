#pragma once

// The names of the workstation INI "KV000mn.INI" in the program folder: the settings of one computer,
// one Windows user, or one user and database. This header is the one place that names the file, its
// sections and its keys; the data layer includes it for the SQL logins, config/IniPuesto.h builds the
// sections from these parts and the rest of the program reads and writes through it. The file is found
// ignoring case ("kv000mn.ini" is the same file). Section names are upper case:
//
//   PC|USER (cut to 50)         "FlatToolbars" (default "1"); the Tag of each
//                               workstation check box of the settings editor
//                               ("0", "1", "2"; default "0")
//   PC|USERBaseDeDatos          last connection: "Servidor", "DbName",
//                               "Usuario", "UserPassWord" (the last two encoded)
//   LoginSQL                    "Usuario_<database>", "Password_<database>": the
//                               SQL login of a database (password encoded);
//                               "UltimoUsuarioPorDefecto", "UltimaPasswordPorDefecto"
//   INICIO                      "ImagenFondo" + company name: background picture
//   USER_DBFont                 "Font" (default "Segoe UI")
//   USER_DBFontSize             "FontSize" (default "9")
//   USER_DBStyles               "Styles": colour style 0 to 4 (default "4")
//   USERStyles                  "Styles" (default "0"), read by the navigation bar
//   KovoGestion                 "PathSistema": the suite's system folder
//   UtilQinBar_DB               "Estilo": the navigation bar's last choice

#include <QString>

namespace kv {

inline const QString kArchivoIniPuesto = QStringLiteral("KV000mn.INI");

// Sections, or the fixed parts that section names are built from.
inline const QString kSeccionLogin = QStringLiteral("LoginSQL");
inline const QString kSeccionInicio = QStringLiteral("INICIO");
inline const QString kSeccionKovoGestion = QStringLiteral("KovoGestion");
inline const QString kSufijoUltimaConexion = QStringLiteral("BaseDeDatos");
inline const QString kSufijoFuente = QStringLiteral("Font");
inline const QString kSufijoTamanoFuente = QStringLiteral("FontSize");
inline const QString kSufijoEstilos = QStringLiteral("Styles");
inline const QString kPrefijoBarra = QStringLiteral("UtilQinBar_");

// Keys, or the fixed parts that key names are built from.
inline const QString kClaveFlatToolbars = QStringLiteral("FlatToolbars");
inline const QString kClaveServidor = QStringLiteral("Servidor");
inline const QString kClaveDbName = QStringLiteral("DbName");
inline const QString kClaveUsuario = QStringLiteral("Usuario");
inline const QString kClaveUserPassWord = QStringLiteral("UserPassWord");
inline const QString kPrefijoUsuarioSql = QStringLiteral("Usuario_");
inline const QString kPrefijoPasswordSql = QStringLiteral("Password_");
inline const QString kClaveUltimoUsuarioPorDefecto = QStringLiteral("UltimoUsuarioPorDefecto");
inline const QString kClaveUltimaPasswordPorDefecto = QStringLiteral("UltimaPasswordPorDefecto");
inline const QString kPrefijoImagenFondo = QStringLiteral("ImagenFondo");
inline const QString kClaveFont = QStringLiteral("Font");
inline const QString kClaveFontSize = QStringLiteral("FontSize");
inline const QString kClaveStyles = QStringLiteral("Styles");
inline const QString kClavePathSistema = QStringLiteral("PathSistema");
inline const QString kClaveEstilo = QStringLiteral("Estilo");

} // namespace kv
