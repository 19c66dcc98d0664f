#pragma once

// A wizard as the operator finds it: built and started on a fresh demo database, with the additional
// start parameter of the test and the invoicing menu switch recorded instead of written.

#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "support/ProgramDb.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QLineEdit>
#include <QTest>

#include <memory>
#include <optional>

namespace wizardtest {

class AsistenteFixture : public testsupport::ProgramDb {
protected:
    AsistenteFixture() { kv::gDB().gEsAdmin = true; }
    ~AsistenteFixture() override { kv::gParametroAdicional.clear(); }

    std::unique_ptr<wizard::FrmAsistenteConfig> asistente(const QString& parametro = QStringLiteral("A")) {
        kv::gParametroAdicional = parametro;
        auto frm = std::make_unique<wizard::FrmAsistenteConfig>();
        frm->HabilitarFCElectronica = [this](bool enUso) {
            menuFactura_ = enUso;
            return true;
        };
        frm->Form_Load();
        return frm;
    }

    // GRUPO|CLAVE|VALOR of every row of the key, in the order written.
    QStringList fila(const QString& clave) {
        return filas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave) +
                     " ORDER BY rowid");
    }

    static void escribir(QLineEdit* caja, const QString& texto) {
        ASSERT_NE(caja, nullptr);
        caja->clear();
        QTest::keyClicks(caja, texto);
    }

    std::optional<bool> menuFactura_;
};

}  // namespace wizardtest
