// A header whose name ends in .hpp.
// The layout is part of each case: the marks name the lines.
// clang-format off
#pragma once

#include <QObject>
#include <QWidget>

void registrar();

class OtraVentana : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { registrar(); } // refused: override
};
