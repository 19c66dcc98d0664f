// Another program at work beside each writer that puts a new file in a name's place (the atomic rewrite
// and its "only when changed" form, the write under a shared folder, the INI's keys, the copy, the key
// generation), with a thing of its own (a named pipe, a file made read-only, a folder, a symbolic link, a
// plain file it may write) it puts at the name over and over while the writer runs: in one step
// (renameat2 RENAME_EXCHANGE, "intercambio"), or by plain renames beside the name that move what stands
// there aside, put its thing there, take it back and put the first back ("renombres", each a rename that
// replaces nothing, so that the other program itself never loses anything). Nothing is ever lost: a refused
// write leaves every file that was there, and a write that says it succeeded replaced one file that stood at
// its name (two for the key and its request) with what the writer makes of that very file; nothing is left
// under a name of the writer's instead of its own. No message is untrue: a write said done left its file, a
// refused one left none of its bytes anywhere unless it says another program moved them, and whatever it
// left under a name of its own it names. A file is looked for by its identity (disc and node), under any
// name in either folder.
//
// KV_INTERCAMBIOS sets the tries per writer, kind and attack (the default keeps the entry to seconds).

#include "config/Utilidades.h"
#include "einvoice/ClavePrivada.h"
#include "platform/core/AtomicFile.h"
#include "platform/ini/Ini.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray nativo(const QString& ruta) { return QFile::encodeName(ruta); }

using Identidad = std::pair<quint64, quint64>;

