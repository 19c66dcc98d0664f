// Methods Qt calls back that the program redefines, whatever their names, and that reach the program's own
// code without stopping the end.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/Interaction.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QWidget>

void registrar();
bool valido(const QString& texto);

class Dialogo : public QDialog {
public:
    int exec() override { // refused: override
        registrar();
        return QDialog::exec();
    }
    void setVisible(bool visible) override;
    bool focusNextPrevChild(bool next) override;
};

void Dialogo::setVisible(bool visible) { // refused: override
    registrar();
    QDialog::setVisible(visible);
}

bool Dialogo::focusNextPrevChild(bool next) { // refused: override
    registrar();
    return QDialog::focusNextPrevChild(next);
}

class Delegado : public QStyledItemDelegate {
public:
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, // refused: override
                      const QModelIndex& indice) const override {
        registrar();
        QStyledItemDelegate::setModelData(editor, modelo, indice);
    }
};

class Validador : public QValidator {
public:
    State validate(QString& texto, int&) const override { return valido(texto) ? Acceptable : Invalid; } // refused: override
};

class Modelo : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex&) const override { return 1; }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    bool setData(const QModelIndex&, const QVariant& valor, int) override { return valido(valor.toString()); } // refused: override
};

// An override of an override of the program's own: Qt still calls it.
class Base : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override try {
        registrar();
    } catch (const ui::ProgramEnded&) {}
};

class Derivada : public Base {
protected:
    void closeEvent(QCloseEvent*) override { registrar(); } // refused: override
};

template <typename T>
class Envoltura : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override { registrar(); } // refused: override
};

Envoltura<int>* envolver() { return new Envoltura<int>; }
