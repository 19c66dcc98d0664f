// A setting that two statements of the wizard's save write: whichever of those writes the database
// refuses, what the save then says of the setting is what it stored. The settings written more than once
// come from a trace of the save itself, with every box holding a value of its own (the web service's
// address left blank, so that the save settles the production addresses); each of their writes is refused
// in turn, as a CHECK constraint refuses it.

#include "AsistenteFixture.h"

#include "platform/core/Clock.h"
#include "support/EscriturasDeClaves.h"
#include "wizard/CatalogoAsistente.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
};

TEST_F(ClavesRepetidasAsistenteTest, CadaEscrituraRechazadaDejaLoQueDiceElMensaje) {
    guardarEstado();
    testsupport::rechazarCadaEscrituraRepetida({
        .ventana = "Asistente",
        // A wizard of its own for each save, loaded before the log starts: its load is no part of it.
        .preparar =
            [this] {
                std::shared_ptr<wizard::FrmAsistenteConfig> frm = cambiado();
                return std::function<bool()>([frm] { return frm->CmdAceptar_Click(); });
            },
        .esquema = [this](const QString& sql) { esquema(sql); },
        .filas = [this](const QString& sql) { return filas(sql); },
        .restaurar = [this] { restaurarEstado(); },
    });
}

} // namespace
