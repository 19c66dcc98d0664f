#include "platform/qinw/QinWUtil.h"

#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <limits>

namespace qinw {

namespace {

// A number as the text writes it, before any conversion: its sign and its digits on either side of the
// decimal mark, thousands separators taken out.
struct Digits {
    bool negative = false;
    // After parsing this holds digits only, with grouping points already removed; either part may
    // be empty (".5", "5,"), but parseDigits never returns both empty.
    QString whole;
    QString fraction;
};

// The part before the decimal mark is a grouping when it is one to three digits, not starting with 0,
// followed by one or more groups of three, each after a point ("1.500", "12.345.678").
bool isGrouping(const QString& whole) {
    // "12.345.678" splits into "12", "345" and "678". A lone group ("1500") is no grouping, and
    // "0.500" fails on its leading 0, so the caller reads that point as the decimal mark.
    const QStringList groups = whole.split(u'.');
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3 ||
        groups.first().front() == u'0')
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3) return false;
    return true;
}

// Typed takes the comma as decimal mark and points as grouping; Stored takes one mark of either
// kind and no grouping.
enum class AmountSource { Typed, Stored };

// The one reader of numbers, by the rule of where the text comes from (see the header).
std::optional<Digits> parseDigits(const QString& input, AmountSource source) {
    QString t = input.trimmed();
    Digits d;
    // One sign and one "$", in either order: "-+5" or "--5" is no number.
    bool hadSign = false, hadDollar = false;
    // Two rounds are enough for one sign and one "$" in either order: "-$5" and "$-5" both leave a
    // negative "5". A round that matches neither leaves the text as it is, so a second sign stays
    // and fails the character check below.
    for (int round = 0; round < 2 && !t.isEmpty(); ++round) {
        if ((t.front() == u'-' || t.front() == u'+') && !hadSign) {
            d.negative = t.front() == u'-';
            hadSign = true;
            t = t.mid(1).trimmed();
        } else if (t.front() == u'$' && !hadDollar) {
            hadDollar = true;
            t = t.mid(1).trimmed();
        }
    }
    if (t.isEmpty()) return std::nullopt;
    // After the prefixes only digits, commas and points may remain, so inner blanks ("1 000") or a
    // trailing sign make no number.
    for (QChar c : t)
        if (!(c >= u'0' && c <= u'9') && c != u',' && c != u'.') return std::nullopt;

    if (source == AmountSource::Stored) {
        // No thousands separator: one mark at most, the point or the comma, and it marks the decimals.
        if (t.count(u',') + t.count(u'.') > 1) return std::nullopt;
        // With at most one mark, the larger index is that mark and the other is -1. "1500,75"
        // gives whole "1500" and fraction "75"; "150.000" gives whole "150" and fraction "000".
        const qsizetype mark = qMax(t.indexOf(u','), t.indexOf(u'.'));
        d.whole = mark < 0 ? t : t.left(mark);
        if (mark >= 0) d.fraction = t.mid(mark + 1);
        // "." or "," alone leaves both parts empty and is no number, while ".5" and "5." are
        // numbers.
        if (d.whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
        return d;
    }

    // The comma is the decimal mark, once at most, with points only before it, where they group thousands.
    const qsizetype comma = t.indexOf(u',');
    QString whole = comma < 0 ? t : t.left(comma);
    if (comma >= 0) {
        d.fraction = t.mid(comma + 1);
        // Whatever follows the comma must be plain digits, so "1,5.0" and "1,2,3" are rejected.
        if (d.fraction.contains(u',') || d.fraction.contains(u'.')) return std::nullopt;
    }
    if (whole.contains(u'.')) {
        // "1.234.567,5" groups, so its points are dropped and the whole part becomes "1234567".
        if (isGrouping(whole)) {
            whole.remove(u'.');
        } else if (comma < 0 && whole.count(u'.') == 1) {
            // A point that cannot group thousands ("1.5", "1234.56", "0.500") is the decimal mark.
            const qsizetype point = whole.indexOf(u'.');
            d.fraction = whole.mid(point + 1);
            whole.truncate(point);
        } else {
            // Reached with two points that do not group ("1.2.3"), or with a non-grouping point
            // before a comma ("1.5,2").
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
    d.whole = whole;
    return d;
}

std::optional<double> parseNumber(const QString& input, AmountSource source) {
    const std::optional<Digits> d = parseDigits(input, source);
    if (!d) return std::nullopt;
    bool ok = false;
    const double value = (QStringLiteral("0") + d->whole + u'.' + d->fraction + u'0').toDouble(&ok);
    if (!ok) return std::nullopt;
    return d->negative ? -value : value;
}

// The digits as whole ten-thousandths, the fifth decimal and beyond rounded half to even, in 64 bits;
// nothing when the amount does not fit.
std::optional<qint64> toTenThousandths(const Digits& d) {
    // Leading zeros are dropped so they do not count toward the fifteen-digit limit ("000123"
    // becomes "123"); a lone "0" stays.
    QString whole = d.whole;
    while (whole.size() > 1 && whole.front() == u'0') whole.remove(0, 1);
    // 922337203685477 is the largest whole part the type holds: fifteen digits.
    if (whole.size() > 15) return std::nullopt;
    // Four decimals are kept, padded on the right: fraction "5" becomes "5000", so "1,5" is 15000.
    // At most 19 digits are accumulated, which stays below 2^64, so the loop cannot wrap.
    const QString kept = d.fraction.left(4).leftJustified(4, u'0');
    quint64 units = 0;
    for (QChar c : whole + kept) units = units * 10 + quint64(c.unicode() - u'0');
    const QString rest = d.fraction.mid(4);
    // "1,00005" has rest "5", exactly half, and 10000 is even, so it stays. In "1,00015" the odd
    // 10001 rounds up to 10002. In "1,000051" the rest is beyond half and always rounds up.
    if (!rest.isEmpty() && rest.front() >= u'5') {
        bool beyondHalf = rest.front() > u'5';
        for (qsizetype i = 1; i < rest.size() && !beyondHalf; ++i) beyondHalf = rest.at(i) != u'0';
        if (beyondHalf || units % 2 == 1) ++units;
    }
    // The negative side holds one unit more than the positive side, so -922337203685477,5808 fits
    // while its positive counterpart is Overflow.
    const quint64 limit = d.negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                     : quint64(std::numeric_limits<qint64>::max());
    if (units > limit) return std::nullopt;
    // The negation is done in unsigned arithmetic, so the 2^63 case never negates a signed value.
    return d.negative ? qint64(0 - units) : qint64(units);
}

// Both directions index this key by byte position modulo its size, so encoding and decoding must
// use the same key.
const QByteArray kKey = QByteArrayLiteral("KV000MN");

// Built on first use; it stays empty until a test installs a picker, and while empty
// MostrarCalendario shows the dialog.
QinWUtil::CalendarPicker& calendarPicker() {
    static QinWUtil::CalendarPicker picker;
    return picker;
}

// The dialog is modal and parented to the active window. The child widgets are owned by the dialog
// and die with it, so the selection is read before returning.
std::optional<QDate> showCalendar(const QDate& initial) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Calendario"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(initial);
    calendar->setGridVisible(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    ui::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    ui::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a date (double-click or Enter) also accepts, without pressing a button.
    ui::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

// One flag is shared by every instance, so the override cursor is pushed at most once and popped
// only after a push.
bool waitCursorOn = false;

} // namespace

QString QinWUtil::SinNulo(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            QString text = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            if (dt.time() != QTime(0, 0)) text += dt.time().toString(QStringLiteral(" HH:mm:ss"));
            return text;
        }
        default: return value.toString();
    }
}

// "C:\a/" and "C:\a\\" both come out as "C:\a\". A path made only of separators ("\") chops to
// empty and comes back as "\".
QString QinWUtil::AgregarBarra(const QString& path) const {
    if (path.isEmpty()) return {};
    QString folder = path;
    while (folder.endsWith(u'\\') || folder.endsWith(u'/')) folder.chop(1);
    return folder + u'\\';
}

namespace {

// Both failures carry a zero amount, so only the status tells them apart.
QinWUtil::AmountReading readAmount(const QString& text, AmountSource source) {
    using Reading = QinWUtil::AmountReading;
    const std::optional<Digits> d = parseDigits(text, source);
    if (!d) return {Reading::NotANumber, 0};
    const std::optional<qint64> amount = toTenThousandths(*d);
    if (!amount) return {Reading::Overflow, 0};
    return {Reading::Amount, *amount};
}

// A text that is NotANumber also fails parseNumber on the same digits and gives 0.0, so only
// Overflow reaches a nonzero double below.
double toCurrency(const QString& text, AmountSource source) {
    const QinWUtil::AmountReading reading = readAmount(text, source);
    if (reading.status == QinWUtil::AmountReading::Amount) return double(reading.tenThousandths) / 10000.0;
    // Beyond the currency's range the number is still given, for the caller to find it does not fit.
    const std::optional<double> value = parseNumber(text, source);
    return value ? std::round(*value * 10000.0) / 10000.0 : 0.0;
}

} // namespace

QinWUtil::AmountReading QinWUtil::readTypedAmount(const QString& text) const {
    return readAmount(text, AmountSource::Typed);
}

QinWUtil::AmountReading QinWUtil::readStoredAmount(const QString& text) const {
    return readAmount(text, AmountSource::Stored);
}

double QinWUtil::TextoAMoneda(const QString& text) const { return toCurrency(text, AmountSource::Typed); }

double QinWUtil::GuardadoAMoneda(const QString& text) const { return toCurrency(text, AmountSource::Stored); }

// std::round takes halves away from zero ("2,5" gives 3, "-2,5" gives -3). The 9.2e18 bound stays
// below the qint64 maximum (about 9.22e18), so the cast only gets values it can hold.
qint64 QinWUtil::TextoAEntero(const QString& text) const {
    const std::optional<double> value = parseNumber(text, AmountSource::Typed);
    if (!value) return 0;
    const double rounded = std::round(*value);
    if (std::fabs(rounded) >= 9.2e18) return 0;
    return static_cast<qint64>(rounded);
}

std::optional<double> QinWUtil::TextoANumero(const QString& text) const {
    return parseNumber(text, AmountSource::Typed);
}

bool QinWUtil::EsNumerico(const QString& text) const {
    return parseNumber(text, AmountSource::Typed).has_value();
}

bool QinWUtil::EsNumericoGuardado(const QString& text) const {
    return parseNumber(text, AmountSource::Stored).has_value();
}

// Numeric variant types count directly. Text types go through the typed reader, so "1.500" counts.
// Bool, char and any other type return false.
bool QinWUtil::EsNumerico(const QVariant& value) const {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort: return true;
        case QMetaType::QString:
        case QMetaType::QByteArray: return EsNumerico(value.toString());
        default: return false;
    }
}

