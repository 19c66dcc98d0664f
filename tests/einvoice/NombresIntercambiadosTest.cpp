// Another program at work beside each writer that puts a new file in a name's place (the atomic rewrite
// and its "only when changed" form, the write under a shared folder, the INI's keys, the copy, the key
// generation): it swaps the name with a thing of its own (a named pipe, a file made read-only, a folder, a
// symbolic link) over and over, in one step (renameat2 RENAME_EXCHANGE), while the writer runs. Whatever
// the writer says, nothing it did not make is lost: the other program's thing always survives, and the
// file that stood at the name survives whenever the writer says it left it as it was. A file is looked
// for by its identity (disc and node), under any name in either folder.
//
// KV_INTERCAMBIOS sets the tries per writer and kind (the default keeps the entry to seconds).

#include "config/Utilidades.h"
#include "einvoice/ClavePrivada.h"
#include "platform/core/AtomicFile.h"
#include "platform/ini/Ini.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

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

// Every thing under the folders, named or not looked into (a folder counts, its content does not matter).
QSet<Identidad> todoLoQueHay(const QStringList& carpetas) {
    QSet<Identidad> hay;
    for (const QString& carpeta : carpetas) {
        for (const QString& nombre :
             QDir(carpeta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
            hay.insert(identidadDe(QDir(carpeta).filePath(nombre)));
    }
    return hay;
}

bool intercambiar(const QByteArray& a, const QByteArray& b) {
    return ::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
}

// The other program: swaps two names as fast as it can while it runs, and stops between two swaps when the
// test asks, so that the test looks at the folders while nothing moves.
class OtroPrograma {
public:
    OtroPrograma(const QString& a, const QString& b) : a_(nativo(a)), b_(nativo(b)) {
        hilo_ = std::thread([this] {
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
                if (intercambiar(a_, b_)) ++cambios_;
            }
        });
    }
    ~OtroPrograma() {
        fin_ = true;
        pausa_ = false;
        pausa_.notify_all();
        hilo_.join();
    }
    // Returns once no swap is under way and none will start.
    void detener() {
        pausa_ = true;
        quieto_.wait(false);
    }
    // Returns once the swaps go on.
    void seguir() {
        pausa_ = false;
        pausa_.notify_all();
        quieto_.wait(true);
    }
    long cambios() const { return cambios_.load(); }

private:
    QByteArray a_, b_;
    std::atomic<bool> fin_{false}, pausa_{true}, quieto_{false};
    std::atomic<long> cambios_{0};
    std::thread hilo_;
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
};

// A writer handed the name in its folder; what it said when it did not write (empty: it wrote).
struct Escritora {
    const char* nombre;
    const char* archivo; // the name it writes
    std::function<QString(const QString& carpeta, const QString& ruta, const QString& aparte)> escribir;
    int divisor = 1; // a slower writer makes this many times fewer tries by default
};

QString siFallo(bool hecho, const QString& error) { return hecho ? QString() : error; }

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
    // The tool is a stand-in that answers at once: the race is in putting its files in place.
    {"generacion_de_clave", "privada.key",
     [](const QString& c, const QString&, const QString& aparte) {
         kv::efactura::GeneracionClave generacion(QDir(aparte).filePath(QStringLiteral("openssl")), c);
         QString e;
         const bool hecho = generacion.GenerarArchivoClave(&e) &&
                            generacion.GenerarArchivoSolicitud(QStringLiteral("/C=AR"), &e) &&
                            generacion.Reemplazar(&e);
         return siFallo(hecho, e);
     },
     10},
};

// The tries for a writer: KV_INTERCAMBIOS for each when set; by default fewer for the slower ones.
int intentos(const Escritora& escritora) {
    const int pedidos = qEnvironmentVariableIntValue("KV_INTERCAMBIOS");
    return pedidos > 0 ? pedidos : std::max(1, 150 / escritora.divisor);
}

using Caso = std::tuple<int, int>; // writer, kind

