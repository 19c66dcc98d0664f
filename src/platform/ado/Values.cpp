/*
 * Turns values into the text of SQL statements: quoted literals, escaped LIKE patterns, date text
 * for the file database or a server, and a kind for each QVariant, with a Spanish refusal for a
 * value holding a NUL.
 */
#include "platform/ado/Ado.h"

namespace ado {

QString quoteLiteral(const QString& value) {
    QString v = value;
    // Each single quote is doubled so it stays inside the literal: O'Neil becomes 'O''Neil'.
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString nulCharacterRefusal() {
    return QStringLiteral(
        "Un valor de la sentencia contiene un carácter nulo (código 0), que la base de datos "
        "no admite: la sentencia no se ejecutó. Quite ese carácter del valor e intente de nuevo.");
}

// The file database gets a space between date and time; any other backend gets the ISO 8601 'T'
// separator.
QString dateText(const QDateTime& value, bool fileDatabase) {
    return value.toString(fileDatabase ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                       : QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString likeLiteral(const QString& text) {
    QString pattern;
    pattern.reserve(text.size());
    for (const QChar c : text) {
        // Each wildcard character is wrapped in brackets so it matches only itself: 50%_ becomes
        // 50[%][_].
        if (c == u'%' || c == u'_' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return pattern;
}

ValueKind valueKind(const QVariant& value) {
    // Null is tested before the type, so a null int counts as Null, not Integer; any type not
    // listed, strings among them, counts as Text.
    if (value.isNull()) return ValueKind::Null;
    switch (value.typeId()) {
        case QMetaType::Bool: return ValueKind::Boolean;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return ValueKind::Integer;
        case QMetaType::Float:
        case QMetaType::Double: return ValueKind::Real;
        case QMetaType::QDate:
        case QMetaType::QDateTime: return ValueKind::DateTime;
        case QMetaType::QByteArray: return ValueKind::Binary;
        default: return ValueKind::Text;
    }
}

} // namespace ado
