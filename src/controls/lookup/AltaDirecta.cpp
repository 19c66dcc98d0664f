/*
 * Supplies the pieces of adding a new code from the lookup box. tablaAlta looks the table up in
 * kMapa. siguienteNumero and codigoNuevo turn the highest stored code into the next padded one,
 * and descripcionNueva cleans the typed text. The sentencia functions only build SQL text, passing
 * every value through ado::quoteLiteral, while table and field names go in as they stand. For
 * sales and purchase motives, sentenciaPlantillaInputs fetches a template row and guionInputs
 * copies its values into eight input rows, one for each VAT condition from 1 to 8.
 */
#include "controls/lookup/AltaDirecta.h"

#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace kv::busqueda {
namespace {

// One row of the map: a table name, matched ignoring case, the menu task a user must be granted,
// and the width of a new code.
struct EntradaAlta {
    const char* tabla;
    const char* tarea;
    int largo;
};

// Scanned in order by tablaAlta. Every row but V_MA_MANTENIMIENTOS (width 25) has width 4, and
// every row but that one and V_TA_VENDEDORES uses task D010301.
constexpr EntradaAlta kMapa[] = {
    {"TA_ESTADOS", "D010301", 4},         {"TA_CCOSTO", "D010301", 4},
    {"TA_CLASIFICACIONES", "D010301", 4}, {"TA_TIPOVEHICULO", "D010301", 4},
    {"TA_MARCAVEHICULO", "D010301", 4},   {"TA_PAISES", "D010301", 4},
    {"TA_TIPICOS", "D010301", 4},         {"TA_TIPODOCUMENTO", "D010301", 4},
    {"V_TA_Bancos", "D010301", 4},        {"V_Ta_Cajas", "D010301", 4},
    {"V_TA_Categoria", "D010301", 4},     {"V_TA_DEPOSITO", "D010301", 4},
    {"V_TA_DESTINO", "D010301", 4},       {"V_TA_MotivoStock", "D010301", 4},
    {"V_TA_Origen", "D010301", 4},        {"V_TA_Rubros", "D010301", 4},
    {"V_TA_STATUS", "D010301", 4},        {"V_TA_Tecnicos", "D010301", 4},
    {"V_TA_TIPOACEITES", "D010301", 4},   {"V_TA_TipoArticulo", "D010301", 4},
    {"V_TA_Unidad", "D010301", 4},        {"V_TA_UnidadNegocio", "D010301", 4},
    {"V_TA_Cpra_Vta", "D010301", 4},      {"V_TA_MotivoVta", "D010301", 4},
    {"V_TA_MotivoCpra", "D010301", 4},    {"V_MA_MANTENIMIENTOS", "D010180", 25},
    {"V_TA_VENDEDORES", "D010160", 4},
};

bool es(const QString& tabla, const char* nombre) { return core::sameText(tabla, QLatin1String(nombre)); }

// The number at the start of a text, as the suite's old code read it: blanks anywhere are skipped.
double leerNumero(const QString& texto) {
    // Spaces, tabs, newlines and carriage returns are removed everywhere before reading, so "1 2"
    // reads 12.
    QString limpio;
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') limpio += c;
    qsizetype i = 0;
    const qsizetype n = limpio.size();
    QString numero;
    if (i < n && (limpio[i] == u'+' || limpio[i] == u'-')) numero += limpio[i++];
    bool digitos = false;
    // Only ASCII digits are taken; isDigit alone would also accept other scripts.
    while (i < n && limpio[i].isDigit() && limpio[i].unicode() < 128) {
        numero += limpio[i++];
        digitos = true;
    }
    // Digits on either side of the point count, so ".5" reads 0.5, while "." or "-" alone reads 0.
    if (i < n && limpio[i] == u'.') {
        numero += limpio[i++];
        while (i < n && limpio[i].isDigit() && limpio[i].unicode() < 128) {
            numero += limpio[i++];
            digitos = true;
        }
    }
    if (!digitos) return 0;
    if (i < n && (limpio[i] == u'e' || limpio[i] == u'E' || limpio[i] == u'd' || limpio[i] == u'D')) {
        QString exponente = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (limpio[j] == u'+' || limpio[j] == u'-')) exponente += limpio[j++];
        const qsizetype inicio = j;
        while (j < n && limpio[j].isDigit() && limpio[j].unicode() < 128) exponente += limpio[j++];
        if (j > inicio) numero += exponente;
    }
    // Only the collected prefix is converted, so anything after it is ignored.
    return numero.toDouble();
}

