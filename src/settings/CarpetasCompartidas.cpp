/*
 * Lets the operator choose either the update-server folder or the shared documents folder through
 * one routine, `elegir`, fed with one of two fixed sets of texts. `elegir` first explains the
 * request and then opens the folder picker. It gives the chosen path one final separator and asks
 * for confirmation when the path is neither UNC nor on a network mount. It writes the caller's
 * `ruta` only when a folder is accepted. A `core::AppError` raised on the way is shown to the
 * operator and counts as no choice.
 */
#include "settings/CarpetasCompartidas.h"

#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Mounts.h"
#include "platform/ui/Interaction.h"

#include <QDir>

namespace settings {

namespace {

using core::kCrLf;

// The seven texts in which the two choices differ. `elegir` uses them in this order: the
// explanation box and its title, the picker prompt, then the warning title, line and
// recommendation for a folder off the network, and the error line.
struct TextosCarpeta {
    QString explicacion;
    QString tituloExplicacion;
    QString indicacion; // the picker's prompt
    QString tituloAdvertencia;
    QString lineaAdvertencia;
    QString recomendacion;
    QString lineaError;
};

// Built once on the first call as a function-local static, then shared by every later call.
const TextosCarpeta& textosServidor() {
    static const TextosCarpeta t = {
        QStringLiteral("La ruta del Servidor de Actualizacion  no esta configurada.") + kCrLf + kCrLf +
            QStringLiteral("Por favor, selecciona el servidor donde se encuentran los archivos de "
                           "Actualizacion.") +
            kCrLf + QStringLiteral("por ejemplo: \\\\SERVIDOR") + kCrLf + kCrLf,
        QStringLiteral("Configurar Servidor de Actualizacion "),
        QStringLiteral("selecciona el Servidor de Actualizacion para las Actualizacion del sistema."),
        QStringLiteral("Servidor no válida"),
        QStringLiteral("La ruta del servidor seleccionada no parece ser una ruta de red:"),
        QStringLiteral("Lo recomendado es usar un servidor en red (por ejemplo: \\\\SERVIDOR)."),
        QStringLiteral("Error al seleccionar el Servidor de Actualizacion:"),
    };
    return t;
}

const TextosCarpeta& textosDocumentos() {
    static const TextosCarpeta t = {
        QStringLiteral("La ruta de documentos compartidos no esta configurada.") + kCrLf + kCrLf +
            QStringLiteral("Por favor, elegi una carpeta COMPARTIDA en la red,") + kCrLf +
            QStringLiteral("por ejemplo: \\\\SERVIDOR\\KOVODOCS") + kCrLf + kCrLf +
            QStringLiteral("Todos los usuarios deben apuntar a la MISMA carpeta."),
        QStringLiteral("Configurar ruta de documentos"),
        QStringLiteral("selecciona la carpeta COMPARTIDA para los documentos del sistema."),
        QStringLiteral("Advertencia"),
        QStringLiteral("La carpeta seleccionada NO parece ser una carpeta de red:"),
        QStringLiteral("Lo recomendable es usar una ruta de red (\\\\SERVIDOR\\CARPETA)."),
        QStringLiteral("Error al seleccionar la carpeta de documentos:"),
    };
    return t;
}

// Only a leading double backslash counts: "\\SERVIDOR" is UNC, while "\SERVIDOR" and "//SERVIDOR"
// are not.
bool esUnc(const QString& ruta) { return ruta.startsWith(QLatin1String("\\\\")); }

// The folder with one final separator of its own kind.
QString conSeparadorFinal(const QString& ruta) {
#ifdef Q_OS_WIN
    // On Windows any forward slashes are first turned into backslashes, so the separator added at
    // the end matches the rest of the path.
    return qinw::util().AgregarBarra(QDir::toNativeSeparators(ruta));
#else
    // A UNC text keeps its backslashes even off Windows; only POSIX paths take the slash handling
    // below.
    if (esUnc(ruta)) return qinw::util().AgregarBarra(ruta);
    QString carpeta = ruta;
    while (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/'))) carpeta.chop(1);
    // The root is already its own separator, so it comes back as "/" rather than "//".
    return carpeta == QLatin1String("/") ? carpeta : carpeta + QLatin1Char('/');
#endif
}

// Returns true only after a folder is picked, normalised and, if it is off the network, confirmed
// with Yes.
bool elegir(QString& ruta, const TextosCarpeta& t) {
    ui::Interaction& ui = ui::interaction();
    try {
        ui.messageBox(t.explicacion, ui::kOkOnly | ui::kInformation, t.tituloExplicacion);
        const std::optional<QString> elegida = ui.folder(t.indicacion);
        // A cancelled picker (no value) and a blank answer both mean no choice.
        if (!elegida || elegida->trimmed().isEmpty()) return false;
        // The separator is added before the network test and before the warning, so the warning
        // shows exactly the text that will be stored.
        const QString carpeta = conSeparadorFinal(*elegida);
        if (!EsCarpetaDeRed(carpeta)) {
            const QString pregunta = t.lineaAdvertencia + kCrLf + kCrLf + carpeta + kCrLf + kCrLf +
                                     t.recomendacion + kCrLf +
                                     QStringLiteral("¿Queres usarla de todos modos?");
            // Any answer other than Yes rejects the folder.
            if (ui.messageBox(pregunta, ui::kYesNo | ui::kExclamation, t.tituloAdvertencia) != core::kYes)
                return false;
        }
        // `ruta` is assigned only here, so every false return leaves the caller's value as it was.
        ruta = carpeta;
        return true;
    } catch (const core::AppError& error) {
        ui.messageBox(t.lineaError + kCrLf + error.description(), ui::kOkOnly | ui::kExclamation,
                      QStringLiteral("Error"));
        return false;
    }
}

} // namespace

// A UNC text is accepted without consulting the station; any other path counts only if it lies on
// a network mount.
bool EsCarpetaDeRed(const QString& ruta) { return esUnc(ruta) || station::isOnNetworkMount(ruta); }

// Both public choices share `elegir` and differ only in their texts.
bool ElegirServidorActualizacion(QString& ruta) { return elegir(ruta, textosServidor()); }

bool ElegirCarpetaDocumentos(QString& ruta) { return elegir(ruta, textosDocumentos()); }

} // namespace settings
