#include "settings/Aceptar.h"
#include "settings/EdicionGrillas.h"
#include "support/Espera.h"
#include "support/Guardias.h"

#include "config/CeldasGrilla.h"
#include "config/Preload.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "platform/ui/QtInteraction.h"
#include "settings/EdicionCampos.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GrillasPrueba.h"
#include "support/ConsultaRespondida.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using settings::EdicionGrilla;
using settings::FormularioConfiguracion;
using settingstest::entrar;
using settingstest::mostrar;
using settingstest::pulsar;
using settingstest::salir;
using settingstest::teclear;

const auto celda = &kv::TextoCelda;

// The settings form on the demo database, loaded, with its grids' mechanism installed.
class EdicionGrillasTest : public testsupport::ProgramDb {
protected:
    EdicionGrillasTest() {
        kv::gDB().gEsAdmin = true;
        settingstest::abrirFormulario(f_);
    }

    QTableWidget* grilla(const QString& nombre) const { return f_.findChild<QTableWidget*>(nombre); }
    static EdicionGrilla& mecanismo(QTableWidget* g) { return *EdicionGrilla::de(g); }
    static QLineEdit* editor(QTableWidget* g) { return EdicionGrilla::de(g)->editor(); }

    // Data rows 1.. holding the texts (column 0 of each), as a loader would leave them.
    static void llenarFilas(QTableWidget* g, int cuantas) {
        g->setRowCount(cuantas + 1);
        for (int i = 1; i <= cuantas; ++i)
            for (int c = 0; c < g->columnCount(); ++c)
                g->setItem(i, c, new QTableWidgetItem(QStringLiteral("f%1c%2").arg(i).arg(c)));
    }

    QStringList mensajes() const {
        QStringList textos;
        for (const auto& m : ui_.messages()) textos << m.text;
        return textos;
    }

    FormularioConfiguracion f_;
};

// Which columns of each grid open the editor when a key is typed, where the editor sits, and which
// grids take Insert and Delete of rows.
TEST_F(EdicionGrillasTest, CadaGrillaEditaSusColumnasYAceptaInsertarYBorrarSegunSuTabla) {
    const struct {
        const char* grilla;
        const char* editor;
        QList<int> editables;
        bool insertarBorrar;
    } casos[] = {
        {"MSFlexGrid1", "TxtEdit", {1}, false},       {"MSFlexGrid2", "txtEdit2", {0}, true},
        {"MSFlexGrid3", "txtedit3", {0, 2}, false},   {"MSFlexGrid4", "TxtEdit4", {0}, false},
        {"MSFlexGrid5", "txtedit5", {0, 1, 2}, true}, {"MSFlexGrid6", "TxtEdit6", {0, 1}, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.grilla);
        QTableWidget* g = grilla(QString::fromLatin1(caso.grilla));
        ASSERT_NE(g, nullptr);
        const int primera = mecanismo(g).config().filasFijas;
        g->setRowCount(primera + 3);
        ASSERT_EQ(editor(g)->objectName(), QString::fromLatin1(caso.editor));
        for (int c = 0; c < g->columnCount(); ++c) {
            g->setCurrentCell(primera, c);
            QTest::keyClick(g, Qt::Key_Z);
            EXPECT_EQ(mecanismo(g).editando(), caso.editables.contains(c)) << "column " << c;
            if (!mecanismo(g).editando()) continue;
            EXPECT_EQ(editor(g)->text(), QStringLiteral("z"));
            EXPECT_EQ(editor(g)->geometry(), g->visualRect(g->model()->index(primera, c)));
            mecanismo(g).Cancelar();
        }

        g->setCurrentCell(primera + 1, caso.editables.first());
        pulsar(g, Qt::Key_Delete);
        EXPECT_EQ(g->rowCount(), primera + (caso.insertarBorrar ? 2 : 3));
        g->setItem(primera, caso.editables.first(), new QTableWidgetItem(QStringLiteral("arriba")));
        g->setCurrentCell(primera, caso.editables.first());
        pulsar(g, Qt::Key_Insert);
        EXPECT_EQ(g->rowCount(), primera + 3); // one row fewer, one more (or neither)
        if (caso.insertarBorrar) {
            EXPECT_EQ(celda(g, primera, caso.editables.first()), QString());
            EXPECT_EQ(celda(g, primera + 1, caso.editables.first()), QStringLiteral("arriba"));
            EXPECT_EQ(g->currentRow(), primera);
        }
    }
}

