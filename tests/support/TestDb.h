#pragma once

#include "support/Entorno.h"

#include <QList>
#include <QString>

namespace testsupport {

// The source tree (KV_SOURCE_DIR, set by ctest), for db/ and sample files.
QString sourceDir();

// A file of the build, named by its path relative to the folder of the running test program (the build's
// bin/): the build hands its files' places in so (KV_PROGRAMA_RELATIVO, KV_PILOTO_RELATIVO…), never as
// absolute paths, so that a test's compile command, and with it the compiler cache's key, is the same in
// every clone and work tree of the sources.
QString rutaConstruida(const char* relativa);

// The operations a lost-connection sweep tries out of `total`: every `paso`-th one and the last, or
// every one when KV_PERDIDA_EXHAUSTIVA=1 asks for the whole sweep.
QList<int> puntosDePerdida(int total, int paso);

// Another installation's column types in the file: in each table's CREATE text `antes` becomes `despues`
// ("VALOR TEXT" -> "VALOR VARCHAR(40)"), after `primero` has run (the statements that cut the stored
// values to fit). Every connection opened afterwards reads the new types. Empty, or what SQLite said.
struct CambioDeTipo {
    const char* tabla;
    const char* antes;
    const char* despues;
};
QString cambiarTipos(const QString& archivo, const QList<CambioDeTipo>& cambios, const QString& primero = {});

// A fresh SQLite file database built from db/schema.sql and db/demo.sql, in
// its own temporary folder that also serves as the program folder
// (KV000MN_DIR) while the object lives.
class TestDb {
public:
    explicit TestDb(bool withDemoRows = true);

    const QString& path() const { return path_; }        // the .db file
    QString folder() const { return folder_.carpeta(); } // program folder
    // The program's connection string for this file.
    QString connectionString() const;

private:
    CarpetaPrograma folder_;
    QString path_;
};

} // namespace testsupport
