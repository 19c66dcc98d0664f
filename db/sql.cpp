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
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// kv-sql DATABASE.db [STATEMENT...]
//
// Runs statements on a file database through the program's own connection, so that the text
// columns compare with the program's collation and the suite's functions exist, and prints the rows
// of each statement that returns rows as an aligned table. Without statements it reads one batch
// from standard input. Statements are T-SQL, translated as the program's own are.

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

// Standard input whole. A script redirected from a file is mapped, not copied; a pipe is read in large
// blocks. The input is read with the system's own calls: the tool has no use for Qt's file objects,
// whose first use alone costs a good part of a short script's run.
class Entrada {
public:
    Entrada() = default;
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;
    ~Entrada() {
        if (mapa_) munmap(mapa_, largo_);
    }

    // False when standard input could not be read.
    bool leer(QByteArray& bytes) {
        struct stat st {};
        if (fstat(0, &st) != 0) return false;
        if (S_ISREG(st.st_mode)) {
            const off_t desde = lseek(0, 0, SEEK_CUR);
            if (desde >= 0 && st.st_size > desde) {
                void* mapa = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, 0, 0);
                if (mapa != MAP_FAILED) {
                    mapa_ = mapa;
                    largo_ = size_t(st.st_size);
                    bytes = QByteArray::fromRawData(static_cast<const char*>(mapa) + desde,
                                                    qsizetype(st.st_size - desde));
                    return true;
                }
            }
        }
        for (;;) {
            constexpr qsizetype kBloque = 1 << 16;
            const qsizetype antes = bytes.size();
            bytes.resize(antes + kBloque);
            const ssize_t leidos = ::read(0, bytes.data() + antes, size_t(kBloque));
            if (leidos < 0 && errno == EINTR) {
                bytes.resize(antes);
                continue;
            }
            bytes.resize(antes + qMax<qsizetype>(leidos, 0));
            if (leidos <= 0) return leidos == 0;
        }
    }

private:
    void* mapa_ = nullptr;
    size_t largo_ = 0;
};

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
    Entrada entrada;  // holds a mapped script for as long as it runs
    TextoLargo guion; // holds the text of a long script for as long as it runs
    QStringList lotes;
    for (int i = 2; i < argc; ++i) lotes << QString::fromLocal8Bit(argv[i]);
    if (argc == 2) {
        QByteArray bytes;
        if (entrada.leer(bytes)) lotes << guion.leer(bytes);
    }
    const auto enBlanco = [](const QString& lote) {
        return std::all_of(lote.cbegin(), lote.cend(), [](QChar c) { return c.isSpace(); });
    };

    Salida out;
    int salida = 0;
    try {
        ado::Connection cn;
        cn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=kv-sql;Pwd=;")
                    .arg(archivo.absoluteFilePath()));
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
