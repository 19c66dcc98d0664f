#include "platform/ado/Ado.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/LookupDefinitions.h"
#include "platform/qinw/LookupDialog.h"
#include "platform/qinw/LookupRows.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Espera.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qinw::LookupDialog;
using qinw::LookupRows;

std::vector<QStringList> filasCuentas() {
    return {{QStringLiteral("CAJA EFECTIVO"), QStringLiteral("111010001")},
            {QStringLiteral("CAJA CHEQUES DE TERCEROS"), QStringLiteral("111010002")},
            {QStringLiteral("BANCO NACION CTA. CTE."), QStringLiteral("111020001")},
            {QStringLiteral("Caja chica"), QStringLiteral("111010003")}};
}

class LookupDialogTest : public ::testing::Test {
protected:
    LookupDialogTest() {
        rows_.setData({QStringLiteral("Descripcion"), QStringLiteral("Codigo")}, filasCuentas());
    }
    LookupRows rows_;
};

TEST_F(LookupDialogTest, TypingFiltersByContainedTextIgnoringCaseAndEnterChoosesTheFirstShownRow) {
    LookupDialog dialog(rows_, QStringLiteral("CUENTAS"));
    dialog.show();
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("caja"));
    EXPECT_EQ(dialog.table()->model()->rowCount(), 3);
    QTest::keyClicks(dialog.searchBox(), QStringLiteral(" ch"));
    ASSERT_EQ(dialog.table()->model()->rowCount(), 2); // "CAJA CHEQUES ..." and "Caja chica"
    QTest::keyClick(dialog.searchBox(), Qt::Key_Down);
    QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenRow(), 3);
}

TEST_F(LookupDialogTest, CodesAreSearchedTooAndEscClosesWithoutAChoice) {
    LookupDialog dialog(rows_, QStringLiteral("CUENTAS"));
    dialog.show();
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("11102"));
    EXPECT_EQ(dialog.table()->model()->rowCount(), 1);
    QTest::keyClick(dialog.searchBox(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.chosenRow(), -1);
}

TEST_F(LookupDialogTest, EnterWithNothingShownChoosesNothing) {
    LookupDialog dialog(rows_, QStringLiteral("CUENTAS"));
    dialog.show();
    QTest::keyClicks(dialog.searchBox(), QStringLiteral("zzz"));
    QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.chosenRow(), -1);
}

// Whatever place the description has, each column shows its title and its rows whole, a short code
// keeps a narrow column, and the columns fill the table between them.
TEST(LookupDialogColumns, FitTheirContentsAndTheWidestTakesTheRoomLeft) {
    struct Caso {
        const char* nombre;
        QStringList titulos;
        std::vector<QStringList> filas;
        int codigo; // the short column
    };
    const Caso casos[] = {
        {"code first",
         {"CODIGO", "DESCRIPCION"},
         {{"1", "RESPONSABLE INSCRIPTO"}, {"4", "CONSUMIDOR FINAL"}, {"6", "RESPONSABLE MONOTRIBUTO"}},
         0},
        {"description first",
         {"DESCRIPCION", "CODIGO"},
         {{"RESPONSABLE INSCRIPTO", "1"}, {"EXENTO", "3"}, {"SUJETO NO CATEGORIZADO", "7"}},
         1},
        {"three columns",
         {"CODIGO", "DESCRIPCION", "TIPO"},
         {{"111010001", "CAJA EFECTIVO EN PESOS DE LA CASA CENTRAL", "A"}, {"111010002", "CHEQUES", "A"}},
         2},
    };
    for (const Caso& caso : casos) {
        LookupRows filas;
        filas.setData(caso.titulos, caso.filas);
        LookupDialog dialog(filas, QStringLiteral("TA_CONDIVA"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kEsperaLarga));
        // The view's own measure of a column's texts (public on the item view).
        QAbstractItemView* tabla = dialog.table();
        QHeaderView* cabecera = dialog.table()->horizontalHeader();
        int total = 0;
        for (int c = 0; c < cabecera->count(); ++c) {
            const int necesita = std::max(tabla->sizeHintForColumn(c), cabecera->sectionSizeHint(c));
            EXPECT_GE(cabecera->sectionSize(c), necesita) << caso.nombre << ": column " << c << " is cut";
            total += cabecera->sectionSize(c);
        }
        const int corta = caso.codigo;
        EXPECT_LE(cabecera->sectionSize(corta),
                  std::max(tabla->sizeHintForColumn(corta), cabecera->sectionSizeHint(corta)))
            << caso.nombre << ": the short column took the room left";
        EXPECT_EQ(total, tabla->viewport()->width()) << caso.nombre;
    }
}

