// Every reader of a file the operator names (picked, typed, from a setting or a fixed name in the program
// folder) handed each kind of name that is no plain file of a size its use takes: a named pipe with no
// writer, /dev/zero, /dev/urandom, a socket, a folder, a block device, a sparse file of 2 GB. Each is
// refused unread: the test ends at all only because nothing waited on the pipe or read the devices to
// their (missing) end. A reader that speaks says what the file is, naming it as the operator gave it and
// never with words that are not true of it ("not found", a library too old, a file the operator did not
// choose); a quiet one hands back nothing; and the file is left as it was, not replaced by a write.

#include "app/Bases.h"
#include "config/Tema.h"
#include "config/Utilidades.h"
#include "controls/navbar/Iconos.h"
#include "controls/navbar/ModUtilQinBar.h"
#include "data/DB_Dll.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "maintenance/EjecutarScript.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/http/Http.h"
#include "platform/ini/Ini.h"
#include "platform/qinw/LookupDefinitions.h"
#include "support/ArchivosEspeciales.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace kv;

namespace {

// What a reader said: the messages it showed and the failure it raised or handed back.
using Dicho = QStringList;

QString fallaDe(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const core::AppError& e) { // the data layer's errors among them
        return e.description();
    }
    return {};
}

struct Lector {
    const char* nombre;
    // The fixed name it finds in the program folder; empty: it is handed any path.
    QString fijo;
    // Reads the file at `ruta` (native), given as `dada` (the text the operator typed); what it said.
    // It checks on its own that it handed nothing back.
    std::function<Dicho(const QString& ruta, const QString& dada)> leer;
    bool habla; // it tells the operator; a quiet one only hands back nothing
    // What it says of a plain file of any size, when its use takes any (a database); empty: it has a limit.
    QString sinLimite = {};
};

// A reader that tells the operator nothing: `vacio` reads the file and says whether it handed back nothing.
Lector callado(const char* nombre, std::function<bool(const QString& ruta)> vacio) {
    return {nombre,
            {},
            [vacio](const QString& ruta, const QString&) {
                EXPECT_TRUE(vacio(ruta));
                return Dicho{};
            },
            false};
}

