/*
 * Tests the free functions that store the company logo and the background picture. The logo calls
 * take the folder setting, the recordset, the pixmap and the box, bundled by pantalla(); the
 * background call takes the recordset and its box directly. A stored logo is copied to
 * Imagenes\\ImagenesWeb\\logo.jpg with five BMP miniatures and mirrored in the TA_LOGOS row
 * LOGOEMPRESA; the background lives only in the FONDO row. Stored pictures are checked both by raw
 * column bytes and by decoded size. The fixture owns the shared recordset RsLogos_ and closes it
 * at the end. A separate case covers the centred, never-enlarging fit used to show pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>

#include "images/LogoEmpresa.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"

using namespace images;
using testsupport::leer;

namespace {

class LogoEmpresaTest : public testsupport::ProgramDb {
protected:
    LogoEmpresaTest() {
        QDir(db_.folder()).mkpath("IMAGENES/ImagenesWeb");
        // Given a size so that fitting a picture into the boxes has room; the tests only ask
        // whether a pixmap was shown.
        PicLogo_.resize(220, 140);
        Imagen1_.resize(220, 140);
    }
    // Closes whatever recordset the calls or a test left open in RsLogos_.
    ~LogoEmpresaTest() override { kv::gDB().CierraRecordset(RsLogos_); }

    // The calls fill imglogo_ through this bundle, as the logo tests check after each call.
    PantallaLogo pantalla() { return {RutaImagenes_, RsLogos_, imglogo_, &PicLogo_}; }

    QString fuente(const QString& nombre, QSize medida, const char* formato = "PNG",
                   QColor color = Qt::blue) {
        QImage imagen(medida, QImage::Format_RGB32);
        imagen.fill(color);
        const QString ruta = fuentes_.filePath(nombre);
        EXPECT_TRUE(imagen.save(ruta, formato));
        return ruta;
    }
    QString carpeta(const QString& relativa = {}) const {
        return db_.folder() + QStringLiteral("/IMAGENES/ImagenesWeb/") + relativa;
    }
    // Decodes the imagen column through LeerImagenDeCampo; a missing row gives a null image.
    QImage imagenDeFila(const QString& id) {
        ado::RecordsetPtr rs;
        kv::gDB().AbrirRecordset("SELECT * FROM TA_LOGOS WHERE IDLOGO = '" + id + "'", rs);
        QImage imagen;
        if (rs && !rs->eof()) imagen = LeerImagenDeCampo(rs->fields("imagen")).toImage();
        kv::gDB().CierraRecordset(rs);
        return imagen;
    }
    // Returns the column's raw bytes, to compare with the source file.
    QByteArray bytesDeFila(const QString& id) {
        ado::RecordsetPtr rs;
        kv::gDB().AbrirRecordset("SELECT imagen FROM TA_LOGOS WHERE IDLOGO = '" + id + "'", rs);
        QByteArray bytes;
        if (rs && !rs->eof()) bytes = rs->fields("imagen").value().toByteArray();
        kv::gDB().CierraRecordset(rs);
        return bytes;
    }

    QTemporaryDir fuentes_;
    QString RutaImagenes_ = QStringLiteral("Imagenes\\ImagenesWeb\\");
    ado::RecordsetPtr RsLogos_;
    QPixmap imglogo_;
    QLabel PicLogo_;
    QLabel Imagen1_;
};

TEST_F(LogoEmpresaTest, ExaminarCopiaElArchivoComoLogoConMiniaturasYGuardaLaFila) {
    const QString png = fuente("marca.png", {640, 480});
    ui_.queueFile(png);
    CmdBuscarLogo_Click(pantalla());
    EXPECT_EQ(leer(carpeta("logo.jpg")), leer(png)); // a PNG's bytes under "logo.jpg", unchanged
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(leer(carpeta(QStringLiteral("thumbs%1/logo.bmp").arg(k))).startsWith("BM"));
    // The row's path is absolute, built from the relative folder setting.
    const QString logo = RutaAbsoluta(RutaImagenes_) + "logo.jpg";
    EXPECT_EQ(filas("SELECT IDLOGO, ruta FROM TA_LOGOS"), QStringList{"LOGOEMPRESA|" + logo});
    EXPECT_EQ(bytesDeFila("LOGOEMPRESA"), leer(png));
    // The column holds the full 640x480 picture, not a miniature.
    EXPECT_EQ(imagenDeFila("LOGOEMPRESA").size(), QSize(640, 480));
    EXPECT_EQ(imglogo_.size(), QSize(640, 480));
    EXPECT_FALSE(PicLogo_.pixmap().isNull());
    ASSERT_EQ(ui_.dialogs().size(), 1);
    EXPECT_EQ(ui_.dialogs()[0].filter, "Imagenes(*.jpg)|*.jpg|Todos los archivos (*.*)|*.*");
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(LogoEmpresaTest, UnaFilaExistenteCambiaSuImagenYConservaSuRuta) {
    // The existing IDLOGO has a trailing space, yet it is the row found and updated: a single row
    // remains, still holding its old path.
    ejecutar("INSERT INTO TA_LOGOS (IDLOGO, ruta) VALUES ('LOGOEMPRESA ', 'C:\\viejo\\logo.jpg')");
    const QString png = fuente("marca.png", {50, 40}, "PNG", Qt::green);
    ui_.queueFile(png);
    CmdBuscarLogo_Click(pantalla());
    EXPECT_EQ(filas("SELECT ruta FROM TA_LOGOS"), QStringList{"C:\\viejo\\logo.jpg"});
    EXPECT_EQ(QColor(imagenDeFila("LOGOEMPRESA").pixel(1, 1)), QColor(Qt::green));
}

TEST_F(LogoEmpresaTest, CancelarElDialogoNoCambiaNada) {
    // No file is queued, so the picker returns none.
    CmdBuscarLogo_Click(pantalla());
    EXPECT_TRUE(filas("SELECT IDLOGO FROM TA_LOGOS").isEmpty());
    EXPECT_FALSE(QFile::exists(carpeta("logo.jpg")));
    EXPECT_TRUE(imglogo_.isNull());
}

TEST_F(LogoEmpresaTest, UnArchivoQueNoEsImagenPreguntaConElCuadroDeError) {
    const QString falso = fuentes_.filePath("falso.jpg");
    testsupport::escribir(falso, "texto");
    ui_.queueFile(falso);
    ui_.queueMessageAnswer(core::kAbort); // the picture cannot be loaded: leave
    CmdBuscarLogo_Click(pantalla());
    ASSERT_EQ(ui_.messages().size(), 1);
    // The error box names the procedure in which loading failed.
    EXPECT_TRUE(ui_.messages()[0].text.contains("CmdBuscarLogo_Click"));
    EXPECT_EQ(leer(carpeta("logo.jpg")), QByteArray("texto")); // the copy was made before the failure
    // The row is never written when the picture cannot be loaded.
    EXPECT_TRUE(filas("SELECT IDLOGO FROM TA_LOGOS").isEmpty());
}

TEST_F(LogoEmpresaTest, UnaMiniaturaQueNoSeGrabaSeInforma) {
    // A file named thumbs1 blocks that miniature folder, while the miniatures after it, up to
    // thumbs4, are still written.
    testsupport::escribir(carpeta("thumbs1"), "no es una carpeta");
    ui_.queueFile(fuente("marca.png", {640, 480}));
    CmdBuscarLogo_Click(pantalla());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              "No se pudieron grabar las miniaturas de la imagen Imagenes\\ImagenesWeb\\logo.jpg:\r\n"
              "Imagenes\\ImagenesWeb\\thumbs1\\logo.bmp");
    EXPECT_TRUE(QFile::exists(carpeta("thumbs4/logo.bmp")));

    QImage pegada(30, 20, QImage::Format_RGB32);
    pegada.fill(Qt::red);
    QApplication::clipboard()->setImage(pegada);
    CmdPegar_Click(pantalla());
    ASSERT_EQ(ui_.messages().size(), 2);
    // Pasting goes through the same store and reports the same blocked miniature in identical
    // words.
    EXPECT_EQ(ui_.messages()[1].text, ui_.messages()[0].text);
}

TEST_F(LogoEmpresaTest, PegarGrabaElBitmapComoTemporalYComoLogo) {
    QImage pegada(30, 20, QImage::Format_RGB32);
    pegada.fill(Qt::red);
    QApplication::clipboard()->setImage(pegada);
    CmdPegar_Click(pantalla());
    const QByteArray temporal = leer(carpeta("TMP_logo.jpg"));
    // BM starts a BMP file: the pasted picture is a bitmap even under the .jpg name, and the logo
    // and the row get the same bytes.
    ASSERT_TRUE(temporal.startsWith("BM"));
    EXPECT_EQ(leer(carpeta("logo.jpg")), temporal);
    EXPECT_EQ(bytesDeFila("LOGOEMPRESA"), temporal);
    EXPECT_EQ(imagenDeFila("LOGOEMPRESA").size(), QSize(30, 20));
    EXPECT_TRUE(QFile::exists(carpeta("thumbs4/logo.bmp")));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(LogoEmpresaTest, PegarSinImagenEnElPortapapelesMuestraElCuadroDeError) {
    QApplication::clipboard()->setText("solo texto");
    ui_.queueMessageAnswer(core::kAbort);
    CmdPegar_Click(pantalla());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("El portapapeles no contiene una imagen"));
    // When the clipboard holds only text, no temporary file is written.
    EXPECT_FALSE(QFile::exists(carpeta("TMP_logo.jpg")));
}

TEST_F(LogoEmpresaTest, QuitarBorraLosArchivosYLaFilaPeroNoElFondoNiLasMiniaturas) {
    ui_.queueFile(fuente("marca.png", {64, 48}));
    CmdBuscarLogo_Click(pantalla());
    // Another extension of the logo and the paste temporary, to check which of them Quitar
    // removes.
    testsupport::escribir(carpeta("logo.gif"), "gif");
    testsupport::escribir(carpeta("TMP_logo.jpg"), "tmp");
    ejecutar("INSERT INTO TA_LOGOS (IDLOGO, ruta) VALUES ('FONDO', '/x/fondo.png')");
    // The form may hold the background row when the logo is removed.
    kv::gDB().AbrirRecordset("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'FONDO'", RsLogos_, nullptr,
                             ado::adOpenDynamic, ado::adLockOptimistic);
    CmdQuitarLogo_Click(pantalla());
    EXPECT_FALSE(QFile::exists(carpeta("logo.jpg")));
    EXPECT_FALSE(QFile::exists(carpeta("logo.gif")));
    // The temporary, the miniatures and the FONDO row survive.
    EXPECT_TRUE(QFile::exists(carpeta("TMP_logo.jpg")));
    EXPECT_TRUE(QFile::exists(carpeta("thumbs0/logo.bmp")));
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{"FONDO"});
    EXPECT_TRUE(imglogo_.isNull());
    // Again, with no logo row and no files: nothing fails.
    CmdQuitarLogo_Click(pantalla());
    EXPECT_EQ(filas("SELECT IDLOGO FROM TA_LOGOS"), QStringList{"FONDO"});
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(LogoEmpresaTest, FondoSeGuardaConSuRutaYSeReemplazaAunCancelando) {
    const QString fondo = fuente("fondo.png", {100, 60}, "PNG", Qt::yellow);
    ui_.queueFile(fondo);
    CmdExaminar_Click(RsLogos_, &Imagen1_);
    // The background row keeps the picked file's own path; no copy is made in the pictures folder.
    EXPECT_EQ(filas("SELECT IDLOGO, ruta FROM TA_LOGOS"), QStringList{"FONDO|" + fondo});
    EXPECT_EQ(bytesDeFila("FONDO"), leer(fondo));
    EXPECT_FALSE(Imagen1_.pixmap().isNull());

    // Cancelled: the row is replaced by one with an empty path and no picture; the box is emptied.
    CmdExaminar_Click(RsLogos_, &Imagen1_);
    // The last column is 1 because imagen is NULL.
    EXPECT_EQ(filas("SELECT IDLOGO, ruta, imagen IS NULL FROM TA_LOGOS"), QStringList{"FONDO||1"});
    EXPECT_TRUE(Imagen1_.pixmap().isNull());
}

TEST_F(LogoEmpresaTest, FondoCanceladoSinFilaNoEscribeNada) {
    // With no FONDO row, cancelling creates none.
    CmdExaminar_Click(RsLogos_, &Imagen1_);
    EXPECT_TRUE(filas("SELECT IDLOGO FROM TA_LOGOS").isEmpty());
}

// The database's own files, however they are named, picked in either picker: refused with a message that
// names the file, before anything opens it; the stored logo, background, rows and folders stay as they were.
TEST_F(LogoEmpresaTest, LosArchivosDeLaBaseAbiertaSeRechazanSinGuardarNada) {
    const QString logo = fuente("logo.png", {40, 30});
    const QString fondo = fuente("fondo.png", {40, 30}, "PNG", Qt::yellow);
    ui_.queueFile(logo);
    CmdBuscarLogo_Click(pantalla());
    ui_.queueFile(fondo);
    CmdExaminar_Click(RsLogos_, &Imagen1_);
    // The writes above leave the database in WAL mode, so a -wal file exists to be picked.
    ASSERT_TRUE(QFile::exists(db_.path() + "-wal"));
    const QString enlace = fuentes_.filePath("enlace.db");
    // A symbolic link gives the database file another name.
    ASSERT_TRUE(QFile::link(db_.path(), enlace));
    const QStringList antes = filas("SELECT IDLOGO, ruta, length(imagen) FROM TA_LOGOS ORDER BY IDLOGO");
    const QByteArray logoAntes = leer(carpeta("logo.jpg"));
    // This path passes through IMAGENES/.. and reaches the database file once cleaned; the message
    // shows it in its cleaned form.
    const QString otraGrafia = db_.folder() + "/IMAGENES/../" + QFileInfo(db_.path()).fileName();
    for (const QString& elegido :
         {db_.path(), db_.path() + "-wal", db_.path() + "-shm", enlace, otraGrafia}) {
        // Selector 0 is the logo picker and 1 the background picker.
        for (int selector = 0; selector < 2; ++selector) {
            SCOPED_TRACE((selector ? "fondo " : "logo ") + elegido.toStdString());
            ui_ = ui::ScriptedInteraction();
            ui_.queueFile(elegido);
            if (selector)
                CmdExaminar_Click(RsLogos_, &Imagen1_);
            else
                CmdBuscarLogo_Click(pantalla());
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_TRUE(ui_.messages()[0].text.startsWith("No se abre el archivo " +
                                                          QDir::cleanPath(elegido) + ": es "))
                << ui_.messages()[0].text.toStdString();
            // Rows, stored logo and shown background are exactly as before.
            EXPECT_EQ(filas("SELECT IDLOGO, ruta, length(imagen) FROM TA_LOGOS ORDER BY IDLOGO"), antes);
            EXPECT_EQ(leer(carpeta("logo.jpg")), logoAntes);
            EXPECT_FALSE(Imagen1_.pixmap().isNull());
        }
        // The readers themselves refuse it too, whoever calls them.
        EXPECT_THROW(CargarPicture(elegido), core::AppError);
        ado::RecordsetPtr rs;
        kv::gDB().AbrirRecordset("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'FONDO'", rs, nullptr,
                                 ado::adOpenDynamic, ado::adLockOptimistic);
        ASSERT_TRUE(rs && !rs->eof());
        EXPECT_THROW(GuardarImagenEnCampo(rs->fields("imagen"), elegido), core::AppError);
        kv::gDB().CierraRecordset(rs);
        QString grabado, carpetaLogo = RutaImagenes_;
        ui_ = ui::ScriptedInteraction();
        // The store shows one message, returns false and writes no otro.jpg.
        EXPECT_FALSE(GrabarImagenYMiniaturas(carpetaLogo, elegido, "otro", 0, grabado, true));
        EXPECT_EQ(ui_.messages().size(), 1);
        EXPECT_FALSE(QFile::exists(carpeta("otro.jpg")));
    }
}

TEST(PinturaImagenTest, AjusteCentradoSinAgrandar) {
    // The picture is centred and only shrunk. 200x100 in 400x300 keeps its size at (100,100);
    // 800x200 scales by 0.5 to 400x100 at (0,100).
    EXPECT_EQ(RectanguloAjustado({200, 100}, {400, 300}), QRectF(100, 100, 200, 100));
    EXPECT_EQ(RectanguloAjustado({800, 200}, {400, 300}), QRectF(0, 100, 400, 100));
    QLabel caja;
    caja.resize(40, 30);
    caja.setPixmap(QPixmap(5, 5));
    Escalar_Imagen(QPixmap(), &caja); // an empty picture leaves the box as it was
    EXPECT_EQ(caja.pixmap().size(), QSize(5, 5));
    QPixmap roja(10, 10);
    roja.fill(Qt::red);
    Escalar_Imagen(roja, &caja);
    EXPECT_EQ(caja.pixmap().size(), QSize(10, 10)); // never enlarged
    EXPECT_EQ(caja.alignment(), Qt::AlignCenter);
    QPixmap ancha(400, 100);
    Escalar_Imagen(ancha, &caja);
    // 400x100 into the 40x30 box scales by 0.1 to 40x10.
    EXPECT_EQ(caja.pixmap().size(), QSize(40, 10));
}

} // namespace
