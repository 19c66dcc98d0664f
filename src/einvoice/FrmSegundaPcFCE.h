#pragma once

// The electronic-invoicing settings form: on its first tab the installation's taxpayer number, the test
// or production addresses of the tax authority's services, the certificate, key and forms paths, the
// points of sale and the printing values; on its second tab the computer name and paths of an optional
// second workstation. Accepting stores every box as a setting, all in one transaction or none (saying why
// and staying open), and gives each configured point of sale its electronic voucher types; the form is
// not closed while it stores. Two labels open the certificate guide and produce the private key and
// certificate request.
//
// The class is spread over two files: FrmSegundaPcFCE.cpp holds the form, its load and its accept;
// GenerarClave.cpp the certificate guide and the private key and certificate request.

#include "config/Cfg.h"
#include "platform/ui/OwnWork.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kv {

class FrmSegundaPcFCE : public QDialog {
    Q_OBJECT

public:
    // The setting keys of txtfields, in index order (the order of load and save).
    static const QStringList& ClavesCampos();

    explicit FrmSegundaPcFCE(QWidget* parent = nullptr);

    void Form_Load();
    // Writes the address pair of the selected mode into the WSAA_URL and WSFE_URL boxes.
    void ModoEFC();
    void OptModo_Click(int index);
    // The file-open dialog with the filter; the chosen file's full path, empty when cancelled or when the
    // choice was one of the open database's own files (refused with its message).
    void PExaminar(QString& ruta, const QString& filtro);
    void CmdBuscarCRT_Click(int index);
    void CmdRutaRPTElectronica_Click();
    void CmdAceptar_Click();
    void CmdSalir_Click();
    // 0 opens the certificate guide, 1 produces the private key and the certificate request.
    void LblAyudaOnLine_Click(int index);

    // Produces "privada.key" and "clave.csr"; on success RutaKey holds the key's full path. Otherwise
    // *mensajeError holds why, for the caller to show; it stays empty only when the operator chose to
    // install the tool first (told so by the run's own questions). A failure of the program's own
    // (core::AppError) goes to the caller.
    bool GenerarClave(QString* mensajeError, QString& RutaKey);
    // Writes Dato as one CR LF line into the Windows-1252 file at ruta (emptied first when NoAgrega).
    void CrearArchivo(const QString& ruta, const QString& Dato, bool NoAgrega);
    // The workstation's tool: true with its full path in RutaPath when "openssl" is on the PATH.
    bool ExisteOpenssl(QString& RutaPath);

    // The box bound to a key (ignoring case), nullptr when none.
    QLineEdit* campo(const QString& clave) const;

    QTabWidget* SSTab1 = nullptr;
    QList<QWidget*> txtfields; // QLineEdit, indexes 0 to 21
    QLineEdit* TxtNombrePC = nullptr;
    std::array<QRadioButton*, 2> OptModo{};
    std::array<QPushButton*, 2> CmdBuscarCRT{};
    QPushButton* CmdRutaRPTElectronica = nullptr;
    std::array<QLabel*, 2> LblAyudaOnLine{};
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdSalir = nullptr;

    // The two pages of the suite's web site the labels open.
    static const QString kPaginaGuia;
    static const QString kPaginaDescarga;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir();
    // Stores every setting of the form as one; false, after saying why, when none was stored.
    bool GrabarAjustes();
    // The voucher types of the points of sale just stored; what could not be done is said once.
    void CrearTiposDeLosPuntos();
    bool cargando_ = false;
    bool generando_ = false;       // a key run is waiting for the tool
    ui::OwnWork aceptando_{*this}; // "Aceptar" stores the settings
    ClavesNoLeidas noLeidas_;      // what the last load could not read: Aceptar leaves it as stored
};

} // namespace kv
