#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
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
        case kYes: return {QMessageBox::Yes, "Sí"};
        case kNo: return {QMessageBox::No, "No"};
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

// Folders named as the file types are: in the program's locale (Qt's catalogues leave "Folder" in English).
class SpanishTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir() && !info.isRoot()) {
            const QString comment =
                QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
            if (!comment.isEmpty()) return comment;
        }
        return QFileIconProvider::type(info);
    }
};

// Qt's own file dialog, never the desktop's: it speaks the program's Spanish whatever the workstation's
// language (file types too, named in the program's locale). Qt gives its detail columns fixed widths
// measured on English samples; each column but the name's takes the width of its title and of what it
// shows instead.
std::optional<QString> runFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SpanishTypes types;
    dialog.setIconProvider(&types);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    if (path.isEmpty()) return std::nullopt;
    return path;
}

} // namespace

int QtInteraction::messageBox(const QString& text, int flags, const QString& title) {
    QMessageBox box(dialogParent());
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
        box.setEscapeButton(buttons[cancelIndex]);
    else if (answers.size() == 1)
        box.setEscapeButton(buttons.first());

    box.exec();
    throwIfEnded();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    if (index >= 0) return answers[index];
    return cancelIndex >= 0 ? core::kCancel : defaultCode;
}

std::optional<QString> QtInteraction::inputBox(const QString& prompt, const QString& title,
                                               const QString& defaultValue, bool masked) {
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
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
    QFileDialog dialog(dialogParent(), titleOr(title), initialPath, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> path = runFileDialog(dialog);
    throwIfEnded();
    return path;
}

std::optional<QString> QtInteraction::saveFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    QFileDialog dialog(dialogParent(), titleOr(title), initialPath, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const std::optional<QString> path = runFileDialog(dialog);
    throwIfEnded();
    return path;
}

std::optional<QString> QtInteraction::folder(const QString& title, const QString& initialPath) {
    QFileDialog dialog(dialogParent(), titleOr(title), initialPath);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const std::optional<QString> path = runFileDialog(dialog);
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
