#include "online/ConexionWeb.h"

#include "config/Cfg.h"
#include "platform/station/Station.h"

#include <QRegularExpression>

namespace kv {

http::Request SolicitudWeb(const QByteArray& metodo, const QString& url) {
    http::Request r;
    r.method = metodo;
    r.url = url;
    const QString ca = Cfg(QStringLiteral("HTTP_ARCHIVO_CA")).trimmed();
    if (!ca.isEmpty()) r.caFile = station::nativePath(ca);
    bool ok = false;
    const int espera = Cfg(QStringLiteral("HTTP_ESPERA_RECEPCION")).trimmed().toInt(&ok);
    if (ok && espera > 0) r.timeouts.receive = espera;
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
