#include "accounting/Cotizaciones.h"

#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "config/Cartel.h"
#include "data/DB_Dll.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace accounting {

using namespace comun;

namespace {

core::Reporter trampa(const QString& rutina) {
    return [rutina](const core::AppError& e) { return kv::gDB().TratamientoErrores(e, 18, rutina); };
}

// For a caller with its own transaction: the failure goes up as it is. The step runner calls its reporter
// while it handles the step's error, so the error rethrown is the one caught, of its own kind (a copy
// would keep only the program's error and lose the database's state and native number).
int relanzar(const core::AppError&) { throw; }

// The row of a day that has none, with the five rates at 1. True when it was added.
bool agregarDia(ado::Recordset& rs, QDate dia) {
    if (kv::gDB().ExisteEnTabla(QStringLiteral("TA_COTIZACION"), literalFecha(dia),
                                QStringLiteral("FECHA_HORA"), nullptr, 7))
        return false;
    if (rs.editMode() != ado::adEditNone) rs.cancelUpdate();
    rs.addNew();
    rs.fields(QStringLiteral("Fecha_Hora")).setValue(QDateTime(dia, QTime(0, 0)));
    for (const char* moneda : {"Moneda1", "Moneda2", "moneda3", "moneda4", "moneda5"})
        rs.fields(QString::fromLatin1(moneda)).setValue(QVariant(1.0));
    rs.update();
    return true;
}

void abrirTabla(ado::RecordsetPtr& rs) {
    kv::DB_Dll& db = kv::gDB();
    db.AbrirRecordset(QStringLiteral("TA_COTIZACION"), rs, db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic,
                      -1, true);
    hayFila(rs); // a table the layer could not open stops here
}

// `agregado` hears of every row added.
bool llenar(QDate D0, QDate D1, const core::Reporter& reportar, const std::function<void(QDate)>& agregado) {
    kv::DB_Dll& db = kv::gDB();
    kv::Dll_Display& cartel = kv::gCartel();
    ado::RecordsetPtr rs;
    QDate dia;
    // A failure raised to a caller with its own transaction still closes the notice and the table.
    auto limpiar = [&] {
        cartel.CartelCerrar();
        db.CierraRecordset(rs);
    };
    try {
        bool completo =
            core::runSteps({
                               [&] { abrirTabla(rs); },
                               [&] { dia = D0.addDays(1); },
                               [&] { cartel.CartelInicio(QStringLiteral("Actualizando Datos"), 0); },
                           },
                           reportar);
        while (completo && dia <= D1) {
            const QString texto = fechaCorta(dia);
            completo = core::runSteps({
                                          [&] {
                                              bool cancelado = false;
                                              cartel.CartelMostrar(
                                                  cancelado, QStringLiteral("Actualizando Cotizaciones "),
                                                  QStringLiteral("Fecha ") + texto, QVariant());
                                          },
                                          [&] {
                                              if (agregarDia(*rs, dia) && agregado) agregado(dia);
                                          },
                                          [&] { dia = dia.addDays(1); },
                                      },
                                      reportar);
        }
        limpiar();
        return completo;
    } catch (...) {
        limpiar();
        throw;
    }
}

bool crear(qint32 periodo, const core::Reporter& reportarEjercicio, const core::Reporter& reportarDias,
           const std::function<void(QDate)>& agregado) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    bool completo = true;
    bool leido = false;
    try {
        leido = core::runSteps(
            {
                [&] {
                    db.AbrirRecordset(
                        QStringLiteral("SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = %1")
                            .arg(periodo),
                        rs, db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                },
                [&] {
                    if (!hayFila(rs)) return;
                    const std::optional<QDate> desde =
                        fechaDeValor(rs->fields(QStringLiteral("Fecha DESDE")).value());
                    const std::optional<QDate> hasta =
                        fechaDeValor(rs->fields(QStringLiteral("Fecha Hasta")).value());
                    if (!desde || !hasta)
                        throw core::AppError(
                            94, QStringLiteral("Uso no válido de Null: el Ejercicio %1 no tiene fechas")
                                    .arg(periodo));
                    completo = llenar(desde->addDays(-1), *hasta, reportarDias, agregado);
                },
            },
            reportarEjercicio);
    } catch (...) {
        db.CierraRecordset(rs);
        throw;
    }
    db.CierraRecordset(rs);
    return leido && completo;
}

// The filling's own transaction, when the connection has none open: the rows added are written in one go
// instead of a disk write per day, and stay as they would one by one. It is open only while the filling
// works: a failure's question is asked with the rows added so far committed, and an answer that goes on
// opens the next one (the database stays free while the operator decides). A commit the database refuses
// takes its rows back before the operator hears of it; "Reintentar" writes those days again and commits
// them, so that what the rows written one by one would keep is kept.
class UnaEscritura {
public:
    static constexpr int kConfirmado = 0;

