#include "app/FrmConfiguracionPro.h"
#include "config/Tema.h"
#include "data/Globals.h"
#include "data/frmReconectar.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayWatch.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Translations.h"

int main(int argc, char** argv) {
    // Without a display Qt would abort the process; the program says what it needs instead.
    ui::DisplayWatch pantalla;
    ui::Application app(argc, argv);
    pantalla.end();
    app.setApplicationName(kv::kExecutableName);
    ui::useArgentineSpanish(app);

    // The data layer's recovery form takes the theme of the configuration store above it.
    kv::frmReconectar::setThemer([](QWidget& form) { kv::AplicarEstilo(&form, true); });

    // The form goes before the application object, and every window with it.
    kv::FrmConfiguracionPro formulario;
    try {
        formulario.Form_Load();
        // The advanced editor or the wizard, when the load handed over to one, is the window shown.
        if (!formulario.OtroModo()) formulario.show();
    } catch (const ui::ProgramEnded& ended) {
        return ended.code;
    }
    // The load may have ended the program from inside a form it waited for (the login form).
    if (app.endCode()) return *app.endCode();
    const int code = app.exec();
    return app.endCode().value_or(code);
}
