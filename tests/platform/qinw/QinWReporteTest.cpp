// The report printer: the program's own cancel-key card rendered to a PDF and handed to the desktop's
// opener, the refusal of report files it cannot render, the selection formula it reads and the Code 39
// bars of the card.

#include "platform/qinw/BuiltInReports.h"
#include "platform/qinw/Code39.h"
#include "platform/qinw/QinWReporte.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The elements of a pattern written as 'n' and 'w'.
std::vector<bool> elementos(const char* patron) {
    std::vector<bool> e;
    for (const char* p = patron; *p; ++p) e.push_back(*p == 'w');
    return e;
}

std::vector<bool> unir(std::initializer_list<const char*> patrones) {
    std::vector<bool> todo;
    for (const char* p : patrones) {
        if (!todo.empty()) todo.push_back(false);
        const std::vector<bool> e = elementos(p);
        todo.insert(todo.end(), e.begin(), e.end());
    }
    return todo;
}

TEST(Code39Test, CaracteresPropiosYAsciiCompleto) {
    const struct {
        QString texto;
        QString codigo;
    } casos[] = {
        {QStringLiteral("AB-12. $/+%"), QStringLiteral("AB-12. /D/O/K/E")},
        {QStringLiteral("abz"), QStringLiteral("+A+B+Z")},
        {QStringLiteral("O'B"), QStringLiteral("O/GB")},
        {QStringLiteral("#:@[`{\x7f"), QStringLiteral("/C/Z%V%K%W%P%T")},
        {QStringLiteral(";?_"), QStringLiteral("%F%J%O")},
        {QStringLiteral("\t"), QStringLiteral("$I")},
        {QString(), QString()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(qinw::code39FullAscii(c.texto).value_or("<none>"), c.codigo) << c.texto.toStdString();
    EXPECT_FALSE(qinw::code39FullAscii(QStringLiteral("AÑO")));
    EXPECT_FALSE(qinw::code39Elements(QStringLiteral("AÑO")));
}

TEST(Code39Test, BarrasConInicioYFin) {
    // "*", "A", "1", "*": bar, space, ... with one narrow space between characters.
    EXPECT_EQ(qinw::code39Elements(QStringLiteral("A1")),
              unir({"nwnnwnwnn", "wnnnnwnnw", "wnnwnnnnw", "nwnnwnwnn"}));
    EXPECT_EQ(qinw::code39Elements(QString()), unir({"nwnnwnwnn", "nwnnwnwnn"}));
    // Every character has three wide elements of nine.
    const std::vector<bool> todo =
        *qinw::code39Elements(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. "));
    ASSERT_EQ(todo.size() % 10, 9u);
    for (size_t i = 0; i < todo.size(); i += 10) {
        int anchos = 0;
        for (size_t j = i; j < i + 9; ++j) anchos += todo[j];
        EXPECT_EQ(anchos, 3) << "character " << i / 10;
    }
}

TEST(FormulaSeleccionTest, TablaDeCasos) {
    const struct {
        const char* formula;
        const char* campo; // nullptr: not a selection formula
        const char* valor;
    } casos[] = {
        {"cbar='AB12'", "cbar", "AB12"},
        {"cbar=''", "cbar", ""},
        {"cbar='O''Brien'", "cbar", "O'Brien"},
        {" {TA_CAJA.cbar} = \"x\"\"y\" ", "cbar", "x\"y"},
        {"{cbar}='a b'", "cbar", "a b"},
        {"cbar='a' or 1=1", nullptr, nullptr},
        {"cbar='a'b'", nullptr, nullptr},
        {"cbar=a", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : casos) {
        const auto leida = qinw::parseSelectionFormula(QString::fromUtf8(c.formula));
        ASSERT_EQ(leida.has_value(), c.campo != nullptr) << c.formula;
        if (!leida) continue;
        EXPECT_EQ(leida->field, QString::fromUtf8(c.campo)) << c.formula;
        EXPECT_EQ(leida->value, QString::fromUtf8(c.valor)) << c.formula;
    }
}

// The text as the PDF's document information writes it: UTF-16, high byte first.
QByteArray utf16be(const QString& texto) {
    QByteArray bytes;
    for (const QChar c : texto) bytes += char(c.unicode() >> 8), bytes += char(c.unicode() & 0xFF);
    return bytes;
}

class QinWReporteTest : public ::testing::Test {
protected:
    QinWReporteTest() : temporalAnterior_(qgetenv("TEMP")), alcance_(ui_) {
        qputenv("TEMP", carpeta_.path().toLocal8Bit());
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_ << (QStringList{programa} + argumentos);
            return true;
        });
    }
    ~QinWReporteTest() override {
        station::setLauncher({});
        if (temporalAnterior_.isEmpty())
            qunsetenv("TEMP");
        else
            qputenv("TEMP", temporalAnterior_);
    }

    QTemporaryDir carpeta_;
    QByteArray temporalAnterior_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction alcance_;
    QList<QStringList> lanzados_;
    const QString conexion_ = QStringLiteral("DSN=demo; UID=sa; PWD=secreto");
};

TEST_F(QinWReporteTest, LaTarjetaSeAbreComoPdfConLaClave) {
    EXPECT_TRUE(qinw::reporte().ImprimirReporte(QStringLiteral("C:\\KV\\etiquetas_caja.rpt"), {QString()},
                                                QString(), conexion_, QStringLiteral("cbar='AB''12'")));
    EXPECT_TRUE(ui_.messages().isEmpty());
    ASSERT_EQ(lanzados_.size(), 1);
    ASSERT_EQ(lanzados_[0].size(), 2);
    EXPECT_EQ(lanzados_[0][0], QStringLiteral("xdg-open"));
    const QString pdf = lanzados_[0][1];
    EXPECT_TRUE(pdf.startsWith(carpeta_.path())) << pdf.toStdString();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("ETIQUETAS_CAJA.pdf")));
    QFile archivo(pdf);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains(utf16be(QStringLiteral("AB'12")))) << "the key, with its quote made single";
    EXPECT_FALSE(bytes.contains("secreto"));
    // Only this user can read the card or list its folder.
    EXPECT_EQ(QFileInfo(pdf).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_EQ(QFileInfo(QFileInfo(pdf).path()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(QinWReporteTest, OtrosReportesYFormulasAjenasSeRechazanConUnMensaje) {
    const struct {
        const char* archivo;
        const char* formula;
        const char* mensaje;
    } casos[] = {
        {"C:\\KV\\VENTAS.RPT", "cbar='1'",
         "El reporte \"VENTAS.RPT\" no se puede imprimir en esta estación de trabajo"},
        {"/opt/kv/ETIQUETAS_CAJA.RPT.bak", "cbar='1'", "no se puede imprimir en esta estación de trabajo"},
        {"ETIQUETAS_CAJA.RPT", "codigo='1'", "La fórmula de selección no corresponde al reporte"},
        {"ETIQUETAS_CAJA.RPT", "cbar='1' or 1=1", "La fórmula de selección no corresponde al reporte"},
    };
    for (const auto& c : casos) {
        const qsizetype antes = ui_.messages().size();
        EXPECT_FALSE(qinw::reporte().ImprimirReporte(QString::fromUtf8(c.archivo), {QString()}, QString(),
                                                     conexion_, QString::fromUtf8(c.formula)));
        ASSERT_EQ(ui_.messages().size(), antes + 1) << c.archivo;
        const ui::MessageShown& m = ui_.messages().last();
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.mensaje))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("secreto")));
        EXPECT_FALSE(m.text.contains(QStringLiteral("DSN")));
    }
    EXPECT_TRUE(lanzados_.isEmpty());
}

} // namespace
