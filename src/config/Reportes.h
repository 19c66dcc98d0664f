#pragma once

// The suite's thirty fixed reports, whose report files can be replaced per
// installation or, with the setting "ReportesPorPCUsuario" = "SI", per
// workstation and Windows user (TA_REPORTES, column NOMBRE
// "PC|user|key"). The settings editor shows them in a grid: the header
// "Nombre", "Archivo", "nombre", then one row per report with its title, its
// file and its key (a hidden column).

#include <QList>
#include <QString>

class QTableWidget;

namespace kv {

struct Reporte {
    QString clave;
    QString titulo;
};

// The reports in grid order.
const QList<Reporte>& ListaReportes();

// The name a report's row carries: the key, or "PC|user|key" with the
// workstation's names as they come.
QString NombreReporteGuardado(const QString& clave, bool porPcUsuario);

// Fills the grid: for each report its title, the file of its row (the key
// when there is none or it is blank) and its key.
void CargarReportes(QTableWidget* grilla);

// Writes the grid back: a report with a file and no row gets one; a row whose
// file was cleared gets the key as its file. Errors reach the caller.
void GrabarReportes(QTableWidget* grilla);

} // namespace kv
