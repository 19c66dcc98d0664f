/*
 * Builds a database file from SQL scripts: the first argument names the target, and the remaining
 * arguments go, in command-line order, to ado::createFileDatabase.
 */
#include "platform/ado/Ado.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// kv-makedb TARGET.db FILE.sql...
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kv-makedb TARGET.db FILE.sql...\n");
        return 2;
    }
    const QString error = ado::createFileDatabase(args.at(1), args.mid(2));
    // Any non-empty error text means failure and exits with 1, kept apart from 2 for too few
    // arguments.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kv-makedb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
