#pragma once

// The fiscal-year frame of the settings form ("Ejercicio contable" on the page "Ejercicio"): its slider
// runs over the existing fiscal years and shows the chosen one in the bound boxes (number, name, first
// and last day, closed mark), deciding what may be edited in the year's state and copying its days into
// the operating range; its button creates the first or the next fiscal year through the wizard. The
// boxes are the form's bound settings, so saving the form makes the year shown the installation's
// current one. Nothing here writes a fiscal-year row.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace accounting {

class Lbc_Asiento;
class WizEjercicio;

class MarcoEjercicio : public QObject {
    Q_OBJECT

public:
    // The form's text boxes (found by DataField, ignoring case), its closed mark, slider and button.
    MarcoEjercicio(const QList<QWidget*>& txtfields, QCheckBox* ChkCerrado, QSlider* SldrEjercicio,
                   QPushButton* CmdCrearEjercicio, QObject* parent = nullptr);
    ~MarcoEjercicio() override;

    // "Asistente para crear nuevo &Ejercicio": the wizard for the first year (its number asked, its
    // first day free) or for the next one (proposed from the day after the last year's end to the day
    // before the same date a year later, its first day locked); then the years are loaded again.
    void CmdCrearEjercicio_Click();
    // Loads the fiscal years into the slider, places it on the run's current year and shows that year.
    // Not run when the form loads: until the wizard has closed the boxes keep their settings, all
    // editable, and the slider is not filled.
    void Datos_Ejercicios();
    // The slider moved: shows the year and copies its days into the operating range.
    void SldrEjercicio_Change();

    // How the wizard is shown; tests replace it. Empty restores the modal window.
    using Presentador = std::function<void(WizEjercicio&)>;
    static void setPresentador(Presentador presentador);

private:
    void MostrarEjercicio(const QVariant& numero);
    QLineEdit* caja(const QString& campo) const;
    Lbc_Asiento& asiento();

    QList<QWidget*> txtfields_;
    QCheckBox* ChkCerrado_;
    QSlider* SldrEjercicio_;
    QPushButton* CmdCrearEjercicio_;
    std::unique_ptr<Lbc_Asiento> asiento_;
};

} // namespace accounting
