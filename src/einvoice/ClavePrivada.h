#pragma once

// The private key "privada.key" and the certificate request "clave.csr" for the tax authority's
// services, made by the workstation's OpenSSL command-line tool. The tool is run directly with argument
// lists in its folder, never through a shell or a command file; "GeneraKey.cmd" and "GeneraCSR.cmd" are
// still written beside it as the record of the two commands. The key is written under a temporary name
// with owner-only permissions and renamed when complete, so a stale or half-written key is never taken.
// Paths and contents of the key are never logged.

#include <QString>

namespace kv::efactura {

// The run time allowed to each command of the tool (60 s). Tests shorten it.
int TiempoLimiteOpenssl();
void setTiempoLimiteOpenssl(int milisegundos);

// The tool is found by the file search (images::cFindFiles) asked for the name "openssl", without an
// extension: the search compares titles without their extension, so "openssl" and "openssl.exe" both
// answer. Only an executable file counts: a configuration file "openssl.cnf" beside it does not.
// The tool's full path in the first folder of the PATH that holds it, or empty.
QString OpensslEnPath();
// The tool in a chosen folder: the folder itself, then its "bin" subfolder. Empty when neither holds it.
QString OpensslEnCarpeta(const QString& carpeta);

// The parts of the request's subject.
// O: NOMBRE trimmed (the cleaned database name when blank), blanks turned into "_", cut to 15 characters.
QString OrganizacionSolicitud(const QString& nombre, const QString& nombreBase);
// CN: the cleaned SQL login, "Administrador" when that is empty.
QString NombreComunSolicitud(const QString& usuario);
// A value escaped by OpenSSL's rules for a "/type=value" subject.
QString EscaparValorSujeto(const QString& valor);
// "/C=AR/O=<org>/CN=<cn>/serialNumber=CUIT <cuit>", each value escaped.
QString SujetoSolicitud(const QString& organizacion, const QString& nombreComun, const QString& cuit);

// The second line of each command record (the first is "cd " and the folder): the command as a person
// would type it, the subject in double quotes escaped as a Windows command line reads it back.
QString LineaGeneraKey();
QString LineaGeneraCSR(const QString& sujeto);

// The two steps. Each removes its earlier output first and succeeds only when the tool ended with code 0
// and its output exists; otherwise error holds the message to show.
bool GenerarArchivoClave(const QString& openssl, const QString& carpeta, QString& error);
bool GenerarArchivoSolicitud(const QString& openssl, const QString& carpeta, const QString& sujeto,
                             QString& error);

} // namespace kv::efactura
