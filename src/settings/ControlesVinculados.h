#pragma once

// The bound controls of the settings form. Each carries its setting's key ("DataField"), its tag ("Tag"),
// its place in its control array ("Index") and whether it takes only numbers ("Numerico"), read by name
// wherever a control's setting is needed, and the value the load gave it ("ValorCargado", kValorCargado:
// none until the load has run). Here they are declared properties: Qt finds a declared property
// among the class's own few at once, where it looks for a dynamic one only after searching every property
// its widget classes declare, and setting a dynamic one sends the control an event besides; the form sets
// and reads them for hundreds of controls at every start.

#include "settings/DisposicionColumnas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

namespace settings {

class CajaVinculada : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER campo_)
    Q_PROPERTY(QString Tag MEMBER tag_)
    Q_PROPERTY(int Index MEMBER indice_)
    Q_PROPERTY(bool Numerico MEMBER numerico_)
    Q_PROPERTY(QVariant ValorCargado MEMBER cargado_)

public:
    using QLineEdit::QLineEdit;

private:
    QString campo_;
    QString tag_;
    int indice_ = 0;
    bool numerico_ = false;
    QVariant cargado_;
};

class CasillaVinculada : public CasillaAjustable {
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER campo_)
    Q_PROPERTY(QString Tag MEMBER tag_)
    Q_PROPERTY(int Index MEMBER indice_)
    Q_PROPERTY(bool Numerico MEMBER numerico_)
    Q_PROPERTY(QVariant ValorCargado MEMBER cargado_)

public:
    using CasillaAjustable::CasillaAjustable;

private:
    QString campo_;
    QString tag_;
    int indice_ = 0;
    bool numerico_ = false;
    QVariant cargado_;
};

class ListaVinculada : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER campo_)
    Q_PROPERTY(QString Tag MEMBER tag_)
    Q_PROPERTY(int Index MEMBER indice_)
    Q_PROPERTY(bool Numerico MEMBER numerico_)
    Q_PROPERTY(QVariant ValorCargado MEMBER cargado_)

public:
    using QComboBox::QComboBox;

private:
    QString campo_;
    QString tag_;
    int indice_ = 0;
    bool numerico_ = false;
    QVariant cargado_;
};

class TextoVinculado : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField MEMBER campo_)
    Q_PROPERTY(QString Tag MEMBER tag_)
    Q_PROPERTY(int Index MEMBER indice_)
    Q_PROPERTY(bool Numerico MEMBER numerico_)
    Q_PROPERTY(QVariant ValorCargado MEMBER cargado_)

public:
    using QTextEdit::QTextEdit;

private:
    QString campo_;
    QString tag_;
    int indice_ = 0;
    bool numerico_ = false;
    QVariant cargado_;
};

}  // namespace settings
