#include "images/Fotos.h"

#include <QLabel>

#include "config/Utilidades.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {
constexpr long kErrorRutaArchivo = 75;
}

QString ArchivoDeCodigo(const QString& carpeta, const QString& codigo) {
    if (!NombreSeguro(codigo)) return {};
    const QString base = qinw::util().AgregarBarra(RutaAbsoluta(carpeta)) + codigo;
    for (const char* extension : {".bmp", ".jpg"})
        if (kv::ExisteArchivoSinComillas(base + QLatin1String(extension))) return base + QLatin1String(extension);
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
    else
        fallo = core::writeFileAtomically(nativa, BytesBmp(imagen.toImage()));
    if (!fallo.isEmpty())
        throw core::AppError(kErrorRutaArchivo, QStringLiteral("No se pudo grabar ") + ruta + QStringLiteral(": ") + fallo);
    return ruta;
}

}  // namespace images
