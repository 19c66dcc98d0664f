/*
 * Shows the rows of a statement in a modal table and returns the key column's text of the picked
 * row. A replacement installed through setConsulta answers instead, and the database is not
 * touched. A statement that does not open, Cancel, or a pick with no current row all give an empty
 * text.
 */
#include "images/ConsultaLista.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

namespace images {

namespace {

Consulta& sustituto() {
    static Consulta c;
    return c;
}

} // namespace

QString MostrarConsulta(const QString& sentencia, const QString& campoClave) {
    if (sustituto()) return sustituto()(sentencia, campoClave);

    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(sentencia, rs);
    if (!rs || rs->state() != ado::adStateOpen) return QString();

    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Consulta"));
    auto* capa = new QVBoxLayout(&dialogo);
    auto* tabla = ui::named<QTableWidget>(&dialogo, "GrillaConsulta");
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->setSelectionMode(QAbstractItemView::SingleSelection);
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->verticalHeader()->hide();
    const int columnas = rs->fieldCount();
    // The key column defaults to column 0 when no field name matches campoClave under
    // core::sameText.
    int clave = 0;
    tabla->setColumnCount(columnas);
    QStringList titulos;
    for (int c = 0; c < columnas; ++c) {
        titulos << rs->fields(c).name();
        if (core::sameText(rs->fields(c).name(), campoClave)) clave = c;
    }
    tabla->setHorizontalHeaderLabels(titulos);
    for (; !rs->eof(); rs->moveNext()) {
        const int fila = tabla->rowCount();
        tabla->insertRow(fila);
        for (int c = 0; c < columnas; ++c)
            tabla->setItem(fila, c, new QTableWidgetItem(rs->fields(c).toString().trimmed()));
    }
    // The recordset is closed once every row is copied into the table, before the dialog waits on
    // the operator.
    kv::gDB().CierraRecordset(rs);
    tabla->resizeColumnsToContents();
    // The first row is preselected, so Ok without clicking returns it; double-clicking a cell also
    // accepts.
    if (tabla->rowCount() > 0) tabla->selectRow(0);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    ui::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    ui::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    ui::connect(tabla, &QTableWidget::cellDoubleClicked, &dialogo, &QDialog::accept);
    capa->addWidget(tabla);
    capa->addWidget(botones);
    dialogo.resize(520, 400);
    if (dialogo.exec() != QDialog::Accepted || tabla->currentRow() < 0) return QString();
    return tabla->item(tabla->currentRow(), clave)->text();
}

void setConsulta(Consulta consulta) { sustituto() = std::move(consulta); }

} // namespace images
