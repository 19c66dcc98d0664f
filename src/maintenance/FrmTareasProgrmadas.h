#pragma once

// The scheduled jobs form: for each of the four maintenance jobs the week days, the start time,
// whether it also runs when SQL Server Agent starts and whether it is enabled. Choosing a job loads
// its ten settings (group "DATOS", keys tag + "_" + the control's DataField); "Guardar" stores the
// settings (the time as typed, trimmed) and installs the job at once, then says how it went, adding
// when a time that is not valid keeps the weekly run off. On a connection that is not SQL Server
// nothing is stored or sent, and the form says so.

#include "maintenance/TrabajosProgramados.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class FrmTareasProgrmadas : public QDialog {
    Q_OBJECT

public:
    explicit FrmTareasProgrmadas(QWidget* parent = nullptr);

    // Job buttons (checkable, one at a time); each carries its job's tag in the property "Tag".
    QPushButton* OptJobProg[4] = {};
    // Sunday to Saturday; DataField "Dom", "Lun", "Mar", "Mier", "Jue", "Vie", "Sab".
    QCheckBox* chkJPDays[7] = {};
    QCheckBox* chkJobProdSQLAgent = nullptr; // DataField "JPAutoAgent"
    QLabel* Label34 = nullptr;               // "Horario de Ejecución:"
    QLineEdit* txtHorario = nullptr;         // txtfields(285), DataField "JobProgTime"
    QList<QWidget*> txtfields;               // the text-box array: the time box alone
    QCheckBox* chkJPHabilitar = nullptr;     // DataField "JPHabilitado"
    QLabel* lblJPMsn = nullptr;              // the chosen job and its state; "Tag" holds the job's tag
    QPushButton* cmdGuardarJP = nullptr;     // "Guardar"

    // Themes the form; no job is chosen yet.
    void Form_Load();
    // Shows the job of button Index and loads its settings.
    void OptJobProg_Click(int Index);
    // Ends the label in " (Habilitado)" in blue or " (Deshabilitado)" in red, as the box says.
    void chkJPHabilitar_Click();
    // Stores the chosen job's settings and installs it.
    void cmdGuardarJP_Click();

    // The job's values as the boxes hold them.
    DatosTrabajo Datos() const;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QLineEdit* cajaHorario() const;
    QStringList noLeidas_;   // the chosen job's settings its load could not read: "Guardar" refuses
    bool guardando_ = false; // "Guardar" stores and installs the job
};

// Shows the form modally over parent, loaded.
void MostrarTareasProgramadas(QWidget* parent);

} // namespace kv