QString QinWUtil::QuitarCaracteres(const QString& text, const QString& character) const {
    // An empty pattern returns the text untouched instead of calling remove with it.
    if (character.isEmpty()) return text;
    return QString(text).remove(character);
}

QString QinWUtil::Reemplazar(const QString& text, const QString& part, const QString& replacement) const {
    if (part.isEmpty()) return text;
    return QString(text).replace(part, replacement);
}

int QinWUtil::CantidadPalabras(const QString& text) const {
    // simplified turns tabs, line breaks and blank runs into single spaces first, so empty or
    // all-blank text counts 0.
    return int(text.simplified().split(u' ', Qt::SkipEmptyParts).size());
}

QString QinWUtil::CortarTexto(const QString& text, int length) const {
    return length <= 0 ? QString() : text.left(length);
}

QString QinWUtil::AjustarAncho(const QString& text, int width) const {
    if (width <= 0) return {};
    // "abc" at width 5 gives "abc  "; "abcdef" at width 4 gives "abcd".
    return text.left(width).leftJustified(width, u' ');
}

QString QinWUtil::FormatoCodigo(const QString& code, int width) const {
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.size() >= width) return trimmed;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Only all-digit codes align right: "12" gives "  12", while "A1" gives "A1  ".
    if (digits.match(trimmed).hasMatch()) return trimmed.rightJustified(width, u' ');
    return trimmed.leftJustified(width, u' ');
}

