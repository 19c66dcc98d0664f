#pragma once

// The setup wizard: a new installation's most common settings in six guided pages (company data, logo
// and style, invoicing, electronic invoicing, business type, payment methods), loaded and saved by the
// settings editor's binding rules, with the hand-over to the full settings form.

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

namespace wizard {

class FrmAsistenteConfig : public QDialog {
    Q_OBJECT

public:
    explicit FrmAsistenteConfig(QWidget* parent = nullptr);
    ~FrmAsistenteConfig() override;

    QTabWidget* TabAsistente = nullptr;
    QPushButton* CmdAnterior = nullptr;
    QPushButton* CmdSiguiente = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdModoBasico = nullptr;
};

}  // namespace wizard
