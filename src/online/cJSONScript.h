#pragma once

// The JSON script evaluator: a small command language written in JSON, evaluated to the text it
// produces. Texts are copied; objects are commands (show a message, ask for input, choose among cases,
// set and get variables, compare two values); any other key becomes a placeholder
// "<%KEY(arguments)%>" for a later template step. Nothing in the program creates one yet.

#include "online/Json.h"

#include <QHash>
#include <QString>

namespace kv {

class cJSONScript {
public:
    // Parses the script and evaluates its elements. A text that does not read cleanly shows the reader's
    // errors under the title "Parser Error" and gives an empty text.
    QString Eval(const QString& sJSON);
    // Evaluates one parsed value. Past 40 nested levels it gives "ERROR: Nesting level exceeded.".
    QString ExecCommand(const ValorJson& valor);

private:
    QString comando(const QString& clave, const ValorJson& valor);

    QHash<QString, QString> variables_; // kept across Eval calls
    int nivel_ = 0;
};

} // namespace kv
