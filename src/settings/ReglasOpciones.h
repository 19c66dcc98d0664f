#pragma once

// The rules between the options of the main settings form. They keep pairs of exclusive options apart,
// keep exactly one of the three business types chosen once the user picks one, run the business-type
// presets, follow the timber-yard frame with its box and switch the cash-only collection trigger.
// They change only controls of the form (the save stores them later), except the trigger, which
// reaches the database the moment its box changes.

#include <QString>

class QGroupBox;

namespace settings {

class FormularioConfiguracion;

// The handler of every state change of a box of form.ChkFields, by click or by code; the form joins it
// to each box. Index is the box's position in ChkFields.
//
// While the form's load sets the boxes to their stored values (form.cargando()) the rules still run
// (a later control of the load overwrites what they wrote), but the cash-only trigger is left alone:
// only a change the user makes creates and switches it, so that merely opening the form never needs
// the rights to alter the journal table.
void ChkFields_Click(FormularioConfiguracion& form, int Index);

// True while the guarded rules run, so that the changes they make run only the unguarded rules.
bool AplicandoReglas(const FormularioConfiguracion& form);

// The frame " Configuración Maderera " holding the eight timber-yard fields.
QGroupBox* frmMaderera(const FormularioConfiguracion& form);

} // namespace settings
