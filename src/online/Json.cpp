#include "online/Json.h"

#include "platform/core/Text.h"

#include <charconv>
#include <exception>

namespace kv {

namespace {

using core::kCrLf;
// The platform's texts for the two failures a member or an item can meet.
const QString kClaveRepetida = QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");
const QString kTiposNoCoinciden = QStringLiteral("No coinciden los tipos");
const QString kDesbordamiento = QStringLiteral("Desbordamiento");

// Bounds of the error text: the rest of the text that a literal's entry quotes, and the whole text.
constexpr qsizetype kLargoResto = 200;
constexpr qsizetype kLargoMaximoErrores = 65536;

// An object with more members than this keeps a hash of its keys.
constexpr int kMiembrosSinIndice = 24;

QString& errorTexto() {
    static QString texto;
    return texto;
}

// A failure of a member or an item: the enclosing object or array reports it and stops.
struct Fallo {
    QString descripcion;
};

bool esCaracterNumero(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

int valorHex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Sign, digits with at most one decimal point (at least one digit), and an optional exponent.
bool formaDeNumero(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype digitos = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digitos;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') ++i, ++digitos;
    }
    if (digitos == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        qsizetype exponente = 0;
        while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') ++i, ++exponente;
        if (exponente == 0) return false;
    }
    return i == n;
}

// The conversion of the gathered characters: the C locale's, whatever the workstation's.
double convertirNumero(QStringView t) {
    if (!formaDeNumero(t)) throw Fallo{kTiposNoCoinciden};
    // Only ASCII reaches here; short numbers are copied on the stack.
    char corto[64];
    QByteArray largo;
    const char* datos = corto;
    if (t.size() < qsizetype(sizeof corto)) {
        for (qsizetype i = 0; i < t.size(); ++i) corto[i] = char(t[i].unicode());
    } else {
        largo = t.toLatin1();
        datos = largo.constData();
    }
    const char* inicio = datos[0] == '+' ? datos + 1 : datos;
    const char* final = datos + t.size();
    double valor = 0;
    const auto [fin, error] = std::from_chars(inicio, final, valor);
    if (error == std::errc::result_out_of_range) throw Fallo{kDesbordamiento};
    if (error != std::errc() || fin != final) throw Fallo{kTiposNoCoinciden};
    return valor;
}

class Lector {
public:
    Lector(const QString& texto, QString& errores)
        : t_(texto),
          s_(reinterpret_cast<const char16_t*>(texto.constData())),
          n_(texto.size()),
          errores_(errores) {}

    ValorJson ParseJson() {
        SkipBlanks();
        if (pos_ < n_ && s_[pos_] == u'{') return ValorJson(ReadObject());
        if (pos_ < n_ && s_[pos_] == u'[') return ValorJson(ReadArray());
        errores_ = QStringLiteral("Invalid JSON");
        return {};
    }

private:
    void SkipBlanks() {
        bool comentario = false, bloque = false, pendiente = false;
        while (pos_ < n_) {
            const char16_t c = s_[pos_];
            switch (c) {
                case u'\r':
                case u'\n':
                    if (!bloque) pendiente = comentario = false;
                    break;
                case u'\t':
                case u' ':
                case u'(':
                case u')': break;
                case u'/':
                    if (bloque) {
                        if (pendiente) bloque = pendiente = comentario = false;
                    } else if (pendiente) {
                        pendiente = false;
                        comentario = true;
                    } else {
                        pendiente = true;
                        comentario = false;
                    }
                    break;
                case u'*':
                    if (pendiente) {
                        pendiente = false;
                        comentario = bloque = true;
                    } else {
                        pendiente = true;
                    }
                    break;
                default:
                    if (!comentario) return;
            }
            ++pos_;
        }
    }