TEST_F(EdicionGrillasTest, DeleteDejaSiempreUnaFilaDeDatos) {
    QTableWidget* g = f_.MSFlexGrid6;
    llenarFilas(g, 1);
    g->setCurrentCell(1, 0);
    pulsar(g, Qt::Key_Delete);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(celda(g, 1, 0), QStringLiteral("f1c0"));
    pulsar(g, Qt::Key_Insert);
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(celda(g, 1, 0), QString());
    EXPECT_EQ(celda(g, 2, 0), QStringLiteral("f1c0"));
}

// Enter writes the text and moves: to the next row's first column from the advance column (adding a
// row after the last), elsewhere as the grid says.
TEST_F(EdicionGrillasTest, EnterEscribeYMueveSegunLaGrilla) {
    const struct {
        const char* grilla;
        int fila, columna;
        const char* texto;
        int filaDespues, columnaDespues, filasDespues;
    } casos[] = {
        {"MSFlexGrid6", 2, 0, "Calculadora", 2, 1, 3}, // Nombre: on to Proceso of the same row
        {"MSFlexGrid6", 1, 1, "calc.exe", 2, 0, 3},    // Proceso: first column of the next row
        {"MSFlexGrid6", 2, 1, "calc.exe", 3, 0, 4},    // ... and after the last row one is added
        {"MSFlexGrid2", 2, 0, "111010001", 3, 0, 4},   // an account on the last row adds one
        {"MSFlexGrid4", 1, 0, "111010001", 2, 0, 3},
        {"MSFlexGrid3", 1, 2, "111010001", 1, 2, 3}, // the account column stays where it is
        {"MSFlexGrid5", 1, 1, "Otro titulo", 1, 1, 3},
        {"MSFlexGrid5", 2, 2, "111010001", 2, 2, 3},
        {"MSFlexGrid1", 0, 1, "ventas.rpt", 0, 1, 3}, // reports: stays on the cell
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE((QString::fromLatin1(caso.grilla) + u' ' + QString::fromUtf8(caso.texto)).toStdString());
        QTableWidget* g = grilla(QString::fromLatin1(caso.grilla));
        llenarFilas(g, 2);
        if (mecanismo(g).config().filasFijas == 0) g->setRowCount(3);
        teclear(g, caso.fila, caso.columna, QString::fromUtf8(caso.texto));
        EXPECT_FALSE(mecanismo(g).editando());
        EXPECT_EQ(celda(g, caso.fila, caso.columna), QString::fromUtf8(caso.texto));
        EXPECT_EQ(g->currentRow(), caso.filaDespues);
        EXPECT_EQ(g->currentColumn(), caso.columnaDespues);
        EXPECT_EQ(g->rowCount(), caso.filasDespues);
    }
    EXPECT_TRUE(ui_.messages().isEmpty()) << mensajes().join(u'|').toStdString();
    EXPECT_EQ(celda(f_.MSFlexGrid2, 2, 1), QStringLiteral("CAJA EFECTIVO")); // the account's description
}

TEST_F(EdicionGrillasTest, EscArribaYAbajoEnLaGrillaDeReportes) {
    QTableWidget* g = f_.MSFlexGrid1;
    g->setRowCount(3);
    for (int i = 0; i < 3; ++i) g->setItem(i, 1, new QTableWidgetItem(QStringLiteral("r%1.rpt").arg(i)));

    teclear(g, 1, 1, "nuevo.rpt", Qt::Key_Escape); // dropped
    EXPECT_FALSE(mecanismo(g).editando());
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("r1.rpt"));

    teclear(g, 1, 1, "arriba.rpt", Qt::Key_Up); // written, one row up in the same column
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("arriba.rpt"));
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);
    teclear(g, 0, 1, "primero.rpt", Qt::Key_Up); // no row above the first
    EXPECT_EQ(g->currentRow(), 0);

    teclear(g, 1, 1, "abajo.rpt", Qt::Key_Down); // written, next row, first column
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("abajo.rpt"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    teclear(g, 2, 1, "ultimo.rpt", Qt::Key_Down); // the last row: no move, no new row
    EXPECT_EQ(celda(g, 2, 1), QStringLiteral("ultimo.rpt"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->rowCount(), 3);
}

TEST_F(EdicionGrillasTest, EnLasOtrasGrillasSoloEnterTerminaLaEdicion) {
    QTableWidget* g = f_.MSFlexGrid6;
    llenarFilas(g, 2);
    for (int tecla : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down}) {
        teclear(g, 1, 0, "Nuevo", tecla);
        EXPECT_TRUE(mecanismo(g).editando());
        EXPECT_EQ(g->currentRow(), 1);
        mecanismo(g).Cancelar();
    }
    EXPECT_EQ(celda(g, 1, 0), QStringLiteral("f1c0"));
}

