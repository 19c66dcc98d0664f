// A setting that two statements of the settings form's Accept write: whichever of those writes the
// database refuses, what the Accept then says of the setting is what it stored. The settings written
// more than once come from a trace of the Accept itself, with every box holding a value of its own; each
// of their writes is refused in turn, as a CHECK constraint refuses it.

#include "config/Cfg.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/Widgets.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "support/Barridos.h"
#include "support/EscriturasDeClaves.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

class ClavesRepetidasTest : public settingstest::GrabacionFixture {
protected:
    ClavesRepetidasTest() {
        // Rows carry the time they were written: one fixed time makes two Accepts comparable.
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~ClavesRepetidasTest() override { core::setClock({}); }

    // GRUPO|VALOR|VALORAUX of the setting's rows.
    QStringList filasDe(const QString& clave) {
        return filas(
            "SELECT GRUPO || '|' || IFNULL(VALOR, '<null>') || '|' || IFNULL(VALORAUX, '<null>') FROM "
            "TA_CONFIGURACION WHERE upper(trim(CLAVE)) = " +
            ado::quoteLiteral(clave) + " ORDER BY 1");
    }
};

// Every setting the form shows gets a value other than the stored one, in the first of its boxes (the one
// the operator sees), and so do the grids and lists the Accept writes settings from.
void cambiarCadaOpcion(FormularioConfiguracion& f) {
    QSet<QString> cambiadas;
    int n = 0;
    for (QWidget* w : f.controlesEnOrden()) {
        const QString clave = w->property(ui::kDataField).toString().trimmed().toUpper();
        // The confidentiality switch asks a question of its own after the commit: left as it is.
        if (clave.isEmpty() || cambiadas.contains(clave) || clave == QLatin1String("SS_CONFIDENCIALIDAD"))
            continue;
        if (auto* caja = qobject_cast<QLineEdit*>(w); caja && caja->echoMode() == QLineEdit::Normal) {
            caja->setText(QStringLiteral("Z%1").arg(++n));
            cambiadas.insert(clave);
        } else if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
            casilla->setChecked(!casilla->isChecked());
            cambiadas.insert(clave);
        }
    }
    for (QTableWidget* grilla : {f.MSFlexGrid3, f.MSFlexGrid5}) {
        for (int i = 1; grilla && i < grilla->rowCount(); ++i)
            grilla->setItem(i, 2, new QTableWidgetItem(QStringLiteral("Z%1").arg(++n)));
    }
    // A deposit of its own for each stock group.
    for (int g = 0; g < f.lst_GRUPO.size(); ++g) {
        if (QListWidget* lista = f.lst_GRUPO[g]; lista && g < lista->count())
            lista->item(g)->setSelected(true);
    }
    if (f.CmbImportaMov && f.CmbImportaMov->count() > 1)
        f.CmbImportaMov->setCurrentIndex((f.CmbImportaMov->currentIndex() + 1) % f.CmbImportaMov->count());
    if (QTextEdit* mensaje = f.rtf(QStringLiteral("TPV_MENSAJECAJERO"))) mensaje->setPlainText("Z mensaje");
}

TEST_F(ClavesRepetidasTest, CadaEscrituraRechazadaDejaLoQueDiceElMensaje) {
    auto f = std::make_unique<FormularioConfiguracion>();
    f->CargarCfg();
    cambiarCadaOpcion(*f);
    guardarEstado();

    // The clean Accept, traced: the writes of each setting, which the database's own log confirms.
    esquema(testsupport::esquemaDeEscrituras());
    QStringList sentencias;
    {
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        testsupport::TrazaDeSentencias traza;
        ASSERT_TRUE(settings::Aceptar(*f));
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
            esquema(testsupport::esquemaDeEscrituras(clave, filasDeLaClave[i]));
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            const bool grabado = settings::Aceptar(*f);
            QStringList textos;
            for (const ui::MessageShown& m : operador.messages()) textos << m.text;
            if (textos.join('\n').contains(testsupport::motivoDelRechazoDeEscritura())) ++rechazadas;
            const testsupport::LoDicho dicho = testsupport::loQueDiceDe(clave, grabado, operador.messages());
            const QStringList esperado =
                dicho == testsupport::LoDicho::Grabada ? limpio.value(clave) : antes.value(clave);
            const QStringList despues = filasDe(clave);
            if (despues != esperado) ++contradicciones;
            EXPECT_EQ(despues, esperado) << "the Accept says: " << testsupport::nombreDe(dicho) << "\n"
                                         << textos.join(" / ").toStdString();
        }
    }
    restaurarEstado();
    EXPECT_EQ(rechazadas, escrituras) << "every write tried was refused and told";
    std::printf(
        "Aceptar: %d claves escritas más de una vez (%s), %d escrituras rechazadas (%d dichas), %d sin "
        "cambio, %d contradicciones\n",
        int(repetidas.size()), nombres.join(", ").toUtf8().constData(), escrituras, rechazadas, sinCambio,
        contradicciones);
}

} // namespace
