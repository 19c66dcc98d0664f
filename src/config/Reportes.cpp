/*
 * Loads and saves the file assigned to each report of a fixed catalogue in TA_REPORTES, through a
 * three-column grid: the title, the file and a hidden key. The stored name is the key alone, or
 * the key prefixed with the PC and the Windows user when ReportesPorPCUsuario is SI. Loading shows
 * the stored file, or the key when none is saved. Saving updates each titled row in place, and
 * adds a row for a report not yet stored only when a file is given.
 */
#include "config/Reportes.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace kv {

namespace {

bool reportesPorPcUsuario() {
    return core::sameText(Cfg(QStringLiteral("ReportesPorPCUsuario")), QStringLiteral("SI"));
}

// Opens rs on the report's row (updatable when asked); true when it exists.
bool buscarFila(const QString& nombre, ado::RecordsetPtr& rs, bool soloLectura, const QString& igual) {
    // The igual argument is the comparison text placed between NOMBRE and the quoted name, and
    // only rows with SISTEMA = 1 are searched.
    const QString condicion =
        QStringLiteral(" WHERE (SISTEMA = 1) AND NOMBRE") + igual + ado::quoteLiteral(nombre);
    return gDB().ExisteEnTabla(QStringLiteral("TA_REPORTES"), QString(), QStringLiteral("NOMBRE"), &rs, 8,
                               condicion, soloLectura);
}

} // namespace

const QList<Reporte>& ListaReportes() {
    // Built once; its order is the order of the grid's rows.
    static const QList<Reporte> lista{
        {"CREALES", "Control de Cargos Reales"},
        {"MA_TEC1", "Maestro de Tecnicos"},
        {"Ctrl1", "Control de Tareas Diarias(Por ID)"},
        {"Ctrl2", "Control de Tareas Diarias(Por Tecnico)"},
        {"Ctrl3", "Control de Tareas Diarias (Por Fecha)"},
        {"Ctrl4", "Control de Tareas Diarias (Por O. Trabajo)"},
        {"mv_pr", "Control de Presupuestos (Resumido)"},
        {"mv_pr2", "Control de Presupuestos (Detallado)"},
        {"mv_pr3", "Control de Presupuestos (Estadisticos)"},
        {"Ma_Art1", "Maestro de Articulos (Standar)"},
        {"MA_Art2", "Maestro de Articulos (C. de Barras)"},
        {"RP_CartaCtaCte", "Notificacion de Saldos de Clientes"},
        {"Ma_Cli1", "Maestro de Clientes (Resumido)"},
        {"Ma_Cli2", "Maestro de Clientes (Detallado)"},
        {"Ma_Prov", "Maestro de Proveedores (Resumido)"},
        {"Ma_Prov2", "Maestro de Proveedores (Detallado)"},
        {"RankingConsumo", "Ranking de Consumo"},
        {"RankingConsumoClientes", "Ranking de Consumo por Cliente"},
        {"RankingConsumoProveedor", "Ranking de Consumo por Proveedor"},
        {"RankingConsumoRubro", "Ranking de Consumo por Rubro"},
        {"Recibo", "Recibos de Compra"},
        {"CB", "Recibo de Cobranza"},
        {"Stk", "Reporte de Stock (Control de Saldos)"},
        {"Stk2", "Reporte de Stock (Ficha de Stock)"},
        {"Stk3", "Reporte de Stock (Control de Cargas)"},
        {"Stk4", "Reporte de Stock (Ficha de Stock Agrupado por Lote)"},
        {"Stk5", "Reporte de Stock (Testigo de Carga)"},
        {"Stk7", "Transferencias de Stock (Testigo de Carga)"},
        {"RP_Cn056", "Libro de IVA Compras"},
        {"RP_Cn057", "Libro de IVA Ventas"},
    };
    return lista;
}

QString NombreReporteGuardado(const QString& clave, bool porPcUsuario) {
    if (!porPcUsuario) return clave;
    // For example, PC "CAJA1", user "user1" and key "Stk" give "CAJA1|user1|Stk".
    return qinw::estacion().NombrePC() + u'|' + qinw::estacion().UsuarioWindows() + u'|' + clave;
}

