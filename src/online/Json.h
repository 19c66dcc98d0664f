#pragma once

// The JSON reader: a tolerant, hand-written reader that turns a JSON text into nested containers (objects
// into dictionaries, arrays into collections) and reports problems as text instead of failing.
//
// Besides standard JSON it accepts comments ("//" to the end of the line, "/*" to "*/"), parentheses
// and lone "/" or "*" as blanks, strings and keys between apostrophes, keys without quotes (blanks in
// them dropped), and missing commas between members and items. Whatever follows the top-level value is
// not looked at. Every problem appends one line (ending in CR LF) to LastParseError().
//
// Limits that keep a hostile text harmless: nesting deeper than kProfundidadMaxima levels ends the
// parse with an entry; a misspelt literal inside an array is reported and passed over; an entry quotes
// at most 200 characters of the rest of the text, and once the error text would pass 65536 characters
// the parse ends with a last entry "Too many errors at position N".

#include <QHash>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace kv {

class DiccionarioJson;
class ColeccionJson;

// One value read from a JSON text.
class ValorJson {
public:
    enum class Tipo {
        Vacio,    // neither null nor a value: a misspelt null, a number cut by the end of the text
        Nulo,     // null
        Texto,    // a string
        Booleano, // true, false
        Numero,   // a number
        Objeto,   // a dictionary
        Coleccion // an array
    };

    ValorJson() = default;
    explicit ValorJson(QString texto) : v_(std::move(texto)) {}
    explicit ValorJson(bool b) : v_(b) {}
    explicit ValorJson(double numero) : v_(numero) {}
    explicit ValorJson(std::shared_ptr<DiccionarioJson> objeto) : v_(std::move(objeto)) {}
    explicit ValorJson(std::shared_ptr<ColeccionJson> coleccion) : v_(std::move(coleccion)) {}
    ValorJson(const char*) = delete; // would become a Boolean
    static ValorJson nulo();

    Tipo tipo() const { return Tipo(v_.index()); }
    bool esVacio() const { return tipo() == Tipo::Vacio; }
    bool esNulo() const { return tipo() == Tipo::Nulo; }
    bool esTexto() const { return tipo() == Tipo::Texto; }
    bool esObjeto() const { return tipo() == Tipo::Objeto; }
    bool esColeccion() const { return tipo() == Tipo::Coleccion; }

    // The value as it is, or the type's zero when it holds another kind.
    QString texto() const;
    bool booleano() const;
    double numero() const;
    std::shared_ptr<DiccionarioJson> objeto() const;
    std::shared_ptr<ColeccionJson> coleccion() const;

private:
    std::variant<std::monostate, std::nullptr_t, QString, bool, double, std::shared_ptr<DiccionarioJson>,
                 std::shared_ptr<ColeccionJson>>
        v_;
};

// A JSON object: text keys compared exactly, members kept in reading order, each key once.
class DiccionarioJson {
public:
    // False, with nothing added, when the key is already present.
    bool Add(const QString& clave, ValorJson valor);
    bool Exists(const QString& clave) const;
    // The member's value; an empty value when absent.
    ValorJson Item(const QString& clave) const;
    int Count() const { return int(miembros_.size()); }
    // Members by position from 0, in reading order.
    const QString& Clave(int i) const { return miembros_[size_t(i)].first; }
    const ValorJson& Valor(int i) const { return miembros_[size_t(i)].second; }

private:
    int buscar(const QString& clave) const;

    std::vector<std::pair<QString, ValorJson>> miembros_;
    QHash<QString, int> indice_; // kept once the object grows past a few members
};

// A JSON array: items numbered from 1 in reading order.
class ColeccionJson {
public:
    void Add(ValorJson valor) { items_.push_back(std::move(valor)); }
    int Count() const { return int(items_.size()); }
    const ValorJson& Item(int i) const { return items_[size_t(i - 1)]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<ValorJson> items_;
};

constexpr int kProfundidadMaxima = 512;

// The dictionary or collection of the top-level value; an empty value when the text does not begin
// with an object or an array ("Invalid JSON"). Never throws.
ValorJson ParseJson(const QString& texto);

// The problems of the last parse, one entry per line; empty after a clean parse. A parse was clean only
// when its result is an object or a collection and this is empty.
QString LastParseError();

} // namespace kv
