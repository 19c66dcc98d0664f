#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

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

std::optional<QString> chosen(const QString& path) {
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
    const QString path =
        QFileDialog::getOpenFileName(dialogParent(), titleOr(title), initialPath, qtFilter(filter));
    throwIfEnded();
    return chosen(path);
}

std::optional<QString> QtInteraction::saveFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    const QString path =
        QFileDialog::getSaveFileName(dialogParent(), titleOr(title), initialPath, qtFilter(filter));
    throwIfEnded();
    return chosen(path);
}

std::optional<QString> QtInteraction::folder(const QString& title, const QString& initialPath) {
    const QString path = QFileDialog::getExistingDirectory(dialogParent(), titleOr(title), initialPath);
    throwIfEnded();
    return chosen(path);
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
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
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
    if (ended_) throw ProgramEnded{*ended_};
}

} // namespace ui
