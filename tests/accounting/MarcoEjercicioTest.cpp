// The fiscal-year frame: the slider over the years, what may be edited in each state, and the wizard
// for the first or the next year.

#include "ContabilidadFixture.h"

#include "accounting/MarcoEjercicio.h"
#include "accounting/WizEjercicio.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using accounting::MarcoEjercicio;
using accounting::WizEjercicio;

namespace {

// The frame's controls as the settings form binds them, filled as the generic load leaves them.
struct Formulario {
    // The six boxes get DataField tags and the texts the generic load would leave for year 2,
    // 2026, with operating dates different from the year's own dates (01/03 and 30/11). The
    // frame's later copy of the year's dates over them therefore shows in the tests.
    Formulario() {
        auto* capa = new QVBoxLayout(&ventana);
        // The order of these names is the order the enum in MarcoEjercicioTest uses as indexes
        // into cajas, so kPeriodo is 0 and kOperHasta is 5. Reordering one without the other
        // breaks every caja(k) lookup.
        const char* const campos[] = {"PERIODO",       "DESCRIPCION",    "[FECHA Hasta]",
                                      "[FECHA DESDE]", "FECHAOPERDESDE", "FECHAOPERHasta"};
        const char* const valores[] = {"2",          "EJERCICIO 2026", "31/12/2026",
                                       "01/01/2026", "01/03/2026",     "30/11/2026"};
        for (int i = 0; i < 6; ++i) {
            auto* caja = new QLineEdit(QString::fromUtf8(valores[i]), &ventana);
            caja->setProperty("DataField", QString::fromLatin1(campos[i]));
            capa->addWidget(caja);
            cajas << caja;
        }
        cerrado = new QCheckBox("Ejercicio Cerrado", &ventana);
        slider = new QSlider(Qt::Horizontal, &ventana);
        boton = new QPushButton("Asistente para crear nuevo &Ejercicio", &ventana);
        // The frame is built only after every control exists, and its parent is ventana.
        // Destroying ventana therefore deletes the frame together with the widgets it was given.
        marco = new MarcoEjercicio({cajas.cbegin(), cajas.cend()}, cerrado, slider, boton, &ventana);
    }
    // The texts come back in box order, so the QStringList literals in the tests read: number,
    // name, end, start, operating start, operating end.
    QStringList textos() const {
        QStringList t;
        for (QLineEdit* caja : cajas) t << caja->text();
        return t;
    }

    // ventana is held by value and parents every widget, so the raw pointers below stay valid
    // exactly as long as the Formulario does.
    QWidget ventana;
    QList<QLineEdit*> cajas;
    QCheckBox* cerrado;
    QSlider* slider;
    QPushButton* boton;
    MarcoEjercicio* marco;
};

// Members are initialized in declaration order, so f is fully built before cerrado, slider, boton
// and marco copy its pointers. Moving f below them would copy uninitialized pointers.
class MarcoEjercicioTest : public ContabilidadDb {
protected:
    QStringList textos() const { return f.textos(); }
    QLineEdit* caja(int i) const { return f.cajas[i]; }
    enum { kPeriodo, kNombre, kHasta, kDesde, kOperDesde, kOperHasta };

