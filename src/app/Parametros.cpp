#include "app/Parametros.h"

namespace kv {

std::optional<QString> ValorParametro(const QString& Linea, const QString& Nombre) {
    const QString nombre = Nombre.trimmed();
    for (const QString& item : Linea.split(u';')) {
        const QString texto = item.trimmed();
        if (!texto.startsWith(nombre, Qt::CaseInsensitive)) continue;
        const QString resto = texto.mid(nombre.size());
        // The name must be the whole name of the item: what follows it is
        // the "=", blanks, or nothing.
        if (!resto.isEmpty() && resto.front() != u'=' && !resto.front().isSpace()) continue;
        QString valor = resto;
        valor.remove(u'=');
        return valor.trimmed();
    }
    return std::nullopt;
}

QString ObtieneIP(const QString& Direccion) {
    QString host = Direccion;
    const qsizetype barra = host.indexOf(u'/');
    if (barra >= 0) host = host.mid(barra + 1);
    const qsizetype dosPuntos = host.indexOf(u':');
    if (dosPuntos >= 0) host = host.left(dosPuntos);
    return host;
}

}  // namespace kv
