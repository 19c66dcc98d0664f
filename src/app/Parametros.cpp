/*
 * Reads and checks the suite's parameter string. ValorParametro scans its ";"-separated items for
 * a name, and CampoNoTransportable refuses values that would split into extra items. Two small
 * helpers strip control characters from text and cut the host out of a server text.
 */
#include "app/Parametros.h"

#include <QRegularExpression>

namespace kv {

std::optional<QString> ValorParametro(const QString& Linea, const QString& Nombre) {
    const QString nombre = Nombre.trimmed();
    for (const QString& item : Linea.split(u';')) {
        const QString texto = item.trimmed();
        // The name test ignores case. With Nombre "@Usuario", the item "@UsuarioLogeado=ANA"
        // passes here and is skipped by the next test, because "L" follows the name.
        if (!texto.startsWith(nombre, Qt::CaseInsensitive)) continue;
        const QString resto = texto.mid(nombre.size());
        // The name must be the whole name of the item: what follows it is
        // the "=", blanks, or nothing.
        if (!resto.isEmpty() && resto.front() != u'=' && !resto.front().isSpace()) continue;
        QString valor = resto;
        // Every "=" goes, not just the separator: "@x==a=b" gives "ab".
        valor.remove(u'=');
        return valor.trimmed();
    }
    return std::nullopt;
}

QString CampoNoTransportable(const QList<std::pair<QString, QString>>& Campos) {
    // Matches "@", then a name without blanks, "=", ";" or "@", then "=", with blanks allowed
    // around the name. "a@ b =c" is refused; "a@b" is not.
    static const QRegularExpression item(QStringLiteral("@\\s*[^\\s=;@]+\\s*="));
    for (const auto& [campo, valor] : Campos) {
        if (valor.contains(u';') || item.match(valor).hasMatch()) return campo;
    }
    return {};
}

QString MensajeCampoNoTransportable(const QString& Campo) {
    return QStringLiteral("El valor de \"") + Campo +
           QStringLiteral("\" no puede llevar \";\" ni \"@nombre=\". Corrijalo e intente nuevamente.");
}

QString SinControles(const QString& Texto) {
    QString limpio;
    limpio.reserve(Texto.size());
    for (const QChar c : Texto) {
        // Only characters of category Other_Control are dropped; format characters and all others
        // stay.
        if (c.category() != QChar::Other_Control) limpio += c;
    }
    return limpio;
}

QString ObtieneIP(const QString& Direccion) {
    QString host = Direccion;
    const qsizetype barra = host.indexOf(u'/');
    if (barra >= 0) host = host.mid(barra + 1);
    const qsizetype dosPuntos = host.indexOf(u':');
    if (dosPuntos >= 0) host = host.left(dosPuntos);
    return host;
}

} // namespace kv
