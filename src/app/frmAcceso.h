#pragma once

// The login form "Control de Acceso": the connection (server, database,
// platform) and the application user's name and password, with the list of
// the connections registered on the workstation ("BASES.TXT"). It does not
// connect for its callers: they fill its boxes, show it modally and read
// Aceptar and the boxes afterwards. Conectar and Cancelar only hide it.
//
// Besides, it registers a new connection after testing it, hands a newly
// registered connection to the suite's ODBC tool, and makes a desktop
// shortcut that starts this program with the connection in its parameter
// string (never the password).

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ado {
struct ErrorItem;
}

namespace kv {

// The maker's web site, opened by the address under the title.
inline const QString kSitioWeb = QStringLiteral("https://www.kovoqin.com.ar");

class frmAcceso : public QDialog {
    Q_OBJECT

public:
    // Builds the form and runs its load step: centred, the registered
    // connections listed (the first one copied into the boxes), the hints,
    // the theme.
    explicit frmAcceso(QWidget* parent = nullptr);

    bool Aceptar = false; // Conectar was pressed (false after Cancelar)

    // Registers the connection in the boxes when "BASES.TXT" does not exist yet.
    void RegistrarBases();
    // Runs the command line Archivo (program and arguments, split as a shell
    // would, never through one) and waits for it to end, keeping the event
    // loop running. False, with ErrDevuelto set, when it could not be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);
    // Fills the list with the display keys of "BASES.TXT".
    void llenarlist();
    // Loads the current connection record from the registered entry Nombre
    // (trimmed, compared with its case); keeps it when none matches.
    void DatosBase(const QString& Nombre);
    // Whether a connection with these values opens; tested on a connection
    // of its own, so the program's open connection is left alone. When it
    // does not and error is given, error receives the first error reported.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor,
                           ado::ErrorItem* error = nullptr);
    // Copies the picked list entry into the boxes.
    void AsignarDatosBase();

    // Event handlers, named as the form's controls.
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void Label8_Click();

    QLineEdit* TxtUserId;
    QLineEdit* TxtUserPassword;
    QLineEdit* TxtDbName;
    QLineEdit* TxtServidor;
    QLineEdit* TxtPuerto;
    QComboBox* CboPlataformaDB;
    QListWidget* lstBases;
    QPushButton* CmdRegistrar;
    QPushButton* CmdLineaComando;
    QPushButton* bcAceptar;
    QPushButton* bcCancelar;
    QLabel* Label8;

    // The desktop shortcut file this form makes (its folder may not exist yet).
    static QString RutaAccesoDirecto();

public slots:
    void reject() override; // Esc acts as Cancelar

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Display key of the boxes: "DATABASE / SERVER", the server cut before ":".
    QString claveDeCajas() const;

    struct Registro {
        QString servidor;
        QString base;
        QString usuario;
        QString password;
    };
    Registro actual_; // the current connection record
    QString puerto_;  // empty until set
};

} // namespace kv
