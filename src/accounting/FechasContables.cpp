#include "accounting/FechasContables.h"

#include "data/DB_Dll.h"
#include "platform/core/AppError.h"

#include <QDateTime>
#include <QRegularExpression>

namespace accounting {

std::optional<QDate> fechaDeTexto(const QString& texto) {
    static const QRegularExpression diaPrimero(
        QStringLiteral(R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?$)"));
    static const QRegularExpression anioPrimero(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?$)"));
    const QString t = texto.trimmed();
    QDate fecha;
    if (const auto m = diaPrimero.match(t); m.hasMatch()) {
        int anio = m.captured(4).toInt();
        if (m.capturedLength(4) == 2) anio += anio < 30 ? 2000 : 1900;
        fecha = QDate(anio, m.captured(3).toInt(), m.captured(1).toInt());
    } else if (const auto a = anioPrimero.match(t); a.hasMatch()) {
        fecha = QDate(a.captured(1).toInt(), a.captured(2).toInt(), a.captured(3).toInt());
    }
    if (!fecha.isValid()) return std::nullopt;
    return fecha;
}

std::optional<QDate> fechaDeValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return std::nullopt;
    if (valor.typeId() == QMetaType::QDateTime) return valor.toDateTime().date();
    if (valor.typeId() == QMetaType::QDate) return valor.toDate();
    return fechaDeTexto(valor.toString());
}

QString literalFecha(const QDate& fecha) {
    return kv::gDB().FechaSQL(fecha.toString(QStringLiteral("yyyy-MM-dd")));
}

QString fechaCorta(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

QDate fechaExigida(const QString& texto) {
    const std::optional<QDate> fecha = fechaDeTexto(texto);
    if (!fecha)
        throw core::AppError(13, QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha").arg(texto));
    return *fecha;
}

} // namespace accounting
