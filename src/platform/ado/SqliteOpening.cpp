#include "platform/ado/SqliteOpening.h"

#include "platform/ado/SqliteBackend.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace ado {

namespace {

// Why a file database cannot be opened, told to the operator with what to do about it. Every reason
// keeps the number of a database that refuses the login, so that the recovery treats them alike.
ErrorItem cannotOpen(const QString& text) {
    return {err::kProvider, text, sqliteSource(), QStringLiteral("42000"), native::kCannotOpenDatabase};
}

} // namespace

std::optional<ErrorItem> refusalBeforeOpening(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return cannotOpen(
            QStringLiteral("No existe el archivo de base de datos \"%1\". Verifique el nombre y "
                           "la carpeta del archivo (una ruta relativa se toma desde la carpeta "
                           "del programa) o elija otra conexión.")
                .arg(path));
    if (file.isDir())
        return cannotOpen(QStringLiteral("\"%1\" es una carpeta, no un archivo de base de datos. Indique el "
                                         "archivo de la base de datos.")
                              .arg(path));
    if (!file.isReadable())
        return cannotOpen(QStringLiteral("El usuario no tiene permiso para leer el archivo de base de datos "
                                         "\"%1\". Dé al usuario permiso de lectura y escritura sobre el "
                                         "archivo.")
                              .arg(path));
    if (!file.isWritable())
        return cannotOpen(QStringLiteral("El archivo de base de datos \"%1\" es de solo lectura para este "
                                         "usuario, y el programa necesita grabar en él. Quite la marca de "
                                         "solo lectura o dé al usuario permiso de lectura y escritura sobre "
                                         "el archivo.")
                              .arg(path));
#ifndef Q_OS_WIN
    // The database writes its journal beside the file. (Windows marks folders read-only for their own
    // reasons and still lets files be created in them: there the first write says so.)
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return cannotOpen(QStringLiteral("La carpeta \"%1\" de la base de datos es de solo lectura para este "
                                         "usuario, y la base de datos necesita crear en ella sus archivos de "
                                         "trabajo para grabar. Dé al usuario permiso de escritura sobre la "
                                         "carpeta o mueva la base de datos a una carpeta donde pueda "
                                         "escribir.")
                              .arg(folder.filePath()));
#endif
    return std::nullopt;
}

ErrorItem refusalOfSqlite(const QString& path, int rc, const QString& reason) {
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        return cannotOpen(
            QStringLiteral("El archivo \"%1\" no es una base de datos: está dañado o es otro tipo "
                           "de archivo. Elija el archivo de la base de datos de la empresa o "
                           "recupérelo de una copia de seguridad.")
                .arg(path));
    return cannotOpen(QStringLiteral("No se pudo abrir el archivo de base de datos \"%1\". Verifique que el "
                                     "usuario pueda leerlo y escribirlo, y que ningún otro programa lo tenga "
                                     "tomado. Detalle: %2")
                          .arg(path, reason));
}

} // namespace ado
