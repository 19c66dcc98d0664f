// The rules object's creation and its fiscal-period checks.

#include "accounting/Lbc_Asiento.h"

#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "config/Cfg.h"
#include "platform/core/StepRunner.h"

#include <algorithm>

namespace accounting {

using namespace comun;

qint16 gTalonario = 0;

QString marcaDiarioGeneral() { return QString(QChar(0x00FF)) + QStringLiteral("RS"); }

namespace {

// Lists every fiscal year in ascending PERIODO order, so moveLast reaches the latest year and
// movePrevious reaches the one before the current.
const QString kEjercicios = QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO");

} // namespace

Lbc_Asiento::Lbc_Asiento() {
    // Read once per object; later calls see this year unless ValidaEstadoPeriodoActual is given
    // another.
    const QString valor = kv::Cfg(QStringLiteral("PERIODO"));
    if (valor.trimmed().isEmpty()) return;
    // A setting that is not a fiscal-year number names no current year.
    core::runIgnoringFailure([&] { Periodo_ = entero16(valor); });
}

// The statements receive the number as text, so a missing year compares against 0.
QString Lbc_Asiento::periodoSql() const { return QString::number(Periodo_.value_or(0)); }

bool Lbc_Asiento::ValidaEstadoPeriodoActual(QString& Mensaje, QVariant* lCierre, QVariant* lCancelacion,
                                            bool* lNoCreado, const QString& Periodo) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("ValidaEstadoPeriodoActual"),
            {
                [&] {
                    // A given Periodo replaces the object's year for later calls too; a text that
                    // is not a number fails this step inside the trap.
                    if (!Periodo.isEmpty()) Periodo_ = entero16(Periodo);
                },
                [&] {
                    rs = abrir(kEjercicios, true);
                    // When there is no fiscal year at all, Mensaje gets the standard text,
                    // lNoCreado is set and the result stays false.
                    if (!hayFila(rs)) {
                        Mensaje = mensajeSinEjercicios();
                        if (lNoCreado) *lNoCreado = true;
                        return;
                    }
                    // A current year without a row (or none named) is no reason to stop the entries;
                    // nothing is handed back for it.
                    while (Periodo_ && !rs->eof() &&
                           valor(sinNulo(rs->fields(QStringLiteral("PERIODO")).value())) != *Periodo_)
                        rs->moveNext();
                    // Reached when no current year is set, or when the scan ran past the last row
                    // without a match.
                    if (!Periodo_ || rs->eof()) {
                        resultado = true;
                        return;
                    }
                    const QVariant cerrado = rs->fields(QStringLiteral("Cerrado")).value();
                    const QVariant cancelacion = rs->fields(QStringLiteral("Cancelacion")).value();
                    if (lCierre) *lCierre = cerrado;
                    if (lCancelacion) *lCancelacion = cancelacion;
                    // Both marks are tested before each one alone, so the message names both; each
                    // of the three cases returns false with the marks already handed back.
                    if (marca(cerrado) && marca(cancelacion)) {
                        Mensaje = QStringLiteral(
                            "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de "
                            "resultados");
                        return;
                    }
                    if (marca(cerrado)) {
                        Mensaje = QStringLiteral("El Periodo tiene realizado el Cierre de libros contables ");
                        return;
                    }
                    if (marca(cancelacion)) {
                        Mensaje = QStringLiteral(
                            "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados");
                        return;
                    }
                    // Steps to the year just before in PERIODO order; bof means the current year
                    // is the first one, which needs no closed predecessor.
                    rs->movePrevious();
                    if (!rs->bof()) {
                        const QVariant anteriorCerrado = rs->fields(QStringLiteral("Cerrado")).value();
                        // Only a mark that says "not closed" stops the year; a missing mark does not.
                        if (!anteriorCerrado.isNull() && !marca(anteriorCerrado)) {
                            Mensaje = QStringLiteral("El Periodo anterior (") +
                                      sinNulo(rs->fields(QStringLiteral("PERIODO")).value()) +
                                      QStringLiteral(") no tiene realizado el cierre");
                            return;
                        }
                    }
                    resultado = true;
                },
            });
    // The close sits outside the trap, so it also runs after an abandoned step.
    cerrar(rs);
    return resultado;
}

