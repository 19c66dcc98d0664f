#pragma once

// The suite's utility class: text, number, date and path routines, the
// stored-password encoding, the error box and small window helpers. The
// program keeps one shared instance (util()); the data-access objects build
// their own. The routines keep no state, so any instance gives the same results.

#include "platform/core/AppError.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace qinw {

class QinWUtil {
public:
    // Empty text for a null or invalid value; dates as "dd/mm/yyyy" (with
    // " hh:mm:ss" when a date-time carries a time of day); anything else as
    // its text (numbers with "." as decimal separator).
    QString SinNulo(const QVariant& value) const;

    // The folder path ending in exactly one backslash: trailing "\" and "/" are
    // replaced by one "\" ("C:\a" and "C:\a\\" give "C:\a\"). An empty path
    // stays empty, so a file name added to it stays relative instead of
    // pointing at the root.
    QString AgregarBarra(const QString& path) const;

    // One reader of numbers with two entries, by where the text comes from.
    //
    // What the operator types is read as the screens write numbers, in Argentina: the comma is the
    // decimal mark (once at most) and points group thousands ("1.500" is one thousand five hundred,
    // "1.234.567,5"). A point that cannot group thousands, because what stands before it is not one to
    // three digits not starting with 0 or what follows it is not three digits, is the decimal mark ("1.5",
    // "1234.56", "0.500", "1.2345"); two such points, or a point after the comma, make no number.
    //
    // What was stored is read in the stored format: no thousands separator, and the point or the comma,
    // once, as the decimal mark ("1.500" stored is one and a half, "150.000" is 150, "1500,75"), as a
    // workstation writes it with its own decimal mark. A text with two marks is no stored number.
    //
    // Both accept blanks around the text, a leading sign and a leading "$".
    //
    // The amount a text denotes as the currency type holds it: whole ten-thousandths in 64 bits
    // (-922.337.203.685.477,5808 to 922.337.203.685.477,5807), a fifth decimal and beyond rounded half
    // to even ("1,00005" reads as 1,0000: a stored text with more decimals is kept by never rewriting
    // it, not by reading it); no binary floating point on the way. Or why the text is no such amount.
    struct AmountReading {
        enum Status { Amount, NotANumber, Overflow } status = NotANumber;
        qint64 tenThousandths = 0;
    };
    AmountReading readTypedAmount(const QString& text) const;
    AmountReading readStoredAmount(const QString& text) const;
    // The amount of readTypedAmount as a double; 0 when the text is not a number (a number beyond the
    // currency's range is given as it reads, rounded to four decimals).
    double TextoAMoneda(const QString& text) const;
    // The same for a stored text, read by readStoredAmount.
    double GuardadoAMoneda(const QString& text) const;
    // The whole number of a typed text, rounded half away from zero; 0 when the
    // text is not a number or does not fit.
    qint64 TextoAEntero(const QString& text) const;
    // The number a typed text reads as; nothing when it is not a number.
    std::optional<double> TextoANumero(const QString& text) const;
    // True when a typed text reads as a number; the second, when a stored text does.
    bool EsNumerico(const QString& text) const;
    bool EsNumericoGuardado(const QString& text) const;
    bool EsNumerico(const QVariant& value) const;

    // The text without every occurrence of the character (or text) given.
    QString QuitarCaracteres(const QString& text, const QString& character) const;
    // Every occurrence of part replaced, case-sensitive; an empty part leaves the text as it is.
    QString Reemplazar(const QString& text, const QString& part, const QString& replacement) const;
    // The number of words separated by blanks (tabs and line breaks count as blanks).
    int CantidadPalabras(const QString& text) const;
    // The text cut to at most length characters (nothing for a length of 0 or less).
    QString CortarTexto(const QString& text, int length) const;
    // Exactly width characters: cut on the right, or filled with blanks on the right.
    QString AjustarAncho(const QString& text, int width) const;
    // The form in which the suite's tables store codes: trimmed, a numeric code
    // right-aligned with blanks to the width ("1" -> "   1", as business units
    // and tax conditions are stored), any other code left-aligned ("FC" ->
    // "FC  ", equal to "FC" for the database, which ignores trailing blanks).
    // A longer code is returned trimmed but not cut, so two codes never become
    // one; empty stays empty.
    QString FormatoCodigo(const QString& code, int width = 4) const;
    // Control characters (line breaks, tabs...) become blanks, runs of blanks
    // become one, and the ends are trimmed.
    QString LimpiarTexto(const QString& text) const;

    // A date text "dd/mm/yyyy" (one-digit day and month, "-" or "." as
    // separators, and "yyyy-mm-dd" are accepted), optionally followed by a time
    // "hh:mm" or "hh:mm:ss", as the quoted SQL literal of the form the backend
    // stores (ado::dateText): 'yyyy-mm-dd hh:mm:ss' on the file database,
    // 'yyyy-mm-ddThh:mm:ss' on a server (ISO 8601, read the same way by SQL
    // Server whatever its DATEFORMAT). "NULL" when the text is not a valid date.
    QString FechaSQL(const QString& dateText, bool fileDatabase) const;

    // Splits a path at its last "\" or "/": folder (with that separator), name
    // without extension, extension without the dot ("" when there is none).
    void DividirRuta(const QString& path, QString& folder, QString& name, QString& extension) const;

    // The stored form of a password, shared with the suite's other programs:
    // each UTF-8 byte XOR the key "KV000MN" (byte i with key[i % 7]), written as
    // two upper-case hex digits. An obfuscation that keeps passwords from being
    // read at a glance, not a protection. Empty gives empty; the result holds
    // only 0-9 and A-F, so it is safe in INI lines, comma lists and quotes.
    QString Encriptar(const QString& text) const;
    // The password again. A text that is not a whole hex encoding of UTF-8
    // (an old value stored in clear) is returned unchanged.
    QString Desencriptar(const QString& stored) const;

    // The error box: number, description and routine through the interaction
    // service, titled with the program's default title. buttons 0 means
    // Abort/Retry/Ignore with the critical icon. Returns the answer
    // (4 run the step again, 5 go on, anything else leave).
    int MostrarError(const core::AppError& error, int buttons = 0, const QString& routine = {}) const;

    // Shows a calendar on the date the text holds (today when it holds none)
    // and writes the chosen date as "dd/mm/yyyy" into it. Returns false and
    // leaves the text alone when cancelled.
    bool MostrarCalendario(QString& date) const;
    // Tests replace the calendar dialog: the picker gets the initial date and
    // returns the chosen one, std::nullopt for cancel. {} restores the dialog.
    using CalendarPicker = std::function<std::optional<QDate>(const QDate& initial)>;
    static void setCalendarPicker(CalendarPicker picker);

    // Window set-up at a form's load: centres it on its screen. The flag is
    // accepted for the callers' sake and has no effect.
    void PrepararFormulario(QWidget* form, int flag = 0) const;
    // The wait cursor on or off; repeated calls with the same flag do not stack.
    void CursorEspera(bool on) const;
};

// The program's shared instance, created on first use.
QinWUtil& util();

} // namespace qinw
