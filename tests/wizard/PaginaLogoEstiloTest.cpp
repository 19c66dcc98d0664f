/*
 * Drives the wizard's logo-and-style page against the program-database fixture. The fixture
 * creates the web-images folder under the database folder, sets the page's RutaImagenes and the
 * database name, and pins USERNAME so the station INI section names are known. The tests check
 * that each style click is written to two INI sections and applied to the sample bar, and they
 * check the bar's seven visible items and their layout. They also check that clicking a receipt
 * sample picks the logo position, and they follow the logo through browse, paste and remove: on
 * disk, in TA_LOGOS and on screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "config/IniPuesto.h"
#include "config/Tema.h"
#include "controls/navbar/Twips.h"
#include "controls/navbar/UtilQin.h"
#include "images/RutasImagenes.h"
#include "platform/ini/Ini.h"
#include "support/Archivos.h"
#include "support/Entorno.h"
#include "support/Espera.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"
#include "wizard/PaginaLogoEstilo.h"

using testsupport::leer;
using wizard::PaginaLogoEstilo;

namespace {

class PaginaLogoEstiloTest : public testsupport::ProgramDb {
protected:
    PaginaLogoEstiloTest() {
        // Logo files are expected under this folder, so it must exist before any browse or paste
        // writes into it.
        QDir(db_.folder()).mkpath("IMAGENES/ImagenesWeb");
        pagina_.RutaImagenes = QStringLiteral("Imagenes\\ImagenesWeb\\");
        // Together with USERNAME=juan this gives the sections JUAN_VENTASStyles and JUANStyles
        // that estilo() reads.
        kv::gDB().gDBName = QStringLiteral("ventas");
    }

    QString carpeta(const QString& archivo = {}) const {
        return db_.folder() + QStringLiteral("/IMAGENES/ImagenesWeb/") + archivo;
    }
    QString fuente(const QString& nombre, QSize medida, QColor color = Qt::blue) {
        QImage imagen(medida, QImage::Format_RGB32);
        imagen.fill(color);
        const QString ruta = fuentes_.filePath(nombre);
        EXPECT_TRUE(imagen.save(ruta, "PNG"));
        return ruta;
    }
    QString estilo(const QString& seccion) const {
        // The default "(nada)" tells a key never written apart from any stored style number.
        return ini::readKey(kv::RutaIniPuesto(), seccion, QStringLiteral("Styles"), QStringLiteral("(nada)"));
    }

    testsupport::Entorno usuario_{"USERNAME", QStringLiteral("juan")};
    QTemporaryDir fuentes_;
    PaginaLogoEstilo pagina_;
};

TEST_F(PaginaLogoEstiloTest, CadaEstiloSeGrabaEnLasDosSeccionesDelPuestoYTineLaMuestra) {
    EXPECT_TRUE(pagina_.Option[0]->isChecked());
    EXPECT_EQ(estilo("JUAN_VENTASStyles"), "(nada)"); // opening the page writes nothing
    pagina_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pagina_, testsupport::kEsperaLarga));
    // Option names are 1-based while styles are 0-based, so Option4 stores style 3. The unsorted
    // order ending on 0 makes each click a real change and shows that EstiloElegido reports the
    // last choice.
    const int orden[] = {3, 1, 4, 2, 0};
    for (int i : orden) {
        QTest::mouseClick(pagina_.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i + 1)),
                          Qt::LeftButton);
        EXPECT_EQ(estilo("JUAN_VENTASStyles"), QString::number(i));
        EXPECT_EQ(estilo("JUANStyles"), QString::number(i));
        EXPECT_EQ(pagina_.UtilQin1->Theme(), kv::TemaUtilQin(i)) << i;
    }
    EXPECT_EQ(pagina_.EstiloElegido(), 0);
}

TEST_F(PaginaLogoEstiloTest, LaMuestraEnsenaSoloLosSieteBotonesDelEjemplo) {
    const kv::UtilQin* barra = pagina_.findChild<kv::UtilQin*>("UtilQin1");
    // The bar found by object name must be the public member itself, so name lookups and field
    // access agree.
    ASSERT_EQ(barra, pagina_.UtilQin1);
    QStringList visibles;
    for (int i = 0; i < barra->estado().ItemCount; ++i)
        if (barra->ItemVisible(barra->estado().items[size_t(i)].Key))
            visibles << barra->estado().items[size_t(i)].Key;
    EXPECT_EQ(visibles,
              (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(barra->ItemHeight(), 600);
}

// With the icons the demo folder carries beside the program, the sample is a bar as the suite's programs
// show it: each of its seven items whole inside the bar, its icon drawn in its cell and its caption under
// it, inside the bar.
TEST_F(PaginaLogoEstiloTest, LaMuestraSeVeComoLaBarraConSusIconos) {
    const QDir iconos(testsupport::sourceDir() + QStringLiteral("/db/img_menu"));
    // Icons are copied next to the database before ActualizarBotones, so the bar rebuilds its
    // buttons with real image files present.
    QDir(db_.folder()).mkpath(QStringLiteral("img_menu"));
    for (const QString& archivo : iconos.entryList({QStringLiteral("*.png")}, QDir::Files))
        ASSERT_TRUE(
            QFile::copy(iconos.filePath(archivo), db_.folder() + QStringLiteral("/img_menu/") + archivo));
    kv::UtilQin* barra = pagina_.UtilQin1;
    barra->ActualizarBotones();
    pagina_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pagina_, testsupport::kEsperaLarga));
    // Cell and caption rectangles are in twips. Dividing by twips per pixel compares them with the
    // widget's pixel size, allowing one pixel of slack at the bottom.
    const double twips = kv::barra::TwipsPorPixel();
    ASSERT_GT(twips, 0);
    int vistos = 0;
    for (const kv::barra::VistaItem& v : barra->disposicion().vistas) {
        if (!v.celdaVisible) continue;
        ++vistos;
        const std::string item = v.textoTitulo.toStdString();
        EXPECT_LE(v.celda.right() / twips, barra->width()) << item << " goes beyond the bar";
        EXPECT_LE(v.celda.bottom() / twips, barra->height() + 1) << item;
        EXPECT_TRUE(v.iconoVisible && !v.icono.isNull()) << item << " has no icon";
        EXPECT_TRUE(v.tituloVisible) << item;
        // Both rectangles are in twips here, so the caption may start up to 15 twips above the
        // icon box's bottom.
        EXPECT_GE(v.titulo.top(), v.cajaIcono.bottom() - 15) << item << ": the caption is not under the icon";
        EXPECT_LE(v.titulo.bottom() / twips, barra->height() + 1) << item << ": the caption leaves the bar";
    }
    EXPECT_EQ(vistos, 7);
}

TEST_F(PaginaLogoEstiloTest, LasMuestrasDeComprobanteEligenLaUbicacionDelLogo) {
    ASSERT_NE(pagina_.findChild<QCheckBox*>("ChkLogoRPT(3)"), nullptr);
    EXPECT_TRUE(pagina_.OptUbicacion[0]->isChecked());
    // Clicking sample picture 1 must check position option 1, and clicking picture 0 must switch
    // back.
    QTest::mouseClick(pagina_.findChild<QLabel*>("Image1(1)"), Qt::LeftButton);
    EXPECT_TRUE(pagina_.findChild<QRadioButton*>("OptUbicacion(1)")->isChecked());
    QTest::mouseClick(pagina_.Image1[0], Qt::LeftButton);
    EXPECT_TRUE(pagina_.OptUbicacion[0]->isChecked());
    EXPECT_TRUE(filasConfig("FORMULARIOS_LOGO_IZQUIERDA").isEmpty()); // stored only by the wizard's accept
}

TEST_F(PaginaLogoEstiloTest, ExaminarGuardaElLogoYQuitarLoBorraDeArchivosFilaYPantalla) {
    pagina_.PicLogo->resize(220, 140);
    // A cancelled browse must write neither logo.jpg nor a TA_LOGOS row.
    ui_.queueFile(std::nullopt);
    pagina_.CmdBuscarLogo_Click();
    EXPECT_FALSE(QFile::exists(carpeta("logo.jpg")));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{});

    const QString png = fuente("marca.png", {320, 200});
    ui_.queueFile(png);
    QTest::mouseClick(pagina_.CmdBuscarLogo, Qt::LeftButton);
    // The PNG is copied byte for byte under the name logo.jpg, not re-encoded, and its row stores
    // the absolute folder path plus the file name.
    EXPECT_EQ(leer(carpeta("logo.jpg")), leer(png));
    EXPECT_EQ(filas("SELECT IDLOGO, ruta FROM TA_LOGOS"),
              QStringList{"LOGOEMPRESA|" + images::RutaAbsoluta(pagina_.RutaImagenes) + "logo.jpg"});
    EXPECT_EQ(pagina_.imglogo.size(), QSize(320, 200));
    EXPECT_FALSE(pagina_.PicLogo->pixmap().isNull());

    // A stray logo.gif must be deleted with the logo, while thumbs0/logo.bmp is still present
    // afterwards.
    testsupport::escribir(carpeta("logo.gif"), "GIF89a");
    QTest::mouseClick(pagina_.CmdQuitarLogo, Qt::LeftButton);
    EXPECT_TRUE(pagina_.imglogo.isNull());
    EXPECT_TRUE(pagina_.PicLogo->pixmap().isNull());
    EXPECT_FALSE(QFile::exists(carpeta("logo.jpg")));
    EXPECT_FALSE(QFile::exists(carpeta("logo.gif")));
    EXPECT_TRUE(QFile::exists(carpeta("thumbs0/logo.bmp")));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{});
}

TEST_F(PaginaLogoEstiloTest, PegarReemplazaElLogoAnteriorYRehaceLasMiniaturas) {
    // Old state before pasting: a gif and a bmp logo in the folder and a TA_LOGOS row pointing to
    // another folder.
    testsupport::escribir(carpeta("logo.gif"), "GIF89a");
    testsupport::escribir(carpeta("logo.bmp"), "BM viejo");
    ejecutar("INSERT INTO TA_LOGOS (IDLOGO, ruta) VALUES ('LOGOEMPRESA', 'C:\\viejo\\logo.jpg')");
    QImage pegada(QSize(90, 60), QImage::Format_RGB32);
    pegada.fill(Qt::darkGreen);
    QApplication::clipboard()->setImage(pegada);
    grabarSentencias();
    QTest::mouseClick(pagina_.CmdPegar, Qt::LeftButton);

    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(carpeta("logo.gif")));
    EXPECT_FALSE(QFile::exists(carpeta("logo.bmp")));
    // The pasted logo is stored as a bitmap even under the .jpg name, and TMP_logo.jpg holds the
    // same bytes.
    EXPECT_TRUE(leer(carpeta("logo.jpg")).startsWith("BM"));
    EXPECT_EQ(leer(carpeta("logo.jpg")), leer(carpeta("TMP_logo.jpg")));
    // The old row went with the old logo: the new one carries the folder's logo path.
    EXPECT_EQ(filas("SELECT IDLOGO, ruta FROM TA_LOGOS"),
              QStringList{"LOGOEMPRESA|" + images::RutaAbsoluta(pagina_.RutaImagenes + "logo.jpg")});
    // Each of the five miniature folders, thumbs0 to thumbs4, must receive a logo.bmp.
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(QFile::exists(carpeta(QStringLiteral("thumbs%1/logo.bmp").arg(k))));
    EXPECT_EQ(pagina_.imglogo.size(), QSize(90, 60));
}

TEST_F(PaginaLogoEstiloTest, PegarSinImagenEnElPortapapelesConservaElLogo) {
    const QString png = fuente("marca.png", {100, 50});
    ui_.queueFile(png);
    pagina_.CmdBuscarLogo_Click();
    // An empty QMimeData leaves no image on the clipboard to paste.
    QApplication::clipboard()->setMimeData(new QMimeData);
    ui_.queueMessageAnswer(3); // the error box of the first failing step: leave
    pagina_.CmdPegar_Click();
    // Exactly one box is shown, and the file and row from the earlier browse remain.
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(leer(carpeta("logo.jpg")), leer(png));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{"LOGOEMPRESA"});
}

TEST_F(PaginaLogoEstiloTest, MostrarLogoPintaElDeLaCarpetaYSinLogoLaCajaQuedaComoEstaba) {
    pagina_.PicLogo->resize(220, 140);
    // A 60x40 JPEG written straight into the folder, without a browse, is what MostrarLogo must
    // load.
    QImage(QSize(60, 40), QImage::Format_RGB32).save(carpeta("logo.jpg"), "JPG");
    pagina_.MostrarLogo();
    EXPECT_EQ(pagina_.imglogo.size(), QSize(60, 40));
    EXPECT_FALSE(pagina_.PicLogo->pixmap().isNull());
    const QSize pintado = pagina_.PicLogo->pixmap().size();
    QFile::remove(carpeta("logo.jpg"));
    // With the file gone, imglogo is cleared but the pixmap painted before keeps its size.
    pagina_.MostrarLogo();
    EXPECT_TRUE(pagina_.imglogo.isNull());
    EXPECT_EQ(pagina_.PicLogo->pixmap().size(), pintado) << "an empty picture paints nothing over the box";
}

} // namespace
