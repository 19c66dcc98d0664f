#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "images/cFindFiles.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"

using images::cFindFiles;

namespace {

class FindFilesTest : public ::testing::Test {
protected:
    // Creates the files (a trailing "/" makes a folder) with the given number of bytes each.
    void crear(const QStringList& entradas, int bytes = 10) {
        for (const QString& e : entradas) {
            if (e.endsWith(u'/')) {
                QDir().mkpath(dir_.filePath(e));
            } else {
                QDir().mkpath(QFileInfo(dir_.filePath(e)).path());
                testsupport::escribir(dir_.filePath(e), QByteArray(bytes, 'x'));
            }
        }
    }
    QString raiz() const { return dir_.path(); }
    QString ruta(const QString& e) const { return dir_.path() + u'/' + e; }

    QString buscar(const QString& patron, const QString& nombre, int opcion = 1) {
        QString archivo;
        ff_.Find(raiz(), patron, nombre, opcion, archivo);
        return archivo;
    }

    QTemporaryDir dir_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_{ui_};
    cFindFiles ff_;
};

TEST_F(FindFilesTest, ElPrimerArchivoEnOrdenDeNombreSinMayusculasTerminaLaCarpetaYNoUnaCarpeta) {
    crear({"bin/", "include/", "readme.txt", "B.txt", "a.TXT", "bin/openssl.exe"});
    EXPECT_EQ(buscar("", ""), ruta("a.TXT"));
    EXPECT_EQ(ff_.FilesCount(), 1);
    EXPECT_EQ(ff_.ColFiles(), QStringList{ruta("a.TXT")});
    EXPECT_EQ(ff_.DirCount(), 2); // the subfolders are listed but not searched
    EXPECT_DOUBLE_EQ(ff_.TotalSize(), 10);
}

TEST_F(FindFilesTest, ElNombreBuscadoSeComparaConElTituloSinExtensionYBajaALasSubcarpetas) {
    crear({"bin/", "include/", "readme.txt", "bin/libcrypto.dll", "bin/openssl.exe"});
    EXPECT_EQ(buscar("", "openssl"), ruta("bin/openssl.exe"));
    EXPECT_EQ(ff_.FilesCount(), 1);

    // The title is cut before its last ".", so a wanted name with its extension never passes.
    QString archivo = QStringLiteral("previo");
    ff_.Find(raiz(), "", "openssl.exe", 1, archivo);
    EXPECT_EQ(archivo, "previo");
    EXPECT_EQ(ff_.FilesCount(), 0);

    // Option other than 1: the whole title must equal the wanted name, ignoring case.
    EXPECT_EQ(buscar("", "OPENSSL", 0), ruta("bin/openssl.exe"));
    EXPECT_TRUE(buscar("", "openss", 0).isEmpty());
}

TEST_F(FindFilesTest, PatronesMascaraYListaDeExtensiones) {
    crear({"a.txt", "b.PNG", "c.jpg.bak", "exe", "d.exe"});
    struct Caso {
        const char* patron;
        const char* esperado;
    };
    const Caso casos[] = {
        {"*.jpg;*.png", "b.PNG"}, // extensions compare in lower case
        {"jpg;png", "b.PNG"},     {"*.exe", "d.exe"},
        {"exe", "exe"}, // a single entry is a mask exactly as written
        {"*.*", "a.txt"},         {"", "a.txt"},
        {"*.gif;*.bmp", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.patron);
        const QString esperado = *c.esperado ? ruta(QString::fromUtf8(c.esperado)) : QString();
        EXPECT_EQ(buscar(QString::fromUtf8(c.patron), ""), esperado);
    }
    QString ignorado;
    ff_.Find(raiz(), "*.jpg;png;", "", 1, ignorado);
    EXPECT_EQ(ff_.ColExtensions(), (QStringList{"jpg", "png"}));
}

TEST_F(FindFilesTest, FiltrosDeTamanoConSusAvisos) {
    crear({"a_chico.txt"}, 5);
    crear({"b_mediano.txt"}, 50);
    crear({"c_grande.txt"}, 500);
    ff_.setMinFileSize(10);
    EXPECT_EQ(buscar("", ""), ruta("b_mediano.txt"));
    ff_.setMaxFileSize(5); // below the minimum: refused
    EXPECT_EQ(ff_.MaxFileSize(), 0);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              "El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize.");
    ff_.setMinFileSize(100);
    ff_.setMaxFileSize(1000);
    EXPECT_EQ(buscar("", ""), ruta("c_grande.txt"));
    ff_.setMinFileSize(2000);
    EXPECT_EQ(ff_.MinFileSize(), 0);
    EXPECT_EQ(ui_.messages().last().text,
              "El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize.");
}

