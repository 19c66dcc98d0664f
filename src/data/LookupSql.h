#pragma once

// The statement texts of the data-access object's lookups. Table, column and
// condition texts are the caller's SQL and go in unchanged; searched text
// values are escaped (quotes doubled), numbers are written with ".".

#include <QString>
#include <QVariant>

namespace kv::lookupsql {

// ExisteEnTabla (st false) and ExisteEnTablaST (st true).
QString existence(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                  const QVariant& Tipodato, const QString& Condicion, bool st);
// DatosTabla; Tipodato "'" counts as 8. A date (7) is written in the form the
// backend stores (fileDatabase: the file database's).
QString datosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                   const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                   bool fileDatabase = false);
// BuscaMaximo and BuscaUltimoCodigo (MAYOR), BuscaMinimo (MENOR). A blank
// condition adds no WHERE; the maximum writes it trimmed, the last code as given.
QString maximo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);
QString minimo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);
QString ultimoCodigo(const QString& QueTabla, const QString& QueCampo, const QString& Condicion);

} // namespace kv::lookupsql
