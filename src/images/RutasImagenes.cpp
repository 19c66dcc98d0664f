/*
 * Turns configured picture-folder texts into absolute paths, checks whether a code may become a
 * path component, and decides whether a native path lies under a folder and where writes start
 * from. RutaAbsoluta uses nombraArchivo to decide whether a trailing backslash is added.
 * ValidarNombre shows MensajeNombreInseguro when NombreSeguro refuses. RaizDeEscritura is built on
 * DentroDeCarpeta, and CaminoSinEnlaces passes that root to core::clearOfLinks.
 */
#include "images/RutasImagenes.h"

#include <QDir>
#include <QFileInfo>

#include "platform/core/SharedFile.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {

bool esSeparador(QChar c) { return c == u'\\' || c == u'/'; }

// Only the last component decides; "v1.2" is a version-numbered folder, "logo.jpg" a file.
bool nombraArchivo(const QString& ruta) {
    // A text ending in either separator is a folder, and an empty text names nothing.
    if (ruta.isEmpty() || esSeparador(ruta.back())) return false;
    qsizetype inicio = ruta.size() - 1;
    while (inicio >= 0 && !esSeparador(ruta[inicio])) --inicio;
    const QString ultimo = ruta.mid(inicio + 1);
    const qsizetype punto = ultimo.lastIndexOf(u'.');
    // A dot at the first position (".config") or at the end ("name.") gives no extension, so such
    // a component counts as a folder.
    if (punto <= 0 || punto == ultimo.size() - 1) return false;
    // Example: "v1.2" has only digits after its dot and returns false, while "logo.jpg" reaches
    // 'j' and returns true.
    for (QChar c : ultimo.mid(punto + 1))
        if (!c.isDigit()) return true;
    return false;
}

} // namespace

QString RutaAbsoluta(const QString& ruta) {
    // The check of ruta[1] below needs at least two characters, and any text under three
    // characters is answered with an empty one.
    if (ruta.size() < 3) return QString();
    const bool absoluta = ruta.startsWith(QLatin1String("\\\\")) || ruta[1] == u':' || ruta.startsWith(u'/');
    QString resultado = absoluta ? ruta : qinw::util().AgregarBarra(station::programFolder()) + ruta;
    // The file test looks at the text as given, not at the result: "Imagenes\X" gets a trailing
    // backslash, and "Imagenes\a.jpg" gets none.
    if (!nombraArchivo(ruta) && !esSeparador(resultado.back())) resultado += u'\\';
    return resultado;
}

bool NombreSeguro(const QString& nombre) {
    static const QString prohibidos = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : nombre)
        if (prohibidos.contains(c)) return false;
    // Single dots pass ("a.b"), but any pair of dots is refused, inside a name as well ("a..b").
    return !nombre.contains(QLatin1String(".."));
}

QString MensajeNombreInseguro(const QString& nombre) {
    return QStringLiteral("El nombre \"") + nombre +
           QStringLiteral(
               "\" no puede formar parte de la ruta de un archivo: no puede contener "
               "/ \\ : * ? \" < > | ni \"..\"");
}

bool ValidarNombre(const QString& nombre) {
    if (NombreSeguro(nombre)) return true;
    ui::interaction().messageBox(MensajeNombreInseguro(nombre), ui::kExclamation,
                                 QStringLiteral("Aviso al operador"));
    return false;
}

bool DentroDeCarpeta(const QString& rutaNativa, const QString& carpetaNativa) {
    const QString carpeta = QDir::cleanPath(carpetaNativa);
    const QString ruta = QDir::cleanPath(rutaNativa);
    if (carpeta.isEmpty() || ruta.isEmpty()) return false;
    // Because the prefix ends in '/', "/a/bc" does not pass for folder "/a/b". The size check
    // refuses the folder itself.
    const QString prefijo = carpeta.endsWith(u'/') ? carpeta : carpeta + u'/';
    return ruta.startsWith(prefijo) && ruta.size() > prefijo.size();
}

QString RaizDeEscritura(const QString& carpetaNativa) {
    const QString programa = station::nativePath(station::programFolder());
    const QString carpeta = QDir::cleanPath(carpetaNativa);
    // Example: with program folder /p, picture folder /p/Imagenes gives /p, and /q/Imagenes gives
    // /q.
    if (carpeta == QDir::cleanPath(programa) || DentroDeCarpeta(carpeta, programa)) return programa;
    return QFileInfo(carpeta).path();
}

bool CaminoSinEnlaces(const QString& rutaNativa, const QString& carpetaNativa, QString* error) {
    return core::clearOfLinks(RaizDeEscritura(carpetaNativa), rutaNativa, error);
}

} // namespace images
