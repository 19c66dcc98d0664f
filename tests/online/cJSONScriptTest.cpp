/*
 * Tests for cJSONScript::Eval, which runs a JSON script and returns the text it builds. A
 * ScriptedInteraction stands in for the user, so the tests can read back alerts, answered and
 * cancelled inputs, and parser errors from ui_. Each case compares Eval's returned text and then,
 * where it matters, the messages and inputs recorded in ui_.
 */
#include "online/cJSONScript.h"

#include "platform/ui/ScriptedInteraction.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// scoped_ is built from ui_, so ui_ must be declared before it. s_ comes last, after both exist,
// which is why the scripts' alerts and inputs are recorded in ui_.
class cJSONScriptTest : public ::testing::Test {
protected:
    // Takes UTF-8 literals, so raw-string scripts and expected texts with non-ASCII characters
    // compare correctly.
    QString eval(const char* script) { return s_.Eval(QString::fromUtf8(script)); }

    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_{ui_};
    cJSONScript s_;
};

TEST_F(cJSONScriptTest, Comandos) {
    // Cases of script and expected text. Comparisons are textual and case-insensitive: "10" gt "9"
    // gives "no" because '1' sorts before '9', and "ABC" eq "abc" gives "si". 1e21 is printed with
    // every digit. A switch "case" may itself be a script: {"return": "B"} yields "B", which
    // matches the item "b". Unknown keys become markers such as <%IMPORTETOTAL(1,2)%>; an array
    // argument leaves them empty. "return" does not stop the script ("finab"). Inside one object,
    // "set" runs before "get".
    const std::pair<const char*, const char*> casos[] = {
        {R"(["Hola ", {"get": {"name": "nadie", "default": "mundo"}}])", "Hola mundo"},
        {R"([null, "|", true, "|", 2.5, "|", -3, "|", 1e21])", "null|true|2.5|-3|1000000000000000000000"},
        {R"([{"if": {"value1": "b", "value2": "a", "type": "GT", "true": "si", "false": "no"}}])", "si"},
        {R"([{"if": {"value1": "10", "value2": "9", "type": "gt", "true": "si", "false": "no"}}])", "no"},
        {R"([{"if": {"value1": "ABC", "value2": "abc", "type": "eq", "true": "si", "false": "no"}}])", "si"},
        {R"([{"if": {"value1": "a", "value2": "a", "type": "lte", "true": "si", "false": "no"}}])", "si"},
        {R"([{"if": {"value1": "a", "value2": "a", "type": "ne", "true": "si", "false": "no"}}])", "no"},
        {R"([{"switch": {"default": "ninguno", "case": {"return": "B"},
              "items": [{"case": "a", "return": "es a"}, {"case": "b", "return": "es b"}]}}])",
         "es b"},
        {R"([{"switch": {"default": "ninguno", "case": "z", "items": [{"case": "a", "return": "es a"}]}}])",
         "ninguno"},
        {R"([{"ImporteTotal": {"a": 1, "b": 2}}, {"Fecha": "hoy"}, {"Lista": [1]}])",
         "<%IMPORTETOTAL(1,2)%><%FECHA(hoy)%><%LISTA()%>"},
        {R"([{"return": "fin"}, [["a"], "b"]])", "finab"},
        {R"([{"set": {"name": "x", "value": "1"}, "get": {"name": "x"}}])", "1"},
    };
    // On failure the script is printed, so the failing case can be identified.
    for (const auto& [script, salida] : casos) EXPECT_EQ(eval(script), QString::fromUtf8(salida)) << script;
    // None of these commands may show a message.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Variables live in s_ and survive from one Eval to the next. Setting one to "" makes a later get
// fall back to its default.
TEST_F(cJSONScriptTest, VariablesDuranEntreEvaluaciones) {
    EXPECT_EQ(eval(R"([{"set": {"name": "x", "value": "A"}}])"), QString());
    EXPECT_EQ(eval(R"([{"get": {"name": "x", "default": "?"}}])"), QStringLiteral("A"));
    eval(R"([{"set": {"name": "x", "value": ""}}])");
    EXPECT_EQ(eval(R"([{"get": {"name": "x", "default": "?"}}])"), QStringLiteral("?"));
}

// Only one answer is queued, so the first input returns "Ana" and the second is cancelled. The
// cancelled input adds nothing, not even its default "y", so the result is "Ana!". Both questions
// are still recorded.
TEST_F(cJSONScriptTest, AvisoYPreguntaPasanPorLaInteraccion) {
    ui_.queueInput(QStringLiteral("Ana"));
    EXPECT_EQ(eval(R"([{"alert": {"message": "Hola", "title": "Saludo"}},
                       {"input": {"prompt": "Nombre?", "title": "Dato", "default": "x"}}, "!",
                       {"input": {"prompt": "Otra", "title": "Dato", "default": "y"}}])"),
              QStringLiteral("Ana!")); // the second question is cancelled
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Hola"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Saludo"));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kInformation);
    ASSERT_EQ(ui_.inputs().size(), 2);
    EXPECT_EQ(ui_.inputs()[0].prompt, QStringLiteral("Nombre?"));
    EXPECT_EQ(ui_.inputs()[0].defaultValue, QStringLiteral("x"));
}

// A plain number is always written with a point, but marker arguments follow QLocale's default:
// "2,5" under the Spanish locale and "2.5" under C. The default is restored afterwards so that
// later tests are not affected.
TEST_F(cJSONScriptTest, NumerosDelMarcadorSiguenElFormatoDelPuesto) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(eval(R"([2.5, {"Importe": {"v": 2.5}}])"), QStringLiteral("2.5<%IMPORTE(2,5)%>"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(eval(R"([{"Importe": {"v": 2.5}}])"), QStringLiteral("<%IMPORTE(2.5)%>"));
}

// 41 nested arrays still evaluate and 45 do not. The error text replaces only the level that is
// too deep, so the surrounding "a" and "b" are still emitted.
TEST_F(cJSONScriptTest, LimiteDeAnidamiento) {
    const QString hondo = QString(45, u'[') + QStringLiteral("\"x\"") + QString(45, u']');
    EXPECT_EQ(s_.Eval(hondo), QStringLiteral("ERROR: Nesting level exceeded."));
    const QString justo = QString(41, u'[') + QStringLiteral("\"x\"") + QString(41, u']');
    EXPECT_EQ(s_.Eval(justo), QStringLiteral("x"));
    // The enclosing levels go on after the error.
    const QString mezcla = QStringLiteral("[\"a\",") + hondo + QStringLiteral(",\"b\"]");
    EXPECT_EQ(s_.Eval(mezcla), QStringLiteral("aERROR: Nesting level exceeded.b"));
}

// Text that is not JSON makes Eval return an empty string. Each failed parse shows one exclamation
// box titled "Parser Error", whose text is the reader's own message, with a position when it has
// one.
TEST_F(cJSONScriptTest, TextoQueNoEsJsonMuestraElErrorDelLector) {
    EXPECT_EQ(eval("hola"), QString());
    EXPECT_EQ(eval(R"(["a", tru])"), QString());
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Invalid JSON"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Parser Error"));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kExclamation);
    EXPECT_TRUE(ui_.messages()[1].text.startsWith(QStringLiteral("Invalid Boolean at position 7")));
}

} // namespace
