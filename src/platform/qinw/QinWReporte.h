#pragma once

// The report printer: prints a report file over an ODBC connection text with a selection formula. The
// start-up sequence hands it the program folder, where report files are looked for.
//
// The suite's report files need a report engine this workstation does not have. What can be printed
// here are the reports the program defines itself (BuiltInReports.h): they are rendered to a PDF in a
// private temporary folder and opened with the desktop's opener. Any other report file is refused with
// a message saying so. The connection text is never shown in a message nor written to a log.

#include <QString>
#include <QStringList>

namespace qinw {

class QinWReporte {
public:
    QString RutaAplicacion; // program folder, ending in a backslash

    // Prints `archivo` (a path text; only its file name decides which report it is) with the selection
    // formula. `parametros`, `titulo` and `conexion` are what the suite's report files take; the
    // program's own reports do not need them. True when the report was rendered and handed to the
    // desktop's opener (a viewer that then cannot show it is said when it says so, with where the
    // rendered report stays); false after a message saying why not.
    bool ImprimirReporte(const QString& archivo, const QStringList& parametros, const QString& titulo,
                         const QString& conexion, const QString& formula);
};

// The program's shared instance, created on first use.
QinWReporte& reporte();

} // namespace qinw
