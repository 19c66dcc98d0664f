#include "images/RepositorioImagenes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "images/RutasImagenes.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {

// Extensions a code's picture may have been stored under, in the order they are deleted.
const std::array<const char*, 5> kExtensiones = {"jpg", "jpeg", "bmp", "gif", "png"};

QString carpetaMiniaturas(const QString& carpeta, int k) {
    return qinw::util().AgregarBarra(RutaAbsoluta(carpeta + QStringLiteral("thumbs") + QString::number(k)));
}

QString conSecuencia(const QString& codigo, qint16 secuencia) {
    return secuencia != 0 ? codigo + u'_' + QString::number(secuencia) : codigo;
}

// The stored file is the source itself: by its text, as the suite has always compared, or because both
// texts name the same file on this system.
bool esElMismoArchivo(const QString& origen, const QString& nombreGrabado) {
    if (nombreGrabado == origen) return true;
    const QString completo = qinw::util().AgregarBarra(station::programFolder()) + nombreGrabado;
    if (completo.trimmed().toUpper() == origen.trimmed().toUpper()) return true;
    const QString a = QFileInfo(station::nativePath(origen)).canonicalFilePath();
    return !a.isEmpty() &&
           a == QFileInfo(station::nativePath(RutaAbsoluta(nombreGrabado))).canonicalFilePath();
}

// True when written. A link on the way from the shared folder is refused, as a file outside the folder is.
bool escribirDentro(const QString& rutaNativa, const QString& carpetaNativa, const QByteArray& bytes) {
    if (!DentroDeCarpeta(rutaNativa, carpetaNativa)) return false;
    core::AtomicWriteOptions opciones;
    opciones.root = RaizDeEscritura(carpetaNativa);
    return core::writeFileAtomically(rutaNativa, bytes, opciones);
}

void borrarDentro(const QString& ruta, const QString& carpetaNativa) {
    const QString nativa = station::nativePath(ruta);
    if (!DentroDeCarpeta(nativa, carpetaNativa)) return;
    if (QFileInfo(nativa).isFile()) core::removeFileUnder(RaizDeEscritura(carpetaNativa), nativa);
}

} // namespace

void ReducirProporcional(float& lado, float& otroLado, float reduccion) {
    const float proporcion = lado > 0 ? otroLado * 100.0f / lado : 0.0f;
    lado = lado - reduccion;
    otroLado = lado * proporcion / 100.0f;
}

void AjustarMedidas(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado,
                    float& altoAjustado) {
    // Each pass makes one side fit; a value that is not a number would never fit.
    if (!std::isfinite(ancho) || !std::isfinite(alto)) {
        anchoAjustado = ancho;
        altoAjustado = alto;
        return;
    }
    for (;;) {
        const bool sobraAncho = ancho > anchoCaja;
        const bool sobraAlto = alto > altoCaja;
        if (!sobraAncho && !sobraAlto) break;
        if (sobraAncho && sobraAlto) {
            if (ancho < alto)
                ReducirProporcional(alto, ancho, alto - altoCaja);
            else
                ReducirProporcional(ancho, alto, ancho - anchoCaja);
        } else if (sobraAncho) {
            ReducirProporcional(ancho, alto, ancho - anchoCaja);
        } else {
            ReducirProporcional(alto, ancho, alto - altoCaja);
        }
    }
    anchoAjustado = ancho;
    altoAjustado = alto;
}

QSize MedidaMiniatura(QSize original, QSize caja) {
    float ancho = 0, alto = 0;
    AjustarMedidas(float(original.width()), float(original.height()), float(caja.width()),
                   float(caja.height()), ancho, alto);
    // nearbyint rounds in the current mode, which is to nearest with halves to even. A side that rounds
    // to nothing keeps one pixel, or a thin picture would get no miniature in the small boxes.
    return QSize(std::max(1, int(std::nearbyint(ancho))), std::max(1, int(std::nearbyint(alto))));
}

QImage CargarImagen(const QString& rutaNativa, QString* error, const QString& comoSeDio) {
    QByteArray bytes;
    if (!core::readHandedFile(rutaNativa, bytes, {core::kPictureBytes, comoSeDio}, error)) return QImage();
    if (error) error->clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setDecideFormatFromContent(true);
    return lector.read();
}

std::array<QImage, 5> Miniaturas(const QString& rutaNativa) {
    std::array<QImage, 5> miniaturas;
    QByteArray bytes;
    if (!core::readHandedFile(rutaNativa, bytes, {core::kPictureBytes})) return miniaturas;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setDecideFormatFromContent(true);
    QSize original = lector.size();
    QImage imagen;
    if (!original.isValid()) {
        imagen = lector.read();
        original = imagen.size();
    }
    if (original.width() < 1 || original.height() < 1) return miniaturas;

    std::array<QSize, 5> medidas;
    for (size_t k = 0; k < medidas.size(); ++k) medidas[k] = MedidaMiniatura(original, kCajasMiniaturas[k]);
    if (imagen.isNull()) {
        // A decoder that can reduce while it reads (JPEG) is asked for twice the largest miniature.
        const QSize mayor = medidas.back();
        const double factor =
            std::max(2.0 * mayor.width() / original.width(), 2.0 * mayor.height() / original.height());
        if (factor < 1.0 && lector.supportsOption(QImageIOHandler::ScaledSize))
            lector.setScaledSize(QSize(std::max(1, int(std::ceil(original.width() * factor))),
                                       std::max(1, int(std::ceil(original.height() * factor)))));
        imagen = lector.read();
        if (imagen.isNull()) return miniaturas;
    }
    for (size_t k = 0; k < medidas.size(); ++k) {
        QImage miniatura(medidas[k], QImage::Format_RGB32);
        miniatura.fill(Qt::white);
        QPainter pintor(&miniatura);
        pintor.drawImage(QRect(QPoint(0, 0), medidas[k]),
                         imagen.size() == medidas[k]
                             ? imagen
                             : imagen.scaled(medidas[k], Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pintor.end();
        miniaturas[k] = miniatura;
    }
    return miniaturas;
}

QByteArray BytesBmp(const QImage& imagen) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "BMP");
    return bytes;
}

