#pragma once

// Reading and writing the workstation INI: its sections built from their
// parts, the workstation check boxes and the user's font and colour style.
// The file's, sections' and keys' names are in data/NombresIniPuesto.h.

#include "data/NombresIniPuesto.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kv {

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
// section seccion (SeccionPuesto): "0" unchecked, "1" checked, "2" grayed; an
// absent key reads as "0". A stored value that is not one of these (blanks
// aside) gives nothing, so the box stays as it was.
std::optional<int> LeerCasillaPuesto(const QString& seccion, const QString& tag);
bool GrabarCasillaPuesto(const QString& seccion, const QString& tag, int valor);
// Several boxes in one write of the file, in order: how many were written (all of them on success); why
// the file was not written in Error, when given.
int GrabarCasillasPuesto(const QString& seccion, const QList<std::pair<QString, int>>& valores,
                         QString* Error = nullptr);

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
