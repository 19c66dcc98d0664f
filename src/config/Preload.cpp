#include "config/Preload.h"

#include "config/Cfg.h"
#include "config/Programa.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

#include <limits>
#include <optional>

namespace kv {

bool gMostrarStockEnConsultas = false;
QString gTituloClientes;
QString gTituloProveedores;
QString gArchivoTareas;
bool gExigeClaveConsultaLike = false;
bool gUsaConsultaLike = false;
QString gCantidadDecimales;
bool gUsaMultiplesMonedas = false;
bool gUsaFacturaProforma = false;
bool gUsaCentroCosto = false;
bool gUsaStockUnidadKg = false;
QString gUNegocio;
QString gClasesPrecioUsuario;
QString gUnidadM3;
QString gUnidadBL;
QString gUnidadKG;
qint16 gPeriodo = 0;
bool gRazonSocialPorUneg = false;
bool gValidaCodigoBarra = false;
qint32 gCFondo = 0;
qint32 gCLetra = 0;
bool gModuloOrdenDeTrabajo = false;
bool gVentaModificaCPrecio = false;
bool gCompraModificaCPrecio = false;
bool gMaderera = false;
QString gMadTiras;
QString gMadP2;
QString gMadML;
QString gMadM2;
QString gMadHojas;
QString gMadMLP2;
QString gMadM2P2;
QString gMadMLM2;
QString gCuentaCtroDist;
double gMaxDto = 0;
double gMaxDtoProforma = 0;
bool gPideClaveStockNeg = false;
bool gPideClaveMarkUpBase = false;
bool gPideClaveLimiteCredito = false;
bool gBloqueoActivo = false;
bool gUtilizarFechaDia = false;
bool gAsignacionLoteIng = false;
bool gAsignacionLoteIngOP = false;
qint16 gCondIva = 0;
QString gCondicionIvaTexto;
QString gTopDefault;

namespace {

using core::sameText;

// The ways the preload reads a setting of the group "DATOS".
bool esSi(const QString& clave) { return sameText(Cfg(clave), QStringLiteral("SI")); }
QString recortado(const QString& clave) { return Cfg(clave).trimmed(); }
bool activoSalvoNo(const QString& clave) {
    const QString valor = Cfg(clave);
    return !valor.trimmed().isEmpty() && !sameText(valor, QStringLiteral("NO"));
}

[[noreturn]] void noConvertible(const QString& texto) {
    throw core::AppError(13, QStringLiteral("Type mismatch: ") + texto);
}

// Whole numbers as the program's integer variables take them: halves to even;
// a value that does not fit, or a text that is not a number, fails.
qint16 entero16(double valor) {
    const qint64 redondeado = RedondearPar(valor);
    if (redondeado < std::numeric_limits<qint16>::min() || redondeado > std::numeric_limits<qint16>::max())
        noConvertible(QString::number(valor));
    return qint16(redondeado);
}

qint16 aEntero16(const QString& texto) {
    if (!qinw::util().EsNumerico(texto.trimmed())) noConvertible(texto);
    return entero16(qinw::util().TextoAMoneda(texto.trimmed()));
}

qint32 colorDe(const QString& clave) {
    const QString texto = Cfg(clave);
    const qint64 valor = RedondearPar(qinw::util().TextoAMoneda(texto));
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        noConvertible(texto);
    return qint32(valor);
}

void datosDelUsuario() {
    DB_Dll& db = gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                          ado::quoteLiteral(gUsuarioLogeado),
                      rs, db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!rs || rs->state() != ado::adStateOpen) return;
    if (!rs->eof()) {
        const qinw::QinWUtil& u = qinw::util();
        gUNegocio = u.SinNulo(rs->fields(QStringLiteral("UNegocio")).value());
        if (gUsaFacturaProforma) gUsaFacturaProforma = rs->fields(QStringLiteral("verproforma")).toBool();
        gClasesPrecioUsuario =
            u.QuitarCaracteres(u.SinNulo(rs->fields(QStringLiteral("CLASEPUSA")).value()).trimmed(), ",");
    }
    db.CierraRecordset(rs);
}

} // namespace

