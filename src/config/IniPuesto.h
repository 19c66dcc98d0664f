#pragma once

// The workstation INI "KV000mn.INI" in the program folder: the settings of
// one computer, one Windows user, or one user and database. This header is
// the one place that names its sections and keys; every reader and writer
// builds them here. The file is found ignoring case ("kv000mn.ini" is the
// same file). Section names are upper case:
//
//   PC|USER (cut to 50)         "FlatToolbars" (default "1"); the Tag of each
//                               workstation check box of the settings editor
//                               ("0", "1", "2"; default "0")
//   PC|USERBaseDeDatos          last connection: "Servidor", "DbName",
//                               "Usuario", "UserPassWord" (the last two encoded)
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

inline const QString kClaveFlatToolbars = QStringLiteral("FlatToolbars");
inline const QString kClaveServidor = QStringLiteral("Servidor");
inline const QString kClaveDbName = QStringLiteral("DbName");
inline const QString kClaveUsuario = QStringLiteral("Usuario");
inline const QString kClaveUserPassWord = QStringLiteral("UserPassWord");
inline const QString kSeccionInicio = QStringLiteral("INICIO");
inline const QString kClaveFont = QStringLiteral("Font");
inline const QString kClaveFontSize = QStringLiteral("FontSize");
inline const QString kClaveStyles = QStringLiteral("Styles");
inline const QString kSeccionKovoGestion = QStringLiteral("KovoGestion");
inline const QString kClavePathSistema = QStringLiteral("PathSistema");
inline const QString kClaveEstilo = QStringLiteral("Estilo");

inline const QString kFuentePorDefecto = QStringLiteral("Segoe UI");
inline const QString kTamanoFuentePorDefecto = QStringLiteral("9");
inline const QString kEstiloPorDefecto = QStringLiteral("4");

// The native path of the file (found ignoring case in the program folder).
QString RutaIniPuesto();

// Section names from their parts (each part upper-cased here).
QString SeccionPuestoDe(const QString& pc, const QString& usuario);       // PC|USER, cut to 50
QString SeccionUltimaConexion(const QString& pc, const QString& usuario); // PC|USERBaseDeDatos, not cut
QString SeccionFuente(const QString& usuario, const QString& db);         // USER_DBFont
QString SeccionTamanoFuente(const QString& usuario, const QString& db);   // USER_DBFontSize
QString SeccionEstilos(const QString& usuario, const QString& db);        // USER_DBStyles
QString SeccionEstilosUsuario(const QString& usuario);                    // USERStyles
QString SeccionBarra(const QString& db);                                  // UtilQinBar_DB
QString ClaveImagenFondo(const QString& nombreEmpresa);                   // "ImagenFondo" + name

// The section of this computer and Windows user (QinWEstacion).
QString SeccionPuestoActual();

// A workstation check box of the settings editor, kept under its Tag in
// section seccion (SeccionPuesto): "0" unchecked, "1" checked, "2" grayed.
int LeerCasillaPuesto(const QString& seccion, const QString& tag);
bool GrabarCasillaPuesto(const QString& seccion, const QString& tag, int valor);

// Font name, size and colour style of this Windows user and database, with
// their defaults; the texts as stored, trimmed.
struct EstiloUsuario {
    QString fuente;
    QString tamanoFuente;
    QString estilo;
};
EstiloUsuario LeerEstiloUsuario(const QString& usuario, const QString& db);

// The setup wizard's style test: writes the style ("0" Azul .. "4" iTunes)
// into USER_DBStyles and USERStyles. False when a write failed.
bool GrabarEstiloUsuario(const QString& usuario, const QString& db, int estilo);

// The colour style the navigation bar takes, with the names it uses: the
// first valid (whole number 0 to 99) "Styles" of USERStyles, PC|USERStyles,
// USER_DBStyles, PC|USER_DBStyles, DB_DBStyles; else that of the first
// section of the file whose name ends in "STYLES"; else "Styles" of the
// Windows user's section (QinWEstacion) with default "0"; else "Estilo" of
// UtilQinBar_DB; else "4".
QString EstiloBarraNavegacion(const QString& pc, const QString& usuario, const QString& db);

} // namespace kv
