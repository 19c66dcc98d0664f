/*
 * Maps a lookup table name to the description and code columns, the FROM target and the extra
 * condition that the code search uses. describirTabla starts the result from the trimmed name and
 * runs aplicarRegla's ordered name rules, which set the two columns and may rename or replace the
 * table. It then runs aplicarCondiciones, which keys on the resulting table to add conditions,
 * override columns or rename the table again. A date request returns at that point. Anything else
 * that lacks both columns, or whose final table is neither a parenthesised derived table nor a
 * plain name, is refused with its fields cleared.
 */
#include "controls/lookup/CatalogoTablas.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"

#include <QRegularExpression>

#include <initializer_list>

namespace kv::busqueda {
namespace {

using core::sameText;

// True when sameText matches tb against any of the given names; an empty list gives false.
bool unaDe(const QString& tb, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (sameText(tb, QLatin1String(n))) return true;
    return false;
}

bool empiezaCon(const QString& tb, const char* prefijo) {
    return tb.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

// "ID" and the name after the prefix, in the caller's case, without a final "s".
QString idTrasPrefijo(const QString& tb, qsizetype desde) {
    // Example: from "V_TA_Rubros" with desde 5, resto is "Rubros", the final s goes, and the
    // result is "IDRubro"; "V_TA_Unidad" has no s to drop and gives "IDUnidad".
    QString resto = tb.mid(desde);
    if (resto.endsWith(u's', Qt::CaseInsensitive)) resto.chop(1);
    return QStringLiteral("ID") + resto;
}

QString idTras(const QString& tb, const char* prefijo) {
    // The prefix is looked for anywhere in tb, case ignored, and the name starts right after it:
    // "MA_ARTICULOS" with "MA_" matches at 0, so desde is 3 and the result is "IDARTICULO".
    const qsizetype en = tb.indexOf(QLatin1String(prefijo), 0, Qt::CaseInsensitive);
    return idTrasPrefijo(tb, en + qsizetype(qstrlen(prefijo)));
}

void columnas(ResultadoCatalogo& r, const QString& descripcion, const QString& codigo) {
    r.campoDescripcion = descripcion;
    r.campoCodigo = codigo;
}

// Rules tried in order; the first whose names match wins. False when none does.
bool aplicarRegla(const QString& tb, const EstadoCatalogo& estado, ResultadoCatalogo& r) {
    // Order matters: the named tables come before the generic "TA_" and "MA_" prefix rules further
    // down, so names such as "TA_Rubros", "TA_USUARIOS" or "MA_ARTICULOS" get their own columns
    // instead of the generic ones.
    if (unaDe(tb, {"vt_clientes", "vt_proveedores"})) {
        columnas(r, "Razon_Social", "Codigo");
    } else if (unaDe(tb, {"VT_CLIENTES_TEL"})) {
        columnas(r, "TELEFONO", "CODIGO");
        // Both the FROM target and the returned name become the derived phone table. It starts
        // with "(", so describirTabla skips the plain-name check, and its columns are the CODIGO
        // and TELEFONO named here.
        r.tabla = r.tb = tablaTelefonos(estado.cuenta);
    } else if (unaDe(tb, {"V_TA_Cpte", "TA_COMPROBANTES"})) {
        columnas(r, "Descripcion", "Codigo");
        // Only the returned name changes; tabla keeps the trimmed name that was asked for.
        r.tb = QStringLiteral("VT_TA_Cpte");
    } else if (unaDe(tb, {"V_TA_PERCEPCION"})) {
        columnas(r, "DESCRIPCION", "IDPERCEPCION");
    } else if (unaDe(tb, {"V_TA_RETENCIONES"})) {
        columnas(r, "DESCRIPCION", "IDRETENCION");
    } else if (unaDe(tb, {"V_TA_UNIDADNEGOCIO"})) {
        columnas(r, "DESCRIPCION", "CODIGO");
    } else if (unaDe(tb, {"V_ta_PoliticaPrecios"})) {
        columnas(r, "Descripcion", "codigo");
    } else if (unaDe(tb, {"V_TA_CATEGORIAARTICULO"})) {
        columnas(r, "DESCRIPCION", "idcategoria");
    } else if (unaDe(tb,
                     {"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock",
                      "V_TA_Rubros", "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos",
                      "V_TA_Deposito", "V_TA_MotivoCpra", "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"})) {
        // Code column by pattern: "V_TA_Bancos" gives "IDBanco" and "V_TA_Tareas" gives "IDTarea";
        // the three tables whose key breaks the pattern are set by name below.
        QString codigo = idTras(tb, "V_TA_");
        if (sameText(tb, "V_TA_CPRA_VTA"))
            codigo = QStringLiteral("IDCOND_CPRA_VTA");
        else if (sameText(tb, "V_TA_TipoArticulo"))
            codigo = QStringLiteral("IDTIPO");
        else if (sameText(tb, "V_TA_Cajas"))
            codigo = QStringLiteral("IDCajas");
        columnas(r, sameText(tb, "V_TA_Tecnicos") ? "NOMBRE" : "DESCRIPCION", codigo);
    } else if (unaDe(tb, {"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs",
                          "P_TA_IDIOMAS", "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos",
                          "P_TA_MotivoEgreso", "P_TA_ObraSocial", "P_TA_ZONARESIDENCIA", "P_MA_Empresas",
                          "P_TA_FormasDePago", "P_TA_CentroMedico", "P_TA_Categorizacion",
                          "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"})) {
        // Five characters skip "P_TA_" or "P_MA_": "P_TA_TITULOs" gives "IDTITULO" and
        // "P_MA_Empresas" gives "IDEmpresa", while "P_TA_Areas" keeps its s as "IDAreas".
        const QString codigo =
            sameText(tb, "P_TA_Areas") ? QStringLiteral("ID") + tb.mid(5) : idTrasPrefijo(tb, 5);
        columnas(r, sameText(tb, "P_MA_Empresas") ? "NombreEmpresa" : "Descripcion", codigo);
    } else if (unaDe(tb, {"P_SINDICATOS"})) {
        columnas(r, "Descripcion", "IdSindicato");
    } else if (unaDe(tb, {"P_TA_Funciones"})) {
        columnas(r, "DESCRIPCION", QStringLiteral("ID") + tb.mid(5));
    } else if (unaDe(tb, {"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria"})) {
        // "TA_Rubros" gives "IDRubro" and "TA_Categoria" gives "IDCategoria"; "TA_TipoArticulo" is
        // set by name.
        columnas(r, "DESCRIPCION",
                 sameText(tb, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : idTras(tb, "TA_"));
    } else if (unaDe(tb, {"P_MA_Clientes"})) {
        columnas(r, "RAZON_SOCIAL", "IDCLIENTE");
    } else if (unaDe(tb, {"TA_Cpte"})) {
        columnas(r, "DESCRIPCION", "CODIGO");
    } else if (unaDe(tb, {"V_MA_MANTENIMIENTOS"})) {
        columnas(r, "DESCRIPCION", "CODIGO");
    } else if (unaDe(tb, {"V_TA_VENDEDORES"})) {
        columnas(r, "NOMBRE", "idvendedor");
    } else if (unaDe(tb, {"V_MA_ARTICULOS"})) {
        // With article search switched off the name is refused here. cortado makes describirTabla
        // clear the columns and return before the table conditions, so the SUSPENDIDO filter is
        // never added.
        if (estado.deshabilitarArticulos) {
            r.cortado = true;
            return false;
        }
        columnas(r, "DESCRIPCION", idTras(tb, "V_MA_"));
    } else if (unaDe(tb, {"V_MV_COTIZAR"})) {
        columnas(r, "COT_OBSERVACIONES", "IDARTICULO");
    } else if (unaDe(tb, {"MA_ARTICULOS"})) {
        columnas(r, "DESCRIPCION", idTras(tb, "MA_"));
    } else if (unaDe(tb, {"MA_MODELOS"})) {
        columnas(r, "NOMBRE", "NOMBRE");
    } else if (unaDe(tb, {"MA_CHOFERES"})) {
        columnas(r, "APELLIDO", "CODIGO");
    } else if (unaDe(tb, {"MA_DESTINATARIOS"})) {
        columnas(r, "NOMBRE", "CODIGO");
    } else if (unaDe(tb, {"MA_VEHICULOS"})) {
        // One column the search can name, compare and sort by; the plate is the code.
        columnas(r, "MODELO", "PATENTE");
    } else if (unaDe(tb, {"MV_EJERCICIOS"})) {
        columnas(r, "DESCRIPCION", "PERIODO");
    } else if (unaDe(tb, {"TA_USUARIOS"})) {
        columnas(r, "NOMBRE", "NOMBRE");
    } else if (core::sameText(tb.mid(0, 3), QLatin1String("TA_")) ||
               core::sameText(tb.mid(4, 3), QLatin1String("TA_"))) {
        // Reached by names that start with "TA_" or have "TA_" at offset 4, such as "FIS_TA_X". A
        // "FIS_" prefix is cut from both names, so "FIS_TA_X" is searched and returned as "TA_X".
        columnas(r, "DESCRIPCION", "CODIGO");
        if (empiezaCon(tb, "FIS_")) {
            r.tabla = r.tabla.mid(4);
            r.tb = r.tb.mid(4);
        }
        if (sameText(r.tabla, "TA_COMPROBANTES_1")) r.tabla = r.tb = QStringLiteral("TA_COMPROBANTES");
    } else if (empiezaCon(tb, "MA_")) {
        // The first six characters, uppercased, choose the description column. "MA_PROVEEDORES" or
        // "MA_CLIENTES" read Razon_Social, and any other "MA_" table reads Descripcion; the code
        // column is Codigo either way.
        const QString seis = tb.left(6).toUpper();
        const bool razonSocial = seis == u"MA_PRO" || seis == u"MA_VEN" || seis == u"MA_TRA" ||
                                 seis == u"MA_CON" || seis == u"MA_AGE" || seis == u"MA_CLI";
        columnas(r, razonSocial ? "Razon_Social" : "Descripcion", "Codigo");
    } else if (empiezaCon(tb, "[MA")) {
        // Only "[MA_CA..." names get columns. Any other "[MA" name, like any "MV_" name other than
        // "MV_PRO...", returns true with no columns, and describirTabla then refuses it for the
        // missing columns.
        if (empiezaCon(tb, "[MA_CA")) columnas(r, "nombre", "Codigo");
    } else if (empiezaCon(tb, "MV_")) {
        if (empiezaCon(tb, "MV_PRO")) columnas(r, "ASUNTO", "ID");
    } else if (unaDe(tb, {"SERIE", "MPAGO"})) {
        columnas(r, "Descripcion", "CodigoOpcional");
        // SERIE and MPAGO are searched in VT_MP_PAGOS, while the name handed back stays the one
        // asked for.
        r.tabla = QStringLiteral("VT_MP_PAGOS");
    } else if (unaDe(tb, {"TC"})) {
        columnas(r, "DESCRIPCION", "CODIGO");
        r.tabla = r.tb = QStringLiteral("TA_COMPROBANTES");
    } else if (unaDe(tb, {"V_TA_MOTIVOS"})) {
        columnas(r, "DESCRIPCION", "CODIGO");
        r.tabla = tb;
    } else if (unaDe(tb, {"FECHA"})) {
        // A date request sets no columns; describirTabla returns before its column check, so the
        // request is still answered, as a date box.
        r.calendario = true;
    } else {
        // No rule matched, but aplicarCondiciones may still answer: "VT_MA_ARTICULOS" and
        // "V_TA_FAMILIAS" match no rule here and get their columns there.
        return false;
    }
    return true;
}

// The conditions some tables add, by the final table; true when the table answers through them.
bool aplicarCondiciones(const QString& tbSinRecortar, ResultadoCatalogo& r) {
    // t aliases r.tabla as aplicarRegla left it, so a rule's renaming decides the branch. For
    // example, "MA_CONTACTOS" first gets Razon_Social/Codigo from the "MA_" rule and is then given
    // Nombre_y_Apellido/IdContacto here.
    const QString& t = r.tabla;
    if (sameText(t, "MA_CUENTAS_CAJAYBANCO")) {
        r.condicionExtra =
            QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
        // The name is set to the plain accounts table once the condition is chosen. For
        // "MA_CUENTAS/SOLOIMPUTABLES" below, this is also what lets it pass describirTabla's
        // table-name test, which rejects the "/".
        r.tabla = QStringLiteral("MA_CUENTAS");
    } else if (sameText(t, "MA_CUENTAS")) {
        r.condicionExtra = QStringLiteral(" and Dada_De_Baja = 0 ");
    } else if (sameText(t, "MA_CUENTAS/SOLOIMPUTABLES")) {
        r.condicionExtra = QStringLiteral(
            " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR "
            "MEDIODEPAGO = 'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND "
            "Dada_De_Baja = 0 ");
        r.tabla = QStringLiteral("MA_CUENTAS");
    } else if (sameText(t, "VT_PROVEEDORES") || sameText(t, "VT_CLIENTES")) {
        r.condicionExtra = QStringLiteral("and Dada_De_Baja = 0");
        r.filtroVendedor = true;
        // Returns false so the result keeps the rule's answer: customers and suppliers get the
        // condition and the salesman flag, but this step does not make them answerable by itself.
        return false;
    } else if (sameText(t, "V_MA_ARTICULOS")) {
        r.condicionExtra = QStringLiteral("and SUSPENDIDO = 0");
    } else if (sameText(t, "VT_MA_ARTICULOS")) {
        r.condicionExtra = QStringLiteral("and SUSPENDIDO = 0");
        // The articles view: the columns of the articles table.
        columnas(r, "DESCRIPCION", "IDARTICULO");
    } else if (sameText(t, "MA_CONTACTOS")) {
        columnas(r, "Nombre_y_Apellido", "IdContacto");
    } else if (sameText(t, "V_TA_FAMILIAS")) {
        columnas(r, "DESCRIPCION", "IDFAMILIA");
        // The table goes back to the name exactly as the caller passed it; nombreDeTabla trims
        // before matching.
        r.tabla = tbSinRecortar;
    } else {
        return false;
    }
    return true;
}

// A table name the search may put in its FROM clause: letters, digits and "_", perhaps in brackets.
bool nombreDeTabla(const QString& tabla) {
    // Static, so the pattern is compiled once. "MA_CUENTAS" and "[MA_CAJAS]" match; a name with a
    // "/" or an inner blank does not.
    static const QRegularExpression nombre(QStringLiteral(R"(^\[?[A-Za-z0-9_]+\]?$)"));
    return nombre.match(tabla.trimmed()).hasMatch();
}

} // namespace

ResultadoCatalogo describirTabla(const QString& tb, const EstadoCatalogo& estado) {
    ResultadoCatalogo r;
    // tabla is trimmed for the FROM clause and tb keeps the caller's text; the rules still match
    // on the untrimmed tb.
    r.tabla = tb.trimmed();
    r.tb = tb;
    // The rule's answer is kept and only raised to true if a table condition applies.
    r.respuesta = aplicarRegla(tb, estado, r);
    // A refused article search returns with empty columns and respuesta false, skipping the
    // conditions.
    if (r.cortado) {
        r.campoDescripcion.clear();
        r.campoCodigo.clear();
        return r;
    }
    if (aplicarCondiciones(tb, r)) r.respuesta = true;
    if (r.calendario) return r;
    // A derived table such as the phone table begins with "(" and is exempt from the plain-name
    // test.
    const bool derivada = r.tabla.startsWith(u'(');
    // A refusal clears every search field, so a caller gets no columns, condition or salesman flag
    // for a refused table; tabla and tb keep their names.
    if (r.campoDescripcion.isEmpty() || r.campoCodigo.isEmpty() || (!derivada && !nombreDeTabla(r.tabla))) {
        r.respuesta = false;
        r.campoDescripcion.clear();
        r.campoCodigo.clear();
        r.condicionExtra.clear();
        r.filtroVendedor = false;
    }
    return r;
}

QString filtroVendedor(const QString& idVendedor) {
    // The salesman id is quoted as a literal, and the leading " and" lets it follow the search's
    // own condition, like condicionExtra does.
    return QStringLiteral(" and IDVENDEDOR = ") + ado::quoteLiteral(idVendedor);
}

QString tablaTelefonos(const QString& cuenta) {
    // Keeps phones with no letters and at least six digits. Removing each digit 0-9 and
    // subtracting lengths gives the digit count, so "4555-1234" (8 digits) passes and "12-34" (4)
    // does not.
    const QString filtro = QStringLiteral(
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND "
        "(LEN(TELEFONO) - "
        "LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
        "TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6");
    // Customer phones are joined by UNION with the phones on the account's vouchers, so duplicate
    // rows are removed. Each row reads the phone plus " - " and the trimmed name when that name is
    // not blank. The parentheses and the alias X let the text stand in a FROM clause, with CODIGO
    // and TELEFONO as its columns.
    return QStringLiteral(
               "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) "
               "AS TELEFONO FROM VT_CLIENTES WHERE ") +
           filtro + u' ' +
           QStringLiteral(
               "UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
               "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = ") +
           ado::quoteLiteral(cuenta.trimmed()) + QStringLiteral(" AND ") + filtro + QStringLiteral(") AS X");
}

} // namespace kv::busqueda
