// A setting the wizard's load could not read decides nothing at its Accept. For every key the wizard
// binds and every key its save decides an effect from, the load runs with that key's read refused (the
// link up) and the Accept follows with nothing typed: the whole database ends as an Accept after a clean
// load leaves it, the load speaks once, the Accept once (naming the settings kept and the effects they
// leave undone), and nobody is asked anything.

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

TEST_F(DecisionesNoLeidasAsistente, UnaClaveNoLeidaNoDecideNada) {
    guardarEstado();
    const qsizetype alEmpezar = ui_.messages().size();
    ASSERT_TRUE(aceptar(asistente()));
    const QString limpio = baseDeDatos();
    ASSERT_EQ(ui_.messages().size(), alEmpezar) << textos().mid(alEmpezar).join(" / ").toStdString();

    QStringList solas;
    for (const settings::EfectoDecidido& efecto : wizard::EfectosDeGrabarAsistente()) solas << efecto.claves;
    QStringList resto;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente())
        if (!fila.key.trimmed().isEmpty()) resto << fila.key.trimmed();
    const QList<QStringList> corridas = testsupport::corridasDeClaves(solas, resto, 4);

    testsupport::CuentaNoLeidas cuenta;
    for (const QStringList& rechazadas : std::as_const(corridas)) {
        SCOPED_TRACE(rechazadas.mid(0, 4).join(", ").toStdString());
        restaurarEstado();
        const qsizetype alCargar = ui_.messages().size();
        testsupport::rechazarClaves(rechazadas);
        std::unique_ptr<wizard::FrmAsistenteConfig> frm = asistente();
        ado::refuseReads({});
        for (const QString& clave : rechazadas)
            EXPECT_TRUE(frm->ClavesNoLeidas.Contiene(clave)) << clave.toStdString();
        const qsizetype alAceptar = ui_.messages().size();
        EXPECT_EQ(alAceptar - alCargar, 1) << textos().mid(alCargar).join(" / ").toStdString();
        const kv::ClavesNoLeidas noLeidas = frm->ClavesNoLeidas;

        EXPECT_TRUE(aceptar(std::move(frm)));
        const QString despues = baseDeDatos();
        if (despues != limpio) ++cuenta.parciales;
        EXPECT_TRUE(despues == limpio) << diferencia(limpio, despues);

        cuenta.contarPreguntas(ui_.messages().mid(alCargar));
        const QList<ui::MessageShown> alFinal = ui_.messages().mid(alAceptar);
        if (alFinal.size() != 1) cuenta.deMas += int(alFinal.size()) - 1;
        ASSERT_EQ(alFinal.size(), 1) << textos().mid(alAceptar).join(" / ").toStdString();
        const QString aviso = alFinal[0].text;
        const bool falso = testsupport::avisoNoLeidasFalso(
            aviso, settings::EfectosNoHechos(wizard::EfectosDeGrabarAsistente(), noLeidas));
        if (falso) ++cuenta.falsos;
        EXPECT_FALSE(falso) << aviso.toStdString();
    }
    restaurarEstado();
    EXPECT_EQ(cuenta.preguntas, 0);
    cuenta.imprimir("asistente", corridas);
}

} // namespace
