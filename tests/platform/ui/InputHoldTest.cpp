// The operator's input while a hold is taken: every kind of input a person gives a window (a click, a
// key on the focused button, a shortcut, the wheel, a context menu, the close
// box) reaches nothing but a window marked to take it, and reaches everything again once the hold ends.

#include "platform/ui/InputHold.h"
#include "support/CuadroDeCierre.h"
#include "support/Espera.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A window whose every handler counts what reached it.
class Ventana : public QWidget {
public:
    Ventana() {
        boton = new QPushButton(QStringLiteral("&Aceptar"), this);
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(boton);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++alcanzados; });
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        QObject::connect(f2, &QShortcut::activated, [this] { ++alcanzados; });
        resize(200, 100);
    }

    QPushButton* boton = nullptr;
    int alcanzados = 0;
    int cierres = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++cierres;
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override {
        ++alcanzados;
        event->accept();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++alcanzados;
        event->accept();
    }
};

void espontaneo(QWidget* w, QEvent& ev) {
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(w, &ev);
}

struct Entrada {
    const char* nombre;
    std::function<void(Ventana&)> dar;
};

const Entrada kEntradas[] = {
    {"clic", [](Ventana& v) { QTest::mouseClick(v.boton, Qt::LeftButton); }},
    {"espacio en el botón",
     [](Ventana& v) {
         v.boton->setFocus();
         QTest::keyClick(v.boton, Qt::Key_Space);
     }},
    {"F2", [](Ventana& v) { QTest::keyClick(&v, Qt::Key_F2); }},
    {"rueda",
     [](Ventana& v) {
         const QPointF p(5, 5);
         QWheelEvent ev(p, v.mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
         espontaneo(&v, ev);
     }},
    {"menú contextual",
     [](Ventana& v) {
         QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), v.mapToGlobal(QPoint(5, 5)));
         espontaneo(&v, ev);
     }},
    {"cuadro de cierre", [](Ventana& v) { testsupport::cerrarConLaCruz(v); }},
};

class InputHoldTest : public ::testing::Test {
protected:
    // The window shown and active, as the operator meets it.
    static std::unique_ptr<Ventana> mostrada() {
        auto v = std::make_unique<Ventana>();
        v->show();
        v->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get(), testsupport::kEsperaLarga));
        return v;
    }
    static int reached(const Ventana& v) { return v.alcanzados + v.cierres; }
};

TEST_F(InputHoldTest, NadaDelOperadorLlegaMientrasSeRetiene) {
    for (const Entrada& e : kEntradas) {
        auto v = mostrada();
        {
            const ui::InputHold retenida;
            e.dar(*v);
            EXPECT_EQ(reached(*v), 0) << e.nombre << " reached the window while held";
            EXPECT_TRUE(v->isVisible()) << e.nombre;
        }
        // Dropped, not kept for later: nothing arrives once the hold ends.
        QApplication::processEvents();
        EXPECT_EQ(reached(*v), 0) << e.nombre << " arrived after the hold";
        e.dar(*v);
        EXPECT_EQ(reached(*v), 1) << e.nombre << " without a hold";
    }
}

// The progress notice's window takes what it is given while the rest is held; the program's own close()
// still closes.
TEST_F(InputHoldTest, LaVentanaMarcadaYElCierreDelProgramaSiguen) {
    for (const Entrada& e : kEntradas) {
        auto v = mostrada();
        ui::takesInputWhileHeld(*v);
        const ui::InputHold retenida;
        e.dar(*v);
        EXPECT_EQ(reached(*v), 1) << e.nombre;
    }
    auto otra = mostrada();
    const ui::InputHold retenida;
    otra->close();
    EXPECT_EQ(otra->cierres, 1);
    EXPECT_FALSE(otra->isVisible());
}

TEST_F(InputHoldTest, LasRetencionesSeAnidan) {
    auto v = mostrada();
    std::optional<ui::InputHold> exterior(std::in_place);
    { const ui::InputHold interior; }
    EXPECT_TRUE(ui::inputHeld());
    QTest::mouseClick(v->boton, Qt::LeftButton);
    EXPECT_EQ(v->alcanzados, 0) << "the inner hold's end let input in under the outer one";
    exterior.reset();
    EXPECT_FALSE(ui::inputHeld());
    QTest::mouseClick(v->boton, Qt::LeftButton);
    EXPECT_EQ(v->alcanzados, 1);
}

