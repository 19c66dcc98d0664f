#pragma once

// The focus colours of the settings form's boxes: a focused text box (the cell editors of the grids
// included) takes the focus colours of the settings (back "CFondo", text "CLetra") and returns to black
// on white when it loses the focus; the six colour swatch boxes keep the colour they show, and the
// cash-account box keeps its colours. The rich-text boxes turn cyan while focused, whatever the
// settings say.

#include <QObject>

class QLineEdit;

namespace settings {

class FormularioConfiguracion;

class ColoresFoco : public QObject {
    Q_OBJECT

public:
    // Joins the form's boxes; once per form.
    static ColoresFoco& conectar(FormularioConfiguracion& f);
    // A box added later (a cell editor) is painted the same way.
    void agregar(QLineEdit* caja);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ColoresFoco(FormularioConfiguracion& f);
};

// True for the boxes that show a colour: DataField "cfondo", "cletra" or "Stk_Nivel1" to "Stk_Nivel4".
bool EsMuestraDeColor(const QWidget* caja);

} // namespace settings
