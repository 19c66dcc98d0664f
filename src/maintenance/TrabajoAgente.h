#pragma once

// The one batch that replaces a job of SQL Server Agent, shared by the statistics job and the four
// maintenance jobs: in one transaction it files the job under "[Uncategorized (Local)]", deletes a
// local job of the same name (a multiserver one stops the batch with an error), adds the job with its
// steps and schedules, and attaches it to the local server; any failing call rolls everything back,
// so the previous job stays as it was. A job is owned by the login "sa" unless its maker names another.
//
// The text keeps the placeholder "###DATABASE###" where the database name goes (once, and again as the
// owner of a job owned by the database's login), as a whole Unicode literal (LiteralUnicode); the steps
// name the database through the variable @Base.

#include <QString>
#include <QStringList>

namespace kv {

// Lines of generated T-SQL are joined by CR LF, with none after the last line.
QString UnirLineas(const QStringList& lineas);

// The batch for the job named "(" + database + ")" + nombre (nombre begins with a blank where the name
// has one after the parenthesis). Each element of llamadas is the part of
// one call of an Agent procedure after "EXECUTE @ReturnCode = " (the job id is @JobID, the database
// @Base); each call is followed by the test that jumps to the rollback. propietario is the owner's
// login as a T-SQL expression: N'sa', or "###DATABASE###" for a job owned by the database's own login.
QString ScriptTrabajoAgente(const QString& nombre, const QStringList& llamadas,
                            const QString& propietario = QStringLiteral("N'sa'"));

} // namespace kv
