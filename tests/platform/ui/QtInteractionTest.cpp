#include "platform/ui/QtInteraction.h"
#include "support/Espera.h"
#include "support/Guardias.h"

#include "platform/core/AppError.h"
#include "platform/ui/Translations.h"
#include "support/CuadroDeCierre.h"
#include "support/TextoEntero.h"
#include "support/VentanasX.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

using namespace ui;

// Runs act on the next modal dialog that waits, as soon as its event loop starts.
void onNextModal(std::function<void(QWidget*)> act) {
    testsupport::contestarLaProxima([act](QWidget& modal) { act(&modal); });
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
         {"&Sí", "&No", "Cancelar"},
         "Cancelar",
         QMessageBox::Question,
         "&No",
         core::kNo},
        {kYesNo | kExclamation, {"&Sí", "&No"}, "&Sí", QMessageBox::Warning, "&Sí", core::kYes},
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

// Every question with Yes and No, whatever its icon and default, answers to the keyboard as the
// desktop's own: S is Yes and N is No, typed plainly or with Alt, and Enter or the space answer the
// default button, which holds the focus when the box appears.
TEST(QtMessageBox, EveryYesNoQuestionAnswersToTheKeyboard) {
    QtInteraction qt;
    for (int buttons : {int(kYesNo), int(kYesNoCancel)}) {
        for (int icon : {0, int(kCritical), int(kQuestion), int(kExclamation), int(kInformation)}) {
            for (int button : {0, int(kDefaultButton2), int(kDefaultButton3)}) {
                const int flags = buttons | icon | button;
                const int defaultCode = defaultAnswer(flags);
                const struct {
                    Qt::Key key;
                    Qt::KeyboardModifiers modifiers;
                    int answer;
                } keys[] = {
                    {Qt::Key_S, Qt::NoModifier, core::kYes},
                    {Qt::Key_N, Qt::NoModifier, core::kNo},
                    {Qt::Key_S, Qt::AltModifier, core::kYes},
                    {Qt::Key_N, Qt::AltModifier, core::kNo},
                    {Qt::Key_Return, Qt::NoModifier, defaultCode},
                    {Qt::Key_Space, Qt::NoModifier, defaultCode},
                };
                for (const auto& k : keys) {
                    SCOPED_TRACE(testing::Message() << "flags " << flags << " key " << k.key << " modifiers "
                                                    << int(k.modifiers));
                    onNextModal([&](QWidget* w) {
                        auto* box = qobject_cast<QMessageBox*>(w);
                        ASSERT_NE(box, nullptr);
                        ASSERT_NE(box->defaultButton(), nullptr);
                        // Alt and a letter is a shortcut: it reaches the window that has the keyboard.
                        // A person presses once the box has it; the key below is handed to Qt at once.
                        if (!testsupport::x11::conElTeclado(*box)) {
                            ADD_FAILURE() << "the box never had the keyboard";
                            box->defaultButton()->click();
                            return;
                        }
                        QWidget* target = box->focusWidget();
                        EXPECT_EQ(target, box->defaultButton());
                        QTest::keyClick(box->windowHandle(), k.key, k.modifiers);
                        // A letter presses its button for a moment before the answer; a key that pressed
                        // nothing would leave the box waiting.
                        const QList<QAbstractButton*> all = box->buttons();
                        if (box->isVisible() &&
                            std::none_of(all.begin(), all.end(), [](auto* b) { return b->isDown(); })) {
                            ADD_FAILURE() << "the key answered nothing";
                            box->defaultButton()->click();
                        }
                    });
                    EXPECT_EQ(qt.messageBox("¿Sigue?", flags, "Atención"), k.answer);
                }
            }
        }
    }
}

