// The operator's input while a hold is taken: every kind of input a person gives a window (a click, a
// key on the focused button, a shortcut, the wheel, a context menu, the close
// box) reaches nothing but a window marked to take it, and reaches everything again once the hold ends.
// And while a handler of the program's runs, by whatever road it was started: input reaches only what it
// opens, in its nested event loops too, and a notice from outside waits until it returned.

#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"
#include "support/CuadroDeCierre.h"
#include "support/Espera.h"
#include "support/Guardias.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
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

// A handler of the program's (a slot run through ui::connect), started by each road a person or the program
// takes to it. While it runs, and while a dialog it opened waits in its own event loop, what is given
// through the platform windows reaches the dialog and nothing else: not the other window's button, nor its
// box, nor the handler's own window (its button pressed again, its close box).
class Caminos : public QDialog {
public:
    Caminos() {
        caja = new QLineEdit(this);
        boton = new QPushButton(QStringLiteral("&Aceptar"), this);
        boton->setDefault(true);
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(caja);
        capa->addWidget(boton);
        menu = new QMenu(this);
        accion = menu->addAction(QStringLiteral("&Grabar"));
        resize(220, 120);
        ui::connect(boton, &QPushButton::clicked, this, [this] { trabajar(); });
        ui::connect(accion, &QAction::triggered, this, [this] { trabajar(); });
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        ui::connect(f2, &QShortcut::activated, this, [this] { trabajar(); });
        ui::connect(
            this, &QObject::objectNameChanged, this, [this] { trabajar(); }, Qt::QueuedConnection);
        reloj = new QTimer(this);
        reloj->setSingleShot(true);
        ui::connect(reloj, &QTimer::timeout, this, [this] { trabajar(); });
    }

    QLineEdit* caja = nullptr;
    QPushButton* boton = nullptr;
    QMenu* menu = nullptr;
    QAction* accion = nullptr;
    QTimer* reloj = nullptr;
    Ventana* otra = nullptr;
    int trabajos = 0;
    bool respondida = false;
    std::vector<std::string> fallas;

private:
    // What the operator tries while the handler works: each try that reaches anything is a fault.
    void probar(const char* cuando) {
        const int antes = otra->alcanzados + otra->cierres;
        QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, otra->boton->geometry().center());
        QTest::keyClick(otra->windowHandle(), Qt::Key_F2);
        testsupport::cerrarConLaCruz(*otra);
        if (otra->alcanzados + otra->cierres != antes)
            fallas.push_back(std::string("the other window was reached ") + cuando);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, caja->geometry().center());
        QTest::keyClick(windowHandle(), Qt::Key_9);
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, boton->geometry().center());
        if (!caja->text().isEmpty()) fallas.push_back(std::string("its own box took keys ") + cuando);
        if (testsupport::cerrarConLaCruz(*this))
            fallas.push_back(std::string("its close box closed it ") + cuando);
    }

    void trabajar() {
        if (++trabajos > 1) {
            fallas.push_back("the handler ran again inside itself");
            return;
        }
        QApplication::processEvents();
        probar("at its first read");
        // A question: a dialog it opens, which waits in an event loop of its own.
        QDialog pregunta(this);
        auto* si = new QPushButton(QStringLiteral("Sí"), &pregunta);
        si->setGeometry(10, 10, 100, 30);
        pregunta.resize(120, 60);
        QObject::connect(si, &QPushButton::clicked, &pregunta, [&] {
            respondida = true;
            pregunta.accept();
        });
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitForWindowExposed(&pregunta)) fallas.push_back("the question never showed");
            probar("while its question waits");
            QTest::mouseClick(pregunta.windowHandle(), Qt::LeftButton, {}, si->geometry().center());
            if (pregunta.isVisible()) {
                fallas.push_back("the question it opened took no click");
                pregunta.reject();
            }
        });
        pregunta.exec();
        probar("after its question");
    }
};

struct Camino {
    const char* nombre;
    std::function<void(Caminos&)> dar;
};

const Camino kCaminos[] = {
    {"mouse",
     [](Caminos& v) {
         QTest::mouseClick(v.windowHandle(), Qt::LeftButton, {}, v.boton->geometry().center());
     }},
    // Qt clicks the button from a timer, a while after the key.
    {"mnemonic", [](Caminos& v) { QTest::keyClick(v.windowHandle(), Qt::Key_A, Qt::AltModifier); }},
    {"Space on the focused button",
     [](Caminos& v) {
         v.boton->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Space);
     }},
    {"Enter on the focused button",
     [](Caminos& v) {
         v.boton->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Return);
     }},
    {"Enter on the default button",
     [](Caminos& v) {
         v.caja->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Return);
     }},
    {"shortcut key F2", [](Caminos& v) { QTest::keyClick(v.windowHandle(), Qt::Key_F2); }},
    {"menu",
     [](Caminos& v) {
         v.menu->popup(v.mapToGlobal(QPoint(5, 5)));
         if (!QTest::qWaitForWindowExposed(v.menu)) return;
         QTest::mouseClick(v.menu->windowHandle(), Qt::LeftButton, {},
                           v.menu->actionGeometry(v.accion).center());
     }},
    {"queued call", [](Caminos& v) { v.setObjectName(QStringLiteral("otro nombre")); }},
    {"timer", [](Caminos& v) { v.reloj->start(1); }},
};

