// Transactions of the data-access object: the depth of the transactions the
// program's statement texts open (SQL Server's @@TRANCOUNT rules), the failed
// state that keeps a transaction all or nothing after a lost connection or an
// inner rollback, the owner's runner that asks the recovery question and
// runs the whole transaction again, and the scoped transaction its bodies open.

#include "data/DB_Dll.h"
#include "data/Transaccion.h"

#include "data/EntradaRetenida.h"
#include "data/frmReconectar.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace kv {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// A word of a statement's text in upper case, as the transaction verbs are read: every keyword is short
// plain ASCII, so such a word is kept without an allocation; a longer ASCII word can equal none (only
// its first letters are kept, for "PROC…"), any other is put in upper case as Qt does.
class Word {
public:
    void set(QStringView w) {
        size_ = w.size();
        other_.clear();
        for (qsizetype k = 0; k < w.size(); ++k) {
            const char16_t c = w[k].unicode();
            if (c >= 0x80) {
                other_ = w.toString().toUpper();
                size_ = -1;
                return;
            }
            if (k < qsizetype(sizeof(ascii_))) ascii_[k] = c >= u'a' && c <= u'z' ? char(c - 32) : char(c);
        }
    }
    void clear() {
        size_ = 0;
        other_.clear();
    }
    bool empty() const { return size_ == 0; }
    bool is(QLatin1String w) const {
        if (size_ < 0) return other_ == w;
        return size_ == w.size() && size_ <= qsizetype(sizeof(ascii_)) &&
               std::memcmp(ascii_, w.data(), size_) == 0;
    }
    bool startsWith(QLatin1String w) const {
        if (size_ < 0) return other_.startsWith(w);
        return size_ >= w.size() && w.size() <= qsizetype(sizeof(ascii_)) &&
               std::memcmp(ascii_, w.data(), w.size()) == 0;
    }

private:
    char ascii_[12];
    qsizetype size_ = 0; // the word's size when plain ASCII; -1: other_ holds it
    QString other_;
};

// The words that begin a statement: after "ROLLBACK TRAN" such a word starts the next statement and is
// no savepoint's name.
bool isStatementWord(const Word& w) {
    static const QLatin1String palabras[] = {
        QLatin1String("INSERT"),   QLatin1String("UPDATE"),  QLatin1String("DELETE"),
        QLatin1String("SELECT"),   QLatin1String("BEGIN"),   QLatin1String("COMMIT"),
        QLatin1String("ROLLBACK"), QLatin1String("SAVE"),    QLatin1String("IF"),
        QLatin1String("EXEC"),     QLatin1String("EXECUTE"), QLatin1String("SET"),
        QLatin1String("CREATE"),   QLatin1String("DROP"),    QLatin1String("ALTER"),
        QLatin1String("TRUNCATE"), QLatin1String("PRINT"),   QLatin1String("RETURN"),
        QLatin1String("DECLARE"),  QLatin1String("GO"),      QLatin1String("END"),
        QLatin1String("WHILE"),    QLatin1String("USE"),     QLatin1String("GRANT")};
    return std::any_of(std::begin(palabras), std::end(palabras), [&](QLatin1String p) { return w.is(p); });
}

// SQL Server's refusal of work inside a transaction that can only be rolled back.
ado::ErrorItem uncommittable() {
    return {ado::err::kProvider,
            QStringLiteral("The current transaction cannot be committed and cannot support operations that "
                           "write to the log file. Roll back the transaction."),
            QStringLiteral("KVCONFIG"), QStringLiteral("25000"), 3930};
}

} // namespace

