#pragma once

// Building INSERT and UPDATE statements from column and value pairs, and the
// small rewrite of a statement for an Oracle connection.
//
// A record is started with AgregarCampoValor(..., nuevo = true); each value
// is turned into its SQL literal as it is added, through the data-access
// layer's escaping, so a quote in a value never breaks the statement.

#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

struct CampoValor {
    QString Campo; // column name, written unchanged
    QString Valor; // the value as an SQL literal: quoted text, a number or Null
};
using ListaCampoValor = std::vector<CampoValor>;

// The module's pair list that AgregarCampoValor fills.
extern ListaCampoValor ParesCampoValor;

// Adds a pair to ParesCampoValor, emptying it first when nuevo is true. The
// value loses every apostrophe; then "NULL" (any case) becomes the keyword
// Null and any other value the literal of the data-access layer's SQLValue
// for the kind Comilla: "'" quoted text, "@" a number with "." as decimal
// separator, anything else the value as it stands.
void AgregarCampoValor(const QString& Campo, const QString& Valor, const QString& Comilla, bool Nuevo);

// Appends to Sentencias the statement built from Pares:
//   INSERT INTO Tabla (c1,c2) VALUES (v1,v2)
//   UPDATE Tabla SET c1 = v1,c2 = v2 WHERE ...
// For an update, a Donde that holds no "WHERE" (any case) becomes
// " WHERE " + Donde, in the caller's variable too. Pares is emptied unless
// Conservar is true.
void ArmarSentenciaSQL(ListaCampoValor& Pares, QStringList& Sentencias, const QString& Tabla, bool EsUpdate,
                       QString& Donde, bool Conservar);

// Appends "(c1,c2) VALUES (v1,v2)" to Texto; empties Pares when Limpiar is true.
void ArmarInsertValores(QString& Texto, ListaCampoValor& Pares, bool Limpiar);

// On an Oracle connection (the shared connection string names the Oracle provider): the
// single word LEN becomes LENGTH, and "... TOP n * rest" becomes
// "... * rest WHERE ROWNUM <= n". Anything else comes back unchanged.
QString SqlParaOracle(const QString& SentenciaSQL);

} // namespace kv