TEST_F(EdicionGrillasTest, UnaLetraReemplazaLaCeldaYElEspacioOElDobleClicLaConservan) {
    QTableWidget* g = f_.MSFlexGrid6;
    llenarFilas(g, 1);
    g->setCurrentCell(1, 0);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(editor(g)->text(), QStringLiteral("f1c0"));
    EXPECT_EQ(editor(g)->cursorPosition(), 4);
    mecanismo(g).Cancelar();
    QTest::keyClick(g, Qt::Key_Q);
    EXPECT_EQ(editor(g)->text(), QStringLiteral("q"));
    mecanismo(g).Cancelar();
    mostrar(g);
    const QRect celda1 = g->visualRect(g->model()->index(1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda1.center()); // a double click's first click
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda1.center());
    ASSERT_TRUE(mecanismo(g).editando());
    EXPECT_EQ(editor(g)->text(), QStringLiteral("f1c1"));
    // The user menu's limits hold for typing only: a longer stored process is kept whole.
    mecanismo(g).Cancelar();
    const QString largo(230, QLatin1Char('p'));
    g->setItem(1, 1, new QTableWidgetItem(largo));
    g->setCurrentCell(1, 1);
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(editor(g), Qt::Key_Return);
    EXPECT_EQ(celda(g, 1, 1), largo);
    g->setCurrentCell(1, 1);
    QTest::keyClicks(g, QString(250, QLatin1Char('x')).left(1));
    QTest::keyClicks(editor(g), QString(250, QLatin1Char('x')));
    EXPECT_EQ(editor(g)->text().size(), 200);
    // The header row never opens.
    mecanismo(g).Cancelar();
    g->setCurrentCell(0, 0);
    EXPECT_EQ(g->currentRow(), 1);
}

// An account typed in a grid is checked whenever it is committed: on Enter (the editor stays open with
// the text), on leaving the cell or the editor (the cell keeps its former text).
TEST_F(EdicionGrillasTest, LasCuentasSeRevisanAlConfirmarse) {
    const struct {
        const char* grilla;
        int columna;
        const char* codigo;
        const char* mensaje;
    } casos[] = {
        {"MSFlexGrid2", 0, "999", "La cuenta informada no existe"},
        {"MSFlexGrid4", 0, "111", "La Cuenta informada no es imputable"},
        {"MSFlexGrid3", 2, "11101", "La Cuenta informada no es imputable"},
        {"MSFlexGrid5", 2, "x'y", "La cuenta informada no existe"}, // a quote reaches SQL escaped
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.grilla);
        QTableWidget* g = grilla(QString::fromLatin1(caso.grilla));
        llenarFilas(g, 2);
        const QString antes = celda(g, 1, caso.columna);
        const QString descripcionAntes = celda(g, 1, 1);
        const qsizetype vistos = ui_.messages().size();

        f_.CampoInvalido = false;
        teclear(g, 1, caso.columna, QString::fromLatin1(caso.codigo));
        ASSERT_EQ(ui_.messages().size(), vistos + 1);
        EXPECT_EQ(ui_.messages().last().text, QString::fromLatin1(caso.mensaje));
        EXPECT_EQ(ui_.messages().last().title, QStringLiteral("Aviso al operador"));
        EXPECT_TRUE(f_.CampoInvalido);
        EXPECT_TRUE(mecanismo(g).editando());
        EXPECT_EQ(editor(g)->text(), QString::fromLatin1(caso.codigo));
        EXPECT_EQ(celda(g, 1, caso.columna), antes);
        EXPECT_EQ(celda(g, 1, 1), descripcionAntes);

        // The operator goes to another control: nothing is checked, the edit stays open with its text.
        salir(editor(g));
        EXPECT_EQ(ui_.messages().size(), vistos + 1);
        EXPECT_TRUE(mecanismo(g).editando());
        EXPECT_EQ(editor(g)->text(), QString::fromLatin1(caso.codigo));

        // Committing it again, by leaving the cell, by coming back to the grid from the keyboard or by the
        // Accept: refused each time with its message, the text kept in the open editor on its own cell.
        const std::pair<const char*, std::function<void()>> commits[] = {
            {"leaving the cell", [&] { g->setCurrentCell(2, caso.columna); }},
            {"back to the grid", [&] { entrar(g); }},
            {"the Accept", [&] { EXPECT_FALSE(settings::Aceptar(f_)); }},
        };
        for (const auto& [como, commit] : commits) {
            SCOPED_TRACE(como);
            const qsizetype antesDeConfirmar = ui_.messages().size();
            commit();
            ASSERT_EQ(ui_.messages().size(), antesDeConfirmar + 1);
            // The Accept meets the code away from where it was typed: it names the code and the cell too.
            const QString mensaje = QString::fromLatin1(caso.mensaje);
            if (std::string(como) == "the Accept")
                EXPECT_TRUE(ui_.messages().last().text.startsWith(mensaje + QStringLiteral(": la cuenta ") +
                                                                  QString::fromLatin1(caso.codigo) +
                                                                  QStringLiteral(" de la fila 1 de \"")))
                    << ui_.messages().last().text.toStdString();
            else
                EXPECT_EQ(ui_.messages().last().text, mensaje);
            EXPECT_TRUE(mecanismo(g).editando());
            EXPECT_EQ(editor(g)->text(), QString::fromLatin1(caso.codigo));
            EXPECT_EQ(g->currentRow(), 1);
            EXPECT_EQ(g->currentColumn(), caso.columna);
            EXPECT_EQ(celda(g, 1, caso.columna), antes);
            EXPECT_EQ(celda(g, 1, 1), descripcionAntes);
        }
        mecanismo(g).Cancelar();
    }
}

