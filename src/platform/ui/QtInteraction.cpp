#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"
#include "platform/station/Station.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileTypes.h"
#include "platform/ui/TextFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <exception>

namespace ui {

namespace {

QWidget* dialogParent() { return QApplication::activeWindow(); }

QString titleOr(const QString& title) { return title.isEmpty() ? defaultTitle() : title; }

struct ButtonKind {
    QMessageBox::StandardButton standard;
    const char* text;
};

ButtonKind buttonFor(int answer) {
    using namespace core;
    switch (answer) {
        case kCancel: return {QMessageBox::Cancel, "Cancelar"};
        case kAbort: return {QMessageBox::Abort, "Anular"};
        case kRetry: return {QMessageBox::Retry, "Reintentar"};
        case kIgnore: return {QMessageBox::Ignore, "Omitir"};
        // As the desktop's own questions: S and N answer them, with no Alt.
        case kYes: return {QMessageBox::Yes, "&Sí"};
        case kNo: return {QMessageBox::No, "&No"};
        default: return {QMessageBox::Ok, "Aceptar"};
    }
}

QMessageBox::Icon iconFor(int flags) {
    switch (flags & kIconMask) {
        case kCritical: return QMessageBox::Critical;
        case kQuestion: return QMessageBox::Question;
        case kExclamation: return QMessageBox::Warning;
        case kInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// Qt's message box grows with its text without end: a long list (the pictures not stored, say) made it
// taller than the screen, its last lines and its buttons beyond the edge. A text that needs more than the
// screen's room scrolls inside a box that fits it. And a word wider than Qt lets the box grow (a long
// path) is broken where the width ends, but the box was as high as the text with the word unbroken: the
// lines after its first were beyond the label's edge. The label asks for the height of its broken lines.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // The button Escape and the close box answer; none: they answer nothing. Qt, given none, would take
    // the one button of a rejecting or refusing kind ("Anular", "No") as if it were a Cancel.
    void answerOnEscape(QAbstractButton* button) {
        escapes_ = button != nullptr;
        if (button) setEscapeButton(button);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override try {
        if (!escapes_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    } catch (const ProgramEnded&) {}

    void closeEvent(QCloseEvent* event) override try {
        if (!escapes_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    } catch (const ProgramEnded&) {}

    void showEvent(QShowEvent* event) override try {
        QMessageBox::showEvent(event);
        fit();
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            scrollBeyondRoom(*this, *label);
    } catch (const ProgramEnded&) {}

    // Qt works the box's size out again whenever its layout asks, after it shows too (under a window
    // manager it does so at times): the label asks for its broken lines each time.
    bool event(QEvent* event) override try {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible()) fit();
        return done;
    } catch (const ProgramEnded&) {
        return true;
    }

private:
    void fit() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (fitting_ || !label || !layout()) return;
        // A window system may give the box the size it asked for only when it answers: the label is
        // measured where the box's layout puts it at that size.
        layout()->setGeometry(QRect(QPoint(), minimumSize()));
        const int broken = heightBreakingWords(*label);
        if (broken <= label->height()) return;
        fitting_ = true;
        label->setMinimumHeight(broken);
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
        fitting_ = false;
    }

    bool fitting_ = false;
    bool escapes_ = false;
};

// The input box puts its prompt on one line however long it is (a script's line, say): it wraps, and
// scrolls where even so the screen's room is short.
class InputBox : public QInputDialog {
public:
    explicit InputBox(QWidget* parent) : QInputDialog(parent) {}

    void setPrompt(const QString& prompt) {
        setLabelText(prompt);
        if (QLabel* label = promptLabel()) label->setWordWrap(true);
    }

protected:
    void showEvent(QShowEvent* event) override try {
        QInputDialog::showEvent(event);
        if (QLabel* label = promptLabel()) scrollBeyondRoom(*this, *label);
    } catch (const ProgramEnded&) {}

private:
    QLabel* promptLabel() const { return findChild<QLabel*>(); }
};

// Sizes and dates as the program shows numbers and dates to a person: Qt's file model writes them in the
// workstation's locale, not in the program's.
class ArgentineDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale argentina;
        if (index.column() == 3)
            return argentina.toString(files->lastModified(file), QStringLiteral("dd/MM/yyyy HH:mm"));
        return files->isDir(file) ? QIdentityProxyModel::data(index, role)
                                  : QVariant(argentina.formattedDataSize(files->size(file)));
    }
};

// The detail view shows every column whole with no sideways scrolling: each column but the name's takes
// the width of its title and of what it shows, and the name's takes the rest; the places beside it show
// their names whole too. The dialog is widened, within the screen, until the name keeps a usual width
// beside them. Measured again as a folder's entries arrive, while the dialog shows.
void fitColumns(QFileDialog& dialog, QTreeView& details) {
    QHeaderView* header = details.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    int needed = details.fontMetrics().horizontalAdvance(QString(30, QLatin1Char('x')));
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        if (!header->isSectionHidden(column))
            needed += std::max(header->sectionSizeHint(column),
                               static_cast<QAbstractItemView&>(details).sizeHintForColumn(column));
    }
    needed += details.verticalScrollBar()->sizeHint().width() + 2 * details.frameWidth();
    if (QLayout* layout = dialog.layout()) layout->activate();
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() != 2 || splitter->widget(0) != places) {
        const int lacking = needed - details.width();
        if (lacking > 0) dialog.resize(dialog.width() + lacking, dialog.height());
        return;
    }
    const int named = std::max(
        places->width(), static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0) +
                             2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width());
    const int lacking = named + splitter->handleWidth() + needed - splitter->width();
    if (lacking > 0) {
        dialog.resize(dialog.width() + lacking, dialog.height());
        if (QLayout* layout = dialog.layout()) layout->activate();
    }
    splitter->setSizes({named, splitter->width() - splitter->handleWidth() - named});
}