// Escape and the close box, as the window system hands them to the box, answer "Cancelar", or the box's
// only button; every other box ("Anular", "Reintentar", "Omitir"; "Sí", "No") has nothing they could answer,
// and stays until one of its buttons is pressed.
TEST(QtMessageBox, EscapeAndTheCloseBoxAnswerCancelOrTheOnlyButtonAndNothingElse) {
    QtInteraction qt;
    const struct {
        int flags;
        std::optional<int> answer; // none: the box stays
    } cases[] = {
        {kOkOnly, core::kOk},          {kOkCancel, core::kCancel}, {kAbortRetryIgnore, std::nullopt},
        {kYesNoCancel, core::kCancel}, {kYesNo, std::nullopt},     {kRetryCancel, core::kCancel},
    };
    const std::pair<const char*, std::function<void(QWidget&)>> roads[] = {
        {"Esc", [](QWidget& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); }},
        {"close box", [](QWidget& box) { (void)testsupport::cerrarConLaCruz(box); }},
    };
    for (const auto& c : cases) {
        for (int icon : {0, int(kCritical), int(kQuestion)}) {
            for (const auto& [road, press] : roads) {
                const int flags = c.flags | icon;
                SCOPED_TRACE(testing::Message() << "flags " << flags << " by " << road);
                QString title;
                onNextModal([&, press = press](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    ASSERT_NE(box, nullptr);
                    if (!QTest::qWaitForWindowExposed(box, 20000)) ADD_FAILURE() << "the box never showed";
                    title = w->windowTitle();
                    press(*box);
                    if (c.answer) return;
                    EXPECT_TRUE(box->isVisible()) << "answered";
                    // Answered with its default button, what a person would press next.
                    if (box->isVisible()) box->defaultButton()->click();
                });
                EXPECT_EQ(qt.messageBox("texto", flags), c.answer.value_or(defaultAnswer(flags)));
                EXPECT_EQ(title, defaultTitle());
            }
        }
    }
}

// Texts of every length, as the program's messages carry them (a refusal, a list of what was not stored, a
// long path): the box shows each whole, scrolling where the screen's room is short, and stays inside the
// screen with its frame and its buttons. Measured once the window system has framed the box.
struct TextoLargo {
    const char* nombre;
    QString texto;
};

QString lista(const QString& linea, int veces) {
    QStringList lineas;
    for (int i = 0; i < veces; ++i) lineas << linea.arg(i + 1);
    return lineas.join(QStringLiteral("\r\n"));
}

const TextoLargo kTextosLargos[] = {
    {"a refusal",
     QStringLiteral("No se pudo grabar la configuración: la base de datos rechazó la escritura de "
                    "la tabla TA_CONFIGURACION (el archivo está bloqueado por otro programa).")},
    {"a list of pictures not stored",
     QStringLiteral("No se grabaron estas imágenes:\r\n") +
         lista(QStringLiteral("Imagenes\\ImagenesWeb\\articulo-%1.jpg: el archivo no es una imagen"), 120)},
    {"a long path", QStringLiteral("Se detectaron errores, consulte el archivo /home/operador/") +
                        QString(900, u'd') + QStringLiteral("/QZERR.LOG")},
    {"a word beyond any screen", QString(9000, u'z')},
    {"a folder of about 1,600 characters",
     QStringLiteral("Error 75: No se pudo crear la carpeta /home/operador") +
         QStringLiteral("/Imagenes").repeated(176)},
};

// Waits until the box is framed where a window manager frames it, then measures it.
void medirEntera(QWidget* caja, QLabel* etiqueta, bool partePalabras) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(caja, testsupport::kEsperaLarga));
    if (qEnvironmentVariableIsSet("KV_CON_GESTOR"))
        (void)QTest::qWaitFor([&] { return !caja->windowHandle()->frameMargins().isNull(); },
                              testsupport::kEsperaLarga);
    // The box settles its layout (a message box works its size out again when its layout asks), and a box
    // of a fixed size has that size once the window system has answered.
    QCoreApplication::sendPostedEvents(caja, QEvent::LayoutRequest);
    const auto fija = [&] {
        return caja->minimumSize() != caja->maximumSize() || caja->size() == caja->minimumSize();
    };
    (void)QTest::qWaitFor(fija, testsupport::kEsperaLarga);
    QApplication::processEvents();
    EXPECT_EQ(testsupport::recorteDelTexto(*etiqueta, partePalabras), QString());
    // Lines are broken within the box: nothing in it scrolls sideways.
    for (QAbstractScrollArea* area : caja->findChildren<QAbstractScrollArea*>())
        EXPECT_FALSE(area->isVisible() && area->horizontalScrollBar()->isVisible()) << "scrolls sideways";
    EXPECT_EQ(testsupport::fueraDeLaPantalla(*caja), QString());
    const QRect pantalla = caja->screen()->availableGeometry();
    for (QPushButton* b : caja->findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_TRUE(caja->rect().contains(QRect(b->mapTo(caja, QPoint()), b->size())))
            << b->text().toStdString() << " outside the box";
        EXPECT_LE(b->mapTo(caja, QPoint()).y() + b->height() + caja->windowHandle()->frameMargins().top(),
                  pantalla.height())
            << b->text().toStdString() << " below the screen";
    }
}