TEST_F(EdicionGrillasTest, UnaCuentaAceptadaTraeSuDescripcionYUnaVaciaLaBorra) {
    QTableWidget* g = f_.MSFlexGrid4;
    llenarFilas(g, 1);
    g->setCurrentCell(1, 0);
    QTest::keyClick(g, Qt::Key_Space);
    editor(g)->setText(QStringLiteral(" 111020001 ")); // looked up without the blanks around it
    QTest::keyClick(editor(g), Qt::Key_Return);
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("BANCO NACION CTA. CTE."));
    g->setCurrentCell(1, 0);
    QTest::keyClick(g, Qt::Key_Space);
    editor(g)->clear();
    entrar(
        g); // committed by coming back to the grid: an empty account is accepted and empties the description
    EXPECT_EQ(celda(g, 1, 0), QString());
    EXPECT_EQ(celda(g, 1, 1), QString());
    EXPECT_TRUE(ui_.messages().isEmpty());
    // The sales imputation takes an empty account without a look-up.
    teclear(f_.MSFlexGrid3, 1, 2, "1");
    editor(f_.MSFlexGrid3)->clear();
    QTest::keyClick(editor(f_.MSFlexGrid3), Qt::Key_Return);
    EXPECT_EQ(celda(f_.MSFlexGrid3, 1, 2), QString());
    EXPECT_EQ(ui_.messages().size(), 1); // only the "1" was refused
}