std::vector<DB_Dll::Tx> DB_Dll::transactionVerbs(const QString& sql) {
    // The words of the text outside literals, quoted names and comments, one after the other: a long
    // script's batch is read without a list of its words.
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto nextWord = [&](Word& word) {
        while (i < n) {
            const QChar c = sql[i];
            if (c == u'\'' || c == u'"') {
                for (++i; i < n; ++i) {
                    if (sql[i] != c) continue;
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
                ++i;
            } else if (c == u'[') {
                while (i < n && sql[i] != u']') ++i;
                ++i;
            } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
                while (i < n && sql[i] != u'\n' && sql[i] != u'\r') ++i;
            } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n : end + 2;
            } else if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(sql[i])) ++i;
                word.set(QStringView(sql).mid(start, i - start));
                return;
            } else {
                ++i;
            }
        }
        word.clear();
    };
    Word words[3];
    for (Word& word : words) nextWord(word);
    // A routine's body runs when the routine is called, not when it is created.
    if (!words[1].empty() && (words[0].is(QLatin1String("CREATE")) || words[0].is(QLatin1String("ALTER"))) &&
        (words[1].startsWith(QLatin1String("PROC")) || words[1].is(QLatin1String("TRIGGER")) ||
         words[1].is(QLatin1String("FUNCTION"))))
        return {};

    std::vector<Tx> verbs;
    const auto isTran = [](const Word& w) {
        return w.is(QLatin1String("TRAN")) || w.is(QLatin1String("TRANSACTION"));
    };
    for (; !words[0].empty();
         std::swap(words[0], words[1]), std::swap(words[1], words[2]), nextWord(words[2])) {
        const Word& next = words[1];
        if (words[0].is(QLatin1String("BEGIN")) && (isTran(next) || next.is(QLatin1String("DISTRIBUTED"))))
            verbs.push_back(Tx::Begin);
        else if (words[0].is(QLatin1String("COMMIT")))
            verbs.push_back(Tx::Commit);
        else if (words[0].is(QLatin1String("ROLLBACK")) && !isTran(next))
            verbs.push_back(Tx::Rollback);
        else if (words[0].is(QLatin1String("ROLLBACK")) && (words[2].empty() || isStatementWord(words[2])))
            verbs.push_back(Tx::Rollback);
        // "ROLLBACK TRAN name": the program names no transaction it begins, so the name is a
        // savepoint's; going back to it leaves the transaction open.
    }
    return verbs;
}

void DB_Dll::applyTransactionVerbs(const std::vector<Tx>& verbs) {
    for (Tx verb : verbs) {
        switch (verb) {
            case Tx::Begin: ++profundidad_; break;
            case Tx::Commit:
                if (profundidad_ > 0) --profundidad_;
                break;
            case Tx::Rollback:
                // An inner rollback ends the outer transaction too: what the outer
                // owner sends next must not run in autocommit.
                if (profundidad_ > 1) failTransaction(false, profundidad_ - 1);
                profundidad_ = 0;
                break;
        }
    }
    RetenerEntrada(*this, profundidad_ > 0 || propietarios_ > 0);
}

void DB_Dll::failTransaction(bool lost, int ownersStillOpen) {
    if (!fallida_) profundidadFallida_ = ownersStillOpen;
    fallida_ = true;
    fallidaPorPerdida_ = fallidaPorPerdida_ || lost;
    profundidad_ = 0;
    if (lost) {
        ++perdidas_;
        // Closing the link rolls back whatever the transaction had written,
        // whether or not the server is still there; a fresh link (when one can
        // be had) serves what comes after the transaction.
        ReintentaConectar();
    }
    // With no owner left to close a level, there is nothing more to refuse.
    if (profundidadFallida_ == 0 && propietarios_ == 0) endFailedTransaction();
    RetenerEntrada(*this, profundidad_ > 0 || propietarios_ > 0);
}

bool DB_Dll::refuseInFailedTransaction(const std::vector<Tx>& verbs) {
    if (!fallida_) return false;
    ado::Errors& errors = cnn().errors();
    errors.clear();
    // The owners close their levels; only a rollback is what they may still do.
    bool refused = verbs.empty();
    for (Tx verb : verbs) {
        if (verb == Tx::Begin) {
            refused = true;
        } else {
            if (verb == Tx::Commit) refused = true;
            if (profundidadFallida_ > 0) --profundidadFallida_;
        }
    }
    if (refused) errors.append(uncommittable());
    if (profundidadFallida_ == 0 && propietarios_ == 0) endFailedTransaction();
    return true;
}

void DB_Dll::endFailedTransaction() {
    fallida_ = false;
    profundidadFallida_ = 0;
    fallidaPorPerdida_ = false;
}

bool DB_Dll::linkLost(const core::AppError& error) const {
    // "The object is closed" and "the connection cannot be used" follow a read that was refused too (the
    // caller went on with the closed recordset), and the provider's bare number is also its generic
    // failure: only a link that is really down makes them a loss.
    const bool caido = !gCnn || gCnn->state() != ado::adStateOpen;
    if (error.number() == ado::err::kClosed || error.number() == ado::err::kConnectionUnusable) return caido;
    if (error.number() == ado::err::kProvider && !dynamic_cast<const ado::Error*>(&error)) return caido;
    return isLostConnection(error);
}

bool DB_Dll::rechazoEnPropietario(const core::AppError& error, const ado::Connection& ran) {
    if (propietarios_ == 0 || profundidad_ == 0 || fallida_ || &ran != gCnn.get() || linkLost(error))
        return false;
    const QString motivo = QStringLiteral("La base de datos rechazó una lectura durante ") +
                           rutinaPropietario_ + QStringLiteral(": ") +
                           ado::maskSecrets(error.description()).trimmed();
    const auto* adoError = dynamic_cast<const ado::Error*>(&error);
    if (!rechazo_)
        rechazo_ = ado::ErrorItem{error.number(), motivo, error.source(),
                                  adoError ? adoError->sqlState() : QString(),
                                  adoError ? adoError->nativeError() : 0};
    return true;
}