void CfgMasUsadas(const QString& Ruta) {
    const std::vector<core::Step> pasos = {
        [] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [] { CfgCachePrecargarConfiguracion(true); },
        [] { gMostrarStockEnConsultas = esSi(QStringLiteral("MostrarStockenConsultas")); },
        [] { gTituloClientes = recortado(QStringLiteral("TituloClientes")); },
        [] { gTituloProveedores = recortado(QStringLiteral("TituloProveedores")); },
        [&] { gArchivoTareas = Ruta + QStringLiteral("QZDOCTareas.qzx"); },
        [] { gExigeClaveConsultaLike = esSi(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")); },
        [] { gUsaConsultaLike = esSi(QStringLiteral("UsaConsultaLike")); },
        [] { gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
        [] { gSSConfidencialidad = esSi(QStringLiteral("SS_CONFIDENCIALIDAD")); },
        [] {
            if (!EsProgramaVentasPedidosFacturacion()) return;
            const QString decimalesVentas = Cfg(QStringLiteral("CantidadDecimalesVentas"));
            if (ValorNumerico(decimalesVentas) > 0) gCantidadDecimales = decimalesVentas;
        },
        [] { gUsaMultiplesMonedas = esSi(QStringLiteral("UsaMultilesMonedas")); },
        [] { gUsaFacturaProforma = esSi(QStringLiteral("UsaFacturaProforma")); },
        [] { gUsaCentroCosto = esSi(QStringLiteral("USACCOSTO")); },
        [] { gUsaStockUnidadKg = esSi(QStringLiteral("USA_STK_STOCK_UDKG")); },
        [] { datosDelUsuario(); },
        [] {
            if (gUNegocio.isEmpty()) gUNegocio = QStringLiteral("   1");
        },
        [] { gUnidadM3 = recortado(QStringLiteral("UNIDADDEMEDIDA_M3")); },
        [] { gUnidadBL = recortado(QStringLiteral("UNIDADDEMEDIDA_BL")); },
        [] { gUnidadKG = recortado(QStringLiteral("UNIDADDEMEDIDA_KG")); },
        [] { gPeriodo = entero16(ValorNumerico(Cfg(QStringLiteral("PERIODO")))); },
        [] {
            gRazonSocialPorUneg =
                sameText(recortado(QStringLiteral("RazonSocialPorUneg")), QStringLiteral("SI"));
        },
        [] {
            const QString valor = recortado(QStringLiteral("VALIDACODIGOBARRA"));
            gValidaCodigoBarra = !valor.isEmpty() && sameText(valor, QStringLiteral("SI"));
        },
        // A field that would show its text in its own back colour is repaired for good;
        // cyan and black backgrounds only for this run.
        [] { gCFondo = colorDe(QStringLiteral("CFondo")); },
        [] { gCLetra = colorDe(QStringLiteral("CLetra")); },
        [] {
            if (gCFondo != gCLetra) return;
            GrabaCfg(QStringLiteral("CFondo"), kColorFondoFocoReparado);
            gCFondo = kColorFondoFocoReparado;
            GrabaCfg(QStringLiteral("CLetra"), 0);
            gCLetra = 0;
        },
        [] {
            if (gCFondo == kColorCian) gCFondo = kColorFondoFocoReparado;
        },
        [] {
            if (gCFondo == 0) gCFondo = kColorFondoFocoCrema;
        },
        [] {
            gModuloOrdenDeTrabajo =
                !sameText(recortado(QStringLiteral("ModuloOrdenDeTrabajo")), QStringLiteral("NO"));
        },
        [] { gVentaModificaCPrecio = activoSalvoNo(QStringLiteral("V_ModificaCPrecio")); },
        [] { gCompraModificaCPrecio = activoSalvoNo(QStringLiteral("C_ModificaCPrecio")); },
        [] { gMaderera = activoSalvoNo(QStringLiteral("MADERERA")); },
        [] { gMadTiras = recortado(QStringLiteral("MAD_TIRAS")); },
        [] { gMadP2 = recortado(QStringLiteral("MAD_P2")); },
        [] { gMadML = recortado(QStringLiteral("MAD_ML")); },
        [] { gMadM2 = recortado(QStringLiteral("MAD_M2")); },
        [] { gMadHojas = recortado(QStringLiteral("MAD_HOJAS")); },
        [] { gMadMLP2 = recortado(QStringLiteral("MAD_ML_P2")); },
        [] { gMadM2P2 = recortado(QStringLiteral("MAD_M2_P2")); },
        [] { gMadMLM2 = recortado(QStringLiteral("MAD_ML_M2")); },
        [] { gCuentaCtroDist = recortado(QStringLiteral("CuentaCtroDist")); },
        [] { gMaxDto = qinw::util().TextoAMoneda(recortado(QStringLiteral("MaxDto"))); },
        [] { gMaxDtoProforma = qinw::util().TextoAMoneda(recortado(QStringLiteral("MaxDtoProforma"))); },
        [] { gPideClaveStockNeg = activoSalvoNo(QStringLiteral("PideClave_StockNeg")); },
        [] { gPideClaveMarkUpBase = activoSalvoNo(QStringLiteral("PideClave_MarkUpBase")); },
        [] { gPideClaveLimiteCredito = activoSalvoNo(QStringLiteral("PideClave_LimiteCredito")); },
        [] { gBloqueoActivo = esSi(QStringLiteral("SS_BloqueoActivo")); },
        [] { gUtilizarFechaDia = esSi(QStringLiteral("UTILIZARFECHADIA")); },
        [] { gAsignacionLoteIng = esSi(QStringLiteral("AsignacionAutomaticaDeLoteING")); },
        [] { gAsignacionLoteIngOP = esSi(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")); },
        [] { gCondIva = entero16(ValorNumerico(Cfg(QStringLiteral("CONDIVAEMPRESA")))); },
        [] {
            QString razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoDeVenta, domicilio;
            DatosEmpresaUNegocio(gUNegocio, razonSocial, cuit, inicio, ingresosBrutos, condicionIva,
                                 puntoDeVenta, domicilio);
        },
        [] { gCondIva = aEntero16(gCondicionIvaTexto); },
        [] {
            if (gCondIva == 0) gCondIva = 1;
        },
        [] {
            gTopDefault = Cfg(QStringLiteral("Top_Default"));
            if (gTopDefault.trimmed().isEmpty()) gTopDefault = QStringLiteral("1000");
        },
    };
    core::runIgnoringFailures(pasos);
}

void DatosEmpresaUNegocio(const QString& UNegocio, QString& RazonSocial, QString& Cuit,
                          QString& InicioActividades, QString& IngresosBrutos, QString& CondicionIva,
                          QString& PuntoDeVenta, QString& Domicilio) {
    const qinw::QinWUtil& u = qinw::util();
    if (!UNegocio.isEmpty()) {
        DB_Dll& db = gDB();
        ado::RecordsetPtr rs;
        if (db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), u.FormatoCodigo(UNegocio, 4),
                             QStringLiteral("codigo"), &rs, 8, {}, true)) {
            RazonSocial = u.SinNulo(rs->fields(QStringLiteral("razon_social")).value());
            Cuit = u.SinNulo(rs->fields(QStringLiteral("Cuit")).value());
            if (!Cuit.isEmpty()) {
                const QString unidad = UNegocio.trimmed();
                InicioActividades = Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + unidad).trimmed();
                IngresosBrutos = Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + unidad).trimmed();
                CondicionIva = Cfg(QStringLiteral("CONDICIONIVA_UN_") + unidad).trimmed();
                Domicilio = Cfg(QStringLiteral("DOMICILIO_UN_") + unidad).trimmed();
            } else {
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            PuntoDeVenta = u.SinNulo(rs->fields(QStringLiteral("PDV")).value()).trimmed();
        }
        db.CierraRecordset(rs);
    }

    if (RazonSocial.isEmpty()) RazonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty()) Cuit = Cfg(QStringLiteral("cuit"));
    if (CondicionIva.isEmpty()) CondicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioActividades.isEmpty()) InicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (IngresosBrutos.isEmpty()) IngresosBrutos = Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    if (Domicilio.isEmpty())
        Domicilio = Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) +
                    QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + u' ' +
                    Cfg(QStringLiteral("Departamento"));

    gCondicionIvaTexto = CondicionIva;
    gCondIva = aEntero16(CondicionIva);
}

