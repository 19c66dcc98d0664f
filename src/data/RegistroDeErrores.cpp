/*
 * Appends a log's bytes. On the first failed append since the start, or since the last
 * ReiniciarAvisoDelRegistro, it queues one message for the operator. The flag in avisado keeps
 * later failures silent.
 */
#include "data/RegistroDeErrores.h"

#include "platform/core/AppendLog.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"

#include <QDir>

namespace kv {

namespace {

bool& avisado() {
    static bool a = false;
    return a;
}

} // namespace

void AgregarAlRegistro(const QString& ruta, const QByteArray& bytes) {
    if (ruta.isEmpty()) return;
    QString motivo;
    if (core::appendToLog(ruta, bytes, &motivo) || avisado()) return;
    avisado() = true;
    if (motivo.isEmpty())
        motivo = QStringLiteral("No se pudo escribir en el archivo ") + QDir::toNativeSeparators(ruta);
    ui::whenNoHandlerRuns([motivo] {
        ui::interaction().messageBox(
            QStringLiteral("Los errores no se están guardando en su registro.\r\n") + motivo,
            ui::kExclamation | ui::kOkOnly, QStringLiteral("Aviso al operador"));
    });
}

void ReiniciarAvisoDelRegistro() { avisado() = false; }

} // namespace kv
