#pragma once

// The fiscal-year wizard "Asistente para crear nuevo Ejercicio": up to three steps (the number of the
// first fiscal year, only when none exists; a name; the first and last day), each checked before the
// next, and on the last one the fiscal year is created: its row in MV_EJERCICIOS, the calendar days the
// database builds for its range, every Sunday of the calendar years of its first and last day marked
// as non-working and, when the installation works with several currencies, its exchange-rate days.
// Creating is one transaction: a failure anywhere leaves none of it behind and is reported.
//
// The caller sets the "in" variables after making the wizard, shows it (Mostrar) and reads
// pNuevo_Ejercicio afterwards; the wizard hides itself when it is done or closed. Its close box leaves
// it as "&Cerrar" does, writing nothing; the operator cannot move it.

#include "platform/ado/Ado.h"
#include "platform/ui/OwnWork.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace accounting {

class Lbc_Asiento;

class WizEjercicio : public QDialog {
    Q_OBJECT

public:
    explicit WizEjercicio(QWidget* parent = nullptr);
    ~WizEjercicio() override;

    // ---- Public variables ---------------------------------------------------------------------------
    qint16 pNuevo_Ejercicio = 0;            // out: the number of the year created; 0 when none was
    QString pFecha_Desde;                   // in: proposed first day (blank for none); out: as typed
    QString pFecha_Hasta;                   // in: proposed last day; out: as typed
    QString pDescripcion;                   // out: the name as typed
    bool pNoHabilitarFdesde = false;        // in: the first day cannot be edited
    bool pNoHabilitarCancelar = false;      // in: "&Cerrar" is disabled
    bool pPedirNroEjercicioInicial = false; // in: the first step asks for the number of the first year

    // True when the data of step QueTab (0, 1 or 2) are valid; else the step's message has been shown.
    // Any other step is valid.
    bool ValidaTab(int QueTab);

    // The load step: reads the "in" variables into the boxes and chooses the first step.
    void Form_Load();
    // Loads and shows the wizard modally until it hides itself.
    void Mostrar();

    // ---- Controls -----------------------------------------------------------------------------------
    QTabWidget* SSTab1 = nullptr;        // tabs "0", "1", "2"; the strip is never shown
    QPushButton* CmdAnterior = nullptr;  // "<< &Atras"
    QPushButton* CmdSiguiente = nullptr; // "&Siguiente >>" / "&Terminar"
    QPushButton* Cmdcancelar = nullptr;  // "&Cerrar"
    QList<QWidget*> txtfields;           // NRO_PERIODO, NOMBRE, FECHA_DESDE, FECHA_HASTA (by DataField)
    // The box bound to the DataField (ignoring case), found as the control array finds it.
    QLineEdit* caja(const QString& campo) const;

    void CmdSiguiente_Click();
    void CmdAnterior_Click();
    void cmdCancelar_Click();
    void SSTab1_Click(int tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Creates the fiscal year; true when it was created (and committed).
    bool GrabarEjercicio();
    Lbc_Asiento& asiento();

    ado::RecordsetPtr rsEjercicios_;
    std::unique_ptr<Lbc_Asiento> asiento_;
    ui::OwnWork creando_{*this}; // "&Terminar" checks and creates the year
};

} // namespace accounting
