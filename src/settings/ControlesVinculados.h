#pragma once

// The bound controls of the settings form. Each carries its setting's key ("DataField"), its tag ("Tag"),
// its place in its control array ("Index") and whether it takes only numbers ("Numerico"), read by name
// wherever a control's setting is needed (the first three names are ui::kDataField, ui::kTag and
// ui::kIndex of platform/ui/Widgets.h, which every folder may include), and the value the load gave it
// ("ValorCargado", kValorCargado: none until the load has run). Here they are declared properties: Qt finds a
// declared property among the class's own few at once, where it looks for a dynamic one only after searching
// every property its widget classes declare, and setting a dynamic one sends the control an event besides;
// the form sets and reads them for hundreds of controls at every start.

#include "settings/DisposicionColumnas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QVariant>

namespace settings {

struct DatosVinculados {
    QString campo_;
    QString tag_;
    int indice_ = 0;
    bool numerico_ = false;
    QVariant cargado_;
};

// The properties, the same in each class below (the meta-object compiler expands the macro).
#define KV_PROPIEDADES_VINCULADAS               \
    Q_PROPERTY(QString DataField MEMBER campo_) \
    Q_PROPERTY(QString Tag MEMBER tag_)         \
    Q_PROPERTY(int Index MEMBER indice_)        \
    Q_PROPERTY(bool Numerico MEMBER numerico_)  \
    Q_PROPERTY(QVariant ValorCargado MEMBER cargado_)

class CajaVinculada : public QLineEdit, protected DatosVinculados {
    Q_OBJECT
    KV_PROPIEDADES_VINCULADAS

public:
    using QLineEdit::QLineEdit;
};

class CasillaVinculada : public CasillaAjustable, protected DatosVinculados {
    Q_OBJECT
    KV_PROPIEDADES_VINCULADAS

public:
    using CasillaAjustable::CasillaAjustable;
};

class ListaVinculada : public QComboBox, protected DatosVinculados {
    Q_OBJECT
    KV_PROPIEDADES_VINCULADAS

public:
    using QComboBox::QComboBox;
};

class TextoVinculado : public QTextEdit, protected DatosVinculados {
    Q_OBJECT
    KV_PROPIEDADES_VINCULADAS

public:
    using QTextEdit::QTextEdit;
};

#undef KV_PROPIEDADES_VINCULADAS

} // namespace settings
