/*
 * Picture helpers keyed by a code or a pasted name, shared by the forms that show, store and paste
 * payment-method and logo pictures. Loading goes through CargarPicture and painting through
 * Escalar_Imagen; a core::AppError from either is shown and the holder is emptied. A pasted
 * picture is written through an atomic write kept inside the image folder. The paste is split into
 * core::Step closures run in order, and one step hands the path it computes to later steps through
 * a shared text.
 */
#include "images/Fotos.h"

#include <QLabel>
#include <QWidget>

#include <memory>

#include "config/Utilidades.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {
constexpr long kErrorRutaArchivo = 75;
}

QString ArchivoDeCodigo(const QString& carpeta, const QString& codigo) {
    // A code that NombreSeguro rejects yields an empty text before any file is looked for.
    if (!NombreSeguro(codigo)) return {};
    const QString base = qinw::util().AgregarBarra(RutaAbsoluta(carpeta)) + codigo;
    // The .bmp is preferred: when both "7.bmp" and "7.jpg" exist, code 7 gets the bitmap.
    for (const char* extension : {".bmp", ".jpg"})
        if (kv::ExisteArchivoSinComillas(base + QLatin1String(extension)))
            return base + QLatin1String(extension);
    return {};
}

void AsignarFoto(const QString& ruta, QPixmap& holder, QLabel* preview) {
    if (!kv::ExisteArchivo(ruta)) {
        if (preview) preview->setToolTip(QStringLiteral("No existe el archivo..."));
        return;
    }
    try {
        holder = CargarPicture(ruta);
        if (preview) {
            preview->clear();
            Escalar_Imagen(holder, preview);
            preview->setToolTip(ruta);
        }
    } catch (const core::AppError& error) {
        ui::interaction().messageBox(error.description(), ui::kCritical | ui::kOkOnly,
                                     QStringLiteral("Aviso al operador!!!"));
        // The holder is emptied so that a picture loaded before a later failure is not kept.
        holder = QPixmap();
    }
}

QString RutaImagenPegada(const QString& carpeta, const QString& nombre) {
    const qinw::QinWUtil& util = qinw::util();
    return util.AgregarBarra(station::programFolder()) + util.AgregarBarra(carpeta) + nombre;
}

QString GrabarImagenPegada(const QPixmap& imagen, const QString& carpeta, const QString& nombre) {
    const QString ruta = RutaImagenPegada(carpeta, nombre);
    const QString nativa = station::nativePath(ruta);
    QString fallo;
    if (imagen.isNull())
        fallo = QStringLiteral("no hay imagen");
    else if (!DentroDeCarpeta(nativa, station::nativePath(RutaAbsoluta(carpeta))))
        fallo = QStringLiteral("fuera de la carpeta de imágenes");
    else {
        core::AtomicWriteOptions opciones;
        // The atomic write is rooted at RaizDeEscritura of that folder. Its failure text lands in
        // fallo and is thrown like the earlier refusals.
        opciones.root = RaizDeEscritura(station::nativePath(RutaAbsoluta(carpeta)));
        core::writeFileAtomically(nativa, BytesBmp(imagen.toImage()), opciones, &fallo);
    }
    if (!fallo.isEmpty())
        throw core::AppError(kErrorRutaArchivo,
                             QStringLiteral("No se pudo grabar ") + ruta + QStringLiteral(": ") + fallo);
    return ruta;
}

void MostrarFotoDeCodigo(const QString& carpeta, const QString& codigo, QPixmap& holder, QLabel* preview) {
    const QString archivo = ArchivoDeCodigo(carpeta, codigo);
    if (!archivo.isEmpty()) {
        AsignarFoto(archivo, holder, preview);
    } else {
        holder = QPixmap();
        if (preview) preview->clear();
    }
}

bool GrabarFotoDeCodigo(QString& carpeta, const QString& origen, const QString& codigo) {
    if (origen.isEmpty()) return true;
    QString grabado;
    QString error;
    if (GrabarImagenYMiniaturas(carpeta, origen, codigo.trimmed(), 0, grabado, true, &error)) return true;
    // An empty error text shows no message, yet the call still reports false.
    if (!error.isEmpty())
        ui::interaction().messageBox(error, ui::kExclamation | ui::kOkOnly,
                                     QStringLiteral("Aviso al operador"));
    return false;
}

std::optional<QString> ElegirArchivoParaLeer(const QString& titulo, const QString& filtro) {
    const QString ruta = ui::interaction().openFileName(titulo, filtro).value_or(QString());
    // A cancelled dialog gives an empty path, which is returned as a text rather than as nothing;
    // only a refused file gives std::nullopt.
    if (QString rechazo; !ruta.isEmpty() && core::isHeldDatabaseFile(station::nativePath(ruta), &rechazo)) {
        ui::interaction().messageBox(rechazo + QStringLiteral(" Elija otro archivo."),
                                     ui::kExclamation | ui::kOkOnly, QStringLiteral("Aviso al operador"));
        return std::nullopt;
    }
    return ruta;
}

QString ElegirFoto() {
    return ElegirArchivoParaLeer(QStringLiteral("Buscar Archivos"),
                                 QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"))
        .value_or(QString());
}

bool FilaConCodigo(const QString& codigo, int fila, QWidget* caja, const QString& titulo) {
    if (!codigo.isEmpty()) return true;
    ui::interaction().messageBox(
        QStringLiteral("La fila %1 no tiene el código de un medio de pago: la imagen no se guardó. Escriba "
                       "el código en la fila y vuelva a elegir la imagen.")
            .arg(fila + 1),
        ui::kExclamation | ui::kOkOnly, titulo);
    if (caja) caja->setFocus();
    return false;
}

QString NombreFotoPegada(const QString& codigo) {
    return QStringLiteral("TMP_") + codigo + QStringLiteral(".jpg");
}

std::vector<core::Step> PasosPegarFotoDeCodigo(QString& carpeta, const QString& codigo, QPixmap& holder,
                                               QLabel* preview) {
    const QString nombre = NombreFotoPegada(codigo);
    // The path the paste is written at, handed from the step that finds it to the ones that read it.
    const auto temporal = std::make_shared<QString>();
    // Order matters. Step 2 fills the shared path that steps 4 and 6 read. Step 3 writes under the
    // same name, computed again from the folder. Step 4 reloads the written bitmap, so the preview
    // shows what was stored.
    return {
        [&holder] { holder = ImagenDelPortapapeles(); },
        [&carpeta, nombre, temporal] { *temporal = RutaImagenPegada(carpeta, nombre); },
        [&holder, &carpeta, nombre] { GrabarImagenPegada(holder, carpeta, nombre); },
        [&holder, temporal] { holder = CargarPicture(*temporal); },
        [&holder, preview] { Escalar_Imagen(holder, preview); },
        [&carpeta, codigo, temporal] { GrabarFotoDeCodigo(carpeta, *temporal, codigo); },
    };
}

} // namespace images
