#pragma once

// The open test database's own files as an operator may name them at a picker: the main file, its -wal
// and -shm, a symbolic and a hard link to it, a spelling through "..", and the descriptor SQLite holds on it
// as /proc names it. A picker must refuse every one of them before anything opens it.

#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace ui {
class ScriptedInteraction;
}

namespace testsupport {

class TestDb;

// The spellings of `base`'s files; the links are made in `aparte` (a folder of the test's own, on the
// database's file system for the hard link). Call with the database open (its -wal and -shm exist).
QStringList grafiasDeLaBase(const TestDb& base, const QString& aparte);

// A picker that keeps the name it is given in a box of `ventana`: answered first with `bueno` (not one of
// the database's files), which some box must then hold, and then with each of `grafias`, each refused at
// the pick with the one message that names it, every box of `ventana` left as it was. `ui` is the test's
// scripted interaction, emptied before each pick.
void rechazaCadaGrafia(ui::ScriptedInteraction& ui, QAbstractButton& boton, const QWidget& ventana,
                       const QString& bueno, const QStringList& grafias);

} // namespace testsupport
