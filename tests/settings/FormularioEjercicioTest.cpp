// The fiscal-year slider and button of the settings form, as the form builds and loads them.

#include "accounting/MarcoEjercicio.h"
#include "accounting/WizEjercicio.h"
#include "platform/qinw/QinWParametros.h"
#include "settings/FormularioConfiguracion.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

class FormularioEjercicioTest : public testsupport::ProgramDb {
protected:
    // The form member is built before this body runs, so the parameters are cleared only after the
    // form exists; the destructor clears them again for the next test.
    FormularioEjercicioTest() { qinw::parametros().Limpiar(); }
    ~FormularioEjercicioTest() override {
        // An empty presenter stops a wizard-driving lambda set by one test from running in later
        // tests.
        accounting::MarcoEjercicio::setPresentador({});
        qinw::parametros().Limpiar();
    }
    settings::FormularioConfiguracion f;
};

TEST_F(FormularioEjercicioTest, ElSliderYElBotonEstanEnElMarcoDelEjercicio) {
    ASSERT_NE(f.SldrEjercicio, nullptr);
    ASSERT_NE(f.CmdCrearEjercicio, nullptr);
    EXPECT_EQ(f.SldrEjercicio->objectName(), "SldrEjercicio");
    EXPECT_EQ(f.CmdCrearEjercicio->text(), "Asistente para crear nuevo &Ejercicio");
    // Each of the three widgets must sit directly in the "Ejercicio contable" group box, not just
    // somewhere inside it.
    for (QWidget* w : {static_cast<QWidget*>(f.SldrEjercicio), static_cast<QWidget*>(f.CmdCrearEjercicio),
                       static_cast<QWidget*>(f.txt("PERIODO"))}) {
        auto* marco = qobject_cast<QGroupBox*>(w->parentWidget());
        ASSERT_NE(marco, nullptr);
        EXPECT_EQ(marco->title(), "Ejercicio contable");
    }
}

// At start-up the frame shows the settings as loaded, every box editable, and the slider is not tied
// to the fiscal years; the wizard's button ties it.
TEST_F(FormularioEjercicioTest, AlCargarLasCajasSonEditablesYElSliderNoSeLlena) {
    // A fresh QSlider holds Qt's default range and value, so matching it shows that CargarCfg
    // leaves the slider unfilled.
    const QSlider antes;
    f.CargarCfg();
    EXPECT_EQ(f.SldrEjercicio->minimum(), antes.minimum());
    EXPECT_EQ(f.SldrEjercicio->maximum(), antes.maximum());
    EXPECT_EQ(f.SldrEjercicio->value(), antes.value());
    EXPECT_EQ(f.txt("DESCRIPCION")->text(), "EJERCICIO 2026");
    EXPECT_EQ(f.txt("FECHAOPERHasta")->text(), "31/12/2026");
    for (const char* clave : {"PERIODO", "DESCRIPCION", "[FECHA DESDE]", "[FECHA Hasta]"}) {
        SCOPED_TRACE(clave);
        const QLineEdit* caja = f.txt(QString::fromLatin1(clave));
        ASSERT_NE(caja, nullptr);
        EXPECT_TRUE(caja->isEnabled());
        EXPECT_FALSE(caja->isReadOnly());
    }
    EXPECT_TRUE(ui_.messages().isEmpty());

    // This ties the slider to the stored fiscal years. The demo database has two, so the range
    // becomes 1..2, the value lands on the last, and the date box turns read-only.
    f.MarcoEjercicio->Datos_Ejercicios();
    EXPECT_EQ(f.SldrEjercicio->minimum(), 1);
    EXPECT_EQ(f.SldrEjercicio->maximum(), 2);
    EXPECT_EQ(f.SldrEjercicio->value(), 2);
    EXPECT_TRUE(f.txt("[FECHA DESDE]")->isReadOnly());
    // Moving to year 1 loads its 2025 data, and that year is closed, so the closed box is checked
    // and locked.
    f.SldrEjercicio->setValue(1);
    EXPECT_EQ(f.txt("DESCRIPCION")->text(), "EJERCICIO 2025");
    EXPECT_EQ(f.txt("FECHAOPERHasta")->text(), "31/12/2025");
    EXPECT_TRUE(f.ChkCerrado->isChecked());
    EXPECT_FALSE(f.ChkCerrado->isEnabled());
}

TEST_F(FormularioEjercicioTest, ElBotonCreaElSiguienteEjercicio) {
    f.CargarCfg();
    // The presenter drives the wizard without showing it modally: load it, name the new year, then
    // press Next twice.
    accounting::MarcoEjercicio::setPresentador([](accounting::WizEjercicio& w) {
        w.Form_Load();
        w.caja("NOMBRE")->setText("EJERCICIO 2027");
        w.CmdSiguiente->click();
        w.CmdSiguiente->click();
    });
    // After creation, the slider's top rises to 3 and the table holds the new period's row.
    f.CmdCrearEjercicio->click();
    EXPECT_EQ(textos(), QStringList{"El ejercicio se creó con éxito"});
    EXPECT_EQ(f.SldrEjercicio->maximum(), 3);
    EXPECT_EQ(filas("SELECT Descripcion FROM MV_EJERCICIOS WHERE PERIODO = 3"),
              QStringList{"EJERCICIO 2027"});
}

} // namespace