// A long list is searched as the view needs rows: the counts come out the same whichever way the
// search narrows or widens, complete or not.
TEST(LookupRowsTest, MatchesAreFoundInBatchesAndNarrowingKeepsTheSameAnswer) {
    std::vector<QStringList> filas;
    for (int i = 0; i < 2000; ++i) {
        filas.push_back(
            {(i % 4 == 0 ? QStringLiteral("Caja ") : QStringLiteral("Banco ")) + QString::number(i),
             QString::number(100000 + i)});
    }
    LookupRows rows;
    rows.setData({QStringLiteral("Descripcion"), QStringLiteral("Codigo")}, filas);
    EXPECT_LT(rows.rowCount(), 2000);
    EXPECT_TRUE(rows.canFetchMore({}));
    rows.fetchAll();
    EXPECT_EQ(rows.rowCount(), 2000);
    // completar: the previous answer is complete before the next text is typed.
    const struct {
        const char* texto;
        bool completar;
        int filas;
    } pasos[] = {{"CAJA", false, 500}, {"caja 1", false, 277},  {"caja 12", true, 29},
                 {"ca", true, 500},    {"banco 19", false, 84}, {"1000", true, 101},
                 {"", true, 2000},     {"caja 1", true, 277}};
    for (const auto& paso : pasos) {
        SCOPED_TRACE(paso.texto);
        rows.setFilter(QString::fromLatin1(paso.texto));
        if (paso.completar) rows.fetchAll();
        rows.setFilter(QString::fromLatin1(paso.texto));
        rows.fetchAll();
        EXPECT_EQ(rows.rowCount(), paso.filas);
    }
    rows.setFilter(QStringLiteral("caja 1999"));
    rows.fetchAll();
    EXPECT_EQ(rows.rowCount(), 0); // 1999 is a "Banco"
}

// A record of the definitions file: name 100, table 100, columns 500, reserved 500, CR LF.
QByteArray registro(const QString& nombre, const QString& tabla, const QString& campos) {
    auto campo = [](const QString& texto, int largo) {
        QByteArray b = core::toWindows1252(texto).left(largo);
        b.append(largo - b.size(), ' ');
        return b;
    };
    return campo(nombre, 100) + campo(tabla, 100) + campo(campos, 500) + campo({}, 500) + "\r\n";
}

// The dialog over a small SQLite database, answered by a presenter that records what it was shown.
class QinWConsultaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString base = dir_.filePath(QStringLiteral("t.db"));
        QFile sql(dir_.filePath(QStringLiteral("t.sql")));
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write(
            "CREATE TABLE MA_CUENTAS (CODIGO TEXT, DESCRIPCION TEXT, TITULO INT);\n"
            "INSERT INTO MA_CUENTAS VALUES ('111010001','CAJA EFECTIVO',0),('1','ACTIVO',1);\n");
        sql.close();
        ASSERT_EQ(ado::createFileDatabase(base, {sql.fileName()}), QString());
        cn_ = std::make_shared<ado::Connection>();
        cn_->open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database=") + base + QLatin1Char(';'));
        c_.Habilitada = true;
        c_.Conexion = [this] { return cn_; };
        c_.ArchivoConsultas = dir_.filePath(QStringLiteral("consultas.qzx"));
        qinw::QinWConsulta::setPresenter([this](LookupRows& rows, const qinw::LookupShown& shown) {
            shown_.push_back(shown);
            columnas_ = rows.columns();
            for (int i = 0; i < rows.sourceRowCount(); ++i) {
                if (rows.sourceRow(i).contains(elegir_)) return i;
            }
            return -1;
        });
    }
    void TearDown() override { qinw::QinWConsulta::setPresenter({}); }

    void definiciones(const QByteArray& bytes) {
        QFile f(c_.ArchivoConsultas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
    std::shared_ptr<ado::Connection> cn_;
    qinw::QinWConsulta c_;
    QString elegir_;
    std::vector<qinw::LookupShown> shown_;
    QStringList columnas_;
};

TEST_F(QinWConsultaTest, PlainFormRunsTheOriginAndHandsBackTheChosenKey) {
    c_.CampoClave = QStringLiteral("Codigo");
    elegir_ = QStringLiteral("CAJA EFECTIVO");
    c_.MostrarConsulta(QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "), nullptr, {}, {}, {}, {});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].statement, QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "));
    EXPECT_EQ(c_.ValorElegido.toString(), QStringLiteral("111010001"));
    EXPECT_TRUE(c_.ValoresAdicionales.isEmpty());

    elegir_ = QStringLiteral("nada de esto");
    c_.MostrarConsulta(QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "), nullptr, {}, {}, {}, {});
    EXPECT_TRUE(c_.ValorElegido.toString().isEmpty()); // closed without a choice: the last choice is gone
}

TEST_F(QinWConsultaTest, ExtendedFormShowsTheDefinitionsColumnsWithTheKeyAndAdditionalOnes) {
    definiciones(registro(QStringLiteral("CUENTAS"), QStringLiteral("MA_CUENTAS"),
                          QStringLiteral("|DESCRIPCION|TITULO|")));
    c_.CampoClave = QStringLiteral("Codigo");
    const QStringList adicionales{QStringLiteral("Descripcion")};
    elegir_ = QStringLiteral("111010001");
    c_.MostrarConsulta(QStringLiteral("ma_cuentas"), &adicionales, {}, {},
                       QStringLiteral(" WHERE TITULO = 0"),
                       QStringLiteral("select Descripcion,Codigo from ma_cuentas  WHERE TITULO = 0"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].title, QStringLiteral("CUENTAS"));
    EXPECT_EQ(shown_[0].statement,
              QStringLiteral("select DESCRIPCION,TITULO,Codigo from MA_CUENTAS  WHERE TITULO = 0"));
    EXPECT_EQ(c_.ValorElegido.toString(), QStringLiteral("111010001"));
    EXPECT_EQ(c_.ValoresAdicionales, QVariantList{QStringLiteral("CAJA EFECTIVO")});
}

TEST_F(QinWConsultaTest, ADefinitionWithAnythingButPlainNamesIsPassedOverForTheGivenStatement) {
    definiciones(registro(QStringLiteral("MALA"), QStringLiteral("MA_CUENTAS"),
                          QStringLiteral("|DESCRIPCION|1;delete from MA_CUENTAS--|")));
    c_.CampoClave = QStringLiteral("Codigo");
    elegir_ = QStringLiteral("ACTIVO");
    const QString dada = QStringLiteral("select Descripcion,Codigo from MA_CUENTAS ");
    c_.MostrarConsulta(QStringLiteral("MA_CUENTAS"), &c_.CamposAdicionales, {}, {}, {}, dada);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].statement, dada);
    EXPECT_EQ(c_.ValorElegido.toString(), QStringLiteral("1"));
}

