#pragma once

// The wizard's page "Medios de pago": the ten most-used payment methods (settings "MpMasUtilizados0"
// to "MpMasUtilizados9", each the short code of a payment-method account of MA_CUENTAS), each row a
// code, a description and a type, with a picture for the row being edited. Stored rows come first,
// free rows are filled from the payment-method accounts; on the wizard's accept every described row
// whose account is missing is registered as a new account under the next code of the cash title, and
// the ten codes are stored. Pictures are stored, and their accounts registered or updated, at once; a
// row without a code gets neither, which Buscar and PEGAR say.
//
// Every code, description and picture name reaches SQL as an escaped literal; picture files follow the
// image repository's path rules.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "config/Cfg.h"
#include "images/RutasImagenes.h"
#include "platform/ado/Ado.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class Transaccion;
}

namespace wizard {

class PaginaMediosPago : public QWidget {
    Q_OBJECT

public:
    explicit PaginaMediosPago(QWidget* parent = nullptr);

    // The page's rows: stored codes first (each validated), then the free rows filled, in the
    // database's order, with the payment-method accounts not yet on the page.
    void LoadMpMasUsados();
    // The settings of the ten rows, in order.
    static QStringList ClavesFilas();
    // The default short code of a row (0..9) with its name in Nombre; empty outside 0..9.
    QString LoadMpDefault(int Indice, QString& Nombre);

    // Row validation of a code box (the wizard's field check for DataField "MP"): the account with the
    // trimmed code (an empty code included) gives the row's description and type; no account empties
    // the description. Shows nothing.
    void CampoValida(QLineEdit* caja);

    // The account of a row: by code when the trimmed code is not empty, else by description when that
    // is not empty. Found: the three texts become the account's code, description and picture name (its
    // MANUAL_HABER, else getImagenMp), and Rs, when given, is left on the account. Not found: false and
    // nothing changed.
    bool ExisteMpEnBase(QString& Descripcion, QString& CodigoMP, QString& Imagen,
                        ado::RecordsetPtr* Rs = nullptr);
    // code + ".bmp" or code + ".jpg" when that file is in the pictures folder, else empty.
    QString getImagenMp(const QString& CodigoMP);
    // Shows the picture of a row: the account's own picture when it has one on disk, else the code's.
    void MostrarImagen(const QString& CodigoMP, const QString& Descripcion);
    // Loads the file into imgMp and paints it into picMP; a missing file sets the tool tip "No existe el
    // archivo...", an unreadable one shows its error.
    void AsignarFoto(const QString& Ruta);
    // The picture stored for the code (code + ".jpg" with miniatures); an empty source does nothing.
    void GrabarImagenMP(const QString& Origen, const QString& CodigoMP);
    // The code's pictures and miniatures deleted.
    void BorrarImagen(const QString& CodigoMP);

    // Registers a payment-method account (type from GetDatosMp, next code of ObtenerProxNro("TODOS")).
    // A registration the database refuses, or a cash title with no free code left, is reported with its
    // reason and writes nothing; false then.
    bool AltaMpMasUsado(const QString& Descripcion, const QString& CodigoMP, QString& Imagen);
    // The registration itself: a cash title with no free code, or an insert the database refuses, throws
    // core::AppError with the reason and writes nothing.
    void RegistrarMp(const QString& Descripcion, const QString& CodigoMP, QString& Imagen);
    // The next free account code under the prefix ("TODOS": the setting "tituloCaja", handed back in
    // Prefijo): the highest code under it that is not a title, plus one in as many digits (prefix + "0001"
    // when there is none); past the last number of that width, the lowest free one (the one ending in 0
    // last). Every code keeps the prefix and the width of the codes under it; empty when that range is
    // full. With no title (the setting absent) there is no range: the highest code of the chart plus one.
    QString ObtenerProxNro(QString& Prefijo);
    // "EF", "TJ", "CH", "DC" of the first row carrying the code, else the default of the code, else "".
    QString GetDatosMp(const QString& CodigoMP);

    // Part of the wizard's save, inside its transaction: registers every described row whose account is
    // missing, each as a step of its own (refused, it is rolled back alone and named in the transaction's
    // Incompletos()), and stores the ten settings (a row without a description as free; a row whose
    // account was not registered keeps its code). A setting refused throws, as a lost link does.
    // `noLeidas`: the settings the wizard's load could not read; their rows are left as stored.
    void GrabarMediosDePago(kv::Transaccion& transaccion, const kv::ClavesNoLeidas& noLeidas = {});

    // The F5 lookup over the payment-method accounts into the code box, then Enter on it.
    void Consultar(QLineEdit* destino);
    // Enter in code box i validates the row and moves on.
    void TxtMp_KeyDown(int Index, int KeyCode);

    // Picture buttons of the current row (the one whose code box last had the focus), and "Configurar
    // Point".
    void cmdBuscarImgMP_Click();
    void cmdPegarImgMP_Click();
    void cmdBorrarImgMP_Click();
    void cmdConfigPoint_Click();

    int filaActual() const { return filaActual_; }
    QString carpetaImagenes() const { return carpetaImagenes_; }

    QLabel* Label6 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QList<QLineEdit*> TxtMp;
    QList<QLineEdit*> TxtDesc;
    QList<QComboBox*> CmbTipoMP;
    QLabel* ImgBusca = nullptr;
    QPixmap imgMp; // the picture as loaded
    QLabel* picMP = nullptr;
    QLabel* LblActual = nullptr;
    QPushButton* cmdBuscarImgMP = nullptr;
    QPushButton* cmdBorrarImgMP = nullptr;
    QPushButton* cmdPegarImgMP = nullptr;
    QPushButton* cmdConfigPoint = nullptr;

signals:
    // A code box became the target of the wizard's F5 lookup (it got the focus or a key).
    void CampoActual(QLineEdit* caja);
    // The magnifier was clicked: the wizard runs its F5 lookup.
    void ImgBusca_Click();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void TxtMp_GotFocus(int Index);
    void TxtMp_LostFocus(int Index);
    // The current row's account gets the picture's name, or is registered with it when missing.
    void registrarImagen(const QString& imagen);

    QGridLayout* filas_ = nullptr;

    QString carpetaImagenes_ = images::kCarpetaMediosDePago;
    int filaActual_ = 0;
};

} // namespace wizard
