#pragma once

// The parameter string of the suite's programs: items "@Name=value" joined by
// ";", e.g. "@Server=SRV1; @DbName=EMPRESA; @Usuario=ANA; @Caja=2;".
// Names are matched ignoring case, as whole item names ("@Usuario" never
// matches "@UsuarioLogeado"); blanks around names, "=" and values are
// allowed; every "=" inside a value is dropped. The start-up sequence reads
// it; the launcher and the desktop shortcut build it.

#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// Five characters the suite's builders place as an item of its own between
// two items; nothing reads it.
inline const QString kMarcaLanzamiento = QStringLiteral("KVLNZ");

// The value of the first item named Nombre ("@Server", ...), trimmed;
// std::nullopt when no item has that name. A last item without ";" keeps
// its value.
std::optional<QString> ValorParametro(const QString& Linea, const QString& Nombre);

// The first field (name, value) whose value the parameter string cannot
// carry: a ";" or an item "@name=" inside it would be read as other items.
// Empty when every value can be carried. Such a value is refused, never
// passed altered.
QString CampoNoTransportable(const QList<std::pair<QString, QString>>& Campos);

// The message that refuses it, naming the field.
QString MensajeCampoNoTransportable(const QString& Campo);

// Text without its control characters (line breaks, tabs and the rest), as
// values are written into files that other programs read line by line.
QString SinControles(const QString& Texto);

// The host part of a server text: after the first "/" when there is one, and
// of that, before the first ":" ("SRV1/10.0.0.5:1433" gives "10.0.0.5",
// "SRV1:1433" gives "SRV1").
QString ObtieneIP(const QString& Direccion);

} // namespace kv
