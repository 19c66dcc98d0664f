#pragma once

// The wizard's page "Efc Electronica": the tax authority's web-service settings of this installation
// (tax number, certificate and private-key files, up to six points of sale, the two service addresses,
// the invoice forms folder and the print format), with a file picker for the certificate and the key
// and the choice between the production and the test addresses. The address pairs come from the one
// endpoint table of the electronic-invoicing subsystem. The bound boxes are loaded and saved by the
// wizard by their object names ("txtfields(21)" and so on); the endpoint mode itself is not stored.

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wizard {

class PaginaEfcElectronica : public QWidget {
    Q_OBJECT

public:
    explicit PaginaEfcElectronica(QWidget* parent = nullptr);

    // The file-open dialog of the wizard (title "Seleccionar la Base de Datos", the caller's filter):
    // the chosen file's full path in Ruta and as the result, or an empty text when the dialog was
    // cancelled or failed, or the choice was one of the open database's own files (then refused with the
    // message that says which and why).
    QString PExaminar(QString& Ruta, const QString& Filtro);

    // ">>>" beside the certificate (0) or the private key (1): the chosen path replaces the box's text;
    // a cancelled dialog leaves it.
    void CmdBuscarCRT_Click(int Index);

    // Writes the address pair of the selected mode ("PRODUCCION" when OptModo(0) is selected, the test
    // pair otherwise) into the WSAA_URL and WSFE_URL boxes, whatever they held.
    void ModoEFC();
    // A click that selects a mode option.
    void OptModo_Click(int Index);
    // The mode of the address the WSAA_URL box holds (after the load): a test address selects
    // "PRUEBA", which writes the test pair; anything else selects "PRODUCCION" and leaves the boxes.
    void ElegirModoSegunDireccion();

    // The box bound to a key (WSFE_CUIT, RUTA_CRT, WSAA_URL, ...), ignoring case; nullptr for none.
    QLineEdit* CajaDeClave(const QString& clave) const;

    // Boxes by their index in the wizard's txtfields array: 11 to 21 and 29.
    QMap<int, QLineEdit*> txtfields;
    QList<QPushButton*> CmdBuscarCRT;         // 0 certificate, 1 private key
    QList<QRadioButton*> optFormatoImpresion; // Tags "A4", "58MM", "80MM", "PERSONALIZADO"
    QList<QRadioButton*> OptModo;             // 0 "PRODUCCION", 1 "PRUEBA"
};

} // namespace wizard
