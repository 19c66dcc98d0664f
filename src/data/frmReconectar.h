#pragma once

// The reconnection form: shown modeless while the data-access object tries
// series of reconnections; "Reintentar" starts a new series at once,
// "Cerrar Sistema" gives up (the caller then ends the program).

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class frmReconectar : public QWidget {
    Q_OBJECT
public:
    explicit frmReconectar(QWidget* parent = nullptr);

    bool Cancelar = false;
    bool Reintentar = false;

    QLabel* lblMensaje;
    QProgressBar* prgIntentos;
    QPushButton* CmdReintentar;
    QPushButton* cmdCancelar;

    // Puts the text into lblMensaje, the form grown to show it whole.
    void MostrarMensaje(const QString& texto);

    // The form theme of the program (the configuration layer installs it);
    // applied when the form loads. Empty: no theme.
    using Themer = std::function<void(QWidget&)>;
    static void setThemer(Themer themer);
};

} // namespace kv