// The limited boxes are checked on Enter and when they lose the focus; a refused one is reset, so the
// save stores the reset value and never the refused one.
TEST_F(EdicionGrillasTest, LasCajasLimitadasSeRevisanYSeReponen) {
    const struct {
        const char* clave;
        const char* valor;
        const char* mensaje; // nullptr: accepted
        const char* queda;
    } casos[] = {
        {"LAYOUT_NIVEL4", "22", nullptr, "22"},
        {"LAYOUT_NIVEL4", "23", "La suma de los digitos no puede superar 25", "0"},
        {"LAYOUT_NIVEL4", "abc", nullptr, "abc"},
        // Each text counts the number it begins with, a point as the decimal point.
        {"LAYOUT_NIVEL4", "30abc", "La suma de los digitos no puede superar 25", "0"},
        {"LAYOUT_NIVEL4", " 22.5", "La suma de los digitos no puede superar 25", "0"},
        {"LAYOUT_NIVEL4", "22,9", nullptr, "22,9"},
        // Only the blanks before the number are skipped: "22 9" counts 22, not 229.
        {"LAYOUT_NIVEL4", "22 9", nullptr, "22 9"},
        {"LAYOUT_NIVEL4", "  23", "La suma de los digitos no puede superar 25", "0"},
        {"CC_digitos_1", "1 5", nullptr, "1 5"},
        {"CC_digitos_1", "1x", nullptr, "1x"},
        {"CC_digitos_1", "1.5", "La suma de los digitos de los centros de costo no puede superar 4", "1"},
        {"CC_digitos_1", "1", nullptr, "1"},
        {"CC_digitos_1", "2", "La suma de los digitos de los centros de costo no puede superar 4", "1"},
        {"TallesHabilitados", "S,M,L", nullptr, "S,M,L"},
        {"ColoresHabilitados", "S-M",
         "El Caracter - Esta reservado para uso interno del sistema, escriba otro...", ""},
    };
    for (bool porEnter : {true, false}) {
        for (const auto& caso : casos) {
            SCOPED_TRACE((QString::fromLatin1(caso.clave) + u'=' + QString::fromLatin1(caso.valor) +
                          (porEnter ? " Enter" : " foco"))
                             .toStdString());
            for (const char* clave : {"LAYOUT_NIVEL1", "LAYOUT_NIVEL2", "LAYOUT_NIVEL3", "LAYOUT_NIVEL4",
                                      "CC_digitos_1", "CC_digitos_2", "CC_digitos_3", "CC_digitos_4"})
                f_.txt(QString::fromLatin1(clave))->setText(QStringLiteral("1"));
            QLineEdit* caja = f_.txt(QString::fromLatin1(caso.clave));
            ASSERT_NE(caja, nullptr);
            const qsizetype vistos = ui_.messages().size();
            entrar(caja);
            caja->setText(QString::fromLatin1(caso.valor));
            if (porEnter)
                QTest::keyClick(caja, Qt::Key_Return);
            else
                salir(caja);
            EXPECT_EQ(caja->text(), QString::fromLatin1(caso.queda));
            if (caso.mensaje) {
                ASSERT_EQ(ui_.messages().size(), vistos + 1);
                EXPECT_EQ(ui_.messages().last().text, QString::fromUtf8(caso.mensaje));
                EXPECT_EQ(ui_.messages().last().title, QStringLiteral("Aviso al operador"));
            } else {
                EXPECT_EQ(ui_.messages().size(), vistos);
            }
        }
    }
    // Only the box where the value was committed is reset.
    f_.txt("LAYOUT_NIVEL1")->setText("23");
    QLineEdit* otra = f_.txt("LAYOUT_NIVEL2");
    otra->setText("1");
    QTest::keyClick(otra, Qt::Key_Return);
    EXPECT_EQ(otra->text(), QStringLiteral("0"));
    EXPECT_EQ(f_.txt("LAYOUT_NIVEL1")->text(), QStringLiteral("23"));
}

// The cash account is checked on Enter and by the Accept, never by leaving the box; refused, it keeps the
// code as typed, and nothing is stored until it is mended.
TEST_F(EdicionGrillasTest, LaCuentaDeCajaRechazadaQuedaComoSeTecleo) {
    const QStringList guardada = filas("SELECT Cuenta FROM V_TA_CUENTASCOMISION WHERE TIPO = 'CJ'");
    f_.TxtCtaCaja->setText(QStringLiteral("111010001"));
    entrar(f_.TxtCtaCaja);
    f_.TxtCtaCaja->clear();
    QTest::keyClicks(f_.TxtCtaCaja, QStringLiteral("11"));
    salir(f_.TxtCtaCaja);
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(f_.TxtCtaCaja->text(), QStringLiteral("11"));
    EXPECT_FALSE(settings::Aceptar(f_));
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(
        mensajes()[0].startsWith("La Cuenta informada no es imputable: la cuenta 11 del campo "
                                 "\"Cuenta de caja\""))
        << mensajes()[0].toStdString();
    EXPECT_EQ(f_.TxtCtaCaja->text(), QStringLiteral("11"));
    EXPECT_EQ(filas("SELECT Cuenta FROM V_TA_CUENTASCOMISION WHERE TIPO = 'CJ'"), guardada);
    QTest::keyClicks(f_.TxtCtaCaja, QStringLiteral("1010001"));
    ASSERT_TRUE(settings::Aceptar(f_));
    EXPECT_EQ(filas("SELECT Cuenta FROM V_TA_CUENTASCOMISION WHERE TIPO = 'CJ'"), QStringList{"111010001"});
}

// A row added to the purchase imputations names no setting: an account typed there could not be stored,
// and the Accept says so instead of leaving it out unsaid.
TEST_F(EdicionGrillasTest, UnaCuentaEnUnaFilaAgregadaALasImputacionesNoSeDejaSinAviso) {
    QTableWidget* g = f_.MSFlexGrid5;
    g->setCurrentCell(1, 2);
    pulsar(g, Qt::Key_Insert);
    teclear(g, 1, 2, "111020001");
    EXPECT_TRUE(mensajes().isEmpty());
    const QStringList antes = filas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY 1, 2, 3");
    EXPECT_FALSE(settings::Aceptar(f_));
    EXPECT_EQ(mensajes(),
              QStringList{"La cuenta 111020001 de la fila 1 de \"Imputación de Cuentas de Compras\" "
                          "no corresponde a ninguna imputación y no se grabaría. Bórrela para "
                          "grabar lo demás."});
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 2);
    EXPECT_EQ(filas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY 1, 2, 3"), antes);
    pulsar(g, Qt::Key_Delete);
    EXPECT_TRUE(settings::Aceptar(f_)) << mensajes().join(" / ").toStdString();
}

