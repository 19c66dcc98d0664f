#include "platform/ui/QtInteraction.h"

#include "platform/core/AppError.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtInteraction::openFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    return chosen(
        QFileDialog::getOpenFileName(dialogParent(), titleOr(title), initialPath, qtFilter(filter)));
}

std::optional<QString> QtInteraction::saveFileName(const QString& title, const QString& filter,
                                                   const QString& initialPath) {
    return chosen(
        QFileDialog::getSaveFileName(dialogParent(), titleOr(title), initialPath, qtFilter(filter)));
}

std::optional<QString> QtInteraction::folder(const QString& title, const QString& initialPath) {
    return chosen(QFileDialog::getExistingDirectory(dialogParent(), titleOr(title), initialPath));
}

std::optional<QColor> QtInteraction::colour(const QColor& initial) {
    const QColor picked = QColorDialog::getColor(initial, dialogParent());
    if (!picked.isValid()) return std::nullopt;
    return picked;
}

void QtInteraction::processEvents() { QCoreApplication::processEvents(); }

void QtInteraction::sleep(int milliseconds) {
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtInteraction::endProgram(int code) {
    // A second call while ending (from a destructor run by std::exit) must not
    // run the exit handlers again.
    static bool ending = false;
    if (ending) std::_Exit(code);
    ending = true;
    if (qApp) {
        for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace ui
