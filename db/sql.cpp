#include "platform/ado/Ado.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// kv-sql DATABASE.db [STATEMENT...]
//
// Runs statements on a file database through the program's own connection, so that the text
// columns compare with the program's collation and the suite's functions exist, and prints the rows
// of each statement that returns rows as an aligned table. Without statements it runs the script on
// standard input, its GO lines ending batches, and prints what the whole script's run gives. Statements
// are T-SQL, translated as the program's own are. KV_SQL_TRAMO=N hands the connection the script in pieces
// of at least N bytes, each ending at a GO line (a quarter of a megabyte by default; 0 cuts at every GO
// line, 2000000000 hands a script of less on whole): the tests compare the two.

namespace {

// Dates as the file database stores them (yyyy-MM-dd hh:mm:ss), the form a statement compares with.
QString celda(const ado::Field& f) {
    if (f.isNull()) return QStringLiteral("NULL");
    const QVariant v = f.value();
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return f.toString().replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString());
}

// Standard output as UTF-8, kept until flush(). (A text stream on standard output would be the one Qt
// file object the tool creates, and its first use costs a short script as much as its statements.)
class Salida {
public:
    Salida& operator<<(const QString& text) {
        bytes_ += text.toUtf8();
        return *this;
    }
    Salida& operator<<(const char* text) {
        bytes_ += text;
        return *this;
    }
    Salida& operator<<(char c) {
        bytes_ += c;
        return *this;
    }
    Salida& operator<<(long long n) {
        bytes_ += QByteArray::number(n);
        return *this;
    }
    void flush() {
        if (!bytes_.isEmpty()) std::fwrite(bytes_.constData(), 1, size_t(bytes_.size()), stdout);
        std::fflush(stdout);
        bytes_.clear();
    }

private:
    QByteArray bytes_;
};

void imprimir(ado::Recordset& rs, Salida& out) {
    std::vector<QStringList> filas;
    QStringList titulos;
    for (int c = 0; c < rs.fieldCount(); ++c) titulos << rs.fields(c).name();
    filas.push_back(titulos);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList fila;
        for (int c = 0; c < rs.fieldCount(); ++c) fila << celda(rs.fields(c));
        filas.push_back(fila);
    }
    std::vector<qsizetype> anchos(size_t(titulos.size()), 0);
    for (const QStringList& fila : filas)
        for (qsizetype c = 0; c < fila.size(); ++c)
            anchos[size_t(c)] = std::max(anchos[size_t(c)], fila[c].size());
    auto linea = [&](const QStringList& fila) {
        QStringList partes;
        for (qsizetype c = 0; c < fila.size(); ++c) partes << fila[c].leftJustified(anchos[size_t(c)]);
        out << partes.join(QStringLiteral(" | ")).trimmed() << '\n';
    };
    linea(filas.front());
    QStringList raya;
    for (qsizetype ancho : anchos) raya << QString(ancho, QLatin1Char('-'));
    out << raya.join(QStringLiteral("-+-")) << '\n';
    for (size_t i = 1; i < filas.size(); ++i) linea(filas[i]);
    out << "(" << static_cast<long long>(filas.size() - 1) << (filas.size() == 2 ? " fila)" : " filas)")
        << '\n';
}

// The text of a long script in memory of its own, in large pages where the system gives them: touching a
// fresh page for every 2,048 characters of a script of megabytes cost as much as a good part of its run.
class TextoLargo {
public:
    TextoLargo() = default;
    TextoLargo(const TextoLargo&) = delete;
    TextoLargo& operator=(const TextoLargo&) = delete;
    ~TextoLargo() {
        if (base_) munmap(base_, size_);
    }

