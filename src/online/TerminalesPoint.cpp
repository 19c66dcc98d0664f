// The payment-terminal form's devices request: the account's terminals from the payment service, read
// with the JSON reader into the form's terminal list.

#include "config/Cfg.h"
#include "config/MsgBoxTemporal.h"
#include "online/ConexionWeb.h"
#include "online/Json.h"
#include "online/frmConfigPoint.h"

#include <QTreeWidget>

#include <charconv>

namespace kv {

namespace {

// The service's API host, a setting so that another host (a test server, say) can stand in for it.
const QString kHostPorDefecto = QStringLiteral("https://api.mercadopago.com");
constexpr int kLargoErroresMostrado = 500;

void aviso(const QString& texto, int estilo) {
    MostrarMensajeTemporal(texto, estilo, QStringLiteral("ATENCION"), 0);
}

// A member's value as the list shows it: texts as they are, numbers and Booleans written out, anything
// else empty.
QString textoDe(const ValorJson& v) {
    switch (v.tipo()) {
        case ValorJson::Tipo::Texto: return v.texto();
        case ValorJson::Tipo::Numero: {
            char buffer[400];
            const auto [fin, error] =
                std::to_chars(buffer, buffer + sizeof buffer, v.numero(), std::chars_format::fixed);
            return error == std::errc() ? QString::fromLatin1(buffer, fin - buffer) : QString();
        }
        case ValorJson::Tipo::Booleano:
            return v.booleano() ? QStringLiteral("true") : QStringLiteral("false");
        default: return {};
    }
}

} // namespace

QString frmConfigPoint::ConsultarTerminales(const QString& Token) {
    try {
        QString host = Cfg(QStringLiteral("Point_Api_Url"), QStringLiteral("Mercado_Pago")).trimmed();
        if (host.isEmpty()) host = kHostPorDefecto;
        while (host.endsWith(u'/')) host.chop(1);
        // The token travels only under TLS.
        if (!host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            throw core::AppError(http::kInvalidUrl, QStringLiteral("La dirección debe usar https: ") + host);

        http::Request pedido = SolicitudWeb("GET", host + QStringLiteral("/point/integration-api/devices"));
        pedido.headers = {{"Authorization", "Bearer " + Token.toUtf8()}, {"Accept", "application/json"}};
        pedido.forwardedHeaders = {"Accept"};
        const http::Response respuesta = http::send(pedido);
        if (respuesta.status < 200 || respuesta.status >= 300) {
            aviso(QStringLiteral("Mercado Pago devolvio un error al consultar las terminales (HTTP ") +
                      QString::number(respuesta.status) + QStringLiteral(")."),
                  48);
            return {};
        }
        return respuesta.text();
    } catch (const std::exception& e) {
        // Whatever failed (memory included), the form stays open for another try.
        aviso(QStringLiteral("No se pudo conectar con Mercado Pago para obtener las terminales.\r\n") +
                  core::describeFailure(e),
              48);
        return {};
    }
}

void frmConfigPoint::CargarTerminales() {
    lvPoint->clear();
    QString token;
    {
        // A token the database refuses to give is not a missing one: the refusal is said (once, by the
        // load this runs in, or here) and nothing is asked of the service.
        CargaCfg lectura;
        token = TokenConfigurado();
        if (!lectura.Completa()) {
            if (lectura.Externa()) lectura.Avisar();
            return;
        }
    }
    if (token.isEmpty()) {
        aviso(QStringLiteral("No hay un access Token configurado para consultar las terminales."), 64);
        return;
    }
    const QString texto = ConsultarTerminales(token);
    if (texto.trimmed().isEmpty()) return;

    const ValorJson respuesta = ParseJson(texto);
    if (!respuesta.esObjeto() && !respuesta.esColeccion()) {
        aviso(QStringLiteral("No se pudo interpretar la respuesta de Mercado Pago."), 48);
        return;
    }
    const QString errores = LastParseError();
    const auto objeto = respuesta.objeto();
    const auto dispositivos = objeto ? objeto->Item(QStringLiteral("devices")).coleccion() : nullptr;
    if (dispositivos) {
        for (const ValorJson& entrada : *dispositivos) {
            const auto d = entrada.objeto();
            if (!d) continue;
            const QString id = textoDe(d->Item(QStringLiteral("id"))).trimmed();
            if (id.isEmpty()) continue;
            auto* fila = new QTreeWidgetItem(lvPoint);
            fila->setText(0, id);
            if (d->Exists(QStringLiteral("operating_mode")))
                fila->setText(1, textoDe(d->Item(QStringLiteral("operating_mode"))));
            if (d->Exists(QStringLiteral("external_pos_id")))
                fila->setText(2, textoDe(d->Item(QStringLiteral("external_pos_id"))));
            fila->setText(3, QString());
        }
    }
    MarcarAsignadas();
    // A reply read only in part is said to be so, rather than shown as the whole list.
    if (!errores.isEmpty()) {
        aviso(QStringLiteral(
                  "La respuesta de Mercado Pago no se pudo leer completa: la lista de terminales puede "
                  "estar incompleta.\r\n") +
                  errores.left(kLargoErroresMostrado),
              48);
    }
}

} // namespace kv
