#pragma once

// "Medios de Pago mas usados - Asignacion de imagenes": the ten most used payment methods (settings
// "MpMasUtilizados0" to "MpMasUtilizados9", each the short code of a payment-method account) and a
// picture for each in "Imagenes\MediosdePago\". Pictures are written and deleted at once by Buscar,
// PEGAR and Quitar, on the row whose box last had the focus; a row without a code gets no picture (it
// would be stored under no name), which Buscar and PEGAR say. Aceptar stores the ten codes in one
// transaction and closes, or stores none, says why and stays open. A code the load could not read is said
// once and left as stored. "Cerrar" asks "Desea salir sin grabar?" before closing without saving; the
// title bar's close box closes at once. Neither closes the form while Aceptar stores.

#include "platform/ui/OwnWork.h"

#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace images {

class FrmMPMasUsados : public QWidget {
    Q_OBJECT

public:
    // Builds and loads the form (the ten settings, their descriptions and the last row's picture): a
    // window of its own, standing over `parent` when given one.
    explicit FrmMPMasUsados(QWidget* parent = nullptr);

    // Validates the code of the current row: empty clears its description; a code of no account or of
    // a title account shows its message, sets the validation-failed flag and takes the focus back.
    void CampoValida(QLineEdit* caja);
    void Escalar_Imagen(const QPixmap& imagen, QLabel* destino);
    // The picture of a code: code + ".bmp", else code + ".jpg", else an empty preview; LblActual shows
    // the code.
    void MostrarImagen(const QString& codigo);
    void AsignarFoto(const QString& ruta);
    void GrabarImagen(const QString& origen, const QString& codigo);
    void BorrarImagen(const QString& codigo);

    void CmdAceptar_Click();
    void CmdCerrar_Click();
    void CmdConsultar_Click();
    void CmdBuscarLogo_Click();
    void CmdPegar_Click();
    void CmdQuitarLogo_Click();

    QPushButton* cmdAceptar = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdCerrar = nullptr;
    QLabel* Label4 = nullptr;
    QList<QLineEdit*> TxtMp;
    QList<QLabel*> LblDesc;
    QLabel* LblActual = nullptr;
    QPixmap imglogo; // the picture as loaded
    QLabel* PicLogo = nullptr;
    QPushButton* CmdBuscarLogo = nullptr;
    QPushButton* CmdQuitarLogo = nullptr;
    QPushButton* CmdPegar = nullptr;

    int filaActual() const { return filaActual_; }
    bool validacionFallida() const { return validacionFallida_; }
    QString carpetaImagenes() const { return carpetaImagenes_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    // Stores the ten codes as one; false, after saying why, when none was stored.
    bool GrabarFilas();
    void TxtMp_GotFocus(int indice);
    void TxtMp_LostFocus(int indice);

    QString carpetaImagenes_;
    int filaActual_ = 0;
    bool validacionFallida_ = false;
    QSet<int> noLeidas_;           // rows whose code the load could not read: Aceptar leaves them as stored
    ui::OwnWork aceptando_{*this}; // "Aceptar" stores the payment methods
};

} // namespace images