TEST_F(EdicionGrillasTest, LaCajaDeLayoutRechazadaNoLlegaAGrabarse) {
    QLineEdit* caja = f_.txt("LAYOUT_NIVEL4");
    entrar(caja);
    caja->setText(QStringLiteral("30"));
    salir(caja); // the operator goes on to "Aceptar"
    ASSERT_TRUE(settings::Aceptar(f_));
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'LAYOUT_NIVEL4'"), QStringList{"0"});
}

// Names, files and programs keep what is typed; the imputations' editors take the decimal separator as a
// number column does, the sales one in its account column, the purchase one past its hidden key column:
// "." is entered as ",", and a second separator is dropped.
TEST_F(EdicionGrillasTest, ElSeparadorDecimalEnLasColumnasQueLoToman) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    teclear(f_.MSFlexGrid1, 0, 1, "ventas.rpt");
    EXPECT_EQ(celda(f_.MSFlexGrid1, 0, 1), QStringLiteral("ventas.rpt"));
    teclear(f_.MSFlexGrid6, 1, 0, "Uno, dos");
    teclear(f_.MSFlexGrid6, 1, 1, "C:\\kv\\prog.exe");
    EXPECT_EQ(celda(f_.MSFlexGrid6, 1, 0), QStringLiteral("Uno, dos"));
    EXPECT_EQ(celda(f_.MSFlexGrid6, 1, 1), QStringLiteral("C:\\kv\\prog.exe"));
    for (const auto& [g, c] :
         {std::pair{f_.MSFlexGrid3, 2}, std::pair{f_.MSFlexGrid5, 2}, std::pair{f_.MSFlexGrid5, 1}}) {
        for (const char* tecleado : {"1.1.01", "1,1.01", "1.1,01"}) {
            SCOPED_TRACE(g->objectName().toStdString() + " " + std::to_string(c) + " " + tecleado);
            teclear(g, 1, c, QString::fromLatin1(tecleado), 0);
            EXPECT_EQ(editor(g)->text(), QStringLiteral("1,101"));
            editor(g)->clear(); // an empty account is taken without a look-up
            QTest::keyClick(editor(g), Qt::Key_Return);
        }
    }

    // A grid of our own with a number column: "." becomes ",", and a second separator is dropped.
    QTableWidget propia;
    propia.setColumnCount(2);
    propia.setRowCount(2);
    settings::ConfigGrilla config;
    config.grilla = QStringLiteral("Propia");
    config.editor = QStringLiteral("txtPropia");
    settings::ColumnaGrilla nombre;
    nombre.editable = true;
    settings::ColumnaGrilla numero = nombre;
    numero.tipo = settings::TipoColumna::Numero;
    config.columnas = {nombre, numero};
    auto* e = new EdicionGrilla(&propia, config);
    propia.show();
    teclear(&propia, 1, 1, "1.5.7");
    EXPECT_EQ(celda(&propia, 1, 1), QStringLiteral("1,57"));
    teclear(&propia, 1, 0, "a.b,c");
    EXPECT_EQ(celda(&propia, 1, 0), QStringLiteral("a.b,c"));
    EXPECT_EQ(e->editor()->objectName(), QStringLiteral("txtPropia"));
    QLocale::setDefault(anterior);
}