TEST(QtMessageBox, EveryTextShowsWholeInsideTheScreen) {
    QtInteraction qt;
    for (const TextoLargo& caso : kTextosLargos) {
        SCOPED_TRACE(caso.nombre);
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            auto* etiqueta = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(etiqueta, nullptr);
            EXPECT_EQ(etiqueta->text(), caso.texto);
            // Qt's box breaks a word too long for the width it lets itself grow to.
            medirEntera(box, etiqueta, true);
            box->buttons().first()->click();
        });
        EXPECT_EQ(qt.messageBox(caso.texto, kOkOnly | kCritical, "Atención"), core::kOk);
    }
}

TEST(QtInputBox, EveryPromptShowsWholeInsideTheScreen) {
    QtInteraction qt;
    for (const TextoLargo& caso : kTextosLargos) {
        SCOPED_TRACE(caso.nombre);
        const QString pedido =
            QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..\r\n") + caso.texto;
        onNextModal([&](QWidget* w) {
            auto* dialogo = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialogo, nullptr);
            EXPECT_EQ(dialogo->labelText(), pedido);
            medirEntera(dialogo, dialogo->findChild<QLabel*>(), false);
            dialogo->reject();
        });
        EXPECT_EQ(qt.inputBox(pedido, "Atencion", {}, true), std::nullopt);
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

// Under any workstation locale (here Qt's "C") the file dialogs speak the program's Spanish, file types
// too, in Argentina's words, and each detail column shows its title and its texts whole, none beyond the
// view's edge: a size as Argentina writes it ("16,50 KiB"), a type's Spanish name, a date as dd/mm/yyyy.
TEST(QtFileDialog, ArgentineSpanishWhateverTheLocaleAndEveryColumnWholeInView) {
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
    const QDateTime modified(QDate(2024, 3, 7), QTime(9, 5));
    {
        QFile file(dir.filePath(QStringLiteral("notas.md")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QStringList types, sizes, dates, cut, texts;
    bool shown = false, sideways = true;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        shown = QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 3; }, 60000);
        QHeaderView* header = details->header();
        // The columns are measured again as the folder's entries and their details arrive: the dialog is
        // checked once its columns fit, or as it stands when they never do.
        const auto measure = [&] {
            cut.clear();
            int widths = 0;
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column)) continue;
                widths += header->sectionSize(column);
                if (column == 0) continue;
                const int needs =
                    std::max(static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column),
                             header->sectionSizeHint(column));
                if (header->sectionSize(column) < needs)
                    cut << QStringLiteral("%1: %2 px, needs %3")
                               .arg(model->headerData(column, Qt::Horizontal).toString())
                               .arg(header->sectionSize(column))
                               .arg(needs);
            }
            sideways = details->horizontalScrollBar()->isVisible() || widths > details->viewport()->width();
            return cut.isEmpty() && !sideways;
        };
        (void)QTest::qWaitFor(measure, 60000);
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
            types << model->index(row, 2, details->rootIndex()).data().toString();
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
            const QModelIndex name = model->index(row, 0, details->rootIndex());
            for (int column : {1, 3}) {
                (column == 1 ? sizes : dates) << name.data().toString() + QStringLiteral(": ") +
                                                     name.siblingAtColumn(column).data().toString();
            }
        }
        // The places beside the view ("Equipo", the home folder) show their names whole.
        auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(places, nullptr);
        const int placesNeed = static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0);
        if (placesNeed > places->viewport()->width())
            cut << QStringLiteral("places: %1 px, need %2").arg(places->viewport()->width()).arg(placesNeed);
        for (int column = 0; column < header->count(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            texts << b->text() << b->toolTip();
        for (QComboBox* c : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        for (QAction* a : dialog->findChildren<QAction*>()) texts << a->text() << a->toolTip();
        dialog->reject();
    });
    QtInteraction ui;
    EXPECT_FALSE(ui.openFileName(QStringLiteral("Elegir"), QStringLiteral("Todos|*.*"), dir.path()));
    QLocale::setDefault(before);

    ASSERT_TRUE(shown) << "the folder's three entries never showed";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_FALSE(sideways) << "the detail view scrolls sideways";
    EXPECT_TRUE(types.contains(QStringLiteral("Carpeta"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("documento Markdown"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("documento de texto sencillo"), Qt::CaseInsensitive))
        << types.join(u',').toStdString();
    EXPECT_TRUE(sizes.contains(QStringLiteral("copia de seguridad.txt: 16,50 KiB")))
        << sizes.join(u',').toStdString();
    EXPECT_TRUE(dates.contains(QStringLiteral("notas.md: 07/03/2024 09:05")))
        << dates.join(u',').toStdString();
    const QStringList spain = texts.filter(QStringLiteral("fichero"), Qt::CaseInsensitive);
    EXPECT_TRUE(spain.isEmpty()) << spain.join(u'\n').toStdString();
    EXPECT_FALSE(texts.filter(QStringLiteral("archivo"), Qt::CaseInsensitive).isEmpty())
        << texts.join(u'\n').toStdString();
}

// Once widened to a long name, nothing narrows the dialog below its columns again: not a drag, nor a window
// manager's late answer to an earlier request, which gave a widened dialog back its old width with the
// names cut and nothing to widen it again.
TEST(QtFileDialog, NothingNarrowsTheDialogBelowItsNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longName = QStringLiteral("EMPRESA SUCURSAL CENTRO RESPALDO DEL SEGUNDO SEMESTRE.db");
    for (const QString& name : {longName, QStringLiteral("DEMO.db")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    int fitted = 0, narrowed = 0, nameNeeds = 0;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        const auto nameFits = [&] {
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, details->rootIndex());
                if (name.data().toString() != longName) continue;
                nameNeeds = static_cast<QAbstractItemView*>(details)->sizeHintForIndex(name).width();
                return details->header()->sectionSize(0) >= nameNeeds;
            }
            return false;
        };
        if (QTest::qWaitFor(nameFits, 60000)) fitted = details->header()->sectionSize(0);
        dialog->resize(dialog->width() / 2, dialog->height());
        QCoreApplication::processEvents();
        narrowed = details->header()->sectionSize(0);
        dialog->reject();
    });
    QtInteraction ui;
    EXPECT_FALSE(ui.openFileName(QStringLiteral("Elegir"), QStringLiteral("Todos|*.*"), dir.path()));
    ASSERT_GT(fitted, 0) << "the long name never showed whole";
    EXPECT_GE(narrowed, nameNeeds) << "narrowed to " << narrowed << " px of " << nameNeeds;
}

