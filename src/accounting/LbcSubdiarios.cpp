// The sub-journal work table: the current user's AUX_SUBDIARIOS rows gathered, then rebuilt in one short
// transaction.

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

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace accounting {

using namespace comun;

namespace {

// A row of AUX_SUBDIARIOS as gathered: its columns in the order they are filled.
using Fila = std::vector<std::pair<QString, QVariant>>;

// One side of an entry: its lines in account order and the line being placed.
struct Lado {
    ado::RecordsetPtr rs;
    long lineas = 0;
    bool queda() const { return rs && rs->state() == ado::adStateOpen && !rs->eof(); }
};

void ponerLado(Fila& fila, ado::Recordset& linea, const QString& sufijo) {
    const QString cuenta = sinNulo(linea.fields(QStringLiteral("CUENTA")).value());
    fila.emplace_back(QStringLiteral("cuenta_") + sufijo, cuenta);
    fila.emplace_back(QStringLiteral("descripcion_") + sufijo,
                      kv::gDB()
                          .DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta, QStringLiteral("DESCRIPCION"),
                                      QStringLiteral("CODIGO"))
                          .toString());
    fila.emplace_back(QStringLiteral("importe_") + sufijo, linea.fields(QStringLiteral("Importe")).value());
}

// The row of the driving side's current line, beside the other side's current line when it has one.
Fila fila(qint64 p, qint64 m, ado::Recordset& linea, bool mandaDebe, const Lado& otro) {
    Fila f;
    f.emplace_back(QStringLiteral("Usuario"), kv::gUsuarioLogeado);
    f.emplace_back(QStringLiteral("Periodo"), p);
    f.emplace_back(QStringLiteral("Mes_Operativo"), m);
    f.emplace_back(QStringLiteral("numero asiento"), linea.fields(QStringLiteral("NUMERO ASIENTO")).value());
    // The entry's date as stored when the debits drive, as its short text when the credits do (the report
    // reads both forms).
    const QVariant fecha = linea.fields(QStringLiteral("fecha")).value();
    if (mandaDebe) {
        f.emplace_back(QStringLiteral("fecha"), fecha.isNull() ? QVariant(QString()) : fecha);
    } else {
        const std::optional<QDate> dia = fechaDeValor(fecha);
        f.emplace_back(QStringLiteral("fecha"), dia ? dia->toString(QStringLiteral("dd/MM/yy")) : QString());
    }
    f.emplace_back(QStringLiteral("TC"), sinNulo(linea.fields(QStringLiteral("TC")).value()));
    f.emplace_back(QStringLiteral("Sucursal"), linea.fields(QStringLiteral("Sucursal")).value());
    f.emplace_back(QStringLiteral("Numero"), linea.fields(QStringLiteral("Numero")).value());
    f.emplace_back(QStringLiteral("Letra"), sinNulo(linea.fields(QStringLiteral("Letra")).value()));
    f.emplace_back(QStringLiteral("CabImporte"), linea.fields(QStringLiteral("CabImporte")).value());
    ponerLado(f, linea, mandaDebe ? QStringLiteral("D") : QStringLiteral("H"));
    f.emplace_back(QStringLiteral("Concepto"), sinNulo(linea.fields(QStringLiteral("Detalle")).value()));
    if (otro.queda()) ponerLado(f, *otro.rs, mandaDebe ? QStringLiteral("H") : QStringLiteral("D"));
    return f;
}

// The user's previous rows replaced by the gathered ones in one transaction, open only while it writes. A
// failure rolls it back before its question, which leaves the previous rows in place; Retry writes it all
// again, Ignore writes it all again without the step passed over (a row, the removal, the start of the
// transaction), and the rows written stay as they would step by step. A commit is never passed over:
// ignoring its failure leaves, as any other answer than retrying, with the previous rows.
void escribir(const std::vector<Fila>& filas, const ado::RecordsetPtr& aux, const QString& rutina) {
    kv::DB_Dll& db = kv::gDB();
    ado::Connection& cn = *db.gCnn;
    // A step is known by its row, or by one of these before or after the rows.
    constexpr qint64 kInicio = -3, kBorrado = -2, kConfirmacion = -1;
    std::set<qint64> omitidos;
    qint64 actual = kInicio;
    bool enTransaccion = false;
    bool deNuevo = true;
    auto paso = [&](qint64 cual, std::function<void()> hacer) -> core::Step {
        return [&actual, &omitidos, cual, hacer = std::move(hacer)] {
            actual = cual;
            if (!omitidos.count(cual)) hacer();
        };
    };
    auto reportar = [&](const core::AppError& e) {
        if (enTransaccion) core::runIgnoringFailure([&] { cn.rollbackTrans(); });
        enTransaccion = false;
        const int respuesta = kv::TratamientoErrores(e, 18, rutina);
        if (respuesta == core::kRetry || (respuesta == core::kIgnore && actual != kConfirmacion)) {
            if (respuesta == core::kIgnore) omitidos.insert(actual);
            deNuevo = true;
        }
        return int(core::kAbort);
    };
    while (deNuevo) {
        deNuevo = false;
        std::vector<core::Step> pasos;
        pasos.reserve(filas.size() + 3);
        pasos.push_back(paso(kInicio, [&] {
            cn.beginTrans();
            enTransaccion = true;
        }));
        pasos.push_back(paso(kBorrado, [&] {
            cn.execute(QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                       ado::quoteLiteral(kv::gUsuarioLogeado.trimmed()));
        }));
        for (size_t i = 0; i < filas.size(); ++i) {
            pasos.push_back(paso(qint64(i), [&, i] {
                db.ExigirAbierto(aux);
                // Written again after a failure: the row that failed is started afresh.
                if (aux->editMode() != ado::adEditNone) aux->cancelUpdate();
                aux->addNew();
                for (const auto& [columna, valor] : filas[i]) aux->fields(columna).setValue(valor);
                aux->update();
            }));
        }
        pasos.push_back(paso(kConfirmacion, [&] {
            if (enTransaccion) cn.commitTrans();
            enTransaccion = false;
        }));
        core::runSteps(pasos, reportar);
    }
    if (aux && aux->state() == ado::adStateOpen && aux->editMode() != ado::adEditNone)
        core::runIgnoringFailure([&] { aux->cancelUpdate(); });
}

} // namespace

