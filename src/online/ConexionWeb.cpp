#include "online/ConexionWeb.h"

#include "config/Cfg.h"
#include "platform/station/Station.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

namespace kv {

http::Request SolicitudWeb(const QByteArray& metodo, const QString& url) {
    http::Request r;
    r.method = metodo;
    r.url = url;
    const QString ca = Cfg(QStringLiteral("HTTP_ARCHIVO_CA")).trimmed();
    if (!ca.isEmpty()) r.caFile = station::nativePath(ca);
    // A number the setting holds, when it is a positive one.
    const auto positivo = [](const char* clave) -> std::optional<qint64> {
        bool ok = false;
        const qint64 valor = Cfg(QString::fromLatin1(clave)).trimmed().toLongLong(&ok);
        return ok && valor > 0 ? std::optional(valor) : std::nullopt;
    };
    const auto espera = [](qint64 valor) {
        return int(std::min<qint64>(valor, std::numeric_limits<int>::max()));
    };
    if (const auto v = positivo("HTTP_ESPERA_RECEPCION")) r.timeouts.receive = espera(*v);
    if (const auto v = positivo("HTTP_ESPERA_TOTAL")) r.timeouts.total = espera(*v);
    if (const auto v = positivo("HTTP_MAXIMO_RESPUESTA")) r.maxResponseBytes = *v;
    return r;
}

bool EsHostLocal(const QString& host) {
    QString h = host;
    if (h.startsWith(u'[') && h.endsWith(u']')) h = h.mid(1, h.size() - 2);
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    if (h == u"::1" || h == u"0:0:0:0:0:0:0:1") return true;
    static const QRegularExpression ipv4(QStringLiteral("^127\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = ipv4.match(h);
    if (!m.hasMatch()) return false;
    for (int i = 1; i <= 3; ++i) {
        if (m.captured(i).toInt() > 255) return false;
    }
    return true;
}

} // namespace kv
