// The settings form's pickers driven through their buttons: files, folders and colours into boxes and
// grid cells, cancelling that changes nothing, and the two shared folders stored at once.

#include "config/CeldasGrilla.h"
#include "config/Reportes.h"
#include "images/FrmDir.h"
#include "platform/core/AppError.h"
#include "platform/station/Mounts.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Selectores.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace settings;

namespace {

// Uses the demo-database fixture with a form built once per test; pickers are driven through the
// fixture's scripted ui_ queues.
class SelectoresTest : public testsupport::ProgramDb {
protected:
    // The folder-picker presenters installed by a test capture that test's locals by reference;
    // passing {} removes the presenter so no later test calls one of them.
    ~SelectoresTest() override { images::setPresentadorFrmDir({}); }

    // The button is found by object name. A failed ASSERT returns only from this helper, so the
    // calling test goes on and reports its own failures.
    void pulsar(const char* nombre) {
        auto* boton = f.findChild<QPushButton*>(QString::fromUtf8(nombre));
        ASSERT_NE(boton, nullptr) << nombre;
        boton->click();
    }

    FormularioConfiguracion f;
};

// Every picker's button sits where the operator looks for it: beside its box, or over its grid.
TEST_F(SelectoresTest, CadaBotonEstaJuntoASuCaja) {
    // Each button is paired with the key of the box it fills; sharing a parent widget puts them
    // side by side.
    const struct {
        const char* boton;
        const char* clave;
    } casos[] = {
        {"CmdBuscar4", "RUTA_PADRON_IIBB_PCIA_BSAS"},
        {"CmdBuscar5", "RUTA_PADRON_IIBB_AGIP"},
        {"CmdBuscarDoc", "RutaDocumentosCompras"},
        {"CmdBuscar", "SERVIDOR_DE_ACTUALIZACION"},
        {"Cmdcfondo", "cfondo"},
        {"Cmdcletra", "cletra"},
        {"cmdStk_Nivel1", "Stk_Nivel1"},
        {"cmdStk_Nivel4", "Stk_Nivel4"},
    };
    for (const auto& c : casos) {
        auto* boton = f.findChild<QPushButton*>(QString::fromUtf8(c.boton));
        ASSERT_NE(boton, nullptr) << c.boton;
        EXPECT_EQ(boton->parentWidget(), f.txt(QString::fromUtf8(c.clave))->parentWidget()) << c.boton;
    }
    // The two grid pickers have no box, so their buttons are placed with the grid they fill.
    EXPECT_EQ(f.findChild<QPushButton*>("CmdBuscar2")->parentWidget(), f.MSFlexGrid1->parentWidget());
    EXPECT_EQ(f.findChild<QPushButton*>("CmdBuscar3")->parentWidget(), f.MSFlexGrid6->parentWidget());
}

// queueFile(std::nullopt) scripts a cancelled dialog, which must leave the previous text. The
// chosen path, spaces included, is copied as is. dialogs()[1] is the second, accepted dialog.
TEST_F(SelectoresTest, ArchivoYCarpetaDelPadronEnSusCajas) {
    QLineEdit* padron = f.txt("RUTA_PADRON_IIBB_PCIA_BSAS");
    padron->setText("anterior.txt");
    ui_.queueFile(std::nullopt);
    pulsar("CmdBuscar4");
    EXPECT_EQ(padron->text(), "anterior.txt") << "cancelled";
    ui_.queueFile(QStringLiteral("/datos/padron mayo.txt"));
    pulsar("CmdBuscar4");
    EXPECT_EQ(padron->text(), "/datos/padron mayo.txt");
    ASSERT_EQ(ui_.dialogs().size(), 2);
    EXPECT_EQ(ui_.dialogs()[1].title, "Seleccionar la Base de Datos");
    EXPECT_EQ(ui_.dialogs()[1].filter, "Archivos de Texto (*.txt)|*.txt");

    QLineEdit* agip = f.txt("RUTA_PADRON_IIBB_AGIP");
    agip->setText("/previa");
    // The AGIP box uses the folder picker, not a file dialog. mostrados counts its three
    // presentations: cancelled, blanks only, and a real folder.
    int mostrados = 0;
    images::setPresentadorFrmDir([&](images::FrmDir& picker) {
        ++mostrados;
        picker.CmdCancelar_Click();
    });
    pulsar("CmdBuscar5");
    EXPECT_EQ(agip->text(), "/previa");
    images::setPresentadorFrmDir([&](images::FrmDir& picker) {
        ++mostrados;
        picker.SelPath = QStringLiteral("   ");
    });
    pulsar("CmdBuscar5");
    EXPECT_EQ(agip->text(), "/previa") << "blanks only";
    QTemporaryDir carpeta;
    images::setPresentadorFrmDir([&](images::FrmDir& picker) {
        ++mostrados;
        picker.setCarpetaActual(carpeta.path());
        picker.CmdAceptar_Click();
    });
    pulsar("CmdBuscar5");
    // cleanPath normalises the temporary folder's path the same way as the text the picker puts in
    // the box.
    EXPECT_EQ(agip->text(), QDir::cleanPath(carpeta.path()));
    EXPECT_EQ(mostrados, 3);
    // Choosing a folder fills the box only; no configuration row exists until the form is saved.
    EXPECT_TRUE(filasConfig("RUTA_PADRON_IIBB_AGIP").isEmpty()) << "stored only by the save";
}

// Two files are queued for the first grid: the first cancels and leaves cell (2,1) unchanged, and
// the second fills column 1 of the current row.
TEST_F(SelectoresTest, ArchivosEnLaColumnaUnoDeLaFilaElegida) {
    kv::CargarReportes(f.MSFlexGrid1);
    f.MSFlexGrid1->setRowCount(3);
    f.MSFlexGrid1->setCurrentCell(2, 1);
    ui_.queueFile(std::nullopt);
    ui_.queueFile(QStringLiteral("/informes/ventas diarias.rpt"));
    const QString antes = kv::TextoCelda(f.MSFlexGrid1, 2, 1);
    pulsar("CmdBuscar2");
    EXPECT_EQ(kv::TextoCelda(f.MSFlexGrid1, 2, 1), antes) << "cancelled";
    pulsar("CmdBuscar2");
    EXPECT_EQ(kv::TextoCelda(f.MSFlexGrid1, 2, 1), "/informes/ventas diarias.rpt");
    EXPECT_EQ(ui_.dialogs().last().title, "Buscar Archivos");
    EXPECT_EQ(ui_.dialogs().last().filter, "Archivos de Crystal Reports|*.rpt");

    // In the second grid, a chosen program is written as Shell: plus the path, unquoted even with
    // spaces. Column 0 keeps its name, and the current cell moves down to (2,0).
    InicializaGrids(f);
    f.MSFlexGrid6->setRowCount(3);
    f.MSFlexGrid6->setItem(1, 0, new QTableWidgetItem("Planilla"));
    f.MSFlexGrid6->setCurrentCell(1, 1);
    ui_.queueFile(std::nullopt);
    pulsar("CmdBuscar3");
    EXPECT_EQ(kv::TextoCelda(f.MSFlexGrid6, 1, 1), QString()) << "cancelled";
    ui_.queueFile(QStringLiteral("/opt/Mis Programas/planilla calculo.exe"));
    pulsar("CmdBuscar3");
    EXPECT_EQ(kv::TextoCelda(f.MSFlexGrid6, 1, 1), "Shell:/opt/Mis Programas/planilla calculo.exe")
        << "unquoted";
    EXPECT_EQ(kv::TextoCelda(f.MSFlexGrid6, 1, 0), "Planilla");
    EXPECT_EQ(f.MSFlexGrid6->currentRow(), 2) << "the Down key moved on";
    EXPECT_EQ(f.MSFlexGrid6->currentColumn(), 0);
    EXPECT_EQ(ui_.dialogs().last().filter, "Archivos de Programas|*.exe");
    // No TA_MENU row exists for the grid until the form is saved.
    EXPECT_TRUE(filas("SELECT CLAVE FROM TA_MENU WHERE MENU = 'D96'").isEmpty()) << "stored only by the save";
}

// The box holds the colour as a Windows number, red + green·256 + blue·65536. For example,
// QColor(1,2,3) gives 1 + 512 + 196608 = 197121, and pure blue gives 16711680.
TEST_F(SelectoresTest, ColoresComoNumeroDeWindows) {
    const struct {
        QColor color;
        const char* texto;
    } casos[] = {
        {Qt::red, "255"},
        {Qt::white, "16777215"},
        {Qt::blue, "16711680"},
        {QColor(1, 2, 3), "197121"},
    };
    // Each colour key in turn gets one of the four cases (i % 4) and three dialog requests:
    // cancelled, chosen, and then cancelled again to read the initial colour.
    for (int i = 0; i < ClavesDeColor().size(); ++i) {
        const QString clave = ClavesDeColor()[i];
        const auto& c = casos[i % 4];
        QLineEdit* caja = f.txt(clave);
        caja->setText("12");
        ui_.queueColour(std::nullopt);
        ElegirColor(f, clave);
        EXPECT_EQ(caja->text(), "12") << "cancelled " << clave.toStdString();
        // The box's 12 is read as a Windows number, so the dialog opens at red 12, green 0, blue
        // 0.
        EXPECT_EQ(ui_.colourInitials().last(), QColor(12, 0, 0)) << "opens at the box's colour";
        ui_.queueColour(c.color);
        ElegirColor(f, clave);
        EXPECT_EQ(caja->text(), c.texto) << clave.toStdString();
        // After a choice, the box's background and text are both painted in the chosen colour.
        EXPECT_EQ(caja->palette().color(QPalette::Base), c.color);
        EXPECT_EQ(caja->palette().color(QPalette::Text), c.color);
        ui_.queueColour(std::nullopt);
        ElegirColor(f, clave);
        EXPECT_EQ(ui_.colourInitials().last(), c.color) << "the colour just chosen, " << clave.toStdString();
    }
    // A box without a colour number opens the dialog at black.
    f.txt(ClavesDeColor()[0])->setText("rojo");
    ElegirColor(f, ClavesDeColor()[0]);
    EXPECT_EQ(ui_.colourInitials().last(), QColor(Qt::black));
    ui_.queueColour(QColor(Qt::red));
    pulsar("Cmdcfondo");
    EXPECT_EQ(f.txt("cfondo")->text(), "255");
    // Three requests per key, plus the one opened from rojo and the one from the Cmdcfondo button:
    // 3·n + 2.
    EXPECT_EQ(ui_.colourRequests(), 3 * int(ClavesDeColor().size()) + 2);
}

// The shared folders reach the database when chosen, not with the save: a form left afterwards keeps
// them stored.
TEST_F(SelectoresTest, CarpetasCompartidasSeGuardanAlElegirlas) {
    // Mount information is read from a path that does not exist; the last line restores the
    // default by passing {}.
    station::setMountInfoFile(QStringLiteral("/nonexistent-mountinfo"));
    {
        // The second form is destroyed at the end of this block, so the row checked below was
        // written when the folder was chosen, not by any later save.
        FormularioConfiguracion otro;
        ui_.queueFolder(QStringLiteral("\\\\SERVIDOR\\DOCS"));
        otro.findChild<QPushButton*>("CmdBuscarDoc")->click();
        // The chosen folder is stored with a trailing separator appended.
        EXPECT_EQ(otro.txt("RutaDocumentosCompras")->text(), "\\\\SERVIDOR\\DOCS\\");
    }
    EXPECT_EQ(filasConfig("RutaDocumentosCompras"),
              QStringList{"DATOS|RUTADOCUMENTOSCOMPRAS|\\\\SERVIDOR\\DOCS\\|<null>"});

    QLineEdit* servidor = f.txt("SERVIDOR_DE_ACTUALIZACION");
    servidor->setText("\\\\VIEJO\\");
    ui_.queueFolder(QStringLiteral("/home/kv/actualizaciones"));
    // Two answers are scripted: OK for the first message and No for the warning, which leaves the
    // old text and writes no row.
    ui_.queueMessageAnswer(core::kOk);
    ui_.queueMessageAnswer(core::kNo);
    pulsar("CmdBuscar");
    EXPECT_EQ(servidor->text(), "\\\\VIEJO\\") << "the warning answered No";
    EXPECT_TRUE(filasConfig("SERVIDOR_DE_ACTUALIZACION").isEmpty());

    ui_.queueFolder(QStringLiteral("/home/kv/actualizaciones"));
    ui_.queueMessageAnswer(core::kOk);
    // Answering Yes to the warning stores the folder at once, with a trailing slash added.
    ui_.queueMessageAnswer(core::kYes);
    pulsar("CmdBuscar");
    EXPECT_EQ(servidor->text(), "/home/kv/actualizaciones/");
    EXPECT_EQ(filasConfig("SERVIDOR_DE_ACTUALIZACION"),
              QStringList{"DATOS|SERVIDOR_DE_ACTUALIZACION|/home/kv/actualizaciones/|<null>"});
    station::setMountInfoFile({});
}

} // namespace
