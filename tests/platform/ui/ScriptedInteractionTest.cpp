/*
 * Tests the scripted interaction that stands in for the user. It answers message boxes, input
 * boxes, file, folder and colour pickers from queues, and records every request so a test can
 * check it afterwards. When a queue runs dry, a message box takes its default button and the other
 * requests come back empty. ScopedInteraction makes a scripted interaction the one that
 * interaction() returns, then puts the previous one back. endProgram throws ProgramEnded, which
 * ui::connect and runHandler stop at the handler.
 */
#include "platform/ui/ScriptedInteraction.h"

#include "platform/core/AppError.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace ui;

// ProgramEnded derives from neither base, so handlers that catch AppError or std::exception, as in
// the endProgram test below, cannot swallow it.
static_assert(!std::is_base_of_v<core::AppError, ProgramEnded>);
static_assert(!std::is_base_of_v<std::exception, ProgramEnded>);

// answersFor lists each button's answer in order. defaultAnswer takes the button chosen by
// kDefaultButtonN, and the first button when N is past the count. For example, kYesNoCancel |
// kDefaultButton2 gives {6, 7, 2}, and its default is the second answer, 7.
TEST(MessageFlags, ButtonsAndDefaultAnswer) {
    struct Case {
        int flags;
        QList<int> answers;
        int defaultAnswer;
    };
    const Case cases[] = {
        {kOkOnly, {1}, 1},
        {kOkOnly | kInformation, {1}, 1},
        {kOkCancel | kDefaultButton2, {1, 2}, 2},
        {kAbortRetryIgnore | kCritical, {3, 4, 5}, 3},
        {kAbortRetryIgnore | kCritical | kDefaultButton3, {3, 4, 5}, 5},
        {kYesNoCancel | kQuestion | kDefaultButton2, {6, 7, 2}, 7},
        {kYesNo | kCritical, {6, 7}, 6},
        {kYesNo | kDefaultButton2, {6, 7}, 7},
        {kYesNo | kDefaultButton3, {6, 7}, 6}, // no third button: the first one
        {kRetryCancel | kExclamation, {4, 2}, 4},
    };
    for (const Case& c : cases) {
        // The trace prints the flags value, so a failure names its row.
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(answersFor(c.flags), c.answers);
        EXPECT_EQ(defaultAnswer(c.flags), c.defaultAnswer);
    }
}

// A classic filter pairs description and pattern with '|'. The Qt form writes "description
// (patterns)" and joins filters with ";;". Semicolons between patterns become spaces, a trailing
// description with no pattern is dropped, and text with no '|' is returned unchanged.
TEST(QtFilter, ClassicFiltersBecomeQtFilters) {
    const std::pair<QString, QString> cases[] = {
        {"Bases de datos (*.mdb)|*.mdb|Todos los archivos (*.*)|*.*",
         "Bases de datos (*.mdb);;Todos los archivos (*.*)"},
        {"Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico",
         "Archivos de Imagenes (*.Bmp *.Wmf *.Jpg *.Gif *.ico)"},
        // The patterns shown in a description never hide the real ones.
        {"Texto (*.doc)|*.txt", "Texto (*.txt)"},
        {"Certificados|*.crt|Sin patron", "Certificados (*.crt)"},
        {"", ""},
        {"*.txt", "*.txt"},
    };
    for (const auto& [classic, qt] : cases) EXPECT_EQ(qtFilter(classic), qt) << classic.toStdString();
}

class ScriptedTest : public ::testing::Test {
protected:
    ScriptedInteraction scripted;
    // Declared after scripted, so the guard is built after it and destroyed before it.
    // interaction() therefore never points at a destroyed object.
    ScopedInteraction guard{scripted};
};

TEST_F(ScriptedTest, QueuedAnswersInOrderThenTheDefaultButton) {
    scripted.queueMessageAnswer(core::kRetry);
    scripted.queueMessageAnswer(core::kIgnore);
    EXPECT_EQ(interaction().messageBox("uno", kAbortRetryIgnore | kCritical, "Aviso"), core::kRetry);
    EXPECT_EQ(interaction().messageBox("dos", kAbortRetryIgnore | kCritical), core::kIgnore);
    // The queue is empty by now, so the default button answers: kDefaultButton2 on Yes/No gives
    // kNo, and no flags at all means kOkOnly, which gives kOk.
    EXPECT_EQ(interaction().messageBox("tres", kYesNo | kDefaultButton2), core::kNo);
    EXPECT_EQ(interaction().messageBox("cuatro"), core::kOk);

    ASSERT_EQ(scripted.messages().size(), 4);
    const MessageShown& first = scripted.messages()[0];
    EXPECT_EQ(first.text, "uno");
    EXPECT_EQ(first.title, "Aviso");
    EXPECT_EQ(first.flags, kAbortRetryIgnore | kCritical);
    EXPECT_EQ(first.answer, core::kRetry);
    // A box with no title is recorded with defaultTitle().
    EXPECT_EQ(scripted.messages()[1].title, defaultTitle());
    EXPECT_EQ(scripted.messages()[2].answer, core::kNo);
}

