/*
 * Tests for the advanced settings editor, run on the demo database with a few rows the fixture
 * adds, and with the logged-in user set to "ADMIN". Each test calls cargar() to run Form_Load, so
 * it can first change rows, add a trigger or refuse reads. It then drives the form through elegir
 * and buscar, or through its buttons. Results are read back from the boxes, from the messages in
 * ui_ and from the TA_CONFIGURACION rows. frm_ and the salidas_ counter are shared by all of them,
 * and the flag row INICIAMODOAVANZADO_ADMIN is what the "&Salir", close and "&Grabar" paths are
 * checked to write or leave alone.
 */
#include "settings/avanzado/FrmConfigAvanzado.h"

#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using settings::FrmConfigAvanzado;

// The editor on the demo database with a few rows of its own; the user is "ADMIN".
class FrmConfigAvanzadoTest : public testsupport::ProgramDb {
protected:
    // ZZOTRA's value holds "zzclaveavalor" in lower case, so searches aimed at ZZCLAVEA can also
    // step on to ZZOTRA. IBX_Password and Mi_Token_Web are the secret rows whose values must stay
    // masked.
    FrmConfigAvanzadoTest() {
        kv::gUsuarioLogeado = QStringLiteral("ADMIN");
        guardar(QStringLiteral("ZZCLAVEA"), QStringLiteral("VALORB"));
        guardar(QStringLiteral("ZZOTRA"), QStringLiteral("lo de zzclaveavalor"));
        guardar(QStringLiteral("IBX_Password"), QStringLiteral("secreto"));
        guardar(QStringLiteral("Mi_Token_Web"), QStringLiteral("t0k3n"));
        // Leaving is replaced by a counter, so closing or "&Salir" only adds one to salidas_ and
        // the test keeps running.
        frm_.Salir = [this] { ++salidas_; };
        // Shown so that isVisible() in the full-form tests can be true; a form never shown would
        // fail those checks.
        frm_.show();
    }

    void cargar() { frm_.Form_Load(); }
    // Column 1 holds the key; the tests read the group from column 0 and the value from column 2.
    // MatchFixedString ignores case. When a key is in several groups, the first item found is
    // returned, and null when there is none.
    QTreeWidgetItem* fila(const QString& clave) {
        const auto items = frm_.LstCfg->findItems(clave, Qt::MatchFixedString, 1);
        return items.isEmpty() ? nullptr : items.first();
    }
    // Makes the row both current and selected, as a click would, before calling the click handler
    // that fills the boxes. actual() counts a row that is current but not selected as no row.
    void elegir(const QString& clave) {
        QTreeWidgetItem* f = fila(clave);
        ASSERT_NE(f, nullptr) << clave.toStdString();
        frm_.LstCfg->setCurrentItem(f);
        f->setSelected(true);
        frm_.LstCfg_Click();
    }
    // Return in the search box runs the search. Each press goes on from the current row, which is
    // why repeated calls step through the matches.
    void buscar(const QString& texto) {
        frm_.TxtBuscar->setText(texto);
        QTest::keyClick(frm_.TxtBuscar, Qt::Key_Return);
    }
    // Empty when there is no current row or it is not selected; a search that finds nothing is
    // expected to leave it so.
    QString actual() const {
        QTreeWidgetItem* f = frm_.LstCfg->currentItem();
        return f && f->isSelected() ? f->text(1) : QString();
    }

    FrmConfigAvanzado frm_;
    int salidas_ = 0;
};

TEST_F(FrmConfigAvanzadoTest, ListsEveryRowWithSecretValuesMasked) {
    cargar();
    // One list item for each row of the table, secret rows included.
    EXPECT_EQ(frm_.LstCfg->topLevelItemCount(), filas("SELECT CLAVE FROM TA_CONFIGURACION").size());
    EXPECT_EQ(fila("ZZCLAVEA")->text(2), QStringLiteral("VALORB"));
    EXPECT_EQ(fila("IBX_Password")->text(2), QStringLiteral("******"));
    EXPECT_EQ(fila("Mi_Token_Web")->text(2), QStringLiteral("******"));
    elegir(QStringLiteral("IBX_Password"));
    // The value box of a secret row gets the same mask as the list, not the stored value.
    EXPECT_EQ(frm_.TxtCfgValor->toPlainText(), QStringLiteral("******"));
    // Whether a value is secret is judged from the key alone, as these four keys show.
    EXPECT_TRUE(settings::EsClaveSecreta(QStringLiteral("Point_Token")));
    EXPECT_TRUE(settings::EsClaveSecreta(QStringLiteral("ClaveBorradoScript")));
    EXPECT_TRUE(settings::EsClaveSecreta(QStringLiteral("TPV_ClaveCancelar")));
    EXPECT_FALSE(settings::EsClaveSecreta(QStringLiteral("NOMBRE")));
}

