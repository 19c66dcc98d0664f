#include "platform/ado/Ado.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/mman.h>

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

void imprimir(ado::Recordset& rs, QTextStream& out) {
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
    out << "(" << (filas.size() - 1) << (filas.size() == 2 ? " fila)" : " filas)") << '\n';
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kv-sql DATABASE.db [STATEMENT...]\n");
        return 2;
    }
    const QFileInfo archivo(args.at(1));
    if (!archivo.isFile()) {
        std::fprintf(stderr, "kv-sql: no database file %s\n", qPrintable(args.at(1)));
        return 2;
    }
    // The path becomes an item of the connection string, where a ";" would end it.
    if (archivo.absoluteFilePath().contains(QLatin1Char(';'))) {
        std::fprintf(stderr, "kv-sql: the database path must not contain ';'\n");
        return 2;
    }
    TextoLargo guion; // holds the text of a long script for as long as it runs
    QStringList lotes = args.mid(2);
    if (lotes.isEmpty()) {
        // A script redirected from a file is mapped, not copied; a pipe is read unbuffered.
        QFile entrada;
        if (entrada.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            const qint64 size = entrada.isSequential() ? 0 : entrada.size() - entrada.pos();
            const uchar* mapped = size > 0 ? entrada.map(entrada.pos(), size) : nullptr;
            lotes << (mapped ? guion.leer(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                                  qsizetype(size)))
                             : guion.leer(entrada.readAll()));
        }
    }
    const auto enBlanco = [](const QString& lote) {
        return std::all_of(lote.cbegin(), lote.cend(), [](QChar c) { return c.isSpace(); });
    };

    QTextStream out(stdout);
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
                out << "(" << afectadas << (afectadas == 1 ? " fila afectada)" : " filas afectadas)") << '\n';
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