    Formulario f;
    QCheckBox* cerrado = f.cerrado;
    QSlider* slider = f.slider;
    QPushButton* boton = f.boton;
    MarcoEjercicio* marco = f.marco;
};

// The demo data gives years 1 and 2 with 2 current. The operating dates 01/03/2026 and 30/11/2026
// become 01/01/2026 and 31/12/2026, the year's own start and end.
TEST_F(MarcoEjercicioTest, LosEjerciciosLlenanElSliderYMuestranElVigente) {
    marco->Datos_Ejercicios();
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 2);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(textos(),
              (QStringList{"2", "EJERCICIO 2026", "31/12/2026", "01/01/2026", "01/01/2026", "31/12/2026"}));
    EXPECT_TRUE(caja(kDesde)->isReadOnly());
    EXPECT_FALSE(caja(kHasta)->isReadOnly());
    EXPECT_FALSE(cerrado->isEnabled());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// One Left key moves the slider from 2 to 1, which loads year 1. Year 1 is closed, so the box is
// checked, but it stays disabled.
TEST_F(MarcoEjercicioTest, MoverElSliderMuestraElEjercicioYCopiaSusFechas) {
    marco->Datos_Ejercicios();
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(textos(),
              (QStringList{"1", "EJERCICIO 2025", "31/12/2025", "01/01/2025", "01/01/2025", "31/12/2025"}));
    EXPECT_TRUE(cerrado->isChecked());
    EXPECT_FALSE(cerrado->isEnabled());
}

// The name is editable only while the year is neither closed nor cancelled. The end date is
// editable only when, in addition, no later year exists. The closed box is checked from the
// Cerrado column alone, even when the cancellation mark is NULL.
TEST_F(MarcoEjercicioTest, LoQueSePuedeEditarSegunElEstadoDelEjercicio) {
    struct Caso {
        const char* nombre;
        const char* cerrado;
        const char* cancelacion;
        bool siguiente;
        bool nombreEditable, hastaEditable, marcado;
    } const casos[] = {
        {"abierto, sin siguiente", "0", "0", false, true, true, false},
        {"abierto, con siguiente", "0", "0", true, true, false, false},
        {"cerrado", "1", "0", false, false, false, true},
        {"cancelado", "0", "1", false, false, false, false},
        {"cerrado, sin marca de cancelación", "1", "NULL", false, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case rebuilds years 4 and 5 (and 6 when asked) and sets Periodo to 5, so the one
        // frame reloads from a known state.
        sinEjercicios();
        ejercicio(4, "2024-01-01", "2024-12-31", "1");
        ejercicio(5, "2025-01-01", "2025-12-31", c.cerrado, c.cancelacion);
        if (c.siguiente) ejercicio(6, "2026-01-01", "2026-12-31");
        qinw::parametros().GrabarParametro("Periodo", 5);
        marco->Datos_Ejercicios();
        EXPECT_EQ(slider->value(), 5);
        EXPECT_EQ(caja(kNombre)->text(), "EJERCICIO 5");
        EXPECT_EQ(caja(kNombre)->isReadOnly(), !c.nombreEditable);
        EXPECT_TRUE(caja(kDesde)->isReadOnly());
        EXPECT_EQ(caja(kHasta)->isReadOnly(), !c.hastaEditable);
        EXPECT_EQ(cerrado->isChecked(), c.marcado);
        EXPECT_FALSE(cerrado->isEnabled());
        EXPECT_EQ(caja(kOperDesde)->text(), "01/01/2025");
    }
}

// Each case uses a fresh Formulario and expects exactly one "Uso no válido de Null" box. With a
// NULL description, the boxes after the number keep the form's 2026 texts. With NULL marks, the
// name and dates of 2025 are filled before the load stops.
TEST_F(MarcoEjercicioTest, UnEjercicioSinNombreOSinMarcasSeMuestraHastaDondeLlega) {
    struct Caso {
        const char* nombre;
        const char* descripcion;
        const char* cerrado;
        const char* cancelacion;
        QStringList textos; // number, name, end, start, operating start and end
    } const casos[] = {
        {"sin nombre",
         "NULL",
         "0",
         "0",
         {"5", "EJERCICIO 2026", "31/12/2026", "01/01/2026", "01/01/2026", "31/12/2026"}},
        {"sin marcas",
         "'EJERCICIO 5'",
         "NULL",
         "NULL",
         {"5", "EJERCICIO 5", "31/12/2025", "01/01/2025", "01/01/2025", "31/12/2025"}},
        {"abierto, sin marca de cancelación",
         "'EJERCICIO 5'",
         "0",
         "NULL",
         {"5", "EJERCICIO 5", "31/12/2025", "01/01/2025", "01/01/2025", "31/12/2025"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Formulario otro;
        // ui_ keeps every message across iterations, so the count before this case locates the one
        // message this case adds.
        const qsizetype antes = ui_.messages().size();
        sinEjercicios();
        ejercicio(4, "2024-01-01", "2024-12-31", "1");
        ejercicio(5, "2025-01-01", "2025-12-31", c.cerrado, c.cancelacion);
        ejecutar(
            QStringLiteral("UPDATE MV_EJERCICIOS SET Descripcion = %1 WHERE PERIODO = 5").arg(c.descripcion));
        qinw::parametros().GrabarParametro("Periodo", 5);
        otro.marco->Datos_Ejercicios();
        ASSERT_EQ(ui_.messages().size(), antes + 1);
        EXPECT_EQ(ui_.messages()[antes].text, "Uso no válido de Null");
        EXPECT_EQ(ui_.messages()[antes].flags, ui::kOkOnly | ui::kCritical);
        EXPECT_EQ(ui_.messages()[antes].title, "Aviso al operador");
        EXPECT_EQ(otro.textos(), c.textos);
        EXPECT_FALSE(otro.cerrado->isEnabled());
    }
}

// The slider still lands on 2, between years 1 and 3, although year 2 has no row. The boxes keep
// their loaded texts, and the operating dates are copied from those boxes' own start and end.
TEST_F(MarcoEjercicioTest, UnNumeroSinEjercicioDejaLasCajasYCopiaSusFechas) {
    sinEjercicios();
    ejercicio(1, "2024-01-01", "2024-12-31", "1");
    ejercicio(3, "2026-01-01", "2026-12-31");
    marco->Datos_Ejercicios(); // the form shows year 2, which has no row
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(textos(),
              (QStringList{"2", "EJERCICIO 2026", "31/12/2026", "01/01/2026", "01/01/2026", "31/12/2026"}));
}

TEST_F(MarcoEjercicioTest, SinEjerciciosTodoQuedaDeshabilitado) {
    sinEjercicios();
    marco->Datos_Ejercicios();
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(caja(kNombre)->isEnabled());
    EXPECT_FALSE(caja(kDesde)->isEnabled());
    EXPECT_FALSE(caja(kHasta)->isEnabled());
    EXPECT_FALSE(cerrado->isEnabled());
    // Datos_Ejercicios disables the name, date, closed and slider controls here, but leaves the
    // number box enabled.
    EXPECT_TRUE(caja(kPeriodo)->isEnabled()); // never touched here
}

// Removing PERIODO makes the wizard open on its number step with the start date editable. The
// presenter lambda replaces showing the wizard and drives it through number 5, name and dates.
// Afterwards the slider spans 5 to 6 but stays disabled, and only the end date stays enabled.
TEST_F(MarcoEjercicioTest, ElPrimerEjercicioPorElAsistente) {
    sinEjercicios();
    borrar("PERIODO"); // a fresh installation
    guardar("UsaMultilesMonedas", "NO");
    bool pidioNumero = false, desdeLibre = false;
    MarcoEjercicio::setPresentador([&](WizEjercicio& w) {
        w.Form_Load();
        pidioNumero = w.SSTab1->currentIndex() == 0;
        desdeLibre = w.caja("FECHA_DESDE")->isEnabled();
        w.caja("NRO_PERIODO")->setText("5");
        w.CmdSiguiente->click();
        w.caja("NOMBRE")->setText("PRIMERO");
        w.CmdSiguiente->click();
        w.caja("FECHA_DESDE")->setText("01/04/2026");
        w.caja("FECHA_HASTA")->setText("31/03/2027");
        w.CmdSiguiente->click();
    });
    boton->click();
    EXPECT_TRUE(pidioNumero);
    EXPECT_TRUE(desdeLibre);
    EXPECT_EQ(qinw::parametros().LeerParametro("PERIODO"), "5");
    EXPECT_EQ(slider->minimum(), 5);
    EXPECT_EQ(slider->maximum(), 6);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(caja(kNombre)->isEnabled());
    EXPECT_TRUE(caja(kHasta)->isEnabled());
    EXPECT_EQ(textos(),
              (QStringList{"5", "PRIMERO", "31/03/2027", "01/04/2026", "01/04/2026", "31/03/2027"}));
}

// Cancelling the first-year wizard still writes the Periodo parameter, as "0", and the slider
// stays disabled.
TEST_F(MarcoEjercicioTest, CerrarElAsistenteDelPrimerEjercicioGuardaCero) {
    sinEjercicios();
    MarcoEjercicio::setPresentador([](WizEjercicio& w) {
        w.Form_Load();
        w.Cmdcancelar->click();
    });
    boton->click();
    EXPECT_TRUE(qinw::parametros().Existe("Periodo"));
    EXPECT_EQ(qinw::parametros().LeerParametro("Periodo"), "0");
    EXPECT_FALSE(slider->isEnabled());
}

// The proposed start is the day after the last end, and the proposed end is one calendar year
// after that end. For example, the end 2024-02-29 gives 01/03/2024 to 28/02/2025. The start box is
// disabled, and the number step is skipped.
TEST_F(MarcoEjercicioTest, ElSiguienteEjercicioSeProponeDesdeElFinDelUltimo) {
    struct Caso {
        const char* ultimoHasta;
        const char* desde;
        const char* hasta;
    } const casos[] = {
        {"2024-12-31", "01/01/2025", "31/12/2025"},
        {"2023-02-28", "01/03/2023", "28/02/2024"}, // a calendar year after the end, not a full year
        {"2023-03-31", "01/04/2023", "31/03/2024"},
        {"2024-02-29", "01/03/2024", "28/02/2025"},
        {"2025-06-30", "01/07/2025", "30/06/2026"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ultimoHasta);
        sinEjercicios();
        ejercicio(1, "2020-01-01", c.ultimoHasta, "1");
        guardar("PERIODO", "1");
        QString desde, hasta;
        bool fija = false, pidioNumero = true;
        MarcoEjercicio::setPresentador([&](WizEjercicio& w) {
            w.Form_Load();
            desde = w.caja("FECHA_DESDE")->text();
            hasta = w.caja("FECHA_HASTA")->text();
            fija = !w.caja("FECHA_DESDE")->isEnabled();
            pidioNumero = w.pPedirNroEjercicioInicial;
            w.Cmdcancelar->click();
        });
        Formulario otro; // a fresh form, whose rules object reads the current year
        otro.boton->click();
        EXPECT_EQ(QStringList({desde, hasta}), QStringList({c.desde, c.hasta}));
        EXPECT_TRUE(fija);
        EXPECT_FALSE(pidioNumero);
    }
}

// On the demo years, the presenter names the proposed year and clicks Siguiente twice to create
// year 3.
TEST_F(MarcoEjercicioTest, ElSiguienteEjercicioCreadoApareceEnElSlider) {
    MarcoEjercicio::setPresentador([](WizEjercicio& w) {
        w.Form_Load();
        w.caja("NOMBRE")->setText("EJERCICIO 2027");
        w.CmdSiguiente->click();
        w.CmdSiguiente->click();
    });
    marco->Datos_Ejercicios();
    boton->click();
    EXPECT_EQ(slider->maximum(), 3);
    EXPECT_EQ(slider->value(), 2); // the form still shows the current year
    // This fails only if the end box is both enabled and writable. Since 2026 now has a following
    // year, either disabled or read-only passes.
    EXPECT_FALSE(caja(kHasta)->isEnabled() && !caja(kHasta)->isReadOnly()); // 2026 is now followed by 2027
    // Moving the slider to 3 loads the new year and copies its end, 31/12/2027, into the operating
    // end.
    slider->setValue(3);
    EXPECT_EQ(caja(kNombre)->text(), "EJERCICIO 2027");
    EXPECT_EQ(caja(kOperHasta)->text(), "31/12/2027");
}

} // namespace
