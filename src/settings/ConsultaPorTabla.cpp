/*
 * Maps a table name to a lookup rule: the table to query, the description column, the key column
 * and an additional column. It then opens a lookup dialog for that rule. `ReglaDeConsulta` walks a
 * chain of exact names and prefixes, where the first match wins, and a final check for the
 * postal-code table overrides it. `ConsultaPorTabla` writes the rule into the caller's strings. It
 * then uses the extended dialog when "consultas.qzx" exists in the program folder, and the plain
 * one otherwise.
 */
#include "settings/ConsultaPorTabla.h"

#include "platform/core/Text.h"
#include "platform/qinw/LookupDefinitions.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/station/Station.h"

#include <QFileInfo>

namespace settings {

namespace {

// Compares case-insensitively through `core::sameText` and stops at the first match.
bool es(const QString& tabla, std::initializer_list<const char*> nombres) {
    for (const char* nombre : nombres) {
        if (core::sameText(tabla, QLatin1String(nombre))) return true;
    }
    return false;
}

bool empieza(const QString& tabla, const char* prefijo) {
    return tabla.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

// Drops one final "s" of either case: "IDRubros" becomes "IDRubro".
QString sinEseFinal(QString texto) {
    if (texto.endsWith(QLatin1Char('S')) || texto.endsWith(QLatin1Char('s'))) texto.chop(1);
    return texto;
}

// "ID" and what follows the prefix's first occurrence, as written, less a last "s".
QString claveDerivada(const QString& tabla, const char* prefijo) {
    // For "V_TA_Rubros" with prefix "V_TA_", the prefix is found at 0, the text after it is
    // "Rubros", and the result is "IDRubros" less the "s", giving "IDRubro".
    const qsizetype en = tabla.indexOf(QLatin1String(prefijo), 0, Qt::CaseInsensitive);
    return sinEseFinal(QStringLiteral("ID") + tabla.mid(en + qsizetype(qstrlen(prefijo))));
}

// `conRegla` marks that a rule matched; the additional column defaults to empty.
void columnas(ReglaConsulta& r, const char* descripcion, const QString& codigo, const char* adicional = "") {
    r.conRegla = true;
    r.descripcion = QLatin1String(descripcion);
    r.codigo = codigo;
    r.adicional = QLatin1String(adicional);
}

} // namespace

// A name no branch knows comes back with only `tabla` set.
ReglaConsulta ReglaDeConsulta(const QString& tabla) {
    ReglaConsulta r;
    r.tabla = tabla;
    const QString& t = tabla;
    const auto L = [](const char* s) { return QString::fromLatin1(s); };
    // The case-insensitive comparison lets "VT_CLIENTES" match here too.
    if (es(t, {"vt_proveedores", "vt_clientes"})) {
        columnas(r, "Razon_Social", L("Codigo"));
    } else if (es(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        r.tabla = QStringLiteral("VT_TA_Cpte");
        columnas(r, "Descripcion", L("Codigo"));
    } else if (es(t, {"V_TA_PERCEPCION"})) {
        columnas(r, "DESCRIPCION", L("IDPERCEPCION"));
    } else if (es(t, {"V_TA_RETENCIONES"})) {
        columnas(r, "DESCRIPCION", L("IDRETENCION"));
    } else if (es(t, {"V_TA_UNIDADNEGOCIO"})) {
        columnas(r, "DESCRIPCION", L("CODIGO"));
    } else if (es(t, {"V_ta_PoliticaPrecios"})) {
        columnas(r, "Descripcion", L("codigo"));
    } else if (es(t, {"V_TA_CATEGORIAARTICULO"})) {
        columnas(r, "DESCRIPCION", L("idcategoria"));
    } else if (es(t,
                  {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                   "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                   "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Most of these names derive their key, e.g. "V_TA_Deposito" gives "IDDeposito". The three
        // lines below overwrite names that do not follow the pattern.
        QString clave = claveDerivada(t, "V_TA_");
        if (es(t, {"V_TA_CPRA_VTA"})) clave = L("IDCOND_CPRA_VTA");
        if (es(t, {"V_TA_TipoArticulo"})) clave = L("IDTIPO");
        if (es(t, {"V_TA_Cajas"})) clave = L("IDCajas");
        // Technicians are described by NOMBRE; every other name in this group uses DESCRIPCION.
        columnas(r, es(t, {"V_TA_Tecnicos"}) ? "NOMBRE" : "DESCRIPCION", clave);
    } else if (es(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                      "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                      "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                      "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // `mid(5)` skips the five-character prefix "P_TA_" or "P_MA_": "P_TA_Grupos" gives
        // "IDGrupos", then "IDGrupo". P_TA_Areas keeps its final "s".
        const QString resto = QStringLiteral("ID") + t.mid(5);
        columnas(r, es(t, {"P_MA_Empresas"}) ? "NombreEmpresa" : "Descripcion",
                 es(t, {"P_TA_Areas"}) ? resto : sinEseFinal(resto));
    } else if (es(t, {"P_SINDICATOS"})) {
        columnas(r, "Descripcion", L("IdSindicato"));
    } else if (es(t, {"P_TA_Funciones"})) {
        // Keeps the final "s": "P_TA_Funciones" gives "IDFunciones".
        columnas(r, "DESCRIPCION", QStringLiteral("ID") + t.mid(5));
    } else if (es(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"})) {
        // "TA_Rubros" gives "IDRubro", and TA_TipoArticulo uses IDTIPO.
        columnas(r, "DESCRIPCION", es(t, {"TA_TipoArticulo"}) ? L("IDTIPO") : claveDerivada(t, "TA_"));
    } else if (es(t, {"P_MA_Clientes"})) {
        columnas(r, "RAZON_SOCIAL", L("IDCLIENTE"));
    } else if (es(t, {"TA_Cpte"})) {
        columnas(r, "DESCRIPCION", L("CODIGO"), "DESCRIPCION");
    } else if (es(t, {"V_TA_VENDEDORES"})) {
        columnas(r, "NOMBRE", L("idvendedor"), "NOMBRE");
    } else if (es(t, {"V_MA_ARTICULOS"})) {
        // "V_MA_ARTICULOS" gives "IDARTICULO".
        columnas(r, "DESCRIPCION", claveDerivada(t, "V_MA_"), "DESCRIPCION");
    } else if (es(t, {"V_MV_COTIZAR"})) {
        columnas(r, "COT_OBSERVACIONES", L("IDARTICULO"), "COT_OBSERVACIONES");
    } else if (es(t, {"MA_ARTICULOS"})) {
        columnas(r, "DESCRIPCION", claveDerivada(t, "MA_"), "DESCRIPCION");
    } else if (es(t, {"MA_MODELOS"})) {
        columnas(r, "NOMBRE", L("NOMBRE"), "NOMBRE");
    } else if (es(t, {"MA_CHOFERES"})) {
        columnas(r, "APELLIDO, NOMBRES", L("CODIGO"), "NOMBRES");
    } else if (es(t, {"MA_DESTINATARIOS"})) {
        columnas(r, "NOMBRE", L("CODIGO"), "NOMBRE");
    } else if (es(t, {"MA_VEHICULOS"})) {
        columnas(r, "PATENTE,TIPO_VEHICULO,MODELO,TIPO", L("PATENTE"), "MODELO");
    } else if (es(t, {"MV_EJERCICIOS"})) {
        columnas(r, "DESCRIPCION", L("PERIODO"), "DESCRIPCION");
    } else if (es(t, {"TA_USUARIOS"})) {
        columnas(r, "NOMBRE", L("NOMBRE"));
    } else if (empieza(t, "TA_")) {
        columnas(r, "DESCRIPCION", L("CODIGO"), "DESCRIPCION");
    } else if (empieza(t, "MA_PRO") || empieza(t, "MA_VEN") || empieza(t, "MA_TRA") || empieza(t, "MA_CON") ||
               empieza(t, "MA_AGE")) {
        columnas(r, "Razon_Social", L("Codigo"), "Razon_Social");
    } else if (empieza(t, "MA_CLI")) {
        columnas(r, "Razon_Social", L("Codigo"), "Codigo_sucursal");
    } else if (empieza(t, "MA_")) {
        columnas(r, "Descripcion", L("Codigo"), "Descripcion");
    } else if (empieza(t, "[MA_CA")) {
        columnas(r, "nombre", L("Codigo"), "nombre");
    } else if (empieza(t, "MV_PRO")) {
        columnas(r, "ASUNTO", L("ID"), "ASUNTO");
    }
    // Runs after the chain, so it replaces the TA_ default that this name would otherwise take.
    if (es(t, {"ta_codigospostales"})) columnas(r, "LOCALIDAD", L("cp"), "LOCALIDAD");
    return r;
}

// A table needs both a matching rule and a plain name according to `qinw::isPlainName`.
bool TablaConsultable(const QString& tabla) {
    return ReglaDeConsulta(tabla).conRegla && qinw::isPlainName(tabla);
}

void ConsultaPorTabla(QString& tabla, QString& campoDescripcion, QString& campoCodigo,
                      QString& campoAdicional, int mostrar, const QString& condicion) {
    // Only a table that a rule names reaches a statement: the name is part of its text.
    if (!TablaConsultable(tabla)) return;
    // The caller's strings are overwritten before any dialog opens, so e.g. TA_COMPROBANTES comes
    // back as VT_TA_Cpte even when nothing is chosen.
    const ReglaConsulta regla = ReglaDeConsulta(tabla);
    tabla = regla.tabla;
    campoDescripcion = regla.descripcion;
    campoCodigo = regla.codigo;
    campoAdicional = regla.adicional;

    qinw::QinWConsulta& dialogo = qinw::consulta();
    // The mere presence of "consultas.qzx" as a file selects the extended path, and `mostrar` is
    // not consulted on that path.
    const bool extendido = QFileInfo(station::programFile(QStringLiteral("consultas.qzx"))).isFile();
    if (extendido) {
        QString codigo = campoCodigo;
        // For the client and supplier views the key becomes CODIGO in the statement and in the
        // dialog. `campoCodigo` keeps the rule's "Codigo" until a choice replaces it.
        if (core::sameText(tabla, QLatin1String("VT_CLIENTES")) ||
            core::sameText(tabla, QLatin1String("VT_PROVEEDORES")))
            codigo = QStringLiteral("CODIGO");
        // For VT_CLIENTES this gives "select Razon_Social,CODIGO from VT_CLIENTES " followed by
        // `condicion` exactly as given.
        const QString sentencia = QStringLiteral("select ") + campoDescripcion + QLatin1Char(',') + codigo +
                                  QStringLiteral(" from ") + tabla + QLatin1Char(' ') + condicion;
        dialogo.CampoClave = codigo;
        dialogo.CamposAdicionales.clear();
        if (!campoAdicional.isEmpty()) dialogo.CamposAdicionales << campoAdicional;
        dialogo.MostrarConsulta(tabla, &dialogo.CamposAdicionales, QString(), QString(), condicion, sentencia,
                                0, QString());
        const QString elegido = dialogo.ValorElegido.toString();
        // A choice replaces the code and, if the dialog returned any additional values, takes the
        // first one as the additional value. No choice clears both.
        if (!elegido.isEmpty()) {
            campoCodigo = elegido;
            if (!dialogo.ValoresAdicionales.isEmpty())
                campoAdicional = dialogo.ValoresAdicionales.first().toString();
        } else {
            campoCodigo.clear();
            campoAdicional.clear();
        }
        return;
    }
    // Plain path: with `mostrar` at 0 the caller gets only the rule's fields and no dialog.
    if (mostrar == 0) return;
    // A blank description column becomes " * ", so the statement selects every column plus the
    // key.
    const QString descripcion =
        campoDescripcion.trimmed().isEmpty() ? QStringLiteral(" * ") : campoDescripcion;
    const QString sentencia = QStringLiteral("select ") + descripcion + QLatin1Char(',') + campoCodigo +
                              QStringLiteral(" from ") + tabla + QLatin1Char(' ') + condicion;
    dialogo.CampoClave = campoCodigo;
    dialogo.CamposAdicionales.clear();
    // The plain dialog receives the statement as its first argument and no additional fields;
    // `campoAdicional` keeps the rule's value.
    dialogo.MostrarConsulta(sentencia, nullptr, QString(), QString(), QString(), QString(), 0, QString());
    // The code becomes the dialog's `ValorElegido` as text.
    campoCodigo = dialogo.ValorElegido.toString();
}

} // namespace settings
