#pragma once

// What the settings form's load needs of the pictures: the path rule for configured folders and files,
// painting a picture fitted into a picture box, and the company logo (its file and its TA_LOGOS row).
// The rules themselves live with the pictures (images/); these keep the names the form's code uses.

#include "platform/ado/Ado.h"

#include <QPixmap>
#include <QString>

class QLabel;

namespace settings {

// A configured path made absolute (images::RutaAbsoluta).
QString RutaAbsoluta(const QString& ruta);

// Paints the picture centred and fitted into the picture box, never enlarged (images::Escalar_Imagen).
// An empty picture is not painted: the box keeps what it showed.
void Escalar_Imagen(const QPixmap& imagen, QLabel* destino);

// The company logo of the image folder ("logo.jpg" in it); an empty picture when there is none.
QPixmap LogoDeCarpeta(const QString& rutaImagenes);

// Opens the TA_LOGOS row "LOGOEMPRESA" (updatable) on the shared connection and moves to it when
// there is one; the logo operations go on using the open recordset.
void AbrirFilaLogo(ado::RecordsetPtr& rs);

class FormularioConfiguracion;
// Joins the logo's and the background's buttons of the tab "Pantalla" to their actions.
void ConectarBotonesPantalla(FormularioConfiguracion& f);

} // namespace settings
