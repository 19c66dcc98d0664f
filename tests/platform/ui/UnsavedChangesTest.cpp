// Which windows count when the program is about to end: a window on screen, or one set aside for another
// that comes back to it, whose boxes hold something else than when it was loaded. A window closed, or set
// aside and then shown and closed, holds nothing the end would drop unasked. A choice stored as it is made
// is no change.

#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/UnsavedChanges.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Ventana {
    QWidget w;
    QLineEdit* caja = new QLineEdit(QStringLiteral("cargado"), &w);
    QRadioButton* opcion0 = new QRadioButton(QStringLiteral("0"), &w);
    QRadioButton* opcion1 = new QRadioButton(QStringLiteral("1"), &w);

    Ventana() {
        auto* columna = new QVBoxLayout(&w);
        columna->addWidget(caja);
        columna->addWidget(opcion0);
        columna->addWidget(opcion1);
        opcion0->setChecked(true);
        w.show();
        ui::rememberLoaded(w);
    }
};

class UnsavedChangesTest : public ::testing::Test {
protected:
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_{ui_};
};

TEST_F(UnsavedChangesTest, CuentaLaVentanaEnPantallaOApartadaNoLaCerrada) {
    const struct {
        const char* caso;
        std::function<void(QWidget&)> despues; // how the window with the change left the screen, if it did
        bool cuenta;
    } casos[] = {
        {"en pantalla", [](QWidget&) {}, true},
        {"cerrada", [](QWidget& w) { w.close(); }, false},
        {"oculta", [](QWidget& w) { w.hide(); }, false},
        {"apartada", [](QWidget& w) { ui::setAside(w); }, true},
        {"apartada dos veces",
         [](QWidget& w) {
             ui::setAside(w);
             ui::setAside(w);
         },
         true},
        {"apartada, vuelta y cerrada",
         [](QWidget& w) {
             ui::setAside(w);
             w.show();
             w.close();
         },
         false},
        {"apartada, vuelta y apartada otra vez",
         [](QWidget& w) {
             ui::setAside(w);
             w.show();
             ui::setAside(w);
         },
         true},
        {"apartada tras olvidar lo cargado",
         [](QWidget& w) {
             ui::forgetLoaded(w);
             ui::setAside(w);
         },
         false},
    };
    for (const auto& c : casos) {
        for (const bool cambiada : {false, true}) {
            SCOPED_TRACE(std::string(c.caso) + (cambiada ? ", con cambios" : ", sin cambios"));
            ui_ = ui::ScriptedInteraction();
            Ventana v;
            QWidget otra; // the window the program ends from
            otra.show();
            if (cambiada) v.caja->setText(QStringLiteral("escrito"));
            c.despues(v.w);
            ui_.queueMessageAnswer(core::kNo);
            const bool termina = ui::mayEndProgram(&otra);
            const bool pregunta = cambiada && c.cuenta;
            ASSERT_EQ(ui_.messages().size(), pregunta ? 1 : 0);
            if (pregunta) {
                EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Desea salir sin grabar?"));
                EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Atencion"));
            }
            EXPECT_EQ(termina, !pregunta) << "No keeps the program";
            // The window the action ends from says nothing, set aside or not.
            ui_ = ui::ScriptedInteraction();
            EXPECT_TRUE(ui::mayEndProgram(v.caja));
            EXPECT_TRUE(ui_.messages().isEmpty());
        }
    }
}

// A choice stored as it is made stops counting, both options of the group with it; what else was typed
// still counts, and the next choice, until stored, counts again.
TEST_F(UnsavedChangesTest, LoGrabadoAlElegirDejaDeContar) {
    Ventana v;
    v.opcion1->click();
    EXPECT_TRUE(ui::hasUnsavedChanges(v.w));
    ui::rememberStored(*v.opcion0);
    EXPECT_TRUE(ui::hasUnsavedChanges(v.w)) << "only the control stored stops counting";
    ui::rememberStored(*v.opcion1);
    EXPECT_FALSE(ui::hasUnsavedChanges(v.w));

    v.caja->setText(QStringLiteral("escrito"));
    v.opcion0->click();
    ui::rememberStored(*v.opcion0);
    ui::rememberStored(*v.opcion1);
    EXPECT_TRUE(ui::hasUnsavedChanges(v.w)) << "the box typed into still counts";
    v.caja->setText(QStringLiteral("cargado"));
    EXPECT_FALSE(ui::hasUnsavedChanges(v.w));

    // Stored before the window remembered anything (during its load), or after it forgot: nothing kept.
    ui::forgetLoaded(v.w);
    ui::rememberStored(*v.opcion1);
    EXPECT_FALSE(ui::hasUnsavedChanges(v.w));
}

} // namespace