TEST_F(EdicionGrillasTest, LosColoresDeFocoDeCajasYEditores) {
    kv::gPrecarga.CFondo = 0x00FFFF; // yellow as a COLORREF
    kv::gPrecarga.CLetra = 0x800000; // navy
    const QColor fondo = kv::ColorQt(kv::gPrecarga.CFondo);
    const QColor letra = kv::ColorQt(kv::gPrecarga.CLetra);
    QLineEdit* caja = f_.txt("CALLE");
    entrar(caja);
    EXPECT_EQ(caja->palette().color(QPalette::Base), fondo);
    EXPECT_EQ(caja->palette().color(QPalette::Text), letra);
    salir(caja);
    EXPECT_EQ(caja->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(caja->palette().color(QPalette::Text), QColor(Qt::black));

    QLineEdit* muestra = f_.txt("cfondo");
    const QColor muestraAntes = muestra->palette().color(QPalette::Base);
    entrar(muestra);
    salir(muestra);
    EXPECT_EQ(muestra->palette().color(QPalette::Base), muestraAntes);

    QTextEdit* rico = f_.txtfields2.first();
    entrar(rico);
    EXPECT_EQ(rico->palette().color(QPalette::Base), QColor(0, 255, 255));
    salir(rico);
    EXPECT_EQ(rico->palette().color(QPalette::Base), QColor(Qt::white));

    QLineEdit* ed = editor(f_.MSFlexGrid6);
    entrar(ed);
    EXPECT_EQ(ed->palette().color(QPalette::Base), fondo);
    kv::gPrecarga.CFondo = kv::gPrecarga.CLetra = 0;
}

TEST_F(EdicionGrillasTest, ElBotonDeBusquedaSigueALaColumnaDelArchivo) {
    auto* boton = new QPushButton(QStringLiteral(".."), &f_);
    boton->setObjectName(QStringLiteral("CmdBuscar3"));
    boton->hide();
    QTableWidget* g = f_.MSFlexGrid6;
    llenarFilas(g, 2);
    g->setCurrentCell(2, 1);
    EXPECT_FALSE(boton->isHidden());
    const QRect celda2 = g->visualRect(g->model()->index(2, 1));
    const QPoint esperado = g->mapTo(&f_, QPoint(g->width() - 40, g->viewport()->y() + celda2.top()));
    EXPECT_EQ(boton->pos(), esperado);
    g->setCurrentCell(2, 0);
    EXPECT_TRUE(boton->isHidden());

    // The reports grid's button also hides while the grid scrolls, until the current cell changes.
    auto* archivo = new QPushButton(QStringLiteral(".."), &f_);
    archivo->setObjectName(QStringLiteral("CmdBuscar2"));
    QTableWidget* reportes = f_.MSFlexGrid1;
    reportes->setRowCount(60);
    mostrar(reportes);
    reportes->setCurrentCell(1, 1);
    EXPECT_FALSE(archivo->isHidden());
    reportes->verticalScrollBar()->setValue(reportes->verticalScrollBar()->value() + 5);
    EXPECT_TRUE(archivo->isHidden());
    reportes->setCurrentCell(2, 1);
    EXPECT_FALSE(archivo->isHidden());
    // Scrolling the user menu leaves its button where it is.
    g->setCurrentCell(2, 1);
    g->verticalScrollBar()->setValue(1);
    EXPECT_FALSE(boton->isHidden());
}

// F5 on a grid looks up into its editor, which then takes the chosen code as if Enter was typed.
// F5 works on the last editor that had the focus, also after the operator went to another tab: the chosen
// account is checked and written into the cell being edited all the same, never lost unchecked.
TEST_F(EdicionGrillasTest, F5EnElEditorDeUnaGrillaQueNoSeVe) {
    testsupport::ConsultaRespondida consulta;
    consulta.elegir = QStringLiteral("ACTIVO CORRIENTE");
    settings::EdicionCampos& campos = *settings::EdicionCampos::de(f_);
    QTableWidget* g = f_.MSFlexGrid4;
    g->setCurrentCell(1, 0);
    entrar(g);
    ASSERT_EQ(campos.campoActual(), editor(g));
    ASSERT_FALSE(g->isVisible());

    EXPECT_TRUE(campos.KeyAnalisis(Qt::Key_F5));
    EXPECT_EQ(mensajes(), QStringList{"La Cuenta informada no es imputable"});
    EXPECT_EQ(editor(g)->text(), QStringLiteral("11"));
    EXPECT_EQ(celda(g, 1, 0), QString());
    mecanismo(g).Cancelar();

    consulta.elegir = QStringLiteral("GASTOS GENERALES");
    EXPECT_TRUE(campos.KeyAnalisis(Qt::Key_F5));
    EXPECT_EQ(celda(g, 1, 0), QStringLiteral("521010001"));
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("GASTOS GENERALES"));
    EXPECT_EQ(mensajes().size(), 1);
}