void DB_Dll::lanzarRechazo() {
    if (rechazo_) {
        const ado::ErrorItem e = *std::exchange(rechazo_, std::nullopt);
        throw ado::Error(e.number, e.description, e.source, e.nativeError, e.sqlState);
    }
    LanzarSiTransaccionFallida();
}

void DB_Dll::LanzarSiTransaccionFallida() const {
    // A read that answered blank there would let the body decide from values never read.
    if (!fallida_ || propietarios_ == 0) return;
    if (fallidaPorPerdida_)
        throw ado::Error(ado::err::kProvider,
                         QStringLiteral("Se perdió la conexión con la base de datos ") + gDBName + u'.',
                         QStringLiteral("KVCONFIG"), ado::native::kLostConnection, QStringLiteral("08S01"));
    const ado::ErrorItem e = uncommittable();
    throw ado::Error(e.number, e.description, e.source, e.nativeError, e.sqlState);
}

bool DB_Dll::lossInTransaction(const core::AppError& error) {
    if (fallida_) return true;
    if (profundidad_ == 0 || !linkLost(error)) return false;
    failTransaction(true, profundidad_);
    return true;
}

void RetenerEntrada(const DB_Dll& db, bool trabajando) {
    // The holds of the objects working now, each taken once.
    static std::map<const DB_Dll*, ui::InputHold> retenciones;
    if (!trabajando)
        retenciones.erase(&db);
    else if (!retenciones.contains(&db))
        retenciones.try_emplace(&db);
}

QString NadaGrabado() { return QStringLiteral("No se grabó ninguno de sus cambios."); }

void DB_Dll::lanzarSinGrabar(const core::AppError& error) {
    // The owner shows this one text under its own title: the database's reason, then what became of the
    // save, so that the operator never has to guess whether part of it stayed.
    QString texto = error.description().trimmed();
    if (!texto.contains(NadaGrabado())) texto += core::kCrLf + core::kCrLf + NadaGrabado();
    if (const auto* e = dynamic_cast<const ado::Error*>(&error))
        throw ado::Error(e->number(), texto, e->source(), e->nativeError(), e->sqlState());
    throw core::AppError(error.number(), texto, error.source());
}

bool DB_Dll::askTransactionLost(const QString& rutina) const {
    const int answer = ui::interaction().messageBox(
        QStringLiteral("Se perdió la conexión con la base de datos ") + gDBName +
            QStringLiteral(" (Servidor ") + gServidor + QStringLiteral(") durante: ") + rutina +
            QLatin1Char('.') + core::kCrLf + core::kCrLf + NadaGrabado() + core::kCrLf + core::kCrLf +
            QStringLiteral("Elija SI para reconectar y grabar todo de nuevo") + core::kCrLf +
            // No leaves nothing written and returns to where the operator was: a window keeps its edits.
            QStringLiteral("Elija NO para volver sin grabar"),
        ui::kYesNo | ui::kCritical, QStringLiteral("AVISO AL OPERADOR"));
    return answer == core::kYes;
}

DB_Dll::FinTransaccion DB_Dll::EjecutarTransaccion(const QString& rutina,
                                                   const std::function<void()>& cuerpo) {
    // An inner owner is part of the outer one: the outer one asks and runs everything again.
    if (propietarios_ > 0) {
        ++propietarios_;
        const int perdidasAntes = perdidas_;
        try {
            cuerpo();
        } catch (...) {
            --propietarios_;
            throw;
        }
        --propietarios_;
        return perdidas_ != perdidasAntes ? FinTransaccion::Abandonada : FinTransaccion::Hecha;
    }

    rutinaPropietario_ = rutina;
    for (;;) {
        const int perdidasAntes = perdidas_;
        rechazo_.reset();
        ++propietarios_;
        RetenerEntrada(*this, true);
        bool perdida = false;
        try {
            cuerpo();
        } catch (const core::AppError& e) {
            perdida = perdidas_ != perdidasAntes || linkLost(e);
            if (!perdida) {
                --propietarios_;
                closeOwnerLevels();
                lanzarSinGrabar(e);
            }
        } catch (...) {
            --propietarios_;
            closeOwnerLevels();
            throw;
        }
        --propietarios_;
        perdida = perdida || perdidas_ != perdidasAntes;
        closeOwnerLevels();
        if (!perdida) return FinTransaccion::Hecha;

        if (cnn().errors().count() > 0) cnn().errors().clear();
        if (askTransactionLost(rutina) && (ReintentaConectar() || ReconectarConDialogo(10, rutina))) continue;
        // Nothing was written; the program goes on on a fresh link when one can be had.
        if (cnn().state() != ado::adStateOpen) ReintentaConectar();
        return FinTransaccion::Abandonada;
    }
}

