/*
 * Tests the report list: CargarReportes fills a grid with each report's title, its file and a
 * hidden key, GrabarReportes writes the grid to TA_REPORTES, and NombreReporteGuardado gives the
 * stored name of a key. The fixture holds an 800 by 400 grid on the computer PC1 with the user
 * ana. Its helpers read a cell, dump TA_REPORTES in insertion order as
 * "NOMBRE|Archivo|Sistema|PedirParametros", and find a row by its key.
 */
#include "support/ProgramDb.h"

#include "config/Reportes.h"
#include "support/Entorno.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

class Reportes : public testsupport::ProgramDb {
protected:
    // The fixed width makes the checked column widths predictable: 800 - 24 = 776 for the two
    // visible columns.
    Reportes() { grilla_.resize(800, 400); }

    QString celda(int fila, int columna) const {
        const QTableWidgetItem* item = grilla_.item(fila, columna);
        // "<sin celda>" tells a missing item apart from an empty text.
        return item ? item->text() : "<sin celda>";
    }
    QStringList filasReportes() {
        return filas("SELECT NOMBRE, Archivo, Sistema, PedirParametros FROM TA_REPORTES ORDER BY rowid");
    }
    // Column 2 is the hidden key. The result is -1 when no row has that key.
    int fila(const QString& clave) const {
        for (int i = 0; i < grilla_.rowCount(); ++i)
            if (celda(i, 2) == clave) return i;
        return -1;
    }

    QTableWidget grilla_;
    testsupport::Entorno computadora_{"COMPUTERNAME", "PC1"};
    testsupport::Entorno usuario_{"USERNAME", "ana"};
};

// At 15 twips per pixel, 3000 twips gives 200 and 360 twips gives 24. An empty table still lists
// 30 reports, each showing its key as its file. The second load and save must leave the same 30
// rows, with no duplicates.
TEST_F(Reportes, TablaVaciaMuestraLasClavesYGuardarlasInserta30Filas) {
    kv::CargarReportes(&grilla_);
    ASSERT_EQ(grilla_.rowCount(), 30);
    EXPECT_EQ(celda(0, 0), "Control de Cargos Reales");
    EXPECT_EQ(celda(0, 1), "CREALES");
    EXPECT_EQ(celda(0, 2), "CREALES");
    EXPECT_EQ(celda(29, 0), "Libro de IVA Ventas");
    EXPECT_EQ(celda(29, 1), "RP_Cn057");
    EXPECT_EQ(grilla_.horizontalHeaderItem(0)->text(), "Nombre");
    EXPECT_EQ(grilla_.horizontalHeaderItem(1)->text(), "Archivo");
    EXPECT_EQ(grilla_.horizontalHeaderItem(2)->text(), "nombre");
    // 3000 twips for the titles, the file column what is left of the grid's width less 360 twips.
    EXPECT_EQ(grilla_.columnWidth(0), 200);
    EXPECT_EQ(grilla_.columnWidth(0) + grilla_.columnWidth(1), 800 - 24);
    EXPECT_TRUE(grilla_.isColumnHidden(2));

    kv::GrabarReportes(&grilla_);
    const QStringList guardadas = filasReportes();
    ASSERT_EQ(guardadas.size(), 30);
    EXPECT_EQ(guardadas[0], "CREALES|CREALES|true|false");
    EXPECT_EQ(guardadas[22], "Stk|Stk|true|false");

    kv::CargarReportes(&grilla_);
    kv::GrabarReportes(&grilla_); // a second save updates the same rows
    EXPECT_EQ(filasReportes(), guardadas);
}

// A row with Sistema 0 is not shown, but it survives the save unchanged. A cleared cell is saved
// as the key. Stk2 is appended with its name trimmed.
TEST_F(Reportes, ArchivoElegidoYArchivoBorrado) {
    ejecutar(
        "INSERT INTO TA_REPORTES (NOMBRE, Archivo, Sistema, PedirParametros) VALUES "
        "('Stk', 'MiStock.rpt', 1, 0), ('CB', '  ', 1, 0), ('Recibo', 'Ajeno.rpt', 0, 0)");
    kv::CargarReportes(&grilla_);
    EXPECT_EQ(celda(fila("Stk"), 1), "MiStock.rpt");
    EXPECT_EQ(celda(fila("CB"), 1), "CB");         // a blank file shows the key
    EXPECT_EQ(celda(fila("Recibo"), 1), "Recibo"); // only rows of this list (SISTEMA = 1)

    for (int i = 0; i < grilla_.rowCount(); ++i) grilla_.item(i, 1)->setText("");
    grilla_.item(fila("Stk2"), 1)->setText("  Ficha.rpt ");
    kv::GrabarReportes(&grilla_);
    EXPECT_EQ(filasReportes(), (QStringList{"Stk|Stk|true|false", "CB|CB|true|false",
                                            "Recibo|Ajeno.rpt|false|false", "Stk2|Ficha.rpt|true|false"}));
    EXPECT_EQ(celda(fila("Stk"), 1), "Stk"); // the cleared cell of a stored row gets the key
}

// With the setting on, names get a "PC1|<user>|" prefix. Another user's rows are neither shown nor
// changed, and saving writes all 30 rows under this user's prefix.
TEST_F(Reportes, PorComputadoraYUsuario) {
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'ReportesPorPCUsuario', 'si')");
    ejecutar("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Sistema) VALUES ('PC1|beto|Stk', 'DeBeto.rpt', 1)");
    kv::CargarReportes(&grilla_);
    EXPECT_EQ(celda(fila("Stk"), 1), "Stk"); // another user's file is not this user's
    grilla_.item(fila("Stk"), 1)->setText("DeAna.rpt");
    kv::GrabarReportes(&grilla_);
    EXPECT_EQ(filas("SELECT Archivo FROM TA_REPORTES WHERE NOMBRE = 'PC1|ana|Stk'"),
              QStringList{"DeAna.rpt"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM TA_REPORTES WHERE NOMBRE LIKE 'PC1|ana|%'"), QStringList{"30"});
    EXPECT_EQ(filas("SELECT Archivo FROM TA_REPORTES WHERE NOMBRE = 'PC1|beto|Stk'"),
              QStringList{"DeBeto.rpt"});
    EXPECT_EQ(kv::NombreReporteGuardado("Stk", true), "PC1|ana|Stk");
}

// The LIKE pattern doubles the quote to match the saved names. No message means every statement
// ran.
TEST_F(Reportes, UnaComillaEnElNombreNoRompeNada) {
    qputenv("USERNAME", "o'hara");
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'ReportesPorPCUsuario', 'SI')");
    kv::CargarReportes(&grilla_);
    kv::GrabarReportes(&grilla_);
    EXPECT_EQ(filas("SELECT COUNT(*) FROM TA_REPORTES WHERE NOMBRE LIKE 'PC1|o''hara|%'"), QStringList{"30"});
    EXPECT_TRUE(ui_.messages().isEmpty());
}

} // namespace
