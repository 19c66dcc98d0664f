/*
 * Sends each login prompt either to a presenter set by setPresentadorAcceso or to the modal
 * frmAcceso form. The form's boxes are filled from the LoginPrompt and copied back after the form
 * closes.
 */
#include "app/Acceso.h"

#include "app/frmAcceso.h"

#include <QComboBox>
#include <QLineEdit>

namespace kv {

namespace {

// This one static is shared by every call, and it starts empty, so the form is used until a
// presenter is stored.
PresentadorAcceso& presentador() {
    static PresentadorAcceso p;
    return p;
}

void mostrarFormulario(LoginPrompt& acceso) {
    frmAcceso formulario;
    formulario.TxtDbName->setText(acceso.TxtDbName);
    formulario.TxtServidor->setText(acceso.TxtServidor);
    formulario.TxtUserId->setText(acceso.TxtUserId);
    formulario.TxtUserPassword->setText(acceso.TxtUserPassword);
    formulario.CboPlataformaDB->setCurrentIndex(acceso.CboPlataformaDB);
    // The values are read back however the form was closed, and Aceptar tells the caller whether
    // to use them.
    formulario.exec();
    acceso.TxtDbName = formulario.TxtDbName->text();
    acceso.TxtServidor = formulario.TxtServidor->text();
    acceso.TxtUserId = formulario.TxtUserId->text();
    acceso.TxtUserPassword = formulario.TxtUserPassword->text();
    acceso.CboPlataformaDB = formulario.CboPlataformaDB->currentIndex();
    acceso.Aceptar = formulario.Aceptar;
}

} // namespace

void MostrarAcceso(LoginPrompt& acceso) {
    // Any non-empty presenter replaces the form entirely.
    if (presentador())
        presentador()(acceso);
    else
        mostrarFormulario(acceso);
}

void setPresentadorAcceso(PresentadorAcceso p) { presentador() = std::move(p); }

void InstalarFormularioAcceso() { setLoginPromptHook(&MostrarAcceso); }

} // namespace kv
