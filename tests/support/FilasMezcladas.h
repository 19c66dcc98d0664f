#pragma once

// Two states of the database compared row by row, for the sweeps that refuse reads while a window loads
// or saves: a save that leaves what it could not read as stored keeps each row either as it was before
// or as a clean save stores it. The states are texts as the save fixtures list a database
// (GrabacionFixture::baseDeDatos): a line "[table]" before each table's rows, one line per row.

#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// "[table]" -> its rows, one per line, as `base` lists them.
QMap<QString, QString> filasPorTabla(const QString& base);

// The rows of `despues` that are neither in `antes` (before) nor in `limpio` (after a clean save), as
// "[table] + row", and the rows of `antes` gone from `despues` though a clean save keeps them, as
// "[table] - row". Empty when every row is one or the other.
QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues);
QStringList filasMezcladas(const QString& antes, const QString& limpio, const QString& despues);

} // namespace testsupport
