#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"
#include "platform/ui/Translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <utility>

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
// Under any workstation locale (here Qt's "C") the file dialogs speak the program's Spanish, file types
// too, and each detail column shows its title and its texts whole: a size in Spanish ("16,5 KiB"),
// a type's Spanish name, a date.
TEST(QtFileDialog, SpanishWhateverTheLocaleAndEveryColumnShowsItsTextsWhole) {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    ui::useArgentineSpanish(*qApp);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Imagenes")));
    for (const auto& [name, size] : {std::pair{"notas.md", 20}, std::pair{"copia de seguridad.txt", 16896}}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'a'));
    }

    QStringList types, cut;
    bool shown = false;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        shown = QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 3; }, 10000);
        QTest::qWait(50);
        QHeaderView* header = details->header();
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
            types << model->index(row, 2, details->rootIndex()).data().toString();
        for (int column = 1; column < header->count(); ++column) {
            const int needs = std::max(static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column),
                                       header->sectionSizeHint(column));
            if (header->sectionSize(column) < needs)
                cut << QStringLiteral("%1: %2 px, needs %3")
                           .arg(model->headerData(column, Qt::Horizontal).toString())
                           .arg(header->sectionSize(column))
                           .arg(needs);
        }
        dialog->reject();
    });
    QtInteraction ui;
    EXPECT_FALSE(ui.openFileName(QStringLiteral("Elegir"), QString(), dir.path()));
    QLocale::setDefault(before);

    ASSERT_TRUE(shown) << "the folder's three entries never showed";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("Carpeta"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("documento Markdown"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("documento de texto sencillo"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
}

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

// A wait or a box that a destructor runs while the end unwinds (a notice taken down) returns quietly:
// thrown again there, the end would abort the program.
TEST(QtEndProgram, AWaitWhileTheEndUnwindsDoesNotThrowItTwice) {
    QtInteraction qt;
    struct Aviso {
        QtInteraction& qt;
        bool& esperado;
        ~Aviso() {
            qt.processEvents();
            qt.sleep(1);
            esperado = true;
        }
    };
    bool esperado = false;
    int codigo = -1;
    try {
        Aviso aviso{qt, esperado};
        qt.endProgram(7);
    } catch (const ProgramEnded& ended) {
        codigo = ended.code;
    }
    EXPECT_EQ(codigo, 7);
    EXPECT_TRUE(esperado);
    EXPECT_THROW(qt.processEvents(), ProgramEnded);
}

} // namespace
