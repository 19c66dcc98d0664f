#pragma once

// The open test database's own files as an operator may name them at a picker: the main file, its -wal
// and -shm, a symbolic and a hard link to it, a spelling through "..", and the descriptor SQLite holds on it
// as /proc names it. A picker must refuse every one of them before anything opens it.

#include <QString>
#include <QStringList>

namespace testsupport {

class TestDb;

// The spellings of `base`'s files; the links are made in `aparte` (a folder of the test's own, on the
// database's file system for the hard link). Call with the database open (its -wal and -shm exist).
QStringList grafiasDeLaBase(const TestDb& base, const QString& aparte);

} // namespace testsupport