class LectoresDeArchivos : public testsupport::ProgramDb {
protected:
    std::vector<Lector> lectores() {
        const QString carpeta = db_.folder();
        return {
            {"el INI del puesto",
             {},
             [](const QString& ruta, const QString&) {
                 EXPECT_EQ(
                     ini::readKey(ruta, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")),
                     QStringLiteral("def"));
                 // A file it could not read is never replaced by a write.
                 EXPECT_FALSE(
                     ini::writeKey(ruta, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
                 return Dicho{};
             },
             false},
            callado("las definiciones de consulta",
                    [](const QString& ruta) { return qinw::readLookupDefinitions(ruta).isEmpty(); }),
            {"las autoridades de certificación de HTTP",
             {},
             [](const QString& ruta, const QString& dada) {
                 http::Request r;
                 r.url = QStringLiteral("https://127.0.0.1:9/");
                 r.caFile = ruta;
                 r.caFileAsGiven = dada;
                 return Dicho{fallaDe([&] { http::send(r); })};
             },
             true},
            {"la base de datos de archivo",
             {},
             [](const QString&, const QString& dada) {
                 // Named as the connection names it: from the program folder.
                 ado::Connection c;
                 const QString falla = fallaDe([&] {
                     c.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=DEMO;Pwd=DEMO;")
                                .arg(dada));
                 });
                 EXPECT_NE(c.state(), ado::adStateOpen);
                 return Dicho{falla};
             },
             true,
             QStringLiteral("no es una base de datos")},
            {"el SQL de una base nueva",
             {},
             [carpeta](const QString& ruta, const QString&) {
                 const QString nueva = QDir(carpeta).filePath(QStringLiteral("nueva.db"));
                 const QString falla = ado::createFileDatabase(nueva, {ruta});
                 EXPECT_FALSE(QFileInfo::exists(nueva));
                 return Dicho{falla};
             },
             true},
            {"el icono de las ventanas", QStringLiteral("quintor.ico"),
             [](const QString&, const QString&) {
                 QWidget ventana;
                 AsignarIcono(&ventana);
                 return Dicho{};
             },
             false},
            {"la copia de archivos",
             {},
             [carpeta](const QString& ruta, const QString&) {
                 const QString destino = QDir(carpeta).filePath(QStringLiteral("copia.bin"));
                 EXPECT_FALSE(CopiarArchivo(ruta, destino));
                 EXPECT_FALSE(QFileInfo::exists(destino));
                 return Dicho{};
             },
             false},
            callado("la sección de estilos de la barra",
                    [](const QString& ruta) { return ModUtilQinBar::FirstStylesSection(ruta).isEmpty(); }),
            callado("los iconos de la barra",
                    [](const QString& ruta) { return barra::LoadPictureFile(ruta).isNull(); }),
            {"una imagen",
             {},
             [](const QString& ruta, const QString& dada) {
                 QString error;
                 EXPECT_TRUE(images::CargarImagen(ruta, &error, dada).isNull());
                 for (const QImage& m : images::Miniaturas(ruta)) EXPECT_TRUE(m.isNull());
                 return Dicho{error, fallaDe([&] { images::CargarPicture(dada); })};
             },
             true},
            {"una imagen guardada en la base",
             {},
             [](const QString&, const QString& dada) {
                 ado::RecordsetPtr rs;
                 gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'FONDO'"), rs,
                                      nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
                 EXPECT_TRUE(rs && !rs->eof());
                 if (!rs || rs->eof()) return Dicho{};
                 const QString falla = fallaDe(
                     [&] { images::GuardarImagenEnCampo(rs->fields(QStringLiteral("imagen")), dada); });
                 EXPECT_TRUE(rs->fields(QStringLiteral("imagen")).value().isNull());
                 gDB().CierraRecordset(rs);
                 return Dicho{falla};
             },
             true},
            {"una imagen copiada al repositorio",
             {},
             [this](const QString&, const QString& dada) {
                 QString carpetaFotos = QStringLiteral("Fotos\\");
                 QString grabado;
                 EXPECT_FALSE(
                     images::GrabarImagenYMiniaturas(carpetaFotos, dada, QStringLiteral("A1"), 0, grabado));
                 EXPECT_FALSE(QFileInfo::exists(QDir(db_.folder()).filePath(QStringLiteral("Fotos/A1.jpg"))));
                 return textos();
             },
             true},
            {"un script SQL",
             {},
             [this](const QString&, const QString& dada) {
                 bool borrado = false;
                 Ejecutar(dada, nullptr, QString(), borrado, false);
                 return textos();
             },
             true},
            {"la lista de conexiones",
             {},
             [](const QString& ruta, const QString&) { return Dicho{fallaDe([&] { LeerBases(ruta); })}; },
             true},
        };
    }
};

mode_t tipo(const QString& ruta) {
    struct stat info {};
    return ::lstat(QFile::encodeName(ruta).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

TEST_F(LectoresDeArchivos, CadaLectorRechazaLoQueNoEsUnArchivoComunDiciendoQueEs) {
    ejecutar(QStringLiteral("INSERT INTO TA_LOGOS (IDLOGO) VALUES ('FONDO')"));
    // Words that would be untrue of a file that is there, of a library that is new enough, or of a file
    // nobody chose.
    const QStringList falsas = {QStringLiteral("No se encontró"), QStringLiteral("No existe"),
                                QStringLiteral("7.77"), QStringLiteral("Elija otro archivo")};
    for (const Lector& lector : lectores()) {
        int n = 0;
        for (const testsupport::ArchivoEspecial& clase : testsupport::archivosEspeciales()) {
            SCOPED_TRACE(std::string(lector.nombre) + " / " + clase.nombre);
            // A name of the program folder, typed as a relative one: the messages name it as typed.
            const QString dada =
                lector.fijo.isEmpty() ? QStringLiteral("entregado%1.dat").arg(++n) : lector.fijo;
            const QString ruta = QDir(db_.folder()).filePath(dada);
            ASSERT_TRUE(clase.hacer(ruta));
            const mode_t antes = tipo(ruta);
            ui_ = ui::ScriptedInteraction();
            QStringList dicho = lector.leer(ruta, dada);
            dicho.removeAll(QString());
            if (lector.habla) {
                ASSERT_FALSE(dicho.isEmpty());
                const QString dice =
                    clase.comun && !lector.sinLimite.isEmpty() ? lector.sinLimite : clase.dice;
                EXPECT_TRUE(std::any_of(dicho.begin(), dicho.end(), [&](const QString& t) {
                    return t.contains(dice) && t.contains(dada);
                })) << dicho.join(u'|').toStdString();
            } else {
                EXPECT_TRUE(textos().isEmpty()) << textos().join(u'|').toStdString();
            }
            for (const QString& t : dicho)
                for (const QString& falsa : falsas) EXPECT_FALSE(t.contains(falsa)) << t.toStdString();
            EXPECT_EQ(tipo(ruta), antes) << "the file was replaced";
            if (QFileInfo(ruta).isDir())
                QDir(ruta).removeRecursively();
            else
                QFile::remove(ruta);
        }
    }
}

} // namespace
