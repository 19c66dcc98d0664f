// Entries in the journal: whether a voucher has lines, summaries of the sub-journals, working dates,
// the adjustment entry and the bounds of a fiscal year.

#include "accounting/Lbc_Asiento.h"

#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/ui/Interaction.h"

namespace accounting {

using namespace comun;

namespace {

// These are the bounds of a signed 32-bit number. Entry numbers, months and years read from texts
// must fall inside them, or entero raises error 6 before the number reaches a statement.
constexpr qint64 kMinimo32 = -2147483647 - 1;
constexpr qint64 kMaximo32 = 2147483647;

// Each part is quoted as a literal. Type and letter are trimmed, but point of sale and number are
// matched exactly as passed, so their padding must equal the stored column's.
QString condicionComprobante(const QString& TC, const QString& Suc, const QString& Nro, const QString& L) {
    return QStringLiteral("TC = ") + ado::quoteLiteral(TC.trimmed()) + QStringLiteral(" AND SUCURSAL = ") +
           ado::quoteLiteral(Suc) + QStringLiteral(" AND NUMERO = ") + ado::quoteLiteral(Nro) +
           QStringLiteral(" AND LETRA = ") + ado::quoteLiteral(L.trimmed());
}

// An invalid QVariant adds no condition, so every heading account matches. A valid one is compared
// by its trimmed text.
QString condicionProveedor(const QVariant& Proveedor) {
    if (!Proveedor.isValid()) return QString();
    return QStringLiteral(" AND CABCUENTA = ") + ado::quoteLiteral(Proveedor.toString().trimmed());
}

// The lines found stay open in the caller's recordset, when one was passed.
bool buscarLineas(const QString& rutina, const QString& sql, ado::RecordsetPtr* lrcsaux) {
    bool resultado = false;
    ado::RecordsetPtr propio;
    // rs refers to the caller's recordset when one is given, otherwise to a local one that is
    // closed before returning.
    ado::RecordsetPtr& rs = lrcsaux ? *lrcsaux : propio;
    atrapar(rutina, {
                        [&] {
                            // The recordset is opened dynamic and optimistic, so a caller that
                            // keeps it can move through the lines and update them.
                            kv::gDB().AbrirRecordset(sql, rs, kv::gDB().gCnn, ado::adOpenDynamic,
                                                     ado::adLockOptimistic, -1, true);
                            // When the open or hayFila raises, resultado stays false whatever the
                            // error box answers.
                            resultado = hayFila(rs);
                        },
                    });
    if (!lrcsaux) cerrar(propio);
    return resultado;
}

} // namespace

// True when the journal holds at least one line of the voucher (type, point of sale, number,
// letter). When Proveedor is given, only lines of that heading account count.
bool Lbc_Asiento::ExisteEnMVAsientos(const QString& TC, const QString& Suc, const QString& Nro,
                                     const QString& L, const QVariant& Proveedor,
                                     ado::RecordsetPtr* lrcsaux) {
    return buscarLineas(QStringLiteral("ExisteEnMVAsientos"),
                        QStringLiteral("SELECT * FROM MV_ASIENTOS  WITH(NOLOCK) WHERE ") +
                            condicionComprobante(TC, Suc, Nro, L) + condicionProveedor(Proveedor),
                        lrcsaux);
}

bool Lbc_Asiento::ExisteEnMVAsientos2(const QString& TC, const QString& Suc, const QString& Nro,
                                      const QString& L, const QVariant& /*TipoReg*/,
                                      const QString& NroAsiento, const QString& MesOP, const QString& Periodo,
                                      const QVariant& Proveedor, ado::RecordsetPtr* lrcsaux) {
    const QString rutina = QStringLiteral("ExisteEnMVAsientos2");
    QString sql;
    // Entry number, month and year go in as numbers, so they are read as numbers first. Without the
    // heading account the entry is looked for in any fiscal year.
    const bool armada =
        atrapar(rutina, {
                            [&] {
                                // A text such as "12a" raises error 13 into the trap before sql is
                                // assigned.
                                const qint64 asiento = entero(NroAsiento, kMinimo32, kMaximo32);
                                sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WITH(NOLOCK) WHERE ") +
                                      condicionComprobante(TC, Suc, Nro, L);
                                if (Proveedor.isValid()) {
                                    // ESRESUMEN = 0 leaves summary entries out, so only detail
                                    // lines of the entry count.
                                    sql += QStringLiteral(
                                               " AND [NUMERO ASIENTO] = %1 AND Periodo = %2 AND "
                                               "MES_OPERATIVO = %3  AND (ESRESUMEN = 0)")
                                               .arg(asiento)
                                               .arg(entero(Periodo, kMinimo32, kMaximo32))
                                               .arg(entero(MesOP, kMinimo32, kMaximo32)) +
                                           condicionProveedor(Proveedor);
                                } else {
                                    sql += QStringLiteral(
                                               " AND [NUMERO ASIENTO] = %1  AND MES_OPERATIVO = %2 AND "
                                               "(ESRESUMEN = 0)")
                                               .arg(asiento)
                                               .arg(entero(MesOP, kMinimo32, kMaximo32));
                                }
                            },
                        });
    // Nothing is searched when the trap was left, or when the entry number failed before sql got
    // its text.
    if (!armada || sql.isEmpty()) return false;
    return buscarLineas(rutina, sql, lrcsaux);
}

// True when no non-annulled summary range of the sub-journal in the current year contains the day.
// For example, with 01/03–31/03 annulled and 01/04–30/04 live, 15/04 gives false and 15/03 gives
// true.
bool Lbc_Asiento::ValidaFechaSubdiario(const QString& fecha, const QString& Subdiario) {
    // The date is read before any query. This method has no trap, so a text that is not a date
    // reaches the caller as error 13.
    const QDate dia = fechaExigida(fecha);
    ado::RecordsetPtr rs =
        abrir(QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
                  ado::quoteLiteral(Subdiario.trimmed()) + QStringLiteral(" AND PERIODO = ") + periodoSql(),
              true);
    bool resultado = true;
    for (bool hay = hayFila(rs); hay && !rs->eof(); rs->moveNext()) {
        const std::optional<QDate> desde = fechaDeValor(rs->fields(QStringLiteral("Fecha_Desde")).value());
        const std::optional<QDate> hasta = fechaDeValor(rs->fields(QStringLiteral("Fecha_Hasta")).value());
        // A range with an unreadable bound is skipped, so it never blocks the day.
        if (!desde || !hasta) continue;
        if (*desde <= dia && dia <= *hasta && !marca(rs->fields(QStringLiteral("Anulado")).value())) {
            resultado = false;
            break;
        }
    }
    cerrar(rs);
    return resultado;
}

// NroAsiento_ConFomato is "month-number". For example, "3-125" looks for the row with ID 125 whose
// range starts in March of the current year. The result is true, with a critical message, only
// when that row is marked annulled.
bool Lbc_Asiento::AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(
        QStringLiteral("AsientoResumenAnulado"),
        {
            [&] {
                // The text is split at the first "-". A text without one raises error 5 into the
                // trap, and the result stays false.
                const qsizetype guion = NroAsiento_ConFomato.indexOf(u'-');
                if (guion < 0)
                    throw core::AppError(
                        5, QStringLiteral("Llamada a procedimiento o argumento no válido: \"%1\" no tiene "
                                          "mes y número")
                               .arg(NroAsiento_ConFomato));
                const qint64 mes = entero(NroAsiento_ConFomato.left(guion), kMinimo32, kMaximo32);
                const qint64 numero = entero(NroAsiento_ConFomato.mid(guion + 1), kMinimo32, kMaximo32);
                rs = abrir(QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO=") +
                               ado::quoteLiteral(Subdiario.trimmed()) +
                               QStringLiteral(" AND ID=%1 AND MONTH(FECHA_DESDE) = %2 AND PERIODO = %3")
                                   .arg(numero)
                                   .arg(mes)
                                   .arg(periodoSql()),
                           true);
                if (!hayFila(rs) || !marca(rs->fields(QStringLiteral("Anulado")).value())) return;
                ui::interaction().messageBox(QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!"),
                                             ui::kOkOnly | ui::kCritical, ui::defaultTitle());
                resultado = true;
            },
            [&] { cerrar(rs); },
        });
    return resultado;
}

