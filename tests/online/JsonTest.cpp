#include "online/Json.h"
#include "online/cStringBuilder.h"

#include "platform/core/AppError.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <random>

using namespace kv;

namespace {

// A compact, exact picture of a value: objects {k:v,...}, arrays [v,...], texts "...", numbers as the
// shortest decimal, null, true/false, and <vacio> for the empty value.
QString dibujo(const ValorJson& v) {
    switch (v.tipo()) {
        case ValorJson::Tipo::Vacio: return QStringLiteral("<vacio>");
        case ValorJson::Tipo::Nulo: return QStringLiteral("null");
        case ValorJson::Tipo::Texto: return u'"' + v.texto() + u'"';
        case ValorJson::Tipo::Booleano:
            return v.booleano() ? QStringLiteral("true") : QStringLiteral("false");
        case ValorJson::Tipo::Numero: return QString::number(v.numero(), 'g', 17);
        case ValorJson::Tipo::Objeto: {
            QStringList partes;
            const auto o = v.objeto();
            for (int i = 0; i < o->Count(); ++i) partes << o->Clave(i) + u':' + dibujo(o->Valor(i));
            return u'{' + partes.join(u',') + u'}';
        }
        case ValorJson::Tipo::Coleccion: {
            QStringList partes;
            for (const ValorJson& item : *v.coleccion()) partes << dibujo(item);
            return u'[' + partes.join(u',') + u']';
        }
    }
    return {};
}

struct Caso {
    const char* texto;
    const char* valor;   // dibujo() of the result; "" for nothing
    const char* errores; // LastParseError() exactly
};

const QString kDuplicada = QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");
const QString kTipos = QStringLiteral("No coinciden los tipos");

TEST(Json, TablaDeEntradas) {
    const Caso casos[] = {
        // Top level
        {"", "", "Invalid JSON"},
        {"true", "", "Invalid JSON"},
        {"  \"texto\"", "", "Invalid JSON"},
        {"// comentario\n[1]", "[1]", ""},
        {"/* bloque ** con */ {\"a\":1}", "{a:1}", ""},
        {"[1]x", "[1]", ""},
        {"/{}", "{}", ""},
        {"([1])", "[1]", ""},
        {"// a/b\n[1]", "", "Invalid JSON"},
        // Separators and keys
        {"[1 2 3]", "[1,2,3]", ""},
        {"{a:1 b:2}", "{a:1,b:2}", ""},
        {"{'x y': 'z'}", "{xy:\"z\"}", ""}, // a key drops its blanks, quoted
        {"{x y: 'z'}", "{xy:\"z\"}", ""},   // or bare
        {"{\"a:b\":1}", "{a:b:1}", ""},
        {"{\"a\\n\":1}", "{a\\n:1}", ""},
        {"{\"a\" 1}", "{a:1}", "Invalid Key at position 6 : a\r\n"},
        // Duplicates, unfinished containers
        {"{\"a\":1,\"a\":2,\"b\":3}", "{a:1}", "%D: a\r\n"},
        // A number that runs to the end of the text is the empty value.
        {"{\"a\":1", "{a:<vacio>}", "Missing '}': {\"a\":1\r\n"},
        {"[5", "[<vacio>]", "Missing ']': [5\r\n"},
        {"[1,]", "[1]", "%T: ]\r\n"},
        {"{\"a\":[1,}", "{a:[1]}", "%T: }\r\n"},
        // Literals
        {"[true,false,null]", "[true,false,null]", ""},
        // In an object the word left behind is read as the next key, as far as the next colon.
        {"{\"a\":nul}", "{a:<vacio>,nul}:<vacio>}",
         "Invalid null value at position 6 : nul}\r\nMissing '}': {\"a\":nul}\r\n"},
        {"{\"a\":tru,\"b\":1}", "{a:false,tru,b:1}", "Invalid Boolean at position 6 : tru,\"b\":1}\r\n"},
        // A misspelt literal in an array is reported once and passed over.
        {"[tru, 1]", "[1]", "Invalid Boolean at position 2 : tru, 1]\r\n"},
        {"[nulo]", "[]", "Invalid null value at position 2 : nulo]\r\n"},
        // Strings
        {"[\"a\\qb\"]", "[\"aqb\"]", ""},
        {"[\"\\u00e9\"]", "[\"é\"]", ""},
        {"['it\\'s', \"\\\"\\/\\\\\"]", "[\"it's\",\"\"/\\\"]", ""},
        {"[\"\\u41x\"]", "[\"Ax\"]", ""}, // only the hex digits present
        {"[\"\\ud83d\\ude00\"]", "[\"😀\"]", ""},
        {"[\"sin cierre", "[\"sin cierre\"]", "Missing ']': [\"sin cierre\r\n"},
        {"[\"a\nb\"]", "[\"a\nb\"]", ""},
        // Numbers, read with the C locale
        {"[1.5,-2,3e2,+4,.5,1.]", "[1.5,-2,300,4,0.5,1]", ""},
        {"[1.2.3]", "[]", "%T: ]\r\n"},
        {"[--1]", "[]", "%T: ]\r\n"},
        {"[1e999]", "[]", "Desbordamiento: ]\r\n"},
    };
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const ValorJson v = ParseJson(texto);
        const bool hay = v.esObjeto() || v.esColeccion();
        EXPECT_EQ(hay ? dibujo(v) : QString(), QString::fromUtf8(c.valor)) << c.texto;
        QString errores = QString::fromUtf8(c.errores);
        errores.replace(QStringLiteral("%D"), kDuplicada).replace(QStringLiteral("%T"), kTipos);
        EXPECT_EQ(LastParseError(), errores) << c.texto;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(Json, UnaLetraQueNoEsLiteralNiNumeroFallaComoNumero) {
    const ValorJson v = ParseJson(QStringLiteral("[True]"));
    EXPECT_EQ(dibujo(v), QStringLiteral("[]"));
    EXPECT_EQ(LastParseError(), kTipos + QStringLiteral(": True]\r\n"));
}

TEST(Json, ElTextoDeErroresSeVaciaEnCadaLectura) {
    ParseJson(QStringLiteral("x"));
    EXPECT_EQ(LastParseError(), QStringLiteral("Invalid JSON"));
    ParseJson(QStringLiteral("{}"));
    EXPECT_EQ(LastParseError(), QString());
}

TEST(Json, AnidamientoProfundoTerminaConUnaEntradaYNoAgotaLaPila) {
    const QString abre(100000, u'[');
    const ValorJson v = ParseJson(abre + QStringLiteral("1") + QString(100000, u']'));
    ASSERT_TRUE(v.esColeccion());
    EXPECT_EQ(LastParseError(), QStringLiteral("Nesting deeper than 512 levels at position 513\r\n"));

    // 512 levels are still read whole.
    const ValorJson justo = ParseJson(QString(512, u'[') + QString(512, u']'));
    EXPECT_EQ(LastParseError(), QString());
    ASSERT_TRUE(justo.esColeccion());

    const QString objetos = QStringLiteral("{a:").repeated(600);
    ParseJson(objetos);
    EXPECT_TRUE(LastParseError().startsWith(QStringLiteral("Nesting deeper than 512 levels at position ")));
}

TEST(Json, ElTextoDeErroresTieneLimite) {
    // An entry quotes at most 200 characters of the rest of the text.
    ParseJson(QStringLiteral("{\"a\":nul") + QString(300, u'x') + u'}');
    EXPECT_TRUE(LastParseError().startsWith(QStringLiteral("Invalid null value at position 6 : nul") +
                                            QString(197, u'x') + QStringLiteral("\r\n")))
        << LastParseError().left(300).toStdString();

    // A long text full of faults stops once the error text is full, instead of growing with every fault.
    const ValorJson v = ParseJson(u'[' + QStringLiteral("tru,").repeated(200000) + u']');
    ASSERT_TRUE(v.esColeccion());
    EXPECT_EQ(v.coleccion()->Count(), 0);
    const QString errores = LastParseError();
    EXPECT_LE(errores.size(), 65536 + 64);
    EXPECT_TRUE(errores.section(QStringLiteral("\r\n"), -2, -2)
                    .startsWith(QStringLiteral("Too many errors at position ")))
        << errores.right(100).toStdString();
}

TEST(Json, ObjetosGrandesBuscanPorClaveExacta) {
    QString texto = QStringLiteral("{");
    for (int i = 0; i < 50; ++i) texto += QStringLiteral("\"k%1\":%1,").arg(i);
    texto += QStringLiteral("\"K1\":-1,\"k7\":0}");
    const ValorJson v = ParseJson(texto);
    const auto o = v.objeto();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Count(), 51);
    EXPECT_EQ(o->Item(QStringLiteral("k49")).numero(), 49);
    EXPECT_EQ(o->Item(QStringLiteral("K1")).numero(), -1); // keys compare exactly
    EXPECT_FALSE(o->Exists(QStringLiteral("k50")));
    EXPECT_EQ(LastParseError(), kDuplicada + QStringLiteral(": k7\r\n"));
}

// Every file of the reader's corpus (texts that once went wrong, and odd shapes) is read without a crash
// and ends; the fuzzing run uses the same folder as its seed.
TEST(Json, CorpusSeLeeSinFallar) {
    const QDir corpus(testsupport::sourceDir() + QStringLiteral("/tests/online/corpus_json"));
    const QStringList archivos = corpus.entryList(QDir::Files);
    ASSERT_FALSE(archivos.isEmpty()) << corpus.path().toStdString();
    for (const QString& nombre : archivos) {
        QFile f(corpus.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray datos = f.readAll();
        ParseJson(QString::fromUtf8(datos));
        ParseJson(QString::fromLatin1(datos));
    }
}

// Texts made by changing the corpus at random (a fixed seed, so a failure repeats) in the characters the
// reader gives meaning to: every one is read to its end.
TEST(Json, VariacionesDelCorpusTerminan) {
    const QDir corpus(testsupport::sourceDir() + QStringLiteral("/tests/online/corpus_json"));
    QStringList textos;
    for (const QString& nombre : corpus.entryList(QDir::Files)) {
        QFile f(corpus.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        textos << QString::fromUtf8(f.readAll()).left(2000);
    }
    const QString alfabeto = QStringLiteral("{}[]()\"'\\/*:,. \r\ntfnu0123456789eE+-aé😀");
    std::mt19937 azar(20261214);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        QString t = textos[int(azar() % textos.size())];
        for (int cambios = int(azar() % 6) + 1; cambios > 0; --cambios) {
            const qsizetype at = t.isEmpty() ? 0 : qsizetype(azar() % quint32(t.size() + 1));
            const QChar c = alfabeto[qsizetype(azar() % quint32(alfabeto.size()))];
            switch (azar() % 3) {
                case 0: t.insert(at, c); break;
                case 1: t.remove(at, 1); break;
                default: t.replace(at, 1, c);
            }
        }
        const ValorJson v = ParseJson(t);
        EXPECT_TRUE(v.esVacio() || v.esObjeto() || v.esColeccion());
    }
}

TEST(cStringBuilder, CreceEnTrozos) {
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
    EXPECT_EQ(b.toString(), QString());
    b.Append(QStringLiteral("a"));
    EXPECT_EQ(b.Capacity(), 8192);
    b.Append(QString(8192, u'b'));
    EXPECT_EQ(b.Length(), 8193);
    EXPECT_EQ(b.Capacity(), 16384);
    b.setChunkSize(10);
    b.Remove(1, 8190);
    EXPECT_EQ(b.toString(), QStringLiteral("abb"));
    EXPECT_EQ(b.Capacity(), 16384);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 4); // at most one chunk free
    b.Append(QString(20, u'c'));
    EXPECT_EQ(b.Capacity(), 24);
}

TEST(cStringBuilder, EditaYBusca) {
    cStringBuilder b;
    b.AppendNL(QStringLiteral("uno"));
    b.Insert(0, QStringLiteral(">"));
    b.Insert(b.Length(), QStringLiteral("Dos"));
    EXPECT_EQ(b.toString(), QStringLiteral(">uno\r\nDos"));
    EXPECT_EQ(b.Find(QStringLiteral("dos")), 0);
    EXPECT_EQ(b.Find(QStringLiteral("dos"), 0, Qt::CaseInsensitive), 7);
    EXPECT_EQ(b.Find(QStringLiteral("o"), 5), 8);
    EXPECT_EQ(b.Find(QStringLiteral(" ")), 0); // the blank room beyond the content is not searched
    b.setTheString(QStringLiteral("xy"));
    EXPECT_EQ(b.toString(), QStringLiteral("xy"));
    b.setTheString(QString());
    EXPECT_EQ(b.Capacity(), 0);

    for (const auto& [indice, largo] : {std::pair{3, 0}, {0, 3}, {2, 1}}) {
        try {
            b.Remove(indice, largo);
            ADD_FAILURE() << indice << "," << largo;
        } catch (const core::AppError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    EXPECT_THROW(b.Insert(1, QStringLiteral("z")), core::AppError);
}

} // namespace
