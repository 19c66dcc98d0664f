#include "wizard/PaginaMediosPago.h"

namespace wizard {

PaginaMediosPago::PaginaMediosPago(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaMediosPago"));
}
void PaginaMediosPago::LoadMpMasUsados() {}
QString PaginaMediosPago::LoadMpDefault(int, QString&) { return {}; }
void PaginaMediosPago::CampoValida(QLineEdit*) {}
bool PaginaMediosPago::ExisteMpEnBase(QString&, QString&, QString&, ado::RecordsetPtr*) { return false; }
QString PaginaMediosPago::getImagenMp(const QString&) { return {}; }
void PaginaMediosPago::MostrarImagen(const QString&, const QString&) {}
void PaginaMediosPago::AsignarFoto(const QString&) {}
void PaginaMediosPago::GrabarImagenMP(const QString&, const QString&) {}
void PaginaMediosPago::BorrarImagen(const QString&) {}
bool PaginaMediosPago::AltaMpMasUsado(const QString&, const QString&, QString&) { return false; }
QString PaginaMediosPago::ObtenerProxNro(const QString&) { return {}; }
QString PaginaMediosPago::GetDatosMp(const QString&) { return {}; }
bool PaginaMediosPago::GrabarMediosDePago() { return true; }
void PaginaMediosPago::Consultar(QLineEdit*) {}
void PaginaMediosPago::TxtMp_KeyDown(int, int) {}
void PaginaMediosPago::cmdBuscarImgMP_Click() {}
void PaginaMediosPago::cmdPegarImgMP_Click() {}
void PaginaMediosPago::cmdBorrarImgMP_Click() {}
void PaginaMediosPago::cmdConfigPoint_Click() {}
void PaginaMediosPago::TxtMp_GotFocus(int) {}
void PaginaMediosPago::TxtMp_LostFocus(int) {}
bool PaginaMediosPago::eventFilter(QObject* o, QEvent* e) { return QWidget::eventFilter(o, e); }

}  // namespace wizard