TEST_F(InputHoldTest, CadaCaminoAUnManejadorLoRetieneHastaQueVuelve) {
    // The handler's question is answered by the test's own timer, through its window.
    const testsupport::Contestador propio;
    for (const Camino& c : kCaminos) {
        auto otra = mostrada();
        Caminos v;
        v.otra = otra.get();
        v.show();
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v)) << c.nombre;
        c.dar(v);
        // Started now or from the event loop; the bound is only for a road that never reaches it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.trabajos > 0 && !ui::handlerRuns(); }, 20000))
            << c.nombre << ": the handler never ran";
        EXPECT_EQ(v.fallas, std::vector<std::string>()) << c.nombre;
        EXPECT_TRUE(v.respondida) << c.nombre;
        EXPECT_EQ(v.trabajos, 1) << c.nombre;
        EXPECT_TRUE(v.isVisible()) << c.nombre;
    }
}

// A notice from outside that arrives while a handler runs (a viewer that ends, a late reply) is shown once
// the handler returned, from the event loop; one that arrives while a hold is taken, once it ends.
TEST_F(InputHoldTest, UnAvisoDeAfueraEsperaAQueNoCorraNingunManejador) {
    auto v = mostrada();
    QStringList orden;
    ui::connect(v->boton, &QPushButton::clicked, v.get(), [&] {
        orden << QStringLiteral("handler starts");
        ui::whenNoHandlerRuns([&] { orden << QStringLiteral("notice 1"); });
        QApplication::processEvents();
        {
            QDialog pregunta(v.get());
            QTimer::singleShot(0, &pregunta, [&] { pregunta.accept(); });
            pregunta.exec();
        }
        QApplication::processEvents();
        ui::whenNoHandlerRuns([&] { orden << QStringLiteral("notice 2"); });
        QApplication::processEvents();
        orden << QStringLiteral("handler ends");
    });
    QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, v->boton->geometry().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return orden.size() >= 4; }, 20000));
    EXPECT_EQ(orden, (QStringList{QStringLiteral("handler starts"), QStringLiteral("handler ends"),
                                  QStringLiteral("notice 1"), QStringLiteral("notice 2")}));
    orden.clear();
    {
        const ui::InputHold retenida;
        ui::whenNoHandlerRuns([&] { orden << QStringLiteral("notice 3"); });
        QApplication::processEvents();
        EXPECT_TRUE(orden.isEmpty()) << "a notice showed while a transaction held the input";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !orden.isEmpty(); }, 20000));
    EXPECT_EQ(orden, QStringList{QStringLiteral("notice 3")});
}

// A window as the program's are: a box, a default "Aceptar", a "Grabar" that is not the default (as the
// program sets its buttons, so that Enter in a box presses only the default), and F2. Each handler notes
// what it met when it started and when it returned: the box's text, and whether the other window or this
// one's close had been reached by then.
class Tecleada : public QDialog {
public:
    explicit Tecleada(Ventana& otra) : otra_(otra) {
        caja = new QLineEdit(this);
        aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
        aceptar->setDefault(true);
        grabar = new QPushButton(QStringLiteral("&Grabar"), this);
        grabar->setAutoDefault(false);
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(caja);
        capa->addWidget(aceptar);
        capa->addWidget(grabar);
        resize(220, 140);
        ui::connect(aceptar, &QPushButton::clicked, this, [this] { trabajar("Aceptar"); });
        ui::connect(grabar, &QPushButton::clicked, this, [this] { trabajar("Grabar"); });
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        ui::connect(f2, &QShortcut::activated, this, [this] { trabajar("F2"); });
    }