// Qt's own file dialog, never the desktop's: it speaks the program's Spanish whatever the workstation's
// language (file types too, named in the program's locale), with sizes and dates in the program's
// conventions. Without a folder of its own (startIn) it opens in the program folder, where the program
// keeps its files, and not in the folder the program was started from.
QString startIn(const QString& initialPath) {
    return initialPath.isEmpty() ? station::programFolder() : initialPath;
}

// The dialog with the provider that names its entries from their names alone (FileTypes.h), given to
// it before the folder's entries arrive and kept until the dialog is gone.
struct FileDialog {
    FileDialog(const QString& title, const QString& initialPath, const QString& filter = {})
        : dialog(dialogParent(), titleOr(title), startIn(initialPath), filter) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        useFileTypes(dialog, types);
    }

    FileTypes types;
    QFileDialog dialog;
};

std::optional<QString> runFileDialog(FileDialog& made) {
    QFileDialog& dialog = made.dialog;
    dialog.setProxyModel(new ArgentineDetails(&dialog));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        fitColumns(dialog, *details);
        // The folder's entries arrive while the dialog shows: the columns measure them as they come.
        if (auto* files = dialog.findChild<QFileSystemModel*>()) {
            ui::connect(files, &QFileSystemModel::directoryLoaded, details,
                        [&dialog, details] { fitColumns(dialog, *details); });
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace

int QtInteraction::messageBox(const QString& text, int flags, const QString& title) {
    MessageBox box(dialogParent());
    box.setWindowTitle(titleOr(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(iconFor(flags));

    const QList<int> answers = answersFor(flags);
    const int defaultCode = defaultAnswer(flags);
    QList<QAbstractButton*> buttons;
    for (int answer : answers) {
        const ButtonKind kind = buttonFor(answer);
        QPushButton* button = box.addButton(kind.standard);
        button->setText(QString::fromUtf8(kind.text));
        buttons << button;
        if (answer == defaultCode) box.setDefaultButton(button);
    }
    // As in the classic box, Escape and the close box answer Cancel, or OK when
    // OK is the only button; other boxes must be answered with a button.
    const qsizetype cancelIndex = answers.indexOf(core::kCancel);
    if (cancelIndex >= 0)
        box.answerOnEscape(buttons[cancelIndex]);
    else if (answers.size() == 1)
        box.answerOnEscape(buttons.first());
    else
        box.answerOnEscape(nullptr);

    box.exec();
    throwIfEnded();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    if (index >= 0) return answers[index];
    return cancelIndex >= 0 ? core::kCancel : defaultCode;
}

std::optional<QString> QtInteraction::inputBox(const QString& prompt, const QString& title,
                                               const QString& defaultValue, bool masked) {
    InputBox dialog(dialogParent());
    dialog.setWindowTitle(titleOr(title));
    dialog.setPrompt(prompt);
    dialog.setTextValue(defaultValue);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("Aceptar"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    const int result = dialog.exec();
    throwIfEnded();
    if (result != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtInteraction::openFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    FileDialog made(title, initialPath, qtFilter(filter));
    made.dialog.setAcceptMode(QFileDialog::AcceptOpen);
    made.dialog.setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> path = runFileDialog(made);
    throwIfEnded();
    return path;
}

std::optional<QString> QtInteraction::saveFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    FileDialog made(title, initialPath, qtFilter(filter));
    made.dialog.setAcceptMode(QFileDialog::AcceptSave);
    made.dialog.setFileMode(QFileDialog::AnyFile);
    const std::optional<QString> path = runFileDialog(made);
    throwIfEnded();
    return path;
}

std::optional<QString> QtInteraction::folder(const QString& title, const QString& initialPath) {
    FileDialog made(title, initialPath);
    made.dialog.setFileMode(QFileDialog::Directory);
    made.dialog.setOption(QFileDialog::ShowDirsOnly);
    const std::optional<QString> path = runFileDialog(made);
    throwIfEnded();
    return path;
}

std::optional<QColor> QtInteraction::colour(const QColor& initial) {
    const QColor picked = QColorDialog::getColor(initial, dialogParent());
    throwIfEnded();
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

void QtInteraction::processEvents() {
    QCoreApplication::processEvents();
    throwIfEnded();
}

void QtInteraction::sleep(int milliseconds) {
    if (milliseconds <= 0) {
        processEvents();
        return;
    }
    QEventLoop loop;
    QTimer reloj;
    reloj.setSingleShot(true);
    ui::connect(&reloj, &QTimer::timeout, &loop, &QEventLoop::quit);
    reloj.start(milliseconds);
    loop.exec();
    throwIfEnded();
}

void QtInteraction::endProgram(int code) {
    if (!ended_) ended_ = code;
    // The program's own application leaves its loops; a test's plain one keeps running its own.
    if (auto* app = dynamic_cast<Application*>(QCoreApplication::instance())) app->endProgram(*ended_);
    throw ProgramEnded{*ended_};
}

void QtInteraction::throwIfEnded() const {
    // Once is enough: a box or a wait that a destructor runs while the end unwinds (a notice taken down,
    // say) returns quietly instead of throwing over the end on its way out, which would abort.
    if (ended_ && std::uncaught_exceptions() == 0) throw ProgramEnded{*ended_};
}

} // namespace ui
