#pragma once

// The one way the program runs a transaction (EjecutarEnTransaccion below) and the scoped transaction
// it hands to the body.
//
// The scoped transaction of the data layer: made, it opens a transaction on the data-access object's
// connection; left without Confirmar (an error, an early return), it rolls the transaction back. It
// sends the program's own statement texts ("BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK
// TRANSACTION"), so the data layer's transaction count, its failed-transaction rules and the owner's
// runner (DB_Dll::EjecutarTransaccion, which asks after a lost connection and runs the body again)
// see exactly what they saw before. Errors of the statements it sends are raised as the data layer's
// error (DB_Dll::LanzarPrimerError); a rollback keeps the connection's error list as it found it, so
// the caller still reads the error that ended the transaction.

#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class DB_Dll;

class Transaccion {
public:
    // Sends the opening text: "BEGIN TRANSACTION", or a batch whose first statement opens the
    // transaction and whose other statements run inside it. A failure of the batch rolls back what it
    // opened and raises the batch's first error.
    explicit Transaccion(DB_Dll& db, const QString& apertura = QStringLiteral("BEGIN TRANSACTION"));
    // "ROLLBACK TRANSACTION" unless confirmed; never raises.
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Sends "COMMIT TRANSACTION"; a commit refused raises its error, and the transaction is then rolled
    // back when the object goes.
    void Confirmar();
    // Rolls back now (the statement is sent once, here or at the end of the scope).
    void Deshacer();

    // Runs a step that may be refused alone, under its own savepoint ("SAVE TRANSACTION", sent as
    // T-SQL; the dialects translate it). When the step throws because the database refused one of its
    // statements, what the step wrote is rolled back to the savepoint, the rest of the transaction goes
    // on, the step's name with the database's reason is added to Incompletos() and the answer is false.
    // A lost link, or a transaction that failed as a whole, is no refusal of the step: its error leaves
    // through here to the owner, who settles the whole transaction. A savepoint that cannot be set or
    // rolled back to fails the whole transaction too.
    bool PasoAparte(const QString& nombre, const std::function<void()>& paso);
    // The same for a step that writes the items `escribe` (settings, by key): refused, they are noted for
    // the rest of the transaction, whose later steps leave them alone (Rechazado), so that what the owner
    // names as not stored keeps the value it had.
    bool PasoAparte(const QString& nombre, const QStringList& escribe, const std::function<void()>& paso);
    // Whether a step of this transaction that was refused and rolled back was to write `item` (any case).
    bool Rechazado(const QString& item) const;
    // "name: reason" of every step PasoAparte rolled back, in order.
    const QStringList& Incompletos() const { return incompletos_; }

private:
    DB_Dll& db_;
    // The level this object opened is still to be closed by it.
    bool abierta_ = false;
    int pasos_ = 0;
    QStringList incompletos_;
    QStringList rechazados_; // what the refused steps were to write
};

// Runs the body of an owner of a transaction, the one way the program writes several rows as one:
// opens a transaction (apertura), runs the body with it, commits. Outcomes, each reported once:
// - true: committed; *incompletos (when given) receives the steps the body ran with PasoAparte that
//   were refused and rolled back alone, for the owner to tell after the commit;
// - false: the connection was lost inside, the operator was asked (Yes runs the whole body again after
//   a reconnection) and chose to leave; nothing was written and the question said so;
// - a refusal (a statement, read or commit the database refused outside a PasoAparte step, or any other
//   error the body throws) rolls everything back and leaves as the thrown core::AppError, with the
//   database's reason followed by NadaGrabado() (DB_Dll.h), for the owner to show under its own title. Nested
//   inside another owner's body, the body runs once inside that owner's transaction and the outer owner
//   settles a lost connection.
bool EjecutarEnTransaccion(DB_Dll& db, const QString& rutina, const std::function<void(Transaccion&)>& cuerpo,
                           QStringList* incompletos = nullptr,
                           const QString& apertura = QStringLiteral("BEGIN TRANSACTION"));

// A body's statements, one after the other: a statement the database refuses throws its error
// (DB_Dll::EjecutarOLanzar). antesDe, when given, runs before statement i.
void EjecutarSentencias(DB_Dll& db, const QStringList& sentencias,
                        const std::function<void(int i)>& antesDe = {});

} // namespace kv