    QLineEdit* caja = nullptr;
    QPushButton* aceptar = nullptr;
    QPushButton* grabar = nullptr;
    std::vector<std::string> corridos; // the handlers that ran, in order
    std::vector<std::string> fallas;
    int cierres = 0;
    bool corriendo = false;

private:
    void notar(const char* cual, const char* cuando) {
        if (!caja->text().isEmpty())
            fallas.push_back(std::string(cual) + " " + cuando +
                             ": the box held what was typed after the key");
        if (otra_.alcanzados + otra_.cierres != 0)
            fallas.push_back(std::string(cual) + " " + cuando + ": the other window had been reached");
        if (cierres != 0) fallas.push_back(std::string(cual) + " " + cuando + ": its window had been closed");
    }
    void trabajar(const char* cual) {
        if (corriendo) fallas.push_back(std::string(cual) + " ran inside a handler of the window");
        corridos.push_back(cual);
        corriendo = true;
        notar(cual, "at its start");
        // The save's reads let the event loop run.
        QApplication::processEvents();
        notar(cual, "at its end");
        corriendo = false;
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        ++cierres;
        event->accept();
    }

private:
    Ventana& otra_;
};

struct Tecla {
    const char* nombre;
    const char* manejador; // the handler it presses
    std::function<void(Tecleada&)> dar;
};

const Tecla kTeclas[] = {
    // Qt holds the button down and clicks it from a timer, a while after the key.
    {"Alt+A", "Aceptar", [](Tecleada& v) { QTest::keyClick(v.windowHandle(), Qt::Key_A, Qt::AltModifier); }},
    {"Alt+G", "Grabar", [](Tecleada& v) { QTest::keyClick(v.windowHandle(), Qt::Key_G, Qt::AltModifier); }},
    {"Space on Grabar", "Grabar",
     [](Tecleada& v) {
         v.grabar->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Space);
     }},
    {"Enter on Grabar", "Grabar",
     [](Tecleada& v) {
         v.grabar->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Return);
     }},
    {"keypad Enter on Grabar", "Grabar",
     [](Tecleada& v) {
         v.grabar->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
     }},
    {"Enter on Aceptar", "Aceptar",
     [](Tecleada& v) {
         v.aceptar->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Return);
     }},
    {"Enter in the box, the default button", "Aceptar",
     [](Tecleada& v) {
         v.caja->setFocus();
         QTest::keyClick(v.windowHandle(), Qt::Key_Return);
     }},
    {"F2", "F2", [](Tecleada& v) { QTest::keyClick(v.windowHandle(), Qt::Key_F2); }},
};

// What the operator does at once after the key, before the click Qt gives for it may have come: each
// through the platform windows, as the window system gives it.
struct Siguiente {
    const char* nombre;
    // Given the window, the other window and the handler the key presses; none: the same key again.
    std::function<void(Tecleada&, Ventana&, const std::string&)> dar;
};

const Siguiente kSiguientes[] = {
    {"a click on the other window's button",
     [](Tecleada&, Ventana& otra, const std::string&) {
         QTest::mouseClick(otra.windowHandle(), Qt::LeftButton, {}, otra.boton->geometry().center());
     }},
    {"the letter of another of its buttons",
     [](Tecleada& v, Ventana&, const std::string& manejador) {
         QTest::keyClick(v.windowHandle(), manejador == "Grabar" ? Qt::Key_A : Qt::Key_G, Qt::AltModifier);
     }},
    {"the other window's close box",
     [](Tecleada&, Ventana& otra, const std::string&) { testsupport::cerrarConLaCruz(otra); }},
    {"typing into its box",
     [](Tecleada& v, Ventana&, const std::string&) {
         QTest::mouseClick(v.windowHandle(), Qt::LeftButton, {}, v.caja->geometry().center());
         QTest::keyClick(v.windowHandle(), Qt::Key_9);
         QTest::keyClick(v.windowHandle(), Qt::Key_9);
     }},
    {"typing into the focused box",
     [](Tecleada& v, Ventana&, const std::string&) {
         QTest::keyClick(v.windowHandle(), Qt::Key_9);
         QTest::keyClick(v.windowHandle(), Qt::Key_9);
     }},
    {"its close box", [](Tecleada& v, Ventana&, const std::string&) { testsupport::cerrarConLaCruz(v); }},
    {"the same key again", {}},
};

