// The floor of a command-line tool's start on Qt (scripts/bench sql): a program that only creates the
// application object and ends, as kv-sql does before its first statement. Whatever a Qt program does,
// it pays at least this: loading Qt and the libraries Qt needs, and setting up the application.

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return QCoreApplication::arguments().isEmpty() ? 1 : 0;
}
