// A second program on one file database, for the two-instance tests: every save opens the file afresh
// (as a program starting), reads the counter and writes it back one higher with a row of its own, in one
// transaction, and runs again a save the database answered with its lock time-out. Exit code 0 when
// every save landed; anything else is printed and ends it with 1.
//   kv_file_db_writer <connection string> <tag> <saves>

#include "platform/ado/Ado.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: kv_file_db_writer <connection string> <tag> <saves>\n");
        return 2;
    }
    const QString connection = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int saves = QString::fromLocal8Bit(argv[3]).toInt();
    int retries = 0;
    for (int save = 0; save < saves; ++save) {
        for (;;) {
            try {
                ado::Connection cn;
                cn.setCommandTimeout(5);
                cn.open(connection);
                cn.beginTrans();
                const long long n =
                    cn.execute(QStringLiteral("SELECT N FROM CONTADOR"))->fields(0).toLongLong();
                cn.execute(QStringLiteral("UPDATE CONTADOR SET N = %1").arg(n + 1));
                cn.execute(QStringLiteral("INSERT INTO GUARDADOS (QUIEN, VEZ) VALUES (%1, %2)")
                               .arg(ado::quoteLiteral(tag))
                               .arg(save));
                cn.commitTrans();
                break;
            } catch (const ado::Error& e) {
                if (e.nativeError() == ado::native::kLockTimeout && ++retries < 1000) continue;
                std::fprintf(stderr, "%s save %d: native %ld: %s\n", qPrintable(tag), save, e.nativeError(),
                             qPrintable(e.description()));
                return 1;
            }
        }
    }
    std::printf("%d\n", retries);
    return 0;
}