    // The UTF-8 bytes as text; a long one lives as long as this object, which holds one. A script is
    // mostly ASCII, which widens far faster than the general decoder reads it.
    QString leer(const QByteArray& bytes) {
        // Eight bytes at a time: only the top bit of each matters.
        quint64 any = 0;
        qsizetype i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            quint64 word;
            std::memcpy(&word, bytes.constData() + i, 8);
            any |= word;
        }
        for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
        any &= 0x8080808080808080ULL;
        constexpr size_t kGrande = size_t(2) << 20;
        if (base_ || size_t(bytes.size()) * 2 < kGrande)
            return !any ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        size_ = (size_t(bytes.size()) * 2 + 2 * kGrande - 1) / kGrande * kGrande;
        base_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED) {
            base_ = nullptr;
            return !any ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        }
        auto* start =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base_) + kGrande - 1) & ~(kGrande - 1));
        madvise(start, size_ - size_t(start - static_cast<char*>(base_)), MADV_HUGEPAGE);
        auto* text = reinterpret_cast<QChar*>(start);
        const QChar* end =
            QStringDecoder(!any ? QStringDecoder::Latin1 : QStringDecoder::Utf8).appendToBuffer(text, bytes);
        return QString::fromRawData(text, end - text);
    }

private:
    void* base_ = nullptr;
    size_t size_ = 0;
};

// Standard input, handed on a piece at a time: a piece ends at a GO line, which ends a batch, so that a long
// script split by GO is never held whole, nor its translation, only the batch that runs (with the short ones
// before it, up to a quarter of a megabyte). Read with the system's own calls:
// the tool has no use for Qt's file objects, whose first use alone costs a good part of a short script's run.
//
// A line is cut at only where the connection's own reading of the whole script would end a batch: "GO" (and
// an optional count) alone on a line that starts outside any string, quoted name or comment. Strings,
// quoted names and comments are followed as that reading follows them (a doubled closing mark stays inside,
// block comments nest, a line comment ends at either line break, a number's exponent takes its sign). A GO
// spelled otherwise (behind a comment on its line, say) is not cut at here: it stays inside the text handed
// on, where the connection ends the batch itself, so the batches run as they would have run whole.
class Lotes {
public:
    using Correr = std::function<bool(const QByteArray& lote)>; // false: no piece after this one

    Lotes() = default;
    Lotes(const Lotes&) = delete;
    Lotes& operator=(const Lotes&) = delete;
    ~Lotes() {
        if (mapa_) munmap(mapa_, largoMapa_);
    }

    // Hands each piece to `correr` in order; false when standard input could not be read.
    bool leer(const Correr& correr) {
        correr_ = &correr;
        // A script redirected from a file is mapped, not copied: the pages of the batches already run are
        // given back as it goes, so only those of the batch that runs stay.
        struct stat st {};
        if (fstat(0, &st) == 0 && S_ISREG(st.st_mode)) {
            const off_t desde = lseek(0, 0, SEEK_CUR);
            if (desde >= 0 && st.st_size > desde) {
                void* mapa = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, 0, 0);
                if (mapa != MAP_FAILED) {
                    mapa_ = mapa;
                    largoMapa_ = size_t(st.st_size);
                    datos_ = static_cast<const char*>(mapa) + desde;
                    largo_ = qsizetype(st.st_size - desde);
                    if (cortar(true)) terminar();
                    return true;
                }
            }
        }
        // A pipe is read a block at a time, and what the batches run took goes.
        for (;;) {
            constexpr qsizetype kBloque = qsizetype(1) << 18;
            const qsizetype antes = texto_.size();
            texto_.resize(antes + kBloque);
            const ssize_t leidos = ::read(0, texto_.data() + antes, size_t(kBloque));
            if (leidos < 0 && errno == EINTR) {
                texto_.resize(antes);
                continue;
            }
            texto_.resize(antes + qMax<qsizetype>(leidos, 0));
            if (leidos < 0) return false;
            datos_ = texto_.constData();
            largo_ = texto_.size();
            if (!cortar(leidos == 0)) return true;
            if (leidos == 0) break;
            // Moved to the front of the same memory, which then holds no more than the longest batch and a
            // block.
            if (lote_ > 0 && lote_ * 2 >= texto_.size()) {
                const qsizetype queda = texto_.size() - lote_;
                std::memmove(texto_.data(), texto_.constData() + lote_, size_t(queda));
                texto_.resize(queda);
                leido_ -= lote_;
                lote_ = 0;
            }
        }
        terminar();
        return true;
    }