class NombresIntercambiados : public ::testing::TestWithParam<Caso> {};

TEST_P(NombresIntercambiados, NadaQueLaEscritoraNoHizoSePierde) {
    const auto [e, c] = GetParam();
    const Escritora& escritora = kEscritoras[e];
    const Clase& clase = kClases[c];
    // A memory file system where there is one: the writers sync every file, which is the disc's time and
    // not the race's.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/kv-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/kv-XXXXXX");
    QTemporaryDir carpeta(base), suya(base), aparte(base);
    ASSERT_TRUE(carpeta.isValid() && suya.isValid() && aparte.isValid());
    const QString ruta = carpeta.filePath(QString::fromLatin1(escritora.archivo));
    const QString cosa = suya.filePath(QStringLiteral("cosa"));
    ASSERT_TRUE(archivoCon(aparte.filePath(QStringLiteral("origen.txt")), "copiado\r\n"));
    ASSERT_TRUE(
        archivoCon(aparte.filePath(QStringLiteral("openssl")), "#!/bin/sh\ncat >/dev/null; echo \"$1\"\n"));
    ASSERT_TRUE(QFile::setPermissions(aparte.filePath(QStringLiteral("openssl")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const int n = intentos(escritora);
    int perdidas = 0, escritas = 0, bajoOtroNombre = 0;
    QStringList cuales;
    OtroPrograma otro(ruta, cosa);
    for (int i = 0; i < n; ++i) {
        // The folders as at the start: the operator's file at the name (with the request beside the key),
        // the other program's thing at its own name.
        for (QTemporaryDir* d : {&carpeta, &suya}) {
            ASSERT_TRUE(QDir(d->path()).removeRecursively());
            ASSERT_TRUE(QDir().mkdir(d->path()));
        }
        ASSERT_TRUE(archivoCon(ruta, "[PUESTO]\r\nClave=0\r\nIntento=" + QByteArray::number(i) + "\r\n"));
        if (QByteArrayView(escritora.archivo) == "privada.key") {
            ASSERT_TRUE(archivoCon(carpeta.filePath(QStringLiteral("clave.csr")), "solicitud\r\n"));
        }
        ASSERT_TRUE(clase.hacer(cosa, aparte.path())) << clase.nombre;
        const Identidad original = identidadDe(ruta), suyo = identidadDe(cosa);

        otro.seguir();
        const QString error = escritora.escribir(carpeta.path(), ruta, aparte.path());
        otro.detener();

        const QSet<Identidad> hay = todoLoQueHay({carpeta.path(), suya.path()});
        const bool perdida = !hay.contains(suyo) || (!error.isEmpty() && !hay.contains(original));
        if (error.isEmpty()) ++escritas;
        if (perdida) {
            ++perdidas;
            if (cuales.size() < 3) cuales << error;
        } else if (!error.isEmpty() && identidadDe(ruta) != original && identidadDe(cosa) != original) {
            ++bajoOtroNombre;
        }
    }
    std::printf(
        "intercambio %s x %s: %d intentos, %d escritos, %d perdidos, %d bajo otro nombre, %ld "
        "cambios\n",
        escritora.nombre, clase.nombre, n, escritas, perdidas, bajoOtroNombre, otro.cambios());
    EXPECT_EQ(perdidas, 0) << "of " << n << ", said: " << cuales.join(QStringLiteral(" | ")).toStdString();
}

std::string nombreDelCaso(const ::testing::TestParamInfo<Caso>& info) {
    const auto [e, c] = info.param;
    return std::string(kEscritoras[e].nombre) + "__" + kClases[c].nombre;
}

INSTANTIATE_TEST_SUITE_P(EscritorasPorClase, NombresIntercambiados,
                         ::testing::Combine(::testing::Range(0, int(std::size(kEscritoras))),
                                            ::testing::Range(0, int(std::size(kClases)))),
                         nombreDelCaso);

} // namespace
