/*
 * Builds the SELECT texts of the lookups from the caller's table, column, value and condition. The
 * field's type code from sqltext::typeCode decides how the searched value is written: 8 as a
 * quoted text, 7 as a date, 3 to 5 as a number, and any other code as given. Nothing is run here;
 * DB_Dll sends the returned text to a connection.
 */
#include "data/LookupSql.h"

#include "data/DB_Dll.h"
#include "data/SqlText.h"
#include "platform/qinw/QinWUtil.h"

namespace kv::lookupsql {

using sqltext::trimBlanks;

namespace {

// Only these three codes go through num; any other numeric type code falls to the last branch and
// goes in as written.
bool isNumberCode(const QString& code) {
    return code == QLatin1String("3") || code == QLatin1String("4") || code == QLatin1String("5");
}

// num(v): the leading number of the text, written with "." whatever the locale.
QString num(const QString& v) { return sqltext::formatNumber(sqltext::val(v)); }

// A date for a statement: a ready literal stays as it is; a date text becomes
// the literal of the form the backend stores (the unambiguous form on a
// server); anything else is the caller's expression.
QString dateLiteral(const QString& v, bool fileDatabase) {
    if (v.startsWith(QLatin1Char('\''))) return v;
    const QString literal = qinw::QinWUtil().FechaSQL(v, fileDatabase);
    // A "NULL" answer from FechaSQL means the text was not read as a date, so the caller's own
    // expression is kept instead.
    return literal == QLatin1String("NULL") ? v : literal;
}

} // namespace

QString existence(const QString& Tabla, const QString& V, const QString& Campo, const QVariant& Tipodato,
                  const QString& Condicion, bool st) {
    const QString select = st ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT TOP 1 * FROM ");
    const QString where =
        st ? QStringLiteral(" with(nolock)   WHERE ") : QStringLiteral(" with(nolock)  WHERE ");
    // A non-empty condition replaces the value test, and V, Campo and Tipodato go unused. Example:
    // Tabla "CLIENTES", Condicion "ACTIVO=1", st false gives "SELECT TOP 1 * FROM CLIENTES
    // with(nolock)  WHERE ACTIVO=1".
    if (!Condicion.isEmpty()) {
        const QString j = sqltext::containsCI(Condicion, QStringLiteral(" WHERE "))
                              ? QStringLiteral(" ")
                              : QStringLiteral(" WHERE ");
        return select + Tabla + (st ? QStringLiteral(" with(nolock)  ") : QStringLiteral(" with(nolock) ")) +
               j + Condicion;
    }
    const QString code = sqltext::typeCode(Tipodato);
    // The plain form compares the trimmed column with the trimmed value. The ST form compares the
    // untrimmed column with the value as given.
    if (code == QLatin1String("8")) {
        if (st) return select + Tabla + where + Campo + QStringLiteral(" =") + ado::quoteLiteral(V);
        return QStringLiteral("SELECT TOP 1  * FROM ") + Tabla +
               QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
               ado::quoteLiteral(trimBlanks(V));
    }
    // Here a date is trimmed but not quoted or converted, so the caller must pass a ready literal
    // or expression.
    if (code == QLatin1String("7"))
        return select + Tabla + where + Campo + QStringLiteral(" = ") + trimBlanks(V) + QStringLiteral(" ");
    if (isNumberCode(code)) return select + Tabla + where + Campo + QStringLiteral(" = ") + num(V);
    return select + Tabla + where + Campo + QStringLiteral(" = ") + V;
}

QString datosTabla(const QString& Tabla, const QString& V, const QString& Campo, const QVariant& Tipodato,
                   const QString& Condicion, bool UsaTrim, bool fileDatabase) {
    QString code = sqltext::typeCode(Tipodato);
    if (code == QLatin1String("'")) code = QStringLiteral("8");
    // A blank condition adds nothing after the value test. Example: code 8, no trim, V "AB", Campo
    // "COD", condition "ESTADO=1" ends "WHERE COD ='AB'  AND ESTADO=1".
    const QString a = trimBlanks(Condicion).isEmpty() ? QString() : QStringLiteral(" AND ");
    const QString head =
        QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
    if (code == QLatin1String("8")) {
        if (UsaTrim)
            return head + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) =") +
                   ado::quoteLiteral(trimBlanks(V)) + QStringLiteral(" ") + a + Condicion;
        return head + Campo + QStringLiteral(" =") + ado::quoteLiteral(V) + QStringLiteral(" ") + a +
               Condicion;
    }
    if (code == QLatin1String("7"))
        return head + Campo + QStringLiteral(" = ") + dateLiteral(trimBlanks(V), fileDatabase) +
               QStringLiteral(" ") + a + Condicion;
    if (isNumberCode(code)) return head + Campo + QStringLiteral(" = ") + num(V) + a + Condicion;
    return head + Campo + QStringLiteral(" = ") + V + a + Condicion;
}

QString maximo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    // The condition is trimmed, and unlike minimo no with(nolock) is added.
    if (!trimBlanks(Condicion).isEmpty()) sql += QStringLiteral(" WHERE ") + trimBlanks(Condicion);
    return sql;
}

QString minimo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla +
                  QStringLiteral("  with(nolock) ");
    if (!trimBlanks(Condicion).isEmpty()) sql += QStringLiteral(" WHERE ") + trimBlanks(Condicion);
    return sql;
}

QString ultimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!trimBlanks(Condicion).isEmpty()) sql += QStringLiteral(" WHERE ") + Condicion;
    return sql;
}

} // namespace kv::lookupsql
