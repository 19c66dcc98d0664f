#include "app/FrmConfiguracionPro.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KV000MN"));

    kv::FrmConfiguracionPro formulario;
    formulario.Form_Load();
    formulario.show();
    return app.exec();
}