// The result is always an empty QVariant; the outcome travels through lHayError and Mensaje.
// lHayError is only ever set to true, never cleared, so the caller must pass false, or the range
// check below is skipped.
QVariant Lbc_Asiento::FechaValidada(const QString& Campo, QString& Mensaje, bool& lHayError) {
    std::optional<QDate> dia;
    if (Campo.trimmed().isEmpty()) {
        lHayError = true;
        Mensaje = QStringLiteral("Debe ingresar una fecha");
    } else if (!(dia = fechaDeTexto(Campo))) {
        lHayError = true;
        Mensaje = QStringLiteral("La fecha ingresada no es correcta!!");
    }
    if (!lHayError) {
        // The working range comes from configuration. A stored value that is not a date raises
        // error 13 straight to the caller.
        const QDate desde = fechaExigida(kv::Cfg(QStringLiteral("FECHAOPERDESDE")));
        const QDate hasta = fechaExigida(kv::Cfg(QStringLiteral("FECHAOPERHASTA")));
        // Both bounds are inclusive. With 01/01/2024–31/12/2024, the day 31/12/2024 passes and
        // 01/01/2025 fails.
        if (*dia < desde || *dia > hasta) {
            Mensaje = QStringLiteral("La fecha ingresada No es una Fecha Operativa posible!");
            lHayError = true;
        }
    }
    return QVariant();
}

