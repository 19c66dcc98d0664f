// Typed dates read day first, whatever the locale, and the literals handed to the database.

#include "accounting/FechasContables.h"
#include "platform/core/AppError.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(FechasContables, SeLeenConElDiaPrimero) {
    // Keeps the default locale so it can be restored after the cases. US English reads
    // "01/07/2024" month first, so the cases only pass if the reader ignores the locale and takes
    // the day first.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso {
        const char* texto;
        QDate fecha;
    } const casos[] = {
        {"01/07/2024", QDate(2024, 7, 1)},
        {"1/7/2024", QDate(2024, 7, 1)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"31-12-2025", QDate(2025, 12, 31)},
        {"31.12.2025", QDate(2025, 12, 31)},
        {"01/07/24", QDate(2024, 7, 1)},
        {"01/07/95", QDate(1995, 7, 1)},
        {"2024-07-01", QDate(2024, 7, 1)},
        {"01/07/2024 10:30", QDate(2024, 7, 1)},
        {"31/02/2024", QDate()},
        {"29/02/2023", QDate()},
        {"13/13/2024", QDate()},
        {"01/07-2024", QDate()},
        {"", QDate()},
        {"hoy", QDate()},
    };
    // Leading and trailing spaces and a trailing time are ignored. "-", "." and "/" are accepted
    // as long as one separator is used throughout. Two-digit years fall in 2024 or 1995 as listed.
    // Impossible days such as 31/02, and 29/02 of a non-leap year, give no date.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<QDate> leida = accounting::fechaDeTexto(c.texto);
        // value_or maps a missing result to the invalid QDate, so each rejected case compares
        // equal to QDate().
        EXPECT_EQ(leida.value_or(QDate()), c.fecha);
    }
    QLocale::setDefault(anterior);
}

TEST(FechasContables, LiteralesYValores) {
    EXPECT_EQ(accounting::literalFecha(QDate(2025, 6, 30)), "'2025-06-30T00:00:00'");
    EXPECT_EQ(accounting::fechaCorta(QDate(2025, 6, 3)), "03/06/2025");
    // The time of day is dropped; a string variant is read day first, so "02/01/2025" is 2
    // January.
    EXPECT_EQ(accounting::fechaDeValor(QDateTime(QDate(2025, 1, 2), QTime(18, 0))).value_or(QDate()),
              QDate(2025, 1, 2));
    EXPECT_EQ(accounting::fechaDeValor(QVariant("02/01/2025")).value_or(QDate()), QDate(2025, 1, 2));
    EXPECT_FALSE(accounting::fechaDeValor(QVariant()).has_value());
    // Where fechaDeValor would give an empty result, fechaExigida throws AppError instead, as
    // month 13 shows.
    EXPECT_EQ(accounting::fechaExigida("5/1/2025"), QDate(2025, 1, 5));
    EXPECT_THROW(accounting::fechaExigida("5/13/2025"), core::AppError);
}

} // namespace
