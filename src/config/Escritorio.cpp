/*
 * Locates a Chromium-family browser for application mode and hands documents to the workstation's
 * shell opener; the two functions share no state.
 */
#include "config/Escritorio.h"

#include "platform/qinw/QinWEstacion.h"
#include "platform/station/Station.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace kv {

QString RutaEdge() {
#ifdef Q_OS_WIN
    // Tried in this order, so a system-wide install is found before a per-user one; an unset
    // variable is skipped.
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "LocalAppData"}) {
        const QString base = station::environment(QString::fromLatin1(variable));
        if (base.isEmpty()) continue;
        const QString candidata = base + QStringLiteral("\\Microsoft\\Edge\\Application\\msedge.exe");
        if (QFileInfo(candidata).isFile()) return candidata;
    }
    return {};
#else
    for (const char* nombre : {"microsoft-edge", "microsoft-edge-stable", "google-chrome",
                               "google-chrome-stable", "chromium", "chromium-browser"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
        if (!ruta.isEmpty()) return ruta;
    }
    return {};
#endif
}

void EjecutarArchivo(const QString& Archivo, [[maybe_unused]] bool Minimizado, station::Origin origen) {
    QString archivo = Archivo.trimmed();
    // Only one pair of enclosing quotes is stripped, and only when the trimmed text has at least
    // two characters, so a lone quote passes through unchanged.
    if (archivo.size() >= 2 && archivo.startsWith(u'"') && archivo.endsWith(u'"'))
        archivo = archivo.mid(1, archivo.size() - 2);
    qinw::estacion().EjecutarShell(archivo, origen);
}

} // namespace kv
