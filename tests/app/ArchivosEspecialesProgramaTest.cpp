// The built program, started as a user starts it, where a name it reads at the start stands for no plain
// file: the database of its parameter string and the files it keeps beside it, and the budget texts its
// settings form reads from the program folder as it loads. Each kind (a named pipe with no writer, /dev/zero,
// /dev/urandom, a socket, a folder, a block device, a sparse file of 2 GB) is refused and said as what it is,
// and the program goes on answering its user (the pilot's next steps are done) to its end. A program that
// waited on the pipe or read a device to its end would never reach them. The pilot preloaded into the process
// plays the user (support/piloto/Piloto.cpp).

#include "support/ArchivosEspeciales.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

struct Corrida {
    QStringList mensajes; // what the message boxes said
    bool terminada = false;
    int codigo = -1;
    QString errores;
};

// Runs the program in `carpeta` with `parametros`, the pilot playing `pasos`, to its end.
Corrida correr(const QString& carpeta, const QString& parametros, const QByteArray& pasos) {
    Corrida c;
    QTemporaryDir sesion;
    if (!sesion.isValid()) return c;
    const QString guion = QDir(sesion.path()).filePath(QStringLiteral("pasos"));
    QFile archivo(guion);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pasos) != pasos.size()) return c;
    archivo.close();
    QProcess programa;
    programa.setProcessEnvironment(testsupport::entornoConPiloto(sesion.path(), carpeta, guion));
    programa.setWorkingDirectory(carpeta);
    programa.start(QStringLiteral(KV_PROGRAMA), {parametros});
    c.terminada = testsupport::terminadoOCortado(programa);
    c.codigo = programa.exitCode();
    c.errores = QString::fromLocal8Bit(programa.readAllStandardError());
    QFile registro(guion + QStringLiteral(".ventanas"));
    if (registro.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : registro.readAll().split('\n'))
            if (linea.startsWith("mensaje\t")) c.mensajes << QString::fromUtf8(linea.mid(8));
    return c;
}

bool algunoDice(const QStringList& mensajes, const QString& a, const QString& b) {
    return std::any_of(mensajes.begin(), mensajes.end(),
                       [&](const QString& m) { return m.contains(a) && m.contains(b); });
}

// The database of the parameter string: refused before SQLite opens it, and the program ends when the
// user declines to try again.
TEST(ArchivosEspecialesPrograma, LaBaseDeLosParametrosSeRechazaDiciendoQueEs) {
    for (const testsupport::ArchivoEspecial& clase : testsupport::archivosEspeciales()) {
        SCOPED_TRACE(clase.nombre);
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(clase.hacer(carpeta.filePath(QStringLiteral("EMPRESA.db"))));
        const Corrida c = correr(
            carpeta.path(),
            QStringLiteral("@Server=sqlite;@DbName=EMPRESA.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;"),
            "responder No\n");
        ASSERT_TRUE(c.terminada) << "the program did not end";
        EXPECT_NE(c.codigo, 97) << c.errores.toStdString(); // the pilot did not find its step
        // Of a plain file of any size the program says what SQLite finds in it.
        const QString dice = clase.comun ? QStringLiteral("no es una base de datos") : clase.dice;
        EXPECT_TRUE(algunoDice(c.mensajes, dice, QStringLiteral("EMPRESA.db")))
            << c.mensajes.join(u'|').toStdString();
    }
}

// The files the database keeps beside it under its name: a named pipe as the journal held the start for
// ever (SQLite opens the journal to see whether a writer died), one as the log let the program run on with
// a pipe for its commits after telling of a lost link. Each is refused at the opening as what it is, and
// the program ends when the user declines to try again.
TEST(ArchivosEspecialesPrograma, LosArchivosDeTrabajoDeLaBaseSeRechazanAlAbrirla) {
    for (const char* compania : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(compania);
        testsupport::TestDb base;
        const QString ruta = base.path() + QLatin1String(compania);
        ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0644), 0);
        const Corrida c = correr(base.folder(), testsupport::parametrosDe(base.path()), "responder No\n");
        ASSERT_TRUE(c.terminada) << "the program did not end";
        EXPECT_NE(c.codigo, 97) << c.errores.toStdString(); // the pilot did not find its step
        EXPECT_TRUE(
            algunoDice(c.mensajes, QStringLiteral("tubería con nombre (FIFO)"), QFileInfo(ruta).fileName()))
            << c.mensajes.join(u'|').toStdString();
        for (const QString& m : c.mensajes)
            EXPECT_FALSE(m.contains(QStringLiteral("perdi"), Qt::CaseInsensitive)) << m.toStdString();
    }
}

