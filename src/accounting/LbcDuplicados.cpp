// The duplicate voucher check: a voucher already registered in the journal is reported, or its next
// number is proposed when the voucher type does not keep a numbering of its own.

#include "accounting/Lbc_Asiento.h"

#include "accounting/Cotizaciones.h"
#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

namespace accounting {

using namespace comun;

// Returns true only when none of the searches below finds the voucher; a found voucher either
// fills the outputs and Mensaje or leads to a proposed number, and any AppError gives false.
bool Lbc_Asiento::ValidaComprobante(const QString& TC, const QString& Sucursal, QString& Numero,
                                    const QString& Letra, QString& Mensaje, QString* MesOP,
                                    QString* NroAsiento, QString* FechaAsto, const QString& Cuenta,
                                    QString* PeriodoModif) {
    try {
        kv::DB_Dll& db = kv::gDB();
        // The typed number, put back into Numero when the operator refuses the proposed one.
        const QString entrante = Numero;
        // A blank Cuenta adds no account filter; otherwise each search also requires that account.
        const QString condicionCuenta = Cuenta.trimmed().isEmpty()
                                            ? QString()
                                            : QStringLiteral(" AND CUENTA = ") + ado::quoteLiteral(Cuenta);
        // The sub-journal that MA_SUBDIARIOSCOMPROBANTES attaches to TC, used to narrow the first
        // two searches.
        QString subdiario =
            db.DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), TC, QStringLiteral("SUBDIARIO"),
                          QStringLiteral("TC"), 8, QString(), true, false)
                .toString();
        // TC is trimmed, brought to a width of 4 by FormatoCodigo and escaped before it reaches
        // the statements.
        const QString codigo = ado::quoteLiteral(qinw::util().FormatoCodigo(TC.trimmed(), 4));
        // Branch, number and trimmed letter form the voucher identity shared by all three
        // searches.
        const QString comprobante = QStringLiteral(" AND SUCURSAL = ") + ado::quoteLiteral(Sucursal) +
                                    QStringLiteral(" AND NUMERO = ") + ado::quoteLiteral(Numero) +
                                    QStringLiteral(" AND LETRA = ") + ado::quoteLiteral(Letra.trimmed());
        const QString cabeza = QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE ");

        ado::RecordsetPtr rs;
        bool hallado = false;
        // The entry's date is compared as a date; without one the first query could match nothing.
        const QString fechaTexto = FechaAsto ? *FechaAsto : QString();
        // The searches run from narrowest to widest, each only while nothing is found: same
        // sub-journal and date, then same sub-journal on any date, then any register.
        if (!fechaTexto.trimmed().isEmpty()) {
            rs = abrir(cabeza + QStringLiteral("TIPO_REG = ") + ado::quoteLiteral(subdiario) +
                           QStringLiteral(" AND  TC = ") + codigo + comprobante +
                           QStringLiteral(" and Fecha = ") + literalFecha(fechaExigida(fechaTexto)) +
                           condicionCuenta,
                       false);
            hallado = hayFila(rs);
        }
        if (!hallado) {
            rs = abrir(cabeza + QStringLiteral("TIPO_REG = ") + ado::quoteLiteral(subdiario) +
                           QStringLiteral(" AND TC = ") + codigo + comprobante + condicionCuenta,
                       false);
            hallado = hayFila(rs);
        }
        if (!hallado) {
            // The widest search drops TIPO_REG, so a voucher recorded under another register is
            // found too.
            rs = abrir(cabeza + QStringLiteral("TC = ") + codigo + comprobante + condicionCuenta, false);
            hallado = hayFila(rs);
        }
        // Nothing matched, so the voucher is free and Numero stays as typed.
        if (!hallado) {
            cerrar(rs);
            return true;
        }

        const QString modifica =
            db.DatosTabla(QStringLiteral("TA_COMPROBANTES"), TC, QStringLiteral("ModificaNumeracion"),
                          QStringLiteral("Codigo"), 8, QString(), true, false)
                .toString()
                .toUpper();
        // Only the texts FALSO, FALSE and 0 (any case) mark a type without numbering of its own;
        // an empty or any other value takes the reporting branch.
        const bool numeracionPropia = modifica != QLatin1String("FALSO") &&
                                      modifica != QLatin1String("FALSE") && modifica != QLatin1String("0");
        if (numeracionPropia) {
            // The register is taken from the row found, because the widest search may have matched
            // one other than the voucher type's sub-journal.
            subdiario = sinNulo(rs->fields(QStringLiteral("Tipo_Reg")).value());
            const QString mes = sinNulo(rs->fields(QStringLiteral("Mes_Operativo")).value());
            const QString asiento = sinNulo(rs->fields(QStringLiteral("NUMERO ASIENTO")).value());
            if (MesOP) *MesOP = mes;
            if (NroAsiento) *NroAsiento = asiento;
            if (PeriodoModif) *PeriodoModif = sinNulo(rs->fields(QStringLiteral("PERIODO")).value());
            if (FechaAsto) *FechaAsto = sinNulo(rs->fields(QStringLiteral("fecha")).value());
            // For month 3 and entry 45 as stored this reads "Comprobante registrado en el Asiento
            // 3-45"; the sub-journal line is added only when the row has a register.
            Mensaje = QStringLiteral("Comprobante registrado en el Asiento ") + mes + u'-' + asiento;
            if (!subdiario.trimmed().isEmpty())
                Mensaje += QStringLiteral("\r\n Para el subdiario: ") + subdiario;
            cerrar(rs);
            return false;
        }

        // The proposal keeps the width in which the journal stores the number, so the check that follows
        // finds "00000124" when the numbers are stored that way.
        const qsizetype ancho = sinNulo(rs->fields(QStringLiteral("NUMERO")).value()).trimmed().size();
        cerrar(rs);
        // The typed number read as a value plus one, zero-padded to the stored width: "45" with a
        // stored "0045" gives "0046". A width smaller than the digits needed does not cut the
        // number.
        Numero = QStringLiteral("%1").arg(qint64(valor(Numero)) + 1, int(ancho), 10, QLatin1Char('0'));
        const int respuesta =
            ui::interaction().messageBox(QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                                             FormatoNroComprobante(Sucursal, Numero, Letra),
                                         ui::kYesNo | ui::kExclamation, QStringLiteral("Atencion"));
        // Yes checks the proposed number again with no date, account or outputs, so a further
        // clash proposes from the new number, and a free one returns true with Numero changed.
        if (respuesta == core::kYes) return ValidaComprobante(TC, Sucursal, Numero, Letra, Mensaje);
        Numero = entrante;
        Mensaje = QStringLiteral("Comprobante duplicado");
        return false;
    } catch (const core::AppError& e) {
        ui::interaction().messageBox(e.description(), ui::kOkOnly, ui::defaultTitle());
        return false;
    }
}

} // namespace accounting
