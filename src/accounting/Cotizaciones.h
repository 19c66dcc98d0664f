#pragma once

// Exchange-rate days and the voucher number text. Every day of a fiscal year gets its row of
// TA_COTIZACION, with the five rates at 1, unless it already has one (existing rows are never changed).

#include <QDate>
#include <QString>

namespace accounting {

// The days of fiscal year Periodo (its row of MV_EJERCICIOS) that have no exchange-rate row get one.
// Failures go to the data layer's error box under "CrearDiasCotizacion" (the fiscal year) and
// "Llenar Huecos" (the days): Retry runs the step again, Ignore goes on, any other answer leaves. The
// result is false when an answer left the work unfinished.
bool CrearDiasCotizacion(qint32& Periodo);
// The days after D0 up to D1 that have no exchange-rate row get one, with the progress notice.
bool LlenarHuecos(QDate D0, QDate D1);
// As CrearDiasCotizacion, for a caller that runs it inside its own transaction: the first failure is
// raised to that caller, which decides for the whole.
void CrearDiasCotizacionEnTransaccion(qint32 Periodo);

// "0003-00000125A": the point of sale with at least four digits, "-", the number with at least eight,
// and the letter fitted to one character. Texts that are not numbers count as 0.
QString FormatoNroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra);

} // namespace accounting
