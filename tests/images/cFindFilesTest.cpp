#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "images/cFindFiles.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/Entorno.h"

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

// The type's name and the icon come from the file's name: what it holds is never read (reading the
// program's own database would drop the process's locks on it).
TEST_F(FindFilesTest, TipoEIconoPorElNombreSinLeerElArchivo) {
    testsupport::escribir(ruta("base.db"), QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    testsupport::escribir(ruta("otra.db"), "hola\n");
    EXPECT_EQ(ff_.GetFileType(ruta("base.db")), ff_.GetFileType(ruta("otra.db")));
    EXPECT_EQ(ff_.LoadIcon(16, ruta("base.db")).toImage(), ff_.LoadIcon(16, ruta("otra.db")).toImage());
}

// A desktop of its own: applications and associations in a temporary home, none from the system (only
// its MIME types), and no desktop session for xdg-mime to ask instead.
class ProgramaAsociadoTest : public ::testing::Test {
protected:
    ProgramaAsociadoTest() {
        QDir(casa_.path()).mkpath("datos/applications");
        QDir(casa_.path()).mkpath("config");
        QDir(casa_.path()).mkpath("sistema");
        // The system's MIME types stay, for whoever reads the file's type without xdg-mime's helpers.
        QFile::link("/usr/share/mime", ruta("sistema/mime"));
        QDir(casa_.path()).mkpath("bin");
        // The desktop's own query tool, reached through the test's folder: the one program the test chooses
        // to start.
        QDir(casa_.path()).mkpath("herramientas");
        QFile::link(QStandardPaths::findExecutable("xdg-mime"), ruta("herramientas/xdg-mime"));
    }
    QString ruta(const QString& relativa) const { return casa_.filePath(relativa); }
    QString programa(const QString& nombre) {
        const QString p = ruta("bin/" + nombre);
        testsupport::escribir(p, "#!/bin/sh\n");
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner);
        return p;
    }
    void aplicacion(const QString& archivo, const QString& exec) {
        testsupport::escribir(
            ruta("datos/applications/" + archivo),
            ("[Desktop Entry]\nType=Application\nName=X\nTryExec=nada\nExec=" + exec + "\n").toUtf8());
    }
    void predeterminadas(const QByteArray& lineas) {
        testsupport::escribir(ruta("config/mimeapps.list"), "[Default Applications]\n" + lineas);
    }

    QTemporaryDir casa_;
    testsupport::Entorno datos_{"XDG_DATA_HOME", casa_.filePath("datos")};
    testsupport::Entorno config_{"XDG_CONFIG_HOME", casa_.filePath("config")};
    testsupport::Entorno datosSistema_{"XDG_DATA_DIRS", casa_.filePath("sistema")};
    testsupport::Entorno configSistema_{"XDG_CONFIG_DIRS", casa_.filePath("sistema")};
    testsupport::Entorno herramientas_{"PATH",
                                       casa_.filePath("herramientas") + ":" + qEnvironmentVariable("PATH")};
    testsupport::Entorno escritorio_{"XDG_CURRENT_DESKTOP", std::nullopt};
    testsupport::Entorno kde_{"KDE_FULL_SESSION", std::nullopt};
    cFindFiles ff_;
};

TEST_F(ProgramaAsociadoTest, EsElPredeterminadoDelTipoDelArchivoOVacio) {
    const QString visor = programa("visor");
    const QString otro = programa("notas");
    const QString nota = ruta("nota.txt");
    testsupport::escribir(nota, "hola\n");
    aplicacion("visor.desktop", visor + " %f");
    predeterminadas("text/plain=visor.desktop\n");
    EXPECT_EQ(ff_.GetExecutable(nota), QFileInfo(visor).canonicalFilePath());

    // A vendor's entry kept in its own folder.
    QDir(ruta("datos/applications")).mkpath("acme");
    testsupport::escribir(ruta("datos/applications/acme/notas.desktop"),
                          ("[Desktop Entry]\nExec=" + otro + " %U\n").toUtf8());
    predeterminadas("text/plain=acme-notas.desktop\n");
    EXPECT_EQ(ff_.GetExecutable(nota), QFileInfo(otro).canonicalFilePath());

    // Found on the search path.
    testsupport::Entorno camino("PATH", ruta("bin") + ":" + qEnvironmentVariable("PATH"));
    aplicacion("visor.desktop", "visor --nuevo %f");
    predeterminadas("text/plain=visor.desktop\n");
    EXPECT_EQ(ff_.GetExecutable(nota), QFileInfo(visor).canonicalFilePath());

    aplicacion("visor.desktop", ruta("bin/no-existe") + " %f"); // its program is gone
    EXPECT_EQ(ff_.GetExecutable(nota), "");
    predeterminadas("image/png=visor.desktop\n"); // no default for the file's type
    EXPECT_EQ(ff_.GetExecutable(nota), "");
    EXPECT_EQ(ff_.GetExecutable(ruta("no-existe.txt")), "");
}

// The serial number and label of a mounted volume, as the system reports them: `stat -f` gives the file
// system's identifier (its first word first), findmnt the label.
TEST(FindFilesFunciones, DatosDelVolumenComoLosDaElSistema) {
    cFindFiles ff;
    // The drive C is the root here, as the workstation's paths map it.
    for (const auto& [unidad, carpeta] : {std::pair{QStringLiteral("C"), QStringLiteral("/")},
                                          std::pair{QStringLiteral("/tmp"), QStringLiteral("/tmp")}}) {
        SCOPED_TRACE(unidad.toStdString());
        QProcess stat;
        stat.start("stat", {"-f", "-c", "%i", carpeta});
        ASSERT_TRUE(stat.waitForFinished());
        bool ok = false;
        const quint64 id = stat.readAllStandardOutput().trimmed().toULongLong(&ok, 16);
        ASSERT_TRUE(ok);
        QProcess findmnt;
        findmnt.start("findmnt", {"-n", "-o", "LABEL", "--target", carpeta});
        ASSERT_TRUE(findmnt.waitForFinished());
        const QString etiqueta = QString::fromUtf8(findmnt.readAllStandardOutput()).trimmed();

        qint32 serie = -1;
        QString nombre, sistema;
        ff.GetDriveInfo(unidad, serie, nombre, sistema);
        EXPECT_EQ(quint32(serie), quint32(id >> 32));
        EXPECT_EQ(nombre, etiqueta);
        EXPECT_EQ(sistema, QString::fromLatin1(QStorageInfo(carpeta).fileSystemType()));
    }
    qint32 serie = 7;
    QString nombre, sistema;
    ff.GetDriveInfo("/no/existe/esto", serie, nombre, sistema);
    EXPECT_EQ(serie, 7);
    EXPECT_EQ(nombre, QString(255, QChar(0)));
}

} // namespace
