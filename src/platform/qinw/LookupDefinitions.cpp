/*
 * Reads the fixed-record lookup-definitions file, then picks the first definition for a table
 * whose table and column names are all plain identifiers. Unreadable files yield an empty list.
 */
#include "platform/qinw/LookupDefinitions.h"

#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"

#include <QFile>

namespace qinw {

QList<LookupDefinition> readLookupDefinitions(const QString& path) {
    QList<LookupDefinition> definitions;
    QByteArray bytes;
    if (!core::readHandedFile(path, bytes, {core::kTextFileBytes})) return definitions;
    // Only whole records are read. 2500 bytes give records at 0 and 1202, and the last 96 bytes
    // are dropped.
    for (qsizetype at = 0; at + kLookupRecordLength <= bytes.size(); at += kLookupRecordLength) {
        LookupDefinition definition;
        definition.name = core::fromWindows1252(bytes.mid(at, 100)).trimmed();
        definition.table = core::fromWindows1252(bytes.mid(at + 100, 100)).trimmed();
        const QString columns = core::fromWindows1252(bytes.mid(at + 200, 500)).trimmed();
        // Each part is trimmed and blank ones are dropped: "a | |b" gives a and b.
        for (const QString& column : columns.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (!column.trimmed().isEmpty()) definition.columns << column.trimmed();
        }
        definitions << definition;
    }
    return definitions;
}

bool isPlainName(const QString& name) {
    QStringView inner(name);
    // Brackets are removed only as a pair, so "[]" ends empty and is refused. isLetterOrNumber
    // accepts any Unicode letter, not only ASCII ones.
    if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
        inner = inner.mid(1, inner.size() - 2);
    if (inner.isEmpty()) return false;
    for (const QChar c : inner) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    }
    return true;
}

const LookupDefinition* findLookupDefinition(const QList<LookupDefinition>& definitions,
                                             const QString& table) {
    for (const LookupDefinition& definition : definitions) {
        if (!core::sameText(definition.table, table.trimmed())) continue;
        // A same-table record with an odd name does not end the search; a later record for that
        // table can still be taken.
        if (!isPlainName(definition.table) || definition.columns.isEmpty()) continue;
        bool plain = true;
        for (const QString& column : definition.columns) plain = plain && isPlainName(column);
        // Points into the caller's list and is only valid while that list is unchanged.
        if (plain) return &definition;
    }
    return nullptr;
}

} // namespace qinw
