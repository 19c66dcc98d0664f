// A setting the wizard's load could not read decides nothing at its Accept. For every read its load makes
// (a trace of its statements: each setting by key, each other statement alone), the load runs with that
// read refused (the link up) and the Accept follows with nothing typed: the whole database ends as an
// Accept after a clean load leaves it, the load speaks at most once, the Accept once when something was
// not read (naming the settings kept and the effects they leave undone), and nobody is asked anything.
// With the refusal kept for the Accept too, an Accept refused stores nothing and names the setting.

#include "AsistenteFixture.h"

#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "settings/GrabarCfg.h"
#include "support/Barridos.h"
#include "wizard/CatalogoAsistente.h"

#include <QDateTime>

namespace {

class DecisionesNoLeidasAsistente : public wizardtest::AsistenteFixture {
protected:
    DecisionesNoLeidasAsistente() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        // A certificate and the test services' addresses: what the save settles from them shows.
        guardar("RUTA_CRT", "certificado.crt");
        guardar("FormatoImpresionEfactura", "OTROS");
        guardar("UsaFCElectronica", "SI");
        // An installation saved twice (every row written and rewritten): a clean Accept then changes
        // nothing, its times included.
        aceptar(asistente());
        aceptar(asistente());
    }
    ~DecisionesNoLeidasAsistente() override {
        ado::refuseReads({});
        core::setClock({});
    }

    static bool aceptar(std::unique_ptr<wizard::FrmAsistenteConfig> frm) {
        frm->ModoCompleto = true; // the Accept answers instead of ending the program
        return frm->CmdAceptar_Click();
    }
};

// The reads come from a trace of what the wizard's load runs (its bound settings, the payment methods'
// rows and lookups, the pictures' and the logo's reads): each refused alone, at the load only and for good.
TEST_F(DecisionesNoLeidasAsistente, UnaLecturaRechazadaNoDecideNada) {
    guardarEstado();
    const QString antes = baseDeDatos();
    const qsizetype alEmpezar = ui_.messages().size();
    QStringList traza;
    {
        std::unique_ptr<wizard::FrmAsistenteConfig> frm;
        {
            testsupport::TrazaDeSentencias sentencias;
            frm = asistente();
            traza = sentencias.sentencias();
        }
        ASSERT_TRUE(aceptar(std::move(frm)));
    }
    const QString limpio = baseDeDatos();
    ASSERT_EQ(ui_.messages().size(), alEmpezar) << textos().mid(alEmpezar).join(" / ").toStdString();

    const QList<testsupport::Lectura> lecturas =
        testsupport::lecturasDeLaTraza(traza, [this](const QString& sql) { return filas(sql); });
    // The trace holds what the catalogue does not list: the most used payment methods' settings.
    ASSERT_TRUE(
        testsupport::clavesDe(lecturas).contains(QStringLiteral("MpMasUtilizados0"), Qt::CaseInsensitive));
    QStringList solas;
    for (const settings::EfectoDecidido& efecto : wizard::EfectosDeGrabarAsistente()) solas << efecto.claves;
    QStringList agrupables;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente())
        if (!fila.key.trimmed().isEmpty() && !solas.contains(fila.key.trimmed(), Qt::CaseInsensitive))
            agrupables << fila.key.trimmed();
    const QList<QList<testsupport::Lectura>> corridas =
        testsupport::corridasDeLecturas(lecturas, agrupables, 4);

    for (const bool persistente : {false, true}) {
        testsupport::CuentaNoLeidas cuenta;
        // The refusal kept for the Accept: a cut of the runs outside the full sweep.
        const QList<QList<testsupport::Lectura>> estas =
            persistente ? testsupport::cadaTantas(corridas, 3) : corridas;
        for (const QList<testsupport::Lectura>& rechazadas : estas) {
            SCOPED_TRACE((persistente ? "persistente: " : "al cargar: ") +
                         rechazadas[0].nombre().left(160).toStdString());
            restaurarEstado();
            const qsizetype alCargar = ui_.messages().size();
            testsupport::rechazarLecturas(rechazadas);
            std::unique_ptr<wizard::FrmAsistenteConfig> frm = asistente();
            if (!persistente) ado::refuseReads({});
            const qsizetype alAceptar = ui_.messages().size();
            testsupport::CorridaNoLeidas corrida;
            corrida.claves = testsupport::clavesDe(rechazadas);
            corrida.persistente = persistente;
            corrida.noLeidas = frm->ClavesNoLeidas.Ordenadas();
            corrida.efectosNoHechos =
                settings::EfectosNoHechos(wizard::EfectosDeGrabarAsistente(), frm->ClavesNoLeidas);
            corrida.aceptado = aceptar(std::move(frm));
            ado::refuseReads({});
            const QString despues = baseDeDatos();
            const QStringList mezcladas = testsupport::filasMezcladas(antes, limpio, despues);
            corrida.cambiado = !mezcladas.isEmpty();
            corrida.carga = ui_.messages().mid(alCargar, alAceptar - alCargar);
            corrida.aceptar = ui_.messages().mid(alAceptar);
            const QStringList mal = testsupport::juzgarCorrida(cuenta, corrida);
            EXPECT_TRUE(mal.isEmpty())
                << mal.join('\n').toStdString() << mezcladas.mid(0, 8).join('\n').toStdString();
        }
        restaurarEstado();
        EXPECT_EQ(cuenta.preguntas, 0);
        cuenta.imprimir(persistente ? "asistente, rechazo persistente" : "asistente, rechazo al cargar",
                        estas);
    }
}

} // namespace
