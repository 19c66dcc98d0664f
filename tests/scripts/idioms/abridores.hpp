// A header whose name ends in .hpp, and a Windows branch the compiler of this system never reads.
// The layout is part of each case: the marks name the lines.
// clang-format off
#pragma once
#ifdef _WIN32
#include <windows.h>
inline void abrirEnWindows(const wchar_t* archivo) {
    ShellExecuteW(nullptr, L"open", archivo, nullptr, nullptr, SW_SHOWNORMAL); // refused
}
#endif
inline const char* kAbridor = "sensible-browser"; // refused
