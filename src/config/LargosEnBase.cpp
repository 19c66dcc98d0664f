#include "config/LargosEnBase.h"

#include "data/DB_Dll.h"
#include "platform/ui/Interaction.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <exception>

namespace kv {

namespace {

constexpr char kLargoEnBase[] = "LargoEnBase";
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

namespace {

// The limit of a box's typing and pasting. Qt's own limit (maxLength) cuts every text set into the box,
// so a picker's path or a stored value longer than the column would be saved cut without a word; this
// one holds back only what the operator types or pastes. The program's own texts come through setText,
// which clears the box's modified flag: a change that finds the flag clear is taken whole.
class LimiteTecleo final : public QValidator {
public:
    LimiteTecleo(QLineEdit* caja, int propio) : QValidator(caja), propio(propio), anterior_(caja->text()) {}

    State validate(QString& texto, int& pos) const override;

    // The box's own limit (0: none); its column's is recorded on the box (LimitarControl).
    int propio;

private:
    // The box's text as last taken: what an insertion is told apart from.
    mutable QString anterior_;
};

QValidator::State LimiteTecleo::validate(QString& texto, int& pos) const try {
    const auto* caja = qobject_cast<const QLineEdit*>(parent());
    const int limite = caja ? LimiteDeTecleo(caja) : 0;
    // A box already longer (a stored value) may be shortened, never lengthened.
    const qsizetype tope = std::max<qsizetype>(limite, anterior_.size());
    if (limite <= 0 || !caja->isModified() || texto.size() <= tope) {
        anterior_ = texto;
        return Acceptable;
    }
    // Typed or pasted past the limit: of the piece just inserted (it ends at the cursor) only what fits
    // stays, as a paste into a Windows box; when nothing fits the keystroke is refused.
    const qsizetype cola = texto.size() - pos;
    const qsizetype hasta = std::min<qsizetype>(pos, anterior_.size() - cola);
    qsizetype inicio = 0;
    while (inicio < hasta && texto.at(inicio) == anterior_.at(inicio)) ++inicio;
    const qsizetype cabe = tope - (texto.size() - (pos - inicio));
    if (cabe <= 0) return Invalid;
    texto = texto.left(inicio + cabe) + texto.mid(pos);
    pos = int(inicio + cabe);
    anterior_ = texto;
    return Acceptable;
} catch (const ui::ProgramEnded&) {
    return Invalid;
}

constexpr int kSinLimiteQt = 32767;

LimiteTecleo* limiteDe(const QLineEdit* caja) {
    return const_cast<LimiteTecleo*>(dynamic_cast<const LimiteTecleo*>(caja->validator()));
}

// The box's limit, made once: a limit set on it by Qt's own means becomes its own, for typing only.
LimiteTecleo& aplicarLimite(QLineEdit* caja) {
    LimiteTecleo* limite = limiteDe(caja);
    if (!limite) {
        limite = new LimiteTecleo(caja, caja->maxLength() < kSinLimiteQt ? caja->maxLength() : 0);
        caja->setValidator(limite);
    }
    // Setting it again would put the text back with the caret at its end and no selection: the grids'
    // editors take their column's limit each time they take the focus, a menu's closing included.
    if (caja->maxLength() != kSinLimiteQt) caja->setMaxLength(kSinLimiteQt);
    return *limite;
}

} // namespace

void LimitarTecleo(QLineEdit* caja, int largo) {
    if (caja) aplicarLimite(caja).propio = std::max(largo, 0);
}

void LimitarControl(QWidget* control, int largo) {
    if (!control) return;
    control->setProperty(kLargoEnBase, largo > 0 ? QVariant(largo) : QVariant());
    if (auto* caja = qobject_cast<QLineEdit*>(control)) aplicarLimite(caja);
}

int LargoDeControl(const QWidget* control) { return control ? control->property(kLargoEnBase).toInt() : 0; }

int LimiteDeTecleo(const QLineEdit* caja) {
    if (!caja) return 0;
    const LimiteTecleo* limite = limiteDe(caja);
    int menor = 0;
    for (const int largo : {limite ? limite->propio : 0, caja->property(kLargoEnBase).toInt()})
        if (largo > 0 && (menor == 0 || largo < menor)) menor = largo;
    return menor;
}

} // namespace kv