    ValorJson ReadValue() {
        SkipBlanks();
        if (pos_ >= n_) return ReadNumber();
        switch (s_[pos_]) {
            case u'{':
            case u'[':
                if (profundidad_ >= kProfundidadMaxima) {
                    anotar(QStringLiteral("Nesting deeper than %1 levels at position %2")
                               .arg(kProfundidadMaxima)
                               .arg(pos_ + 1) +
                           kCrLf);
                    abandonar_ = true;
                    return {};
                }
                return s_[pos_] == u'{' ? ValorJson(ReadObject()) : ValorJson(ReadArray());
            case u'"':
            case u'\'': return ValorJson(ReadString());
            case u't':
            case u'f': return ValorJson(ReadBoolean());
            case u'n': return ReadNull();
            default: return ReadNumber();
        }
    }

    QString ultimos20() const { return t_.right(20); }

    // Appends one entry. The error text is bounded: past kLargoMaximoErrores characters the parse ends
    // with a last entry, so that a text full of faults cannot make it grow without limit.
    void anotar(const QString& entrada) {
        if (abandonar_) return;
        if (errores_.size() + entrada.size() > kLargoMaximoErrores) {
            errores_ += QStringLiteral("Too many errors at position ") + QString::number(pos_ + 1) + kCrLf;
            abandonar_ = true;
            return;
        }
        errores_ += entrada;
    }

    // The loop of a container, "{...}" or "[...]": past its opening mark, the items parted by commas up to
    // the closing mark, each read by `leerElemento` (false ends the container there); a text that ends
    // first is reported.
    template <typename LeerElemento>
    void LeerContenedor(char16_t cierre, LeerElemento&& leerElemento) {
        SkipBlanks();
        ++pos_;
        ++profundidad_;
        while (!abandonar_) {
            SkipBlanks();
            if (pos_ < n_ && s_[pos_] == cierre) {
                ++pos_;
                break;
            }
            if (pos_ < n_ && s_[pos_] == u',') {
                ++pos_;
                SkipBlanks();
            } else if (pos_ >= n_) {
                anotar(QStringLiteral("Missing '") + QChar(cierre) + QStringLiteral("': ") + ultimos20() +
                       kCrLf);
                break;
            }
            if (!leerElemento()) break;
        }
        --profundidad_;
    }

    std::shared_ptr<DiccionarioJson> ReadObject() {
        auto objeto = std::make_shared<DiccionarioJson>();
        LeerContenedor(u'}', [&] {
            const QString clave = ReadKey();
            try {
                ValorJson valor = ReadValue();
                if (abandonar_) return false;
                if (!objeto->Add(clave, std::move(valor))) throw Fallo{kClaveRepetida};
            } catch (const Fallo& f) {
                anotar(f.descripcion + QStringLiteral(": ") + clave + kCrLf);
                return false;
            }
            return true;
        });
        return objeto;
    }

    std::shared_ptr<ColeccionJson> ReadArray() {
        auto coleccion = std::make_shared<ColeccionJson>();
        LeerContenedor(u']', [&] {
            const qsizetype antes = pos_;
            try {
                ValorJson valor = ReadValue();
                if (abandonar_) return false;
                if (pos_ == antes) {
                    // A misspelt literal, reported by its reader, which did not move: pass over the word.
                    SaltarPalabra();
                    return true;
                }
                coleccion->Add(std::move(valor));
            } catch (const Fallo& f) {
                anotar(f.descripcion + QStringLiteral(": ") + t_.mid(pos_, 20) + kCrLf);
                return false;
            }
            return true;
        });
        return coleccion;
    }

    void SaltarPalabra() {
        const qsizetype inicio = pos_;
        while (pos_ < n_) {
            const char16_t c = s_[pos_];
            if (c == u',' || c == u']' || c == u'}' || c == u'[' || c == u'{' || c == u' ' || c == u'\t' ||
                c == u'\r' || c == u'\n' || c == u'"' || c == u'\'' || c == u'/' || c == u'(' || c == u')')
                break;
            ++pos_;
        }
        if (pos_ == inicio && pos_ < n_) ++pos_;
    }

    // The same keys come back in every object of a list: each distinct quoted key is made once and
    // shared.
    QString claveCompartida(QStringView vista) {
        for (const QString& k : claves_) {
            if (k.size() == vista.size() && QStringView(k) == vista) return k;
        }
        QString nueva = vista.toString();
        if (claves_.size() < 64) claves_.push_back(nueva);
        return nueva;
    }