TEST_F(FindFilesTest, LosLimitesDeDiaNoMiranLaHora) {
    crear({"a_viejo.txt", "b_nuevo.txt"});
    const QDateTime viejo(QDate(2020, 3, 10), QTime(9, 0));
    const QDateTime nuevo(QDate(2024, 6, 1), QTime(20, 30));
    for (const auto& [nombre, cuando] : {std::pair{"a_viejo.txt", viejo}, std::pair{"b_nuevo.txt", nuevo}}) {
        QFile f(ruta(QString::fromUtf8(nombre)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    }
    ff_.setDateLastModifiedFrom(QDate(2024, 6, 1)); // the same day at any hour passes
    EXPECT_EQ(buscar("", ""), ruta("b_nuevo.txt"));
    ff_.setDateLastModifiedFrom(QDate());
    ff_.setDateLastModifiedTo(QDate(2020, 3, 10));
    EXPECT_EQ(buscar("", ""), ruta("a_viejo.txt"));
    ff_.setDateLastModifiedTo(QDate(2019, 1, 1));
    EXPECT_TRUE(buscar("", "").isEmpty());
}

TEST_F(FindFilesTest, AtributosGuardaElValorMasElDeArchivo) {
    crear({"a_solo_lectura.txt", "b_comun.txt"});
    QFile::setPermissions(ruta("a_solo_lectura.txt"), QFileDevice::ReadOwner);
    ff_.setAttributes(0);
    EXPECT_EQ(ff_.Attributes(), 32);
    EXPECT_EQ(buscar("", ""), ruta("b_comun.txt"));
    ff_.setAttributes(1); // read-only archive
    EXPECT_EQ(buscar("", ""), ruta("a_solo_lectura.txt"));
    QFile::setPermissions(ruta("a_solo_lectura.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FindFilesTest, UnNombreConCaracteresProhibidosNoBusca) {
    crear({"a.txt"});
    QSignalSpy fin(&ff_, &cFindFiles::EndSearch);
    QSignalSpy inicio(&ff_, &cFindFiles::InitSearch);
    EXPECT_TRUE(buscar("", "a/b").isEmpty());
    EXPECT_EQ(fin.count(), 1);
    EXPECT_EQ(inicio.count(), 0);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, "Error en nombre de archivo");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);
}

TEST_F(FindFilesTest, DetenerLaBusquedaDejaSinBuscarLasCarpetasSiguientes) {
    crear({"a/uno.txt", "b/dos.txt", "c/tres.txt"});
    QObject::connect(&ff_, &cFindFiles::GetFile, &ff_, [this](const QString&) { ff_.StopSearch(); });
    EXPECT_EQ(buscar("", ""), ruta("a/uno.txt"));
    EXPECT_EQ(ff_.FilesCount(), 1);
    // Without stopping, each sibling folder gives its own file; the first one found is the answer.
    QObject::disconnect(&ff_, &cFindFiles::GetFile, nullptr, nullptr);
    EXPECT_EQ(buscar("", ""), ruta("a/uno.txt"));
    EXPECT_EQ(ff_.FilesCount(), 3);
}

TEST_F(FindFilesTest, UnaCarpetaQueNoExisteNoCambiaElArchivo) {
    QString archivo;
    ff_.Find(raiz() + QStringLiteral("/no_existe"), "", "", 1, archivo);
    EXPECT_TRUE(archivo.isEmpty());
    EXPECT_EQ(ff_.FilesCount(), 0);
}

TEST(FindFilesFunciones, FormatoDeTamanoConLaComaDelLugar) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    cFindFiles ff;
    EXPECT_EQ(ff.GetFormatSize(1023), "1023 bytes");
    EXPECT_EQ(ff.GetFormatSize(1536), "1,50 KB");
    EXPECT_EQ(ff.GetFormatSize(1048576 * 3.5), "3,50 MB");
    EXPECT_EQ(ff.GetFormatSize(1073741824), "1,00 GB");
    QLocale::setDefault(anterior);
}

TEST(FindFilesFunciones, UnidadesRutasYExtensiones) {
    cFindFiles ff;
    EXPECT_EQ(ff.GetDriveType("C"), "DRIVE_FIXED");
    EXPECT_EQ(ff.GetDriveType("C:\\"), "DRIVE_FIXED");
    EXPECT_EQ(ff.GetDriveType("C:"), "DRIVE_NO_ROOT_DIR"); // becomes "C::\"
    EXPECT_TRUE(ff.ColDrives().contains("/"));
    EXPECT_TRUE(ff.DriveIsReady("C"));
    EXPECT_EQ(ff.GetExtension("C:\\x\\foto.tar.GZ"), "GZ");
    EXPECT_EQ(ff.GetExtension("C:\\x\\sin"), "");
    EXPECT_EQ(ff.GetDriveFromPath("C:\\x\\y"), "C:\\");
    EXPECT_EQ(ff.GetDriveFromPath("\\\\srv\\share\\x"), "\\\\srv\\share");
    EXPECT_EQ(ff.GetDriveFromPath("sin\\raiz"), "");
    EXPECT_EQ(ff.CompactPath("C:\\una\\ruta\\bastante\\larga.txt", 13), "C:\\u...a.txt");
    EXPECT_EQ(ff.CompactPath("corta", 10), "corta");
    EXPECT_TRUE(ff.IsDirectory("/tmp"));
    EXPECT_TRUE(ff.FileExist("/tmp/"));
    EXPECT_FALSE(ff.FileExist("/tmp/no-existe-esto"));
}

} // namespace
