#pragma once

// Small shared routines: file tests and copy, text arrays, numbers and dates
// read the way the program's settings hold them, the amount formatter, and
// the check digit of an Argentine tax number (CUIT).
//
// Paths are the program's path texts (Windows style or native); each is
// mapped to a native path only at the moment the file is opened.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// True when the file can be opened for reading (a folder cannot).
bool ExisteArchivo(const QString& Ruta);
// As ExisteArchivo, for the path with every double quote removed.
bool ExisteArchivoSinComillas(const QString& Ruta);

// Copies Origen byte for byte into Destino, creating or replacing it.
// The copy is written beside Destino and renamed over it only when complete,
// so a failure never leaves Destino half written or emptied. False, with
// Destino untouched, when Origen cannot be read (double quotes in its path
// are ignored for that test only), when both name the same file, when Destino
// is no plain file or one the operator made read-only (it is left as it is),
// or when any later step fails; then Error, when given, says why.
bool CopiarArchivo(const QString& Origen, const QString& Destino, QString* Error = nullptr);

// The first index from Desde to the end whose element equals Texto ignoring
// case; -1 when there is none.
int BuscarEnArreglo(const QStringList& Arreglo, const QString& Texto, int Desde);

// Splits Texto at each Separador (found ignoring case) into Arreglo, in
// order, always followed by one extra empty element; an empty Texto gives that
// single element. Texto is consumed (empty afterwards). An empty Separador
// does not split.
void SepararTexto(QString& Texto, const QString& Separador, QStringList& Arreglo);

// The amount text formatted for a person. Decimales: -3 returns Valor as it
// is; -1 takes the setting "CantidadDecimales" loaded at start-up; -2 means
// no decimals; 0 (also reached through -1) takes the currency decimals of
// the locale (QLocale()); any other value that many decimals (other negative
// values: none). Valor is read as the operator types amounts
// (QinWUtil::readTypedAmount: the point groups thousands, the comma marks
// decimals), carried as the currency type holds it (whole ten-thousandths in
// 64 bits, never a binary fraction), rounded half to even and grouped in
// thousands when Miles is set, with the locale's separators. When Ancho is
// above 0 it is capped at 25 (also in the caller's variable) and the text is
// fitted to that width. A blank Valor is the amount 0; any other Valor that
// is not a number throws core::AppError 13, and one beyond the currency's
// range (922.337.203.685.477,5807 and -922.337.203.685.477,5808) error 6, as
// does one that rounding to the decimals asked for carries past that range
// (922.337.203.685.477,5807 with 3 decimals): the caller decides.
QString FmtMoneda(const QString& Valor, int Decimales, bool Miles, int& Ancho);

// As FmtMoneda (-3 aside), for an amount already read, in whole ten-thousandths.
QString FmtDiezMilesimos(qint64 diezMilesimos, int Decimales, bool Miles, int& Ancho);

// The amount of Valor in whole ten-thousandths, with FmtMoneda's errors: read
// as the operator types it, or as it was stored (QinWUtil::readStoredAmount:
// no thousands separator, the point or the comma as the decimal mark).
qint64 DiezMilesimosTecleados(const QString& Valor);
qint64 DiezMilesimosGuardados(const QString& Valor);

// The number of decimals FmtMoneda gives for Decimales (-3 aside).
int DecimalesImporte(int Decimales);

// The number of currency decimals of the current locale (QLocale()).
int DecimalesMonedaLocal();

// The leading number of a text, 0 when there is none ("12abc" is 12, "x" is
// 0): blanks are skipped, a sign, digits, a "." fraction and an exponent are
// read. The way settings that hold numbers are read.
double ValorNumerico(const QString& texto);

// As ValorNumerico, with only the blanks before the number skipped: "1 2" is 1 (ValorNumerico reads
// 12). The number value the settings form's digit boxes add up.
double ValorInicial(const QString& texto);

// The nearest whole number, halves to the even one (2.5 is 2, 3.5 is 4).
qint64 RedondearPar(double valor);

// A typed or stored date, read day first whatever the locale: "d/m/yyyy" with
// "/", "-" or "." between the parts (a two-digit year is 1930 to 2029), or
// "yyyy-mm-dd"; blanks around it and a time after it are allowed. Nothing for
// anything else, 31/02/2024 included.
std::optional<QDate> LeerFecha(const QString& texto);

// Removes every "-", "/" and blank from Cuit (the caller's variable gets the
// result) and tells whether what is left is 11 to 13 characters long and the
// sum of its digits, weighted 5 4 3 2 7 6 5 4 3 2 1 from the left (other
// characters skipped, a twelfth and later digit weighing 0), is a multiple of 11.
bool ValidarCuit(QString& Cuit);

} // namespace kv
