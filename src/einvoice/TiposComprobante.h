#pragma once

// The electronic voucher types of each point of sale: every configured point of sale needs, in
// V_TA_CPTE, a row for the invoice ("FC"), the credit note ("NC") and the debit note ("ND"). Rows are
// added only where none names that point of sale yet, each in the next voucher book of its code.

#include <QString>
#include <QStringList>

namespace kv::efactura {

// The six point-of-sale settings, in the order they are taken.
const QStringList& ClavesPuntosDeVenta();

// The next voucher book of a code: MAX(TALONARIO) + 1, "1" when the code has no book yet. Throws the
// database's refusal when it refuses the read (the link up), after no box of its own.
QString nuevoTalonario(const QString& codigo);

// The points of sale as stored in the six settings: the trimmed values, in order, each read as its
// leading number ("0003" is 3); a blank or zero point of sale is left out.
QList<int> PuntosDeVentaConfigurados();

// The batch that adds the three types of a point of sale where they are missing, for the business unit
// (already in its four-character form) and the three books.
QString LoteTiposComprobante(int puntoDeVenta, const QString& unegocio, int talonarioFC, int talonarioNC,
                             int talonarioND);

// Adds the missing types of every point of sale given, one batch each. Returns the points of sale whose
// batch failed; the others are done whatever happened before them.
QList<int> CrearTiposComprobante(const QList<int>& puntosDeVenta);

} // namespace kv::efactura
