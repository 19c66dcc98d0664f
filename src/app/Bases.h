#pragma once

// The registered connections of the workstation: "BASES.TXT" in the program
// folder, one record per line, Windows-1252 with CR LF line ends. A record is
// five fields joined by ",": display key, database, SQL user, SQL password
// (encoded by QinWUtil::Encriptar) and server. The server field may carry a
// leading "#" (Oracle), "/address" (the host to connect to, ObtieneIP) and
// ":port".
//
// Reading is line by line: blank lines are skipped, a field that begins with
// a double quote runs to the next double quote, a short record reads its
// missing fields as empty. Writing replaces the file through a temporary file
// beside it and a rename, so a failure never leaves half a file.

#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

inline const QString kArchivoBases = QStringLiteral("BASES.TXT");

struct ConexionRegistrada {
    QString clave;    // display key
    QString base;     // database
    QString usuario;  // SQL user
    QString password; // SQL password, encoded
    QString servidor;
};

// The native path of "BASES.TXT" in the program folder, found ignoring case.
QString RutaBases();

// Every record of the file, fields trimmed; empty when the file is missing.
// Throws core::AppError when it exists and cannot be read.
std::vector<ConexionRegistrada> LeerBases(const QString& ruta);

// Appends one record (each value trimmed, the password encoded). Throws
// core::AppError when the file cannot be written.
void AgregarBase(const QString& Clave, const QString& Base, const QString& Usuario, const QString& Password,
                 const QString& Servidor);

// Removes every record whose display key equals Clave (trimmed, ignoring
// case) from the file at Ruta (RutaBases() when blank); nothing happens when
// the file is missing. Throws core::AppError when it cannot be rewritten.
void QuitarBaseArchivo(const QString& Clave, const QString& Ruta = {});

// Gives the record of Base on Servidor (an empty Servidor means this
// computer; the caller's variable gets it) the display key NuevaClave,
// cleaned and with its commas turned into blanks (the caller's variable gets
// it too). The record moves to the end of the file with the database name as
// its password. Nothing changes when no record matches; never fails. A file
// that is one of the open database's own files is left alone and the refusal
// is shown (core/HandedFile.h); every other failure stays quiet.
void RenombrarBaseArchivo(QString& NuevaClave, const QString& Base, QString& Servidor);

} // namespace kv
