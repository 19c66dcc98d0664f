// Text.h's line end and comparison ignoring case written out again in the shapes that look least like it.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QByteArray>
#include <QString>
#include <QStringList>

QString fin() { return "\r\n"; } // refused
QStringList partes() { return {QStringLiteral("a"), QStringLiteral("b")}; }
QStringList finales() { return {"\r\n"}; } // refused
QStringList otros() { return QStringList{QStringLiteral("\r\n")}; } // refused
const char* unido() { return "\r" "\n"; } // refused
const char16_t* escapado() { return u"\x0d\x0a"; } // refused
QByteArray bytes() { return QByteArrayLiteral("\015\012"); } // refused
const char* crudo() { return R"(
)"; }

bool a1(const QString& a, const QString& b) { return 0 == a.compare(b, Qt::CaseInsensitive); } // refused
bool a2(const QString& a, const QString& b) { return !a.compare(b, Qt::CaseInsensitive); } // refused
bool a3(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; } // refused
bool a4(const QString& a, const QString& b) { return (a.compare(b, Qt::CaseInsensitive)) == 0; } // refused
bool a5(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive ) == 0; } // refused
bool a6(const QString& a, const QString& b) {
    return a.compare(b, // refused
                     Qt::CaseInsensitive)
           == 0;
}
bool a7(const QString& a, const char* b) {
    return QLatin1String(b).compare(a, Qt::CaseInsensitive) != 0; // refused
}
bool a8(const QString& a, const QString& b) { return 0 != QStringView(a).left(3).compare(b, Qt::CaseInsensitive); } // refused
bool a9(const QString& a, const QString& b) {
    if (a.compare(b, Qt::CaseInsensitive)) // refused
        return false;
    return a.isEmpty() || b.compare(a, Qt::CaseInsensitive) ? false : true; // refused
}
bool a10(const QString& a, const QString& b, bool c) { return c && QString::compare(a, b, Qt::CaseInsensitive); } // refused
