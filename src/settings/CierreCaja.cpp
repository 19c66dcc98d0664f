#include "settings/CierreCaja.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"

#include <QLabel>
#include <QLineEdit>

namespace settings {

void CargarCierreCaja(FormularioConfiguracion& form) {
    kv::DB_Dll& db = kv::gDB();
    const QString medioDePago = kv::Cfg(QStringLiteral("MedioDePagoContado")).trimmed();
    // A blank code names no payment method, even where accounts carry a blank optional code.
    if (medioDePago.isEmpty()) return;
    const QString cuenta = db.DatosTabla(QStringLiteral("ma_cuentas"), medioDePago, QStringLiteral("Codigo"),
                                         QStringLiteral("CodigoOpcional"), 8)
                               .toString();
    if (cuenta.isEmpty()) return;

    const QString descripcion = db.DatosTabla(QStringLiteral("ma_cuentas"), cuenta.trimmed(),
                                              QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))
                                    .toString();
    if (form.LblEfectivo) form.LblEfectivo->setText(cuenta + QLatin1Char(' ') + descripcion);

    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ") +
                          ado::quoteLiteral(cuenta) + QStringLiteral(" ORDER BY DENOMINACION DESC"),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A table that could not be read fails the load step, which names it and may run it again.
    if (!rs || rs->state() != ado::adStateOpen)
        throw core::AppError(ado::err::kClosed,
                             QStringLiteral("No se pudieron leer las denominaciones de TA_MONEDAS_BILLETE."),
                             QStringLiteral("CargarCierreCaja"));
    const auto tieneFila = [&rs] { return rs && rs->state() == ado::adStateOpen && !rs->eof(); };
    if (!tieneFila()) {
        db.CierraRecordset(rs);
        return;
    }
    // The highest denominations fill the boxes there are; boxes past the last row keep their text.
    for (int i = 0; i < form.TxtBilletes.size() && tieneFila(); ++i, rs->moveNext())
        form.TxtBilletes[i]->setText(
            qinw::util().SinNulo(rs->fields(QStringLiteral("DENOMINACION")).value()));
    db.CierraRecordset(rs);

    // Read as stored: a quantity never stored shows the store's single blank.
    for (int i = 0; i < form.TxtCantidad.size(); ++i) {
        QLineEdit* caja = form.TxtCantidad[i];
        caja->setText(
            kv::Cfg(caja->property(ui::kDataField).toString() + QLatin1Char('_') + QString::number(i)));
    }
}

} // namespace settings
