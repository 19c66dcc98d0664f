/*
 * Turns values and object names into SQL text, and reads or extends the connection's schema.
 * SQLValue writes literals by a type code, and the Strip and bracket helpers cut qualified names
 * apart. VerCampoDB ties the checks together: it looks for the table, then the column, and adds
 * the column with AddField only when asked. Schema reads run under runSteps with schemaError,
 * which reconnects a lost link through ManejaPerdidaConexion before reading again; other failures
 * reach TratamientoErrores.
 */
#include "data/DB_Dll.h"
#include "platform/core/Text.h"

#include "data/SqlText.h"
#include "platform/core/StepRunner.h"
#include "platform/ui/Interaction.h"

#include <cmath>

namespace kv {

using sqltext::containsCI;

// ---- literals ------------------------------------------------------------------------

QString DB_Dll::SQLValue(const QVariant& valor, const QString& Tipo) const {
    // Type "@" is an amount. Null writes 0, and a text is read by TextoAMoneda. A number is
    // rounded to four decimals: 1.23456 gives 12345.6, rounded to 12346, written as "1.2346".
    if (Tipo == QLatin1String("@")) {
        double amount = 0.0;
        const ado::ValueKind kind = ado::valueKind(valor);
        if (kind != ado::ValueKind::Null)
            amount = ado::isNumber(kind) ? std::round(valor.toDouble() * 10000.0) / 10000.0
                                         : util_.TextoAMoneda(valor.toString());
        return sqltext::formatNumber(amount);
    }
    // For every other code, null writes NULL; "'" quotes the text, and any other code writes it
    // bare.
    if (valor.isNull()) return QStringLiteral("NULL");
    if (Tipo == QLatin1String("'")) return ado::quoteLiteral(valor.toString());
    return valor.toString();
}

QString DB_Dll::FechaSQL(const QString& texto) const {
    // Dates are written the file database's way only when a connection exists and is one.
    return util_.FechaSQL(texto, gCnn && gCnn->isFileDatabase());
}

QString DB_Dll::SQLValue2(const QVariant& valor, const QString& Tipo) const { return SQLValue(valor, Tipo); }

// ---- object names ----------------------------------------------------------------------

QString DB_Dll::stSTF(QString& rsName, int rnPart) const {
    // One dot splits owner and name: "dbo.T" gives "dbo" for part 0 and "T" for any other part.
    // Two or more dots drop the first part and shorten rsName itself, so "a.b.c" becomes "b.c".
    // With no dot the name comes back whole.
    const qsizetype dot = rsName.indexOf(QLatin1Char('.'));
    if (dot < 0) return rsName;
    if (rsName.indexOf(QLatin1Char('.'), dot + 1) >= 0) return StripOwner(rsName);
    return rnPart == 0 ? rsName.left(dot) : rsName.mid(dot + 1);
}

QString DB_Dll::AddBrackets(const QString& rObjName) const {
    // Only a name that holds a space and is not already bracketed is wrapped: "Order Lines"
    // becomes "[Order Lines]".
    if (!rObjName.startsWith(QLatin1Char('[')) && rObjName.contains(QLatin1Char(' ')))
        return QLatin1Char('[') + rObjName + QLatin1Char(']');
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const {
    const qsizetype p = rsTblName.indexOf(QLatin1String("->")) + 1; // 1-based, 0 when absent
    if (p == 0) return rsTblName;
    // With "->" at the very start, p is 1 and the length would be negative, so error 5 is thrown.
    if (p - 2 < 0) sqltext::throwInvalidArgument(QStringLiteral("StripConnect"));
    return rsTblName.left(p - 2);
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const {
    // The first and last characters are dropped, so "[T]" gives "T"; a lone "[" throws error 5.
    if (!rsObjName.startsWith(QLatin1Char('['))) return rsObjName;
    if (rsObjName.size() < 2) sqltext::throwInvalidArgument(QStringLiteral("StripBrackets"));
    return rsObjName.mid(1, rsObjName.size() - 2);
}

QString DB_Dll::StripOwner(QString& rsTblName) const {
    const qsizetype dot = rsTblName.indexOf(QLatin1Char('.'));
    // Everything up to the first dot goes, in rsName as well as in the result: "dbo.T" becomes
    // "T".
    if (dot >= 0) rsTblName = rsTblName.mid(dot + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) const {
    // The folder before the last backslash: "C:\data\x.mdb" gives "C:\data"; a name without a
    // backslash gives an empty text.
    const qsizetype slash = rsFileName.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : rsFileName.left(slash);
}

// ---- schema ---------------------------------------------------------------------------

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault) {
    QString sql;
    // Building and running are separate steps of runSteps; a failure in either goes to
    // TratamientoErrores under the routine name errAddField.
    core::runSteps({[&] {
                        const QString nulos =
                            PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
                        // A default, when one is given, becomes a named constraint: table Cli,
                        // column Tope and default 0 give " CONSTRAINT DF_Cli_Tope DEFAULT (0)".
                        const QString defecto = ValorDefault.isValid()
                                                    ? QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() +
                                                          QLatin1Char('_') + Campo.trimmed() +
                                                          QStringLiteral(" DEFAULT (") +
                                                          ValorDefault.toString() + QLatin1Char(')')
                                                    : QString();
                        // The table is always taken as owned by dbo.
                        sql = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo +
                              QLatin1Char(' ') + Tipo + nulos + defecto;
                    },
                    [&] {
                        // A column the database refuses to add is this routine's failure too: its
                        // reporter tells it, and Retry sends the statement again.
                        long affected = 0;
                        if (!EjecutaConsultaSQL(sql, &affected)) LanzarPrimerError(sql);
                    }},
                   [&](const core::AppError& e) {
                       return gDB().TratamientoErrores(e, 18, QStringLiteral("errAddField"));
                   });
}

// A schema read that lost the link is one more operation of the connection: reconnected as a statement
// or a recordset is (silently first, then the question), and read again; only other failures are shown.
int DB_Dll::schemaError(const core::AppError& e, int& contador) {
    // Every schema read reports under VerificaCampos, whichever check failed.
    const QString rutina = QStringLiteral("VerificaCampos");
    if (lossInTransaction(e)) return int(core::kAbort);
    switch (ManejaPerdidaConexion(e, contador, rutina)) {
        case Perdida::Reconectada: return int(core::kRetry);
        case Perdida::Terminar: ui::interaction().endProgram(0);
        case Perdida::NoManejada: break;
    }
    // The operator's answer goes back to runSteps as the handler's result.
    return gDB().TratamientoErrores(e, 18, rutina);
}

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool found = false;
    // The counter belongs to this call only, so each check gets its own two silent reconnections.
    int contador = 0;
    const QString wanted = Tabla.trimmed();
    core::runSteps({[&] {
                       for (const QString& name : cnn().tables()) {
                           // Both names are compared trimmed, so a table listed with surrounding
                           // blanks is still found.
                           if (core::sameText(name.trimmed(), wanted)) {
                               found = true;
                               return;
                           }
                       }
                   }},
                   [&](const core::AppError& e) { return schemaError(e, contador); });
    return found;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // On an Oracle provider the column is taken to exist without reading the schema, so VerCampoDB
    // never adds one there.
    if (containsCI(gDB().gProveedor, QStringLiteral("ORACLE"))) return true;
    bool found = false;
    int contador = 0;
    const QString wanted = Campo.trimmed();
    core::runSteps({[&] {
                       for (const ado::ColumnInfo& column : cnn().columns(Tabla)) {
                           if (core::sameText(column.name.trimmed(), wanted)) {
                               found = true;
                               return;
                           }
                       }
                   }},
                   [&](const core::AppError& e) { return schemaError(e, contador); });
    return found;
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                        bool PermiteNulos, const QVariant& ValorDefault) {
    // The column is added only when the table exists, the column does not and Agregar is set; the
    // result is true in every case.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
        AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

} // namespace kv
