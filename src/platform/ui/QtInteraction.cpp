#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"
#include "platform/station/Station.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileTypes.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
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
#include <QScreen>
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

// The detail view shows every column with no sideways scrolling, each at least as wide as its title and
// every name whole. Where the room allows, each column but the name's takes the width of its title and
// of what it shows, the name's takes the rest, with a usual width at least, and the places beside the view
// show their names whole; the dialog is widened, within the room of its screen, until that holds. Where
// the room is shorter (larger letters, a small screen), in this order: the names keep their own width, the
// places give theirs up, and the other columns give up what they show beyond their titles (a long type's
// name is cut before a file's name is). Only names and titles wider than the whole room make the view
// scroll sideways, and the names then keep their width. Measured again whenever the folder's entries or
// their details change while the dialog shows.
void fitColumns(QFileDialog& dialog, QTreeView& details) {
    QHeaderView* header = details.header();
    auto& view = static_cast<QAbstractItemView&>(details);
    header->setStretchLastSection(false);
    struct Column {
        int index;
        int title;
        int whole;
    };
    QList<Column> others;
    int titles = 0;
    int wholes = 0;
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        const int title = header->sectionSizeHint(column);
        others.append({column, title, std::max(title, view.sizeHintForColumn(column))});
        titles += title;
        wholes += others.last().whole;
    }
    const int names = std::max(header->sectionSizeHint(0), view.sizeHintForColumn(0));
    const int usual = std::max(names, details.fontMetrics().horizontalAdvance(QString(30, QLatin1Char('x'))));

    // The folder it looks in and the file types show whole, whichever is chosen: the dialog is at least as
    // wide as they need, and where the screen leaves less room it scrolls (WindowPlacement.h) rather than
    // cut them.
    for (const char* name : {"lookInCombo", "fileTypeCombo"})
        if (auto* combo = dialog.findChild<QComboBox*>(QLatin1String(name))) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            combo->setMinimumWidth(combo->sizeHint().width());
        }
    if (QLayout* layout = dialog.layout()) layout->activate();
    int room = QWIDGETSIZE_MAX;
    if (const QScreen* screen = dialog.screen())
        room = roomOn(*screen).width() - frameOf(dialog).left() - frameOf(dialog).right();
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    const bool beside = places && splitter && splitter->count() == 2 && splitter->widget(0) == places;
    // What the dialog takes beside the columns: its margins, and the view's frame and scroll bar. The
    // splitter's own width is the layout's, measured before the dialog shows too.
    const int bare = dialog.width() - (beside ? splitter->width() : details.width()) +
                     details.verticalScrollBar()->sizeHint().width() + 2 * details.frameWidth();
    const int named = !beside
                          ? 0
                          : static_cast<QAbstractItemView*>(places)->sizeHintForColumn(0) +
                                2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width();
    const int placesTake = beside ? named + splitter->handleWidth() : 0;

    enum class Fit { Usual, Whole, WithoutPlaces, Titles, Sideways };
    Fit fit = Fit::Sideways;
    if (beside && bare + placesTake + usual + wholes <= room)
        fit = Fit::Usual;
    else if (beside && bare + placesTake + names + wholes <= room)
        fit = Fit::Whole;
    else if (bare + names + wholes <= room)
        fit = Fit::WithoutPlaces;
    else if (bare + names + titles <= room)
        fit = Fit::Titles;
    const bool withPlaces = fit == Fit::Usual || fit == Fit::Whole;
    const int columns = fit == Fit::Usual ? usual + wholes : names + (fit == Fit::Titles ? titles : wholes);
    const int wanted = bare + (withPlaces ? placesTake : 0) + columns;
    const bool tight = fit == Fit::Titles || fit == Fit::Sideways;
    const int width = std::min(room, std::max(dialog.width(), tight ? room : wanted));
    // The width the columns need is the dialog's least, so that nothing narrows it below them: a window
    // manager's late answer to an earlier request (a move while the dialog settles) gave a widened dialog
    // back its old width, with the names cut and nothing to widen it again.
    const int least = dialog.layout() ? dialog.layout()->totalMinimumSize().width() : 0;
    dialog.setMinimumWidth(std::max(least, std::min(wanted, room)));
    const int grown = width - dialog.width();
    if (grown != 0) {
        QRect place(dialog.geometry().topLeft(), QSize(width, dialog.height()));
        // A shown dialog keeps its place, drawn back inside the room where it would pass its edge.
        if (const QScreen* screen = dialog.screen(); screen && dialog.isVisible()) {
            const QRect inside = roomOn(*screen);
            const QMargins frame = frameOf(dialog);
            QRect framed = place.marginsAdded(frame);
            framed.moveLeft(
                std::max(inside.left(), std::min(framed.left(), inside.right() + 1 - framed.width())));
            place = framed.marginsRemoved(frame);
        }
        dialog.setGeometry(place);
    }
    if (beside) {
        places->setVisible(withPlaces);
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        if (withPlaces) splitter->setSizes({named, splitter->width() + grown - placesTake});
    }
    // The name takes the rest; the other columns show what they hold, or as much of it as the room
    // leaves beyond their titles, shared by what each lacks.
    // Where the room is tight the names keep their width whatever the dialog ends up given: the view
    // scrolls sideways rather than cut them below their title.
    header->setSectionResizeMode(0, tight ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (tight) header->resizeSection(0, names);
    const int spare = room - bare - names - titles;
    for (const Column& c : std::as_const(others)) {
        if (!tight) {
            header->setSectionResizeMode(c.index, QHeaderView::ResizeToContents);
            continue;
        }
        header->setSectionResizeMode(c.index, QHeaderView::Interactive);
        const int lacking = wholes - titles;
        header->resizeSection(c.index, fit == Fit::Sideways || lacking <= 0
                                           ? c.title
                                           : c.title + int(qint64(spare) * (c.whole - c.title) / lacking));
    }
}

