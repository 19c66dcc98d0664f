// The floor under every program built on Qt (scripts/bench sql): a program that only loads Qt Core, with
// the libraries Qt Core needs, and makes one text. kv-sql makes no application object, so this is the
// least it can pay before its first statement; arranque_qt adds the application object to it.

#include <QString>

int main(int argc, char**) {
    const QString text = QString::number(argc);
    return text.isEmpty() ? 1 : 0;
}