private:
    enum class Estado { Codigo, Texto, Nombre, Comillas, Linea, Bloque };

    static bool palabra(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
               u == '#' || u == '@' || u == '$' || u >= 0x80;
    }
    static bool cifra(char c) { return c >= '0' && c <= '9'; }
    static bool blanco(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

    // The characters that may change the reading outside strings, names and comments.
    static bool especial(char c) {
        return c == '\'' || c == '[' || c == '"' || c == '-' || c == '/' || c == '.' || cifra(c);
    }

    // Whether the line [desde, hasta) is "GO" with an optional count, between blanks.
    bool esGo(qsizetype desde, qsizetype hasta) const {
        const char* p = datos_;
        while (desde < hasta && blanco(p[desde])) ++desde;
        while (hasta > desde && blanco(p[hasta - 1])) --hasta;
        if (hasta - desde < 2 || (p[desde] | 0x20) != 'g' || (p[desde + 1] | 0x20) != 'o') return false;
        desde += 2;
        if (desde == hasta) return true;
        if (!blanco(p[desde])) return false;
        while (blanco(p[desde])) ++desde;
        for (; desde < hasta; ++desde)
            if (!cifra(p[desde])) return false;
        return true;
    }

    // Follows strings, names and comments over the line [desde, hasta), its line break included.
    void seguir(qsizetype desde, qsizetype hasta) {
        const char* p = datos_;
        const auto siguiente = [&](qsizetype i) { return i + 1 < hasta ? p[i + 1] : '\0'; };
        qsizetype i = desde;
        while (i < hasta) {
            switch (estado_) {
                case Estado::Codigo: {
                    while (i < hasta && !especial(p[i])) ++i;
                    if (i == hasta) break;
                    const char c = p[i];
                    if (c == '\'') {
                        estado_ = Estado::Texto;
                    } else if (c == '[') {
                        estado_ = Estado::Nombre;
                    } else if (c == '"') {
                        estado_ = Estado::Comillas;
                    } else if (c == '-' && siguiente(i) == '-') {
                        estado_ = Estado::Linea;
                        ++i;
                    } else if (c == '/' && siguiente(i) == '*') {
                        estado_ = Estado::Bloque;
                        profundidad_ = 1;
                        ++i;
                    } else if ((cifra(c) || (c == '.' && cifra(siguiente(i)))) &&
                               (i == desde || !palabra(p[i - 1]))) {
                        // A number: its exponent's sign is part of it, never a comment's start.
                        for (++i; i < hasta; ++i) {
                            const char d = p[i];
                            const bool signo = (d == '+' || d == '-') && (p[i - 1] | 0x20) == 'e';
                            if (!signo && d != '.' && !palabra(d)) break;
                        }
                        continue;
                    }
                    ++i;
                    break;
                }
                case Estado::Texto:
                case Estado::Nombre:
                case Estado::Comillas: {
                    const char cierre = estado_ == Estado::Texto    ? '\''
                                        : estado_ == Estado::Nombre ? ']'
                                                                    : '"';
                    const void* hallado = std::memchr(p + i, cierre, size_t(hasta - i));
                    if (!hallado) {
                        i = hasta;
                        break;
                    }
                    i = static_cast<const char*>(hallado) - p;
                    if (siguiente(i) == cierre)
                        i += 2;
                    else {
                        estado_ = Estado::Codigo;
                        ++i;
                    }
                    break;
                }
                case Estado::Linea:
                    while (i < hasta && p[i] != '\r' && p[i] != '\n') ++i;
                    if (i < hasta) estado_ = Estado::Codigo;
                    break;
                case Estado::Bloque:
                    if (p[i] == '/' && siguiente(i) == '*') {
                        ++profundidad_;
                        i += 2;
                    } else if (p[i] == '*' && siguiente(i) == '/') {
                        i += 2;
                        if (--profundidad_ == 0) estado_ = Estado::Codigo;
                    } else {
                        ++i;
                    }
                    break;
            }
        }
    }

    // Reads the whole lines not read yet (and, at the end, the last one without a break), handing on the
    // text before a GO line once it holds tramo_ bytes or more; false once `correr` wants no more. Short
    // batches go on together with the GO lines between them, which the connection reads as it would in the
    // whole script: each of its runs costs a look at the database file, which a script of a short statement
    // per batch would otherwise pay once a statement.

    bool cortar(bool alFinal) {
        for (;;) {
            const void* salto =
                leido_ < largo_ ? std::memchr(datos_ + leido_, '\n', size_t(largo_ - leido_)) : nullptr;
            const qsizetype fin = salto ? static_cast<const char*>(salto) - datos_ : -1;
            if (fin < 0 && (!alFinal || leido_ >= largo_)) break;
            const qsizetype hasta = fin < 0 ? largo_ : fin + 1;
            if (estado_ == Estado::Codigo && esGo(leido_, fin < 0 ? hasta : fin) &&
                leido_ - lote_ >= tramo_) {
                const bool sigue = (*correr_)(QByteArray::fromRawData(datos_ + lote_, leido_ - lote_));
                lote_ = leido_ = hasta;
                devolver();
                if (!sigue) return false;
                continue;
            }
            seguir(leido_, hasta);
            leido_ = hasta;
        }
        return true;
    }

    // The last batch, which no GO line ends.
    void terminar() {
        if (lote_ < largo_) (*correr_)(QByteArray::fromRawData(datos_ + lote_, largo_ - lote_));
    }

    // The mapped pages before the batch not handed on yet go back to the system.
    void devolver() {
        if (!mapa_) return;
        const auto pagina = uintptr_t(sysconf(_SC_PAGESIZE));
        const auto inicio = reinterpret_cast<uintptr_t>(mapa_) + devuelto_;
        const auto hasta = reinterpret_cast<uintptr_t>(datos_ + lote_) / pagina * pagina;
        if (hasta > inicio + (uintptr_t(1) << 20)) {
            madvise(reinterpret_cast<void*>(inicio), hasta - inicio, MADV_DONTNEED);
            devuelto_ = size_t(hasta - reinterpret_cast<uintptr_t>(mapa_));
        }
    }

    const Correr* correr_ = nullptr;
    // A quarter of a megabyte, or the bytes KV_SQL_TRAMO sets (0: every GO line ends a piece).
    const qsizetype tramo_ = qEnvironmentVariableIsSet("KV_SQL_TRAMO")
                                 ? qEnvironmentVariableIntValue("KV_SQL_TRAMO")
                                 : qsizetype(1) << 18;
    void* mapa_ = nullptr;
    size_t largoMapa_ = 0;
    size_t devuelto_ = 0; // the mapped bytes given back
    QByteArray texto_;    // what was read of a pipe and not run yet
    const char* datos_ = nullptr;
    qsizetype largo_ = 0;
    qsizetype lote_ = 0;  // where the batch not handed on yet starts
    qsizetype leido_ = 0; // where the line not read yet starts
    Estado estado_ = Estado::Codigo;
    int profundidad_ = 0;
};

