#include "platform/station/DefaultApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntryProgram, TheFirstWordOfTheEntrysExecKey) {
    const struct {
        const char* entry;
        const char* program;
    } cases[] = {
        {"[Desktop Entry]\nName=Visor\nExec=/usr/bin/visor %f\n", "/usr/bin/visor"},
        {"[Desktop Entry]\r\nTryExec=nada\r\nExec = visor --nuevo %U\r\n", "visor"},
        {"[Desktop Entry]\nExec=\"/opt/mi visor/visor\" %f\n", "/opt/mi visor/visor"},
        {"[Desktop Entry]\nExec=\"/opt/a\\\"b/visor\" %f\n", "/opt/a\"b/visor"},
        {"[Desktop Action nueva]\nExec=otro\n[Desktop Entry]\nExec=visor\n", "visor"}, // only its own group
        {"[Desktop Entry]\nExec=\"/sin/cierre\n", "/sin/cierre"},
        {"[Desktop Entry]\nName=Sin programa\n", ""},
        {"Exec=fuera/de/grupo\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(station::desktopEntryProgram(QByteArray(c.entry)), QString::fromUtf8(c.program)) << c.entry;
}

} // namespace
