/*
 * Holds the interaction that every box and wait goes through, and the default message-box title,
 * and turns classic message-box flags and filters into what Qt takes: the answers a box offers,
 * its default one, and a filter of entries joined by ";;".
 */
#include "platform/ui/Interaction.h"

#include "platform/core/AppError.h"
#include "platform/ui/QtInteraction.h"

#include <QRegularExpression>
#include <QStringList>

namespace ui {

namespace {

// Not owned; while it is null, interaction() falls back to the Qt one.
Interaction* current = nullptr;

QString& titleStore() {
    static QString title = QStringLiteral("KVCONFIG");
    return title;
}

} // namespace

Interaction& interaction() {
    static QtInteraction qt;
    return current ? *current : qt;
}

void setInteraction(Interaction* i) { current = i; }

bool hookInstalled(bool installed, const QString& what) {
    if (installed) return true;
    // The operator is told with a critical box before the caller learns false.
    interaction().messageBox(what + QStringLiteral(" no está disponible en esta ventana."),
                             kOkOnly | kCritical);
    return false;
}

QString defaultTitle() { return titleStore(); }

void setDefaultTitle(const QString& title) { titleStore() = title; }

QList<int> answersFor(int flags) {
    using namespace core;
    switch (flags & kButtonsMask) {
        case kOkCancel: return {kOk, kCancel};
        case kAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
        case kYesNoCancel: return {kYes, kNo, kCancel};
        case kYesNo: return {kYes, kNo};
        case kRetryCancel: return {kRetry, kCancel};
        default: return {kOk};
    }
}

int defaultAnswer(int flags) {
    const QList<int> answers = answersFor(flags);
    int index = 0;
    if ((flags & kDefaultMask) == kDefaultButton2)
        index = 1;
    else if ((flags & kDefaultMask) == kDefaultButton3)
        index = 2;
    // With kYesNo | kDefaultButton3 the index is 2 but only two answers exist, so the first, kYes,
    // is returned.
    return index < answers.size() ? answers[index] : answers.first();
}

QString qtFilter(const QString& classicFilter) {
    if (!classicFilter.contains(u'|')) return classicFilter;
    // Qt takes the patterns from the last parenthesised group of each entry, so
    // a description that already shows its patterns ("Bases (*.mdb)") loses
    // that group and gets the real patterns appended.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = classicFilter.split(u'|');
    QStringList entries;
    // Entries come in description and pattern pairs; a last description with no pattern part after
    // it is dropped by the i + 1 bound.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(shownPatterns);
        // "*.mdb;*.ldb" becomes "*.mdb *.ldb", so "Bases (*.mdb)|*.mdb;*.ldb" yields "Bases (*.mdb
        // *.ldb)"; a pair whose patterns are empty is left out.
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ').trimmed();
        if (patterns.isEmpty()) continue;
        entries << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace ui
