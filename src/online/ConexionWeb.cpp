#include "online/ConexionWeb.h"

#include "config/Cfg.h"
#include "config/Errores.h"
#include "platform/core/AppendLog.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/station/Station.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace kv {

namespace {

// One line in the error log, for a value the program did not take as written; no box is shown.
void AnotarEnLog(const QString& mensaje) {
    const QString carpeta = CarpetaLogErrores();
    if (carpeta.isEmpty()) return;
    core::appendToLog(
        QDir(station::nativePath(carpeta)).filePath(QStringLiteral("QZERR.LOG")),
        core::toWindows1252(LineaLogErrores(core::now(), QStringLiteral("SolicitudWeb"), mensaje, 0) +
                            core::kCrLf));
}

// The setting as a positive number, at most the ceiling (a larger one is logged and taken as the
// ceiling); nothing when it is empty or not a positive number.
std::optional<qint64> PositivoHasta(const char* clave, qint64 techo, const char* unidad) {
    const QString nombre = QString::fromLatin1(clave);
    const QString texto = Cfg(nombre).trimmed();
    bool ok = false;
    qint64 valor = texto.toLongLong(&ok);
    // Past what a 64-bit number holds is past the ceiling too.
    if (!ok && texto.contains(QRegularExpression(QStringLiteral("^\\+?[0-9]+$")))) {
        ok = true;
        valor = techo + 1;
    }
    if (!ok || valor <= 0) return std::nullopt;
    if (valor > techo) {
        AnotarEnLog(QStringLiteral("El valor %1 de %2 supera el máximo permitido; se usa %3 %4.")
                        .arg(texto, nombre)
                        .arg(techo)
                        .arg(QString::fromLatin1(unidad)));
        return techo;
    }
    return valor;
}

bool EnRed(quint32 direccion, quint32 red, int bits) {
    const quint32 mascara = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
    return (direccion & mascara) == (red & mascara);
}

} // namespace

http::Request SolicitudWeb(const QByteArray& metodo, const QString& url) {
    http::Request r;
    r.method = metodo;
    r.url = url;
    const QString ca = Cfg(QStringLiteral("HTTP_ARCHIVO_CA")).trimmed();
    if (!ca.isEmpty()) r.caFile = station::nativePath(ca);
    // The receive wait needs no ceiling of its own: the whole request's bounds it.
    if (const auto v = PositivoHasta("HTTP_ESPERA_RECEPCION", http::kMaxTotalMilliseconds, "milisegundos"))
        r.timeouts.receive = int(*v);
    if (const auto v = PositivoHasta("HTTP_ESPERA_TOTAL", http::kMaxTotalMilliseconds, "milisegundos"))
        r.timeouts.total = int(*v);
    if (const auto v = PositivoHasta("HTTP_MAXIMO_RESPUESTA", http::kMaxResponseBytesCeiling, "bytes"))
        r.maxResponseBytes = *v;
    return r;
}

bool EsHostDeRedLocal(const QString& host) {
    QString h = host;
    const bool entreCorchetes = h.startsWith(u'[') && h.endsWith(u']');
    if (entreCorchetes) h = h.mid(1, h.size() - 2);
    QHostAddress direccion;
    // An address in any form the name resolver reads as one ("10.1", "3232235777") is judged as the
    // address it is.
    if (direccion.setAddress(h)) {
        bool esV4 = false;
        const quint32 v4 = direccion.toIPv4Address(&esV4);
        if (esV4) {
            return EnRed(v4, 0x7F000000, 8) ||  // 127/8
                   EnRed(v4, 0x0A000000, 8) ||  // 10/8
                   EnRed(v4, 0xAC100000, 12) || // 172.16/12
                   EnRed(v4, 0xC0A80000, 16) || // 192.168/16
                   EnRed(v4, 0xA9FE0000, 16);   // 169.254/16
        }
        return direccion.isLoopback() || direccion.isUniqueLocalUnicast() || direccion.isLinkLocal();
    }
    if (entreCorchetes || h.isEmpty()) return false;
    // A name of one label is found in the installation's own network (its hosts file or its search
    // domain); any name with a dot may be a public one.
    return !h.contains(u'.');
}

} // namespace kv
