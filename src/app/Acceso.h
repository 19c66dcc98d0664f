#pragma once

// How the program asks for the connection and the user: the login form
// frmAcceso, shown modally with the values of a LoginPrompt and read back
// when it closes. The start-up sequence and the data-access layer's opener
// both go through MostrarAcceso; tests put a scripted prompt in its place.

#include "data/DB_Dll.h"

#include <functional>

namespace kv {

// Shows the prompt: fills the form's boxes from acceso, shows it modally
// and copies the boxes, the platform and Aceptar back. Conectar sets
// gUsuarioLogeado and gPassword from the user and password boxes.
void MostrarAcceso(LoginPrompt& acceso);

// Tests: replace the form (a scripted prompt must set gUsuarioLogeado and
// gPassword on Aceptar as Conectar does); {} restores the form.
using PresentadorAcceso = std::function<void(LoginPrompt&)>;
void setPresentadorAcceso(PresentadorAcceso presentador);

// Makes MostrarAcceso the data-access layer's login prompt.
void InstalarFormularioAcceso();

} // namespace kv
