// Text.h's idioms written out again, in a file whose name ends in .inl.
// The layout is part of each case: the marks name the lines.
// clang-format off
inline bool iguales(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0; // refused
}
inline bool distintos(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) != // refused
           0;
}
inline QString renglon(const QString& texto) { return texto + QStringLiteral("\r\n"); } // refused
