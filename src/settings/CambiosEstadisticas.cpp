#include "settings/CambiosEstadisticas.h"

#include "config/Cfg.h"
#include "platform/core/Text.h"
#include "settings/FormularioConfiguracion.h"

#include <QCheckBox>
#include <QLineEdit>

namespace settings {

namespace {

struct Ajuste {
    const char* clave;
    bool casilla;
};

// In the order they are compared; the first difference answers.
const Ajuste kAjustes[] = {
    {"EstHorario", false},       {"EstAutoAgent", true},      {"EstMultiEmpresas", true},
    {"EstBaseVinculada", false}, {"EstUnegVinculada", false},
};

QString siNo(bool si) { return si ? QStringLiteral("SI") : QStringLiteral("NO"); }

bool cambiaron(const FormularioConfiguracion& form, const QString& sufijo) {
    for (const Ajuste& a : kAjustes) {
        const QString clave = QString::fromLatin1(a.clave) + sufijo;
        // A setting the load could not read is not written back, so it has not changed either.
        if (form.NoLeida(clave)) continue;
        // As stored: a key with no row reads as one blank, which no box holds, so the first save of a
        // kind installs its statistics.
        const QString guardado = kv::Cfg(clave);
        QString enForm;
        if (a.casilla) {
            const QCheckBox* casilla = form.chk(clave);
            enForm = siNo(casilla && casilla->checkState() != Qt::Unchecked);
        } else if (const QLineEdit* caja = form.txt(clave)) {
            enForm = caja->text();
        }
        if (!core::sameText(enForm, guardado)) return true;
    }
    return false;
}

} // namespace

bool EvaluaEstadisticas(FormularioConfiguracion& form) { return cambiaron(form, QString()); }

bool EvaluaEstadisticasCpra(FormularioConfiguracion& form) { return cambiaron(form, QStringLiteral("Cpra")); }

} // namespace settings
