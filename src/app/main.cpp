#include "app/Bases.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Lanzador.h"
#include "config/Tema.h"
#include "data/Globals.h"
#include "data/frmReconectar.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "maintenance/EjecutarScript.h"
#include "online/ModKovoCore.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(kv::kExecutableName);

    // Lower layers reach these services of the upper ones through hooks.
    kv::frmReconectar::setThemer([](QWidget& form) { kv::AplicarEstilo(&form, true); });
    kv::setAbrirArchivoScript([](const QString& ruta) { kv::EjecutarArchivo(ruta, true); });
    kv::setNavegadorApp(&kv::RutaEdge);
    kv::FrmSegundaPcFCE::setValidadorCuit(&kv::ValidarCuit);

    kv::FrmConfiguracionPro formulario;
    formulario.Form_Load();
    formulario.show();
    return app.exec();
}
