// A translation unit whose name ends in .cc, and what it includes under other names.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "otros_archivos.hpp"
#include "otros_archivos.inl"