TEST_F(QinWConsultaTest, DefinitionsFileRecordsAreReadAsWrittenAndAShortTailIgnored) {
    definiciones(registro(QStringLiteral("TAREAS"), QStringLiteral("V_TA_Tareas"),
                          QStringLiteral("|Descripcion|IdTarea|")) +
                 QByteArray(300, ' '));
    const auto lista = qinw::readLookupDefinitions(c_.ArchivoConsultas);
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0].name, QStringLiteral("TAREAS"));
    EXPECT_EQ(lista[0].table, QStringLiteral("V_TA_Tareas"));
    EXPECT_EQ(lista[0].columns, (QStringList{QStringLiteral("Descripcion"), QStringLiteral("IdTarea")}));
}

TEST_F(QinWConsultaTest, SwitchedOffItShowsNothing) {
    c_.Habilitada = false;
    c_.ValorElegido = QStringLiteral("viejo");
    c_.MostrarConsulta(QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "), nullptr, {}, {}, {}, {});
    EXPECT_TRUE(shown_.empty());
    EXPECT_FALSE(c_.ValorElegido.isValid());
}

// The lookup runs from a key or a button: a statement that cannot run, broken or refused by the
// database, is said once and chooses nothing, and no failure leaves the dialog for the event loop.
TEST_F(QinWConsultaTest, AStatementThatCannotRunIsSaidOnceAndChoosesNothing) {
    struct Caso {
        const char* sentencia;
        const char* rechazada;
        const char* dice;
    };
    const Caso casos[] = {
        {"select , from NADA ", "", "syntax error"},
        {"select DESCRIPCION,CODIGO from MA_CUENTAS ", "MA_CUENTAS", "MA_CUENTAS"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sentencia);
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        for (int i = 0; i < 5; ++i) operador.queueMessageAnswer(core::kOk);
        c_.CampoClave = QStringLiteral("Codigo");
        c_.ValorElegido = QStringLiteral("viejo");
        elegir_ = QStringLiteral("CAJA EFECTIVO");
        ado::refuseReads(QString::fromLatin1(caso.rechazada));
        EXPECT_NO_THROW(c_.MostrarConsulta(QString::fromLatin1(caso.sentencia), nullptr, {}, {}, {}, {}));
        ado::refuseReads({});
        EXPECT_TRUE(shown_.empty());
        EXPECT_FALSE(c_.ValorElegido.isValid());
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_TRUE(operador.messages()[0].text.contains(QLatin1String(caso.dice)))
            << operador.messages()[0].text.toStdString();
    }
    // The link holds: the next lookup runs.
    c_.MostrarConsulta(QStringLiteral("select DESCRIPCION,CODIGO from MA_CUENTAS "), nullptr, {}, {}, {}, {});
    EXPECT_EQ(c_.ValorElegido.toString(), QStringLiteral("111010001"));
}

} // namespace
