/*
 * Runs a lookup for the program. It picks the statement (the origin as given, or one built from an
 * entry of the definitions file), runs it on a connection, loads the rows and applies the initial
 * search. It then hands the rows to the presenter, by default the modal LookupDialog. The chosen
 * source row is read back by column name into ValorElegido and ValoresAdicionales. The presenter
 * is one static shared by every instance.
 */
#include "platform/qinw/QinWConsulta.h"

#include "platform/ado/Ado.h"
#include "platform/qinw/LookupDefinitions.h"
#include "platform/qinw/LookupDialog.h"
#include "platform/qinw/LookupRows.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>

namespace qinw {

namespace {

QinWConsulta::Presenter& presenter() {
    static QinWConsulta::Presenter p;
    return p;
}

// The extended statement from a definition: its columns, then the key and additional columns it lacks.
QString definitionStatement(const LookupDefinition& definition, const QString& key, const QStringList& extra,
                            const QString& condition) {
    QStringList columns = definition.columns;
    auto addMissing = [&columns](const QString& column) {
        // Blank names and names that fail isPlainName are skipped, and names already listed are
        // compared ignoring case: columns "id,name" with key "ID" and extra "price" give
        // "id,name,price".
        if (column.trimmed().isEmpty() || !isPlainName(column.trimmed())) return;
        if (!columns.contains(column.trimmed(), Qt::CaseInsensitive)) columns << column.trimmed();
    };
    addMissing(key);
    for (const QString& column : extra) addMissing(column);
    // The condition is appended as given after the table and a space, so an empty one leaves a
    // bare trailing space.
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") +
           definition.table + QLatin1Char(' ') + condition;
}

} // namespace

void QinWConsulta::setPresenter(Presenter p) { presenter() = std::move(p); }

std::shared_ptr<ado::Connection> QinWConsulta::conexion() {
    // A Conexion callback takes precedence; otherwise the object's own connection is reused while
    // open and reopened from CadenaConexion when closed or never made.
    if (Conexion) return Conexion();
    if (!propia_ || propia_->state() != ado::adStateOpen) {
        propia_ = std::make_shared<ado::Connection>();
        propia_->open(CadenaConexion);
    }
    return propia_;
}

void QinWConsulta::MostrarConsulta(const QString& origen, const QStringList* camposAdicionales,
                                   const QString& titulo, const QString& busqueda, const QString& condicion,
                                   const QString& sentencia, int, const QString&) {
    // The results are cleared first, so every early return (switched off, a failed statement, no
    // choice) leaves no earlier choice behind.
    ValorElegido = QVariant();
    ValoresAdicionales.clear();
    if (!Habilitada) return;

    LookupShown shown;
    shown.keyColumn = CampoClave.trimmed();
    if (camposAdicionales) shown.additionalColumns = *camposAdicionales;
    shown.statement = sentencia.trimmed().isEmpty() ? origen : sentencia;
    shown.title = titulo;
    // The definitions file is read only in the extended form, and only when it exists and holds an
    // entry for the origin; otherwise the given sentencia runs unchanged.
    if (!sentencia.trimmed().isEmpty() && QFileInfo::exists(ArchivoConsultas)) {
        const QList<LookupDefinition> definitions = readLookupDefinitions(ArchivoConsultas);
        if (const LookupDefinition* definition = findLookupDefinition(definitions, origen)) {
            shown.statement =
                definitionStatement(*definition, shown.keyColumn, shown.additionalColumns, condicion);
            if (shown.title.isEmpty()) shown.title = definition->name;
        }
    }
    if (shown.title.isEmpty())
        shown.title = sentencia.trimmed().isEmpty() ? QStringLiteral("Consulta") : origen;

    LookupRows rows;
    try {
        std::shared_ptr<ado::Connection> cn = conexion();
        ado::Recordset rs;
        rs.open(shown.statement, *cn);
        rows.load(rs);
        rs.close();
    } catch (const core::AppError& error) {
        // The lookup is shown from a key or a button: a failure said here once leaves the form usable
        // and the field as it was, as a lookup closed without a choice does.
        util().MostrarError(error, ui::kOkOnly | ui::kCritical, QStringLiteral("MostrarConsulta"));
        return;
    }
    // The initial search is applied before the window opens, so the first rows shown are already
    // filtered.
    if (!busqueda.isEmpty()) rows.setFilter(busqueda);

    // A set presenter replaces the window entirely, so nothing is shown and its answer is taken as
    // the chosen row.
    const int chosen = presenter() ? presenter()(rows, shown) : LookupDialog::choose(rows, shown.title);
    // A negative answer means no choice, and a row beyond the stored rows is ignored the same way.
    if (chosen < 0 || chosen >= rows.sourceRowCount()) return;
    const QStringList& row = rows.sourceRow(chosen);
    const int key = rows.columnIndex(shown.keyColumn);
    // The key column is found by name in the result; when it is absent ValorElegido stays empty.
    if (key >= 0) ValorElegido = row.value(key);
    for (const QString& column : shown.additionalColumns) {
        const int at = rows.columnIndex(column);
        // Values are appended only for columns found, so ValoresAdicionales can be shorter than
        // the list and no longer line up with it.
        if (at >= 0) ValoresAdicionales << row.value(at);
    }
}

QinWConsulta& consulta() {
    static QinWConsulta instance;
    return instance;
}

} // namespace qinw
