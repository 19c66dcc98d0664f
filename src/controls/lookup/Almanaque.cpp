/*
 * Builds the lookup box's calendar data and its masked date entry. NombreMes and Nromes map
 * between month numbers 1 to 12 and the names in kMeses. almanaque lays one month into 42 cells,
 * taking its length from CantidadDeDiasDelmes. teclaFecha rewrites the box's text for one key and,
 * on Enter, uses leerFecha to decide whether the text stays. The only shared state is the constant
 * name table and leerFecha's static regular expression.
 */
#include "controls/lookup/Almanaque.h"

#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

#include <QRegularExpression>

namespace kv::busqueda {
namespace {

// Index 0 holds month 1, so NombreMes subtracts 1 and Nromes adds 1.
const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                              "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts.
bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString NombreMes(int Nromes) {
    return Nromes >= 1 && Nromes <= 12 ? QString::fromLatin1(kMeses[Nromes - 1]) : QString();
}

int Nromes(const QString& NombreMes) {
    for (int i = 0; i < 12; ++i)
        if (core::sameText(NombreMes, QLatin1String(kMeses[i]))) return i + 1;
    return 0;
}

// December answers 31 without building a date. Any other month counts the days from its 1st to the
// 1st of the next month, so February 2024 gives 29.
int CantidadDeDiasDelmes(int Mes, int anio) {
    if (Mes == 12) return 31;
    const QDate primero(anio, Mes, 1);
    if (!primero.isValid()) return 0;
    return int(primero.daysTo(primero.addMonths(1)));
}

std::optional<Celdas> almanaque(int mes, int anio) {
    const QDate primero(anio, mes, 1);
    if (!primero.isValid()) return std::nullopt;
    // QDate numbers Monday 1 to Sunday 7, so taking it modulo 7 puts Sunday at 0. A month starting
    // on a Wednesday leaves cells 0 to 2 as ".".
    const int desplazamiento = primero.dayOfWeek() % 7; // Sunday 0
    const int dias = CantidadDeDiasDelmes(mes, anio);
    Celdas celdas;
    int n = 1;
    for (int i = 0; i < 42; ++i) {
        CeldaDia& c = celdas[size_t(i)];
        // With an offset of 3 and 30 days, cells 3 to 32 hold days 1 to 30 and every other cell is
        // a disabled ".".
        if (i < desplazamiento || i > desplazamiento + dias - 1) {
            c.caption = QStringLiteral(".");
            c.habilitada = false;
            c.color = CeldaDia::Color::Negro;
        } else {
            c.caption = QString::number(n);
            c.habilitada = true;
            const int diaSemana = QDate(anio, mes, n).dayOfWeek();
            // Saturday (6) and Sunday (7) are red; weekdays are blue.
            c.color = diaSemana >= 6 ? CeldaDia::Color::Rojo : CeldaDia::Color::Azul;
            ++n;
        }
    }
    return celdas;
}

TeclaFecha teclaFecha(const Tecla& tecla) {
    TeclaFecha r;
    // The text is cut to 10 characters, the length of "dd/mm/yyyy".
    QString t = qinw::util().CortarTexto(tecla.texto, 10);
    // The caret count is used as the 1-based place the key acts on; a caret at 0 is taken as place
    // 1.
    int p = tecla.caret == 0 ? 1 : tecla.caret;
    // Places are 1-based; writing past the end of the text fails and leaves the key alone.
    auto poner = [&t](int lugar, QChar c) {
        if (lugar < 1 || lugar > t.size()) return false;
        t[lugar - 1] = c;
        return true;
    };
    // The slashes are forced at places 3 and 6 before any key is handled. A text shorter than 6
    // characters returns an unapplied result, so the key reaches the box untouched.
    if (!poner(3, u'/') || !poner(6, u'/')) return r;
    const int k = tecla.keyAscii;
    if (k >= '0' && k <= '9') {
        // A digit that would land on a slash moves past it: place 3 becomes 4, and place 6 becomes
        // 7.
        if (p == 3)
            p = 4;
        else if (p == 6)
            p = 7;
        if (!poner(p, QChar(k))) return r;
        r.textoIntermedio = t;
        // The caret moves one place until it reaches largoMaximo, then goes to 0; with largoMaximo
        // 10, place 10 gives 0.
        p = p < tecla.largoMaximo ? p + 1 : 0;
    } else if (k == 8) {
        // Backspace on a slash steps back onto the digit before it.
        if (p == 3)
            p = 2;
        else if (p == 6)
            p = 5;
        if (!poner(p, u' ')) return r;
        r.textoIntermedio = t;
        p = p >= 2 ? p - 1 : 0;
    } else if (k == 13) {
        // Enter tests the box's original text, not t. A text that does not read as a date is
        // emptied, and textoIntermedio carries the empty text to the change handler.
        if (!leerFecha(tecla.texto)) {
            t.clear();
            r.textoIntermedio = t;
        }
    }
    // This clean-up also runs for every other key, which is then discarded because aplicada is
    // true. Any place other than the two slashes that is not a digit becomes a blank.
    for (int i = 0; i < t.size(); ++i)
        if (i != 2 && i != 5 && !esDigito(t[i])) t[i] = u' ';
    r.aplicada = true;
    r.texto = t;
    r.caret = p;
    return r;
}

std::optional<QDate> leerFecha(const QString& texto) {
    static const QRegularExpression fecha(
        QStringLiteral(R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})\s*$)"));
    const QRegularExpressionMatch m = fecha.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    int anio = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) anio += anio < 30 ? 2000 : 1900;
    const QDate d(anio, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace kv::busqueda
