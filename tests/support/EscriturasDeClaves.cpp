#include "support/EscriturasDeClaves.h"

#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Barridos.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace testsupport {

namespace {

// The statements of a trace's entry: a batch's are joined by line breaks or semicolons outside quotes.
QStringList enSentencias(const QString& texto) {
    QStringList out;
    QString actual;
    bool enComillas = false;
    for (const QChar c : texto) {
        if (c == u'\'') enComillas = !enComillas;
        if (!enComillas && (c == u'\n' || c == u';')) {
            if (!actual.trimmed().isEmpty()) out << actual.trimmed();
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty()) out << actual.trimmed();
    return out;
}

QString sinComillasDobladas(const QString& literal) {
    return QString(literal).replace(QLatin1String("''"), QLatin1String("'")).trimmed().toUpper();
}

} // namespace

QStringList clavesEscritasDeLaTraza(const QStringList& sentencias) {
    static const QString tabla = QStringLiteral("[\\[\"]?(?:dbo\\.)?[\\[\"]?TA_CONFIGURACION[\\]\"]?");
    static const QRegularExpression lectura(
        QStringLiteral("^\\s*SELECT\\b.*\\b") + tabla + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression insercion(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+") + tabla +
            QStringLiteral("\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cambio(
        QStringLiteral("^\\s*(?:UPDATE|DELETE(?:\\s+FROM)?)\\s+") + tabla + QStringLiteral("(?:\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression porClave(QStringLiteral("\\bCLAVE\\s*=\\s*'((?:[^']|'')*)'"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList claves;
    QString leida; // the key the last read by key named: a write-back writes the row it read
    for (const QString& entrada : sentencias) {
        for (const QString& sql : enSentencias(entrada)) {
            if (lectura.match(sql).hasMatch()) {
                const QRegularExpressionMatch k = porClave.match(sql);
                if (k.hasMatch()) leida = sinComillasDobladas(k.captured(1));
                continue;
            }
            if (const QRegularExpressionMatch i = insercion.match(sql); i.hasMatch()) {
                const QStringList columnas = i.captured(1).split(u',');
                const QStringList valores = i.captured(2).split(u',');
                QString clave = leida;
                for (qsizetype c = 0; c < columnas.size() && c < valores.size(); ++c) {
                    QString columna = columnas[c].trimmed();
                    columna.remove(u'"').remove(u'[').remove(u']');
                    const QString valor = valores[c].trimmed();
                    if (columna.compare(QLatin1String("CLAVE"), Qt::CaseInsensitive) == 0 &&
                        valor.startsWith(u'\''))
                        clave = sinComillasDobladas(valor.mid(1, valor.size() - 2));
                }
                claves << clave;
                continue;
            }
            if (cambio.match(sql).hasMatch()) {
                const QRegularExpressionMatch k = porClave.match(sql);
                claves << (k.hasMatch() ? sinComillasDobladas(k.captured(1)) : leida);
            }
        }
    }
    return claves;
}

QList<std::pair<QString, int>> clavesRepetidas(const QStringList& claves) {
    QList<std::pair<QString, int>> repetidas;
    for (const QString& clave : claves) {
        if (clave.isEmpty() || claves.count(clave) < 2) continue;
        if (std::none_of(repetidas.cbegin(), repetidas.cend(),
                         [&](const auto& r) { return r.first == clave; }))
            repetidas.append({clave, int(claves.count(clave))});
    }
    return repetidas;
}

QString registroFueraDeLaTraza(const QStringList& registradas, const QStringList& claves) {
    qsizetype j = 0;
    for (qsizetype i = 0; i < registradas.size(); ++i) {
        while (j < claves.size() && claves[j] != registradas[i]) ++j;
        if (j == claves.size())
            return QStringLiteral("%1 (fila %2 del registro)").arg(registradas[i]).arg(i + 1);
        ++j;
    }
    return {};
}

QString motivoDelRechazoDeEscritura() { return QStringLiteral("CHECK constraint failed: KV_UNA_ESCRITURA"); }

QString esquemaDeEscrituras(const QString& clave, int fila) {
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS KV_ESCRITAS (CLAVE TEXT);");
    for (const char* cuando : {"INSERT", "UPDATE", "DELETE"}) {
        const QString nueva =
            QLatin1String(cuando) == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
        sql += QStringLiteral(
                   "CREATE TRIGGER KV_ESCRITA_%1 AFTER %1 ON TA_CONFIGURACION BEGIN INSERT INTO "
                   "KV_ESCRITAS (CLAVE) VALUES (upper(trim(%2.CLAVE))); END;")
                   .arg(QLatin1String(cuando), nueva);
        if (clave.isEmpty()) continue;
        sql += QStringLiteral(
                   "CREATE TRIGGER KV_RECHAZO_%1 BEFORE %1 ON TA_CONFIGURACION WHEN upper(trim(%2.CLAVE)) "
                   "= %3 AND (SELECT COUNT(*) FROM KV_ESCRITAS) = %4 BEGIN "
                   "SELECT RAISE(ABORT, %5); END;")
                   .arg(QLatin1String(cuando), nueva, ado::quoteLiteral(clave.trimmed().toUpper()))
                   .arg(fila)
                   .arg(ado::quoteLiteral(motivoDelRechazoDeEscritura()));
    }
    return sql;
}

LoDicho loQueDiceDe(const QString& clave, bool grabado, const QList<ui::MessageShown>& mensajes) {
    if (!grabado) return LoDicho::NadaGrabado;
    const QRegularExpression nombrada(QStringLiteral("(?<![A-Za-z0-9_])") +
                                          QRegularExpression::escape(clave) +
                                          QStringLiteral("(?![A-Za-z0-9_])"),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const ui::MessageShown& m : mensajes) {
        for (const QString& linea : m.text.split(QStringLiteral("\r\n"))) {
            const qsizetype corte = linea.indexOf(QStringLiteral(": "));
            if (corte > 0 && nombrada.match(linea.left(corte)).hasMatch()) return LoDicho::NoGrabada;
        }
    }
    return LoDicho::Grabada;
}

const char* nombreDe(LoDicho dicho) {
    switch (dicho) {
        case LoDicho::NadaGrabado: return "nada grabado";
        case LoDicho::NoGrabada: return "no grabada";
        case LoDicho::Grabada: return "grabada";
    }
    return "";
}

void rechazarCadaEscrituraRepetida(const GrabacionBarrida& grabacion) {
    // GRUPO|VALOR|VALORAUX of the setting's rows.
    const auto filasDe = [&](const QString& clave) {
        return grabacion.filas(
            "SELECT GRUPO || '|' || IFNULL(VALOR, '<null>') || '|' || IFNULL(VALORAUX, '<null>') FROM "
            "TA_CONFIGURACION WHERE upper(trim(CLAVE)) = " +
            ado::quoteLiteral(clave) + " ORDER BY 1");
    };

    // The clean save, traced: the writes of each setting, which the database's own log confirms.
    QStringList sentencias;
    {
        const std::function<bool()> grabar = grabacion.preparar();
        grabacion.esquema(esquemaDeEscrituras());
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        TrazaDeSentencias traza;
        ASSERT_TRUE(grabar());
        sentencias = traza.sentencias();
    }
    const QStringList claves = clavesEscritasDeLaTraza(sentencias);
    const QStringList registradas = grabacion.filas(kClavesRegistradas);
    ASSERT_EQ(registroFueraDeLaTraza(registradas, claves), QString());
    const QList<std::pair<QString, int>> repetidas = clavesRepetidas(claves);
    QHash<QString, QStringList> limpio;
    for (const auto& [clave, veces] : repetidas) limpio.insert(clave, filasDe(clave));
    grabacion.restaurar();
    QHash<QString, QStringList> antes;
    for (const auto& [clave, veces] : repetidas) antes.insert(clave, filasDe(clave));

    int escrituras = 0, rechazadas = 0, contradicciones = 0, sinCambio = 0;
    QStringList nombres;
    for (const auto& [clave, veces] : repetidas) {
        nombres << QStringLiteral("%1 (%2)").arg(clave).arg(veces);
        if (antes.value(clave) == limpio.value(clave)) ++sinCambio;
        // Each write that changes a row is refused in turn: a statement that finds none writes nothing.
        QList<int> filasDeLaClave;
        for (int r = 0; r < registradas.size(); ++r)
            if (registradas[r] == clave) filasDeLaClave << r;
        const int filasEscritas = int(filasDeLaClave.size());
        for (int i = 0; i < filasEscritas; ++i) {
            SCOPED_TRACE(QStringLiteral("%1, escritura %2 de %3")
                             .arg(clave)
                             .arg(i + 1)
                             .arg(filasEscritas)
                             .toStdString());
            ++escrituras;
            grabacion.restaurar();
            const std::function<bool()> grabar = grabacion.preparar();
            grabacion.esquema(esquemaDeEscrituras(clave, filasDeLaClave[i]));
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            const bool grabado = grabar();
            QStringList textos;
            for (const ui::MessageShown& m : operador.messages()) textos << m.text;
            if (textos.join('\n').contains(motivoDelRechazoDeEscritura())) ++rechazadas;
            const LoDicho dicho = loQueDiceDe(clave, grabado, operador.messages());
            const QStringList esperado = dicho == LoDicho::Grabada ? limpio.value(clave) : antes.value(clave);
            const QStringList despues = filasDe(clave);
            if (despues != esperado) ++contradicciones;
            EXPECT_EQ(despues, esperado) << grabacion.ventana << " says: " << nombreDe(dicho) << "\n"
                                         << textos.join(" / ").toStdString();
        }
    }
    grabacion.restaurar();
    EXPECT_EQ(rechazadas, escrituras) << "every write tried was refused and told";
    std::printf(
        "%s: %d claves escritas más de una vez (%s), %d escrituras rechazadas (%d dichas), %d sin cambio, %d "
        "contradicciones\n",
        grabacion.ventana, int(repetidas.size()), nombres.join(", ").toUtf8().constData(), escrituras,
        rechazadas, sinCambio, contradicciones);
}

} // namespace testsupport
