#include "config/LargosEnBase.h"

#include "data/DB_Dll.h"

#include <QLineEdit>

#include <algorithm>
#include <exception>

namespace kv {

namespace {

constexpr char kLargoEnBase[] = "LargoEnBase";
// A text box's own limit, before any column's: what SoltarLimite gives back.
constexpr char kLargoPropio[] = "LargoPropio";
// Sizes no text reaches are long texts (TEXT, VARCHAR(MAX)): no limit.
constexpr long kSinLimite = 100000;

bool esTexto(int tipo) {
    return tipo == ado::adChar || tipo == ado::adVarChar || tipo == ado::adWChar || tipo == ado::adVarWChar;
}

} // namespace

int LargosEnBase::De(const QString& tabla, const QString& columna) {
    const QString t = tabla.trimmed().toUpper();
    auto it = tablas_.find(t);
    if (it == tablas_.end()) {
        QHash<QString, int> largos;
        const std::shared_ptr<ado::Connection>& cn = gDB().gCnn;
        // A schema the database does not give decides nothing: the limit stays unknown and the database
        // refuses what does not fit, as it always did. A lost link is the next statement's to recover.
        try {
            if (cn && cn->state() == ado::adStateOpen) {
                for (const ado::ColumnInfo& c : cn->columns(tabla.trimmed())) {
                    if (esTexto(c.type) && c.definedSize > 0 && c.definedSize < kSinLimite)
                        largos.insert(c.name.toUpper(), int(c.definedSize));
                }
            }
        } catch (const std::exception&) {
            largos.clear();
        }
        it = tablas_.insert(t, largos);
    }
    return it->value(columna.trimmed().toUpper(), 0);
}

void LimitarControl(QWidget* control, int largo) {
    if (!control) return;
    control->setProperty(kLargoEnBase, largo > 0 ? QVariant(largo) : QVariant());
    auto* caja = qobject_cast<QLineEdit*>(control);
    if (!caja) return;
    if (!caja->property(kLargoPropio).isValid()) caja->setProperty(kLargoPropio, caja->maxLength());
    const int propio = caja->property(kLargoPropio).toInt();
    const int limite = largo > 0 ? std::min(largo, propio) : propio;
    caja->setMaxLength(std::max(limite, int(caja->text().size())));
}

void SoltarLimite(QWidget* control) {
    auto* caja = qobject_cast<QLineEdit*>(control);
    if (caja && caja->property(kLargoPropio).isValid())
        caja->setMaxLength(caja->property(kLargoPropio).toInt());
}

int LargoDeControl(const QWidget* control) { return control ? control->property(kLargoEnBase).toInt() : 0; }

} // namespace kv
