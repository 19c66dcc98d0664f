#pragma once

// The lookup box's calendar as data: month names, the 42 day cells of a month (six weeks, Sunday
// first) and the masked date entry of a box tagged FECHA.

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace kv::busqueda {

QString NombreMes(int Nromes);               // "Enero" .. "Diciembre"; empty outside 1 to 12
int Nromes(const QString& NombreMes);        // 1 to 12 for a month name (any case), else 0
int CantidadDeDiasDelmes(int Mes, int anio); // 0 for a month that makes no date

struct CeldaDia {
    enum class Color { Negro, Azul, Rojo };
    QString caption; // the day, or "." outside the month
    bool habilitada = false;
    Color color = Color::Negro;
};
using Celdas = std::array<CeldaDia, 42>;
// Nothing when the month and year make no date.
std::optional<Celdas> almanaque(int mes, int anio);

// A key typed into a date box: the box's text, caret and maximum length, the key code (8 Backspace,
// 13 Enter, printable characters by their code).
struct Tecla {
    QString texto;
    int caret = 0; // characters before the caret
    int largoMaximo = 0;
    int keyAscii = 0;
};
struct TeclaFecha {
    bool aplicada = false; // false: the key reaches the box as it is
    QString texto;         // written into the box
    int caret = 0;
    // The box's text written in between, before the final clean-up (the box's change handler runs on it).
    std::optional<QString> textoIntermedio;
};
// The date mask "dd/mm/yyyy": digits fill their places and skip the two "/", Backspace blanks the
// place before the caret, Enter empties a text that is not a date, every other key is discarded.
TeclaFecha teclaFecha(const Tecla& tecla);

// A date text read day first ("15/8/2023", "15/08/2023").
std::optional<QDate> leerFecha(const QString& texto);

} // namespace kv::busqueda