QDate Lbc_Asiento::FechaHastaUltimoPeriodo() {
    // This value is kept when there are no fiscal years, or when a failure is not retried.
    QDate resultado(1899, 12, 30);
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("FechaHastaUltimoPeriodo"),
            {
                [&] { rs = abrir(kEjercicios, true); },
                [&] {
                    if (!hayFila(rs)) return;
                    rs->moveLast();
                    const std::optional<QDate> hasta =
                        fechaDeValor(rs->fields(QStringLiteral("Fecha Hasta")).value());
                    // A last year without Fecha Hasta is raised as error 94 into the trap rather
                    // than returning a default date.
                    if (!hasta)
                        throw core::AppError(
                            94, QStringLiteral(
                                    "Uso no válido de Null: el último Ejercicio no tiene Fecha Hasta"));
                    resultado = *hasta;
                },
            });
    cerrar(rs);
    return resultado;
}

bool Lbc_Asiento::ValidaRangoFechaEjercicio(const QString& Fecha_Desde, const QString& Fecha_Hasta,
                                            const QVariant& lPeriodo) {
    const QDate a = fechaExigida(Fecha_Desde);
    const QDate b = fechaExigida(Fecha_Hasta);
    // Ordering the two dates makes the check independent of the order of the arguments.
    const QDate desde = std::min(a, b);
    const QDate hasta = std::max(a, b);
    ado::RecordsetPtr rs = abrir(kEjercicios, true);
    bool resultado = true;
    for (bool hay = hayFila(rs); hay && !rs->eof(); rs->moveNext()) {
        // The year lPeriodo, compared by numeric value, is skipped so that a year's own range does
        // not clash with itself.
        if (lPeriodo.isValid() &&
            valor(sinNulo(rs->fields(QStringLiteral("PERIODO")).value())) == valor(lPeriodo.toString()))
            continue;
        const std::optional<QDate> inicio = fechaDeValor(rs->fields(QStringLiteral("Fecha DESDE")).value());
        const std::optional<QDate> fin = fechaDeValor(rs->fields(QStringLiteral("Fecha Hasta")).value());
        // A year missing either date cannot be compared and is passed over.
        if (!inicio || !fin) continue;
        // Any shared day is a clash: a range around a whole year as much as one ending inside it.
        if (*inicio <= hasta && desde <= *fin) {
            // The first clash settles the answer, and later years are not read.
            resultado = false;
            break;
        }
    }
    cerrar(rs);
    return resultado;
}

bool Lbc_Asiento::EjercicioAnteriorCerrado(QString& QueEjercicio) {
    qint64 numero = entero(QueEjercicio, -2147483647, 2147483647);
    // "-1" stands for the current year; with none set the number is 0, and only years below 0 are
    // looked at.
    if (numero == -1) {
        QueEjercicio = periodoSql();
        numero = Periodo_.value_or(0);
    }
    ado::RecordsetPtr rs = abrir(
        QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO < %1 ORDER BY PERIODO").arg(numero), true);
    bool resultado = true;
    if (hayFila(rs)) {
        // The last of the earlier years in ascending order is the one immediately before.
        rs->moveLast();
        // Either the Cerrado or the Cierre mark counts as closed; having no earlier year leaves
        // the result true.
        resultado = marca(rs->fields(QStringLiteral("Cerrado")).value()) ||
                    marca(rs->fields(QStringLiteral("Cierre")).value());
    }
    cerrar(rs);
    return resultado;
}

bool Lbc_Asiento::EjercicioAnteriorCerrado() {
    // The "-1" sentinel selects the current year; the number written back into it is discarded.
    QString actual = QStringLiteral("-1");
    return EjercicioAnteriorCerrado(actual);
}

bool Lbc_Asiento::ExistenMovFueraPeriodo(const QString& Periodo, const QString& NFecha_Desde,
                                         const QString& NFecha_Hasta) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(
        QStringLiteral("ExistenMovFueraPeriodo"),
        {
            [&] {
                // Periodo is read as a number within the 32-bit range before it reaches the
                // statement.
                const qint64 periodo = entero(Periodo, -2147483647, 2147483647);
                const QDate desde = fechaExigida(NFecha_Desde);
                const QDate despues = fechaExigida(NFecha_Hasta).addDays(1);
                // Lines dated on the first or the last day (at any hour) belong to the year.
                rs = abrir(
                    QStringLiteral(
                        "SELECT TOP 1 * FROM MV_ASIENTOS WHERE PERIODO = %1 AND (FECHA < %2 OR FECHA >= %3 )")
                        .arg(periodo)
                        .arg(literalFecha(desde), literalFecha(despues)),
                    true);
                // One row outside the range is enough, hence TOP 1.
                resultado = hayFila(rs);
            },
            [&] { cerrar(rs); },
        });
    return resultado;
}

} // namespace accounting
