// The sub-journal work table: the current user's AUX_SUBDIARIOS rows rebuilt in one transaction.

#include "accounting/Lbc_Asiento.h"

#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "config/Cartel.h"
#include "config/Errores.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

#include <set>
#include <utility>

namespace accounting {

using namespace comun;

namespace {

// One side of an entry: its lines in account order and the line being placed.
struct Lado {
    ado::RecordsetPtr rs;
    long lineas = 0;
    bool queda() const { return rs && rs->state() == ado::adStateOpen && !rs->eof(); }
};

void ponerLado(ado::Recordset& aux, ado::Recordset& linea, const QString& sufijo) {
    const QString cuenta = sinNulo(linea.fields(QStringLiteral("CUENTA")).value());
    aux.fields(QStringLiteral("cuenta_") + sufijo).setValue(cuenta);
    aux.fields(QStringLiteral("descripcion_") + sufijo)
        .setValue(kv::gDB()
                      .DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("DESCRIPCION"),
                                  QStringLiteral("CODIGO"))
                      .toString());
    aux.fields(QStringLiteral("importe_") + sufijo).setValue(linea.fields(QStringLiteral("Importe")).value());
}

} // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& Fecha_Desde, const QString& Fecha_Hasta,
                                           const QString& TipoSub, const QVariant& EsArchivoLegal) {
    const QString rutina = QStringLiteral("GeneraAuxiliarSubdiarios");
    kv::DB_Dll& db = kv::gDB();
    kv::Dll_Display& cartel = kv::gCartel();
    const QString subdiario = ado::quoteLiteral(TipoSub.trimmed());
    ado::RecordsetPtr asientos, aux;
    bool enTransaccion = false;
    bool salir = false;
    // The operator is never asked with the transaction open. A failure rolls it back before its question,
    // which restores the user's previous rows; retrying or ignoring the step then does the rebuild again
    // from its start, passing over the steps ignored so far. A step is known by its entry (-1 before the
    // entries) and its place among that entry's steps.
    using Paso = std::pair<qint64, int>;
    std::set<Paso> omitidos;
    Paso actual{-1, 0};
    bool deNuevo = false;
    // A commit is never passed over: ignoring its failure leaves as any other answer than retrying.
    bool confirmando = false;
    auto deshacer = [&] {
        if (enTransaccion) core::runIgnoringFailure([&] { db.gCnn->rollbackTrans(); });
        enTransaccion = false;
    };
    auto reportar = [&](const core::AppError& e) {
        deshacer();
        const int respuesta = kv::TratamientoErrores(e, 18, rutina);
        if (respuesta == core::kRetry || (respuesta == core::kIgnore && !confirmando)) {
            if (respuesta == core::kIgnore) omitidos.insert(actual);
            deNuevo = true;
        } else {
            salir = true;
        }
        return int(core::kAbort);
    };
    auto paso = [&](qint64 entrada, int lugar, core::Step hacer) -> core::Step {
        return [&, entrada, lugar, hacer = std::move(hacer)] {
            actual = {entrada, lugar};
            if (!omitidos.count(actual)) hacer();
        };
    };
    auto confirmar = [&] {
        confirmando = true;
        core::runSteps({[&] {
                           if (enTransaccion) db.gCnn->commitTrans();
                           enTransaccion = false;
                       }},
                       reportar);
        confirmando = false;
    };
    auto terminado = [&] { return salir || deNuevo; };
    auto cerrarCartel = [&] {
        qinw::util().CursorEspera(false);
        cartel.CartelCerrar();
    };

    auto reconstruir = [&] {
        core::runSteps(
            {
                paso(-1, 0,
                     [&] {
                         db.gCnn->beginTrans();
                         enTransaccion = true;
                     }),
                paso(-1, 1,
                     [&] {
                         db.gCnn->execute(
                             QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                             ado::quoteLiteral(kv::gUsuarioLogeado.trimmed()));
                     }),
                paso(-1, 2,
                     [&] {
                         if (Fecha_Desde.trimmed().isEmpty()) Fecha_Desde = QStringLiteral("01/01/1990");
                     }),
                paso(-1, 3,
                     [&] {
                         asientos = abrir(QStringLiteral("SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO "
                                                         "ASIENTO] FROM MV_ASIENTOS WHERE "
                                                         "RTRIM(LTRIM(TIPO_REG)) = ") +
                                              subdiario + QStringLiteral(" AND FECHA >= ") +
                                              literalFecha(fechaExigida(Fecha_Desde)) +
                                              QStringLiteral(" AND FECHA < ") +
                                              literalFecha(fechaExigida(Fecha_Hasta).addDays(1)) +
                                              QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]"),
                                          false);
                     }),
                paso(-1, 4, [&] { aux = abrir(QStringLiteral("SELECT * FROM AUX_SUBDIARIOS"), true); }),
            },
            reportar);
        if (terminado()) return;

        if (!asientos || asientos->state() != ado::adStateOpen || asientos->eof()) {
            confirmar();
            return;
        }

        const QString titulo = EsArchivoLegal.isValid() && marca(EsArchivoLegal)
                                   ? QStringLiteral("Archivo Legal de Información")
                                   : QStringLiteral("Generando Reporte de Subdiarios");
        cartel.CartelInicio(titulo, 1);
        qinw::util().CursorEspera(true);

        for (qint64 entrada = 0; !asientos->eof(); asientos->moveNext(), ++entrada) {
            const qint64 p = qint64(valor(sinNulo(asientos->fields(QStringLiteral("Periodo")).value())));
            const qint64 m =
                qint64(valor(sinNulo(asientos->fields(QStringLiteral("MES_OPERATIVO")).value())));
            const qint64 n =
                qint64(valor(sinNulo(asientos->fields(QStringLiteral("NUMERO ASIENTO")).value())));
            const QString segundaLinea =
                QStringLiteral("%1-%2").arg(m, 4, 10, QLatin1Char('0')).arg(n, 7, 10, QLatin1Char('0'));
            bool cancelado = false;
            cartel.CartelMostrar(cancelado, QStringLiteral("Generando el Reporte"), segundaLinea);
            if (cancelado) {
                cartel.setSiempre_Visible(false);
                // Asked with what was written so far committed, which a Yes keeps as at the end; a No goes on
                // in a transaction of its own.
                confirmar();
                if (terminado()) return;
                const int respuesta =
                    ui::interaction().messageBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                                                 ui::kYesNo | ui::kQuestion, ui::defaultTitle());
                if (respuesta == core::kYes) break;
                core::runSteps({[&] {
                                   db.gCnn->beginTrans();
                                   enTransaccion = true;
                               }},
                               reportar);
                if (terminado()) return;
                cartel.CartelCerrar();
                cartel.CartelInicio(titulo, 1);
                cartel.CartelMostrar(cancelado, QStringLiteral("Generando el Reporte "), segundaLinea);
                cartel.setSiempre_Visible(true);
            }

            Lado debe, haber;
            auto leerLado = [&](Lado& lado, const char* dh) {
                lado.rs =
                    abrir(QStringLiteral(
                              "SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = %1 AND "
                              "[NUMERO ASIENTO] = %2 AND MES_OPERATIVO = %3 AND RTRIM(LTRIM(PERIODO)) = %4 "
                              "AND [DEBE-HABER] = '%5' ORDER BY CUENTA")
                              .arg(subdiario)
                              .arg(n)
                              .arg(m)
                              .arg(p)
                              .arg(QLatin1String(dh)),
                          false);
                lado.lineas = hayFila(lado.rs) ? lado.rs->recordCount() : 0;
            };
            core::runSteps(
                {
                    paso(entrada, 0, [&] { leerLado(debe, "D"); }),
                    paso(entrada, 1, [&] { leerLado(haber, "H"); }),
                    paso(entrada, 2,
                         [&] {
                             const bool mandaDebe = debe.lineas >= haber.lineas;
                             Lado& guia = mandaDebe ? debe : haber;
                             Lado& otro = mandaDebe ? haber : debe;
                             // Run again after a failure: the row that failed is started afresh.
                             if (aux->editMode() != ado::adEditNone) aux->cancelUpdate();
                             for (; guia.queda(); guia.rs->moveNext()) {
                                 ado::Recordset& linea = *guia.rs;
                                 aux->addNew();
                                 aux->fields(QStringLiteral("Usuario")).setValue(kv::gUsuarioLogeado);
                                 aux->fields(QStringLiteral("Periodo")).setValue(p);
                                 aux->fields(QStringLiteral("Mes_Operativo")).setValue(m);
                                 aux->fields(QStringLiteral("numero asiento"))
                                     .setValue(linea.fields(QStringLiteral("NUMERO ASIENTO")).value());
                                 // The entry's date as stored when the debits drive, as its short text when
                                 // the credits do (the report reads both forms).
                                 const QVariant fecha = linea.fields(QStringLiteral("fecha")).value();
                                 if (mandaDebe) {
                                     aux->fields(QStringLiteral("fecha"))
                                         .setValue(fecha.isNull() ? QVariant(QString()) : fecha);
                                 } else {
                                     const std::optional<QDate> dia = fechaDeValor(fecha);
                                     aux->fields(QStringLiteral("fecha"))
                                         .setValue(dia ? dia->toString(QStringLiteral("dd/MM/yy"))
                                                       : QString());
                                 }
                                 aux->fields(QStringLiteral("TC"))
                                     .setValue(sinNulo(linea.fields(QStringLiteral("TC")).value()));
                                 aux->fields(QStringLiteral("Sucursal"))
                                     .setValue(linea.fields(QStringLiteral("Sucursal")).value());
                                 aux->fields(QStringLiteral("Numero"))
                                     .setValue(linea.fields(QStringLiteral("Numero")).value());
                                 aux->fields(QStringLiteral("Letra"))
                                     .setValue(sinNulo(linea.fields(QStringLiteral("Letra")).value()));
                                 aux->fields(QStringLiteral("CabImporte"))
                                     .setValue(linea.fields(QStringLiteral("CabImporte")).value());
                                 ponerLado(*aux, linea,
                                           mandaDebe ? QStringLiteral("D") : QStringLiteral("H"));
                                 aux->fields(QStringLiteral("Concepto"))
                                     .setValue(sinNulo(linea.fields(QStringLiteral("Detalle")).value()));
                                 if (otro.queda()) {
                                     ponerLado(*aux, *otro.rs,
                                               mandaDebe ? QStringLiteral("H") : QStringLiteral("D"));
                                     otro.rs->moveNext();
                                 }
                                 aux->update();
                             }
                         }),
                },
                reportar);
            cerrar(debe.rs);
            cerrar(haber.rs);
            if (terminado()) return;
        }

        cerrarCartel();
        confirmar();
    };

    do {
        deNuevo = false;
        reconstruir();
        cerrar(asientos);
        cerrar(aux);
        if (terminado()) cerrarCartel();
    } while (deNuevo);
}

} // namespace accounting