// A window the program opens while input is held is reported, and can still be answered.
TEST_F(InputHoldTest, UnaVentanaAbiertaMientrasSeRetieneSeDiceYSePuedeUsar) {
    QStringList dichas;
    auto anterior = ui::setWaitWhileHeldReporter([&](const QString& que) { dichas << que; });
    {
        auto v = mostrada();
        const ui::InputHold retenida;
        QDialog dialogo(v.get());
        dialogo.setWindowTitle(QStringLiteral("Pregunta"));
        auto* si = new QPushButton(QStringLiteral("Sí"), &dialogo);
        int respuestas = 0;
        QObject::connect(si, &QPushButton::clicked, [&] { ++respuestas; });
        dialogo.show();
        QTest::mouseClick(si, Qt::LeftButton);
        EXPECT_EQ(respuestas, 1);
        ui::reportWaitWhileHeld(QStringLiteral("mensaje"));
    }
    ui::setWaitWhileHeldReporter(std::move(anterior));
    EXPECT_EQ(dichas, (QStringList{QStringLiteral("Pregunta"), QStringLiteral("mensaje")}));
}

// While a handler started by a click through the window runs and lets the event loop run, what is given
// to the windows through their platform windows reaches only the dialog that handler opened: a click into
// another window's box moves no focus and the keys typed after it reach nothing; its close box closes
// nothing; a click in the dialog reaches it, that dialog's own handler holds it in turn, and a window that
// handler opens takes input once it returned.
TEST_F(InputHoldTest, MientrasCorreUnManejadorSoloLlegaALoQueAbre) {
    auto otra = mostrada();
    auto* caja = new QLineEdit(otra.get());
    otra->layout()->addWidget(caja);
    auto v = mostrada();
    QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, v->boton->geometry().center());
    ASSERT_EQ(v->alcanzados, 1) << "a click through the window reaches its button";
    std::vector<std::string> fallas;
    int respuestas = 0, respuestasDentro = 0;
    QObject::connect(v->boton, &QPushButton::clicked, [&] {
        QWidget* foco = QApplication::focusWidget();
        QWidget* focoDeLaOtra = otra->focusWidget();
        QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, caja->geometry().center());
        QTest::keyClick(otra->windowHandle(), Qt::Key_9);
        if (QApplication::focusWidget() != foco || otra->focusWidget() != focoDeLaOtra)
            fallas.push_back("the focus moved");
        if (!caja->text().isEmpty()) fallas.push_back("the box took the keys");
        if (testsupport::cerrarConLaCruz(*otra)) fallas.push_back("the close box closed the other window");
        if (otra->alcanzados + otra->cierres != 0) fallas.push_back("the other window was reached");
        // A shortcut of its own window, which Qt tries before it hands the key to the window.
        const int antes = v->alcanzados;
        QTest::keyClick(v->windowHandle(), Qt::Key_F2);
        if (v->alcanzados != antes) fallas.push_back("a shortcut of its own window ran inside the handler");
        QDialog dialogo(v.get());
        auto* si = new QPushButton(QStringLiteral("Sí"), &dialogo);
        dialogo.resize(120, 60);
        si->setGeometry(10, 10, 100, 30);
        // A window the dialog's handler opens beside it (a list, a lookup) is the running handler's too.
        Ventana aparte;
        QObject::connect(si, &QPushButton::clicked, [&] {
            // The dialog's own handler: the dialog is held in turn.
            if (++respuestas == 1)
                QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, si->geometry().center());
            aparte.show();
        });
        dialogo.show();
        if (!QTest::qWaitForWindowExposed(&dialogo, testsupport::kEsperaLarga))
            fallas.push_back("the dialog never showed");
        QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, si->geometry().center());
        respuestasDentro = respuestas;
        if (!QTest::qWaitForWindowExposed(&aparte, testsupport::kEsperaLarga))
            fallas.push_back("the window beside never showed");
        QTest::mouseClick(aparte.windowHandle(), Qt::LeftButton, {}, aparte.boton->geometry().center());
        if (aparte.alcanzados != 1) fallas.push_back("the window the dialog's handler opened took nothing");
    });
    QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, v->boton->geometry().center());
    EXPECT_EQ(fallas, std::vector<std::string>());
    EXPECT_EQ(respuestasDentro, 1) << "the dialog the handler opened took its click once";
    EXPECT_FALSE(ui::handlerRuns());
    // Once the handler returned, everything takes input again.
    QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, caja->geometry().center());
    QTest::keyClick(otra->windowHandle(), Qt::Key_9);
    EXPECT_EQ(caja->text(), QStringLiteral("9"));
}

} // namespace