void DB_Dll::closeOwnerLevels() {
    if (propietarios_ > 0) return;
    endFailedTransaction();
    // A level the owner left open (it left by an error) is rolled back, never left to autocommit.
    if (profundidad_ > 0) {
        profundidad_ = 0;
        core::runIgnoringFailure([&] {
            if (cnn().state() == ado::adStateOpen) cnn().execute(QStringLiteral("ROLLBACK TRANSACTION"));
        });
        cnn().errors().clear();
    }
    RetenerEntrada(*this, profundidad_ > 0 || propietarios_ > 0);
}

} // namespace kv

namespace kv {

namespace {

// Runs a closing text without disturbing the error list the caller is about to read; a closing refused
// when the list held nothing keeps its own error there, for the caller to read instead.
void cerrarConservandoErrores(DB_Dll& db, const QString& texto) {
    const ado::Errors antes = db.gCnn ? db.gCnn->errors() : ado::Errors();
    const bool cerrada = db.EjecutaConsultaSQL(texto);
    if (db.gCnn && (cerrada || !antes.empty())) db.gCnn->errors() = antes;
}

} // namespace

Transaccion::Transaccion(DB_Dll& db, const QString& apertura) : db_(db) {
    const int profundidadAntes = db.ProfundidadTransaccion();
    const bool fallidaAntes = db.TransaccionFallida();
    const bool abierto = db.EjecutaConsultaSQL(apertura);
    // What this text opened is this object's to close, even when the transaction failed on the way
    // (the failed transaction's owners close their levels with a rollback).
    abierta_ = db.ProfundidadTransaccion() > profundidadAntes || (!fallidaAntes && db.TransaccionFallida());
    if (abierto) return;
    Deshacer();
    db.LanzarPrimerError(apertura);
}

Transaccion::~Transaccion() { Deshacer(); }

void Transaccion::Confirmar() {
    if (!abierta_) db_.LanzarPrimerError(QStringLiteral("COMMIT TRANSACTION"));
    if (db_.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"))) {
        abierta_ = false;
        return;
    }
    // A refused commit leaves the level open on the server: it is rolled back, never left behind.
    Deshacer();
    db_.LanzarPrimerError(QStringLiteral("COMMIT TRANSACTION"));
}

void Transaccion::Deshacer() {
    if (!std::exchange(abierta_, false)) return;
    cerrarConservandoErrores(db_, QStringLiteral("ROLLBACK TRANSACTION"));
}

bool Transaccion::PasoAparte(const QString& nombre, const std::function<void()>& paso) {
    const QString punto = QStringLiteral("kv_paso%1").arg(++pasos_);
    db_.EjecutarOLanzar(QStringLiteral("SAVE TRANSACTION ") + punto);
    try {
        paso();
        return true;
    } catch (const core::AppError& e) {
        if (db_.TransaccionFallida() || db_.linkLost(e)) throw;
        // A transaction that cannot go back to the step's start keeps nothing of the step only as a whole.
        if (!db_.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION ") + punto) ||
            db_.TransaccionFallida())
            db_.LanzarPrimerError(QStringLiteral("ROLLBACK TRANSACTION ") + punto);
        incompletos_ << nombre + QStringLiteral(": ") + ado::maskSecrets(e.description()).trimmed();
        return false;
    }
}

bool Transaccion::PasoAparte(const QString& nombre, const QStringList& escribe,
                             const std::function<void()>& paso) {
    if (PasoAparte(nombre, paso)) return true;
    rechazados_ << escribe;
    return false;
}

bool Transaccion::Rechazado(const QString& item) const {
    return std::any_of(rechazados_.cbegin(), rechazados_.cend(),
                       [&](const QString& r) { return core::sameText(r.trimmed(), item.trimmed()); });
}

bool EjecutarEnTransaccion(DB_Dll& db, const QString& rutina, const std::function<void(Transaccion&)>& cuerpo,
                           QStringList* incompletos, const QString& apertura) {
    QStringList pasos;
    const DB_Dll::FinTransaccion fin = db.EjecutarTransaccion(rutina, [&] {
        pasos.clear();
        Transaccion transaccion(db, apertura);
        cuerpo(transaccion);
        transaccion.Confirmar();
        pasos = transaccion.Incompletos();
    });
    if (incompletos) *incompletos = pasos;
    return fin == DB_Dll::FinTransaccion::Hecha;
}

void EjecutarSentencias(DB_Dll& db, const QStringList& sentencias,
                        const std::function<void(int i)>& antesDe) {
    for (int i = 0; i < sentencias.size(); ++i) {
        if (antesDe) antesDe(i);
        db.EjecutarOLanzar(sentencias[i]);
    }
}

} // namespace kv