// Refits the columns once the changes of a moment are in: a folder's entries, and then their details,
// arrive in bursts while the dialog shows.
class ColumnWatch : public QObject {
public:
    ColumnWatch(QFileDialog& dialog, QTreeView& details)
        : QObject(&dialog), dialog_(dialog), details_(details) {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        ui::connect(&timer_, &QTimer::timeout, this, [this] {
            if (dialog_.isVisible()) fitColumns(dialog_, details_);
        });
        dialog.installEventFilter(this);
        if (QAbstractItemModel* model = details.model()) {
            const auto later = [this] { timer_.start(); };
            ui::connect(model, &QAbstractItemModel::rowsInserted, this, later);
            ui::connect(model, &QAbstractItemModel::rowsRemoved, this, later);
            ui::connect(model, &QAbstractItemModel::dataChanged, this, later);
            ui::connect(model, &QAbstractItemModel::layoutChanged, this, later);
            ui::connect(model, &QAbstractItemModel::modelReset, this, later);
        }
        if (auto* files = dialog.findChild<QFileSystemModel*>())
            ui::connect(files, &QFileSystemModel::directoryLoaded, this, [this] { timer_.start(); });
        // The names stretched narrower than their title (the dialog given less room than it was measured
        // for, scrolling inside its window) are measured again where the dialog now stands.
        QHeaderView* header = details.header();
        ui::connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int size) {
            if (section == 0 && size < header->sectionSizeHint(0)) timer_.start();
        });
    }

protected:
    // Fitted as it shows, before the window system maps it: its children are laid out by then.
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if (watched == &dialog_ && event->type() == QEvent::Show) fitColumns(dialog_, details_);
        return false;
    } catch (const ProgramEnded&) {
        return false;
    }

private:
    QFileDialog& dialog_;
    QTreeView& details_;
    QTimer timer_;
};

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
        new ColumnWatch(dialog, *details);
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