// A button pressed from the keyboard is pressed from the key: from the key's delivery until the handler it
// starts has returned, whether Qt gives the click at once (Space, Enter, a shortcut) or from a timer a while
// later (the button's letter), what the operator does next reaches nothing the handler did not open. Given
// inside that while, it is dropped; given after a click that came at once, it comes after the handler.
TEST_F(InputHoldTest, UnaTeclaRetieneDesdeSuEntregaHastaQueVuelveElManejador) {
    for (const Tecla& t : kTeclas) {
        for (const Siguiente& s : kSiguientes) {
            const std::string caso = std::string(t.nombre) + ", then " + s.nombre;
            auto otra = mostrada();
            Tecleada v(*otra);
            v.show();
            v.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&v)) << caso;
            if (!s.dar) v.caja->setFocus();
            t.dar(v);
            if (s.dar)
                s.dar(v, *otra, t.manejador);
            else
                t.dar(v);
            // A click from a timer comes from the event loop; the bound is only for one that never comes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !v.corridos.empty() && !ui::handlerRuns(); },
                                        testsupport::kEsperaLarga))
                << caso << ": the handler never ran";
            // The key's handler first; the next input runs its own (another button's letter, the same key)
            // only once that one returned, never inside it.
            if (!v.corridos.empty()) {
                EXPECT_EQ(v.corridos.front(), t.manejador) << caso;
            }
            EXPECT_EQ(v.fallas, std::vector<std::string>()) << caso;
            // The hold ended with the handler: the other window takes input again.
            const int antes = otra->alcanzados;
            QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, otra->boton->geometry().center());
            EXPECT_EQ(otra->alcanzados, antes + 1) << caso << ": input stayed held after the handler";
        }
    }
}

// A key that holds a button down gives no click when the button goes before Qt's timer clicks it; a
// button hidden or disabled meanwhile is still clicked by Qt. Either way the hold ends: the operator is never
// left with input held and nothing running.
TEST_F(InputHoldTest, UnaTeclaSinClicNoRetieneParaSiempre) {
    const struct {
        const char* nombre;
        std::function<void(std::unique_ptr<Tecleada>&)> entretanto;
    } casos[] = {
        {"deleted", [](std::unique_ptr<Tecleada>& v) { v.reset(); }},
        {"hidden", [](std::unique_ptr<Tecleada>& v) { v->aceptar->hide(); }},
        {"disabled", [](std::unique_ptr<Tecleada>& v) { v->aceptar->setEnabled(false); }},
        {"its window closed", [](std::unique_ptr<Tecleada>& v) { v->close(); }},
    };
    for (const auto& c : casos) {
        auto otra = mostrada();
        auto v = std::make_unique<Tecleada>(*otra);
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get())) << c.nombre;
        QTest::keyClick(v->windowHandle(), Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(v->aceptar->isDown()) << c.nombre << ": the key held no button down";
        c.entretanto(v);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ui::handlerRuns(); }, testsupport::kEsperaLarga))
            << c.nombre << ": input stayed held";
        QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, otra->boton->geometry().center());
        EXPECT_EQ(otra->alcanzados, 1) << c.nombre;
    }
}

// Enter on a focused button presses that button, in a window of its own as in a dialog, whatever button is
// the dialog's default.
TEST_F(InputHoldTest, EnterPulsaElBotonEnfocado) {
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        const Qt::KeyboardModifiers teclado = tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        auto v = mostrada();
        v->boton->setFocus();
        QTest::keyClick(v->windowHandle(), tecla, teclado);
        EXPECT_EQ(v->alcanzados, 1) << "a window's own button, key " << tecla;
        // Not a button: Enter in a box presses nothing of the window.
        auto* caja = new QLineEdit(v.get());
        v->layout()->addWidget(caja);
        caja->show();
        caja->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), caja);
        QTest::keyClick(v->windowHandle(), tecla, teclado);
        EXPECT_EQ(v->alcanzados, 1) << "Enter in a box, key " << tecla;
    }
}

// A close the program itself starts (its own close(), wherever it is called from) runs the window's close
// event, a handler of the program's like any other: while it lets the event loop run, what the operator
// does in the windows that were there before reaches none of them.
class QueCierraDespacio : public Ventana {
public:
    Ventana* otra = nullptr;
    std::vector<std::string> fallas;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++cierres;
        QTest::mouseClick(otra->windowHandle(), Qt::LeftButton, {}, otra->boton->geometry().center());
        QTest::keyClick(otra->windowHandle(), Qt::Key_F2);
        if (testsupport::cerrarConLaCruz(*otra)) fallas.push_back("the other window's close box closed it");
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, boton->geometry().center());
        QApplication::processEvents();
        if (otra->alcanzados + otra->cierres != 0) fallas.push_back("the other window was reached");
        if (alcanzados != 0) fallas.push_back("its own button was reached");
        if (cierres != 1) fallas.push_back("its close ran inside itself");
        event->accept();
    }
};

TEST_F(InputHoldTest, ElCierreQueDaElProgramaEsUnManejador) {
    auto otra = mostrada();
    QueCierraDespacio v;
    v.otra = otra.get();
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    ASSERT_FALSE(ui::handlerRuns());
    v.close();
    EXPECT_EQ(v.cierres, 1);
    EXPECT_EQ(v.fallas, std::vector<std::string>());
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(ui::handlerRuns());
}

} // namespace
