/*
 * Checks the picture repository functions inside a temporary program folder. RutaAbsoluta turns a
 * folder or file setting into an absolute path, and MedidaMiniatura sizes each of the five
 * miniatures. GrabarImagenYMiniaturas copies a picture under a code and writes its BMP miniatures
 * into thumbs0 to thumbs4; BorrarImagenYMiniaturas removes them. GrabarImagenYMiniaturas
 * normalises the folder setting passed by reference and returns the stored relative name. Given an
 * error string it hands failures back silently; without one it shows them. Writes go through the
 * core atomic file code, whose fault hook lets tests count steps or make one fail. The last tests
 * cover codes and symbolic links that would lead out of the folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/AtomicFile.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/Entorno.h"

using namespace images;
using testsupport::leer;

namespace {

TEST(RutaAbsolutaTest, Casos) {
    testsupport::CarpetaPrograma programa;
    // The expected program-folder prefix ends in a backslash, matching the Windows-style joins in
    // the results.
    const QString pf = station::programFolder() + u'\\';
    struct Caso {
        const char* ruta;
        QString esperado;
    };
    // Relative settings are joined to the program folder. Drive, UNC and slash-rooted paths are
    // kept as given. Folders gain a trailing backslash and file names do not. 'ab' yields an empty
    // string.
    const Caso casos[] = {
        {"ab", QString()},
        {"Imagenes\\MediosdePago", pf + "Imagenes\\MediosdePago\\"},
        {"Imagenes\\ImagenesWeb\\", pf + "Imagenes\\ImagenesWeb\\"},
        {"C:\\Fotos", "C:\\Fotos\\"},
        {"logo.jpg", pf + "logo.jpg"},
        {"C:\\Fotos\\logo.jpg", "C:\\Fotos\\logo.jpg"},
        {"\\\\servidor\\fotos", "\\\\servidor\\fotos\\"},
        // A folder whose name holds a dot stays a folder.
        {"Imagenes\\v1.2", pf + "Imagenes\\v1.2\\"},
        {"C:\\Datos.2024\\Imagenes", "C:\\Datos.2024\\Imagenes\\"},
        {"Imagenes\\v1.2\\logo.jpg", pf + "Imagenes\\v1.2\\logo.jpg"},
        {"/var/fotos", "/var/fotos\\"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(RutaAbsoluta(QString::fromUtf8(c.ruta)), c.esperado);
    }
}

TEST(MedidaMiniaturaTest, TamanosPorCaja) {
    struct Caso {
        QSize original;
        std::array<QSize, 5> esperadas;
    };
    // The boxes read from these rows are 20x24, 60x80, 100x120, 200x240 and 300x360. 640x480 is
    // width-bound in each, giving 20x15 first; 480x640 is height-bound, giving 18x24. A picture
    // that already fits a box, like 90x100 from the third box on, keeps its size.
    const Caso casos[] = {
        {{640, 480}, {QSize(20, 15), QSize(60, 45), QSize(100, 75), QSize(200, 150), QSize(300, 225)}},
        {{480, 640}, {QSize(18, 24), QSize(60, 80), QSize(90, 120), QSize(180, 240), QSize(270, 360)}},
        {{500, 500}, {QSize(20, 20), QSize(60, 60), QSize(100, 100), QSize(200, 200), QSize(300, 300)}},
        // Two reductions: height first to 21.6 x 24, then width to 20 x 22.22.
        {{90, 100}, {QSize(20, 22), QSize(60, 67), QSize(90, 100), QSize(90, 100), QSize(90, 100)}},
        // 3.6 x 24 is written 4 x 24.
        {{30, 200}, {QSize(4, 24), QSize(12, 80), QSize(18, 120), QSize(30, 200), QSize(30, 200)}},
        {{15, 10}, {QSize(15, 10), QSize(15, 10), QSize(15, 10), QSize(15, 10), QSize(15, 10)}},
        {{1, 1}, {QSize(1, 1), QSize(1, 1), QSize(1, 1), QSize(1, 1), QSize(1, 1)}},
        {{4000, 3000}, {QSize(20, 15), QSize(60, 45), QSize(100, 75), QSize(200, 150), QSize(300, 225)}},
        // A side that rounds to nothing keeps one pixel.
        {{2, 1000}, {QSize(1, 24), QSize(1, 80), QSize(1, 120), QSize(1, 240), QSize(1, 360)}},
        {{1000, 2}, {QSize(20, 1), QSize(60, 1), QSize(100, 1), QSize(200, 1), QSize(300, 1)}},
    };
    for (const Caso& c : casos) {
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message()
                         << c.original.width() << "x" << c.original.height() << " thumbs" << k);
            EXPECT_EQ(MedidaMiniatura(c.original, kCajasMiniaturas[k]), c.esperadas[k]);
        }
    }
    // Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4.
    float a = 0, h = 0;
    // AjustarMedidas gives the unrounded size: 40x5 scaled to width 20 is 20x2.5.
    AjustarMedidas(40, 5, 20, 24, a, h);
    EXPECT_FLOAT_EQ(h, 2.5f);
    EXPECT_EQ(MedidaMiniatura({40, 5}, {20, 24}), QSize(20, 2));
    // 40x7 scales to 20x3.5, which rounds to 4.
    EXPECT_EQ(MedidaMiniatura({40, 7}, {20, 24}), QSize(20, 4));
}

class RepositorioTest : public ::testing::Test {
protected:
    RepositorioTest() {
        // The tree in upper case, the setting in mixed case: one folder.
        QDir(programa_.carpeta()).mkdir("IMAGENES");
    }
    // The distinctive colour lets each miniature be checked at its centre pixel.
    QString fuente(const QString& nombre, QSize medida, const char* formato = "PNG") {
        QImage imagen(medida, QImage::Format_RGB32);
        imagen.fill(QColor(200, 30, 30));
        const QString ruta = fuentes_.filePath(nombre);
        EXPECT_TRUE(imagen.save(ruta, formato));
        return ruta;
    }
    QString enRepositorio(const QString& relativa) const {
        return programa_.carpeta() + QStringLiteral("/IMAGENES/MediosdePago/") + relativa;
    }
    // Sorted relative paths of every file beneath the folder, hidden ones too, so whole trees can
    // be compared.
    QStringList archivosBajo(const QString& carpeta) const {
        QStringList lista;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) lista << it.next().mid(carpeta.size() + 1);
        lista.sort();
        return lista;
    }

    testsupport::CarpetaPrograma programa_;
    QTemporaryDir fuentes_;
    ui::ScriptedInteraction ui_;
    // Declared after ui_ because members are built in declaration order and this one takes ui_
    // from the start of the test.
    ui::ScopedInteraction scoped_{ui_};
    // Written without a trailing backslash; the first store normalises it.
    QString carpeta_ = QStringLiteral("Imagenes\\MediosdePago");
    QString grabado_;
};

TEST_F(RepositorioTest, CopiaExactaYCincoMiniaturasBmpAlTamanoCalculado) {
    const QString origen = fuente("foto.png", {640, 480});
    // The code ' EF ' is stored trimmed; the final true picks the .jpg name.
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, origen, " EF ", 0, grabado_, true));
    EXPECT_EQ(carpeta_, "Imagenes\\MediosdePago\\");
    EXPECT_EQ(grabado_, "Imagenes\\MediosdePago\\EF.jpg");
    EXPECT_EQ(leer(enRepositorio("EF.jpg")), leer(origen)); // a PNG under a ".jpg" name, byte for byte
    const QSize esperadas[] = {{20, 15}, {60, 45}, {100, 75}, {200, 150}, {300, 225}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const QByteArray bmp = leer(enRepositorio(QStringLiteral("thumbs%1/EF.bmp").arg(k)));
        ASSERT_TRUE(bmp.startsWith("BM"));
        QImage miniatura;
        ASSERT_TRUE(miniatura.loadFromData(bmp, "BMP"));
        EXPECT_EQ(miniatura.size(), esperadas[k]);
        // The centre pixel keeps the source colour after scaling.
        EXPECT_EQ(QColor(miniatura.pixel(miniatura.width() / 2, miniatura.height() / 2)),
                  QColor(200, 30, 30));
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(RepositorioTest, UnaImagenFinaTieneSusCincoMiniaturas) {
    const QString origen = fuente("fina.png", {2, 1000});
    QString error;
    EXPECT_TRUE(GrabarImagenYMiniaturas(carpeta_, origen, "FN", 0, grabado_, true, &error));
    EXPECT_EQ(error, "");
    const QSize esperadas[] = {{1, 24}, {1, 80}, {1, 120}, {1, 240}, {1, 360}};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(QImage(enRepositorio(QStringLiteral("thumbs%1/FN.bmp").arg(k))).size(), esperadas[k]) << k;
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(RepositorioTest, UnaMiniaturaQueNoSeGrabaDaFalsoYLasDemasSeGraban) {
    // "thumbs2" taken by a file: its miniature has nowhere to go.
    QDir(programa_.carpeta()).mkpath("IMAGENES/MediosdePago");
    testsupport::escribir(enRepositorio("thumbs2"), "no es una carpeta");
    QString error;
    EXPECT_FALSE(
        GrabarImagenYMiniaturas(carpeta_, fuente("a.png", {640, 480}), "EF", 0, grabado_, true, &error));
    EXPECT_EQ(error,
              "No se pudieron grabar las miniaturas de la imagen Imagenes\\MediosdePago\\EF.jpg:\r\n"
              "Imagenes\\MediosdePago\\thumbs2\\EF.bmp");
    // The miniatures for the other four boxes are still written.
    for (int k : {0, 1, 3, 4})
        EXPECT_TRUE(QFile::exists(enRepositorio(QStringLiteral("thumbs%1/EF.bmp").arg(k))));
    EXPECT_TRUE(ui_.messages().isEmpty()); // the caller says so
}

TEST_F(RepositorioTest, SecuenciaYExtensionPropiaSinElIndicadorJpg) {
    const QString origen = fuente("foto.png", {30, 200});
    // Sequence 3 appends _3, and false keeps the source's .png extension; the miniature name
    // carries neither.
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, origen, "QR", 3, grabado_, false));
    EXPECT_EQ(grabado_, "Imagenes\\MediosdePago\\QR_3.png");
    EXPECT_EQ(leer(enRepositorio("QR_3.png")), leer(origen));
    QImage miniatura(enRepositorio("thumbs0/QR.bmp"));
    // 30x200 fitted to 24 high is 3.6 wide, written 4.
    EXPECT_EQ(miniatura.size(), QSize(4, 24));
}

TEST_F(RepositorioTest, ElArchivoGrabadoComoOrigenNoSeCopiaYRehaceLasMiniaturas) {
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, fuente("a.png", {640, 480}), "logo", 0, grabado_));
    int escrituras = 0;
    // The hook sees each step of every atomic write; counting 'rename' counts completed writes.
    core::setAtomicFaultHook([&](const QString& paso) {
        if (paso == QLatin1String("rename")) ++escrituras;
        return QString();
    });
    const QString mismo = RutaAbsoluta(carpeta_) + "logo.jpg";
    EXPECT_TRUE(GrabarImagenYMiniaturas(carpeta_, mismo, "logo", 0, grabado_));
    core::setAtomicFaultHook({});
    EXPECT_EQ(escrituras, 5); // the five miniatures, no copy
}

TEST_F(RepositorioTest, UnOrigenQueNoEsImagenSeCopiaPeroNoDaMiniaturas) {
    const QString origen = fuentes_.filePath("no-imagen.png");
    testsupport::escribir(origen, "esto no es una imagen");
    QString error;
    EXPECT_FALSE(GrabarImagenYMiniaturas(carpeta_, origen, "X", 0, grabado_, true, &error));
    EXPECT_EQ(error,
              "La imagen Imagenes\\MediosdePago\\X.jpg no se pudo leer como imagen: no se crearon sus "
              "miniaturas.");
    // The bytes are copied unchanged, and no miniature folder is created.
    EXPECT_EQ(leer(enRepositorio("X.jpg")), QByteArray("esto no es una imagen"));
    EXPECT_EQ(archivosBajo(programa_.carpeta() + "/IMAGENES/MediosdePago"), QStringList{"X.jpg"});
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(RepositorioTest, SinLaCarpetaPadreLaCopiaFallaConSuMensaje) {
    QString carpeta = QStringLiteral("NoHay\\Fotos\\");
    const QString origen = fuente("a.png", {10, 10});
    // NoHay is never created, so the copy fails; with no error string passed, the message is shown
    // with OK only.
    EXPECT_FALSE(GrabarImagenYMiniaturas(carpeta, origen, "EF", 0, grabado_));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              "No se pudo cargar la imagen " + origen + "\r\nen NoHay\\Fotos\\EF.jpg");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kOkOnly);
}

TEST_F(RepositorioTest, UnaEscrituraFallidaDejaElArchivoAnteriorYLoDice) {
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, fuente("a.png", {10, 10}), "EF", 0, grabado_));
    const QByteArray antes = leer(enRepositorio("EF.jpg"));
    // Failing the flush step abandons this write, so the earlier EF.jpg stays as it was.
    core::setAtomicFaultHook([](const QString& paso) {
        return paso == QLatin1String("flush") ? QStringLiteral("disco lleno") : QString();
    });
    EXPECT_FALSE(GrabarImagenYMiniaturas(carpeta_, fuente("b.png", {20, 20}), "EF", 0, grabado_));
    core::setAtomicFaultHook({});
    EXPECT_EQ(leer(enRepositorio("EF.jpg")), antes);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.startsWith("No se pudo cargar la imagen "));
}

TEST_F(RepositorioTest, CodigosQueSalenDeLaCarpetaSeRechazanSinEscribirNada) {
    const QString origen = fuente("a.png", {10, 10});
    // A snapshot of the whole program folder, compared after every refused code.
    const QStringList fuera = archivosBajo(programa_.carpeta());
    for (const char* codigo :
         {"../x", "..", "a/b", "a\\b", "C:x", "a*b", "a?b", "\"q\"", "a<b", "a>b", "a|b", "..\\..\\fuera"}) {
        SCOPED_TRACE(codigo);
        ui_ = ui::ScriptedInteraction();
        EXPECT_FALSE(GrabarImagenYMiniaturas(carpeta_, origen, QString::fromUtf8(codigo), 0, grabado_));
        ASSERT_EQ(ui_.messages().size(), 1);
        // The message quotes the trimmed code.
        EXPECT_EQ(ui_.messages()[0].text, MensajeNombreInseguro(QString::fromUtf8(codigo).trimmed()));
        // Deleting with the same code removes nothing either.
        BorrarImagenYMiniaturas(carpeta_, QString::fromUtf8(codigo), 0);
    }
    EXPECT_EQ(archivosBajo(programa_.carpeta()), fuera);
    // A double dot anywhere in a name is refused, a single dot is allowed, and the empty name
    // passes.
    EXPECT_FALSE(NombreSeguro("a..b"));
    EXPECT_TRUE(NombreSeguro("VISA.CR"));
    EXPECT_TRUE(NombreSeguro(""));
}

TEST_F(RepositorioTest, BorrarQuitaTodasLasExtensionesYMiniaturasDelCodigoYNadaMas) {
    const QString origen = fuente("a.png", {50, 50});
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, origen, "EF", 0, grabado_));
    ASSERT_TRUE(GrabarImagenYMiniaturas(carpeta_, origen, "TJ", 0, grabado_));
    // Other extensions of EF and its paste temporary, next to the TJ picture.
    for (const char* e : {"EF.jpeg", "EF.bmp", "EF.gif", "EF.png", "TMP_EF.jpg"})
        testsupport::escribir(enRepositorio(QString::fromUtf8(e)), "x");
    // The code is trimmed. Every extension of EF and its miniatures go, while TMP_EF.jpg and
    // everything of TJ stay.
    BorrarImagenYMiniaturas(carpeta_, " EF ", 0);
    QStringList quedan = archivosBajo(programa_.carpeta() + "/IMAGENES/MediosdePago");
    EXPECT_EQ(quedan, (QStringList{"TJ.jpg", "TMP_EF.jpg", "thumbs0/TJ.bmp", "thumbs1/TJ.bmp",
                                   "thumbs2/TJ.bmp", "thumbs3/TJ.bmp", "thumbs4/TJ.bmp"}));
    // Emptied miniature folders are kept.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(QDir(enRepositorio(QStringLiteral("thumbs%1").arg(k))).exists());
}

// A folder on the way that is a symbolic link (the picture folder, its parent or a miniature folder)
// carries no write and no delete elsewhere; the rest of the repository goes on as before.
TEST_F(RepositorioTest, UnaCarpetaEnlazadaNoLlevaLasImagenesAOtroLugar) {
    const QString origen = fuente("a.png", {50, 50});
    const struct {
        const char* enlace; // under the program folder
        bool copia;         // the picture itself is stored
        // The refusal template for the linked folder; it is empty where the picture is still
        // stored.
        QString refusal;
    } casos[] = {
        {"IMAGENES/MediosdePago", false, "La carpeta %1 es un enlace simbólico"},
        {"IMAGENES", false, "La carpeta %1 es un enlace simbólico"},
        {"IMAGENES/MediosdePago/thumbs2", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.enlace);
        testsupport::CarpetaPrograma programa;
        QTemporaryDir otro;
        // The real tree, then the linked folder replaced by a link to a folder elsewhere.
        ASSERT_TRUE(QDir(programa.carpeta()).mkpath("IMAGENES/MediosdePago/thumbs2"));
        const QString enlace = programa.ruta(QString::fromUtf8(c.enlace));
        ASSERT_TRUE(QDir(enlace).removeRecursively());
        // Where the linked picture folder leads: files of the same names wait there.
        const QString prefijo = QString::fromUtf8(c.enlace) == QLatin1String("IMAGENES")
                                    ? QStringLiteral("MediosdePago/")
                                    : QString();
        ASSERT_TRUE(QDir(otro.path()).mkpath(prefijo + "thumbs2"));
        ASSERT_TRUE(QFile::link(otro.path(), enlace));
        const QStringList ajenosAntes = {prefijo + "EF.bmp", prefijo + "EF.png"};
        // Decoys with the names a write or delete of EF would touch.
        for (const QString& a : ajenosAntes) testsupport::escribir(QDir(otro.path()).filePath(a), "ajena");
        ui_ = ui::ScriptedInteraction();

        QString carpeta = carpeta_;
        // The store and the delete both run before anything is checked, so a delete through the
        // link would remove the decoys.
        const bool grabado = GrabarImagenYMiniaturas(carpeta, origen, "EF", 0, grabado_);
        BorrarImagenYMiniaturas(carpeta_, "EF", 0);

        EXPECT_FALSE(grabado);
        // Nothing reached the other folder, and nothing of it was deleted.
        QStringList ajenos;
        QDirIterator it(otro.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) ajenos << it.next().mid(otro.path().size() + 1);
        ajenos.sort();
        EXPECT_EQ(ajenos, ajenosAntes);
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
        // With thumbs2 linked, the picture is still stored and no message is shown, though the
        // call returns false.
        if (c.copia) {
            EXPECT_TRUE(ui_.messages().isEmpty());
        } else {
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_EQ(ui_.messages()[0].text,
                      "No se pudo cargar la imagen " + origen + "\r\nen Imagenes\\MediosdePago\\EF.jpg\r\n" +
                          QString(c.refusal).arg(enlace) + ": no se escribe a través de ella.");
        }
    }
}

TEST_F(RepositorioTest, UnaCarpetaEnlazadaNoSeCrea) {
    QTemporaryDir otro;
    ASSERT_TRUE(QFile::link(otro.path(), programa_.ruta("IMAGENES/Fotos")));
    QString error;
    // The link is refused even though the requested path lies below it, and the error names the
    // link itself.
    EXPECT_FALSE(CrearCarpeta("IMAGENES\\Fotos\\thumbs0", &error));
    EXPECT_EQ(error, "La carpeta " + programa_.ruta("IMAGENES/Fotos") +
                         " es un enlace simbólico: no se escribe a través de ella.");
    EXPECT_TRUE(QDir(otro.path()).isEmpty());
    // An ordinary new folder is still created.
    EXPECT_TRUE(CrearCarpeta("IMAGENES\\Propia"));
}

} // namespace
