#pragma once

// The private key "privada.key" and the certificate request "clave.csr" for the tax authority's
// services, made by the workstation's OpenSSL command-line tool. The tool is run directly with argument
// lists in its folder, never through a shell or a command file; "GeneraKey.cmd" and "GeneraCSR.cmd" are
// still written beside it as the record of the two commands. The new key and request are made under
// temporary names (the key readable by its owner only) and take their names together once both are
// complete, so a stale or half-written key is never taken and a failed run leaves the earlier key and
// request exactly as they were. A symbolic link in the place of either is refused with a message, as
// every writer of the program does. Paths and contents of the key are never logged.

#include "platform/core/FolderWalk.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// One run of the two steps in a folder. Each step succeeds only when the tool ended with code 0 and
// wrote its output; Reemplazar then gives the new files their names. A false answer leaves *error (when
// given) with the message to show, which says when the earlier files were kept. What the run made and did not
// put in place goes with the object.
class GeneracionClave {
public:
    GeneracionClave(QString openssl, QString carpeta);
    ~GeneracionClave();
    GeneracionClave(const GeneracionClave&) = delete;
    GeneracionClave& operator=(const GeneracionClave&) = delete;

    bool GenerarArchivoClave(QString* error);
    // Signed with the key of the step before.
    bool GenerarArchivoSolicitud(const QString& sujeto, QString* error);
    // "privada.key", then "clave.csr"; should the request not take its name, the earlier key is put back.
    bool Reemplazar(QString* error);
    // The new key's full path once it is in place.
    QString RutaClave() const;

private:
    // The failure's message, and what stayed of the earlier run.
    QString Falla(const QString& mensaje) const;
    // The refusal when "privada.key" or "clave.csr" is what no writer replaces (a symbolic link, no plain
    // file, a file made read-only: core/SharedFile.h); empty otherwise.
    QString DestinoRechazado() const;
    // Opens the folder once, going down by descriptors from the program folder when it lies under it:
    // every file of the run is then made, looked at and renamed relative to the folder held open.
    bool AbrirCarpeta(QString* error);
    // Runs the tool with the arguments, input on its standard input when given, and puts what it wrote on
    // its standard output (kept in producido too) into a new file (its temporary name kept in salida, made
    // with mode `modo`, -1 for the mode any new file gets); false, with the message, when the tool failed
    // or wrote nothing.
    bool Producir(QString& salida, const QString& nombre, int modo, const QString& mensaje,
                  const QStringList& argumentos, const QByteArray* entrada, QByteArray& producido,
                  QString* error);

    QString openssl_;
    QString carpeta_;
    core::OpenFolder abierta_;
    bool carpetaAbierta_ = false;
    // The temporary names of the new key and request, empty until made and once in place.
    QString clave_;
    QString solicitud_;
    // The new key as the tool made it, for the request it signs; wiped when the run ends.
    QByteArray claveGenerada_;
};

} // namespace kv::efactura
