#include "settings/CargaGrillas.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWUtil.h"
#include "settings/FormularioConfiguracion.h"

#include <QTableWidget>

#include <algorithm>

namespace settings {

namespace {

constexpr long kUsoNoValidoDeNull = 94;

// Rows 1 on of the grid: key, title and the key's stored account; `filaVacia` adds an empty row after.
void llenar(QTableWidget* grilla, const QList<FilaImputacion>& filas, bool filaVacia) {
    if (!grilla) return;
    grilla->setRowCount(1);
    for (const FilaImputacion& fila : filas) {
        const int n = grilla->rowCount();
        grilla->setRowCount(n + 1);
        kv::PonerCelda(grilla, n, 0, fila.clave);
        kv::PonerCelda(grilla, n, 1, fila.titulo);
        kv::PonerCelda(grilla, n, 2, kv::Cfg(fila.clave, QStringLiteral("DATOS")));
    }
    if (filaVacia) grilla->setRowCount(grilla->rowCount() + 1);
    // The titles show whole, in a column never narrower than it was laid out.
    const int titulos = static_cast<const QAbstractItemView*>(grilla)->sizeHintForColumn(1);
    grilla->setColumnWidth(1, std::max(grilla->columnWidth(1), titulos));
}

} // namespace

const QList<FilaImputacion>& ImputacionesVentas() {
    static const QList<FilaImputacion> filas = {
        {QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("DesCuentos Otorgados")},
        {QStringLiteral("CuentaDesCuentosOtorgados-servicios"),
         QStringLiteral("Descuentos Otorgados (Servicios)")},
        {QStringLiteral("CuentaDesCuentosOtorgados-Insumos"),
         QStringLiteral("Descuentos Otorgados (Insumos)")},
        {QStringLiteral("CuentaDesCuentosOtorgados-OtrosC"),
         QStringLiteral("Descuentos Otorgados (Otros Conceptos)")},
        {QStringLiteral("CuentaImpuestoInterno"), QStringLiteral("Impuestos Internos")},
        {QStringLiteral("CuentaVentasDefaultServ"),
         QStringLiteral("Cta. Imputación de Vtas Default (Servicios)")},
        {QStringLiteral("CuentaVentasDefaultIns"),
         QStringLiteral("Cta. Imputación de Vtas Default (Insumos)")},
        {QStringLiteral("CuentaVentasDefaultOtros"),
         QStringLiteral("Cta. Imputación de Vtas Default (Otros Concep.)")},
    };
    return filas;
}

const QList<FilaImputacion>& ImputacionesCompras() {
    static const QList<FilaImputacion> filas = {
        {QStringLiteral("CuentaCprasDefaultServ"),
         QStringLiteral("Cta. Imputación de Cpras Default (Servicios)")},
        {QStringLiteral("CuentaCprasDefaultIns"),
         QStringLiteral("Cta. Imputación de Cpras Default (Insumos)")},
        {QStringLiteral("CuentaCprasDefaultOtros"),
         QStringLiteral("Cta. Imputación de Cpras Default (Otros Concep.)")},
    };
    return filas;
}

void CargarMenuUsuario(FormularioConfiguracion& f) {
    QTableWidget* grilla = f.MSFlexGrid6;
    if (!grilla) return;
    grilla->setRowCount(1);
    grilla->setRowCount(2);
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(
        QStringLiteral("Select * from Ta_Menu Where Titulo = 'D96' AND Proceso <> '' Order By Clave"), rs);
    // The save writes the two columns back into these fields: a cell holds no more than they do.
    kv::RecordarLargoColumna(grilla, 0, rs.get(), QStringLiteral("Nombre"));
    kv::RecordarLargoColumna(grilla, 1, rs.get(), QStringLiteral("Proceso"));
    const qinw::QinWUtil& u = qinw::util();
    for (int fila = 1; rs && rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext(), ++fila) {
        // An item without a name is no item the grid can show: the load stops here, and the menu, not
        // read whole, is never written back from the grid (the load leaves it marked unread), so no save
        // drops the rows it did not show.
        const QVariant nombre = rs->fields(QStringLiteral("Nombre")).value();
        if (nombre.isNull())
            throw core::AppError(
                kUsoNoValidoDeNull,
                QStringLiteral(
                    "Uso no válido de Null: el ítem %1 del Menú del Usuario no tiene Nombre. El menú "
                    "guardado se deja como está: lo que se cambie en él no se graba.")
                    .arg(u.SinNulo(rs->fields(QStringLiteral("Clave")).value()).trimmed()));
        kv::PonerCelda(grilla, fila, 0, u.SinNulo(nombre));
        kv::PonerCelda(grilla, fila, 1, u.SinNulo(rs->fields(QStringLiteral("Proceso")).value()));
        grilla->setRowCount(fila + 2);
    }
    kv::gDB().CierraRecordset(rs);
}

void CargarImputaciones(FormularioConfiguracion& f) {
    llenar(f.MSFlexGrid3, ImputacionesVentas(), true);
    llenar(f.MSFlexGrid5, ImputacionesCompras(), false);
}

} // namespace settings
