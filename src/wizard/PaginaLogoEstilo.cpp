#include "wizard/PaginaLogoEstilo.h"

#include "controls/navbar/UtilQin.h"

namespace wizard {

PaginaLogoEstilo::PaginaLogoEstilo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaLogoEstilo"));
}
PaginaLogoEstilo::~PaginaLogoEstilo() = default;
void PaginaLogoEstilo::CmdBuscarLogo_Click() {}
void PaginaLogoEstilo::CmdPegar_Click() {}
void PaginaLogoEstilo::CmdQuitarLogo_Click() {}
void PaginaLogoEstilo::Escalar_Imagen(const QPixmap&, QLabel*) {}
void PaginaLogoEstilo::MostrarLogo() {}
void PaginaLogoEstilo::ProbarEstilo() {}
void PaginaLogoEstilo::MostrarEstilo(int) {}
int PaginaLogoEstilo::EstiloElegido() const { return -1; }
void PaginaLogoEstilo::Image1_Click(int) {}
bool PaginaLogoEstilo::eventFilter(QObject* o, QEvent* e) { return QWidget::eventFilter(o, e); }

}  // namespace wizard