void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& Fecha_Desde, const QString& Fecha_Hasta,
                                           const QString& TipoSub, const QVariant& EsArchivoLegal) {
    const QString rutina = QStringLiteral("GeneraAuxiliarSubdiarios");
    kv::Dll_Display& cartel = kv::gCartel();
    const QString subdiario = ado::quoteLiteral(TipoSub.trimmed());
    // The rows are gathered first, with nothing written and no transaction open, so that every question
    // (a failure, the notice's cancel) is asked with the database free; they are written at the end in
    // one short transaction together with the removal of the user's previous rows. Leaving the work
    // before that writes nothing, which leaves the previous rows as they were.
    std::vector<Fila> filas;
    ado::RecordsetPtr asientos, aux;
    const core::Reporter reportar = [&](const core::AppError& e) {
        return kv::TratamientoErrores(e, 18, rutina);
    };
    auto cerrarCartel = [&] {
        qinw::util().CursorEspera(false);
        cartel.CartelCerrar();
    };
    auto cerrarTodo = [&] {
        cerrar(asientos);
        cerrar(aux);
    };

    const bool leido = core::runSteps(
        {
            [&] {
                if (Fecha_Desde.trimmed().isEmpty()) Fecha_Desde = QStringLiteral("01/01/1990");
            },
            [&] {
                asientos =
                    abrir(QStringLiteral("SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO "
                                         "ASIENTO] FROM MV_ASIENTOS WHERE "
                                         "RTRIM(LTRIM(TIPO_REG)) = ") +
                              subdiario + QStringLiteral(" AND FECHA >= ") +
                              literalFecha(fechaExigida(Fecha_Desde)) + QStringLiteral(" AND FECHA < ") +
                              literalFecha(fechaExigida(Fecha_Hasta).addDays(1)) +
                              QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]"),
                          false);
            },
            [&] { aux = abrir(QStringLiteral("SELECT * FROM AUX_SUBDIARIOS"), true); },
        },
        reportar);
    if (!leido) {
        cerrarTodo();
        return;
    }

    if (asientos && asientos->state() == ado::adStateOpen && !asientos->eof()) {
        const QString titulo = EsArchivoLegal.isValid() && marca(EsArchivoLegal)
                                   ? QStringLiteral("Archivo Legal de Información")
                                   : QStringLiteral("Generando Reporte de Subdiarios");
        cartel.CartelInicio(titulo, 1);
        qinw::util().CursorEspera(true);

        for (; !asientos->eof(); asientos->moveNext()) {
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
                const int respuesta =
                    ui::interaction().messageBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                                                 ui::kYesNo | ui::kQuestion, ui::defaultTitle());
                // Yes writes what was gathered so far, as the end of the entries does.
                if (respuesta == core::kYes) break;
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
            bool seguir =
                core::runSteps({[&] { leerLado(debe, "D"); }, [&] { leerLado(haber, "H"); }}, reportar);
            const bool mandaDebe = debe.lineas >= haber.lineas;
            Lado& guia = mandaDebe ? debe : haber;
            Lado& otro = mandaDebe ? haber : debe;
            // One row per line of the driving side: a row that could not be made and is passed over leaves
            // the entry's other rows in place.
            while (seguir && guia.queda()) {
                seguir = core::runSteps({
                                            [&] { filas.push_back(fila(p, m, *guia.rs, mandaDebe, otro)); },
                                            [&] {
                                                if (otro.queda()) otro.rs->moveNext();
                                            },
                                            [&] { guia.rs->moveNext(); },
                                        },
                                        reportar);
            }
            cerrar(debe.rs);
            cerrar(haber.rs);
            if (!seguir) {
                cerrarCartel();
                cerrarTodo();
                return;
            }
        }
        cerrarCartel();
    }
    escribir(filas, aux, rutina);
    cerrarTodo();
}

} // namespace accounting
