// Every table of the database refused, one at a time, while a window loads (the link stays up), the box
// of a refusal answered Abort or Ignore; then the window's Accept on a database that reads again. Whatever
// was refused: no table holds anything but what it held before or what a clean load and Accept store, no
// message says something that did not happen, and the load speaks at most once.

#include "AsistenteFixture.h"

#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Barridos.h"

#include <QDateTime>
#include <QMap>

#include <functional>
#include <memory>

namespace {

struct Ventana {
    const char* nombre;
    // Loads the window (while reads are refused) and returns its Accept (run on a readable database).
    std::function<std::function<bool()>(wizardtest::AsistenteFixture&)> cargar;
};

class LecturasRechazadasBarrido : public wizardtest::AsistenteFixture {
protected:
    LecturasRechazadasBarrido() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~LecturasRechazadasBarrido() override { core::setClock({}); }

public:
    std::function<bool()> formulario() {
        auto f = std::make_shared<settings::FormularioConfiguracion>();
        f->CargarCfg();
        return [f] { return settings::Aceptar(*f); };
    }
    std::function<bool()> asistenteCompleto() {
        std::shared_ptr<wizard::FrmAsistenteConfig> frm = asistente();
        return [frm] {
            frm->ModoCompleto = true;
            return frm->CmdAceptar_Click();
        };
    }
};

TEST_F(LecturasRechazadasBarrido, NingunaGrabacionParcialNiMensajeFalso) {
    const Ventana ventanas[] = {
        {"formulario",
         [](wizardtest::AsistenteFixture& t) {
             return static_cast<LecturasRechazadasBarrido&>(t).formulario();
         }},
        {"asistente",
         [](wizardtest::AsistenteFixture& t) {
             return static_cast<LecturasRechazadasBarrido&>(t).asistenteCompleto();
         }},
    };
    const QStringList tablas = filas(testsupport::kTablasYVistas);
    ASSERT_FALSE(tablas.isEmpty());
    guardarEstado();
    const QString antes = baseDeDatos();
    const QMap<QString, QString> tablasAntes = testsupport::filasPorTabla(antes);

    int corridas = 0;
    int parciales = 0;
    int falsos = 0;
    int cargasConVariosMensajes = 0;
    for (const Ventana& ventana : ventanas) {
        restaurarEstado();
        ASSERT_TRUE(ventana.cargar(*this)()) << ventana.nombre << ": " << textos().join(" / ").toStdString();
        const QMap<QString, QString> tablasLimpio = testsupport::filasPorTabla(baseDeDatos());

        for (const QString& tabla : tablas) {
            bool preguntado = true;
            for (const int respuesta : {int(core::kAbort), int(core::kIgnore)}) {
                // A run that showed nothing asked nothing: the other answer would run the same.
                if (!preguntado) break;
                SCOPED_TRACE(std::string(ventana.nombre) + " " + tabla.toStdString() +
                             (respuesta == core::kAbort ? " Abort" : " Ignore"));
                restaurarEstado();
                ++corridas;
                for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(respuesta);
                const qsizetype alCargar = textos().size();
                ado::refuseReads(tabla);
                std::function<bool()> aceptar = ventana.cargar(*this);
                ado::refuseReads({});
                const QStringList carga = textos().mid(alCargar);
                if (carga.size() > 1) ++cargasConVariosMensajes;
                EXPECT_LE(carga.size(), 1) << carga.join(" / ").toStdString();

                const qsizetype alAceptar = textos().size();
                const bool aceptado = aceptar();
                aceptar = nullptr;
                const QStringList mensajes = textos().mid(alAceptar);
                preguntado = textos().size() > alCargar;
                const QString despues = baseDeDatos();

                // Row by row, as a save that leaves what it could not read stores.
                const QStringList mezcladas = testsupport::filasMezcladas(
                    tablasAntes, tablasLimpio, testsupport::filasPorTabla(despues));
                if (!mezcladas.isEmpty()) ++parciales;
                EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

                bool falso = false;
                for (const QString& m : textos().mid(alCargar)) {
                    if (testsupport::hablaDeReconectar(m)) falso = true;
                    if (m.contains("grabada") && despues == antes && tablasLimpio != tablasAntes)
                        falso = true;
                }
                if (aceptado && mensajes.isEmpty() && despues == antes && tablasLimpio != tablasAntes)
                    falso = true; // a silent success that stored nothing
                if (falso) ++falsos;
                EXPECT_FALSE(falso) << textos().mid(alCargar).join(" / ").toStdString();
                EXPECT_FALSE(ui_.endedWith().has_value());
            }
        }
    }
    restaurarEstado();
    std::printf(
        "Lecturas rechazadas: %d corridas, %d grabaciones parciales, %d mensajes falsos, "
        "%d cargas con más de un mensaje\n",
        corridas, parciales, falsos, cargasConVariosMensajes);
}

} // namespace
