/*
 * Tests the FrmDir folder picker: the drive list Drive1, the label LblDir showing the current
 * folder, and SelPath, which Accept sets and Cancel or Escape clears. ElegirCarpeta shows the
 * picker through a replaceable presenter; the tests set one that acts as the user.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "images/FrmDir.h"

using images::FrmDir;

namespace {

TEST(FrmDirTest, AceptarSinMoverseDevuelveLaRaizDelDiscoActual) {
    FrmDir picker;
    EXPECT_EQ(picker.windowTitle(), "Seleccione un directorio");
    // Needs at least one drive; accepting without moving returns the shown root and hides the
    // picker.
    ASSERT_GT(picker.Drive1->count(), 0);
    const QString raiz = picker.Drive1->currentText();
    EXPECT_EQ(picker.LblDir->text(), raiz);
    QTest::mouseClick(picker.CmdAceptar, Qt::LeftButton);
    EXPECT_EQ(picker.SelPath, raiz);
    EXPECT_FALSE(picker.isVisible());
}

TEST(FrmDirTest, LaCarpetaElegidaSeMuestraYSeDevuelve) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    const QString sub = QDir::cleanPath(dir.path() + "/sub");
    FrmDir picker;
    picker.setCarpetaActual(sub);
    EXPECT_EQ(picker.LblDir->text(), sub);
    picker.setCarpetaActual(dir.path() + "/no-existe"); // ignored
    EXPECT_EQ(picker.carpetaActual(), sub);
    picker.CmdAceptar_Click();
    EXPECT_EQ(picker.SelPath, sub);
}

// Choosing a drive that cannot be read puts the list back on its previous entry and leaves the
// label and current folder unchanged.
TEST(FrmDirTest, UnDiscoQueNoSePuedeLeerDejaLaListaDondeEstaba) {
    FrmDir picker;
    const QString antes = picker.LblDir->text();
    const int indice = picker.Drive1->currentIndex();
    picker.Drive1->addItem(QStringLiteral("/no-montado"));
    picker.Drive1->setCurrentIndex(picker.Drive1->count() - 1);
    EXPECT_EQ(picker.LblDir->text(), antes);
    EXPECT_EQ(picker.Drive1->currentIndex(), indice);
    EXPECT_EQ(picker.carpetaActual(), antes);
}

TEST(FrmDirTest, CancelarYEscapeDejanLaEleccionVacia) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        FrmDir picker;
        // Preset so the test can see Cancel and Escape clear it.
        picker.SelPath = "algo";
        picker.show();
        if (escape)
            QTest::keyClick(&picker, Qt::Key_Escape);
        else
            QTest::mouseClick(picker.CmdCancelar, Qt::LeftButton);
        EXPECT_TRUE(picker.SelPath.isEmpty());
        EXPECT_FALSE(picker.isVisible());
    }
}

TEST(FrmDirTest, ElegirCarpetaMuestraElSelectorYDevuelveSuEleccion) {
    QTemporaryDir dir;
    // The presenter stands in for the user: it picks a folder and accepts, and ElegirCarpeta
    // returns that folder's cleaned path; a presenter that cancels gives an empty result.
    images::setPresentadorFrmDir([&](FrmDir& picker) {
        picker.setCarpetaActual(dir.path());
        picker.CmdAceptar_Click();
    });
    EXPECT_EQ(images::ElegirCarpeta(), QDir::cleanPath(dir.path()));
    images::setPresentadorFrmDir([](FrmDir& picker) { picker.CmdCancelar_Click(); });
    EXPECT_TRUE(images::ElegirCarpeta().isEmpty());
    // Restores the default presenter so later tests show the real picker.
    images::setPresentadorFrmDir({});
}

} // namespace
