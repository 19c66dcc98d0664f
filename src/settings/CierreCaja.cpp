#include "settings/CierreCaja.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace settings {

QString ClaveCantidad(const FormularioConfiguracion& form, int i) {
    return form.TxtCantidad[i]->property(ui::kDataField).toString().trimmed() + QLatin1Char('_') +
           QString::number(i);
}

void CargarCierreCaja(FormularioConfiguracion& form) {
    kv::DB_Dll& db = kv::gDB();
    // Until the quantities are read, each box shows what the generic load gave it.
    for (QLineEdit* caja : std::as_const(form.TxtCantidad)) caja->setProperty(kClaveLeida, QVariant());
    // Whether the quantities are read at all follows from the reads before them: one of those refused
    // leaves every quantity unread (its box shows the generic value, not the quantity), so that the save
    // keeps them as stored and names them.
    const auto cantidadesNoLeidas = [&form](const QString& motivo) {
        for (int i = 0; i < form.TxtCantidad.size(); ++i) {
            form.TxtCantidad[i]->setProperty(kClaveLeida, ClaveCantidad(form, i));
            kv::AnotarNoLeido(ClaveCantidad(form, i), motivo);
        }
    };
    // A quiet load (DB_Dll::RechazosCallados) hides a refused lookup behind an empty answer: its own
    // scope tells the two apart. Outside one, a refusal shows its box as before.
    std::optional<kv::DB_Dll::RechazosCallados> callados;
    if (db.CallandoRechazos()) callados.emplace(db);
    const auto rechazada = [&callados] { return callados && callados->Rechazo().has_value(); };

    const QString medioDePago = kv::Cfg(QStringLiteral("MedioDePagoContado")).trimmed();
    if (kv::CfgNoLeida(QStringLiteral("MedioDePagoContado"))) {
        cantidadesNoLeidas({});
        return;
    }
    // A blank code names no payment method, even where accounts carry a blank optional code.
    if (medioDePago.isEmpty()) return;
    const QString cuenta = db.DatosTabla(QStringLiteral("ma_cuentas"), medioDePago, QStringLiteral("Codigo"),
                                         QStringLiteral("CodigoOpcional"), 8)
                               .toString();
    if (rechazada()) {
        cantidadesNoLeidas(callados->Rechazo()->description());
        return;
    }
    if (cuenta.isEmpty()) return;

    // The description only names the account on the label: refused, the label shows the code alone.
    const QString descripcion = db.DatosTabla(QStringLiteral("ma_cuentas"), cuenta.trimmed(),
                                              QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))
                                    .toString();
    if (form.LblEfectivo) form.LblEfectivo->setText(cuenta + QLatin1Char(' ') + descripcion);

    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = ") +
                          ado::quoteLiteral(cuenta) + QStringLiteral(" ORDER BY DENOMINACION DESC"),
                      rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A table that could not be read fails the load step, which names it and may run it again.
    if (!rs || rs->state() != ado::adStateOpen) {
        const QString motivo =
            QStringLiteral("No se pudieron leer las denominaciones de TA_MONEDAS_BILLETE.");
        cantidadesNoLeidas(motivo);
        throw core::AppError(ado::err::kClosed, motivo, QStringLiteral("CargarCierreCaja"));
    }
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

    // Read as stored: a quantity never stored shows the store's single blank; one refused is noted by
    // the reader and marked by its own key.
    for (int i = 0; i < form.TxtCantidad.size(); ++i) {
        QLineEdit* caja = form.TxtCantidad[i];
        caja->setProperty(kClaveLeida, ClaveCantidad(form, i));
        caja->setText(kv::Cfg(ClaveCantidad(form, i)));
    }
}

} // namespace settings
