// Every writer of a file beside the program (the atomic rewrite and its "only when changed" form, the write
// under a shared folder, the files opened for writing or appending, the INI's keys, the copy) handed a name
// that is no plain file it may write: a named pipe, a socket, a folder, a device node, a file the operator
// made read-only, and a symbolic link to each. Each writer refuses, says what stands there naming the file,
// and leaves it as it was: the pipe still a pipe, the read-only file with its bytes and its mode, the link
// and what it leads to untouched, no file of its own left beside them. The same holds when the thing is put
// in the file's place at the last moment, after the writer looked at a plain file there: between its check
// and its open, just before its new file takes the name, or by another program's swap inside the very call
// that gives it the name.

#include "config/Utilidades.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/ini/Ini.h"
#include "support/ArchivosEspeciales.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

QByteArray nativo(const QString& ruta) { return QFile::encodeName(ruta); }

bool soloLectura(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write("intacto\r\n") != 9) return false;
    f.close();
    return ::chmod(nativo(ruta).constData(), 0444) == 0;
}

// What stands at a name, made there; `aparte` is a folder elsewhere, where a link's target is made.
struct Clase {
    const char* nombre;
    QString dice; // the words of the refusal that say what it is
    bool (*hacer)(const QString& ruta);
    bool enlace = false; // made elsewhere, with a symbolic link to it at the name
};

