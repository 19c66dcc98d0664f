/*
 * Checks how the navigation bar finds its image folder, maps an item key and button state to an
 * icon file, refuses keys that would reach outside that folder, and fits a picture into its icon
 * box without enlarging it. The fixture's program folder, `carpeta` and `png` helpers create real
 * folders and files. The `UtilQin` tests then read the chosen file, the fitted rectangle and the
 * decoded picture through `disposicion().vistas` and `estado().items`. Several tests rely on the
 * bar reading the files again at each new layout, which is started by hovering, enabling or
 * `ApplyColorStyle`.
 */
#include "controls/navbar/Iconos.h"
#include "controls/navbar/UtilQin.h"

#include "BarraFixture.h"
#include "BarraPrueba.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using kv::UtilQin;
using namespace kv::barra;

namespace {

class IconosTest : public testsupport::BarraFixture {
protected:
    // Windows path text of a folder of the program folder, ending in "\".
    QString texto(const QString& relativa) { return QDir::toNativeSeparators(carpeta(relativa)) + u'\\'; }
    // Looks up the key's index with `FindItem` and indexes the layout's views with it. `at()`
    // range-checks that index, so a key the bar lacks ends the test with an exception instead of
    // reading out of range.
    const VistaItem& vista(const UtilQin& b, const QString& clave) {
        return b.disposicion().vistas.at(size_t(b.estado().FindItem(clave)));
    }
    // Same lookup as `vista`, but into the state's items, which carry `HasIcon` and `IconFile`.
    const Item& item(const UtilQin& b, const QString& clave) {
        return b.estado().items.at(size_t(b.estado().FindItem(clave)));
    }
};

// With no folder named by the bar, the search order is tested by adding folders to the program
// folder one at a time. Each result uses backslashes and ends in one.
TEST_F(IconosTest, CarpetaDeImagenes) {
    // Nothing beside the program: the program folder itself.
    EXPECT_EQ(ResolveImageFolder(QString()), QDir::toNativeSeparators(programa_.carpeta()) + u'\\');
    // Once `imagenes/img_menu` exists, it is chosen over the bare program folder.
    carpeta("imagenes/img_menu");
    EXPECT_TRUE(ResolveImageFolder(QString()).endsWith(QStringLiteral("imagenes\\img_menu\\")));
    // The next two checks show the result no longer passes through `imagenes`.
    carpeta("IMG_MENU"); // found ignoring case, and before "imagenes\img_menu"
    EXPECT_TRUE(ResolveImageFolder(QString()).endsWith(QStringLiteral("\\img_menu\\")));
    EXPECT_FALSE(ResolveImageFolder(QString()).contains(QStringLiteral("imagenes")));
    // A folder the bar names wins over the program's.
    const QString propia = texto(QStringLiteral("propia"));
    // A folder the bar names is trimmed of surrounding spaces and given back its trailing
    // backslash. `chopped(1)` strips the separator that `texto` added, and the result must equal
    // `texto`'s form again.
    EXPECT_EQ(ResolveImageFolder(QStringLiteral("  ") + propia.chopped(1) + QStringLiteral("  ")), propia);
    // A named folder that does not exist falls back to the program search, which now finds
    // `IMG_MENU`.
    EXPECT_TRUE(ResolveImageFolder(QStringLiteral("no\\existe")).endsWith(QStringLiteral("\\img_menu\\")));
}

TEST_F(IconosTest, NuncaSeBuscaEnLaCarpetaActual) {
    // An `img_menu` folder exists only in this temporary directory, which becomes the current
    // directory, so a relative name could only match it through the current directory.
    QTemporaryDir otra;
    QDir(otra.path()).mkpath(QStringLiteral("img_menu"));
    const QString antes = QDir::currentPath();
    QDir::setCurrent(otra.path());
    // The current directory is restored before any assertion, so a failure cannot leave it changed
    // for later tests.
    const QString f = ResolveImageFolder(QStringLiteral("img_menu"));
    QDir::setCurrent(antes);
    // The program folder has no `img_menu` in this test, so the answer is the program folder
    // itself.
    EXPECT_EQ(f, QDir::toNativeSeparators(programa_.carpeta()) + u'\\');
}

TEST_F(IconosTest, ArchivosDeUnaClave) {
    const QString f = texto(QStringLiteral("img_menu"));
    png(programa_.ruta("img_menu/NUEVO.png"), 16, 16);
    png(programa_.ruta("img_menu/nuevo_OVER.png"), 16, 16);
    EXPECT_EQ(IconFilePath(f, "NUEVO"), f + "NUEVO.png");
    // The returned text keeps the key as given and writes the state in lower case, even though the
    // file on disk is spelled `nuevo_OVER.png`.
    EXPECT_EQ(StateIconFilePath(f, "NUEVO", "Over"), f + "NUEVO_over.png"); // the file found ignoring case
    // With no `NUEVO_dis` file the state lookup returns empty. Falling back to the normal icon
    // happens in the bar, as `ElIconoDelEstadoDelBoton` shows.
    EXPECT_EQ(StateIconFilePath(f, "NUEVO", "dis"), QString());
    // An empty folder or an empty key also gives an empty path.
    EXPECT_EQ(IconFilePath(QString(), "NUEVO"), QString());
    EXPECT_EQ(IconFilePath(f, QString()), QString());
}

TEST_F(IconosTest, UnaClaveSoloNombraArchivosDeLaCarpeta) {
    const QString f = texto(QStringLiteral("img_menu"));
    carpeta("img_menu/sub");
    // Real files exist in a subfolder and one level above `img_menu`, so any rejected key below
    // would name an existing file if it were accepted.
    png(programa_.ruta("img_menu/sub/X.png"), 8, 8);
    png(programa_.ruta("SECRETO.png"), 8, 8);
    // Letters, spaces, dots, underscores and hyphens pass. A backslash, a slash, a bare `..`, a
    // drive colon or a wildcard rejects the key.
    const struct {
        const char* clave;
        bool segura;
    } casos[] = {
        {"NUEVO", true},
        {"UNIDAD DE NEGOCIO", true},
        {"PROCESAR CON I.A.", true},
        {"A_B-C", true},
        {"SUB\\X", false},
        {"sub/X", false},
        {"..\\SECRETO", false},
        {"../SECRETO", false},
        {"..", false},
        {"C:X", false},
        {"A*", false},
    };
    // The key is streamed with the failure, so a wrong case is named in the output.
    for (const auto& c : casos) EXPECT_EQ(ClaveSegura(QString::fromUtf8(c.clave)), c.segura) << c.clave;
    // Rejected keys give an empty path even though `..\SECRETO.png` and `sub\X.png` exist.
    EXPECT_EQ(IconFilePath(f, "..\\SECRETO"), QString());
    EXPECT_EQ(IconFilePath(f, "SUB\\X"), QString());
    // The state part is checked too: a state carrying separators and `..` is refused, even with
    // the acceptable key `SUB`.
    EXPECT_EQ(StateIconFilePath(f, "SUB", "\\..\\..\\SECRETO"), QString());

    UtilQin b;
    b.InitProperties();
    b.LoadIconsFromFolder(f);
    // The bar still accepts an item under a rejected key, but gives it no icon file and `HasIcon`
    // false.
    EXPECT_TRUE(b.AddItem("../SECRETO", "x"));
    EXPECT_TRUE(item(b, "../SECRETO").IconFile.isEmpty());
    EXPECT_FALSE(item(b, "../SECRETO").HasIcon);
}

TEST_F(IconosTest, ElIconoDelEstadoDelBoton) {
    // Red, green and gray files serve as `NUEVO`'s normal, over and dis pictures. `BORRAR` has
    // only a normal file.
    png(programa_.ruta("img_menu/NUEVO.png"), 16, 16, Qt::red);
    png(programa_.ruta("img_menu/NUEVO_over.png"), 16, 16, Qt::green);
    png(programa_.ruta("img_menu/NUEVO_dis.png"), 16, 16, Qt::gray);
    png(programa_.ruta("img_menu/BORRAR.png"), 16, 16, Qt::red);
    UtilQin b;
    b.resize(80, 600);
    b.InitProperties();
    // `RefreshIcons` loads icons from the folder `ResolveImageFolder` resolves, here the program's
    // `img_menu`.
    b.RefreshIcons();
    const QString f = ResolveImageFolder(QString());
    EXPECT_TRUE(f.endsWith(QStringLiteral("img_menu\\")));
    EXPECT_TRUE(item(b, "NUEVO").HasIcon);
    EXPECT_EQ(vista(b, "NUEVO").archivoIcono, f + "NUEVO.png");
    EXPECT_FALSE(item(b, "REPORTE").HasIcon);

    // Hovering item 0, `NUEVO`, switches its view to the over file.
    testsupport::moverA(b, testsupport::centroItem(b, 0));
    EXPECT_EQ(vista(b, "NUEVO").archivoIcono, f + "NUEVO_over.png");
    b.SetActive("NUEVO");
    // Moving the pointer to the bar's bottom-right corner ends the hover, yet the active item
    // keeps the over file.
    testsupport::moverA(b, QPoint(79, 599));
    EXPECT_EQ(vista(b, "NUEVO").archivoIcono, f + "NUEVO_over.png"); // active
    b.SetItemEnabled("NUEVO", false);
    // Disabled wins over active: the dis file is shown.
    EXPECT_EQ(vista(b, "NUEVO").archivoIcono, f + "NUEVO_dis.png");
    // Without state files the normal icon stands for every state.
    b.SetItemEnabled("BORRAR", false);
    EXPECT_EQ(vista(b, "BORRAR").archivoIcono, f + "BORRAR.png");
    b.SetItemEnabled("BORRAR", true);
    // Hovering item 1, `BORRAR`, which has no over file, keeps the normal file.
    testsupport::moverA(b, testsupport::centroItem(b, 1));
    EXPECT_EQ(vista(b, "BORRAR").archivoIcono, f + "BORRAR.png");

    // A file deleted after it was found: the next load shows the built-in picture.
    QFile::remove(programa_.ruta("img_menu/BORRAR.png"));
    // Adding `BORRAR` again reloads its icon from the now missing file, clearing `HasIcon`.
    // `imagenCelda` for cell 1 is expected to be 1.
    b.AddItem("BORRAR", "Borrar");
    EXPECT_FALSE(item(b, "BORRAR").HasIcon);
    EXPECT_EQ(b.estado().imagenCelda[1], 1);
}

TEST_F(IconosTest, LosIconosNuncaSeAgrandan) {
    struct Caso {
        int w, h, iconPx;
        QSize esperado;
    };
    // Each case is a picture size, an `IconPx` limit and the size expected in a 56 by 56 box.
    // 16x16 at 32 stays 16x16, 64x32 at 32 halves to 32x16, 100x100 at 42 becomes 42x42, and with
    // limit 0 the box itself limits, so 200x100 becomes 56x28.
    const Caso casos[] = {
        {16, 16, 32, {16, 16}},   {64, 32, 32, {32, 16}},  {32, 64, 32, {16, 32}},
        {100, 100, 42, {42, 42}}, {200, 100, 0, {56, 28}}, // IconPx 0 (before the properties are set): the
                                                           // whole box
    };
    for (const Caso& c : casos) {
        const QRect r = AjusteIcono(c.w, c.h, c.iconPx, 56, 56);
        EXPECT_EQ(r.size(), c.esperado) << c.w << "x" << c.h << " at " << c.iconPx;
        // Every fitted rectangle is centred in the box.
        EXPECT_EQ(r.center(), QRect(0, 0, 56, 56).center()) << c.w << "x" << c.h;
    }
    // Larger than a low box: placed at its top, never at a negative position.
    EXPECT_EQ(AjusteIcono(100, 100, 42, 56, 34), QRect(7, 0, 42, 42));
    // A zero picture width or a zero box width gives an empty rectangle.
    EXPECT_TRUE(AjusteIcono(0, 10, 32, 56, 34).isEmpty());
    EXPECT_TRUE(AjusteIcono(10, 10, 32, 0, 34).isEmpty());

    png(programa_.ruta("img_menu/NUEVO.png"), 64, 32, Qt::red);
    png(programa_.ruta("img_menu/BORRAR.png"), 16, 16, Qt::red);
    UtilQin b;
    b.resize(80, 600);
    b.InitProperties();
    // `IconPx` is set before `RefreshIcons`, so the 64x32 picture is fitted to 32x16 and the 16x16
    // one is not enlarged.
    b.setIconPx(32);
    b.RefreshIcons();
    EXPECT_EQ(vista(b, "NUEVO").destinoIcono.size(), QSize(32, 16));
    EXPECT_EQ(vista(b, "BORRAR").destinoIcono.size(), QSize(16, 16));
    // Drawn in the centre of the icon box.
    QImage img(b.size(), QImage::Format_RGB32);
    b.render(&img);
    // `cajaIcono` is in twips. The test divides by 15 to reach the pixels of the rendered image.
    const QRect caja =
        QRectF(vista(b, "BORRAR").cajaIcono.topLeft() / 15, vista(b, "BORRAR").cajaIcono.size() / 15)
            .toRect();
    EXPECT_EQ(img.pixelColor(caja.center()), QColor(Qt::red));
    // Ten pixels right of centre is outside the 16-pixel icon, which spans only 8 either side.
    EXPECT_NE(img.pixelColor(caja.center() + QPoint(10, 0)), QColor(Qt::red));

    // A file replaced by another picture shows at the next layout.
    png(programa_.ruta("img_menu/BORRAR.png"), 8, 24, Qt::blue);
    // `ApplyColorStyle` starts a new layout, which reads the 8x24 replacement. It fits under 32,
    // so it keeps its size.
    b.ApplyColorStyle(3);
    EXPECT_EQ(vista(b, "BORRAR").destinoIcono.size(), QSize(8, 24));
}

// Nothing is kept between paints: a file replaced by another of the same size and time of last change
// shows its own picture at the next layout.
TEST_F(IconosTest, CadaDibujoLeeElArchivoOtraVez) {
    // Uncompressed pictures, so both files have the same size whatever their colour.
    auto ppm = [](char r, char g, char b) {
        // Binary PPM header for a 2 by 2 image with channel maximum 255, followed by four RGB
        // pixels. Every colour gives the same 23-byte file.
        QByteArray bytes("P6\n2 2\n255\n");
        for (int i = 0; i < 4; ++i) bytes.append(r).append(g).append(b);
        return bytes;
    };
    carpeta(QStringLiteral("img_menu"));
    const QString ruta = programa_.ruta("img_menu/BORRAR.png");
    testsupport::escribir(ruta, ppm(char(255), 0, 0));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    // The first write's modification time is kept, so it can be put back after the rewrite.
    const QDateTime cuando = archivo.fileTime(QFileDevice::FileModificationTime);
    archivo.close();
    UtilQin b;
    b.resize(80, 600);
    b.InitProperties();
    b.RefreshIcons();
    ASSERT_TRUE(item(b, "BORRAR").HasIcon);
    // `icono` holds the decoded picture, and pixel (0,0) tells which file's content was read.
    EXPECT_EQ(vista(b, "BORRAR").icono.pixelColor(0, 0), QColor(Qt::red));

    testsupport::escribir(ruta, ppm(0, 0, char(255)));
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    // With the old time restored, both files match in size and time, so only a fresh read can tell
    // them apart. The next `ASSERT` confirms the file system kept the time.
    ASSERT_TRUE(archivo.setFileTime(cuando, QFileDevice::FileModificationTime));
    archivo.close();
    ASSERT_EQ(QFileInfo(ruta).lastModified(), cuando);
    // A new layout. A picture kept from the earlier load would still read red here.
    b.ApplyColorStyle(3);
    EXPECT_EQ(vista(b, "BORRAR").icono.pixelColor(0, 0), QColor(Qt::blue));
}

// An item's icon comes from the icon folder only: SetItemIcon answers false and changes nothing.
TEST_F(IconosTest, SetItemIconNoCambiaNada) {
    // A picture outside the icon folder is offered to `SetItemIcon` for two items, under lowercase
    // keys.
    png(programa_.ruta("propio.png"), 16, 16, Qt::blue);
    UtilQin b;
    b.resize(80, 600);
    b.InitProperties();
    for (const char* clave : {"GRABAR", "CERRAR"}) {
        SCOPED_TRACE(clave);
        // Icon state is captured first, so the checks hold whether or not the item had an icon.
        const bool conIcono = item(b, clave).HasIcon;
        const QString archivo = vista(b, clave).archivoIcono;
        EXPECT_FALSE(b.SetItemIcon(QString::fromLatin1(clave).toLower(), programa_.ruta("propio.png")));
        EXPECT_EQ(item(b, clave).HasIcon, conIcono);
        EXPECT_EQ(vista(b, clave).archivoIcono, archivo);
        EXPECT_NE(vista(b, clave).archivoIcono, programa_.ruta("propio.png"));
    }
}

} // namespace
