/*
 * Tests the image-folder helpers against a program database folder. ValorOpcionImagen maps a menu
 * option and a base name to a relative path, and GrabarRutaImagen stores that path as the
 * RutaImagenes setting. CrearCarpetaImagenesWeb builds the IMAGENES tree, and LogoDeCarpeta finds
 * a folder's logo. Messages go to the scripted interaction ui_, whose queued answers decide
 * whether creation goes on after a failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "config/Cfg.h"
#include "images/CarpetasImagenes.h"
#include "images/RutasImagenes.h"
#include "support/ProgramDb.h"

#include <sys/stat.h>

using namespace images;

namespace {

class CarpetasImagenesTest : public testsupport::ProgramDb {
protected:
    // Sorted, so the comparisons do not depend on the order the file system lists folders in.
    QStringList carpetas() const {
        QStringList lista = QDir(db_.folder() + "/IMAGENES").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        lista.sort();
        return lista;
    }
};

TEST_F(CarpetasImagenesTest, ValoresDeCadaOpcion) {
    // Options 0 and 2 give fixed ImagenesWeb folders; option 4 gives a folder named after the
    // base, with the base name trimmed.
    EXPECT_EQ(ValorOpcionImagen(0, "Ventas"), "Imagenes\\ImagenesWeb\\");
    EXPECT_EQ(ValorOpcionImagen(2, "Ventas"), "Imagenes\\ImagenesWeb2\\");
    EXPECT_EQ(ValorOpcionImagen(4, " Ventas  "), "Imagenes\\Ventas\\");
    // The stored row is in group DATOS, with the key uppercased, the trimmed path as the value and
    // VALORAUX null.
    GrabarRutaImagen(4, "Ventas  ");
    EXPECT_EQ(filasConfig("RutaImagenes"), QStringList{"DATOS|RUTAIMAGENES|Imagenes\\Ventas\\|<null>"});
    GrabarRutaImagen(2, "Ventas");
    EXPECT_EQ(kv::Cfg("RutaImagenes"), "Imagenes\\ImagenesWeb2\\");
    GrabarRutaImagen(-1, "Ventas"); // nothing selected: nothing written
    EXPECT_EQ(kv::Cfg("RutaImagenes"), "Imagenes\\ImagenesWeb2\\");
}

TEST_F(CarpetasImagenesTest, CreaElArbolYUnArbolExistenteNoDaMensajes) {
    // A first call creates the four ImagenesWeb folders plus one for the trimmed base name; the
    // second call finds them all and shows nothing.
    CrearCarpetaImagenesWeb(" Ventas ");
    EXPECT_EQ(carpetas(),
              (QStringList{"ImagenesWeb", "ImagenesWeb1", "ImagenesWeb2", "ImagenesWeb3", "Ventas"}));
    CrearCarpetaImagenesWeb("Ventas");
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CarpetasImagenesTest, UnNombreDeBaseQueSaleDeLaCarpetaSeRechaza) {
    // Parent references, drive paths and absolute paths are each refused with one message for
    // creating and one for storing. The standard folders are still made, but no base folder and no
    // setting.
    for (const char* base : {"..", "../fuera", "C:\\otra", "/tmp/base.db"}) {
        SCOPED_TRACE(base);
        // Reset for each name, so the message counts start from zero.
        ui_ = ui::ScriptedInteraction();
        CrearCarpetaImagenesWeb(QString::fromUtf8(base));
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_EQ(ui_.messages()[0].text, MensajeNombreInseguro(QString::fromUtf8(base)));
        GrabarRutaImagen(4, QString::fromUtf8(base));
        EXPECT_EQ(ui_.messages().size(), 2);
        EXPECT_TRUE(filasConfig("RutaImagenes").isEmpty());
    }
    EXPECT_EQ(carpetas(), (QStringList{"ImagenesWeb", "ImagenesWeb1", "ImagenesWeb2", "ImagenesWeb3"}));
    EXPECT_FALSE(QDir(db_.folder() + "/fuera").exists());
}

// A file or a named pipe where the tree's root should be: every folder fails, and the message names it by
// its path on this system and says what stands in the way.
TEST_F(CarpetasImagenesTest, UnaCarpetaQueNoSePuedeCrearPreguntaDiceQueHayYSigue) {
    const struct {
        const char* caso;
        bool (*hacer)(const QString& ruta);
        const char* dice;
    } casos[] = {
        {"archivo", [](const QString& r) { return QFile(r).open(QIODevice::WriteOnly); },
         "es un archivo, no una carpeta"},
        {"tuberia", [](const QString& r) { return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0; },
         "es una tubería con nombre (FIFO)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui_ = ui::ScriptedInteraction();
        const QString raiz = db_.folder() + "/IMAGENES";
        // Removes the previous case's file or pipe before making this one.
        QFile::remove(raiz);
        ASSERT_TRUE(c.hacer(raiz));
        // Ignore on the first failure goes on to ImagenesWeb, and Abort on the second stops, so
        // exactly two messages appear.
        ui_.queueMessageAnswer(core::kIgnore);
        ui_.queueMessageAnswer(core::kAbort);
        CrearCarpetaImagenesWeb("Ventas");
        ASSERT_EQ(ui_.messages().size(), 2);
        EXPECT_TRUE(ui_.messages()[0].text.contains("Crear Carpeta ImagenesWeb"));
        const QString carpetas[] = {raiz, raiz + "/ImagenesWeb"};
        for (qsizetype i = 0; i < ui_.messages().size(); ++i) {
            const QString& texto = ui_.messages()[i].text;
            EXPECT_TRUE(texto.contains("No se pudo crear la carpeta " + carpetas[i] + ": " + raiz + " " +
                                       QString::fromUtf8(c.dice)))
                << texto.toStdString();
            // Paths in the message use this system's separator, never backslashes.
            EXPECT_FALSE(texto.contains(u'\\')) << texto.toStdString();
        }
    }
}

TEST_F(CarpetasImagenesTest, UnaCarpetaEnlazadaDelArbolSeInformaYNadaSeCreaEnOtroLugar) {
    QTemporaryDir otro;
    // IMAGENES is a symbolic link to another folder; the link is reported, Abort stops, and the
    // linked folder stays empty.
    ASSERT_TRUE(QFile::link(otro.path(), db_.folder() + "/IMAGENES"));
    ui_.queueMessageAnswer(core::kAbort);
    CrearCarpetaImagenesWeb("Ventas");
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(
        ui_.messages()[0].text.contains("La carpeta " + db_.folder() + "/IMAGENES es un enlace simbólico"))
        << ui_.messages()[0].text.toStdString();
    EXPECT_TRUE(QDir(otro.path()).isEmpty());
}

TEST_F(CarpetasImagenesTest, ElLogoDeUnaCarpetaSeBuscaSinDistinguirMayusculas) {
    QDir(db_.folder()).mkpath("IMAGENES/ImagenesWeb2");
    // With no logo file present the result is a null image; then a PNG saved under logo.jpg is
    // found through a path with different letter case.
    EXPECT_TRUE(LogoDeCarpeta("Imagenes\\ImagenesWeb2\\").isNull());
    QImage logo(8, 6, QImage::Format_RGB32);
    logo.fill(Qt::red);
    logo.save(db_.folder() + "/IMAGENES/ImagenesWeb2/logo.jpg", "PNG");
    EXPECT_EQ(LogoDeCarpeta("imagenes\\imagenesweb2\\").size(), QSize(8, 6));
}

} // namespace
