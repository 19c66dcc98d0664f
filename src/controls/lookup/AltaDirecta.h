#pragma once

// Direct insertion of a new code from the lookup box: which tables offer it and under which menu task,
// the next free code, and the statements that write the new row and, for sales and purchase motives,
// their accounting inputs. Every value reaches the statements as a quoted literal.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kv::busqueda {

struct TablaAlta {
    QString tarea; // the menu task a user must be granted
    int largo = 4; // width of a new code
};

// The direct-insertion map, by table name (case ignored); nothing for a table without it.
std::optional<TablaAlta> tablaAlta(const QString& tabla);

// The next number after the highest code (Null or empty: 1), read as a number the way the suite always
// read it: blanks ignored, reading stops at the first character that cannot continue the number.
// Throws core::AppError when the next number does not fit a 32-bit whole number.
int siguienteNumero(const QString& maximo, bool hayMaximo);
// The number as text, blanks on the left up to the width; a longer number keeps all its digits.
QString codigoNuevo(int numero, int largo);

// The description stored: cut to 50 characters, without commas and apostrophes.
QString descripcionNueva(const QString& tipeado);

struct DatosAlta {
    QString tabla;
    QString campoCodigo;
    QString campoDescripcion;
    QString codigo;
    QString descripcion;
    QString cuenta; // maintenance plans
    QString hoy;    // date literal of today (conditions of sale and purchase)
};
QString sentenciaDuplicado(const QString& tabla, const QString& campoDescripcion, const QString& tipeado);
QString sentenciaMaximo(const QString& tabla, const QString& campoCodigo);
QString sentenciaAlta(const DatosAlta& datos);

// Sales and purchase motives: the query of the template row and the script that gives the new motive
// one input row per VAT condition; empty texts for any other table.
QString sentenciaPlantillaInputs(const QString& tabla);
// valorPlantilla gives the template row's value of a column, as text.
QString guionInputs(const QString& tabla, const QString& codigo,
                    const std::function<QString(const QString& columna)>& valorPlantilla);

} // namespace kv::busqueda
