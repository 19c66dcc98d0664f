#include "platform/qinw/QinWDialogo.h"

#include "platform/core/HandedFile.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QColor>

namespace qinw {

namespace {

QColor colourOf(long number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

long numberOf(const QColor& colour) {
    return long(colour.red()) + long(colour.green()) * 256 + long(colour.blue()) * 65536;
}

} // namespace

void QinWDialogo::MostrarAbrir() {
    const std::optional<QString> chosen = ui::interaction().openFileName(TituloDialogo, Filtro);
    Cancelado = !chosen || chosen->isEmpty();
    // The name chosen is kept for the suite's programs to open: one of the open database's own files is
    // refused at the pick, as at every picker, and counts as no choice.
    if (QString rechazo; !Cancelado && core::isHeldDatabaseFile(station::nativePath(*chosen), &rechazo)) {
        ui::interaction().messageBox(rechazo + QStringLiteral(" Elija otro archivo."),
                                     ui::kExclamation | ui::kOkOnly, QStringLiteral("Aviso al operador"));
        Cancelado = true;
    }
    NombreArchivo = Cancelado ? QString() : *chosen;
}

void QinWDialogo::MostrarColor() {
    const std::optional<QColor> chosen = ui::interaction().colour(colourOf(ColorElegido));
    Cancelado = !chosen || !chosen->isValid();
    if (!Cancelado) ColorElegido = numberOf(*chosen);
}

QinWDialogo& dialogo() {
    static QinWDialogo instance;
    return instance;
}

} // namespace qinw
