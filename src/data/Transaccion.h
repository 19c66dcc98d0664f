#pragma once

// The scoped transaction of the data layer: made, it opens a transaction on the data-access object's
// connection; left without Confirmar (an error, an early return), it rolls the transaction back. It
// sends the program's own statement texts ("BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK
// TRANSACTION"), so the data layer's transaction count, its failed-transaction rules and the owner's
// runner (DB_Dll::EjecutarTransaccion, which asks after a lost connection and runs the body again)
// see exactly what they saw before. Errors of the statements it sends are raised as the data layer's
// error (DB_Dll::LanzarPrimerError); a rollback keeps the connection's error list as it found it, so
// the caller still reads the error that ended the transaction.

#include <QString>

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

private:
    DB_Dll& db_;
    // The level this object opened is still to be closed by it.
    bool abierta_ = false;
};

} // namespace kv
