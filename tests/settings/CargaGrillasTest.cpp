#include "settings/Aceptar.h"
#include "settings/CargaGrillas.h"

#include "config/CeldasGrilla.h"
#include "data/DB_Dll.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GrillasPrueba.h"
#include "support/ProgramDb.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using settings::EdicionGrilla;
using settings::FormularioConfiguracion;
using settingstest::pulsar;
using settingstest::teclear;

// The rows of a grid below its header row, the cells of each joined by "|".
QStringList contenido(const QTableWidget* g) {
    QStringList filas;
    for (int i = 1; i < g->rowCount(); ++i) {
        QStringList celdas;
        for (int c = 0; c < g->columnCount(); ++c) celdas << kv::TextoCelda(g, i, c);
        filas << celdas.join(u'|');
    }
    return filas;
}

class CargaGrillasTest : public testsupport::ProgramDb {
protected:
    CargaGrillasTest() {
        kv::gDB().gEsAdmin = true;
        ejecutar("DELETE FROM TA_MENU WHERE TITULO = 'D96' OR CLAVE = 'D96'");
    }

    // The form as the operator opens it: loaded and shown.
    std::unique_ptr<FormularioConfiguracion> abrir() {
        auto f = std::make_unique<FormularioConfiguracion>();
        settingstest::abrirFormulario(*f);
        return f;
    }

    QStringList menu() {
        return filas(
            "SELECT CLAVE || '|' || NOMBRE || '|' || PROCESO FROM TA_MENU "
            "WHERE TITULO = 'D96' OR CLAVE = 'D96' ORDER BY CLAVE");
    }

    void insertarItems(const QString& valores) {
        ejecutar(
            "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES " +
            valores);
    }
};

TEST_F(CargaGrillasTest, ElMenuDelUsuarioCargaLosItemsConProcesoEnOrdenDeClave) {
    auto vacio = abrir();
    EXPECT_EQ(contenido(vacio->MSFlexGrid6), QStringList{"|"});
    EXPECT_EQ(vacio->MSFlexGrid6->item(0, 1)->text(), QStringLiteral("Proceso"));

    insertarItems(
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96010', 'Diez', 'Utilidades', 'diez.exe', 1, 'D9601'),"
        "('KOVO', 'D96', 'D96002', 'Dos', 'Utilidades', 'Shell:dos.exe', 1, 'D9601'),"
        "('KOVO', 'D96', 'D96005', 'Sin proceso', 'Utilidades', '', 1, 'D9601')");
    auto f = abrir();
    EXPECT_EQ(contenido(f->MSFlexGrid6), (QStringList{"Dos|Shell:dos.exe", "Diez|diez.exe", "|"}));
}

// What is typed into the user menu is what the next opening of the form shows.
TEST_F(CargaGrillasTest, ElMenuDelUsuarioVaYVuelvePorLaGrabacion) {
    {
        auto f = abrir();
        QTableWidget* g = f->MSFlexGrid6;
        teclear(g, 1, 0, "Planilla de O'Brien");
        teclear(g, 1, 1, "Shell:C:\\kv\\planilla.exe"); // Enter on the last row adds one
        teclear(g, 2, 0, "Calculadora");
        teclear(g, 2, 1, "calc.exe");
        teclear(g, 3, 0, "Notas");
        teclear(g, 3, 1, "notas.exe");
        g->setCurrentCell(2, 0);
        pulsar(g, Qt::Key_Insert); // a blank row 2: keys follow the grid's rows
        ASSERT_TRUE(settings::Aceptar(*f));
    }
    EXPECT_EQ(menu(), (QStringList{"D96|Usuario|", "D96001|Planilla de O'Brien|Shell:C:\\kv\\planilla.exe",
                                   "D96003|Calculadora|calc.exe", "D96004|Notas|notas.exe"}));
    auto f = abrir();
    EXPECT_EQ(contenido(f->MSFlexGrid6), (QStringList{"Planilla de O'Brien|Shell:C:\\kv\\planilla.exe",
                                                      "Calculadora|calc.exe", "Notas|notas.exe", "|"}));
}

