#pragma once

// The row-by-row comparison of the refused-read sweeps: a database listed as "[table]" lines, each
// followed by that table's rows (GrabacionFixture::baseDeDatos), split per table; and the rows of a run
// that are neither what the table held before nor what a clean run stores.

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Table ("[name]") -> its rows, one per line.
QMap<QString, QString> porTabla(const QString& base);

// Each row after the run is one stored before or one a clean run stores, and a row stored before is gone
// only when the clean run removes it too. The rows that break it, as "[table] + row" (added) and
// "[table] - row" (removed).
QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues);

} // namespace testsupport
