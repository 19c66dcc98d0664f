/*
 * Fits pictures into labels, loads them from files and the clipboard, and moves picture bytes in
 * and out of database fields. Loading and storing failures are thrown as core::AppError so that
 * the callers' step runners report them; reading a field instead returns an empty pixmap.
 */
#include "images/PinturaImagen.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>

#include "images/RepositorioImagenes.h"
#include "platform/core/AppError.h"
#include "platform/core/HandedFile.h"
#include "platform/station/Station.h"

namespace images {

namespace {
constexpr long kImagenNoValida = 481;
constexpr long kArchivoNoEncontrado = 53;
constexpr long kErrorRutaArchivo = 75;
} // namespace

QRectF RectanguloAjustado(const QSizeF& imagen, const QSizeF& caja) {
    float ancho = 0, alto = 0;
    AjustarMedidas(float(imagen.width()), float(imagen.height()), float(caja.width()), float(caja.height()),
                   ancho, alto);
    // Centres the fitted size in the box: if the fit gives 200×100 in a 200×160 box, the rectangle
    // is (0, 30, 200, 100).
    return QRectF((caja.width() - ancho) / 2, (caja.height() - alto) / 2, ancho, alto);
}

void Escalar_Imagen(const QPixmap& imagen, QLabel* destino) {
    // A null picture, a missing label or a box with no area leaves the label as it is.
    if (imagen.isNull() || !destino) return;
    const QSize caja = destino->contentsRect().size();
    if (caja.isEmpty()) return;
    // The label centres what it holds, so the picture at its fitted size lands where the fit says.
    const QSize medida = RectanguloAjustado(imagen.size(), caja).size().toSize().expandedTo(QSize(1, 1));
    destino->clear();
    destino->setAlignment(Qt::AlignCenter);
    // A picture already at the fitted size is used as is, without resampling.
    destino->setPixmap(medida == imagen.size()
                           ? imagen
                           : imagen.scaled(medida, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap CargarPicture(const QString& ruta) {
    // A blank path is an empty picture, not an error.
    if (ruta.trimmed().isEmpty()) return QPixmap();
    QString rechazo;
    const QImage imagen = CargarImagen(station::nativePath(ruta), &rechazo, ruta);
    // The loader's refusal text wins over the generic invalid-picture error.
    if (!rechazo.isEmpty()) throw core::AppError(kErrorRutaArchivo, rechazo);
    if (imagen.isNull()) throw core::AppError(kImagenNoValida, QStringLiteral("Imagen no válida: ") + ruta);
    return QPixmap::fromImage(imagen);
}

QPixmap ImagenDelPortapapeles() {
    const QImage pegada = QGuiApplication::clipboard()->image();
    if (pegada.isNull())
        throw core::AppError(kImagenNoValida, QStringLiteral("El portapapeles no contiene una imagen"));
    return QPixmap::fromImage(pegada);
}

void GuardarImagenEnCampo(ado::Field campo, const QString& ruta) {
    // A blank path stores a null, which clears the field.
    if (ruta.trimmed().isEmpty()) {
        campo.setValue(QVariant());
        return;
    }
    const QString nativa = station::nativePath(ruta);
    QByteArray bytes;
    // A file that is there but is no plain file, or too large a one, is said as such.
    if (QString motivo; !core::readHandedFile(nativa, bytes, {core::kPictureBytes, ruta}, &motivo))
        throw !core::nothingAtPath(nativa)
            ? core::AppError(kErrorRutaArchivo, motivo)
            : core::AppError(kArchivoNoEncontrado, QStringLiteral("No se puede leer el archivo ") + ruta);
    campo.setValue(bytes);
}

QPixmap LeerImagenDeCampo(const ado::Field& campo) {
    QPixmap imagen;
    const QVariant valor = campo.value();
    // A null or invalid field, or bytes that do not decode, give a null pixmap.
    if (valor.isValid() && !valor.isNull()) imagen.loadFromData(valor.toByteArray());
    return imagen;
}

} // namespace images
