#pragma once

// The suite's web modules of its back-end, KovoCore: a launch command that asks for a direct opening
// ("directo=1" in its address) gets a one-time login ticket from the back-end, made with the
// credentials the program runs with, and the module opens in the browser's application mode with it.
//
// Credentials leave only for a base address that is plainly http(s), a host and an optional port, and
// only over https, save to a back-end of the installation's own network (EsHostDeRedLocal), which the
// installer may run on plain http. The ticket request follows no redirect.
// Passwords never appear in a message.

#include "platform/station/Desktop.h"

#include <QString>

#include <functional>

namespace kv {

// True when the command was a direct launch (then it has been handled, whether the module opened or
// not; failures were shown in a critical box titled "KovoCore" when MostrarErrores is set); false, with
// nothing done, for any other command.
bool AbrirModuloKovoCore(const QString& Comando, bool MostrarErrores);

// Requests a ticket and opens the module with it. False with the message (in *Mensaje when given) when
// anything is missing or fails; NecesitaId is set when the back-end answered that it needs the database id
// (428). A browser that started and ends later saying it could not open the module hands the same message
// to DecirDespues then.
bool AbrirConTicket(const QString& Base, const QString& Modulo, const QString& Servidor,
                    const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                    const QString& UsuarioSistema, const QString& PasswordSistema,
                    const QString& NombreCliente, const QString& IdBase, bool& NecesitaId, QString* Mensaje,
                    const std::function<void(const QString&)>& DecirDespues = nullptr);

// The ticket, or an empty text with the message set.
QString SolicitarTicket(const QString& Base, const QString& Modulo, const QString& Servidor,
                        const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                        const QString& UsuarioSistema, const QString& PasswordSistema,
                        const QString& NombreCliente, const QString& IdBase, bool& NecesitaId,
                        QString* Mensaje);

// The message for a reply whose status is not a success, with a hint for the status.
QString DescribirErrorTicket(int Status, const QString& UrlLlamada, const QString& Base,
                             const QString& Modulo, const QString& Servidor, const QString& BaseDatos,
                             const QString& UsuarioSistema, const QString& Respuesta);

// Asks for the database id of this installation in the back-end's central database and stores it as
// the setting "KOVOCORE_IDBASE"; true when one was stored.
bool PedirIdBase();

// Starts the browser in application mode (RutaEdge) on the address, given as one argument "--app=" +
// address.
// Above 32 means it started (the codes of a Windows shell opening); 2 when no browser was found or it
// could not start. A browser that started and then ends saying it could not open the address is told to
// NoLaAbrio with 31, when it says so (the browser is not waited for).
int AbrirAppEdge(const QString& Direccion, const std::function<void(int)>& NoLaAbrio = nullptr,
                 station::Origin origen = station::Origin::here());

// Percent-encoding of the text's UTF-8 bytes; letters, digits and "-._~" stay as they are.
QString UrlEncode(const QString& Texto);

// The address after "--app=" (quoted or up to the next blank); empty when there is none.
QString ExtraerUrlApp(const QString& Comando);
// Scheme, "://", host and port of the address; empty when it has no "://".
QString BaseDeUrl(const QString& Direccion);
// What follows the base, without one leading "/", before "?" and "#", trimmed.
QString ModuloDeUrl(const QString& Direccion);

} // namespace kv