// Files the settings form reads from the program folder as it loads: the budget texts, told as the load's
// failure (the user goes on past it); the workstation INI, whose reads then keep their defaults quietly.
// The form shows, the user closes it, and the program ends as usual.
TEST(ArchivosEspecialesPrograma, LoQueElFormularioLeeDeLaCarpetaSeRechazaYElProgramaSigue) {
    struct Lugar {
        const char* nombre;
        const char* pasos;
        bool dice;
    };
    const Lugar lugares[] = {
        {"DADOZOV.ENC", "responder Omitir\nesperar FrmConfiguracionPro\ncerrar FrmConfiguracionPro\n", true},
        {"KV000mn.INI", "esperar FrmConfiguracionPro\ncerrar FrmConfiguracionPro\n", false},
    };
    for (const Lugar& lugar : lugares) {
        for (const testsupport::ArchivoEspecial& clase : testsupport::archivosEspeciales()) {
            SCOPED_TRACE(std::string(lugar.nombre) + " / " + clase.nombre);
            testsupport::TestDb base;
            const QString ruta = QDir(base.folder()).filePath(QLatin1String(lugar.nombre));
            // A link in the place of a shared file is refused as a link before anything reads it.
            ASSERT_TRUE(clase.hacer(ruta));
            const Corrida c = correr(base.folder(), testsupport::parametrosDe(base.path()), lugar.pasos);
            ASSERT_TRUE(c.terminada) << "the program did not end";
            EXPECT_EQ(c.codigo, 0) << c.errores.toStdString();
            if (lugar.dice && !QFileInfo(ruta).isSymLink()) {
                EXPECT_TRUE(algunoDice(c.mensajes, clase.dice, QLatin1String(lugar.nombre)))
                    << c.mensajes.join(u'|').toStdString();
            }
            for (const QString& m : c.mensajes)
                EXPECT_FALSE(m.contains(QStringLiteral("No existe")) ||
                             m.contains(QStringLiteral("No se encontró")))
                    << m.toStdString();
        }
    }
}

// The lookup file "consultas.qzx" as a link that leads nowhere or to itself: the start used to end with
// code 1 and no word. It is said as a link, left as it is, and the program goes on to its form.
TEST(ArchivosEspecialesPrograma, UnEnlaceRotoEnLasConsultasSeDiceYElProgramaSigue) {
    for (const char* destino : {"no/existe.qzx", "consultas.qzx"}) {
        SCOPED_TRACE(destino);
        testsupport::TestDb base;
        const QString ruta = QDir(base.folder()).filePath(QStringLiteral("consultas.qzx"));
        ASSERT_TRUE(QFile::link(QDir(base.folder()).filePath(QLatin1String(destino)), ruta));
        const Corrida c =
            correr(base.folder(), testsupport::parametrosDe(base.path()),
                   "responder Aceptar\nesperar FrmConfiguracionPro\ncerrar FrmConfiguracionPro\n");
        ASSERT_TRUE(c.terminada) << "the program did not end";
        EXPECT_EQ(c.codigo, 0) << c.errores.toStdString();
        EXPECT_TRUE(
            algunoDice(c.mensajes, QStringLiteral("enlace simbólico"), QStringLiteral("consultas.qzx")))
            << c.mensajes.join(u'|').toStdString();
        EXPECT_TRUE(QFileInfo(ruta).isSymLink()) << "left as it was";
    }
}

} // namespace