// A grid whose names are all blank may be one that failed to load: the stored menu stays as it is.
TEST_F(CargaGrillasTest, UnMenuConTodosLosNombresEnBlancoDejaElGuardado) {
    insertarItems(
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Uno', 'Utilidades', 'uno.exe', 1, 'D9601')");
    auto f = abrir();
    QTableWidget* g = f->MSFlexGrid6;
    g->setCurrentCell(1, 0);
    pulsar(g, Qt::Key_Delete); // the item's row goes, the empty one stays
    EXPECT_EQ(g->rowCount(), 2);
    QTest::keyClick(g, Qt::Key_Space);
    QLineEdit* editor = EdicionGrilla::de(g)->editor();
    editor->setText(QStringLiteral("  "));
    QTest::keyClick(editor, Qt::Key_Return);
    const QStringList guardado = menu();
    ASSERT_FALSE(guardado.isEmpty());
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(menu(), guardado);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CargaGrillasTest, UnItemConNombreYSinProcesoSeRechazaSinGrabarNada) {
    insertarItems(
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Uno', 'Utilidades', 'uno.exe', 1, 'D9601')");
    auto f = abrir();
    QTableWidget* g = f->MSFlexGrid6;
    teclear(g, 2, 0, "Dos");
    f->txt("CALLE")->setText(QStringLiteral("Otra calle"));
    EXPECT_FALSE(settings::Aceptar(*f));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("El ítem \"Dos\" del Menú del Usuario no tiene Proceso: "
                                                     "indique el programa que ejecuta o borre su nombre."));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_EQ(menu(), (QStringList{"D96|Usuario|", "D96001|Uno|uno.exe"}));
    EXPECT_TRUE(
        filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CALLE' AND VALOR = 'Otra calle'").isEmpty());

    teclear(g, 2, 1, "dos.exe");
    EXPECT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(menu(), (QStringList{"D96|Usuario|", "D96001|Uno|uno.exe", "D96002|Dos|dos.exe"}));
}

// An item stored without a name stops the menu's load with its error, as the load's errors are answered;
// whatever the answer, the menu the grid could not show whole is never written back from it: every row
// stays as stored, the one without a name and those after it too, and the rest of the form is saved.
TEST_F(CargaGrillasTest, UnItemSinNombreSeInformaAlCargarYLaGrabacionDejaElMenuComoEstaba) {
    insertarItems(
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Uno', 'Utilidades', 'uno.exe', 1, 'D9601'),"
        "('KOVO', 'D96', 'D96002', NULL, 'Otra', 'sin_nombre.exe', 2, 'D9602'),"
        "('KOVO', 'D96', 'D96003', 'Tres', 'Utilidades', 'tres.exe', 1, 'D9601')");
    const QString todas = QStringLiteral(
        "SELECT MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN FROM TA_MENU "
        "WHERE TITULO = 'D96' OR CLAVE = 'D96' ORDER BY CLAVE");
    const QStringList guardado = filas(todas);
    ASSERT_TRUE(guardado.contains("KOVO|D96|D96002|<null>|Otra|sin_nombre.exe|2|D9602"));
    const struct {
        const char* caso;
        QList<int> respuestas; // to the load's error box, in turn
    } casos[] = {
        {"Omitir", {core::kIgnore}},
        {"Reintentar, luego Omitir", {core::kRetry, core::kIgnore}},
        {"Anular", {core::kAbort}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui_ = ui::ScriptedInteraction();
        for (const int r : c.respuestas) ui_.queueMessageAnswer(r);
        auto f = abrir();
        ASSERT_EQ(ui_.messages().size(), c.respuestas.size());
        for (const auto& m : ui_.messages())
            EXPECT_TRUE(m.text.contains("el ítem D96002 del Menú del Usuario no tiene Nombre"))
                << m.text.toStdString();
        // What the load showed before the item stays on view; what is typed there is not stored either.
        EXPECT_EQ(contenido(f->MSFlexGrid6).value(0), QStringLiteral("Uno|uno.exe"));
        teclear(f->MSFlexGrid6, 1, 0, "Cambiado");
        f->txt("CALLE")->setText(QStringLiteral("Otra calle"));
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(filas(todas), guardado);
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CALLE'"),
                  QStringList{"Otra calle"});
        guardar("CALLE", "");
    }
}

TEST_F(CargaGrillasTest, LasImputacionesCarganSusClavesYVuelvenPorLaGrabacion) {
    guardar("CuentaImpuestoInterno", "213010001");
    guardar("CuentaCprasDefaultIns", "211010001");
    borrar("CuentaCprasDefaultServ"); // absent: shown as the store reads an absent key
    borrar("CuentaCprasDefaultOtros");
    {
        auto f = abrir();
        QTableWidget* ventas = f->MSFlexGrid3;
        QTableWidget* compras = f->MSFlexGrid5;
        ASSERT_EQ(ventas->rowCount(), 10); // headings, eight rows and an empty one
        ASSERT_EQ(compras->rowCount(), 4); // headings and exactly three rows
        EXPECT_EQ(contenido(ventas)[0], QStringLiteral("CuentaDesCuentosOtorgados|DesCuentos Otorgados| "));
        EXPECT_EQ(contenido(ventas)[4], QStringLiteral("CuentaImpuestoInterno|Impuestos Internos|213010001"));
        EXPECT_EQ(contenido(ventas)[8], QStringLiteral("||"));
        EXPECT_EQ(
            contenido(compras),
            (QStringList{"CuentaCprasDefaultServ|Cta. Imputación de Cpras Default (Servicios)| ",
                         "CuentaCprasDefaultIns|Cta. Imputación de Cpras Default (Insumos)|211010001",
                         "CuentaCprasDefaultOtros|Cta. Imputación de Cpras Default (Otros Concep.)| "}));
        EXPECT_TRUE(ventas->isColumnHidden(0));
        EXPECT_TRUE(compras->isColumnHidden(0));

        teclear(ventas, 6, 2, "112010001");
        teclear(compras, 3, 2, "211010001");
        ASSERT_TRUE(settings::Aceptar(*f));
    }
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CuentaVentasDefaultServ'"),
              QStringList{"112010001"});
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CuentaCprasDefaultOtros'"),
              QStringList{"211010001"});
    auto f = abrir();
    EXPECT_EQ(f->MSFlexGrid3->item(6, 2)->text(), QStringLiteral("112010001"));
    EXPECT_EQ(f->MSFlexGrid5->item(3, 2)->text(), QStringLiteral("211010001"));
}

} // namespace