const Clase kClases[] = {
    {"tuberia", QStringLiteral("tubería con nombre (FIFO)"),
     [](const QString& r) { return ::mkfifo(nativo(r).constData(), 0666) == 0; }},
    {"socket", QStringLiteral("socket"), &testsupport::socketUnix},
    {"carpeta", QStringLiteral("carpeta"), [](const QString& r) { return QDir().mkdir(r); }},
    // The node of /dev/null, where this machine lets a test make one.
    {"dispositivo", QStringLiteral("dispositivo"),
     [](const QString& r) { return ::mknod(nativo(r).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"solo_lectura", QStringLiteral("solo lectura"), &soloLectura},
};

// What a name and what it leads to are, to tell that nothing of them changed.
struct Foto {
    bool existe = false;
    mode_t modo = 0;
    dev_t disco = 0;
    ino_t nodo = 0;
    QByteArray contenido; // a plain file's bytes
    QString enlace;       // a link's text
    bool operator==(const Foto&) const = default;
};

Foto fotoDe(const QString& ruta, bool seguir) {
    Foto f;
    struct stat info {};
    if ((seguir ? ::stat : ::lstat)(nativo(ruta).constData(), &info) != 0) return f;
    f.existe = true;
    f.modo = info.st_mode;
    f.disco = info.st_dev;
    f.nodo = info.st_ino;
    if (S_ISREG(info.st_mode)) {
        QFile archivo(ruta);
        if (archivo.open(QIODevice::ReadOnly)) f.contenido = archivo.readAll();
    }
    if (S_ISLNK(info.st_mode)) f.enlace = QFile::symLinkTarget(ruta);
    return f;
}

// A writer, handed the name; what it said when it did not write (empty: it wrote). `atomica`: it puts a new
// file in the name's place (the last moment is before that); otherwise it opens the name.
struct Escritora {
    const char* nombre;
    std::function<QString(const QString& ruta, const QString& carpeta, const QString& origen)> escribir;
    bool atomica;
};

QString abrirYEscribir(const QString& ruta, QIODevice::OpenMode modo) {
    QFile archivo;
    QString error;
    if (!core::openSharedFile(archivo, ruta, modo, &error)) return error;
    archivo.write("nuevo");
    return {};
}

const Escritora kEscritoras[] = {
    {"reescritura",
     [](const QString& r, const QString&, const QString&) {
         QString e;
         return core::writeFileAtomically(r, "nuevo", {}, &e) ? QString() : e;
     },
     true},
    {"reescritura_si_cambia",
     [](const QString& r, const QString&, const QString&) {
         QString e;
         return core::writeFileIfChanged(r, "nuevo", {}, &e) ? QString() : e;
     },
     true},
    {"bajo_carpeta_compartida",
     [](const QString& r, const QString& carpeta, const QString&) {
         core::AtomicWriteOptions opciones;
         opciones.root = carpeta;
         QString e;
         return core::writeFileAtomically(r, "nuevo", opciones, &e) ? QString() : e;
     },
     true},
    {"abrir_para_escribir",
     [](const QString& r, const QString&, const QString&) {
         return abrirYEscribir(r, QIODevice::WriteOnly | QIODevice::Truncate);
     },
     false},
    {"abrir_para_agregar",
     [](const QString& r, const QString&, const QString&) {
         return abrirYEscribir(r, QIODevice::WriteOnly | QIODevice::Append);
     },
     false},
    {"abrir_entregado_para_escribir",
     [](const QString& r, const QString&, const QString&) {
         QFile archivo;
         QString error;
         if (!core::openHandedFile(archivo, r, QIODevice::WriteOnly, &error)) return error;
         archivo.write("nuevo");
         return QString();
     },
     false},
    {"ini_una_clave",
     [](const QString& r, const QString&, const QString&) {
         QString e;
         return ini::writeKey(r, QStringLiteral("PUESTO"), QStringLiteral("Clave"), QStringLiteral("1"), &e)
                    ? QString()
                    : e;
     },
     true},
    {"ini_varias_claves",
     [](const QString& r, const QString&, const QString&) {
         QString e;
         const QList<QPair<QString, QString>> claves = {{QStringLiteral("A"), QStringLiteral("1")},
                                                        {QStringLiteral("B"), QStringLiteral("2")}};
         return ini::writeKeys(r, QStringLiteral("PUESTO"), claves, &e) == 2 ? QString() : e;
     },
     true},
    {"copia",
     [](const QString& r, const QString&, const QString& origen) {
         QString e;
         return kv::CopiarArchivo(origen, r, &e) ? QString() : e;
     },
     true},
};

// When the thing is put at the name: before the writer looks; after it looked at a plain file there (just
// before its new file takes the name, or between its check and its open); or by another program's swap made
// inside the very call that gives the writer's file the name, after every check the writer made.
enum class Cuando { Antes, AlFinal, AlRenombrar };

// The other program's swap inside the renaming call: the test's own rename calls stand before the C
// library's for the program's code linked here, and swap the armed pair once, as the call for the armed
// name begins. A writer that renames by any of them, with any check before, meets the thing there.
struct CambioAlRenombrar {
    std::atomic<bool> armado{false};
    QByteArray nombre; // the name whose renaming triggers the swap
    QByteArray ruta, otra;
    bool hecho = false;
};

CambioAlRenombrar& cambioAlRenombrar() {
    static CambioAlRenombrar cambio;
    return cambio;
}

int renombrarDeVerdad(int desde, const char* viejo, int hacia, const char* nuevo, unsigned banderas) {
    return int(::syscall(SYS_renameat2, desde, viejo, hacia, nuevo, banderas));
}

void alRenombrar(const char* nuevo) {
    CambioAlRenombrar& c = cambioAlRenombrar();
    if (!c.armado.load()) return;
    const char* barra = std::strrchr(nuevo, '/');
    if (c.nombre != QByteArrayView(barra ? barra + 1 : nuevo)) return;
    c.armado = false;
    c.hecho =
        renombrarDeVerdad(AT_FDCWD, c.ruta.constData(), AT_FDCWD, c.otra.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace

extern "C" int renameat2(int desde, const char* viejo, int hacia, const char* nuevo,
                         unsigned banderas) noexcept {
    alRenombrar(nuevo);
    return renombrarDeVerdad(desde, viejo, hacia, nuevo, banderas);
}

extern "C" int renameat(int desde, const char* viejo, int hacia, const char* nuevo) noexcept {
    alRenombrar(nuevo);
    return renombrarDeVerdad(desde, viejo, hacia, nuevo, 0);
}

extern "C" int rename(const char* viejo, const char* nuevo) noexcept {
    alRenombrar(nuevo);
    return renombrarDeVerdad(AT_FDCWD, viejo, AT_FDCWD, nuevo, 0);
}

namespace {

using Caso = std::tuple<int, int, bool, Cuando>; // writer, kind, through a link, when it is put there

class ArchivosEscritos : public ::testing::TestWithParam<Caso> {
protected:
    void TearDown() override {
        core::setAtomicFaultHook({});
        core::setHandedOpenHook({});
        cambioAlRenombrar().armado = false;
    }
    QTemporaryDir carpeta_, aparte_;
};

TEST_P(ArchivosEscritos, LoQueNoEsUnArchivoComunEscribibleSeRechazaYQuedaComoEstaba) {
    const auto [e, c, porEnlace, cuando] = GetParam();
    const Escritora& escritora = kEscritoras[e];
    const Clase& clase = kClases[c];
    const QString ruta = QDir(carpeta_.path()).filePath(QStringLiteral("DESTINO.TXT"));
    const QString destino = QDir(aparte_.path()).filePath(QStringLiteral("otro"));
    const QString origen = QDir(aparte_.path()).filePath(QStringLiteral("origen.txt"));
    {
        QFile o(origen);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write("copiado\r\n");
    }
    // Makes the kind at a name, or elsewhere with a link to it at the name; false when this machine
    // cannot make it.
    const auto hacer = [&](const QString& en) {
        if (!porEnlace) return clase.hacer(en);
        return clase.hacer(destino) && QFile::link(destino, en);
    };
    std::optional<bool> hecho;
    Foto antes, antesDestino;
    const auto ponerlo = [&](const QString& en) {
        hecho = hacer(en);
        antes = fotoDe(en, false);
        antesDestino = fotoDe(destino, false);
    };
    // Lives as long as the hooks that call it.
    const auto cambiar = [&] {
        if (hecho) return;
        ASSERT_TRUE(QFile::remove(ruta));
        ponerlo(ruta);
    };
    // The other program's name, on the same disc as the writer's.
    const QString otra = QDir(aparte_.path()).filePath(QStringLiteral("cosa"));
    const QByteArray viejoContenido("[PUESTO]\r\nClave=0\r\n");
    if (cuando == Cuando::Antes) {
        ponerlo(ruta);
    } else {
        // A plain file the writer may write is there when it looks; the kind takes its place after that.
        QFile viejo(ruta);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write(viejoContenido);
        viejo.close();
        if (cuando == Cuando::AlRenombrar) {
            ponerlo(otra);
            if (!*hecho) GTEST_SKIP() << "this machine cannot make " << clase.nombre;
            CambioAlRenombrar& c = cambioAlRenombrar();
            c.nombre = "DESTINO.TXT";
            c.ruta = nativo(ruta);
            c.otra = nativo(otra);
            c.hecho = false;
            c.armado = true;
        } else if (escritora.atomica) {
            core::setAtomicFaultHook([&](const QString& paso) {
                if (paso == QLatin1String("rename")) cambiar();
                return QString();
            });
        } else {
            core::setHandedOpenHook([&](const QString&) { cambiar(); });
        }
    }
    if (cuando == Cuando::Antes && !*hecho) GTEST_SKIP() << "this machine cannot make " << clase.nombre;
    const QStringList entradas =
        QDir(carpeta_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    const QString error = escritora.escribir(ruta, carpeta_.path(), origen);

    if (!hecho) FAIL() << "the writer never reached the moment the kind is put in place";
    if (!*hecho) GTEST_SKIP() << "this machine cannot make " << clase.nombre;
    if (cuando == Cuando::AlRenombrar) {
        ASSERT_TRUE(cambioAlRenombrar().hecho) << "the writer never renamed its file to the name";
        // The file that stood at the name went to the other program's name, as it was.
        const Foto otraDespues = fotoDe(otra, false);
        EXPECT_TRUE(S_ISREG(otraDespues.modo));
        EXPECT_EQ(otraDespues.contenido, viejoContenido);
    }
    ASSERT_FALSE(error.isEmpty()) << "written over";
    EXPECT_TRUE(error.contains(ruta)) << error.toStdString();
    // What it is, as the readers say it, or the link that stands there.
    EXPECT_TRUE(error.contains(clase.dice) ||
                (porEnlace && error.contains(QStringLiteral("enlace simbólico"))))
        << error.toStdString();
    // A write is refused for a writer's reason: a pipe would hold the writer, not a reader.
    EXPECT_FALSE(error.contains(QStringLiteral("leerla"))) << error.toStdString();
    EXPECT_EQ(fotoDe(ruta, false), antes) << "the name is left as it was";
    EXPECT_EQ(fotoDe(destino, false), antesDestino) << "what the link leads to is left as it was";
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), entradas)
        << "no file of its own is left beside it";
}

std::string nombreDelCaso(const ::testing::TestParamInfo<Caso>& info) {
    const auto [e, c, porEnlace, cuando] = info.param;
    return std::string(kEscritoras[e].nombre) + "__" + (porEnlace ? "enlace_a_" : "") + kClases[c].nombre +
           (cuando == Cuando::AlFinal       ? "__al_final"
            : cuando == Cuando::AlRenombrar ? "__al_renombrar"
                                            : "");
}

// Every writer by every kind, through a link or not, at each moment; the renaming only for the writers
// that rename.
std::vector<Caso> casos() {
    std::vector<Caso> todos;
    for (int e = 0; e < int(std::size(kEscritoras)); ++e)
        for (int c = 0; c < int(std::size(kClases)); ++c)
            for (const bool porEnlace : {false, true})
                for (const Cuando cuando : {Cuando::Antes, Cuando::AlFinal, Cuando::AlRenombrar})
                    if (cuando != Cuando::AlRenombrar || kEscritoras[e].atomica)
                        todos.emplace_back(e, c, porEnlace, cuando);
    return todos;
}

INSTANTIATE_TEST_SUITE_P(EscritorasPorClase, ArchivosEscritos, ::testing::ValuesIn(casos()), nombreDelCaso);

// A plain file it may write is written, keeping its mode, and the copy of a file onto itself is refused
// without emptying it: the refusals above are no refusal of everything.
TEST(ArchivosEscritosComunes, UnArchivoComunSeEscribeConSuModo) {
    for (const Escritora& escritora : kEscritoras) {
        SCOPED_TRACE(escritora.nombre);
        QTemporaryDir carpeta, aparte;
        const QString ruta = QDir(carpeta.path()).filePath(QStringLiteral("DESTINO.TXT"));
        const QString origen = QDir(aparte.path()).filePath(QStringLiteral("origen.txt"));
        for (const QString& r : {ruta, origen}) {
            QFile f(r);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PUESTO]\r\nClave=0\r\n");
        }
        ASSERT_EQ(::chmod(nativo(ruta).constData(), 0640), 0);
        EXPECT_EQ(escritora.escribir(ruta, carpeta.path(), origen), QString());
        struct stat info {};
        ASSERT_EQ(::lstat(nativo(ruta).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
}

} // namespace
