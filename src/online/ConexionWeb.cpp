#include "online/ConexionWeb.h"

#include "config/Cfg.h"
#include "config/Errores.h"
#include "data/RegistroDeErrores.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/station/Station.h"

#include <QDir>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace kv {

namespace {

// One line in the error log, for a value the program did not take as written; no box is shown.
void AnotarEnLog(const QString& mensaje) {
    const QString carpeta = CarpetaLogErrores();
    if (carpeta.isEmpty()) return;
    AgregarAlRegistro(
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

bool EsRedLocalIPv4(quint32 v4) {
    return EnRed(v4, 0x7F000000, 8) ||  // 127/8
           EnRed(v4, 0x0A000000, 8) ||  // 10/8
           EnRed(v4, 0xAC100000, 12) || // 172.16/12
           EnRed(v4, 0xC0A80000, 16) || // 192.168/16
           EnRed(v4, 0xA9FE0000, 16);   // 169.254/16
}

// An IPv4 address in any form the name resolver reads as one: one to four numbers separated by dots,
// each decimal, octal or hexadecimal, the last filling the bytes the others left.
std::optional<quint32> DireccionIPv4(const QString& texto) {
    const QByteArray bytes = texto.toLatin1();
    if (bytes.isEmpty() || texto.size() != bytes.size() || bytes.contains(' ')) return std::nullopt;
#ifdef Q_OS_WIN
    const unsigned long red = inet_addr(bytes.constData());
    if (red == INADDR_NONE && bytes != "255.255.255.255") return std::nullopt;
    return quint32(ntohl(red));
#else
    in_addr direccion{};
    if (inet_aton(bytes.constData(), &direccion) == 0) return std::nullopt;
    return quint32(ntohl(direccion.s_addr));
#endif
}

// An IPv6 address in its text forms (a "%zone" after it aside), as its 16 bytes.
std::optional<std::array<quint8, 16>> DireccionIPv6(QString texto) {
    if (const qsizetype zona = texto.indexOf(u'%'); zona >= 0) texto.truncate(zona);
    const QByteArray bytes = texto.toLatin1();
    if (texto.size() != bytes.size()) return std::nullopt;
    in6_addr direccion{};
    if (inet_pton(AF_INET6, bytes.constData(), &direccion) != 1) return std::nullopt;
    std::array<quint8, 16> out{};
    std::memcpy(out.data(), &direccion, out.size());
    return out;
}

} // namespace

http::Request SolicitudWeb(const QByteArray& metodo, const QString& url) {
    http::Request r;
    r.method = metodo;
    r.url = url;
    const QString ca = Cfg(QStringLiteral("HTTP_ARCHIVO_CA")).trimmed();
    if (!ca.isEmpty()) {
        r.caFile = station::nativePath(ca);
        r.caFileAsGiven = ca;
    }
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
    QString h = host.trimmed();
    const bool entreCorchetes = h.startsWith(u'[') && h.endsWith(u']');
    if (entreCorchetes) h = h.mid(1, h.size() - 2);
    // An address in any form the name resolver reads as one ("10.1", "3232235777") is judged as the
    // address it is.
    if (const std::optional<quint32> v4 = DireccionIPv4(h)) return EsRedLocalIPv4(*v4);
    if (const std::optional<std::array<quint8, 16>> v6 = DireccionIPv6(h)) {
        const std::array<quint8, 16>& b = *v6;
        const bool ceros = std::all_of(b.begin(), b.begin() + 10, [](quint8 x) { return x == 0; });
        if (ceros && b[10] == 0xFF && b[11] == 0xFF) // ::ffff:a.b.c.d, an IPv4 address
            return EsRedLocalIPv4(quint32(b[12]) << 24 | quint32(b[13]) << 16 | quint32(b[14]) << 8 | b[15]);
        const bool bucle = ceros &&
                           std::all_of(b.begin() + 10, b.begin() + 15, [](quint8 x) { return x == 0; }) &&
                           b[15] == 1;
        return bucle ||                                 // ::1
               (b[0] & 0xFE) == 0xFC ||                 // fc00::/7
               (b[0] == 0xFE && (b[1] & 0xC0) == 0x80); // fe80::/10
    }
    if (entreCorchetes || h.isEmpty()) return false;
    // A name of one label is found in the installation's own network (its hosts file or its search
    // domain); any name with a dot may be a public one.
    return !h.contains(u'.');
}

} // namespace kv
