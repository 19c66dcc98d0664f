#pragma once

// The close box of a window that may hold unsaved changes, as the tests of every such window play it:
// the question "Desea salir sin grabar?" is answered with `respuesta` when one is given, and it must
// have been asked exactly then, with its text and title; the window closed (and is hidden) or stayed.

#include "platform/ui/ScriptedInteraction.h"

#include <QWidget>

#include <optional>
#include <string>

namespace testsupport {

void cerrarConLaCruz(QWidget& ventana, ui::ScriptedInteraction& ui, std::optional<int> respuesta, bool cierra,
                     const std::string& caso = {});

} // namespace testsupport
