/*
 * Builds the lookup search's SQL text and the strings of its list rows. sentenciaBusqueda picks
 * one of three statements, each capped at 100 rows: the articles of a price list when idLista is
 * set, distinct model names for MA_MODELOS, or else the table searched by its description and
 * code. fmtLeerCodigo pads the list id. textoFila and descripcionDeFila pack and unpack a shown
 * row.
 */
#include "controls/lookup/SentenciasBusqueda.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

namespace kv::busqueda {

QString sentenciaBusqueda(const PedidoBusqueda& p) {
    QString buscar = p.buscar;
    // Blanks become wildcards and the whole is wrapped in %, so "tornillo 10" gives
    // '%tornillo%10%', which matches both words in that order anywhere in a field.
    buscar.replace(u' ', u'%');
    const QString patron = ado::quoteLiteral(u'%' + buscar + u'%');
    if (!p.idLista.trimmed().isEmpty()) {
        return QStringLiteral(
                   "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
                   "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = ") +
               ado::quoteLiteral(fmtLeerCodigo(p.idLista, 4)) +
               QStringLiteral("   where (v_ma_articulos.idarticulo like ") + patron +
               QStringLiteral(" or Descripcion like ") + patron + QStringLiteral(")  ") + p.condicionExtra +
               QStringLiteral(" order by DESCRIPCION ");
    }
    // Models have only a name: GROUP BY makes the names distinct, and condicionExtra is not used.
    if (core::sameText(p.tabla, QLatin1String("MA_MODELOS")))
        return QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE like ") + patron +
               QStringLiteral("  GROUP BY NOMBRE ");
    return QStringLiteral("select top 100 ") + p.campoDescripcion + u',' + p.campoCodigo +
           QStringLiteral(" from ") + p.tabla + QStringLiteral(" where (") + p.campoDescripcion +
           QStringLiteral(" like ") + patron + QStringLiteral(" or ") + p.campoCodigo +
           QStringLiteral(" like ") + patron + QStringLiteral(" )  ") + p.condicionExtra +
           QStringLiteral(" order by ") + p.campoDescripcion;
}

QString fmtLeerCodigo(const QString& codigo, int largo) {
    const int ancho = largo > 0 ? largo : int(codigo.size());
    const QString recortado = codigo.trimmed();
    if (!qinw::util().EsNumerico(codigo)) return recortado;
    // Example: "7" with largo 4 becomes "   7", and "12345" with largo 4 keeps "1234".
    if (recortado.size() >= ancho) return recortado.left(ancho);
    return QString(ancho - recortado.size(), u' ') + recortado;
}

QString fieldVal(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return {};
    return valor.canConvert<QString>() ? valor.toString() : QString();
}

QString textoFila(const QString& descripcion, const QString& codigo) {
    return descripcion + QString(50, u' ') + codigo;
}

QString descripcionDeFila(const QString& fila) {
    // Inverse of textoFila: "Caja" + 50 blanks + "001" is 57 characters, the first 7 are "Caja"
    // and three blanks, and trimming leaves "Caja".
    return fila.left(qMax<qsizetype>(0, fila.size() - 50)).trimmed();
}

QString nombreParaAviso(const QString& tabla) {
    QString t = tabla;
    // Order matters: "v_ta_" and "v_ma_" go first, because removing "ta_" first would turn
    // "V_TA_Rubros" into "V_Rubros". Every occurrence is removed, case ignored.
    for (const char* parte : {"v_ta_", "v_ma_", "ta_", "ma_"})
        t.remove(QLatin1String(parte), Qt::CaseInsensitive);
    return t;
}

} // namespace kv::busqueda
