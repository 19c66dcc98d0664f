#pragma once

// The entries of the suite's main menu program that the settings write: rows of TA_MENU (MENU "KOVO",
// TITULO the parent's code, CLAVE the entry's code, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN on the
// user menu's rows only) and, per user that is not a group, the grants of TA_TAREAS (USUARIO, SISTEMA
// "KV000MN", TAREA the entry's CLAVE). Every value reaches the statements through the data-access
// layer's escaping. Statements run on the shared connection.

#include "platform/ado/Ado.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {
class Transaccion;
}

namespace settings {

class FormularioConfiguracion;

// Executable names of the suite's programs that the standard entries start. They belong to the
// installation; these are the names it ships with.
namespace programa {
inline const QString kVentas = QStringLiteral("KV060.EXE");
inline const QString kControlMesas = QStringLiteral("KV060MESAS.EXE");
inline const QString kPuntoDeVentaGrafico = QStringLiteral("KV060TPV.EXE");
inline const QString kOptimizadorCortes = QStringLiteral("KV060CORTES.EXE");
inline const QString kSincronizaPrecios = QStringLiteral("KV001SINCPRE.EXE");
inline const QString kEncomiendas = QStringLiteral("KV060ENCOM.EXE");
inline const QString kPendientesEntrega = QStringLiteral("KV080PEND.EXE");
inline const QString kDuplicadosElectronicos = QStringLiteral("KV001DUPLI.EXE");
} // namespace programa
// The picture of the supplier price-list entry.
inline const QString kImagenSincronizaPrecios = QStringLiteral("Proveedores");

// One entry of TA_MENU as the system inserts it (MENU "KOVO", HABILITADO 1, no ORDEN).
struct EntradaMenu {
    QString titulo;
    QString clave;
    QString nombre;
    QString imagen;
    QString proceso;
};

// "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES('KOVO',...,1 )".
QString SentenciaEntradaMenu(const EntradaMenu& entrada);

// The standard entries a business-type check box brings, in the order they are inserted; empty for
// any other key. Keys: "UsaModuloRestaurante", "CutSystem", "SincronizaPrecios", "Encomiendas",
// "Corralon" (compared ignoring case).
QList<EntradaMenu> EntradasRubro(const QString& claveOpcion);

// The business-type check boxes, in the order the Accept action handles them.
QList<QString> OpcionesRubro();

// The statements below each run alone inside an owner's open transaction, under a savepoint of their
// own (kv::Transaccion::PasoAparte): one the database refuses is rolled back by itself, the others stay,
// and its step is named in the owner's Incompletos() for the operator to be told after the commit. A
// lost link is the owner's to settle.

// Grants the entry to every user that is not a group (TA_USUARIOS.esgrupo = 0), each grant a step of
// its own ("Permiso de <user> para el menú <entry>"); the read of the users is one more ("Permisos del
// menú <entry>"), refused, no grant is written. No grant is looked for before it is inserted.
void OtorgarTarea(kv::Transaccion& t, const QString& tarea);

// For each entry of the option that TA_MENU does not hold yet: its grants, then the entry itself
// ("Menú <entry> (<caption>)"), each alone. Entries present are left alone, grants included; the
// existence check refused leaves that entry out.
void AgregarEntradasRubro(kv::Transaccion& t, const QString& claveOpcion);

// The Accept action's business-type step: AgregarEntradasRubro for every business-type box of the
// form that is checked (a grayed box counts), in the order of OpcionesRubro().
void AgregarMenusRubros(kv::Transaccion& t, FormularioConfiguracion& form);

// The invoicing entries, as one transaction: with electronic invoicing "Carga de Comprobantes" groups
// "Facturación", "Facturación Electrónica" and the electronic duplicates' entry; without it
// "Carga de Comprobantes" starts the sales program itself. Committed when the database reported no
// error, else rolled back. With electronic invoicing the four entries are then granted, each grant
// alone and unreported when refused. When one of the entries is in TA_MENU already nothing is written,
// as a repeated key would be refused. A lost connection inside asks the operator: the whole runs again
// after a reconnection, or nothing is written. True when the entries were written; *incompletos (when
// given) receives the grants refused, "name: reason" each, for the caller to tell.
bool HabilitarFCElectronica(bool enUso, QStringList* incompletos = nullptr);
// The same inside an owner's open transaction: the batch is a step of its own ("Facturación
// electrónica", all or nothing), and once it is in, with electronic invoicing, each grant is one more
// (OtorgarTarea). True when the entries were written.
bool HabilitarFCElectronica(kv::Transaccion& transaccion, bool enUso);

// The switches the settings' pass runs for the module check boxes, each a step of its own.
// A module's switch ("Habilitación de los menús de <code>"): every entry directly under the module's
// code gets the check box's value (0, 1 or 2) in HABILITADO; the module's own row is not touched.
void HabilitarModulo(kv::Transaccion& t, int valor, const QString& codigoModulo);

// The batch-invoicing switch ("Habilitación de los menús Por Lote"): the entries whose name ends with
// "Por Lote".
void HabilitarMenusPorLote(kv::Transaccion& t, int valor);

// The restaurant tables entry "D6000", whichever way its box stands: one batch that creates it when
// missing (without a grant) and otherwise enables it. No save disables it.
QString SentenciaMenuRestaurante();
bool MenuRestaurante();
// The name the saves give that batch when they run it as a step of its own.
inline const QString kPasoMenuRestaurante = QStringLiteral("Menú Control de Mesas");

// A module check box key and the key of the setting that holds the module's menu code.
struct InterruptorModulo {
    QString claveCasilla;
    QString claveTitulo;
};
// The ten module switches.
const QList<InterruptorModulo>& InterruptoresModulo();
// The title key of a module check box key (ignoring case); empty for any other key.
QString ClaveTituloModulo(const QString& claveCasilla);

// One named row of the user-menu grid: its row number (1 based) and its two cells.
struct FilaMenuUsuario {
    int fila = 0;
    QString nombre;
    QString proceso;
};

// Rebuilds the user menu ("D96" and its entries "D96" + row number in three digits) from the named
// rows, in one transaction (kv::EjecutarEnTransaccion); antesDeFila, when given, runs before each entry
// is written. With no row the stored user menu is left as it is. A statement the database refuses rolls
// the rebuild back and throws its error. False only when the connection was lost and the operator chose
// to leave when asked (nothing written).
bool GrabarMenuUsuario(const QList<FilaMenuUsuario>& filas,
                       const std::function<void(const FilaMenuUsuario&)>& antesDeFila = {});
// The same rebuild as a step of its own in an owner's open transaction (kPasoMenuUsuario): a statement
// refused rolls the whole rebuild back, so the stored user menu stays as it was, and the rest of the
// transaction goes on.
void GrabarMenuUsuario(kv::Transaccion& t, const QList<FilaMenuUsuario>& filas,
                       const std::function<void(const FilaMenuUsuario&)>& antesDeFila = {});
inline const QString kPasoMenuUsuario = QStringLiteral("Menú del usuario");

} // namespace settings
