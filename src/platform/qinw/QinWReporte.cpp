#include "platform/qinw/QinWReporte.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/BuiltInReports.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace qinw {

namespace {

const QString kTitle = QStringLiteral("Imprimir reporte");

// The file name of a Windows or native path text.
QString fileNameOf(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(slash + 1).trimmed();
}

bool refuse(const QString& text) {
    ui::interaction().messageBox(text, ui::kExclamation, kTitle);
    return false;
}

// Writes the rendered report into a new folder that only this user can open, and opens it there.
bool showPdf(const QByteArray& pdf, const QString& fileName) {
    QTemporaryDir folder(QDir(station::tempFolder()).filePath(QStringLiteral("kvconfig-reporte-XXXXXX")));
    if (!folder.isValid())
        return refuse(QStringLiteral("No se pudo crear la carpeta temporal del reporte:\r\n") +
                      folder.errorString());
    // The viewer reads the file after this call returns: the folder stays.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(fileName);
    QString error;
    if (!core::writeFileAtomically(path, pdf, {QFileDevice::ReadOwner | QFileDevice::WriteOwner}, &error))
        return refuse(QStringLiteral("No se pudo generar el reporte:\r\n") + error);
    // The card stays where it was written, for the operator to open or print by other means; that it
    // could not be shown is said when the viewer says so.
    const auto decir = [path](const station::Shown& shown) {
        refuse(QStringLiteral("No se pudo abrir el reporte generado:\r\n") + path + core::kCrLf +
               station::whyNotShown(shown));
    };
    const station::Shown shown = station::openWithShell(path, decir);
    if (shown.started) return true;
    decir(shown);
    return false;
}

} // namespace

bool QinWReporte::ImprimirReporte(const QString& archivo, const QStringList& /*parametros*/,
                                  const QString& /*titulo*/, const QString& /*conexion*/,
                                  const QString& formula) {
    const QString name = fileNameOf(archivo);
    if (!core::sameText(name, kCancelKeyCardFile)) {
        return refuse(QStringLiteral("El reporte \"") + name +
                      QStringLiteral("\" no se puede imprimir en esta estación de trabajo: "
                                     "su formato de reporte no está disponible aquí."));
    }
    const std::optional<SelectionFormula> selection = parseSelectionFormula(formula);
    if (!selection || !core::sameText(selection->field, kCancelKeyField)) {
        return refuse(QStringLiteral("La fórmula de selección no corresponde al reporte \"") + name +
                      QStringLiteral("\"."));
    }
    return showPdf(renderCancelKeyCard(selection->value), QStringLiteral("ETIQUETAS_CAJA.pdf"));
}

QinWReporte& reporte() {
    static QinWReporte instance;
    return instance;
}

} // namespace qinw
