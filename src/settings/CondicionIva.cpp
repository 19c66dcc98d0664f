/*
 * Fills a combo box with the IVA conditions read from TA_CONDIVA, leaving no item selected.
 */
#include "settings/CondicionIva.h"

#include "data/DB_Dll.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"

#include <QComboBox>

namespace settings {

namespace {

// Width to which `AjustarAncho` fits each code, so that the separator lines up across items.
constexpr int kAnchoCodigo = 4;
const QString kSeparador = QStringLiteral("  -  ");

} // namespace

void LlenarCondicionesIva(QComboBox* lista) {
    if (!lista) return;
    lista->clear();
    const qinw::QinWUtil& u = qinw::util();
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    // The open and the reading loop run together inside `runIgnoringFailure`, which stands between
    // a failure here and the caller.
    core::runIgnoringFailure([&] {
        db.AbrirRecordset(QStringLiteral("SELECT CODIGO,DESCRIPCION FROM TA_CONDIVA ORDER BY DESCRIPCION"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; rs && rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext()) {
            lista->addItem(
                u.AjustarAncho(u.SinNulo(rs->fields(QStringLiteral("CODIGO")).value()), kAnchoCodigo) +
                kSeparador + u.SinNulo(rs->fields(QStringLiteral("DESCRIPCION")).value()).trimmed());
        }
    });
    // Placed outside the lambda so that the recordset is closed even after a failure inside it.
    db.CierraRecordset(rs);
    // No item starts selected, even when rows were added.
    lista->setCurrentIndex(-1);
}

} // namespace settings
