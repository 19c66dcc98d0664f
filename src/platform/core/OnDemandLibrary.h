#pragma once

// A library the program loads when a feature first needs it, not with the program: the ODBC driver
// manager (platform/ado/OdbcLibrary) and the HTTP transfer library (platform/http/CurlLibrary). A program
// that never opens a server connection or a web request then neither maps them nor resolves their
// symbols at its start, and starts where they are not installed. Each user lists the functions it calls
// with an X-macro and keeps one struct of typed pointers, filled by KV_RESOLVE_LIBRARY below.

#include <QList>
#include <QString>

namespace core {

// Loads the library named as QLibrary takes it (a base name and its major version, -1 for none) and
// resolves every name in order into functions: false, with the reason in *error, when the library cannot
// be loaded or lacks one of them (a library that is not the expected one must not be called
// half-resolved). The library is never unloaded: what it loads in turn stays for the life of the process.
bool loadLibraryFunctions(const QString& library, int version, const QList<const char*>& names,
                          QList<QFunctionPointer>& functions, QString* error);

} // namespace core

// Fills `api` (a struct with one pointer member per function of LIST, named as the function) from the
// library; evaluates to loadLibraryFunctions' result and leaves `api` untouched when it fails.
#define KV_LIBRARY_NAME(name) #name,
#define KV_LIBRARY_ASSIGN(name) filled.name = reinterpret_cast<decltype(filled.name)>(functions[index++]);
#define KV_RESOLVE_LIBRARY(LIST, library, version, api, error)                                        \
    [&] {                                                                                             \
        QList<QFunctionPointer> functions;                                                            \
        if (!core::loadLibraryFunctions(library, version, {LIST(KV_LIBRARY_NAME)}, functions, error)) \
            return false;                                                                             \
        auto filled = api;                                                                            \
        qsizetype index = 0;                                                                          \
        LIST(KV_LIBRARY_ASSIGN)                                                                       \
        api = filled;                                                                                 \
        return true;                                                                                  \
    }()
