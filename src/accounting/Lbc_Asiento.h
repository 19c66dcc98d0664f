#pragma once

// The accounting-entry rules object: answers the suite's questions about fiscal periods, vouchers,
// entry numbers, accounts and fixed assets from the suite's database, and rebuilds the user's rows of
// the sub-journal work table. Its one piece of state is the number of the current fiscal year, taken
// from the setting "PERIODO" when the object is made; a form that needs the rules keeps its own object.
//
// Texts are compared ignoring case. Every value that reaches a statement is either read as a number
// first (periods, months, entry numbers, codes compared as numbers) or escaped by the data layer, and
// dates go to the database as ISO literals or typed values, never as texts it must interpret. Typed
// dates are read day first.
//
// Operations with an error trap hand a failure to the configuration store's error box with their
// routine name: Retry runs the failing step again, Ignore goes on with the next, any other answer
// leaves with the result as it stood. The others let their failures reach the caller.
//
// The class is spread over this folder; each file holds one part of it:
//   Lbc_Asiento.cpp     the object's creation and the fiscal-period checks
//   LbcAsientos.cpp     journal entries: lines of a voucher, sub-journal summaries, working dates, the
//                       adjustment entry and the bounds of a fiscal year
//   LbcComprobantes.cpp voucher letters and types, a voucher type's pad data, sub-journal voucher codes
//   LbcCuentas.cpp      accounts, the check digit, month lengths and the next fixed-asset codes
//   LbcDuplicados.cpp   the duplicate voucher check (ValidaComprobante)
//   LbcNumeracion.cpp   entry numbers and their stored, displayed and compact forms
//   LbcSubdiarios.cpp   the sub-journal work table (GeneraAuxiliarSubdiarios)
//   LbcComun.h/.cpp     what the parts share: opening queries, the error trap, numbers read from texts

#include "platform/ado/Ado.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace accounting {

// The voucher pad (TALONARIO) that the last DatosComprobante found; 0 when it found none.
extern qint16 gTalonario;

// TIPO_REG of the entries that no sub-journal registered, besides the empty text: the character 255 of
// the Windows code page ("ÿ") followed by "RS".
QString marcaDiarioGeneral();

class Lbc_Asiento {
public:
    // The current fiscal year is the setting "PERIODO"; an absent, blank or non-numeric setting means
    // that there is no current fiscal year (a fresh installation).
    Lbc_Asiento();

    // ---- Fiscal periods -----------------------------------------------------------------------------