// Standard input's script, a piece at a time, printed as one run of it whole: the rows of its last query,
// else how many rows its statements changed; or, when any statement failed, the first failure alone. A
// failed piece lets the next run, unless the database stayed locked (nothing after that may run outside
// the transaction it belongs to).
int correrGuion(ado::Connection& cn, Salida& out) {
    TextoLargo guion; // holds the text of a long batch for as long as it runs
    ado::RecordsetPtr ultimo;
    long long afectadas = 0;
    std::optional<QString> falla;
    cn.errors().clear();
    Lotes lotes;
    const bool leido = lotes.leer([&](const QByteArray& bytes) {
        const QString lote = guion.leer(bytes);
        if (std::all_of(lote.cbegin(), lote.cend(), [](QChar c) { return c.isSpace(); })) return true;
        const int antes = cn.errors().count();
        try {
            long n = 0;
            ado::RecordsetPtr rs = cn.execute(lote, &n);
            afectadas += n;
            if (rs && rs->state() == ado::adStateOpen) ultimo = std::move(rs);
        } catch (const core::AppError& e) {
            if (!falla) falla = e.description();
            for (int i = antes; i < cn.errors().count(); ++i)
                if (cn.errors()[i].nativeError == ado::native::kLockTimeout) return false;
        }
        return true;
    });
    if (!leido) {
        std::fprintf(stderr, "kv-sql: %s\n", std::strerror(errno));
        return 1;
    }
    if (falla) {
        std::fprintf(stderr, "kv-sql: %s\n", qPrintable(*falla));
        return 1;
    }
    if (ultimo) {
        imprimir(*ultimo, out);
    } else if (afectadas > 0) {
        out << "(" << afectadas << (afectadas == 1 ? " fila afectada)" : " filas afectadas)") << '\n';
    }
    out.flush();
    int salida = 0;
    for (int i = 0; i < cn.errors().count(); ++i) {
        std::fprintf(stderr, "kv-sql: %s\n", qPrintable(cn.errors()[i].description));
        salida = 1;
    }
    return salida;
}