// The columns of the input tables after the motive and the VAT condition, in statement order.
const QStringList& columnasInputs(bool ventas) {
    // The shared columns come first, then four sales-only or five purchase-only columns.
    // guionInputs walks this same list for both the column names and the template values, so the
    // two stay paired.
    static const QStringList comunes{
        "Repuestos",    "Servicios",     "Otros",         "V_DFI_CTAVTA",    "V_DFI_IMPINT",
        "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
        "C_CFI_IMPINT", "C_CFI_PERCIB",  "C_CFI_PERCIVA", "C_CFI_PERCGAN",   "C_CFI_DESCUENTO",
        "PG_DESCUENTO", "PG_RETGAN",     "PG_RETIB",      "PG_RETIVA",       "PG_ANTICIPOS",
        "CB_DESCUENTO", "CB_RETGAN",     "CB_RETIB",      "CB_RETIVA",       "CB_ANTICIPOS"};
    static const QStringList venta =
        comunes + QStringList{"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"};
    static const QStringList compra =
        comunes + QStringList{"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"};
    return ventas ? venta : compra;
}

} // namespace

std::optional<TablaAlta> tablaAlta(const QString& tabla) {
    // The first entry whose name matches ignoring case wins.
    for (const EntradaAlta& e : kMapa)
        if (es(tabla, e.tabla)) return TablaAlta{QString::fromLatin1(e.tarea), e.largo};
    return std::nullopt;
}

int siguienteNumero(const QString& maximo, bool hayMaximo) {
    // Without a highest code, numbering starts at 1.
    if (!hayMaximo) return 1;
    const double siguiente = leerNumero(maximo) + 1;
    // The rounding mode is set to nearest, which sends halves to the even number, and the caller's
    // mode is restored afterwards. "12.5" gives 13.5, which becomes 14; "11.5" gives 12.5, which
    // becomes 12.
    const int anterior = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double redondo = std::nearbyint(siguiente);
    std::fesetround(anterior);
    // The test is written negated, so a value that compares false, such as NaN, also throws. A
    // next number beyond the int range, such as "3000000000", raises error 6.
    if (!(redondo >= double(std::numeric_limits<int>::min()) &&
          redondo <= double(std::numeric_limits<int>::max())))
        throw core::AppError(6, QStringLiteral("Desbordamiento"), QStringLiteral("BusquedaCodigo"));
    return int(redondo);
}

QString codigoNuevo(int numero, int largo) {
    const QString texto = QString::number(numero);
    // 7 at width 4 gives "   7"; 12345 at width 4 stays "12345".
    return texto.size() < largo ? QString(largo - texto.size(), u' ') + texto : texto;
}

QString descripcionNueva(const QString& tipeado) {
    const qinw::QinWUtil& u = qinw::util();
    // Trimmed first, then cut to 50 characters, then stripped of commas and apostrophes, so the
    // stored text can end up shorter than 50.
    return u.QuitarCaracteres(u.QuitarCaracteres(u.CortarTexto(tipeado.trimmed(), 50), QStringLiteral(",")),
                              QStringLiteral("'"));
}

QString sentenciaDuplicado(const QString& tabla, const QString& campoDescripcion, const QString& tipeado) {
    // Stored descriptions are trimmed on both sides in SQL before the comparison. Only the typed
    // text is quoted.
    return QStringLiteral("SELECT ") + campoDescripcion + QStringLiteral(" FROM ") + tabla +
           QStringLiteral(" where ltrim(rtrim(") + campoDescripcion + QStringLiteral(")) = ") +
           ado::quoteLiteral(tipeado) + u' ';
}