TEST_F(EdicionGrillasTest, F5YElBotonDerechoConsultanEnElEditorDeLaGrilla) {
    testsupport::ConsultaRespondida consulta;
    consulta.elegir = QStringLiteral("CAJA CHEQUES DE TERCEROS");
    settings::EdicionCampos& campos = *settings::EdicionCampos::de(f_);

    QTableWidget* g = f_.MSFlexGrid4;
    llenarFilas(g, 1);
    mostrar(g);
    g->setCurrentCell(1, 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
    EXPECT_EQ(campos.campoActual(), editor(g));
    EXPECT_TRUE(campos.KeyAnalisis(Qt::Key_F5));
    EXPECT_EQ(celda(g, 1, 0), QStringLiteral("111010002"));
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("CAJA CHEQUES DE TERCEROS"));
    EXPECT_EQ(g->currentRow(), 2); // and moved on as Enter does

    // A right click in the expense editor looks up too; a heading account is refused and stays.
    consulta.elegir = QStringLiteral("CAJA Y BANCOS");
    teclear(g, 1, 0, "1", 0);
    QTest::mouseClick(editor(g), Qt::RightButton);
    EXPECT_EQ(mensajes(), QStringList{"La Cuenta informada no es imputable"});
    EXPECT_TRUE(mecanismo(g).editando());
    EXPECT_EQ(editor(g)->text(), QStringLiteral("111"));

    // The description column of an account grid looks nothing up.
    mecanismo(g).Cancelar();
    g->setCurrentCell(1, 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
    campos.CmdConsultar();
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("CAJA CHEQUES DE TERCEROS"));
}

} // namespace

namespace {

// With the window active the focus moves for real: the editor takes it when it opens, gives it back
// to the grid on Enter, and a click elsewhere commits (and checks) what it holds.
TEST_F(EdicionGrillasTest, ConLaVentanaActivaElFocoVaYVuelveEntreGrillaYEditor) {
    f_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f_, testsupport::kEsperaLarga));
    QTableWidget* g = f_.MSFlexGrid2;
    llenarFilas(g, 2);
    mostrar(g);
    g->setFocus();
    teclear(g, 1, 0, "111010001", 0);
    EXPECT_TRUE(editor(g)->hasFocus());
    QTest::keyClick(editor(g), Qt::Key_Return);
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(celda(g, 1, 1), QStringLiteral("CAJA EFECTIVO"));
    EXPECT_EQ(g->currentRow(), 2);

    teclear(g, 2, 0, "999", 0);
    QLineEdit* otra = f_.txt(QStringLiteral("CUENTA_CAJA"));
    otra->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_TRUE(mecanismo(g).editando());
    // Back to the grid from the keyboard: checked and refused, the editor has the focus and the text again.
    g->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(mensajes(), QStringList{"La cuenta informada no existe"});
    EXPECT_TRUE(editor(g)->hasFocus());
    EXPECT_EQ(editor(g)->text(), QStringLiteral("999"));
    EXPECT_EQ(celda(g, 2, 0), QStringLiteral("f2c0"));
    // A click on another cell: refused once, the edited cell stays current and its editor keeps the keys.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
    EXPECT_EQ(mensajes().size(), 2);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_TRUE(editor(g)->hasFocus());
    QTest::keyClick(editor(g), Qt::Key_Backspace);
    QTest::keyClicks(editor(g), QStringLiteral("1"));
    EXPECT_EQ(editor(g)->text(), QStringLiteral("991"));
}

// The same click with the real message box, modal over the click that left the cell: once it is
// answered, the edited cell is still current, its editor has the keys with the text as typed, and the
// rest of the click (its release, a move) changes neither.
TEST_F(EdicionGrillasTest, ConElMensajeRealElClicEnOtraCeldaNoSeLlevaLaEdicion) {
    f_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f_, testsupport::kEsperaLarga));
    QTableWidget* g = f_.MSFlexGrid4;
    llenarFilas(g, 2);
    mostrar(g);
    g->setFocus();
    teclear(g, 2, 0, "999", 0);
    ui::QtInteraction real;
    ui::setInteraction(&real);
    QString dicho;
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja) return;
        dicho = caja->text();
        caja->button(QMessageBox::Ok)->click();
    });
    const QPoint otra = g->visualRect(g->model()->index(1, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, otra);
    QTest::mouseMove(g->viewport(), otra + QPoint(0, 3));
    ui::setInteraction(&ui_);
    EXPECT_EQ(dicho, QStringLiteral("La cuenta informada no existe"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_TRUE(mecanismo(g).editando());
    // The form's own focus: giving the window the keyboard back once the box is gone is the window
    // manager's.
    EXPECT_EQ(f_.focusWidget(), editor(g));
    QTest::keyClick(f_.windowHandle(), Qt::Key_1);
    EXPECT_EQ(editor(g)->text(), QStringLiteral("9991"));
    EXPECT_EQ(celda(g, 2, 0), QStringLiteral("f2c0"));
}

} // namespace
