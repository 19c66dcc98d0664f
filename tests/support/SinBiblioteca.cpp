/*
 * Finds a shared library's file and runs a program in a user and mount namespace where that file
 * is bind-mounted over by /dev/null. The library is located by loading it into this process and
 * scanning /proc/self/maps for its path. The run first checks that unshare exists and that an
 * unprivileged namespace can be made. It then starts a shell inside one that mounts and execs the
 * program, and a reserved exit code tells a failed mount apart.
 */
#include "support/SinBiblioteca.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

namespace {

// Exit code of the wrapper when the covering mount failed, before the program started.
constexpr int kSinMontaje = 97;

} // namespace

QString archivoDeBiblioteca(const QString& nombre, int version) {
    QLibrary biblioteca(nombre, version);
    if (!biblioteca.load()) return {};
    QFile mapa(QStringLiteral("/proc/self/maps"));
    if (!mapa.open(QIODevice::ReadOnly)) return {};
    // "/libNAME.so" also matches versioned files such as "/libNAME.so.5"; the path is read from
    // the first slash of the maps line.
    const QString buscado = QStringLiteral("/lib%1.so").arg(nombre);
    for (const QByteArray& linea : mapa.readAll().split('\n')) {
        const qsizetype barra = linea.indexOf('/');
        if (barra < 0) continue;
        const QString archivo = QString::fromLocal8Bit(linea.mid(barra));
        if (archivo.contains(buscado)) return QFileInfo(archivo).canonicalFilePath();
    }
    return {};
}

bool correrSinBiblioteca(const QString& biblioteca, const QString& programa, const QStringList& argumentos,
                         const QProcessEnvironment& entorno, Corrida* corrida, QString* motivo) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        *motivo = QStringLiteral("unshare is not installed");
        return false;
    }
    // A trial run of true in a namespace; a non-zero exit means the real run could not get one
    // either.
    if (QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) != 0) {
        *motivo = QStringLiteral("this system allows no unprivileged user namespace");
        return false;
    }
    // In the shell, $0 is the library and "$@" the program with its arguments; a failed mount
    // exits with kSinMontaje before exec.
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    // The library and the program go to the shell as arguments, never inside its text.
    proceso.start(
        unshare,
        QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount --bind /dev/null \"$0\" || exit %1; exec \"$@\"").arg(kSinMontaje),
                    biblioteca, programa} +
            argumentos);
    proceso.closeWriteChannel();
    // Waits up to five minutes; a crash or kill leaves code -1.
    proceso.waitForFinished(300000);
    corrida->codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    corrida->salida = QString::fromUtf8(proceso.readAllStandardOutput());
    corrida->errores = QString::fromUtf8(proceso.readAllStandardError());
    if (corrida->codigo == kSinMontaje) {
        *motivo = QStringLiteral("the library's file could not be covered: ") + corrida->errores;
        return false;
    }
    return true;
}

} // namespace testsupport
