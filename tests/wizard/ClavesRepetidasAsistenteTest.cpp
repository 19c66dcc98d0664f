// A setting that two statements of the wizard's save write: whichever of those writes the database
// refuses, what the save then says of the setting is what it stored. The settings written more than once
// come from a trace of the save itself, with every box holding a value of its own (the web service's
// address left blank, so that the save settles the production addresses); each of their writes is refused
// in turn, as a CHECK constraint refuses it.

#include "AsistenteFixture.h"

#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Barridos.h"
#include "support/EscriturasDeClaves.h"
#include "wizard/CatalogoAsistente.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class ClavesRepetidasAsistenteTest : public wizardtest::AsistenteFixture {
protected:
    ClavesRepetidasAsistenteTest() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~ClavesRepetidasAsistenteTest() override { core::setClock({}); }

    // A wizard whose every box holds a value other than the stored one.
    std::unique_ptr<wizard::FrmAsistenteConfig> cambiado() {
        auto frm = asistente();
        frm->ModoCompleto = true; // the save does not end the program
        QSet<QWidget*> cambiados;
        int n = 0;
        for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
            QWidget* w = frm->control(fila);
            if (!w || fila.key.trimmed().isEmpty() || cambiados.contains(w)) continue;
            cambiados.insert(w);
            if (auto* caja = qobject_cast<QLineEdit*>(w); caja && caja->echoMode() == QLineEdit::Normal) {
                const bool blanca =
                    fila.key.trimmed().compare(QLatin1String("WSAA_URL"), Qt::CaseInsensitive) == 0;
                caja->setText(blanca ? QString() : QStringLiteral("Z%1").arg(++n));
            } else if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
                casilla->setChecked(!casilla->isChecked());
            }
        }
        return frm;
    }

    QStringList filasDe(const QString& clave) {
        return filas(
            "SELECT GRUPO || '|' || IFNULL(VALOR, '<null>') || '|' || IFNULL(VALORAUX, '<null>') FROM "
            "TA_CONFIGURACION WHERE upper(trim(CLAVE)) = " +
            ado::quoteLiteral(clave) + " ORDER BY 1");
    }
};

TEST_F(ClavesRepetidasAsistenteTest, CadaEscrituraRechazadaDejaLoQueDiceElMensaje) {
    guardarEstado();
    QStringList sentencias;
    {
        // The log starts with the save: the wizard's own load is no part of it.
        auto frm = cambiado();
        esquema(testsupport::esquemaDeEscrituras());
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        testsupport::TrazaDeSentencias traza;
        ASSERT_TRUE(frm->CmdAceptar_Click());
        sentencias = traza.sentencias();
    }
    const QStringList claves = testsupport::clavesEscritasDeLaTraza(sentencias);
    const QStringList registradas = filas(testsupport::kClavesRegistradas);
    ASSERT_EQ(testsupport::registroFueraDeLaTraza(registradas, claves), QString());
    const QList<std::pair<QString, int>> repetidas = testsupport::clavesRepetidas(claves);
    QHash<QString, QStringList> limpio;
    for (const auto& [clave, veces] : repetidas) limpio.insert(clave, filasDe(clave));
    restaurarEstado();
    QHash<QString, QStringList> antes;
    for (const auto& [clave, veces] : repetidas) antes.insert(clave, filasDe(clave));

    int escrituras = 0, rechazadas = 0, contradicciones = 0, sinCambio = 0;
    QStringList nombres;
    for (const auto& [clave, veces] : repetidas) {
        nombres << QStringLiteral("%1 (%2)").arg(clave).arg(veces);
        if (antes.value(clave) == limpio.value(clave)) ++sinCambio;
        // Each write that changes a row is refused in turn: a statement that finds none writes nothing.
        QList<int> filasDeLaClave;
        for (int r = 0; r < registradas.size(); ++r)
            if (registradas[r] == clave) filasDeLaClave << r;
        const int filasEscritas = int(filasDeLaClave.size());
        for (int i = 0; i < filasEscritas; ++i) {
            SCOPED_TRACE(QStringLiteral("%1, escritura %2 de %3")
                             .arg(clave)
                             .arg(i + 1)
                             .arg(filasEscritas)
                             .toStdString());
            ++escrituras;
            restaurarEstado();
            auto frm = cambiado();
            esquema(testsupport::esquemaDeEscrituras(clave, filasDeLaClave[i]));
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            const bool grabado = frm->CmdAceptar_Click();
            QStringList textos;
            for (const ui::MessageShown& m : operador.messages()) textos << m.text;
            if (textos.join('\n').contains(testsupport::motivoDelRechazoDeEscritura())) ++rechazadas;
            const testsupport::LoDicho dicho = testsupport::loQueDiceDe(clave, grabado, operador.messages());
            const QStringList esperado =
                dicho == testsupport::LoDicho::Grabada ? limpio.value(clave) : antes.value(clave);
            const QStringList despues = filasDe(clave);
            if (despues != esperado) ++contradicciones;
            EXPECT_EQ(despues, esperado) << "the save says: " << testsupport::nombreDe(dicho) << "\n"
                                         << textos.join(" / ").toStdString();
        }
    }
    restaurarEstado();
    EXPECT_EQ(rechazadas, escrituras) << "every write tried was refused and told";
    std::printf(
        "Asistente: %d claves escritas más de una vez (%s), %d escrituras rechazadas (%d dichas), %d "
        "sin cambio, %d contradicciones\n",
        int(repetidas.size()), nombres.join(", ").toUtf8().constData(), escrituras, rechazadas, sinCambio,
        contradicciones);
}

} // namespace
