#include "wizard/FrmAsistenteConfig.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace wizard {

FrmAsistenteConfig::FrmAsistenteConfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAsistenteConfig"));
    setWindowTitle(QStringLiteral("Asistente Kovo gestion"));
    auto* principal = new QVBoxLayout(this);
    TabAsistente = new QTabWidget(this);
    TabAsistente->setObjectName(QStringLiteral("TabAsistente"));
    principal->addWidget(TabAsistente);
    auto* botones = new QHBoxLayout;
    principal->addLayout(botones);
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        botones->addWidget(b);
    };
    boton(CmdAnterior, "CmdAnterior", QStringLiteral("< Anterior"));
    boton(CmdSiguiente, "CmdSiguiente", QStringLiteral("Siguiente >"));
    boton(cmdAceptar, "cmdAceptar", QStringLiteral("&Aceptar"));
    boton(CmdCancelar, "CmdCancelar", QStringLiteral("&Cancelar"));
    boton(CmdModoBasico, "CmdModoBasico", QStringLiteral("&Configuracion Completa"));
    CmdAnterior->setEnabled(false);
}

FrmAsistenteConfig::~FrmAsistenteConfig() = default;

}  // namespace wizard