TEST_F(FrmConfigAvanzadoTest, TheStartFlagTicksTheBoxOnlyExactlyAsTheBoxWritesIt) {
    // Only the exact "SI" ticks the box. Surrounding spaces, lower case, "No" and the empty value
    // all leave it unticked, and the same form is reloaded for each.
    for (const char* valor : {" si ", "si", " SI", "SI ", "SI", "No", ""}) {
        guardar(QStringLiteral("INICIAMODOAVANZADO_ADMIN"), QString::fromLatin1(valor));
        cargar();
        EXPECT_EQ(frm_.ChkModoAvanzado->isChecked(), QString::fromLatin1(valor) == "SI") << valor;
    }
}

TEST_F(FrmConfigAvanzadoTest, ContainsSearchSpansColumnsStepsThroughMatchesAndDoesNotWrap) {
    cargar();
    buscar(QStringLiteral("aVAL")); // the end of the key and the start of the value of ZZCLAVEA
    EXPECT_EQ(actual(), QStringLiteral("ZZCLAVEA"));
    EXPECT_EQ(frm_.TxtCfgValor->toPlainText(), QStringLiteral("VALORB"));
    buscar(QStringLiteral("aVAL")); // the next one after it
    EXPECT_EQ(actual(), QStringLiteral("ZZOTRA"));
    // Set by hand so the failed search after it can be shown to leave the box untouched.
    frm_.TxtCfgValor->setPlainText(QStringLiteral("sin tocar"));
    buscar(QStringLiteral("aVAL")); // none further: no wrap, no message, boxes kept, no row current
    EXPECT_EQ(actual(), QString());
    EXPECT_EQ(frm_.TxtCfgValor->toPlainText(), QStringLiteral("sin tocar"));
    // A search that runs out of matches says nothing to the operator.
    EXPECT_TRUE(ui_.messages().isEmpty());
    buscar(QStringLiteral("aVAL")); // from the first row again
    EXPECT_EQ(actual(), QStringLiteral("ZZCLAVEA"));
    buscar(QStringLiteral("   ")); // blank: the boxes are emptied and the list left alone
    EXPECT_TRUE(frm_.TxtCfgClave->toPlainText().isEmpty());
    EXPECT_TRUE(frm_.TxtCfgValor->toPlainText().isEmpty());
}

TEST_F(FrmConfigAvanzadoTest, WholeTextSearchComparesTheJoinedColumnsAndSecretsAreNotSearched) {
    cargar();
    // ChkPC switches the search from "contains" to a comparison with the whole joined text of the
    // row.
    frm_.ChkPC->setChecked(true);
    buscar(QStringLiteral("zzclavea")); // key alone is not the whole text of the row
    EXPECT_EQ(actual(), QString());
    buscar(QStringLiteral("zzclaveavalorb"));
    EXPECT_EQ(actual(), QStringLiteral("ZZCLAVEA"));
    frm_.ChkPC->setChecked(false);
    frm_.LstCfg->setCurrentItem(nullptr);
    // Called directly, from row 1 with no current row. 0 means nothing was found, so the stored
    // values of secret rows are not matched; 586 expects a positive result when the key itself is
    // searched.
    EXPECT_EQ(frm_.Buscar(QStringLiteral("secreto"), 1, false), 0);
    EXPECT_EQ(frm_.Buscar(QStringLiteral("t0k3n"), 1, false), 0);
    EXPECT_GT(frm_.Buscar(QStringLiteral("ibx_password"), 1, true), 0); // a secret row is found by its key
}

