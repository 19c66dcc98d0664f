#pragma once

// The binding table of the setup wizard: one row per bound control of its six pages, in the order the
// load and save walk them (page by page, each page top to bottom). Rows use the settings catalogue's
// entry, so the wizard files its rows under the same group rule and looks codes up by the same Tag
// rule as the settings form. Pages 0, 2 and 4 are built from their rows; the controls of pages 1, 3 and
// 5 are built by their own page widgets and reached by object name.

#include "settings/GrabarCfg.h"
#include "settings/SettingsCatalogue.h"

#include <QList>
#include <QString>
#include <vector>

namespace wizard {

// The pages of the tab control TabAsistente, by index.
enum Pagina {
    kDatosEmpresa = 0,
    kLogoEstilo = 1,
    kFacturacion = 2,
    kEfcElectronica = 3,
    kRubroNegocio = 4,
    kMediosPago = 5,
};

// A row of the table. `tab` is the wizard page; `label` the note shown beside a text box.
struct VinculoAsistente : settings::CatalogueEntry {
    QString ayuda; // tooltip of the control, where the page shows one

    // The control's object name: "Name(i)" for an element of a control array, else the name.
    QString nombreObjeto() const;
    // True for the rows of the pages the wizard builds itself from the table (0, 2 and 4).
    bool construidoPorTabla() const;
};

// The captions of the six pages, by index.
const QStringList& TitulosPaginas();

// Every bound control of the wizard, in the walking order.
const std::vector<VinculoAsistente>& CatalogoAsistente();

// The save's side effects and the settings each is decided from: a setting the load could not read
// leaves its effect undone, named in the message that names the settings kept.
const QList<settings::EfectoDecidido>& EfectosDeGrabarAsistente();

} // namespace wizard