Identidad identidadDe(const QString& ruta) {
    struct stat info {};
    if (::lstat(nativo(ruta).constData(), &info) != 0) return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// One rename of the other program, `flags` as renameat2 takes them.
struct Paso {
    QByteArray de, a;
    unsigned flags;
};

bool renombrar(const Paso& paso) {
    return ::syscall(SYS_renameat2, AT_FDCWD, paso.de.constData(), AT_FDCWD, paso.a.constData(),
                     paso.flags) == 0;
}

// The other program: makes its renames in turn as fast as it can while it runs, and stops between two
// when the test asks, so that the test looks at the folders while nothing moves.
class OtroPrograma {
public:
    explicit OtroPrograma(std::vector<Paso> pasos) : pasos_(std::move(pasos)) {
        hilo_ = std::thread([this] {
            std::size_t siguiente = 0;
            while (!fin_.load()) {
                if (pausa_.load()) {
                    // Stopped, it sleeps until the test lets it go on: no processor is spent waiting.
                    quieto_ = true;
                    quieto_.notify_all();
                    pausa_.wait(true);
                    quieto_ = false;
                    quieto_.notify_all();
                    continue;
                }
                if (renombrar(pasos_[siguiente])) ++cambios_;
                siguiente = (siguiente + 1) % pasos_.size();
            }
        });
    }
    ~OtroPrograma() {
        fin_ = true;
        pausa_ = false;
        pausa_.notify_all();
        hilo_.join();
    }
    // Returns once no rename is under way and none will start.
    void detener() {
        pausa_ = true;
        quieto_.wait(false);
    }
    // Returns once the renames go on.
    void seguir() {
        pausa_ = false;
        pausa_.notify_all();
        quieto_.wait(true);
    }
    long cambios() const { return cambios_.load(); }

private:
    std::vector<Paso> pasos_;
    std::atomic<bool> fin_{false}, pausa_{true}, quieto_{false};
    std::atomic<long> cambios_{0};
    std::thread hilo_;
};

// How the other program puts its thing (`cosa`) at the writer's name (`ruta`); `aparte` is a name of its
// own beside the target.
struct Ataque {
    const char* nombre;
    std::vector<Paso> (*pasos)(const QByteArray& ruta, const QByteArray& cosa, const QByteArray& aparte);
};

const Ataque kAtaques[] = {
    {"intercambio",
     [](const QByteArray& r, const QByteArray& c, const QByteArray&) {
         return std::vector<Paso>{{r, c, RENAME_EXCHANGE}};
     }},
    {"renombres",
     [](const QByteArray& r, const QByteArray& c, const QByteArray& a) {
         return std::vector<Paso>{{r, a, RENAME_NOREPLACE},
                                  {c, r, RENAME_NOREPLACE},
                                  {r, c, RENAME_NOREPLACE},
                                  {a, r, RENAME_NOREPLACE}};
     }},
};

// The other program's thing, made at a name.
struct Clase {
    const char* nombre;
    bool (*hacer)(const QString& ruta, const QString& aparte);
};

bool archivoCon(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

const Clase kClases[] = {
    {"tuberia", [](const QString& r, const QString&) { return ::mkfifo(nativo(r).constData(), 0666) == 0; }},
    {"solo_lectura",
     [](const QString& r, const QString&) {
         return archivoCon(r, "de otro\r\n") && ::chmod(nativo(r).constData(), 0444) == 0;
     }},
    {"carpeta", [](const QString& r, const QString&) { return QDir().mkdir(r); }},
    {"enlace",
     [](const QString& r, const QString& aparte) {
         const QString destino = QDir(aparte).filePath(QStringLiteral("destino"));
         return archivoCon(destino, "destino\r\n") && QFile::link(destino, r);
     }},
    {"otro_archivo", [](const QString& r, const QString&) { return archivoCon(r, "[OTRO]\r\nSuya=1\r\n"); }},
};

// A writer handed the name in its folder; what it said when it did not write (empty: it wrote).
struct Escritora {
    const char* nombre;
    const char* archivo; // the name it writes
    std::function<QString(const QString& carpeta, const QString& ruta, const QString& aparte)> escribir;
    int divisor = 1; // a slower writer makes this many times fewer tries by default
};

QString siFallo(bool hecho, const QString& error) { return hecho ? QString() : error; }

// The tool is a stand-in that answers at once: the race is in putting its files in place.
QString generarClave(const QString& carpeta, const QString&, const QString& aparte) {
    kv::efactura::GeneracionClave generacion(QDir(aparte).filePath(QStringLiteral("openssl")), carpeta);
    QString e;
    const bool hecho = generacion.GenerarArchivoClave(&e) &&
                       generacion.GenerarArchivoSolicitud(QStringLiteral("/C=AR"), &e) &&
                       generacion.Reemplazar(&e);
    return siFallo(hecho, e);
}

const Escritora kEscritoras[] = {
    {"reescritura", "DESTINO.TXT",
     [](const QString&, const QString& r, const QString&) {
         QString e;
         return siFallo(core::writeFileAtomically(r, "nuevo\r\n", {}, &e), e);
     }},
    {"reescritura_si_cambia", "DESTINO.TXT",
     [](const QString&, const QString& r, const QString&) {
         QString e;
         return siFallo(core::writeFileIfChanged(r, "nuevo\r\n", {}, &e), e);
     }},
    {"bajo_carpeta_compartida", "DESTINO.TXT",
     [](const QString& c, const QString& r, const QString&) {
         core::AtomicWriteOptions opciones;
         opciones.root = c;
         QString e;
         return siFallo(core::writeFileAtomically(r, "nuevo\r\n", opciones, &e), e);
     }},
    {"ini_una_clave", "KV000MN.INI",
     [](const QString&, const QString& r, const QString&) {
         QString e;
         return siFallo(
             ini::writeKey(r, QStringLiteral("PUESTO"), QStringLiteral("Clave"), QStringLiteral("1"), &e), e);
     }},
    {"ini_varias_claves", "KV000MN.INI",
     [](const QString&, const QString& r, const QString&) {
         QString e;
         const QList<QPair<QString, QString>> claves = {{QStringLiteral("A"), QStringLiteral("1")},
                                                        {QStringLiteral("B"), QStringLiteral("2")}};
         return siFallo(ini::writeKeys(r, QStringLiteral("PUESTO"), claves, &e) == 2, e);
     }},
    {"copia", "DESTINO.TXT",
     [](const QString&, const QString& r, const QString& aparte) {
         QString e;
         return siFallo(kv::CopiarArchivo(QDir(aparte).filePath(QStringLiteral("origen.txt")), r, &e), e);
     }},
    {"generacion_de_clave", "privada.key", &generarClave, 10},
    // The same, the other program at the request's name: the key, put in place first, goes back when the
    // request cannot follow.
    {"generacion_de_clave_solicitud", "clave.csr", &generarClave, 10},
};

// The tries for a writer: KV_INTERCAMBIOS for each when set; by default fewer for the slower ones.
int intentos(const Escritora& escritora) {
    const int pedidos = qEnvironmentVariableIntValue("KV_INTERCAMBIOS");
    return pedidos > 0 ? pedidos : std::max(1, 150 / escritora.divisor);
}

bool esClave(const Escritora& escritora) {
    return QByteArrayView(escritora.archivo) == "privada.key" ||
           QByteArrayView(escritora.archivo) == "clave.csr";
}

// What stands in the folders: by identity, a plain file's bytes (null for anything else) and its path.
struct Cosa {
    std::optional<QByteArray> bytes;
    QString ruta;
};
using Contenidos = QHash<Identidad, Cosa>;

Contenidos contenidos(const QStringList& carpetas) {
    Contenidos hay;
    for (const QString& carpeta : carpetas) {
        for (const QString& nombre :
             QDir(carpeta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString ruta = QDir(carpeta).filePath(nombre);
            struct stat info {};
            if (::lstat(nativo(ruta).constData(), &info) != 0) continue;
            std::optional<QByteArray> bytes;
            QFile f(ruta);
            if (S_ISREG(info.st_mode) && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
            hay.insert({quint64(info.st_dev), quint64(info.st_ino)}, {bytes, ruta});
        }
    }
    return hay;
}

// What the writer makes of a file that holds `antes` (none: no file at the name), found by letting it write
// in a folder where nothing else moves: every file it leaves there that was not there before.
QSet<QByteArray> loQueHace(const Escritora& escritora, const std::optional<QByteArray>& antes,
                           const QString& aparte) {
    // The tool's stand-in writes its first argument: the key and the request.
    if (esClave(escritora)) return {"genrsa\n", "req\n"};
    static QHash<QString, QSet<QByteArray>> hechos;
    const QString clave = QString::fromLatin1(escritora.nombre) + u'|' +
                          (antes ? QString::fromLatin1(antes->toHex()) : QStringLiteral("-"));
    if (const auto at = hechos.constFind(clave); at != hechos.constEnd()) return *at;
    QTemporaryDir tranquila;
    const QString ruta = tranquila.filePath(QString::fromLatin1(escritora.archivo));
    if (antes) archivoCon(ruta, *antes);
    const Contenidos previo = contenidos({tranquila.path()});
    QSet<QByteArray> hecho;
    if (escritora.escribir(tranquila.path(), ruta, aparte).isEmpty()) {
        const Contenidos despues = contenidos({tranquila.path()});
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            if (!previo.contains(it.key()) && it->bytes) hecho.insert(*it->bytes);
    }
    return hechos[clave] = hecho;
}

using Caso = std::tuple<int, int, int>; // writer, kind, attack

class NombresIntercambiados : public ::testing::TestWithParam<Caso> {};

TEST_P(NombresIntercambiados, NadaSePierdeYNingunMensajeMiente) {
    const auto [e, c, a] = GetParam();
    const Escritora& escritora = kEscritoras[e];
    const Clase& clase = kClases[c];
    const Ataque& ataque = kAtaques[a];
    // A memory file system where there is one: the writers sync every file, which is the disc's time and
    // not the race's.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/kv-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/kv-XXXXXX");
    // The stand-in of the key tool stays under the temporary folder, where the shared main lets a test's
    // own programs start.
    QTemporaryDir carpeta(base), suya(base), aparte(QDir::tempPath() + QStringLiteral("/kv-XXXXXX"));
    ASSERT_TRUE(carpeta.isValid() && suya.isValid() && aparte.isValid());
    const QString ruta = carpeta.filePath(QString::fromLatin1(escritora.archivo));
    const QString cosa = suya.filePath(QStringLiteral("cosa"));
    ASSERT_TRUE(archivoCon(aparte.filePath(QStringLiteral("origen.txt")), "copiado\r\n"));
    ASSERT_TRUE(
        archivoCon(aparte.filePath(QStringLiteral("openssl")), "#!/bin/sh\ncat >/dev/null; echo \"$1\"\n"));
    ASSERT_TRUE(QFile::setPermissions(aparte.filePath(QStringLiteral("openssl")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList carpetas = {carpeta.path(), suya.path()};
    // The names the operator and the other program give their things.
    const QStringList nombres = {ruta, cosa, carpeta.filePath(QStringLiteral("~aparte~")),
                                 carpeta.filePath(QStringLiteral("privada.key")),
                                 carpeta.filePath(QStringLiteral("clave.csr"))};

    const int n = intentos(escritora);
    int perdidas = 0, falsas = 0, escritas = 0, desplazadas = 0;
    QStringList cuales;
    OtroPrograma otro(
        ataque.pasos(nativo(ruta), nativo(cosa), nativo(carpeta.filePath(QStringLiteral("~aparte~")))));
    for (int i = 0; i < n; ++i) {
        // The folders as at the start: the operator's file at the name (with the request beside the key),
        // the other program's thing at its own name.
        for (QTemporaryDir* d : {&carpeta, &suya}) {
            ASSERT_TRUE(QDir(d->path()).removeRecursively());
            ASSERT_TRUE(QDir().mkdir(d->path()));
        }
        ASSERT_TRUE(archivoCon(ruta, "[PUESTO]\r\nClave=0\r\nIntento=" + QByteArray::number(i) + "\r\n"));
        for (const QString& otro : {QStringLiteral("privada.key"), QStringLiteral("clave.csr")}) {
            if (esClave(escritora) && carpeta.filePath(otro) != ruta) {
                ASSERT_TRUE(archivoCon(carpeta.filePath(otro), "anterior\r\n"));
            }
        }
        ASSERT_TRUE(clase.hacer(cosa, aparte.path())) << clase.nombre;
        const Contenidos antes = contenidos(carpetas);
        // What may be replaced: a plain file its owner may write.
        QSet<Identidad> reemplazables;
        for (const QString& r : {cosa, carpeta.filePath(QStringLiteral("privada.key")),
                                 carpeta.filePath(QStringLiteral("clave.csr")), ruta}) {
            struct stat info {};
            if (::lstat(nativo(r).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
                (info.st_mode & S_IWUSR))
                reemplazables.insert(identidadDe(r));
        }

        otro.seguir();
        const QString error = escritora.escribir(carpeta.path(), ruta, aparte.path());
        otro.detener();

        const Contenidos despues = contenidos(carpetas);
        QList<Identidad> idas, nuevas;
        for (auto it = antes.cbegin(); it != antes.cend(); ++it)
            if (!despues.contains(it.key())) idas << it.key();
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            if (!antes.contains(it.key())) nuevas << it.key();
        QString perdida, falsa;
        // What was there stays under the names its owners gave it: the writer puts back what it took.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            const QString donde = despues.value(it.key()).ruta;
            if (despues.contains(it.key()) && !nombres.contains(donde)) {
                ++desplazadas;
                if (!error.contains(QDir::toNativeSeparators(donde)))
                    falsa = QStringLiteral("left under a name of the writer's, not said: ") + donde + u' ' +
                            error;
            }
        }
        if (error.isEmpty()) {
            ++escritas;
            // Done: it replaced files that stood at its names, each with what it makes of that very file.
            QSet<QByteArray> validos =
                idas.isEmpty() ? loQueHace(escritora, std::nullopt, aparte.path()) : QSet<QByteArray>();
            for (const Identidad& ida : idas) {
                if (!reemplazables.contains(ida) || idas.size() > (esClave(escritora) ? 2 : 1))
                    perdida = QStringLiteral("replaced what it may not");
                validos += loQueHace(escritora, antes.value(ida).bytes, aparte.path());
            }
            if (nuevas.isEmpty()) falsa = QStringLiteral("said done, left nothing");
            for (const Identidad& nueva : nuevas)
                if (!despues.value(nueva).bytes || !validos.contains(*despues.value(nueva).bytes))
                    perdida = QStringLiteral("wrote what it did not read: ") +
                              QString::fromLatin1(despues.value(nueva).bytes.value_or("?"));
        } else {
            if (!idas.isEmpty()) perdida = QStringLiteral("refused and lost a file: ") + error;
            if (!nuevas.isEmpty() && !error.contains(QStringLiteral("archivo nuevo")))
                falsa = QStringLiteral("refused, left its bytes, said nothing of them: ") + error;
        }
        if (!perdida.isEmpty() && ++perdidas <= 3) cuales << perdida;
        if (!falsa.isEmpty() && ++falsas <= 3) cuales << falsa;
    }
    std::printf(
        "carrera %s x %s x %s: %d intentos, %d escritos, %d rechazados, %d perdidos, %d mensajes "
        "falsos, %d bajo un nombre de la escritora, %ld cambios\n",
        escritora.nombre, clase.nombre, ataque.nombre, n, escritas, n - escritas, perdidas, falsas,
        desplazadas, otro.cambios());
    EXPECT_EQ(perdidas, 0) << "of " << n << ": " << cuales.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(falsas, 0) << "of " << n << ": " << cuales.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(desplazadas, 0) << "of " << n << ": left under a name of the writer's";
}

std::string nombreDelCaso(const ::testing::TestParamInfo<Caso>& info) {
    const auto [e, c, a] = info.param;
    return std::string(kEscritoras[e].nombre) + "__" + kClases[c].nombre + "__" + kAtaques[a].nombre;
}

INSTANTIATE_TEST_SUITE_P(EscritorasPorClase, NombresIntercambiados,
                         ::testing::Combine(::testing::Range(0, int(std::size(kEscritoras))),
                                            ::testing::Range(0, int(std::size(kClases))),
                                            ::testing::Range(0, int(std::size(kAtaques)))),
                         nombreDelCaso);

} // namespace
