// The settings form's picture hooks and buttons as the program joins them: the image-folder tree and
// options, the logo and background buttons of "Pantalla" and the most used payment methods' window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "images/FrmMPMasUsados.h"
#include "platform/station/Station.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"

using namespace kv;

namespace {

// Each test opens the fixture's database alone (Apertura::SoloLaBase), then calls VerificaConexion
// with a connection string naming DEMO.db on sqlite, before the test body loads any form.
class PantallaImagenesTest : public testsupport::ProgramDb {
protected:
    PantallaImagenesTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(
            false, QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;"),
            cadena, 3);
    }
    // Writes a 64x48 picture filled with one colour as PNG into fuentes_, its own temporary
    // folder, and returns the path, so a test can queue it as a file dialog's answer.
    QString imagen(const QString& nombre, QColor color) {
        QImage i(64, 48, QImage::Format_RGB32);
        i.fill(color);
        const QString ruta = fuentes_.filePath(nombre);
        i.save(ruta, "PNG");
        return ruta;
    }
    QTemporaryDir fuentes_;
};

TEST_F(PantallaImagenesTest, CarpetasOpcionesYLogoDesdeElFormulario) {
    FrmConfiguracionPro frm;
    settings::FormularioConfiguracion& f = frm.formulario();
    frm.Form_Load();
    // After Form_Load the image tree under the database's folder holds the four ImagenesWeb
    // folders and one named after the database file, DEMO.db; sorting makes the comparison
    // independent of listing order.
    QStringList arbol = QDir(db_.folder() + "/IMAGENES").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    arbol.sort();
    EXPECT_EQ(arbol, (QStringList{"DEMO.db", "ImagenesWeb", "ImagenesWeb1", "ImagenesWeb2", "ImagenesWeb3"}));

    // Option 2 stands for ImagenesWeb2; one click stores it in the configuration at once, in the
    // relative backslashed form ending in a backslash, and the window and the form keep that same
    // value.
    QTest::mouseClick(f.OptImagen[2], Qt::LeftButton);
    EXPECT_EQ(Cfg("RutaImagenes"), "Imagenes\\ImagenesWeb2\\");
    EXPECT_EQ(frm.RutaImagenesActual, "Imagenes\\ImagenesWeb2\\");
    EXPECT_EQ(f.RutaImagenes, "Imagenes\\ImagenesWeb2\\");

    const QString logo = imagen("logo.png", Qt::red);
    // The queued file answers the dialog that CmdBuscarLogo opens; the logo lands as logo.jpg in
    // the chosen folder with the picked file's bytes unchanged, and TA_LOGOS gets one row,
    // LOGOEMPRESA.
    ui_.queueFile(logo);
    QTest::mouseClick(f.CmdBuscarLogo, Qt::LeftButton);
    EXPECT_EQ(testsupport::leer(db_.folder() + "/IMAGENES/ImagenesWeb2/logo.jpg"), testsupport::leer(logo));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{"LOGOEMPRESA"});
    EXPECT_FALSE(f.PicLogo->pixmap().isNull());

    // Another folder shows its own logo: none here.
    QTest::mouseClick(f.OptImagen[0], Qt::LeftButton);
    EXPECT_TRUE(f.imglogo.isNull());

    const QString fondo = imagen("fondo.png", Qt::blue);
    ui_.queueFile(fondo);
    QTest::mouseClick(f.CmdExaminar, Qt::LeftButton);
    // The background's row keeps the picked file's own path, while the logo's row holds the
    // program folder joined with the stored relative folder and logo.jpg.
    EXPECT_EQ(filas("SELECT IDLOGO, ruta FROM TA_LOGOS ORDER BY IDLOGO"),
              (QStringList{"FONDO|" + fondo, "LOGOEMPRESA|" + station::programFolder() +
                                                 "\\Imagenes\\ImagenesWeb2\\logo.jpg"}));
    EXPECT_FALSE(f.Imagen1->pixmap().isNull());
    QTest::mouseClick(f.CmdQuitar, Qt::LeftButton); // off the form only
    EXPECT_TRUE(f.Imagen1->pixmap().isNull());
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS WHERE IDLOGO = 'FONDO'"), QStringList{"FONDO"});

    // Back on option 2 so CmdQuitarLogo acts on the folder that holds logo.jpg: the file is
    // deleted and only the FONDO row remains.
    QTest::mouseClick(f.OptImagen[2], Qt::LeftButton);
    QTest::mouseClick(f.CmdQuitarLogo, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(db_.folder() + "/IMAGENES/ImagenesWeb2/logo.jpg"));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{"FONDO"});
    // Any message shown along the way fails the test, with its texts printed.
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join('\n').toStdString();
}

// The start-up's four tests on the stored folder, in their order: each one that holds selects its option,
// which stores that option's folder at once, and the tests after it read the folder so stored.
TEST_F(PantallaImagenesTest, LaCarpetaGuardadaEligeSuOpcionYSeGuardaEnLaFormaDeLaOpcion) {
    // Each case gives the RutaImagenes stored before loading, the OptImagen index expected
    // checked, and what stays stored; for example "imagenesweb2" in lower case still picks option
    // 2 and is stored back as "Imagenes\ImagenesWeb2\", and an empty value falls to option 0.
    const struct {
        const char* guardada;
        int opcion;
        const char* queda;
    } casos[] = {
        {"imagenes\\imagenesweb2", 2, "Imagenes\\ImagenesWeb2\\"},
        {"Imagenes\\DEMO.db", 4, "Imagenes\\DEMO.db\\"},
        // Stored back as "Imagenes\ImagenesWeb1\" by its option, it no longer names the database.
        {"Imagenes\\ImagenesWeb1\\DEMO.db\\", 1, "Imagenes\\ImagenesWeb1\\"},
        {"", 0, "Imagenes\\ImagenesWeb\\"},
    };
    // Cases run in order over one configuration; guardar overwrites RutaImagenes first, and a
    // fresh form reads it in its own Form_Load.
    for (const auto& c : casos) {
        guardar(QStringLiteral("RutaImagenes"), QString::fromLatin1(c.guardada));
        FrmConfiguracionPro frm;
        settings::FormularioConfiguracion& f = frm.formulario();
        frm.Form_Load();
        EXPECT_TRUE(f.OptImagen[c.opcion]->isChecked()) << c.guardada;
        EXPECT_EQ(Cfg("RutaImagenes"), QString::fromLatin1(c.queda)) << c.guardada;
        EXPECT_EQ(f.RutaImagenes, QString::fromLatin1(c.queda)) << c.guardada;
    }
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join('\n').toStdString();
}

TEST_F(PantallaImagenesTest, ElBotonDeMediosDePagoAbreSuVentanaSobreElFormulario) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    QTest::mouseClick(frm.formulario().CmdAsignarMPMasUsados, Qt::LeftButton);
    // The payment methods' window is searched among top-level widgets because it opens as its own
    // window, parented to the form's window rather than placed inside it.
    images::FrmMPMasUsados* ventana = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<images::FrmMPMasUsados*>(w)) ventana = v;
    ASSERT_NE(ventana, nullptr);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->parentWidget(), frm.formulario().window());
    EXPECT_TRUE(ventana->isWindow());
    EXPECT_TRUE(ventana->testAttribute(Qt::WA_DeleteOnClose));
    // WA_DeleteOnClose is set, so this close also deletes the window before frm goes out of scope.
    ventana->close();
}

} // namespace
