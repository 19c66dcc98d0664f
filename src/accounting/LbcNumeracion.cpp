// Entry numbers: the next free number of a month and register, and the stored, displayed and compact
// forms of an entry number.

#include "accounting/Lbc_Asiento.h"

#include "accounting/LbcComun.h"
#include "platform/ado/Ado.h"
#include "platform/qinw/QinWUtil.h"

namespace accounting {

using namespace comun;

namespace {

// These are the bounds of a signed 32-bit value, passed to entero as the range that a number read
// here must fit.
constexpr qint64 kMinimo32 = -2147483647 - 1;
constexpr qint64 kMaximo32 = 2147483647;

// Produces decimal text zero-padded on the left to at least ancho characters: relleno(5, 2) gives
// "05", while relleno(123, 2) stays "123".
QString relleno(qint64 numero, int ancho) {
    return QStringLiteral("%1").arg(numero, ancho, 10, QLatin1Char('0'));
}

} // namespace

// Runs as two trapped steps, the query and then the close; a failure that is not retried leaves
// the result at its initial 0.
qint32 Lbc_Asiento::UltimoNumeroAsiento(const QVariant& Mes, const QVariant& Tipo_Reg,
                                        const QVariant& Periodo) {
    qint32 resultado = 0;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("UltimoNumeroAsiento"),
            {
                [&] {
                    const qint64 mes = entero(Mes.toString(), kMinimo32, kMaximo32);
                    // A given Periodo is normalised through its numeric value; otherwise the
                    // object's current year is used, which is "0" when it has none.
                    const QString anio =
                        Periodo.isValid() ? textoNumero(valor(Periodo.toString())) : periodoSql();
                    const QString registro = Tipo_Reg.isValid() ? Tipo_Reg.toString().trimmed() : QString();
                    // A blank register selects the general journal: rows marked with
                    // marcaDiarioGeneral or with an empty TIPO_REG.
                    const QString condicion =
                        registro.isEmpty() ? QStringLiteral("(TIPO_REG = %1 OR TIPO_REG = '')")
                                                 .arg(ado::quoteLiteral(marcaDiarioGeneral()))
                                           : QStringLiteral("TIPO_REG = %1").arg(ado::quoteLiteral(registro));
                    rs = abrir(
                        QStringLiteral("SELECT MAX(CAST([NUMERO ASIENTO] AS INT)) AS [NRO_ASIENTO] FROM "
                                       "@ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = %1 AND PERIODO = %2 AND %3 ")
                            .arg(mes)
                            .arg(ado::quoteLiteral(anio), condicion),
                        false);
                    const QVariant maximo =
                        hayFila(rs) ? rs->fields(QStringLiteral("NRO_ASIENTO")).value() : QVariant();
                    // No rows give a NULL maximum and so 1. Otherwise the maximum, capped one
                    // below the 32-bit limit so the increment cannot overflow, is increased by
                    // one: 44 gives 45.
                    resultado =
                        maximo.isNull() ? 1 : qint32(entero(sinNulo(maximo), kMinimo32, kMaximo32 - 1) + 1);
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

QString Lbc_Asiento::FormatDisplayNroAsiento(const QVariant& NroAsiento, const QDate& fecha) {
    // The month comes from the date, not from the number: entry 45 with a date in March gives
    // "03-0000045".
    return relleno(fecha.month(), 2) + u'-' + relleno(entero(NroAsiento.toString(), kMinimo32, kMaximo32), 7);
}

QString Lbc_Asiento::FormatNroAsiento(const QString& Nro_Con_Formato) {
    const qsizetype guion = Nro_Con_Formato.indexOf(u'-');
    // Without a dash the whole text is the number; reading the value drops leading zeros, so
    // "03-0000045" gives "45".
    const QString numero = guion < 0 ? Nro_Con_Formato : Nro_Con_Formato.mid(guion + 1);
    return textoNumero(valor(numero));
}

QString Lbc_Asiento::FMTNroAsiento(const QString& NroAsiento) {
    // A typed dash separates the month from the number.
    const qsizetype guion = NroAsiento.indexOf(u'-');
    if (guion >= 0) {
        const QString mes = NroAsiento.left(guion).trimmed();
        const QString numero =
            qinw::util().QuitarCaracteres(NroAsiento.mid(guion + 1), QStringLiteral("-")).trimmed();
        // Both parts must be non-empty; "12-" or "-45" falls through to the positional reading
        // below.
        if (!mes.isEmpty() && !numero.isEmpty())
            return relleno(qint64(valor(mes)), 2) + u'-' + relleno(qint64(valor(numero)), 7);
    }
    const QString limpio = qinw::util().QuitarCaracteres(NroAsiento, QStringLiteral("-")).trimmed();
    // Two characters or fewer are returned as typed. Otherwise "0345" gives "03-0000045", and the
    // month part is only trimmed, not padded.
    if (limpio.size() < 3) return NroAsiento;
    return limpio.left(2).trimmed() + u'-' + relleno(qint64(valor(limpio.mid(2).trimmed())), 7);
}

QVariant Lbc_Asiento::EliminaCarNroAsiento(const QString& QueAsiento, const QVariant& Tipo,
                                           const QVariant& Char) {
    const QString separador = Char.isValid() ? Char.toString() : QStringLiteral("-");
    QString resultado;
    if (!QueAsiento.isEmpty()) {
        // An empty separator, or one that is not present, leaves the text whole.
        const qsizetype en = separador.isEmpty() ? -1 : QueAsiento.indexOf(separador);
        // Each side is read as a number and the two texts are joined: "09-0000045" gives "9" and
        // "45", so "945".
        resultado = en < 0 ? QueAsiento
                           : textoNumero(valor(QueAsiento.left(en))) +
                                 textoNumero(valor(QueAsiento.mid(en + separador.size())));
    }
    if (Tipo.isValid()) {
        const double tipo = valor(Tipo.toString());
        // Only types 2 and 3 return a whole number; any other type, or none, returns the text.
        if (tipo == 3 || tipo == 2) return QVariant(qint32(entero(resultado, kMinimo32, kMaximo32)));
    }
    return resultado;
}

} // namespace accounting
