/*
 * Maps the five image-folder choices to the text stored in "RutaImagenes", stores the chosen one,
 * and builds the image folder tree under the program folder with one core::Step per folder, so a
 * folder that fails goes to the error box and the runner decides what comes next. Paths stay as
 * backslash texts and become native paths with station::nativePath only where the file system is
 * touched.
 */
#include "images/CarpetasImagenes.h"

#include "config/Cfg.h"
#include "config/Utilidades.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/HandedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"

#include <QFile>

#include <sys/stat.h>

namespace images {

namespace {
constexpr long kErrorRutaArchivo = 75;
}

QString ValorOpcionImagen(int opcion, const QString& baseDatos) {
    switch (opcion) {
        case 0: return QStringLiteral("Imagenes\\ImagenesWeb\\");
        case 1:
        case 2:
        // Options 1 to 3 differ only in the number appended: option 2 gives
        // "Imagenes\ImagenesWeb2\".
        case 3: return QStringLiteral("Imagenes\\ImagenesWeb%1\\").arg(opcion);
        case 4: return QStringLiteral("Imagenes\\") + baseDatos.trimmed() + u'\\';
        default: return QString();
    }
}

bool GrabarRutaImagen(int opcionElegida, const QString& baseDatos) {
    // An option outside 0..4, such as -1 when nothing is selected, stores nothing and still counts
    // as success, so only a database failure returns false.
    if (opcionElegida < 0 || opcionElegida > 4) return true;
    if (opcionElegida == 4 && !ValidarNombre(baseDatos.trimmed())) return true;
    return kv::GrabaCfg(QStringLiteral("RutaImagenes"), ValorOpcionImagen(opcionElegida, baseDatos));
}

namespace {

// What stands in the way of a folder of the tree: the first name on its way below the program folder that
// is there and is no folder, said as every refusal says what a file is; empty when none is.
QString LoQueEstaEnElCamino(const QString& base, const QString& carpeta) {
    QString camino = base;
    for (const QString& nombre : carpeta.split(u'\\', Qt::SkipEmptyParts)) {
        camino += nombre;
        struct stat info {};
        const QString nativa = station::nativePath(camino);
        // lstat does not follow links, so a linked name is judged as the link itself. The walk
        // goes one level at a time: "IMAGENES\ImagenesWeb1" checks base + "IMAGENES", then base +
        // "IMAGENES\ImagenesWeb1". The first name that does not exist ends it with nothing to
        // report.
        if (::lstat(QFile::encodeName(nativa).constData(), &info) != 0) return {};
        if (!S_ISDIR(info.st_mode)) {
            const QString que = S_ISREG(info.st_mode) ? QStringLiteral("es un archivo, no una carpeta")
                                                      : core::notPlainFileKind(info.st_mode);
            return QStringLiteral(": %1 %2").arg(nativa, que);
        }
        camino += u'\\';
    }
    return {};
}

} // namespace

void CrearCarpetaImagenesWeb(const QString& baseDatos) {
    const QString base = qinw::util().AgregarBarra(station::programFolder());
    QStringList arbol = {QStringLiteral("IMAGENES"), QStringLiteral("IMAGENES\\ImagenesWeb"),
                         QStringLiteral("IMAGENES\\ImagenesWeb1"), QStringLiteral("IMAGENES\\ImagenesWeb2"),
                         QStringLiteral("IMAGENES\\ImagenesWeb3")};
    const QString nombreBase = baseDatos.trimmed();
    // A name that fails ValidarNombre leaves the database folder out of the tree. Parents come
    // before their children, so each step creates a single level.
    if (ValidarNombre(nombreBase)) arbol << QStringLiteral("IMAGENES\\") + nombreBase;

    std::vector<core::Step> pasos;
    for (const QString& carpeta : arbol) {
        // Each step holds its own copies of the base, the folder and its full path, so it does not
        // depend on the loop variables once the loop ends.
        pasos.push_back([base, carpeta, ruta = base + carpeta] {
            // A linked folder of the tree would carry every picture written into it elsewhere.
            const QString nativa = station::nativePath(ruta);
            // The link check runs before the existence check, so an existing folder reached
            // through a link is refused rather than passed over.
            if (QString enlace; !CaminoSinEnlaces(nativa, nativa, &enlace))
                throw core::AppError(kErrorRutaArchivo, enlace);
            if (ExisteCarpeta(ruta)) return; // the folder exists: passed over
            if (!CrearCarpeta(ruta))
                throw core::AppError(kErrorRutaArchivo, QStringLiteral("No se pudo crear la carpeta ") +
                                                            nativa + LoQueEstaEnElCamino(base, carpeta));
        });
    }
    core::runSteps(pasos, [](const core::AppError& error) {
        return qinw::util().MostrarError(error, 0, QStringLiteral("Crear Carpeta ImagenesWeb"));
    });
}

QPixmap LogoDeCarpeta(const QString& rutaImagenes) {
    const QString archivo = RutaAbsoluta(rutaImagenes + QStringLiteral("logo.jpg"));
    if (!kv::ExisteArchivo(archivo)) return QPixmap();
    return QPixmap::fromImage(CargarImagen(station::nativePath(archivo)));
}

} // namespace images
