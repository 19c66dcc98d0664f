/*
 * Gives the settings form thin wrappers over the picture rules in images/, plus the opening of the
 * company-logo row in TA_LOGOS. It also wires the buttons of the "Pantalla" tab to their image
 * actions. Each logo button builds its view from the form's current fields at the moment it is
 * clicked.
 */
#include "settings/Imagenes.h"
#include "platform/ui/Interaction.h"

#include "data/DB_Dll.h"
#include "images/CarpetasImagenes.h"
#include "images/LogoEmpresa.h"
#include "images/PinturaImagen.h"
#include "images/RutasImagenes.h"
#include "settings/FormularioConfiguracion.h"

#include <QLabel>
#include <QPushButton>

namespace settings {

QString RutaAbsoluta(const QString& ruta) { return images::RutaAbsoluta(ruta); }

void Escalar_Imagen(const QPixmap& imagen, QLabel* destino) { images::Escalar_Imagen(imagen, destino); }

QPixmap LogoDeCarpeta(const QString& rutaImagenes) { return images::LogoDeCarpeta(rutaImagenes); }

void AbrirFilaLogo(ado::RecordsetPtr& rs) {
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'LOGOEMPRESA'"), rs,
                             nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    // Moves to the first row only when the recordset opened and holds a row; an empty result is
    // left as it is.
    if (rs && rs->state() == ado::adStateOpen && !rs->bof() && !rs->eof()) rs->moveFirst();
}

void ConectarBotonesPantalla(FormularioConfiguracion& f) {
    FormularioConfiguracion* form = &f;
    // Captures the form pointer, not the fields, so each click reads the form's current RsLogos,
    // picture and path.
    const auto pantalla = [form] {
        return images::PantallaLogo{form->RutaImagenes, form->RsLogos, form->imglogo, form->PicLogo};
    };
    ui::connect(f.CmdBuscarLogo, &QPushButton::clicked, form,
                [pantalla] { images::CmdBuscarLogo_Click(pantalla()); });
    ui::connect(f.CmdPegar, &QPushButton::clicked, form, [pantalla] { images::CmdPegar_Click(pantalla()); });
    ui::connect(f.CmdQuitarLogo, &QPushButton::clicked, form,
                [pantalla] { images::CmdQuitarLogo_Click(pantalla()); });
    ui::connect(f.CmdExaminar, &QPushButton::clicked, form,
                [form] { images::CmdExaminar_Click(form->RsLogos, form->Imagen1); });
    ui::connect(f.CmdQuitar, &QPushButton::clicked, form, [form] { form->quitarFondo(); });
}

} // namespace settings
