#pragma once

// Lets GoogleTest print Qt texts readably when an expectation fails. Every test source gets this header
// ahead of its own includes (see CMakeLists.txt), so all of them print a QString the same way.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
inline void PrintTo(const QStringList& lista, std::ostream* os) {
    *os << '{';
    for (const QString& texto : lista) *os << " \"" << texto.toStdString() << '"';
    *os << " }";
}
