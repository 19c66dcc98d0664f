#pragma once

// A wizard as the operator finds it: built and started on a fresh demo database, with the additional
// start parameter of the test and the invoicing menu switch recorded instead of written.

#include "data/Globals.h"
#include "settings/GrabacionFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <memory>
#include <optional>

namespace wizardtest {

class AsistenteFixture : public settingstest::GrabacionFixture {
protected:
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

    std::optional<bool> menuFactura_;
};

} // namespace wizardtest
