#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace ui;

// Runs act on the modal dialog as soon as its event loop starts.
void onNextModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    return texts;
}

QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(QtMessageBox, SpanishButtonsIconDefaultAndAnswer) {
    struct Case {
        int flags;
        QStringList texts;
        QString defaultText;
        QMessageBox::Icon icon;
        QString press;
        int answer;
    };
    const Case cases[] = {
        {kOkOnly, {"Aceptar"}, "Aceptar", QMessageBox::NoIcon, "Aceptar", core::kOk},
        {kOkCancel | kInformation | kDefaultButton2,
         {"Aceptar", "Cancelar"},
         "Cancelar",
         QMessageBox::Information,
         "Aceptar",
         core::kOk},
        {kAbortRetryIgnore | kCritical,
         {"Anular", "Reintentar", "Omitir"},
         "Anular",
         QMessageBox::Critical,
         "Omitir",
         core::kIgnore},
        {kYesNoCancel | kQuestion | kDefaultButton3,
         {"Sí", "No", "Cancelar"},
         "Cancelar",
         QMessageBox::Question,
         "No",
         core::kNo},
        {kYesNo | kExclamation, {"Sí", "No"}, "Sí", QMessageBox::Warning, "Sí", core::kYes},
        {kRetryCancel,
         {"Reintentar", "Cancelar"},
         "Reintentar",
         QMessageBox::NoIcon,
         "Reintentar",
         core::kRetry},
    };
    QtInteraction qt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            QStringList texts = buttonTexts(box);
            texts.sort();
            QStringList expected = c.texts;
            expected.sort();
            EXPECT_EQ(texts, expected);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), c.defaultText);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowTitle(), "Aviso al operador");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->text(), "<b>uno</b>\r\ndos");
            QAbstractButton* press = buttonWithText(box, c.press);
            ASSERT_NE(press, nullptr);
            press->click();
        });
        EXPECT_EQ(qt.messageBox("<b>uno</b>\r\ndos", c.flags, "Aviso al operador"), c.answer);
    }
}

TEST(QtMessageBox, EscapeAnswersCancelOrTheOnlyButton) {
    QtInteraction qt;
    const std::pair<int, int> cases[] = {{kYesNoCancel, core::kCancel}, {kOkOnly, core::kOk}};
    for (const auto& [flags, answer] : cases) {
        QString title;
        onNextModal([&](QWidget* w) {
            title = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(qt.messageBox("texto", flags), answer);
        EXPECT_EQ(title, defaultTitle());
    }
}

TEST(QtInputBox, MaskedEntryAndCancel) {
    QtInteraction qt;
    onNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog->labelText(), "ingrese el password:");
        EXPECT_EQ(dialog->windowTitle(), "Password");
        EXPECT_EQ(dialog->okButtonText(), "Aceptar");
        EXPECT_EQ(dialog->cancelButtonText(), "Cancelar");
        dialog->setTextValue("clave");
        dialog->accept();
    });
    EXPECT_EQ(qt.inputBox("ingrese el password:", "Password", {}, true), QString("clave"));

    onNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Normal);
        EXPECT_EQ(dialog->textValue(), "valor");
        dialog->reject();
    });
    EXPECT_EQ(qt.inputBox("Dato:", "", "valor"), std::nullopt);
}

TEST(QtSleep, RunsPendingEventsWhileWaiting) {
    QtInteraction qt;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    qt.sleep(20);
    EXPECT_TRUE(ran);
    bool pumped = false;
    QTimer::singleShot(0, [&] { pumped = true; });
    qt.processEvents();
    EXPECT_TRUE(pumped);
}

// The end leaves through the handlers to the event loop; a wait the procedure reaches on its way out
// (a destructor's, a loop left by the end) leaves with the first code too.
TEST(QtEndProgram, ThrowsItsCodeAndEveryLaterWaitThrowsItAgain) {
    QtInteraction qt;
    const auto codigoDe = [](const std::function<void()>& paso) {
        try {
            paso();
        } catch (const ProgramEnded& ended) {
            return ended.code;
        }
        return -1;
    };
    EXPECT_EQ(codigoDe([&] { qt.endProgram(3); }), 3);
    EXPECT_EQ(codigoDe([&] { qt.sleep(1); }), 3);
    EXPECT_EQ(codigoDe([&] { qt.processEvents(); }), 3);
    EXPECT_EQ(codigoDe([&] { qt.endProgram(5); }), 3);
}

} // namespace
