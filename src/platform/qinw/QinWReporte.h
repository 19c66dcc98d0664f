#pragma once

// The report printer: prints a report file over an ODBC connection text with
// a selection formula. The start-up sequence hands it the program folder,
// where report files are looked for; printing joins with the report list.

#include <QString>

namespace qinw {

class QinWReporte {
public:
    QString RutaAplicacion;  // program folder, ending in a backslash
};

// The program's shared instance, created on first use.
QinWReporte& reporte();

}  // namespace qinw
