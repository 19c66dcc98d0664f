// Which refusals of the database both saves report as a value it could not convert (and so name the
// field), and which they show as the database's own text.

#include "settings/ErroresGrabacion.h"

#include "platform/ado/Ado.h"

#include <gtest/gtest.h>

namespace {

TEST(ErroresGrabacion, UnaConversionSeReconocePorNumeroOPorDescripcion) {
    const struct {
        long nativo;
        const char* descripcion;
        bool conversion;
    } casos[] = {
        {1010, "", true},
        {ado::native::kConversion, "", true},
        {241, "", true},  // a date or time from a text
        {8114, "", true}, // converting a data type
        {0, "Conversion failed when converting the varchar value 'quinto' to data type int.", true},
        {0, "error converting data type varchar to numeric.", true},
        {2627, "Violation of PRIMARY KEY constraint", false},
        {0, "The conversion failed", false}, // only as the description's opening words
        {11, "", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settings::EsErrorDeConversion(c.nativo, QString::fromUtf8(c.descripcion)), c.conversion)
            << c.nativo << " " << c.descripcion;
}

} // namespace
