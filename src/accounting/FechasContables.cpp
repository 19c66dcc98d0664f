/*
 * Reads dates from typed texts and field values into optional dates, and writes dates back out,
 * either as the data layer's statement literal or as dd/MM/yyyy text. fechaExigida is the only
 * reading here that raises an error instead of returning an empty result.
 */
#include "accounting/FechasContables.h"

#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/core/AppError.h"

#include <QDateTime>

namespace accounting {

std::optional<QDate> fechaDeTexto(const QString& texto) { return kv::LeerFecha(texto); }

std::optional<QDate> fechaDeValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return std::nullopt;
    // A date-time field loses its time of day here, so a value at 23:59 still gives its own
    // calendar day.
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