    QString ReadKey() {
        SkipBlanks();
        // The common shape, a quoted key without blanks followed by ":", is taken at once.
        if (pos_ < n_ && (s_[pos_] == u'"' || s_[pos_] == u'\'')) {
            const char16_t q = s_[pos_];
            qsizetype fin = pos_ + 1;
            while (fin < n_ && s_[fin] != q && s_[fin] != u'"' && s_[fin] != u'\'' && s_[fin] != u':' &&
                   s_[fin] != u'\r' && s_[fin] != u'\n' && s_[fin] != u' ' && s_[fin] != u'\t')
                ++fin;
            if (fin < n_ && s_[fin] == q) {
                qsizetype dos = fin + 1;
                while (dos < n_ && (s_[dos] == u' ' || s_[dos] == u'\t')) ++dos;
                if (dos < n_ && s_[dos] == u':') {
                    const QString clave = claveCompartida(QStringView(s_ + pos_ + 1, fin - pos_ - 1));
                    pos_ = dos + 1;
                    return clave;
                }
            }
        }
        QString clave;
        bool dobles = false, simples = false;
        while (pos_ < n_) {
            const char16_t c = s_[pos_];
            if (c == u'"' || c == u'\'') {
                ++pos_;
                bool& marca = c == u'"' ? dobles : simples;
                marca = !marca;
                if (marca) continue;
                SkipBlanks();
                if (pos_ >= n_ || s_[pos_] != u':') {
                    anotar(QStringLiteral("Invalid Key at position ") + QString::number(pos_ + 1) +
                           QStringLiteral(" : ") + clave + kCrLf);
                    return clave;
                }
            } else if (c == u':') {
                ++pos_;
                if (!dobles && !simples) return clave;
                clave += QChar(c);
            } else {
                ++pos_;
                // A key drops its blanks, between quotes too.
                if (c != u'\r' && c != u'\n' && c != u'\t' && c != u' ') clave += QChar(c);
            }
        }
        return clave;
    }

    QString ReadString() {
        SkipBlanks();
        const char16_t delimitador = s_[pos_];
        ++pos_;
        QString texto;
        qsizetype tramo = pos_; // start of the run of plain characters not yet copied
        while (pos_ < n_) {
            const char16_t c = s_[pos_];
            if (c == delimitador) {
                if (texto.isEmpty())
                    texto = QStringView(s_ + tramo, pos_ - tramo).toString();
                else
                    texto.append(QStringView(s_ + tramo, pos_ - tramo));
                ++pos_;
                return texto;
            }
            if (c != u'\\') {
                ++pos_;
                continue;
            }
            texto.append(QStringView(s_ + tramo, pos_ - tramo));
            ++pos_;
            if (pos_ < n_) LeerEscape(texto);
            tramo = pos_;
        }
        texto.append(QStringView(s_ + tramo, pos_ - tramo));
        return texto;
    }

    // The character after a backslash, at pos_.
    void LeerEscape(QString& texto) {
        const char16_t e = s_[pos_];
        switch (e) {
            case u'"':
            case u'\\':
            case u'/':
            case u'\'': texto += QChar(e); break;
            case u'b': texto += QChar(8); break;
            case u'f': texto += QChar(12); break;
            case u'n': texto += QChar(u'\n'); break;
            case u'r': texto += QChar(u'\r'); break;
            case u't': texto += QChar(u'\t'); break;
            case u'u': {
                ++pos_;
                // Up to four hexadecimal digits, as many as there are; the two halves of a surrogate pair
                // follow each other in the text and so make one code point.
                char16_t unidad = 0;
                for (int i = 0; i < 4 && pos_ < n_ && valorHex(s_[pos_]) >= 0; ++i, ++pos_)
                    unidad = char16_t(unidad * 16 + valorHex(s_[pos_]));
                texto += QChar(unidad);
                return;
            }
            default: return; // read next as an ordinary character
        }
        ++pos_;
    }

