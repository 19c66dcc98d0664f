// A setting that two statements of the settings form's Accept write: whichever of those writes the
// database refuses, what the Accept then says of the setting is what it stored. The settings written
// more than once come from a trace of the Accept itself, with every box holding a value of its own; each
// of their writes is refused in turn, as a CHECK constraint refuses it.

#include "config/Cfg.h"
#include "platform/core/Clock.h"
#include "platform/ui/Widgets.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrillasPrueba.h"
#include "support/EscriturasDeClaves.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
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
        // Each row that names its setting: an account in a row that names none is refused.
        for (int i = 1; grilla && i < grilla->rowCount(); ++i)
            if (grilla->item(i, 0) && !grilla->item(i, 0)->text().trimmed().isEmpty())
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
    ejecutar(settingstest::CuentasDelFormularioImputables(*f));
    guardarEstado();
    testsupport::rechazarCadaEscrituraRepetida({
        .ventana = "Aceptar",
        .preparar = [&] { return std::function<bool()>([&] { return settings::Aceptar(*f); }); },
        .esquema = [this](const QString& sql) { esquema(sql); },
        .filas = [this](const QString& sql) { return filas(sql); },
        .restaurar = [this] { restaurarEstado(); },
    });
}

} // namespace
