#pragma once

// The file and colour dialog the settings form's pickers share: the caller sets the title and the
// file-type filter, shows the dialog and reads the chosen file or colour. The dialogs themselves are the
// interaction service's (ui::interaction()), so tests answer them with a scripted interaction.

#include <QString>

namespace qinw {

class QinWDialogo {
public:
    QString TituloDialogo; // title of the file dialog
    // File-type filter: pairs of a description and a pattern, all joined by "|"
    // ("Archivos de Texto (*.txt)|*.txt"); the first pair is the one offered first.
    QString Filtro;
    QString NombreArchivo; // the chosen file after MostrarAbrir; empty when none was chosen
    // The colour as a Windows colour number (red + green * 256 + blue * 65536): the colour the colour
    // dialog starts with, and after MostrarColor the chosen one.
    long ColorElegido = 0;
    bool Cancelado = false; // true when the last dialog was closed without a choice

    // The file-open dialog: sets NombreArchivo (empty on cancel) and Cancelado. One of an open
    // database's own files is refused with the message that says which and why, as a cancel.
    void MostrarAbrir();
    // The colour dialog: sets ColorElegido (unchanged on cancel) and Cancelado.
    void MostrarColor();
};

// The dialog object the pickers share, created on first use.
QinWDialogo& dialogo();

} // namespace qinw