    ValorJson ReadNumber() {
        SkipBlanks();
        const qsizetype inicio = pos_;
        while (pos_ < n_ && esCaracterNumero(s_[pos_])) ++pos_;
        // A number that runs to the end of the text is not converted: the empty value.
        if (pos_ >= n_) return {};
        return ValorJson(convertirNumero(QStringView(s_ + inicio, pos_ - inicio)));
    }

    bool coincide(QStringView palabra) const {
        return n_ - pos_ >= palabra.size() && QStringView(s_ + pos_, palabra.size()) == palabra;
    }

    bool ReadBoolean() {
        SkipBlanks();
        if (coincide(u"true")) {
            pos_ += 4;
            return true;
        }
        if (coincide(u"false")) {
            pos_ += 5;
            return false;
        }
        anotar(QStringLiteral("Invalid Boolean at position ") + QString::number(pos_ + 1) +
               QStringLiteral(" : ") + t_.mid(pos_, kLargoResto) + kCrLf);
        return false;
    }

    ValorJson ReadNull() {
        SkipBlanks();
        if (coincide(u"null")) {
            pos_ += 4;
            return ValorJson::nulo();
        }
        anotar(QStringLiteral("Invalid null value at position ") + QString::number(pos_ + 1) +
               QStringLiteral(" : ") + t_.mid(pos_, kLargoResto) + kCrLf);
        return {};
    }

    const QString& t_;
    const char16_t* s_;
    qsizetype n_;
    QString& errores_;
    qsizetype pos_ = 0;
    std::vector<QString> claves_;
    int profundidad_ = 0;
    bool abandonar_ = false;
};

} // namespace

ValorJson ValorJson::nulo() {
    ValorJson v;
    v.v_ = nullptr;
    return v;
}

QString ValorJson::texto() const {
    const QString* t = std::get_if<QString>(&v_);
    return t ? *t : QString();
}

bool ValorJson::booleano() const {
    const bool* b = std::get_if<bool>(&v_);
    return b && *b;
}

double ValorJson::numero() const {
    const double* d = std::get_if<double>(&v_);
    return d ? *d : 0.0;
}

std::shared_ptr<DiccionarioJson> ValorJson::objeto() const {
    const auto* o = std::get_if<std::shared_ptr<DiccionarioJson>>(&v_);
    return o ? *o : nullptr;
}

std::shared_ptr<ColeccionJson> ValorJson::coleccion() const {
    const auto* c = std::get_if<std::shared_ptr<ColeccionJson>>(&v_);
    return c ? *c : nullptr;
}

int DiccionarioJson::buscar(const QString& clave) const {
    if (!indice_.isEmpty()) return indice_.value(clave, -1);
    for (size_t i = 0; i < miembros_.size(); ++i) {
        if (miembros_[i].first == clave) return int(i);
    }
    return -1;
}

bool DiccionarioJson::Add(const QString& clave, ValorJson valor) {
    if (buscar(clave) >= 0) return false;
    miembros_.emplace_back(clave, std::move(valor));
    if (miembros_.size() > size_t(kMiembrosSinIndice)) {
        if (indice_.isEmpty()) {
            for (size_t i = 0; i < miembros_.size(); ++i) indice_.insert(miembros_[i].first, int(i));
        } else {
            indice_.insert(clave, int(miembros_.size() - 1));
        }
    }
    return true;
}

bool DiccionarioJson::Exists(const QString& clave) const { return buscar(clave) >= 0; }

ValorJson DiccionarioJson::Item(const QString& clave) const {
    const int i = buscar(clave);
    return i >= 0 ? miembros_[size_t(i)].second : ValorJson();
}

ValorJson ParseJson(const QString& texto) {
    QString& errores = errorTexto();
    errores.clear();
    try {
        return Lector(texto, errores).ParseJson();
    } catch (const std::exception&) {
        return {}; // out of memory, say: the result is nothing, the text as far as it was
    }
}

QString LastParseError() { return errorTexto(); }

} // namespace kv
