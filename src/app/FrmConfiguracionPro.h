#pragma once

// The main settings form. Its load step starts the program: the start-up
// sequence connects and checks the user (ending the program when it cannot)
// before anything else is done.

#include <QMainWindow>

namespace kv {

class FrmConfiguracionPro : public QMainWindow {
    Q_OBJECT

public:
    explicit FrmConfiguracionPro(QWidget* parent = nullptr);

    // The load step; the program calls it before showing the form.
    void Form_Load();
};

}  // namespace kv