bool GrabarImagenYMiniaturas(QString& carpeta, const QString& archivoOrigen, const QString& codigo,
                             qint16 secuencia, QString& nombreGrabado, bool jpg, QString* error) {
    const qinw::QinWUtil& util = qinw::util();
    QString carpetaOrigen, nombreOrigen, extension;
    util.DividirRuta(archivoOrigen, carpetaOrigen, nombreOrigen, extension);
    if (jpg) extension = QStringLiteral("jpg");

    carpeta = util.AgregarBarra(carpeta);
    const QString clave = codigo.trimmed();
    if (!ValidarNombre(clave) || !ValidarNombre(extension)) return false;
    nombreGrabado = carpeta + conSecuencia(clave, secuencia) + u'.' + extension;

    // Refused before any folder is made or any file is opened: opening it would drop the database's locks.
    if (QString rechazo; core::isHeldDatabaseFile(station::nativePath(archivoOrigen), &rechazo)) {
        ui::interaction().messageBox(rechazo, ui::kExclamation | ui::kOkOnly,
                                     QStringLiteral("Aviso al operador"));
        return false;
    }

    const bool mismo = esElMismoArchivo(archivoOrigen, nombreGrabado);

    // One level at a time, as the suite always made them: a missing parent makes the copy fail below.
    const QString base = util.AgregarBarra(station::programFolder()) + carpeta;
    if (!ExisteCarpeta(base)) CrearCarpeta(base);
    for (int k = 0; k < int(kCajasMiniaturas.size()); ++k) {
        const QString miniaturas = base + QStringLiteral("thumbs") + QString::number(k);
        if (!ExisteCarpeta(miniaturas)) CrearCarpeta(miniaturas);
    }

    const QString carpetaNativa = station::nativePath(RutaAbsoluta(carpeta));
    const QString destino = station::nativePath(RutaAbsoluta(nombreGrabado));
    if (!mismo) {
        QByteArray bytes;
        QString motivo;
        const bool copiado = core::readHandedFile(station::nativePath(archivoOrigen), bytes,
                                                  {core::kPictureBytes, archivoOrigen}, &motivo) &&
                             escribirDentro(destino, carpetaNativa, bytes);
        if (!copiado) {
            // Why the picture was not stored: the picked file's refusal (no plain file, too large), or a
            // linked folder or file on the way.
            if (motivo.isEmpty()) CaminoSinEnlaces(destino, carpetaNativa, &motivo);
            ui::interaction().messageBox(QStringLiteral("No se pudo cargar la imagen ") + archivoOrigen +
                                             QStringLiteral("\r\nen ") + nombreGrabado +
                                             (motivo.isEmpty() ? QString() : core::kCrLf + motivo),
                                         ui::kOkOnly);
            return false;
        }
    }

    const std::array<QImage, 5> miniaturas = Miniaturas(destino);
    if (miniaturas.front().isNull()) {
        if (error)
            *error = QStringLiteral("La imagen ") + nombreGrabado +
                     QStringLiteral(" no se pudo leer como imagen: no se crearon sus miniaturas.");
        return false;
    }
    QStringList noGrabadas;
    for (int k = 0; k < int(miniaturas.size()); ++k) {
        const QString ruta = carpetaMiniaturas(carpeta, k) + clave + QStringLiteral(".bmp");
        // A miniature that cannot be written does not stop the others.
        if (!escribirDentro(station::nativePath(ruta), carpetaNativa, BytesBmp(miniaturas[size_t(k)])))
            noGrabadas << carpeta + QStringLiteral("thumbs") + QString::number(k) + u'\\' + clave +
                              QStringLiteral(".bmp");
    }
    if (noGrabadas.isEmpty()) return true;
    if (error)
        *error = QStringLiteral("No se pudieron grabar las miniaturas de la imagen ") + nombreGrabado +
                 QStringLiteral(":\r\n") + noGrabadas.join(core::kCrLf);
    return false;
}

void BorrarImagenYMiniaturas(const QString& carpeta, const QString& codigo, qint16 secuencia) {
    const QString clave = codigo.trimmed();
    if (!ValidarNombre(clave)) return;
    const QString absoluta = RutaAbsoluta(carpeta);
    const QString carpetaNativa = station::nativePath(absoluta);
    const QString base = absoluta + conSecuencia(clave, secuencia) + u'.';
    for (const char* extension : kExtensiones) borrarDentro(base + QLatin1String(extension), carpetaNativa);
    for (int k = int(kCajasMiniaturas.size()) - 1; k >= 0; --k)
        borrarDentro(carpetaMiniaturas(carpeta, k) + clave + QStringLiteral(".bmp"), carpetaNativa);
}

bool ExisteCarpeta(const QString& ruta) { return QFileInfo(station::nativePath(ruta)).isDir(); }

bool CrearCarpeta(const QString& ruta, QString* error) {
    QString nativa = station::nativePath(ruta);
    while (nativa.size() > 1 && nativa.endsWith(u'/')) nativa.chop(1);
    return core::createFolderUnder(RaizDeEscritura(nativa), nativa, error);
}

} // namespace images
