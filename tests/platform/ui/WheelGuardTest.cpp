/*
 * Checks that ui::guardWheel, installed on the application, lets the mouse wheel change a box's
 * value only when that box has the focus. Over an unfocused box the wheel scrolls the page around
 * it and does not give the box the focus. Pagina puts the box at the top of a tall page inside a
 * scroll area, and ruedaAbajo delivers one notch down as the window system would. The suite runs
 * once for each kind of box in Caso: combo, editable combo, spin box, double spin box, date box
 * and slider.
 */
#include "platform/ui/WheelGuard.h"
#include "support/Espera.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A box near the top of a page taller than the window that scrolls it.
struct Pagina {
    // Once setWidget runs, the area owns pagina, and the layout makes caja a child of pagina.
    QScrollArea area;
    QWidget* pagina = new QWidget;
    QWidget* caja = nullptr;

    explicit Pagina(QWidget* c) : caja(c) {
        area.resize(300, 200);
        // A 2000-high page in a 200-high area gives the vertical scroll bar room to move, so a
        // scroll shows up as a value above 0.
        pagina->setMinimumSize(280, 2000);
        auto* columna = new QVBoxLayout(pagina);
        columna->addWidget(caja);
        columna->addStretch(1);
        area.setWidget(pagina);
        area.show();
        area.activateWindow();
        // Focus only takes effect in the active window, so the hasFocus checks in the test depend
        // on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area, testsupport::kEsperaLarga));
    }
};

// The wheel turned one notch down over the box, as the window system delivers it: spontaneous, so
// the application gives the focus by the wheel and hands an ignored wheel on to the parents.
void ruedaAbajo(QWidget* w) {
    // This is the centre of the widget in its own coordinates: a 100x30 box gives (50, 15).
    const QPointF punto(w->width() / 2.0, w->height() / 2.0);
    // An angle delta of (0, -120) is one notch down. The pixel delta is empty and the direction is
    // not inverted.
    QWheelEvent ev(punto, w->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(w, &ev);
}

struct Caso {
    const char* nombre;
    // Each test builds a fresh box. valor turns the box's value into text, so every kind of box is
    // compared the same way.
    std::function<QWidget*()> crear;
    std::function<QString(QWidget*)> valor;
};

class WheelGuardTest : public ::testing::TestWithParam<Caso> {
protected:
    // This runs once before the suite's tests, so every case sees the guard already installed.
    static void SetUpTestSuite() { ui::guardWheel(*qApp); }
};

// Over a box without the focus the page scrolls and the value stays; in the focused box the wheel
// changes the value as before.
TEST_P(WheelGuardTest, OnlyTheFocusedBoxTakesTheWheel) {
    const Caso& caso = GetParam();
    Pagina p(caso.crear());
    QWidget* caja = p.caja;
    // otra holds the focus, so the box starts unfocused.
    QWidget* otra = new QWidget(p.pagina);
    otra->setFocusPolicy(Qt::StrongFocus);
    otra->show();
    otra->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(otra->hasFocus());
    const QString antes = caso.valor(caja);
    // A wheel-focus policy would let the notch itself focus the box.
    ASSERT_EQ(caja->focusPolicy(), Qt::StrongFocus) << caso.nombre << ": the wheel would give it the focus";

    ruedaAbajo(caja);
    EXPECT_EQ(caso.valor(caja), antes) << caso.nombre << ": the value changed without the focus";
    EXPECT_GT(p.area.verticalScrollBar()->value(), 0) << caso.nombre << ": the page did not scroll";
    EXPECT_FALSE(caja->hasFocus()) << caso.nombre << ": the wheel gave it the focus";

    // The scroll bar goes back to 0 so the second half can show that the page did not move.
    p.area.verticalScrollBar()->setValue(0);
    caja->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(caja->hasFocus());
    ruedaAbajo(caja);
    EXPECT_NE(caso.valor(caja), antes) << caso.nombre << ": the focused box ignored the wheel";
    EXPECT_EQ(p.area.verticalScrollBar()->value(), 0) << caso.nombre;
}

QWidget* combo(bool editable) {
    auto* c = new QComboBox;
    c->setEditable(editable);
    // The combo starts on the first of four items, so one notch down moves it to another item.
    c->addItems({"1 - RESPONSABLE INSCRIPTO", "2 - NO INSCRIPTO", "3 - EXENTO", "4 - CONSUMIDOR FINAL"});
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WheelGuardTest,
    ::testing::Values(
        Caso{"combo", [] { return combo(false); },
             [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        Caso{"editable combo", [] { return combo(true); },
             [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        Caso{"spin box",
             [] {
                 auto* s = new QSpinBox;
                 // 5 lies inside the default range, away from both ends, so one notch changes it.
                 // 50 on the slider works the same way.
                 s->setValue(5);
                 return s;
             },
             [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        Caso{"double spin box",
             [] {
                 auto* s = new QDoubleSpinBox;
                 s->setValue(5);
                 return s;
             },
             [](QWidget* w) { return QString::number(static_cast<QDoubleSpinBox*>(w)->value()); }},
        Caso{"date box", [] { return new QDateEdit(QDate(2026, 6, 15)); },
             [](QWidget* w) { return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate); }},
        Caso{"slider",
             [] {
                 auto* s = new QSlider(Qt::Horizontal);
                 s->setValue(50);
                 return s;
             },
             [](QWidget* w) { return QString::number(static_cast<QSlider*>(w)->value()); }}),
    [](const ::testing::TestParamInfo<Caso>& info) {
        // Test names may not contain spaces, so "double spin box" becomes "double_spin_box".
        std::string nombre = info.param.nombre;
        for (char& c : nombre)
            if (c == ' ') c = '_';
        return nombre;
    });

} // namespace
