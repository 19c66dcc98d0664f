/*
 * Maps errno values to Spanish phrases that finish a sentence about why the system refused a file.
 * lastSystemErrorText reads errno at the moment it is called, so it must run before any other call
 * that could overwrite errno.
 */
#include "platform/core/SystemError.h"

#include <cerrno>

namespace core {

QString systemErrorText(int cause) {
    switch (cause) {
        case ENOENT: return QStringLiteral("no existe");
        case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
        // EACCES and EPERM fall through to one shared text, so the operator sees no difference
        // between the two.
        case EACCES:
        case EPERM: return QStringLiteral("el usuario no tiene permiso");
        case EROFS: return QStringLiteral("está en un disco o una carpeta de solo lectura");
        case ENOSPC: return QStringLiteral("no queda espacio en el disco");
#ifdef EDQUOT
        // This case is compiled only where the platform defines EDQUOT. Elsewhere a quota error
        // reaches the numbered default text.
        case EDQUOT: return QStringLiteral("el usuario agotó su cuota de espacio en el disco");
#endif
        case EISDIR: return QStringLiteral("es una carpeta, no un archivo");
        case ELOOP:
            return QStringLiteral(
                "la ruta pasa por demasiados enlaces simbólicos: un enlace que lleva a sí mismo, o una "
                "cadena de enlaces sin fin");
        case ENAMETOOLONG:
            return QStringLiteral("el nombre o la ruta es más largo de lo que el sistema admite");
        case EMFILE:
        case ENFILE: return QStringLiteral("el sistema no admite más archivos abiertos");
        case EIO: return QStringLiteral("el disco dio un error de lectura o escritura");
        case ENXIO:
            return QStringLiteral(
                "no hay ningún programa del otro lado de la tubería, o el dispositivo no existe");
        case ENODEV: return QStringLiteral("el dispositivo no existe");
        case ETXTBSY: return QStringLiteral("es un programa que se está ejecutando");
        case EBUSY: return QStringLiteral("está en uso");
        case EFBIG: return QStringLiteral("supera el tamaño de archivo que el sistema admite");
        case EEXIST: return QStringLiteral("ya existe");
        case EXDEV: return QStringLiteral("el origen y el destino están en discos distintos");
        case EAGAIN: return QStringLiteral("no está disponible ahora: otro programa lo tiene bloqueado");
        case EINVAL: return QStringLiteral("el sistema de archivos no admite esta operación");
        case ENOMEM: return QStringLiteral("no queda memoria");
        // An unlisted number is shown as it stands. For example, a cause of 71 yields "el sistema
        // respondió con el error número 71".
        default: return QStringLiteral("el sistema respondió con el error número %1").arg(cause);
    }
}

// The errno value is read here once and is not cleared.
QString lastSystemErrorText() { return systemErrorText(errno); }

} // namespace core
