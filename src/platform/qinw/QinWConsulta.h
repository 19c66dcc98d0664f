#pragma once

// The lookup dialog: the pick list that the F5 key opens on code fields. It
// reads its lookup definitions from the file named by ArchivoConsultas each
// time a lookup is shown. The start-up sequence hands it the connection text,
// switches it on and names the file; the dialog itself joins with the
// settings editor's lookups.

#include <QString>

namespace qinw {

class QinWConsulta {
public:
    QString CadenaConexion;    // connection text of the program's database
    bool Habilitada = false;   // lookups are offered
    QString ArchivoConsultas;  // native path of the lookup-definitions file
};

// The program's shared instance, created on first use.
QinWConsulta& consulta();

}  // namespace qinw
