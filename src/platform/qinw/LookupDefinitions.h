#pragma once

// Reads the lookup-definitions file that the lookup dialog's extended mode uses: fixed records of
// 1202 bytes (name 100, table 100, columns 500 each between "|", 500 reserved, CR LF), Windows-1252
// texts filled with blanks. A short last record is ignored.

#include <QList>
#include <QString>
#include <QStringList>

namespace qinw {

struct LookupDefinition {
    QString name;
    QString table;
    QStringList columns;
};

inline constexpr int kLookupRecordLength = 1202;

// Every whole record of the file, in file order; an empty list when the file cannot be read.
QList<LookupDefinition> readLookupDefinitions(const QString& path);

// The first definition whose table equals `table` ignoring case and whose names are all plain
// identifiers (so that nothing in the file can change what the statement does); nullptr when none.
const LookupDefinition* findLookupDefinition(const QList<LookupDefinition>& definitions,
                                             const QString& table);

// True for a plain column or table name: letters, digits and "_", optionally between "[" and "]".
bool isPlainName(const QString& name);

} // namespace qinw
