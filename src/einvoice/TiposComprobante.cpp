/*
 * Finds the configured points of sale and creates the invoice, credit-note and debit-note rows
 * each one needs in V_TA_CPTE. CrearTiposComprobante gets the next book number for each of the
 * three codes from nuevoTalonario, then runs the batch that LoteTiposComprobante builds from
 * kTipos. If a read is refused or a batch fails, that point of sale is marked as failed and the
 * loop goes on to the next.
 */
#include "einvoice/TiposComprobante.h"

#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

namespace kv::efactura {

namespace {

// Holds the fixed SQL pieces for one code. The row text is valoresIniciales + pv + ",1,1,9999999,"
// + pv + signo + business unit + "'," + book + ")".
struct TipoElectronico {
    const char* codigo;
    const char* valoresIniciales; // the VALUES text up to the first point of sale
    const char* signo;            // the text between the range and the business unit
};

// The order FC, NC, ND must match the talonarios array in LoteTiposComprobante, because index i
// pairs kTipos[i] with talonarios[i].
constexpr TipoElectronico kTipos[] = {
    {"FC", " VALUES ('FC','FACTURA','Ventas','D','S',0,1,", ",1,1,9999999,'AB',1,'"},
    {"NC", " VALUES ('NC','NOTA DE CREDITO','Ventas','H','E',0,1,", ",1,1,9999999,'AB',-1,'"},
    {"ND", " VALUES ('ND','NOTA DE DEBITO','Ventas','D','S',0,1,", ",1,1,9999999,'AB',1,'"},
};

} // namespace

const QStringList& ClavesPuntosDeVenta() {
    // Built once, on the first call; the first key seeds the list that PuntosDeVentaConfigurados
    // builds.
    static const QStringList claves = {
        QStringLiteral("PV_EFACTURA"),  QStringLiteral("PV_eFactura1"), QStringLiteral("PV_eFactura2"),
        QStringLiteral("PV_eFactura3"), QStringLiteral("PV_eFactura4"), QStringLiteral("PV_eFactura5"),
    };
    return claves;
}

QString nuevoTalonario(const QString& codigo) {
    QString talonario = QStringLiteral("1");
    // A book count the database refuses to give is not taken for a code without books: a row numbered
    // from it would repeat a book, so the refusal is raised (quietly, without a box of its own).
    const DB_Dll::RechazosCallados callados(gDB());
    core::runIgnoringFailure([&] {
        ado::RecordsetPtr rs;
        gDB().AbrirRecordset(
            QStringLiteral("SELECT MAX(TALONARIO) +1 as talonario FROM V_TA_CPTE WHERE CODIGO=") +
                ado::quoteLiteral(codigo),
            rs);
        if (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
            // talonario stays "1" when the recordset is closed or empty.
            const QString valor = qinw::util().SinNulo(rs->fields(QStringLiteral("talonario")).value());
            const qint64 numero = qint64(ValorNumerico(valor));
            // A zero result keeps the default "1"; when MAX(TALONARIO) is 4 the query returns 5,
            // so talonario becomes "5".
            if (numero != 0) talonario = QString::number(numero);
        }
    });
    // Rethrown here so that the catch in CrearTiposComprobante counts this point of sale as
    // failed.
    if (const auto& rechazo = callados.Rechazo()) throw *rechazo;
    return talonario;
}

QList<int> PuntosDeVentaConfigurados() {
    // One setting may itself hold a comma list, so the values are joined and split again.
    QString lista = Cfg(ClavesPuntosDeVenta().first()).trimmed();
    for (int i = 1; i < ClavesPuntosDeVenta().size(); ++i) {
        const QString valor = Cfg(ClavesPuntosDeVenta().at(i)).trimmed();
        if (!valor.isEmpty()) lista += u',' + valor;
    }
    QList<int> puntos;
    // Example: "3, 5" in PV_EFACTURA and "0007" in PV_eFactura1 join to "3, 5,0007", which gives
    // 3, 5, 7. Elements below 1, such as an empty first setting, are dropped, and duplicates are
    // kept.
    for (QString elemento : lista.split(u',')) {
        elemento.remove(u' ');
        const double numero = ValorNumerico(elemento);
        if (numero >= 1) puntos << int(numero);
    }
    return puntos;
}

QString LoteTiposComprobante(int puntoDeVenta, const QString& unegocio, int talonarioFC, int talonarioNC,
                             int talonarioND) {
    const QString pv = QString::number(puntoDeVenta);
    const int talonarios[] = {talonarioFC, talonarioNC, talonarioND};
    QStringList partes;
    for (int i = 0; i < 3; ++i) {
        const TipoElectronico& t = kTipos[i];
        const QString codigo = QString::fromLatin1(t.codigo);
        // The guard checks both point-of-sale columns, so running the batch again adds nothing for
        // a code that is already there.
        partes << QStringLiteral(" IF NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO='") + codigo +
                      QStringLiteral("' AND (A_SUC_DEFAULT='") + pv + QStringLiteral("' or B_SUC_DEFAULT='") +
                      pv + QStringLiteral("')) ") +
                      QStringLiteral(
                          " INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,SISTEMA,DEBEHABER,ES,"
                          "PIDEVENCIMIENTO,ModificaNumeracion,A_SUC_DEFAULT,A_ULTIMO_NRO,"
                          "A_NRO_DESDE,A_NRO_HASTA,B_SUC_DEFAULT,B_ULTIMO_NRO,B_NRO_DESDE,"
                          "B_NRO_HASTA,LETRAS,Signo,Unegocio, Talonario)") +
                      QString::fromLatin1(t.valoresIniciales) + pv + QStringLiteral(",1,1,9999999,") + pv +
                      QString::fromLatin1(t.signo) + ado::quoteLiteral(unegocio).mid(1).chopped(1) +
                      QStringLiteral("',") + QString::number(talonarios[i]) + QStringLiteral(") ");
    }
    // The three statements are sent as one batch string in a single call.
    return partes.join(core::kCrLf);
}

QList<int> CrearTiposComprobante(const QList<int>& puntosDeVenta) {
    QList<int> fallidos;
    QString unegocio = qinw::util().FormatoCodigo(gPrecarga.UNegocio, 4);
    // An empty business unit falls back to "   1".
    if (unegocio.isEmpty()) unegocio = QStringLiteral("   1");
    for (const int pv : puntosDeVenta) {
        try {
            // The three books are taken before anything of this point of sale is written.
            const int fc = nuevoTalonario(QStringLiteral("FC")).toInt();
            const int nc = nuevoTalonario(QStringLiteral("NC")).toInt();
            const int nd = nuevoTalonario(QStringLiteral("ND")).toInt();
            DB_Dll& db = gDB();
            // A failed batch is recorded, and the remaining points of sale still run.
            if (!db.EjecutaConsultaSQL(LoteTiposComprobante(pv, unegocio, fc, nc, nd))) fallidos << pv;
        } catch (const core::AppError&) {
            fallidos << pv;
        }
    }
    return fallidos;
}

} // namespace kv::efactura