TEST_F(ScriptedTest, InputsAndPickersAreRecordedAndCancelledWhenUnanswered) {
    scripted.queueInput(QString("7"));
    scripted.queueInput(std::nullopt);
    scripted.queueFile(QString("/tmp/a.mdb"));
    scripted.queueFolder(QString("/tmp"));
    scripted.queueColour(QColor(Qt::red));

    EXPECT_EQ(interaction().inputBox("Id:", "KovoCore", "0"), QString("7"));
    // A queued nullopt answers as a cancel. The fourth argument sets masked.
    EXPECT_EQ(interaction().inputBox("ingrese el password:", "Password", {}, true), std::nullopt);
    // Nothing is left in the queue, so this returns nullopt but is still recorded, which makes
    // three inputs.
    EXPECT_EQ(interaction().inputBox("otra", "t"), std::nullopt);
    ASSERT_EQ(scripted.inputs().size(), 3);
    EXPECT_EQ(scripted.inputs()[0].defaultValue, "0");
    EXPECT_FALSE(scripted.inputs()[0].masked);
    EXPECT_TRUE(scripted.inputs()[1].masked);
    EXPECT_EQ(scripted.inputs()[1].prompt, "ingrese el password:");

    EXPECT_EQ(interaction().openFileName("Seleccionar la Base de Datos", "Bases|*.mdb"),
              QString("/tmp/a.mdb"));
    // The one queued file went to the open dialog, so the save dialog gets nothing. Both are still
    // recorded, together with the two folder requests, which makes four.
    EXPECT_EQ(interaction().saveFileName("Guardar", "Texto|*.txt", "/tmp/x.txt"), std::nullopt);
    EXPECT_EQ(interaction().folder("Carpeta"), QString("/tmp"));
    EXPECT_EQ(interaction().folder("Carpeta"), std::nullopt);
    ASSERT_EQ(scripted.dialogs().size(), 4);
    EXPECT_EQ(scripted.dialogs()[0].kind, DialogShown::kOpen);
    EXPECT_EQ(scripted.dialogs()[0].filter, "Bases|*.mdb");
    EXPECT_EQ(scripted.dialogs()[1].kind, DialogShown::kSave);
    EXPECT_EQ(scripted.dialogs()[1].initialPath, "/tmp/x.txt");
    EXPECT_EQ(scripted.dialogs()[2].kind, DialogShown::kFolder);

    EXPECT_EQ(interaction().colour(Qt::white), QColor(Qt::red));
    EXPECT_EQ(interaction().colour(Qt::white), std::nullopt);
    // Colour requests are counted whether answered or not.
    EXPECT_EQ(scripted.colourRequests(), 2);
}

TEST_F(ScriptedTest, SleepDoesNotWaitButLetsTheTestActDuringIt) {
    QList<int> during;
    // The hook runs in place of waiting. Queuing an answer during the second sleep shows that the
    // test can act while the code sleeps, and the messageBox that follows takes that answer.
    scripted.setSleepHook([&](int ms) {
        during << ms;
        if (during.size() == 2) scripted.queueMessageAnswer(core::kNo);
    });
    int pumps = 0;
    scripted.setProcessEventsHook([&] { ++pumps; });

    interaction().sleep(500);
    interaction().sleep(500);
    interaction().processEvents();
    EXPECT_EQ(interaction().messageBox("¿Reintentar?", kYesNo), core::kNo);
    EXPECT_EQ(during, QList<int>({500, 500}));
    EXPECT_EQ(scripted.sleptMilliseconds(), 1000);
    EXPECT_EQ(scripted.sleepCalls(), 2);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(scripted.processEventsCalls(), 1);
}