TEST_F(FrmConfigAvanzadoTest, SaveWritesTheRowOfItsGroupAndKeyTrimmedAndTheStartFlag) {
    // A second ZZCLAVEA row in another group: the save must pick its row by group and key, not by
    // key alone.
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('VENTAS', 'ZZCLAVEA', 'otro grupo')");
    cargar();
    const auto items = frm_.LstCfg->findItems(QStringLiteral("ZZCLAVEA"), Qt::MatchFixedString, 1);
    ASSERT_EQ(items.size(), 2);
    // The order findItems returns the two rows in is not relied on.
    QTreeWidgetItem* ventas = items[0]->text(0) == "VENTAS" ? items[0] : items[1];
    frm_.LstCfg->setCurrentItem(ventas);
    ventas->setSelected(true);
    frm_.LstCfg_Click();
    EXPECT_EQ(frm_.TxtCfgValor->toPlainText(), QStringLiteral("otro grupo"));
    // The stored row shows the spaces trimmed and the quote kept whole.
    frm_.TxtCfgValor->setPlainText(QStringLiteral("  O'Higgins  "));
    frm_.TxtCfgValorAux->setPlainText(QStringLiteral(" aux "));
    frm_.TxtCfgDesc->setPlainText(QStringLiteral(" desc "));
    frm_.ChkModoAvanzado->setChecked(true);
    QTest::mouseClick(frm_.CmdGrabar, Qt::LeftButton);
    // The DATOS row keeps VALORB and its nulls: only the chosen group's row is written.
    EXPECT_EQ(
        filas("SELECT GRUPO, VALOR, VALORAUX, DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = 'ZZCLAVEA' "
              "ORDER BY GRUPO"),
        (QStringList{QStringLiteral("DATOS|VALORB|<null>|<null>"),
                     QStringLiteral("VENTAS|O'Higgins|aux|desc")}));
    // The third field of the flag row is its value, written as SI from the ticked box.
    EXPECT_EQ(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")).value(0).section('|', 2, 2),
              QStringLiteral("SI"));
    EXPECT_TRUE(frm_.TxtCfgClave->toPlainText().isEmpty()); // saved: boxes emptied, list rebuilt
    EXPECT_EQ(actual(), QString());
}

TEST_F(FrmConfigAvanzadoTest, ASecretValueIsOnlyWrittenWhenSomethingWasTypedOverTheMask) {
    cargar();
    elegir(QStringLiteral("IBX_Password"));
    frm_.TxtCfgDesc->setPlainText(QStringLiteral("clave de IBX"));
    // The value box still holds the mask, so only the description changes and "secreto" stays
    // stored.
    frm_.cmdGrabar_Click();
    EXPECT_EQ(filas("SELECT VALOR, DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = 'IBX_Password'"),
              QStringList{QStringLiteral("secreto|clave de IBX")});
    elegir(QStringLiteral("IBX_Password"));
    frm_.TxtCfgValor->setPlainText(QStringLiteral("nueva"));
    frm_.cmdGrabar_Click();
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'IBX_Password'"), QStringList{"nueva"});
}

TEST_F(FrmConfigAvanzadoTest, WithoutAKeyNothingIsWrittenNotEvenTheStartFlag) {
    borrar(QStringLiteral("INICIAMODOAVANZADO_ADMIN"));
    cargar();
    // No row was chosen, so the key box is empty; the recorded statements must stay empty, with no
    // write of the flag either.
    grabarSentencias();
    frm_.cmdGrabar_Click();
    EXPECT_TRUE(sentencias_.isEmpty());
    EXPECT_TRUE(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")).isEmpty());
}

TEST_F(FrmConfigAvanzadoTest, AFailedSaveShowsTheErrorKeepsTheBoxesAndStillWritesTheFlag) {
    // The trigger aborts any update of ZZCLAVEA inside the database, so the save fails after the
    // editor has sent it.
    esquema(
        "CREATE TRIGGER rechazo BEFORE UPDATE ON TA_CONFIGURACION WHEN NEW.CLAVE = 'ZZCLAVEA' "
        "BEGIN SELECT RAISE(ABORT, 'valor rechazado'); END");
    cargar();
    elegir(QStringLiteral("ZZCLAVEA"));
    frm_.TxtCfgValor->setPlainText(QStringLiteral("x"));
    frm_.cmdGrabar_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("valor rechazado")));
    EXPECT_EQ(frm_.TxtCfgValor->toPlainText(), QStringLiteral("x"));
    // The flag is still written, as NO, because the box was never ticked.
    EXPECT_EQ(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")).value(0).section('|', 2, 2),
              QStringLiteral("NO"));
}

