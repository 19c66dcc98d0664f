#pragma once

// The catalogue of the main settings form: one row per bound control, in the order in which the form
// defines its controls, and the form's tabs. The form builds its tabs from these rows, and the generic
// load and save walk the controls in this same order, so an option rule raised while loading can be
// overwritten by the stored values of controls visited later.

#include <QString>
#include <QStringList>
#include <vector>

namespace settings {

enum class ControlKind { TextBox, CheckBox, ComboBox, RichText };

struct CatalogueTab {
    int index = 0; // position in the main tab control
    QString caption;
    QStringList innerTabs; // captions of the tab's inner tab control, in order; empty when it has none
};

struct CatalogueEntry {
    int tab = 0;         // index into settingsTabs()
    QString innerTab;    // caption of the inner tab; empty on tabs without inner tabs and for hidden boxes
    QString parentFrame; // captioned frame that holds `frame`, when frames nest
    QString frame;       // innermost captioned frame holding the control; empty outside frames
    ControlKind kind = ControlKind::TextBox;
    QString name;        // control or control array as the form names it; empty where no name is known
    int index = -1;      // index within the array `name`, where known
    QString key;         // DataField: the setting key; empty for workstation check boxes
    QString tag;         // Tag exactly as the control carries it
    QString caption;     // text beside the control: the form's own text or a written caption
    QString designText;  // text a text box shows before the load replaces it
    QString label;       // text beside a check box, where the form shows one besides the box's own
    int order = 0;       // position in definition order (0-based, the row's index in settingsCatalogue())
    int reading = 0;     // where the layout places it among its container's controls: see readingOrder()
    bool masked = false; // a password or key: shown masked, never shown in clear by progress notices
    bool hidden = false; // loaded and saved but never shown (on a tab with inner tabs, on none of them)
    bool multiline = false;
    bool numeric = false; // the value is a whole number (entry positions of the voucher forms)
    int maxLength = 0;    // 0: no limit

    // A check box with no key keeps its value in the workstation INI under its Tag.
    bool isWorkstation() const { return key.isEmpty(); }
    // The group under which the save files the row: the trimmed, upper-cased Tag, "DATOS" when it is
    // blank. Empty for workstation check boxes, which have no row.
    QString group() const;
    // What the control's tooltip shows, so that people who know the keys find them: the key, followed
    // by the group in parentheses when it is not "DATOS"; for a workstation check box its key in the
    // workstation INI, marked as such.
    QString toolTip() const;
    // What F5 looks up for a text box (a table or view, or "FECHA" for the calendar): its Tag, when
    // not blank. Empty for other kinds of control.
    QString lookupTag() const;
};

// The order in which a person fills a container (a page or a frame), which the layout follows while the
// load and the save keep the definition order: the company's identity first on "Datos", in the order of
// the wizard's first page; numbered levels ascending, a level's boxes beside each other; a range's
// "desde" before its "hasta". Gives each entry its `reading`: one of the `order`s of its container's
// entries, so that a frame keeps its place among its siblings.
void readingOrder(std::vector<CatalogueEntry>& entries);

// The seventeen tabs of the main tab control, by index.
const std::vector<CatalogueTab>& settingsTabs();

// Every bound control of the form and every workstation check box, in definition order.
const std::vector<CatalogueEntry>& settingsCatalogue();

// The caption written for the key's control (SettingsCatalogueCaptions.cpp), empty when none was.
QString writtenCaption(const QString& key);

// The key re-cased mechanically: words split at case changes, underscores and digits; the first word
// capitalised, the others lower-cased except runs of capitals inside a mixed-case key.
// "CuentaVentasDefaultServ" gives "Cuenta ventas default serv". Only a last resort for a key that has
// no written caption yet (SettingsCatalogueCaptions.cpp), so that a new row still shows something.
QString captionFromKey(const QString& key);

} // namespace settings