QString QinWUtil::LimpiarTexto(const QString& text) const {
    QString cleaned = text;
    for (QChar& c : cleaned)
        if (c.category() == QChar::Other_Control) c = u' ';
    return cleaned.simplified();
}

QString QinWUtil::FechaSQL(const QString& dateText, bool fileDatabase) const {
    // dayFirst takes a day, a month and a four-digit year separated by "/", "." or "-", with an
    // optional time after blanks. yearFirst takes year-month-day with "-", with the time after a
    // blank or "T".
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString text = dateText.trimmed();
    QDate date;
    QRegularExpressionMatch m = dayFirst.match(text);
    if (m.hasMatch()) {
        // QDate marks impossible dates invalid, such as a 31 February, and the check below then
        // gives "NULL".
        date = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else if ((m = yearFirst.match(text)).hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    // When neither pattern matches, m is the failed yearFirst match and its empty captures give
    // 00:00:00, like a missing time or missing seconds. An hour over 23 or a minute over 59 makes
    // the time invalid.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return QStringLiteral("NULL");
    return u'\'' + ado::dateText(QDateTime(date, time), fileDatabase) + u'\'';
}

void QinWUtil::DividirRuta(const QString& path, QString& folder, QString& name, QString& extension) const {
    // This is -1 when there is no separator, so folder is empty and the whole path is the file.
    const qsizetype slash = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    folder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    // The last dot decides: "a.tar.gz" gives name "a.tar" and extension "gz"; "file." gives name
    // "file" and an empty extension.
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot <= 0) { // no dot, or a name that only starts with one (".profile")
        name = file;
        extension.clear();
    } else {
        name = file.left(dot);
        extension = file.mid(dot + 1);
    }
}

// Obfuscation shared with the suite's other programs, which read the same
// stored values; it keeps passwords from being read at a glance and is not a
// protection.
QString QinWUtil::Encriptar(const QString& text) const {
    QByteArray bytes = text.toUtf8();
    // A character that takes several UTF-8 bytes is XORed byte by byte, so it spans several hex
    // pairs.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ kKey[i % kKey.size()]);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString QinWUtil::Desencriptar(const QString& stored) const {
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    // Text that is not a run of whole hex pairs, including the empty text, is returned unchanged.
    if (!hex.match(stored).hasMatch()) return stored;
    QByteArray bytes = QByteArray::fromHex(stored.toLatin1());
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ kKey[i % kKey.size()]);
    // The decoder is stateless, so hasError reflects only these bytes. Bytes that are no valid
    // UTF-8 after the XOR mean the value was stored in clear, even if it looked like hex.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return stored;
    return text;
}

