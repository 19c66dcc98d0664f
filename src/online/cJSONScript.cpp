/*
 * Evaluates a parsed JSON script into text. Eval parses the text and dispatches it, ExecCommand
 * turns each value into text by its type, and comando runs one object member either as a named
 * command or as a "<%KEY(args)%>" placeholder. Commands recurse through ExecCommand, so nivel_
 * counts the depth through a scoped guard. variables_ holds what set stores, for later get
 * commands. Members run in their stored order, which matters because set, input and alert have
 * effects.
 */
#include "online/cJSONScript.h"

#include "online/cStringBuilder.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

#include <QLocale>

#include <charconv>

namespace kv {

namespace {

// Depth at which ExecCommand stops recursing; the check reads nivel_ before this call's guard
// counts it in.
constexpr int kNivelMaximo = 40;

// The shortest decimal that reads back as the number, never in exponent form, with the given separator.
QString textoNumero(double numero, QChar separador) {
    char buffer[400];
    // Fixed notation with no precision gives the shortest digits that read back exactly: 0.1 gives
    // "0.1" and 1e21 gives "1000000000000000000000". If to_chars still reports an error,
    // QString::number is used instead.
    const auto [fin, error] = std::to_chars(buffer, buffer + sizeof buffer, numero, std::chars_format::fixed);
    QString texto =
        error == std::errc() ? QString::fromLatin1(buffer, fin - buffer) : QString::number(numero);
    // With separador ',' the text "2.5" becomes "2,5".
    texto.replace(u'.', separador);
    return texto;
}

// A member's value as a placeholder argument: numbers in the workstation's own format.
QString textoArgumento(const ValorJson& v) {
    switch (v.tipo()) {
        case ValorJson::Tipo::Texto: return v.texto();
        // Placeholder arguments use the locale's decimal point, while ExecCommand always writes
        // '.'. Null values, objects and collections give an empty argument.
        case ValorJson::Tipo::Numero: return textoNumero(v.numero(), QLocale().decimalPoint().at(0));
        case ValorJson::Tipo::Booleano:
            return v.booleano() ? QStringLiteral("true") : QStringLiteral("false");
        default: return {};
    }
}

class Nivel {
public:
    // Adds one to the shared depth on construction and takes it off on destruction, so every
    // return path of ExecCommand restores nivel_.
    explicit Nivel(int& n) : n_(n) { ++n_; }
    ~Nivel() { --n_; }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

private:
    int& n_;
};

} // namespace

QString cJSONScript::Eval(const QString& sJSON) {
    const ValorJson script = ParseJson(sJSON);
    // A top-level value that is neither an object nor a collection also lands here, with
    // LastParseError's current text as the message.
    if (!LastParseError().isEmpty() || !(script.esColeccion() || script.esObjeto())) {
        ui::interaction().messageBox(LastParseError(), ui::kExclamation, QStringLiteral("Parser Error"));
        return {};
    }
    // A top-level object runs its members as commands directly.
    if (script.esObjeto()) return ExecCommand(script);
    cStringBuilder salida;
    for (const ValorJson& elemento : *script.coleccion()) {
        // Top-level null becomes the literal "null" and texts are copied as they are; other
        // elements are evaluated. The results are joined with no separator.
        if (elemento.esNulo())
            salida.Append(QStringLiteral("null"));
        else if (elemento.esTexto())
            salida.Append(elemento.texto());
        else
            salida.Append(ExecCommand(elemento));
    }
    return salida.toString();
}

QString cJSONScript::ExecCommand(const ValorJson& valor) {
    if (nivel_ > kNivelMaximo) return QStringLiteral("ERROR: Nesting level exceeded.");
    const Nivel nivel(nivel_);
    switch (valor.tipo()) {
        case ValorJson::Tipo::Nulo: return QStringLiteral("null");
        case ValorJson::Tipo::Texto: return valor.texto();
        case ValorJson::Tipo::Booleano:
            return valor.booleano() ? QStringLiteral("true") : QStringLiteral("false");
        // Output numbers always use '.', whatever the locale: 3 gives "3" and 2.5 gives "2.5".
        case ValorJson::Tipo::Numero: return textoNumero(valor.numero(), u'.');
        case ValorJson::Tipo::Vacio: return {};
        case ValorJson::Tipo::Objeto: {
            cStringBuilder salida;
            const auto objeto = valor.objeto();
            // Each member key is a command name and the outputs are concatenated in member order,
            // so {"set":{...},"get":{...}} stores first and reads after.
            for (int i = 0; i < objeto->Count(); ++i)
                salida.Append(comando(objeto->Clave(i), objeto->Valor(i)));
            return salida.toString();
        }
        case ValorJson::Tipo::Coleccion: {
            cStringBuilder salida;
            // A nested collection gives the concatenation of its elements' results.
            for (const ValorJson& elemento : *valor.coleccion()) salida.Append(ExecCommand(elemento));
            return salida.toString();
        }
    }
    return {};
}

QString cJSONScript::comando(const QString& clave, const ValorJson& valor) {
    // Command names match regardless of case: "ALERT" runs the same command as "alert".
    const QString nombre = clave.toLower();
    // o is null unless the value is an object; most commands then do nothing and give empty text.
    const auto o = valor.objeto();
    // The member of the command's object, evaluated; empty when the command holds no object.
    auto eval = [&](const char* miembro) {
        return o ? ExecCommand(o->Item(QString::fromLatin1(miembro))) : QString();
    };

    // return evaluates its whole value, object or not, so {"return":"x"} gives "x".
    if (nombre == u"return") return ExecCommand(valor);
    if (nombre == u"alert") {
        if (o) ui::interaction().messageBox(eval("message"), ui::kInformation, eval("title"));
        return {};
    }
    if (nombre == u"input") {
        if (!o) return {};
        // The three members are evaluated in this order before the box shows. A cancelled box
        // gives empty text through value_or.
        const QString prompt = eval("prompt");
        const QString titulo = eval("title");
        const QString defecto = eval("default");
        return ui::interaction().inputBox(prompt, titulo, defecto).value_or(QString());
    }
    if (nombre == u"switch") {
        if (!o) return {};
        // Labels are compared lowercased after evaluation, so "Yes" matches "yes". Items that are
        // not objects are skipped, the first match wins, and with no items or no match the default
        // member is evaluated.
        const QString caso = eval("case").toLower();
        if (const auto items = o->Item(QStringLiteral("items")).coleccion()) {
            for (const ValorJson& item : *items) {
                const auto opcion = item.objeto();
                if (opcion && ExecCommand(opcion->Item(QStringLiteral("case"))).toLower() == caso)
                    return ExecCommand(opcion->Item(QStringLiteral("return")));
            }
        }
        return eval("default");
    }
    if (nombre == u"set") {
        // Name and value are both evaluated, so either can be a nested command. A later set with
        // the same name replaces the stored value.
        if (o) variables_.insert(eval("name"), eval("value"));
        return {};
    }
    if (nombre == u"get") {
        if (!o) return {};
        const QString guardado = variables_.value(eval("name"));
        // A stored empty text counts as unset, so the default member is evaluated instead.
        return guardado.isEmpty() ? eval("default") : guardado;
    }
    if (nombre == u"if") {
        if (!o) return {};
        const QString a = eval("value1");
        const QString b = eval("value2");
        // Except for eq, the types use QString::compare, which orders by character codes: "10"
        // sorts before "9". An unknown type leaves cierto false. Only the chosen "true" or "false"
        // member is evaluated.
        const QString tipo = eval("type").toLower();
        bool cierto = false;
        if (tipo == u"eq")
            cierto = core::sameText(a, b);
        else if (tipo == u"gt")
            cierto = a.compare(b) > 0;
        else if (tipo == u"lt")
            cierto = a.compare(b) < 0;
        else if (tipo == u"gte")
            cierto = a.compare(b) >= 0;
        else if (tipo == u"lte")
            cierto = a.compare(b) <= 0;
        return eval(cierto ? "true" : "false");
    }

    // A placeholder for the template step.
    QString argumentos;
    if (o) {
        QStringList partes;
        // Only the member values are used and the keys are dropped: {"fecha":{"a":"dd","b":2}}
        // gives "<%FECHA(dd,2)%>".
        for (int i = 0; i < o->Count(); ++i) partes << textoArgumento(o->Valor(i));
        argumentos = partes.join(u',');
    } else if (!valor.esColeccion()) {
        argumentos = textoArgumento(valor);
    }
    return QStringLiteral("<%") + clave.toUpper() + u'(' + argumentos + QStringLiteral(")%>");
}

} // namespace kv