TEST_F(ScriptedTest, EndProgramThrowsPastErrorTrapsAndRecordsTheCode) {
    EXPECT_FALSE(scripted.endedWith().has_value());
    auto procedure = [] {
        try {
            // ProgramEnded passes through both catch clauses, so EXPECT_THROW sees it, and
            // endedWith keeps the code.
            interaction().endProgram(3);
        } catch (const core::AppError&) {
        } catch (const std::exception&) {}
    };
    EXPECT_THROW(procedure(), ProgramEnded);
    EXPECT_EQ(scripted.endedWith(), 3);
    try {
        // With no argument, the code is 0.
        interaction().endProgram();
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.code, 0);
    }
    EXPECT_EQ(scripted.endedWith(), 0);
}

// A click whose handler ends the program: the procedure goes no further, the end stops at the handler
// and Qt's own click code runs to its end (the next slot, the button let go).
TEST_F(ScriptedTest, EndInAClickStopsAtTheHandler) {
    QPushButton boton;
    bool despuesDelFin = false;
    bool siguiente = false;
    // ui::connect runs the slot so that ProgramEnded ends only this handler. Its later lines are
    // skipped, yet the next slot and Qt's release of the button still run.
    ui::connect(&boton, &QPushButton::clicked, &boton, [&] {
        interaction().endProgram(4);
        despuesDelFin = true;
    });
    ui::connect(&boton, &QPushButton::clicked, &boton, [&] { siguiente = true; });
    EXPECT_NO_THROW(QTest::mouseClick(&boton, Qt::LeftButton));
    EXPECT_EQ(scripted.endedWith(), 4);
    EXPECT_FALSE(despuesDelFin);
    EXPECT_TRUE(siguiente);
    EXPECT_FALSE(boton.isDown());
    // runHandler returns true when the handler finishes and false when it ended the program.
    EXPECT_TRUE(runHandler([] {}));
    EXPECT_FALSE(runHandler([] { interaction().endProgram(1); }));
}

// A slot takes as many of the signal's arguments as it names, as with Qt, a member function too, and an
// end inside either stops at the slot.
class Receptor : public QObject {
public:
    void alCambiar(const QString& texto) {
        recibido = texto;
        interaction().endProgram(6);
    }
    QString recibido;
};

TEST_F(ScriptedTest, ConnectPassesTheArgumentsTheSlotTakes) {
    QComboBox lista;
    lista.addItems({"uno", "dos"});
    int indice = -1;
    QString texto;
    bool sinArgumentos = false;
    // Each slot receives as many of the signal's arguments as it declares: an int, a QString, or
    // none at all.
    ui::connect(&lista, &QComboBox::currentIndexChanged, &lista, [&](int i) { indice = i; });
    ui::connect(&lista, &QComboBox::currentTextChanged, &lista, [&](const QString& t) { texto = t; });
    ui::connect(&lista, &QComboBox::currentTextChanged, &lista, [&] { sinArgumentos = true; });
    Receptor receptor;
    // alCambiar ends the program after storing the text, so recibido is set and the end stops
    // inside the slot.
    ui::connect(&lista, &QComboBox::currentTextChanged, &receptor, &Receptor::alCambiar);
    EXPECT_NO_THROW(lista.setCurrentIndex(1));
    EXPECT_EQ(indice, 1);
    EXPECT_EQ(texto, "dos");
    EXPECT_TRUE(sinArgumentos);
    EXPECT_EQ(receptor.recibido, "dos");
    EXPECT_EQ(scripted.endedWith(), 6);
}

// Guards nest: each one restores the interaction that was current when it was built.
TEST(ScopedInteraction, RestoresThePreviousOneOnLeaving) {
    Interaction* original = &interaction();
    ScriptedInteraction outer;
    {
        ScopedInteraction outerGuard(outer);
        ScriptedInteraction inner;
        {
            ScopedInteraction innerGuard(inner);
            EXPECT_EQ(&interaction(), &inner);
        }
        EXPECT_EQ(&interaction(), &outer);
    }
    EXPECT_EQ(&interaction(), original);
    setInteraction(&outer);
    // A null pointer returns interaction() to the one it had at the start.
    setInteraction(nullptr);
    EXPECT_EQ(&interaction(), original);
}

TEST(DefaultTitle, IsTheProgramNameUnlessSet) {
    EXPECT_EQ(defaultTitle(), "KVCONFIG");
    setDefaultTitle("Configuración");
    ScriptedInteraction scripted;
    ScopedInteraction guard(scripted);
    interaction().messageBox("x");
    EXPECT_EQ(scripted.messages().first().title, "Configuración");
    // The default title is global, so it is put back for the tests that run later.
    setDefaultTitle("KVCONFIG");
}

} // namespace