// The outputs are reset first, so with no adjustment in the year fecha and Periodo stay empty and
// NroAsiento is 0. On success, Periodo receives the Ajuste_Hasta text.
void Lbc_Asiento::UltimoAjuste(QString& fecha, QString& Periodo, QVariant& NroAsiento) {
    fecha.clear();
    Periodo.clear();
    NroAsiento = 0;
    // The latest adjustment of the year, not whichever row the server returns first.
    ado::RecordsetPtr rs =
        abrir(QStringLiteral("SELECT top 1  * FROM MV_ASIENTOS WHERE PERIODO = %1 AND EsAjuste = 1 "
                             "ORDER BY FECHA DESC, [NUMERO ASIENTO] DESC")
                  .arg(periodoSql()),
              true);
    try {
        if (hayFila(rs)) {
            const std::optional<QDate> dia = fechaDeValor(rs->fields(QStringLiteral("fecha")).value());
            const QVariant ajusteHasta = rs->fields(QStringLiteral("Ajuste_Hasta")).value();
            // A row without a readable date or without Ajuste_Hasta raises error 94, and the
            // outputs keep their reset values.
            if (!dia || ajusteHasta.isNull())
                throw core::AppError(
                    94, QStringLiteral("Uso no válido de Null: el asiento de ajuste no tiene fecha"));
            fecha = fechaCorta(*dia);
            Periodo = sinNulo(ajusteHasta);
            NroAsiento = rs->fields(QStringLiteral("NUMERO ASIENTO")).value();
        }
    } catch (...) {
        cerrar(rs);
        throw;
    }
    cerrar(rs);
}

// Fills dd/mm/yyyy bounds of the fiscal year. When no row exists, the message is shown and both
// outputs are left empty. A bound that is not readable as a date stays empty.
void Lbc_Asiento::EjercicioRango(QString& FhDesde, QString& FhHasta, const QVariant& Periodo) {
    const qint64 periodo =
        Periodo.isValid() ? entero(Periodo.toString(), kMinimo32, kMaximo32) : Periodo_.value_or(0);
    FhDesde.clear();
    FhHasta.clear();
    ado::RecordsetPtr rs =
        abrir(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = %1").arg(periodo), true);
    if (!hayFila(rs)) {
        cerrar(rs);
        ui::interaction().messageBox(mensajeSinEjercicios(), ui::kOkOnly, ui::defaultTitle());
        return;
    }
    const std::optional<QDate> desde = fechaDeValor(rs->fields(QStringLiteral("Fecha DESDE")).value());
    const std::optional<QDate> hasta = fechaDeValor(rs->fields(QStringLiteral("Fecha Hasta")).value());
    cerrar(rs);
    if (desde) FhDesde = fechaCorta(*desde);
    if (hasta) FhHasta = fechaCorta(*hasta);
}

} // namespace accounting
