/*
 * Closes the window the way its title-bar cross would, optionally queuing the operator's answer
 * first.
 */
#include "support/PreguntaSalir.h"

#include <gtest/gtest.h>

namespace testsupport {

void cerrarConLaCruz(QWidget& ventana, ui::ScriptedInteraction& ui, std::optional<int> respuesta, bool cierra,
                     const std::string& caso) {
    const auto antes = ui.messages().size();
    if (respuesta) ui.queueMessageAnswer(*respuesta);
    EXPECT_EQ(ventana.close(), cierra) << caso;
    EXPECT_EQ(ventana.isVisible(), !cierra) << caso;
    // Only messages shown after this call began are checked, so earlier ones don't count; with no
    // answer queued, no question may have been asked.
    const auto preguntas = ui.messages().mid(antes);
    ASSERT_EQ(preguntas.size(), respuesta ? 1 : 0) << caso;
    if (respuesta) {
        EXPECT_EQ(preguntas[0].text, QStringLiteral("Desea salir sin grabar?")) << caso;
        EXPECT_EQ(preguntas[0].title, QStringLiteral("Atencion")) << caso;
    }
}

} // namespace testsupport