void reiniciarPrecarga() {
    gMostrarStockEnConsultas = gExigeClaveConsultaLike = gUsaConsultaLike = false;
    gUsaMultiplesMonedas = gUsaFacturaProforma = gUsaCentroCosto = gUsaStockUnidadKg = false;
    gRazonSocialPorUneg = gValidaCodigoBarra = gModuloOrdenDeTrabajo = false;
    gVentaModificaCPrecio = gCompraModificaCPrecio = gMaderera = false;
    gPideClaveStockNeg = gPideClaveMarkUpBase = gPideClaveLimiteCredito = false;
    gBloqueoActivo = gUtilizarFechaDia = gAsignacionLoteIng = gAsignacionLoteIngOP = false;
    for (QString* texto : {&gTituloClientes,
                           &gTituloProveedores,
                           &gArchivoTareas,
                           &gCantidadDecimales,
                           &gUNegocio,
                           &gClasesPrecioUsuario,
                           &gUnidadM3,
                           &gUnidadBL,
                           &gUnidadKG,
                           &gMadTiras,
                           &gMadP2,
                           &gMadML,
                           &gMadM2,
                           &gMadHojas,
                           &gMadMLP2,
                           &gMadM2P2,
                           &gMadMLM2,
                           &gCuentaCtroDist,
                           &gCondicionIvaTexto,
                           &gTopDefault})
        texto->clear();
    gPeriodo = 0;
    gCFondo = 0;
    gCLetra = 0;
    gMaxDto = 0;
    gMaxDtoProforma = 0;
    gCondIva = 0;
}

} // namespace kv
