// The modes of the files the program writes where the suite's other users read them, through the
// program's own writers, under a umask the test sets: a new file gets 0666 less the umask, a rewritten
// one keeps the mode it had.

#include "app/Bases.h"
#include "config/Errores.h"
#include "data/NombresIniPuesto.h"
#include "images/Fotos.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWIni.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace kv;

namespace {

TEST(ModosDeArchivos, UnoNuevoTieneElModoDeLaUmaskYUnoReescritoConservaElSuyo) {
    testsupport::CarpetaPrograma programa;
    const QString temporal = programa.ruta(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporal));
    ASSERT_TRUE(QDir().mkpath(programa.ruta(QStringLiteral("IMAGENES/FOTOS"))));
    const testsupport::Entorno temp("TEMP", temporal);
    const testsupport::Entorno tmp("TMP", temporal);
    ui::ScriptedInteraction operador;
    const ui::ScopedInteraction alcance(operador);
    // Each writer bumps this counter, so every write changes what it writes: the base is named
    // DEMO1, then DEMO2, and so on, and the ini value and the image colour change too.
    int vuelta = 0;
    const struct {
        const char* archivo;
        QString ruta;
        std::function<void()> escribir;
    } escritores[] = {
        {"BASES.TXT", programa.ruta(QStringLiteral("BASES.TXT")),
         [&] {
             AgregarBase(QStringLiteral("DEMO%1").arg(++vuelta), QStringLiteral("DEMO"), QStringLiteral("u"),
                         QStringLiteral("p"), QStringLiteral("sqlite"));
         }},
        {"KV000mn.INI", programa.ruta(kArchivoIniPuesto),
         [&] {
             qinw::iniFile().GrabarClaveIni(kArchivoIniPuesto, QStringLiteral("Prueba"),
                                            QStringLiteral("Vuelta"), QString::number(++vuelta));
         }},
        {"QZERR.LOG", QDir(temporal).filePath(QStringLiteral("QZERR.LOG")),
         [&] {
             // The error handling shows a message box, and the scripted operator needs an OK
             // answer queued for it each time.
             operador.queueMessageAnswer(core::kOk);
             TratamientoErrores(core::AppError(5, QStringLiteral("prueba")), 0, QStringLiteral("Prueba"));
         }},
        {"imagen", programa.ruta(QStringLiteral("IMAGENES/FOTOS/pegada.bmp")),
         [&] {
             QPixmap imagen(4, 4);
             // Taking the counter modulo 255 keeps the red component between 0 and 254.
             imagen.fill(QColor(++vuelta % 255, 0, 0));
             images::GrabarImagenPegada(imagen, QStringLiteral("IMAGENES\\FOTOS"),
                                        QStringLiteral("pegada.bmp"));
         }},
    };
    // These two masks give new files 0640 and 0664.
    for (const mode_t mascara : {mode_t(027), mode_t(002)}) {
        const testsupport::Mascara umask(mascara);
        for (const auto& e : escritores) {
            SCOPED_TRACE(std::string(e.archivo) + " umask " + std::to_string(mascara));
            // Removing the file first means the first write creates it new, so its mode comes from
            // the umask.
            QFile::remove(e.ruta);
            e.escribir();
            EXPECT_EQ(testsupport::modoDe(e.ruta), int(0666 & ~mascara));
            // Neither umask can give 0604. If the second write recreated the file, its mode would
            // fall back to 0640 or 0664, so 0604 shows the file kept its mode.
            ASSERT_EQ(::chmod(QFile::encodeName(e.ruta).constData(), 0604), 0);
            e.escribir();
            EXPECT_EQ(testsupport::modoDe(e.ruta), 0604);
        }
    }
}

} // namespace