int QinWUtil::MostrarError(const core::AppError& error, int buttons, const QString& routine) const {
    QString text = QStringLiteral("Error %1: %2").arg(QString::number(error.number()), error.description());
    if (!routine.isEmpty()) text += QStringLiteral("\r\n\r\nRutina: ") + routine;
    // A nonzero buttons value is passed through as it is, carrying its own icon bits if any.
    const int flags = buttons == 0 ? (ui::kAbortRetryIgnore | ui::kCritical) : buttons;
    return ui::interaction().messageBox(text, flags, ui::defaultTitle());
}

bool QinWUtil::MostrarCalendario(QString& date) const {
    // Only the text before the first blank is read, so a date followed by a time still opens on
    // that date. The d/M/yyyy format accepts one- or two-digit day and month.
    QDate initial = QDate::fromString(date.trimmed().section(u' ', 0, 0), QStringLiteral("d/M/yyyy"));
    if (!initial.isValid()) initial = core::today();
    const CalendarPicker& picker = calendarPicker();
    const std::optional<QDate> chosen = picker ? picker(initial) : showCalendar(initial);
    if (!chosen || !chosen->isValid()) return false;
    date = chosen->toString(QStringLiteral("dd/MM/yyyy"));
    return true;
}

// This assigns the function-local static. An empty function tests false in MostrarCalendario,
// which then goes back to the dialog.
void QinWUtil::setCalendarPicker(CalendarPicker picker) { calendarPicker() = std::move(picker); }

void QinWUtil::PrepararFormulario(QWidget* form, int) const {
    if (!form) return;
    // A form not yet on a screen uses the primary screen; with no screen at all, the form is left
    // where it is.
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // frameGeometry includes the window frame, so the whole window is centred within the available
    // area, which excludes panels and taskbars.
    QRect frame = form->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form->move(frame.topLeft());
}

void QinWUtil::CursorEspera(bool on) const {
    // Because the flag is shared, an off from one instance undoes an on from another.
    if (on == waitCursorOn) return;
    waitCursorOn = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QinWUtil& util() {
    static QinWUtil shared;
    return shared;
}

} // namespace qinw
