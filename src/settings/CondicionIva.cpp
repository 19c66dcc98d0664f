#include "settings/CondicionIva.h"

#include "data/DB_Dll.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

#include <QComboBox>

namespace settings {

namespace {

constexpr int kAnchoCodigo = 4;
const QString kSeparador = QStringLiteral("  -  ");

// The code an item stands for: the text before the separator (a code kept from the settings alone has
// none).
QString codigoDe(const QString& item) {
    const qsizetype separador = item.indexOf(kSeparador);
    return (separador >= 0 ? item.left(separador) : item).trimmed();
}

} // namespace

void LlenarCondicionesIva(QComboBox* lista) {
    if (!lista) return;
    lista->clear();
    const qinw::QinWUtil& u = qinw::util();
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    core::runIgnoringFailure([&] {
        db.AbrirRecordset(QStringLiteral("SELECT CODIGO,DESCRIPCION FROM TA_CONDIVA ORDER BY DESCRIPCION"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; rs && rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext()) {
            lista->addItem(
                u.AjustarAncho(u.SinNulo(rs->fields(QStringLiteral("CODIGO")).value()), kAnchoCodigo) +
                kSeparador + u.SinNulo(rs->fields(QStringLiteral("DESCRIPCION")).value()).trimmed());
        }
    });
    db.CierraRecordset(rs);
    lista->setCurrentIndex(-1);
}

QString CodigoCondicionIva(const QComboBox* lista) {
    if (!lista || lista->currentIndex() < 0) return QString();
    return codigoDe(lista->currentText());
}

void ElegirCondicionIva(QComboBox* lista, const QString& codigo) {
    if (!lista) return;
    const QString buscado = codigo.trimmed();
    if (buscado.isEmpty()) {
        lista->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < lista->count(); ++i) {
        if (core::sameText(codigoDe(lista->itemText(i)), buscado)) {
            lista->setCurrentIndex(i);
            return;
        }
    }
    lista->addItem(buscado);
    lista->setCurrentIndex(lista->count() - 1);
}

} // namespace settings
