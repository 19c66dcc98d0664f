#pragma once

// A wizard as the operator finds it: built and started on a fresh demo database without the invoicing
// menu entries, with the additional start parameter of the test.

#include "data/Globals.h"
#include "settings/GrabacionFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <memory>
#include <optional>

namespace wizardtest {

class AsistenteFixture : public settingstest::GrabacionFixture {
protected:
    AsistenteFixture() {
        ejecutar("DELETE FROM TA_MENU WHERE CLAVE IN ('D6001', 'D600101', 'D600102', 'D016018')");
    }
    ~AsistenteFixture() override { kv::gParametroAdicional.clear(); }

    std::unique_ptr<wizard::FrmAsistenteConfig> asistente(const QString& parametro = QStringLiteral("A")) {
        kv::gParametroAdicional = parametro;
        auto frm = std::make_unique<wizard::FrmAsistenteConfig>();
        frm->Form_Load();
        return frm;
    }

    // The invoicing menu entries the Accept wrote: none yet, those with electronic invoicing (true) or
    // those without it (false).
    std::optional<bool> menuFactura() {
        if (filas("SELECT 1 FROM TA_MENU WHERE CLAVE = 'D6001'").isEmpty()) return std::nullopt;
        return !filas("SELECT 1 FROM TA_MENU WHERE CLAVE = 'D600102'").isEmpty();
    }
};

} // namespace wizardtest