TEST_F(FrmConfigAvanzadoTest, ALongStoredDescriptionIsShownWholeAndOnlyTypingIsLimited) {
    const QString larga(60, QLatin1Char('d'));
    // Installs whose column is wider than 50 hold such descriptions; the file itself takes it directly.
    esquema("UPDATE TA_CONFIGURACION SET DESCRIPCION = '" + larga +
            "' WHERE CLAVE COLLATE BINARY = 'ZZCLAVEA'");
    cargar();
    elegir(QStringLiteral("ZZCLAVEA"));
    EXPECT_EQ(frm_.TxtCfgDesc->toPlainText(), larga);
    EXPECT_TRUE(ui_.messages().isEmpty());
    frm_.TxtCfgDesc->setFocus();
    frm_.TxtCfgDesc->moveCursor(QTextCursor::End);
    // One character past a 60-character stored text is refused with the 50-character warning, and
    // the text stays as loaded, not cut to 50.
    QTest::keyClicks(frm_.TxtCfgDesc, QStringLiteral("x"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("No puede ingresar mas de 50 caracteres"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(frm_.TxtCfgDesc->toPlainText(), larga);

    elegir(QStringLiteral("ZZOTRA"));
    frm_.TxtCfgDesc->setFocus();
    // Typing 51 characters on a short description keeps 50, and the counter reaches 50/50.
    QTest::keyClicks(frm_.TxtCfgDesc, QString(51, QLatin1Char('e')));
    EXPECT_EQ(frm_.TxtCfgDesc->toPlainText(), QString(50, QLatin1Char('e')));
    EXPECT_EQ(frm_.LblCaracteres->text(), QStringLiteral("50/50 Caracteres"));
}

TEST_F(FrmConfigAvanzadoTest, AClickWithNoCurrentRowDoesNothing) {
    cargar();
    elegir(QStringLiteral("ZZCLAVEA"));
    // Both the selection and the current item are cleared, so the handler finds no row.
    frm_.LstCfg->clearSelection();
    frm_.LstCfg->setCurrentItem(nullptr);
    frm_.LstCfg_Click();
    // The boxes keep the row chosen before.
    EXPECT_EQ(frm_.TxtCfgClave->toPlainText(), QStringLiteral("ZZCLAVEA"));
}

TEST_F(FrmConfigAvanzadoTest, ClosingTheWindowIsLeavingWithSalir) {
    cargar();
    frm_.ChkModoAvanzado->setChecked(true);
    // Closing the window goes through Salir once and writes the ticked flag as SI.
    frm_.close();
    EXPECT_EQ(salidas_, 1);
    EXPECT_EQ(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")).value(0).section('|', 2, 2),
              QStringLiteral("SI"));
}

// The full form is installed by the program; an editor without it says so and stays on screen instead
// of hiding and leaving no window at all.
TEST_F(FrmConfigAvanzadoTest, WithoutTheFullFormConfiguracionCompletaSaysSoAndStays) {
    cargar();
    // MostrarConfiguracionCompleta is left unset here, which is the case the message below
    // reports.
    frm_.CmdModoBasico->click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              QStringLiteral("La configuración completa no está disponible en esta ventana."));
    EXPECT_TRUE(frm_.isVisible());
    EXPECT_EQ(salidas_, 0);
}

// The full form keeps what is typed on it (the operator answered No): the editor stays as it was, and
// closing it is still leaving with "&Salir".
TEST_F(FrmConfigAvanzadoTest, ConfiguracionCompletaRefusedByTheFullFormKeepsTheEditor) {
    cargar();
    int pedidos = 0;
    // Stands in for the full form: it counts each request and returns false, the answer when the
    // operator keeps what was typed there.
    frm_.MostrarConfiguracionCompleta = [&](const std::function<bool()>&) { return ++pedidos, false; };
    frm_.CmdModoBasico->click();
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(frm_.isVisible());
    EXPECT_EQ(salidas_, 0);
    frm_.close();
    EXPECT_EQ(salidas_, 1);
}

} // namespace

namespace {

// The settings table refused while the editor loads (the link stays up): one message for the list and
// the start flag together, and neither "&Salir" nor "&Grabar" writes the flag the editor could not read.
TEST_F(FrmConfigAvanzadoTest, ATableThatCannotBeReadIsToldOnceAndTheFlagKept) {
    // Stored as SI beforehand, so a NO written by the editor would show in the checks.
    guardar(QStringLiteral("INICIAMODOAVANZADO_ADMIN"), QStringLiteral("SI"));
    // An empty function refuses every read of the table; the predicate refuses only statements
    // that mention the flag.
    for (const auto& [nombre, rechazadas] :
         {std::pair{"toda la tabla", std::function<bool(const QString&)>()},
          std::pair{"la marca de inicio", std::function<bool(const QString&)>([](const QString& sql) {
                        return sql.contains(QLatin1String("INICIAMODOAVANZADO"), Qt::CaseInsensitive);
                    })}}) {
        SCOPED_TRACE(nombre);
        const qsizetype antes = textos().size();
        // The refusal is lifted right after the load, so only the load's reads fail and the writes
        // and checks that follow run normally.
        ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), rechazadas);
        cargar();
        ado::refuseReads({});
        const QStringList vistos = textos().mid(antes);
        ASSERT_EQ(vistos.size(), 1) << vistos.join(" / ").toStdString();
        EXPECT_TRUE(vistos[0].contains(QLatin1String("INICIAMODOAVANZADO_ADMIN"))) << vistos[0].toStdString();
        // The list is named in the message only when the whole table was refused.
        EXPECT_EQ(vistos[0].contains(QLatin1String("la lista de opciones")), !rechazadas);
        // A flag that could not be read is shown unticked.
        EXPECT_FALSE(frm_.ChkModoAvanzado->isChecked());

        frm_.CmdSalir->click();
        // "&Salir" leaves the stored SI, though the box shows it unticked.
        EXPECT_EQ(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")),
                  QStringList{"DATOS|INICIAMODOAVANZADO_ADMIN|SI|<null>"});
    }
    // Read again, the flag is the operator's to change.
    cargar();
    // After a clean load the stored SI ticks the box, and unticking it then writes NO.
    EXPECT_TRUE(frm_.ChkModoAvanzado->isChecked());
    frm_.ChkModoAvanzado->setChecked(false);
    frm_.CmdSalir->click();
    EXPECT_EQ(filasConfig(QStringLiteral("INICIAMODOAVANZADO_ADMIN")),
              QStringList{"DATOS|INICIAMODOAVANZADO_ADMIN|NO|<null>"});
}

} // namespace