    UnaEscritura() { abrir(); }
    UnaEscritura(const UnaEscritura&) = delete;
    UnaEscritura& operator=(const UnaEscritura&) = delete;

    // The reporter asked outside the transaction.
    core::Reporter fuera(core::Reporter reportar) {
        return [this, reportar = std::move(reportar)](const core::AppError& e) {
            // The rows since the last commit are committed first; the operator who leaves over a refused
            // commit is not asked again about the failure that led to it.
            const int confirmado = confirmar(reportar);
            if (confirmado != kConfirmado && confirmado != core::kIgnore) return confirmado;
            const int respuesta = reportar(e);
            if (respuesta == core::kRetry || respuesta == core::kIgnore) abrir();
            return respuesta;
        };
    }

    // A day whose row the open transaction holds.
    void agregado(QDate dia) {
        if (propia_) pendientes_.push_back(dia);
    }

    // Commits what is open: kConfirmado, or the operator's answer to a refusal other than "Reintentar"
    // (the rows of the transaction are then not written). "Reintentar" writes the days again, in a new
    // transaction, and commits them.
    int confirmar(const core::Reporter& reportar) {
        bool deNuevo = false;
        for (;;) {
            try {
                if (deNuevo) reescribir();
                if (propia_) cn_.commitTrans();
                propia_ = false;
                pendientes_.clear();
                return kConfirmado;
            } catch (const core::AppError& e) {
                if (propia_) core::runIgnoringFailure([&] { cn_.rollbackTrans(); });
                propia_ = false;
                const int respuesta = reportar(e);
                if (respuesta != core::kRetry) {
                    pendientes_.clear();
                    return respuesta;
                }
                deNuevo = true;
            }
        }
    }

    // Commits what is open; a refused commit rolls it back and goes up.
    void cerrar() {
        if (!propia_) return;
        propia_ = false;
        pendientes_.clear();
        try {
            cn_.commitTrans();
        } catch (...) {
            core::runIgnoringFailure([&] { cn_.rollbackTrans(); });
            throw;
        }
    }

private:
    // A connection that cannot open one more (a server refusing to nest) fills day by day.
    void abrir() {
        propia_ = core::runIgnoringFailure([&] { cn_.beginTrans(); });
    }

    // The days the refused commit took back, each added again unless another program added it meanwhile.
    void reescribir() {
        abrir();
        ado::RecordsetPtr rs;
        try {
            abrirTabla(rs);
            for (const QDate dia : pendientes_) agregarDia(*rs, dia);
        } catch (...) {
            kv::gDB().CierraRecordset(rs);
            throw;
        }
        kv::gDB().CierraRecordset(rs);
    }

    ado::Connection& cn_ = *kv::gDB().gCnn;
    bool propia_ = false;
    std::vector<QDate> pendientes_;
};

bool enUnaEscritura(const std::function<bool(UnaEscritura&)>& llenarDias, const core::Reporter& reportar) {
    UnaEscritura escritura;
    bool completo = false;
    try {
        completo = llenarDias(escritura);
    } catch (...) {
        core::runIgnoringFailure([&] { escritura.cerrar(); });
        throw;
    }
    return escritura.confirmar(reportar) == UnaEscritura::kConfirmado && completo;
}

} // namespace

bool CrearDiasCotizacion(qint32& Periodo) {
    const core::Reporter dias = trampa(QStringLiteral("Llenar Huecos"));
    return enUnaEscritura(
        [&](UnaEscritura& e) {
            return crear(Periodo, e.fuera(trampa(QStringLiteral("CrearDiasCotizacion"))), e.fuera(dias),
                         [&e](QDate dia) { e.agregado(dia); });
        },
        dias);
}

bool LlenarHuecos(QDate D0, QDate D1) {
    const core::Reporter dias = trampa(QStringLiteral("Llenar Huecos"));
    return enUnaEscritura(
        [&](UnaEscritura& e) { return llenar(D0, D1, e.fuera(dias), [&e](QDate dia) { e.agregado(dia); }); },
        dias);
}

void CrearDiasCotizacionEnTransaccion(qint32 Periodo) { crear(Periodo, relanzar, relanzar, {}); }

QString FormatoNroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra) {
    auto entero = [](const QString& texto) { return qint64(std::llround(valor(texto))); };
    return QStringLiteral("%1-%2")
               .arg(entero(Sucursal), 4, 10, QLatin1Char('0'))
               .arg(entero(Numero), 8, 10, QLatin1Char('0')) +
           qinw::util().AjustarAncho(Letra, 1);
}

} // namespace accounting
