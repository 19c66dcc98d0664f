#pragma once

// The T-SQL texts that keep the sales and purchase statistics current: the stock trigger
// FMT_ESTADISTICAFH that marks the dates touched by new stock movements, the four rebuilding
// procedures of each half and the half's Agent job. One table of names drives both halves; the texts
// differ only by what that table says.
//
// The trigger is one object for both halves, so both builders write the same trigger: the sales test
// with the sales voucher codes and the purchase test with the purchase codes (IR included), each with
// the copy of its marks into its own linked base when it has one.
//
// Placeholders left for the installer, each filled with a value already written for its place:
// "###DATABASE###" (job batch: a Unicode literal), "###HABILITADO###" and "###HORARIO###" (job batch:
// numbers), "###BASE_VINCULADA###" (linked PASO1 and PASO2: a bracketed identifier) and "###UNEG###"
// (PASO2: a text literal).

#include <QString>

namespace kv {

enum class MitadEstadisticas { Ventas, Compras };

// The linked bases the trigger copies each half's date marks into; empty: no copy for that half.
struct CopiasDeMarcas {
    QString ventas;
    QString compras;
};

// The twelve texts of one half. Every creation text holds one CREATE statement, so that each runs as a
// batch of its own; a removal text drops the object only when it exists.
struct TextosEstadisticas {
    QString SqlBorrarTrigger;
    QString SqlCrearTrigger;
    QString SqlBorrarPaso1;
    QString SqlCrearPaso1;
    QString SqlCrearPaso1Vinculada;
    QString SqlBorrarPaso2;
    QString SqlCrearPaso2;
    QString SqlBorrarMesPaso1;
    QString SqlCrearMesPaso1;
    QString SqlBorrarMesPaso2;
    QString SqlCrearMesPaso2;
    QString SqlTrabajo;
};

// What the name table holds for a half, for the installer and its messages.
QString NombreMitad(MitadEstadisticas mitad);       // "Ventas" / "Compras"
QString SufijoClavesMitad(MitadEstadisticas mitad); // "" / "Cpra", appended to the setting keys
QString ProcedimientoMitad(MitadEstadisticas mitad, const QString& paso); // paso "PASO1", "MES_PASO2", ...

TextosEstadisticas ArmarScriptsEstadisticas(MitadEstadisticas mitad, const CopiasDeMarcas& copias);
inline TextosEstadisticas ArmarScriptsEstadisticasVentas(const CopiasDeMarcas& copias) {
    return ArmarScriptsEstadisticas(MitadEstadisticas::Ventas, copias);
}
inline TextosEstadisticas ArmarScriptsEstadisticasCompras(const CopiasDeMarcas& copias) {
    return ArmarScriptsEstadisticas(MitadEstadisticas::Compras, copias);
}

} // namespace kv