namespace {

// Each read of the editor's load refused in turn (the list, the start flag, both), then "&Grabar" on the
// row the operator picks with nothing typed and "&Salir": the whole database ends as after the same
// clean load and presses, the load speaks once and nobody is asked anything.
TEST_F(FrmConfigAvanzadoTest, UnaLecturaRechazadaNoDecideNada) {
    guardar(QStringLiteral("INICIAMODOAVANZADO_ADMIN"), QStringLiteral("SI"));
    // Dumps every table as text. Timestamps are blanked and rows sorted, so two runs that wrote
    // the same things compare equal regardless of when or in what order.
    const auto base = [this] {
        QStringList todo;
        for (const QString& tabla : filas("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                          "LIKE 'sqlite_%' ORDER BY name")) {
            QStringList contenido = filas("SELECT * FROM \"" + tabla + "\"");
            // The time of a write is no part of what it wrote.
            static const QRegularExpression hora(
                QStringLiteral("\\d{4}-\\d\\d-\\d\\d[T ]\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"));
            contenido.replaceInStrings(hora, QStringLiteral("<hora>"));
            contenido.sort();
            todo << "[" + tabla + "]" << contenido;
        }
        return todo.join('\n');
    };
    const auto grabarYSalir = [this] {
        // When the list read was refused ZZCLAVEA may be absent, and "&Grabar" then runs with no
        // row chosen.
        if (fila(QStringLiteral("ZZCLAVEA"))) elegir(QStringLiteral("ZZCLAVEA"));
        frm_.CmdGrabar->click();
        frm_.CmdSalir->click();
    };
    // The reference run: a clean load and the same presses, against which each refused load is
    // compared.
    cargar();
    grabarYSalir();
    const QString limpio = base();

    const auto marca = [](const QString& sql) {
        return sql.contains(QLatin1String("INICIAMODOAVANZADO"), Qt::CaseInsensitive);
    };
    // The list's read is told apart from the others by its ORDER BY GRUPO.
    const auto lista = [](const QString& sql) { return sql.contains(QLatin1String("ORDER BY GRUPO")); };
    // Three cases: the list only, the flag only, and an empty function that refuses both.
    for (const auto& [nombre, rechazadas] :
         {std::pair{"la lista", std::function<bool(const QString&)>(lista)},
          std::pair{"la marca de inicio", std::function<bool(const QString&)>(marca)},
          std::pair{"las dos", std::function<bool(const QString&)>()}}) {
        SCOPED_TRACE(nombre);
        const qsizetype alCargar = ui_.messages().size();
        ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), rechazadas);
        cargar();
        ado::refuseReads({});
        // Whatever was refused, the load shows exactly one message.
        EXPECT_EQ(ui_.messages().size() - alCargar, 1) << textos().mid(alCargar).join(" / ").toStdString();
        grabarYSalir();
        EXPECT_EQ(base(), limpio);
        for (const ui::MessageShown& m : ui_.messages().mid(alCargar))
            EXPECT_EQ(m.flags & 0x7, ui::kOkOnly) << m.text.toStdString();
    }
}

} // namespace
