#include "app/FrmConfiguracionPro.h"

#include "app/Inicio.h"

namespace kv {

FrmConfiguracionPro::FrmConfiguracionPro(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmConfiguracionPro"));
    setWindowTitle(QStringLiteral("Configuración del Sistema"));
    resize(900, 640);
}

void FrmConfiguracionPro::Form_Load() {
    QString cadenaConexion;
    VerificaConexion(false, QString(), cadenaConexion, 3);
}

}  // namespace kv