void CargarReportes(QTableWidget* grilla) {
    const bool porPcUsuario = reportesPorPcUsuario();
    // clear also drops the header labels, so they are set again after the rows are filled.
    grilla->clear();
    grilla->setColumnCount(3);
    grilla->setRowCount(0);
    ado::RecordsetPtr rs;
    for (const Reporte& reporte : ListaReportes()) {
        const int fila = grilla->rowCount();
        grilla->insertRow(fila);
        PonerCelda(grilla, fila, 0, reporte.titulo);
        QString archivo = reporte.clave;
        // The same recordset is reopened for each report, and it is closed once after the loop.
        const bool guardada =
            buscarFila(NombreReporteGuardado(reporte.clave, porPcUsuario), rs, true, QStringLiteral("="));
        // The save writes the file column back into this field: a cell holds no more than it does.
        RecordarLargoColumna(grilla, 1, rs.get(), QStringLiteral("Archivo"));
        if (guardada) {
            const QString guardado =
                qinw::util().SinNulo(rs->fields(QStringLiteral("Archivo")).value()).trimmed();
            // A saved row with a blank file keeps the key as the file name.
            if (!guardado.isEmpty()) archivo = guardado;
        }
        PonerCelda(grilla, fila, 1, archivo);
        // The hidden column keeps the key, so the save can rebuild the stored name without relying
        // on the title.
        PonerCelda(grilla, fila, 2, reporte.clave);
    }
    gDB().CierraRecordset(rs);
    grilla->setHorizontalHeaderLabels(
        {QStringLiteral("Nombre"), QStringLiteral("Archivo"), QStringLiteral("nombre")});
    // 3000 twips for the titles, the rest less 360 twips for the files; a grid filled before it is laid
    // out is narrower than that, and a negative width would leave the file column with none.
    grilla->setColumnWidth(0, 200);
    // At 15 twips to a pixel, 3000 twips are 200 pixels and 360 are 24, hence 200 + 24 = 224. A
    // grid 600 wide gives the file column 376; a grid 100 wide gives it the header's minimum
    // width.
    grilla->setColumnWidth(1,
                           std::max(grilla->horizontalHeader()->minimumSectionSize(), grilla->width() - 224));
    grilla->setColumnHidden(2, true);
}

void GrabarReportes(QTableWidget* grilla) {
    const bool porPcUsuario = reportesPorPcUsuario();
    ado::RecordsetPtr rs;
    // Opened updatable once: every lookup below reopens it with the same cursor and lock.
    gDB().AbrirRecordset(QStringLiteral("TA_REPORTES"), rs, gDB().gCnn, ado::adOpenDynamic,
                         ado::adLockOptimistic, -1, true);
    for (int fila = 0; fila < grilla->rowCount(); ++fila) {
        // Rows without a title are skipped.
        if (TextoCelda(grilla, fila, 0).trimmed().isEmpty()) continue;
        const QString clave = TextoCelda(grilla, fila, 2).trimmed();
        const QString nombre = NombreReporteGuardado(clave, porPcUsuario);
        if (!buscarFila(nombre, rs, false, QStringLiteral(" = "))) {
            // A lookup that failed leaves no recordset: its error ends the save (a lost link is asked
            // about by the transaction's owner).
            if (!rs || rs->state() != ado::adStateOpen)
                gDB().LanzarPrimerError(QStringLiteral("No se pudo leer el reporte ") + nombre + u'.');
            // A report not yet stored is added only when its file cell is not blank; a stored one
            // is updated even with a blank file.
            if (TextoCelda(grilla, fila, 1).trimmed().isEmpty()) continue;
            rs->addNew();
        }
        // A blank file is replaced by the key in the grid too, so the grid shows what is stored.
        if (TextoCelda(grilla, fila, 1).trimmed().isEmpty()) PonerCelda(grilla, fila, 1, clave);
        rs->fields(QStringLiteral("Nombre")).setValue(nombre);
        rs->fields(QStringLiteral("Archivo")).setValue(TextoCelda(grilla, fila, 1).trimmed());
        // Sistema is set to true so that later lookups, which search only SISTEMA = 1, find the
        // row.
        rs->fields(QStringLiteral("Sistema")).setValue(true);
        rs->fields(QStringLiteral("PedirParametros")).setValue(false);
        // Each row is written by its own update before the next lookup reopens the recordset.
        rs->update();
    }
    gDB().CierraRecordset(rs);
}

} // namespace kv
