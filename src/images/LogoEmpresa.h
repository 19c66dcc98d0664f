#pragma once

// The company logo and the background picture of the settings form's tab "Pantalla". The logo lives as
// "logo.jpg" with its five miniatures in the image folder and as the TA_LOGOS row "LOGOEMPRESA" (path
// and bytes); the background only as the row "FONDO", with the chosen file's own path and bytes. Each
// button writes at once; the form's Accept and Cancel change none of it.

#include <QPixmap>
#include <QString>

#include "platform/ado/Ado.h"

class QLabel;

namespace images {

// The members of the settings form the logo operations work on.
struct PantallaLogo {
    QString& RutaImagenes;      // the image folder (given a trailing backslash by the repository)
    ado::RecordsetPtr& RsLogos; // the form's open TA_LOGOS row
    QPixmap& imglogo;           // the logo as loaded
    QLabel* PicLogo;            // the logo box
};

// "&Examinar" of the logo: the chosen file becomes "logo.jpg" with its miniatures and the logo row's
// picture (the row is created with the logo's path when missing). Failing steps ask through the error
// box "CmdBuscarLogo_Click": 4 again, 5 next step, anything else stops.
void CmdBuscarLogo_Click(PantallaLogo p);
// "PEGAR": the clipboard's picture saved as "TMP_logo.jpg" (a bitmap file) in the image folder, then
// stored as the logo as above. Failing steps ask through the error box; false when its answer left.
bool CmdPegar_Click(PantallaLogo p);
// "Qui&tar" of the logo: the shown logo emptied, the logo row deleted (opened again first, so that the
// background row the form may hold is never touched) and "logo.jpg", "logo.jpeg", "logo.gif" and
// "logo.bmp" of the image folder deleted. The miniatures and "TMP_logo.jpg" stay. Failures are ignored.
void CmdQuitarLogo_Click(PantallaLogo p);
// "&Examinar" of the background: the chosen file shown in the background box and stored as the row
// "FONDO" (replacing an existing one, even with an empty choice; with no row and no choice nothing is
// written).
void CmdExaminar_Click(ado::RecordsetPtr& RsLogos, QLabel* Imagen1);

} // namespace images