// The dialog names each entry's type from its name and kind, never from what the file holds: reading a
// file to name it would open the program's own database too, and closing that descriptor drops the
// process's locks on it. Two files of one extension, one holding a picture's bytes and one text, read as
// the same type; a name that says picture reads as one, whatever it holds.
TEST(QtFileDialog, TypesComeFromTheNamesNotTheContents) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    for (const auto& [name, bytes] : {std::pair{"base.db", png}, std::pair{"otra.db", QByteArray("hola\n")},
                                      std::pair{"foto.png", QByteArray("hola\n")}}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QMap<QString, QString> types;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QAbstractItemModel* model = details->model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 3; }, 60000));
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
            types.insert(model->index(row, 0, details->rootIndex()).data().toString(),
                         model->index(row, 2, details->rootIndex()).data().toString());
        dialog->reject();
    });
    QtInteraction ui;
    EXPECT_FALSE(ui.openFileName(QStringLiteral("Elegir"), QStringLiteral("Todos|*"), dir.path()));
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types.value(QStringLiteral("base.db")), types.value(QStringLiteral("otra.db")));
    EXPECT_EQ(types.value(QStringLiteral("foto.png")),
              QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment());
}

// Without a folder of their own the pickers open in the program folder, wherever the program was started.
TEST(QtFileDialog, OpensInTheProgramFolder) {
    QTemporaryDir program, started;
    ASSERT_TRUE(program.isValid() && started.isValid());
    const QByteArray before = qgetenv("KV000MN_DIR");
    const QString workingBefore = QDir::currentPath();
    qputenv("KV000MN_DIR", program.path().toLocal8Bit());
    QDir::setCurrent(started.path());
    QtInteraction ui;
    QStringList opened;
    const auto note = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        opened << QDir(dialog->directory()).canonicalPath();
        dialog->reject();
    };
    onNextModal(note);
    EXPECT_FALSE(ui.openFileName(QStringLiteral("Abrir"), QStringLiteral("Imágenes|*.jpg")));
    onNextModal(note);
    EXPECT_FALSE(ui.saveFileName(QStringLiteral("Grabar"), QStringLiteral("Texto|*.txt")));
    onNextModal(note);
    EXPECT_FALSE(ui.folder(QStringLiteral("Carpeta")));
    QDir::setCurrent(workingBefore);
    if (before.isNull())
        qunsetenv("KV000MN_DIR");
    else
        qputenv("KV000MN_DIR", before);
    const QString expected = QDir(program.path()).canonicalPath();
    EXPECT_EQ(opened, QStringList({expected, expected, expected}));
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
