// The lookup box's direct insertion: whether the current table and user may add a code, the add and
// accept images.

#include "controls/lookup/AltaDirecta.h"
#include "controls/lookup/BusquedaCodigo.h"
#include "controls/lookup/SentenciasBusqueda.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace kv {

namespace {
const QString kErrorAlta =
    QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.");
}

bool BusquedaCodigo::AltaDisponible() {
    LargoCodigoNuevo = 4;
    const std::optional<busqueda::TablaAlta> alta = busqueda::tablaAlta(tabla_);
    if (!alta) return false;
    LargoCodigoNuevo = qint16(alta->largo);
    // A host that names no user asks for no grant.
    if (qinw::util().SinNulo(Usuario).trimmed().isEmpty()) return true;
    ado::RecordsetPtr rs = Conexion->execute(QStringLiteral("SELECT tarea FROM ta_tareas where tarea = ") +
                                             ado::quoteLiteral(alta->tarea) +
                                             QStringLiteral(" and usuario = ") + ado::quoteLiteral(Usuario));
    return rs->state() == ado::adStateOpen && !rs->bof();
}

void BusquedaCodigo::IMGOK_Click() {
    const QList<QListWidgetItem*> elegidas = LstBusqueda->selectedItems();
    if (!elegidas.isEmpty() && !elegidas.first()->text().trimmed().isEmpty()) {
        LstBusqueda_DblClick();
        return;
    }
    qint16 enter = 13;
    TxtBusqueda_KeyPress(enter);
}

void BusquedaCodigo::imgMas_Click() {
    const QString escrito = TxtBusqueda->text();
    const QString tipeado = escrito.trimmed();
    if (tipeado.isEmpty() || tabla_.trimmed().isEmpty()) return;
    // The add image is shown only to a user granted the table's task; only a table the catalogue answered
    // for, and one that takes direct insertion, is written.
    if (imgMas->isHidden() || !tablaAprobada() || !busqueda::tablaAlta(tabla_)) return;
    QString sentencia;
    // A motive and its accounting inputs are stored together or not at all: a motive without its
    // inputs would post nothing, and the message below sends the operator to the menu option to add it.
    const QString plantilla = busqueda::sentenciaPlantillaInputs(tabla_);
    bool enTransaccion = false;
    try {
        ado::RecordsetPtr rs =
            Conexion->execute(busqueda::sentenciaDuplicado(tabla_, CampoDescripcion, tipeado));
        if (rs->state() == ado::adStateOpen && !rs->bof()) {
            ui::interaction().messageBox(
                QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), ui::kOkOnly,
                ui::defaultTitle());
            return;
        }
        rs = Conexion->execute(busqueda::sentenciaMaximo(tabla_, CampoCodigo));
        const bool hayMaximo =
            rs->state() == ado::adStateOpen && !rs->eof() && !rs->fields(CampoCodigo).isNull();
        const int numero =
            busqueda::siguienteNumero(hayMaximo ? rs->fields(CampoCodigo).toString() : QString(), hayMaximo);
        const QString nuevo = busqueda::codigoNuevo(numero, LargoCodigoNuevo);

        busqueda::DatosAlta datos;
        datos.tabla = tabla_;
        datos.campoCodigo = CampoCodigo;
        datos.campoDescripcion = CampoDescripcion;
        datos.codigo = nuevo;
        datos.descripcion = busqueda::descripcionNueva(TxtBusqueda->text());
        datos.cuenta = Cuenta;
        datos.hoy = qinw::util().FechaSQL(core::today().toString(QStringLiteral("dd/MM/yyyy")),
                                          Conexion->isFileDatabase());
        sentencia = busqueda::sentenciaAlta(datos);
        if (!plantilla.isEmpty()) {
            Conexion->beginTrans();
            enTransaccion = true;
        }
        long afectados = 0;
        Conexion->execute(sentencia, &afectados);
        if (afectados < 1) {
            if (enTransaccion) {
                enTransaccion = false;
                Conexion->rollbackTrans();
            }
            ui::interaction().messageBox(kErrorAlta + core::kCrLf + tabla_ + core::kCrLf + sentencia,
                                         ui::kOkOnly);
            return;
        }

        ponerTexto(nuevo);
        if (!plantilla.isEmpty()) {
            ado::RecordsetPtr fila = Conexion->execute(plantilla);
            if (fila->state() == ado::adStateOpen && !fila->eof()) {
                const QString guion = busqueda::guionInputs(tabla_, nuevo, [&fila](const QString& columna) {
                    return busqueda::fieldVal(fila->fields(columna).value());
                });
                if (!guion.isEmpty()) Conexion->execute(guion);
            }
            enTransaccion = false;
            Conexion->commitTrans();
        }
        ObtieneCodigo(true);
    } catch (const std::exception&) {
        if (enTransaccion) {
            // Nothing was stored: the box goes back to what the operator typed, not the code undone.
            core::runIgnoringFailure([this] { Conexion->rollbackTrans(); });
            ponerTexto(escrito);
        }
        ui::interaction().messageBox(kErrorAlta + core::kCrLf + tabla_ + sentencia, ui::kOkOnly);
    }
}

} // namespace kv