    // True when entries may be recorded in the current fiscal year: it exists, is neither closed nor
    // cancelled, and is the first year or follows a closed one. Otherwise Mensaje receives the reason.
    // lCierre and lCancelacion receive the year's stored marks (when it exists); lNoCreado is set when no
    // fiscal year exists at all. A non-empty Periodo makes that year the current one for this object.
    bool ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre = nullptr,
                                   QVariant* lCancelacion = nullptr, bool* lNoCreado = nullptr,
                                   const QString& Periodo = {});
    // The last day of the fiscal year with the greatest number; 30/12/1899 when there is none.
    QDate FechaHastaUltimoPeriodo();
    // False when the range Fecha_Desde..Fecha_Hasta shares a day with a fiscal year other than lPeriodo
    // (any year when lPeriodo is missing). A text that is not a date is an error for the caller.
    bool ValidaRangoFechaEjercicio(const QString& Fecha_Desde, const QString& Fecha_Hasta,
                                   const QVariant& lPeriodo = {});
    // True when the fiscal year before QueEjercicio is closed, or when there is none. "-1" stands for
    // the current year, whose number is then written back into QueEjercicio.
    bool EjercicioAnteriorCerrado(QString& QueEjercicio);
    bool EjercicioAnteriorCerrado();
    // True when lines of fiscal year Periodo are dated before NFecha_Desde or after NFecha_Hasta (a line
    // on either day is inside).
    bool ExistenMovFueraPeriodo(const QString& Periodo, const QString& NFecha_Desde,
                                const QString& NFecha_Hasta);

    // ---- Accounts and fixed assets ------------------------------------------------------------------

    // The account exists, is neither retired nor blocked, and is not a heading.
    bool CuentaImputable(const QString& Cuenta);
    // The account exists and is neither retired nor blocked; then the given outputs receive its TITULO,
    // DESCRIPCION, BIENES and AJUSTE as stored.
    bool ExisteCuentas(const QString& Valor_Buscado, QVariant* Tipo = nullptr,
                       QVariant* NombreLeido = nullptr, QVariant* BiendeUso = nullptr,
                       QVariant* Ajustable = nullptr);
    // MA_CUENTASADIC has a row for the account. LRsTmp is used and left closed.
    bool ExisteDatosAdicionales(const QString& Valor_Buscado, ado::RecordsetPtr& LRsTmp);
    // The check number of an account code: digits weighted 9, 7, 5, 3, 1 from the left, the sum divided
    // by 10 while it is above 99.
    qint16 CalculoDV(const QVariant& Cuenta);
    // The last day of month Mes of year Anio; a month outside 1..12 or a year outside 1..9999 is error 5.
    qint16 UltimoDiaMes(const QString& Mes, const QString& Anio);
    // The code of a new fixed asset: the greatest code plus 1, "1" for the first.
    QString UltimoIDBienDeUso();
    // The id of a new event of fixed asset CodigoBien (a number): the greatest id plus 1, "1" for the
    // first. A code that is not a number is refused through the error box.
    QString UltimoIDNovedadBienDeUso(const QString& CodigoBien);

    // ---- Sub-journal work table ---------------------------------------------------------------------

    // Rebuilds the current user's AUX_SUBDIARIOS rows for sub-journal TipoSub between the two dates, in
    // one transaction: one row per line of the side with more lines, the other side's lines beside them.
    // A blank Fecha_Desde becomes "01/01/1990" (written back). Cancelling the notice and confirming the
    // abort leaves the user's rows as they were before.
    void GeneraAuxiliarSubdiarios(QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& TipoSub,
                                  const QVariant& EsArchivoLegal = {});

    // ---- Vouchers -----------------------------------------------------------------------------------

    // The letter of a voucher to a client of VAT condition COND_IVA_CLIEN: "A", "B", "C" or "Z".
    QString DeterminaLetra(const QString& COND_IVA_CLIEN);
    // True when the company receives vouchers of type TC rather than issuing them: a fixed list of codes,
    // else a type none of whose letters has numbering of its own.
    bool ComprobanteEntrada(const QString& TC);
    // The default point of sale (four digits), last number issued (eight digits) and pad of voucher TC,
    // letter L and, when given, business unit Uneg. L must be exactly one of A, B, C, X, E, M, R (any
    // case); otherwise nothing changes. Without a pad the outputs are cleared.
    void DatosComprobante(const QString& TC, QString& Suc, QString& Nro, QString& L,
                          const QString& Uneg = {});
    // The voucher code is attached to some sub-journal.
    bool ValidaTCRegistraciones(const QString& Tipo);
    // The voucher code is attached to sub-journal Subdiario.
    bool ValidaSubdiarioTC(const QString& Subdiario, const QString& TC);
    // True when the voucher may be registered under Numero. A voucher already in the journal is reported
    // in Mensaje, or, when its type does not keep its own numbering, the next number is proposed and,
    // when accepted, checked again (Numero then holds it).
    bool ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero, const QString& Letra,
                           QString& Mensaje, QString* MesOP = nullptr, QString* NroAsiento = nullptr,
                           QString* FechaAsto = nullptr, const QString& Cuenta = {},
                           QString* PeriodoModif = nullptr);

    // ---- Entries ------------------------------------------------------------------------------------

    // The next free entry number of the month, register and fiscal year (the current one when Periodo is
    // missing); 1 for a month without entries.
    qint32 UltimoNumeroAsiento(const QVariant& Mes, const QVariant& Tipo_Reg = {},
                               const QVariant& Periodo = {});
    // "mm-nnnnnnn" of an entry number and a date of its month.
    QString FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDate& fecha);
    // The entry number of "mm-nnnnnnn" in plain digits.
    QString FormatNroAsiento(const QString& Nro_Con_Formato);
    // A typed entry number as "mm-nnnnnnn": split at the dash when there is one ("3-45" gives
    // "03-0000045"), else the first two characters are the month.
    QString FMTNroAsiento(const QString& NroAsiento);
    // "09-0000045" as "945" (text, or a whole number when Tipo is 2 or 3); Char is the separator.
    QVariant EliminaCarNroAsiento(const QString& QueAsiento, const QVariant& Tipo = {},
                                  const QVariant& Char = {});

    // The voucher has entry lines (with heading account Proveedor when given). The lines found are
    // handed back open in lrcsaux.
    bool ExisteEnMVAsientos(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                            const QVariant& Proveedor = {}, ado::RecordsetPtr* lrcsaux = nullptr);
    // The voucher has an ordinary line in entry MesOP-NroAsiento of fiscal year Periodo. TipoReg is
    // accepted for the callers' sake and plays no part in the query.
    bool ExisteEnMVAsientos2(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                             const QVariant& TipoReg, const QString& NroAsiento, const QString& MesOP,
                             const QString& Periodo, const QVariant& Proveedor = {},
                             ado::RecordsetPtr* lrcsaux = nullptr);
    // False when the date falls in a summary of the sub-journal that is not reversed (current year).
    bool ValidaFechaSubdiario(const QString& fecha, const QString& Subdiario);
    // The summary entry "mm-id" of the sub-journal exists in the current year and has been reversed
    // (the operator is told so).
    bool AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato);
    // Checks a typed date: missing, not a date, or outside the working dates; the reason in Mensaje and
    // lHayError set. The result is always empty.
    QVariant FechaValidada(const QString& Campo, QString& Mensaje, bool& lHayError);
    // The latest adjustment entry of the current year: its date, its Ajuste_Hasta and its number.
    void UltimoAjuste(QString& fecha, QString& Periodo, QVariant& NroAsiento);
    // The first and last day of fiscal year Periodo (the current one when missing), as "dd/mm/yyyy".
    void EjercicioRango(QString& FhDesde, QString& FhHasta, const QVariant& Periodo = {});

private:
    // The current fiscal year as a number for statements ("0" when there is none).
    QString periodoSql() const;

    std::optional<qint16> Periodo_;
};

} // namespace accounting
