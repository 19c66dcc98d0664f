// Voucher letters, received and issued voucher types, a voucher type's pad data and the voucher codes
// of the sub-journals.

#include "accounting/Lbc_Asiento.h"
#include "platform/core/Text.h"

#include "accounting/LbcComun.h"
#include "config/Cfg.h"
#include "platform/ado/Ado.h"
#include "platform/qinw/QinWUtil.h"

namespace accounting {

using namespace comun;

namespace {

// These are the letters a voucher may carry. L is tested as a substring of this run.
const QString kLetras = QStringLiteral("ABCXEMR");

// Voucher codes are compared in the form FormatoCodigo gives the trimmed type with width 4.
QString codigo(const QString& tc) { return qinw::util().FormatoCodigo(tc.trimmed(), 4); }

} // namespace

// When CONDIVA reads as 1, a customer condition above 2 gives "B" and anything else gives "A". For
// example, CONDIVA "1" with customer "3" gives B, and with customer "2" gives A. Any other company
// condition gives "C", or "Z" when CONDIVA is blank.
QString Lbc_Asiento::DeterminaLetra(const QString& COND_IVA_CLIEN) {
    const QString condicion = kv::Cfg(QStringLiteral("CONDIVA"));
    if (valor(condicion) == 1) return valor(COND_IVA_CLIEN) > 2 ? QStringLiteral("B") : QStringLiteral("A");
    return condicion.trimmed().isEmpty() ? QStringLiteral("Z") : QStringLiteral("C");
}

// The fixed lists decide without regard to case, so "fcc" is received and "fc" is issued. Any
// other type is looked up in TA_COMPROBANTES. An unknown type, a type without letters, or a failed
// query gives false.
bool Lbc_Asiento::ComprobanteEntrada(const QString& TC) {
    static const QStringList kRecibidos = {QStringLiteral("FCC"), QStringLiteral("NDC"),
                                           QStringLiteral("NCC"), QStringLiteral("FPC"),
                                           QStringLiteral("NCCP")};
    static const QStringList kEmitidos = {
        QStringLiteral("FC"),   QStringLiteral("ND"),   QStringLiteral("NC"),  QStringLiteral("FP"),
        QStringLiteral("NCFP"), QStringLiteral("CBFP"), QStringLiteral("PGFP")};
    if (kRecibidos.contains(TC, Qt::CaseInsensitive)) return true;
    if (kEmitidos.contains(TC, Qt::CaseInsensitive)) return false;

    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(
        QStringLiteral("ComprobanteEntrada"),
        {
            [&] {
                rs = abrir(QStringLiteral("SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ") +
                               ado::quoteLiteral(codigo(TC)),
                           false);
                if (!hayFila(rs)) return;
                const QString letras = sinNulo(rs->fields(QStringLiteral("Letras")).value()).trimmed();
                if (letras.isEmpty()) return;
                // Received when the company numbers none of the type's letters, whatever their order: a type
                // with numbering for any letter is one the company issues.
                bool numerada = false;
                for (const QChar letra : letras) {
                    // For letter A the columns read are A_ULTIMO_NRO, A_NRO_DESDE and A_NRO_HASTA.
                    // Any value above 0 marks the type as numbered.
                    for (const char* columna : {"_ULTIMO_NRO", "_NRO_DESDE", "_NRO_HASTA"}) {
                        if (valor(sinNulo(rs->fields(QString(letra) + QLatin1String(columna)).value())) > 0)
                            numerada = true;
                    }
                }
                resultado = !numerada;
            },
            [&] { cerrar(rs); },
        });
    return resultado;
}

// Fills the default point of sale and the last number of letter L from the first pad in TALONARIO
// order, and sets gTalonario. For example, A_SUC_DEFAULT 3 and A_ULTIMO_NRO 125 give "0003" and
// "00000125".
void Lbc_Asiento::DatosComprobante(const QString& TC, QString& Suc, QString& Nro, QString& L,
                                   const QString& Uneg) {
    // A letter is looked for inside the run of letters: a run of two of them ("AB") passes here and names
    // no pad column, which the error box then tells.
    if (L.isEmpty() || !kLetras.contains(L, Qt::CaseInsensitive)) return;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("DatosComprobante"),
            {
                [&] {
                    const QString sinUnidad = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") +
                                              ado::quoteLiteral(codigo(TC)) +
                                              QStringLiteral(" ORDER BY TALONARIO ASC");
                    const QString sql = Uneg.isEmpty()
                                            ? sinUnidad
                                            : QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") +
                                                  ado::quoteLiteral(codigo(TC)) +
                                                  QStringLiteral(" AND UNEGOCIO = ") +
                                                  ado::quoteLiteral(qinw::util().FormatoCodigo(Uneg, 4)) +
                                                  QStringLiteral(" ORDER BY TALONARIO ASC");
                    rs = abrir(sql, true);
                    // When the business unit has no pad of the type, the pads of every unit are
                    // used instead.
                    if (!hayFila(rs) && !Uneg.isEmpty()) rs = abrir(sinUnidad, true);
                    // With no pad at all, the outputs are cleared and gTalonario is set to 0, so
                    // the caller sees an empty voucher.
                    if (!hayFila(rs)) {
                        Suc.clear();
                        Nro.clear();
                        L.clear();
                        gTalonario = 0;
                        return;
                    }
                    const QString letra = L.trimmed();
                    Suc = QStringLiteral("%1").arg(
                        qint64(valor(sinNulo(rs->fields(letra + QStringLiteral("_SUC_DEFAULT")).value()))), 4,
                        10, QLatin1Char('0'));
                    Nro = QStringLiteral("%1").arg(
                        qint64(valor(sinNulo(rs->fields(letra + QStringLiteral("_ULTIMO_NRO")).value()))), 8,
                        10, QLatin1Char('0'));
                    L = letra;
                    // TALONARIO passes through text so that entero16 rounds it and raises error 6
                    // outside -32768..32767.
                    gTalonario = entero16(
                        textoNumero(valor(sinNulo(rs->fields(QStringLiteral("TALONARIO")).value()))));
                },
            });
    cerrar(rs);
}

// True when the type is linked to any sub-journal. A failed query leaves the result false.
bool Lbc_Asiento::ValidaTCRegistraciones(const QString& Tipo) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("ValidaTCRegistraciones"),
            {
                [&] {
                    rs = abrir(QStringLiteral("SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC=") +
                                   ado::quoteLiteral(Tipo.trimmed()),
                               false);
                    resultado = hayFila(rs);
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

bool Lbc_Asiento::ValidaSubdiarioTC(const QString& Subdiario, const QString& TC) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("ValidaSubdiarioTC"),
            {
                [&] {
                    rs = abrir(
                        QStringLiteral(
                            "SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
                            ado::quoteLiteral(Subdiario.trimmed()),
                        true);
                    // Both sides are trimmed before sameText compares them. The return below ends
                    // only this step, and the closing step still follows.
                    for (bool hay = hayFila(rs); hay && !rs->eof(); rs->moveNext()) {
                        if (core::sameText(sinNulo(rs->fields(QStringLiteral("TC")).value()).trimmed(),
                                           TC.trimmed())) {
                            resultado = true;
                            return;
                        }
                    }
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

} // namespace accounting
