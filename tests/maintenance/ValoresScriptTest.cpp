// The values that enter the generated T-SQL: the strict start time and the checks of names and codes,
// including the texts that only look right (a line break at the end, other digits, a bracket).

#include "maintenance/ValoresScript.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Accepted times are H or HH, then MM, then optional SS, trimmed and returned as HHMMSS. Anything
// else is refused: out-of-range fields, one-digit minutes, a missing colon, a dot, a suffix, an
// embedded newline, a sign, three-digit hours, non-ASCII digits or a fourth part.
TEST(ValoresScript, HorarioDelAgente) {
    const struct {
        const char* texto;
        const char* hhmmss; // nullptr: refused
    } casos[] = {
        {"03:30", "033000"},      {"22:30", "223000"}, {"3:30", "033000"},      {"03:30:00", "033000"},
        {"23:59:59", "235959"},   {"00:00", "000000"}, {" 7:05:09 ", "070509"}, {"", nullptr},
        {" ", nullptr},           {"24:00", nullptr},  {"12:60", nullptr},      {"12:30:60", nullptr},
        {"3:5", nullptr},         {"0330", nullptr},   {"22.30", nullptr},      {"22:30 p.m.", nullptr},
        {"22:30\n1", nullptr},    {"-1:30", nullptr},  {"123:00", nullptr},     {"٠٣:٣٠", nullptr},
        {"03:30:00:00", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<QString> h = HorarioAgente(QString::fromUtf8(c.texto));
        if (c.hhmmss)
            EXPECT_EQ(h, std::optional<QString>(QString::fromLatin1(c.hhmmss)));
        else
            EXPECT_FALSE(h);
    }
}

// A database name starts with a letter or underscore, continues with letters, digits, _, $, # or
// @, and has at most 128 characters.
TEST(ValoresScript, NombresYCodigos) {
    for (const char* bueno : {"EMPRESA2", "_base", "Empresa_2$#@", "a"})
        EXPECT_TRUE(EsNombreDeBase(bueno)) << bueno;
    for (const char* malo :
         {"", "2EMPRESA", "EMPRESA 2", "EMP]", "[EMP]", "EMP;DROP", "EMP\n", "SRV.BASE", "EMP'"})
        EXPECT_FALSE(EsNombreDeBase(malo)) << malo;
    EXPECT_TRUE(EsNombreDeBase(QString(128, u'a')));
    EXPECT_FALSE(EsNombreDeBase(QString(129, u'a')));

    // A unit code has at most four characters, letters and digits after optional leading blanks,
    // and is refused if it is all blanks.
    for (const char* bueno : {"1", "   1", "A2B", "0001"}) EXPECT_TRUE(EsCodigoUnidad(bueno)) << bueno;
    for (const char* malo : {"", "    ", "12345", "1'", "1-2", "1\n"})
        EXPECT_FALSE(EsCodigoUnidad(malo)) << malo;

    // A ] inside the name is doubled before bracketing, and a quote is doubled inside N'...'.
    EXPECT_EQ(IdentificadorCitado(QStringLiteral("Base]1")), QStringLiteral("[Base]]1]"));
    EXPECT_EQ(LiteralUnicode(QStringLiteral("O'Neil")), QStringLiteral("N'O''Neil'"));
}

} // namespace