// No application object: the arguments and the file need none, and creating it (with the locale and
// event-loop set-up it brings) cost a short script more than its statements.
int correr(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kv-sql DATABASE.db [STATEMENT...]\n");
        return 2;
    }
    const QString nombre = QString::fromLocal8Bit(argv[1]);
    const QFileInfo archivo(nombre);
    if (!archivo.isFile()) {
        std::fprintf(stderr, "kv-sql: no database file %s\n", argv[1]);
        return 2;
    }
    // The path becomes an item of the connection string, where a ";" would end it.
    if (archivo.absoluteFilePath().contains(QLatin1Char(';'))) {
        std::fprintf(stderr, "kv-sql: the database path must not contain ';'\n");
        return 2;
    }
    QStringList lotes;
    for (int i = 2; i < argc; ++i) lotes << QString::fromLocal8Bit(argv[i]);
    const auto enBlanco = [](const QString& lote) {
        return std::all_of(lote.cbegin(), lote.cend(), [](QChar c) { return c.isSpace(); });
    };

    Salida out;
    int salida = 0;
    try {
        ado::Connection cn;
        cn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=kv-sql;Pwd=;")
                    .arg(archivo.absoluteFilePath()));
        // Without statements, the script on standard input.
        if (argc == 2) return correrGuion(cn, out);
        for (const QString& lote : lotes) {
            if (enBlanco(lote)) continue;
            cn.errors().clear();
            long afectadas = 0;
            ado::RecordsetPtr rs = cn.execute(lote, &afectadas);
            if (rs && rs->state() == ado::adStateOpen) {
                imprimir(*rs, out);
            } else if (afectadas > 0) {
                out << "(" << static_cast<long long>(afectadas)
                    << (afectadas == 1 ? " fila afectada)" : " filas afectadas)") << '\n';
            }
            out.flush();
            for (int i = 0; i < cn.errors().count(); ++i) {
                std::fprintf(stderr, "kv-sql: %s\n", qPrintable(cn.errors()[i].description));
                salida = 1;
            }
        }
    } catch (const core::AppError& e) {
        out.flush();
        std::fprintf(stderr, "kv-sql: %s\n", qPrintable(e.description()));
        return 1;
    }
    return salida;
}

} // namespace

int main(int argc, char** argv) {
    const int codigo = correr(argc, argv);
    // The connection is closed and the script's memory given back when correr returns: what is left
    // are the libraries' static objects, whose destructors only tidy memory the system takes back
    // anyway and cost a short script a good part of a millisecond.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(codigo);
}
