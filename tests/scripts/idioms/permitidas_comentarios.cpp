// Nothing here is refused: openers and line ends named in comments, and comparisons ignoring case that ask
// something else than equality.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QString>

/* The desktop's opener ("xdg-open", "gio open") is started by station::showWith alone,
 * and so is "kde-open5"; a.compare(b, Qt::CaseInsensitive) == 0 is core::sameText. */
bool empieza(const QString& a, const QString& b) {
    return a.indexOf(b, 0, Qt::CaseInsensitive) == 0; // starts with b, never "xdg-open" here
}
bool empiezaEnDosLineas(const QString& a, const QString& b) {
    return a.indexOf(b, 0, Qt::CaseInsensitive)
           == 0;
}
bool antes(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
bool sinMayusculas(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }
int posicion(const QString& a) { return int(a.lastIndexOf(u'"', -1, Qt::CaseInsensitive)); } // '"' is a character
QString aviso(const QString& a) { return a + QStringLiteral("\r\nSe grabó."); } /* "\r\n" alone is Text.h's */
const char* abrirCon() { return "Abrir con xdg-mime"; }
int orden(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }
bool despues(const QString& a, const QString& b, bool c) { return c && a.compare(b, Qt::CaseInsensitive) > 0; }
int signo(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (a.indexOf(b, 0, Qt::CaseInsensitive)) return c;
    return c < 0 ? -1 : 1;
}