QString sentenciaMaximo(const QString& tabla, const QString& campoCodigo) {
    // Only codes whose first character is a blank or '9' take part in the maximum.
    return QStringLiteral("SELECT MAX(") + campoCodigo + QStringLiteral(") as ") + campoCodigo +
           QStringLiteral(" FROM ") + tabla + QStringLiteral(" where (left(") + campoCodigo +
           QStringLiteral(",1) = ' ' or left(") + campoCodigo + QStringLiteral(",1) = '9') ");
}

QString sentenciaAlta(const DatosAlta& d) {
    const QString inicio =
        QStringLiteral("INSERT INTO ") + d.tabla + u'(' + d.campoCodigo + u',' + d.campoDescripcion;
    const QString valores =
        QStringLiteral("VALUES (") + ado::quoteLiteral(d.codigo) + u',' + ado::quoteLiteral(d.descripcion);
    // Conditions of sale and purchase get fixed values (1 day, 'VC', 100) plus d.hoy, which is
    // inserted as it stands, so it must already be a literal.
    if (es(d.tabla, "V_TA_Cpra_Vta"))
        return inicio + QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) ") +
               valores + QStringLiteral(",1,'VC',100,") + d.hoy + u')';
    // Maintenance plans also store the account, trimmed and quoted.
    if (es(d.tabla, "V_MA_MANTENIMIENTOS"))
        return inicio + QStringLiteral(", CUENTA) ") + valores + u',' +
               ado::quoteLiteral(d.cuenta.trimmed()) + u')';
    return inicio + QStringLiteral(") ") + valores + u')';
}

QString sentenciaPlantillaInputs(const QString& tabla) {
    // The template is the motive with the lowest id.
    if (es(tabla, "V_TA_MotivoVta"))
        return QStringLiteral("SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc");
    if (es(tabla, "V_TA_MotivoCpra"))
        return QStringLiteral("SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc");
    return {};
}

QString guionInputs(const QString& tabla, const QString& codigo,
                    const std::function<QString(const QString&)>& valorPlantilla) {
    // Any table other than the two motive tables gives an empty script.
    const bool ventas = es(tabla, "V_TA_MotivoVta");
    if (!ventas && !es(tabla, "V_TA_MotivoCpra")) return {};
    const QStringList& resto = columnasInputs(ventas);
    QStringList nombres{ventas ? QStringLiteral("IdMotivoVta") : QStringLiteral("IdMotivoCpra"),
                        QStringLiteral("CondIva")};
    nombres += resto;
    QString columnas;
    for (const QString& c : nombres)
        columnas += (columnas.isEmpty() ? QStringLiteral("[") : QStringLiteral(",[")) + c + u']';
    QStringList plantilla;
    // valorPlantilla is called once per column; all eight rows reuse the same quoted values.
    for (const QString& c : resto) plantilla << ado::quoteLiteral(valorPlantilla(c));
    const QString destino = ventas ? QStringLiteral("INSERT INTO [dbo].[V_TA_Input_Ventas]")
                                   : QStringLiteral("INSERT INTO V_TA_Input_Compras");
    QString guion;
    // Conditions 1 to 8 go in as codigoNuevo(condicion, 4), that is "   1" to "   8". Every
    // statement is preceded by CR LF, so the script begins with a line break.
    for (int condicion = 1; condicion <= 8; ++condicion) {
        guion += core::kCrLf + destino + u'(' + columnas + QStringLiteral(") VALUES (") +
                 ado::quoteLiteral(codigo) + u',' + ado::quoteLiteral(codigoNuevo(condicion, 4)) + u',' +
                 plantilla.join(u',') + u')';
    }
    return guion;
}

} // namespace kv::busqueda
