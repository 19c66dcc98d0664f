#include "support/Barridos.h"

namespace testsupport {

bool hablaDeReconectar(const QString& mensaje) {
    return mensaje.contains(QStringLiteral("Se perdió la conexión")) ||
           mensaje.contains(QStringLiteral("reconectar"), Qt::CaseInsensitive);
}

QStringList mensajesDeMas(QStringList corrida, const QStringList& limpia) {
    for (const QString& m : limpia) corrida.removeOne(m);
    return corrida;
}

QMap<QString, QString> filasPorTabla(const QString& base) {
    QMap<QString, QString> tablas;
    QString actual;
    for (const QString& linea : base.split('\n')) {
        if (linea.startsWith('[') && linea.endsWith(']')) {
            actual = linea;
            tablas[actual];
            continue;
        }
        tablas[actual] += linea + '\n';
    }
    return tablas;
}

QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues) {
    QStringList mezcladas;
    for (auto t = despues.cbegin(); t != despues.cend(); ++t) {
        const QStringList filasAntes = antes.value(t.key()).split('\n');
        const QStringList filasLimpio = limpio.value(t.key()).split('\n');
        const QStringList filasDespues = t.value().split('\n');
        for (const QString& f : filasDespues)
            if (!filasAntes.contains(f) && !filasLimpio.contains(f)) mezcladas << t.key() + " + " + f;
        for (const QString& f : filasAntes)
            if (!filasDespues.contains(f) && filasLimpio.contains(f)) mezcladas << t.key() + " - " + f;
    }
    return mezcladas;
}

QStringList filasMezcladas(const QString& antes, const QString& limpio, const QString& despues) {
    return filasMezcladas(filasPorTabla(antes), filasPorTabla(limpio), filasPorTabla(despues));
}

} // namespace testsupport
