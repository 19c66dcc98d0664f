/*
 * Fills the global gPrecarga from the DATOS settings, the logged user's row and the company data.
 * CfgMasUsadas runs a list of small steps in order; a step that throws leaves only its own fields
 * untouched. The order carries meaning: the settings table and cache come first,
 * UsaFacturaProforma is read before the user's row can turn it off, UNegocio gets its default
 * before the company data use it, and CondIva is read, then replaced from the company's text, then
 * defaulted. Database refusals are collected in a CargaCfg and reported once at the end.
 */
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

Precarga gPrecarga;

namespace {

using core::sameText;

// The ways the preload reads a setting of the group "DATOS".
bool esSi(const QString& clave) { return sameText(Cfg(clave), QStringLiteral("SI")); }
QString recortado(const QString& clave) { return Cfg(clave).trimmed(); }
// A blank value gives false and "NO" gives false; any other text, such as "SI" or "X", gives true.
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
    // For example, 2.5 gives 2 and 3.5 gives 4, while 40000 is beyond 32767 and throws AppError
    // 13.
    const qint64 redondeado = RedondearPar(valor);
    if (redondeado < std::numeric_limits<qint16>::min() || redondeado > std::numeric_limits<qint16>::max())
        noConvertible(QString::number(valor));
    return qint16(redondeado);
}

// Stored values, read in the stored format ("1.5" and "1,5" alike, no thousands separator).
qint16 aEntero16(const QString& texto) {
    // The text is trimmed before both the check and the conversion, so " 4 " gives 4 and "abc"
    // throws.
    if (!qinw::util().EsNumericoGuardado(texto.trimmed())) noConvertible(texto);
    return entero16(qinw::util().GuardadoAMoneda(texto.trimmed()));
}

qint32 colorDe(const QString& clave) {
    const QString texto = Cfg(clave);
    // Unlike aEntero16 there is no numeric check first; only a rounded value outside 32 bits
    // throws.
    const qint64 valor = RedondearPar(qinw::util().GuardadoAMoneda(texto));
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        noConvertible(texto);
    return qint32(valor);
}

void datosDelUsuario() {
    DB_Dll& db = gDB();
    ado::RecordsetPtr rs;
    // Opened forward-only and read-only; only the first matching row is used.
    db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                          ado::quoteLiteral(gUsuarioLogeado),
                      rs, db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (!rs || rs->state() != ado::adStateOpen) return;
    if (!rs->eof()) {
        const qinw::QinWUtil& u = qinw::util();
        gPrecarga.UNegocio = u.SinNulo(rs->fields(QStringLiteral("UNegocio")).value());
        // A user row that says nothing of proforma (NULL) leaves the setting's answer standing.
        const ado::Field verProforma = rs->fields(QStringLiteral("verproforma"));
        // The user's column can only turn proforma off: a setting of SI with verproforma 0 gives
        // false, while a setting of NO stays false whatever the column says.
        if (gPrecarga.UsaFacturaProforma && !verProforma.isNull())
            gPrecarga.UsaFacturaProforma = verProforma.toBool();
        gPrecarga.ClasesPrecioUsuario =
            u.QuitarCaracteres(u.SinNulo(rs->fields(QStringLiteral("CLASEPUSA")).value()).trimmed(), ",");
    }
    db.CierraRecordset(rs);
}

} // namespace

void CfgMasUsadas(const QString& Ruta) {
    // A setting the database refuses is noted and told once, after the preload (or by the load this one
    // runs in), not a box per setting; the user's row is read the same way.
    CargaCfg carga;
    DB_Dll::RechazosCallados callados(gDB());
    // Runs after a step and reads the database's last opening refusal, noting it in carga under
    // the given description.
    const auto anotarRechazo = [&carga](const QString& que) {
        if (const auto& rechazo = gDB().RechazoApertura()) carga.Anotar(que, rechazo->description(), false);
    };
    const std::vector<core::Step> pasos = {
        [] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [] { CfgCachePrecargarConfiguracion(true); },
        [] { gPrecarga.MostrarStockEnConsultas = esSi(QStringLiteral("MostrarStockenConsultas")); },
        [] { gPrecarga.TituloClientes = recortado(QStringLiteral("TituloClientes")); },
        [] { gPrecarga.TituloProveedores = recortado(QStringLiteral("TituloProveedores")); },
        [&] { gPrecarga.ArchivoTareas = Ruta + QStringLiteral("QZDOCTareas.qzx"); },
        [] { gPrecarga.ExigeClaveConsultaLike = esSi(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")); },
        [] { gPrecarga.UsaConsultaLike = esSi(QStringLiteral("UsaConsultaLike")); },
        [] { gPrecarga.CantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
        [] { gSSConfidencialidad = esSi(QStringLiteral("SS_CONFIDENCIALIDAD")); },
        [] {
            // Only the sales, order and billing programs do this; a sales value of "0", or one
            // that is blank, keeps CantidadDecimales.
            if (!EsProgramaVentasPedidosFacturacion()) return;
            const QString decimalesVentas = Cfg(QStringLiteral("CantidadDecimalesVentas"));
            if (ValorNumerico(decimalesVentas) > 0) gPrecarga.CantidadDecimales = decimalesVentas;
        },
        [] { gPrecarga.UsaMultiplesMonedas = esSi(QStringLiteral("UsaMultilesMonedas")); },
        [] { gPrecarga.UsaFacturaProforma = esSi(QStringLiteral("UsaFacturaProforma")); },
        [] { gPrecarga.UsaCentroCosto = esSi(QStringLiteral("USACCOSTO")); },
        [] { gPrecarga.UsaStockUnidadKg = esSi(QStringLiteral("USA_STK_STOCK_UDKG")); },
        [&] {
            // This comes after UsaFacturaProforma has been read, so the user's column refines the
            // setting rather than being overwritten by it.
            datosDelUsuario();
            anotarRechazo(QStringLiteral("los datos del usuario"));
        },
        [] {
            // Both a user with no row and one with a blank unit get the default, which
            // DatosEmpresaUNegocio then uses further down.
            if (gPrecarga.UNegocio.isEmpty()) gPrecarga.UNegocio = QStringLiteral("   1");
        },
        [] { gPrecarga.UnidadM3 = recortado(QStringLiteral("UNIDADDEMEDIDA_M3")); },
        [] { gPrecarga.UnidadBL = recortado(QStringLiteral("UNIDADDEMEDIDA_BL")); },
        [] { gPrecarga.UnidadKG = recortado(QStringLiteral("UNIDADDEMEDIDA_KG")); },
        [] { gPrecarga.Periodo = entero16(ValorNumerico(Cfg(QStringLiteral("PERIODO")))); },
        [] {
            gPrecarga.RazonSocialPorUneg =
                sameText(recortado(QStringLiteral("RazonSocialPorUneg")), QStringLiteral("SI"));
        },
        [] {
            const QString valor = recortado(QStringLiteral("VALIDACODIGOBARRA"));
            gPrecarga.ValidaCodigoBarra = !valor.isEmpty() && sameText(valor, QStringLiteral("SI"));
        },
        // A field that would show its text in its own back colour is repaired for good;
        // cyan and black backgrounds only for this run.
        [] { gPrecarga.CFondo = colorDe(QStringLiteral("CFondo")); },
        [] { gPrecarga.CLetra = colorDe(QStringLiteral("CLetra")); },
        [] {
            // For example, if both colours are 0, the background is stored as the repaired colour
            // and the text as 0.
            if (gPrecarga.CFondo != gPrecarga.CLetra) return;
            // Colours the database would not give are not equal, only unknown: the stored ones stay.
            if (CfgNoLeida(QStringLiteral("CFondo")) || CfgNoLeida(QStringLiteral("CLetra"))) return;
            GrabaCfg(QStringLiteral("CFondo"), kColorFondoFocoReparado);
            gPrecarga.CFondo = kColorFondoFocoReparado;
            GrabaCfg(QStringLiteral("CLetra"), 0);
            gPrecarga.CLetra = 0;
        },
        [] {
            // Cyan is replaced only in memory; the stored setting keeps its value.
            if (gPrecarga.CFondo == kColorCian) gPrecarga.CFondo = kColorFondoFocoReparado;
        },
        [] {
            // A background of 0 after the repairs above becomes cream for this run.
            if (gPrecarga.CFondo == 0) gPrecarga.CFondo = kColorFondoFocoCrema;
        },
        [] {
            // Here a blank value counts as on; only "NO" turns the module off, unlike
            // activoSalvoNo, where blank means off.
            gPrecarga.ModuloOrdenDeTrabajo =
                !sameText(recortado(QStringLiteral("ModuloOrdenDeTrabajo")), QStringLiteral("NO"));
        },
        [] { gPrecarga.VentaModificaCPrecio = activoSalvoNo(QStringLiteral("V_ModificaCPrecio")); },
        [] { gPrecarga.CompraModificaCPrecio = activoSalvoNo(QStringLiteral("C_ModificaCPrecio")); },
        [] { gPrecarga.Maderera = activoSalvoNo(QStringLiteral("MADERERA")); },
        [] { gPrecarga.MadTiras = recortado(QStringLiteral("MAD_TIRAS")); },
        [] { gPrecarga.MadP2 = recortado(QStringLiteral("MAD_P2")); },
        [] { gPrecarga.MadML = recortado(QStringLiteral("MAD_ML")); },
        [] { gPrecarga.MadM2 = recortado(QStringLiteral("MAD_M2")); },
        [] { gPrecarga.MadHojas = recortado(QStringLiteral("MAD_HOJAS")); },
        [] { gPrecarga.MadMLP2 = recortado(QStringLiteral("MAD_ML_P2")); },
        [] { gPrecarga.MadM2P2 = recortado(QStringLiteral("MAD_M2_P2")); },
        [] { gPrecarga.MadMLM2 = recortado(QStringLiteral("MAD_ML_M2")); },
        [] { gPrecarga.CuentaCtroDist = recortado(QStringLiteral("CuentaCtroDist")); },
        [] { gPrecarga.MaxDto = qinw::util().GuardadoAMoneda(recortado(QStringLiteral("MaxDto"))); },
        [] {
            gPrecarga.MaxDtoProforma =
                qinw::util().GuardadoAMoneda(recortado(QStringLiteral("MaxDtoProforma")));
        },
        [] { gPrecarga.PideClaveStockNeg = activoSalvoNo(QStringLiteral("PideClave_StockNeg")); },
        [] { gPrecarga.PideClaveMarkUpBase = activoSalvoNo(QStringLiteral("PideClave_MarkUpBase")); },
        [] { gPrecarga.PideClaveLimiteCredito = activoSalvoNo(QStringLiteral("PideClave_LimiteCredito")); },
        [] { gPrecarga.BloqueoActivo = esSi(QStringLiteral("SS_BloqueoActivo")); },
        [] { gPrecarga.UtilizarFechaDia = esSi(QStringLiteral("UTILIZARFECHADIA")); },
        [] { gPrecarga.AsignacionLoteIng = esSi(QStringLiteral("AsignacionAutomaticaDeLoteING")); },
        [] { gPrecarga.AsignacionLoteIngOP = esSi(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")); },
        [] { gPrecarga.CondIva = entero16(ValorNumerico(Cfg(QStringLiteral("CONDIVAEMPRESA")))); },
        [] {
            // Called for its effect on gPrecarga's CondicionIvaTexto and CondIva; the company
            // fields it returns are dropped.
            QString razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoDeVenta, domicilio;
            DatosEmpresaUNegocio(gPrecarga.UNegocio, razonSocial, cuit, inicio, ingresosBrutos, condicionIva,
                                 puntoDeVenta, domicilio);
        },
        [] { gPrecarga.CondIva = aEntero16(gPrecarga.CondicionIvaTexto); },
        [] {
            // A condition of 0, including one that could not be read at all, becomes 1.
            if (gPrecarga.CondIva == 0) gPrecarga.CondIva = 1;
        },
        [] {
            gPrecarga.TopDefault = Cfg(QStringLiteral("Top_Default"));
            if (gPrecarga.TopDefault.trimmed().isEmpty()) gPrecarga.TopDefault = QStringLiteral("1000");
        },
    };
    // Each step runs whether or not the earlier ones threw.
    core::runIgnoringFailures(pasos);
    if (carga.Externa()) carga.Avisar();
}

void DatosEmpresaUNegocio(const QString& UNegocio, QString& RazonSocial, QString& Cuit,
                          QString& InicioActividades, QString& IngresosBrutos, QString& CondicionIva,
                          QString& PuntoDeVenta, QString& Domicilio) {
    const qinw::QinWUtil& u = qinw::util();
    // A read the database refuses is told once, by the load this one runs in (the preload) or here; the
    // company-wide data then stand in for the unit's.
    CargaCfg carga;
    // An empty unit skips the lookup entirely, and every field falls back to the company-wide
    // settings.
    if (!UNegocio.isEmpty()) {
        DB_Dll& db = gDB();
        ado::RecordsetPtr rs;
        bool existe = false;
        {
            // The scope ends the silencing of refusals before the unit's fields are read.
            const DB_Dll::RechazosCallados callados(db);
            // The code is passed through FormatoCodigo with width 4 before the lookup.
            existe = db.ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), u.FormatoCodigo(UNegocio, 4),
                                      QStringLiteral("codigo"), &rs, 8, {}, true);
            if (const auto& rechazo = callados.Rechazo())
                carga.Anotar(QStringLiteral("la unidad de negocio ") + UNegocio.trimmed(),
                             rechazo->description(), false);
        }
        if (existe) {
            RazonSocial = u.SinNulo(rs->fields(QStringLiteral("razon_social")).value());
            Cuit = u.SinNulo(rs->fields(QStringLiteral("Cuit")).value());
            // A unit with a CUIT reads its own settings, keyed by the trimmed code, so unit "   1"
            // reads INICIO_ACTIVIDADES_UN_1. Without a CUIT the unit's data are cleared so that
            // the company-wide fallbacks below fill them.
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
            // PuntoDeVenta comes from the unit's row whether or not it has a CUIT, and it has no
            // company-wide fallback.
            PuntoDeVenta = u.SinNulo(rs->fields(QStringLiteral("PDV")).value()).trimmed();
        }
        db.CierraRecordset(rs);
    }

    // Only empty outputs are filled, so values the caller passed in survive when the unit is empty
    // or not found. For example, CALLE "A" and NUMERO "12" with a blank PISO and Departamento give
    // "A 12" followed by three spaces.
    if (RazonSocial.isEmpty()) RazonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty()) Cuit = Cfg(QStringLiteral("cuit"));
    if (CondicionIva.isEmpty()) CondicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioActividades.isEmpty()) InicioActividades = Cfg(QStringLiteral("INICIOACTIVIDADES")).trimmed();
    if (IngresosBrutos.isEmpty()) IngresosBrutos = Cfg(QStringLiteral("NROINGRESOSBRUTOS")).trimmed();
    if (Domicilio.isEmpty())
        Domicilio = Cfg(QStringLiteral("CALLE")) + u' ' + Cfg(QStringLiteral("NUMERO")) +
                    QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + u' ' +
                    Cfg(QStringLiteral("Departamento"));

    // The text is stored before its conversion, and the notice is given before it too, so a VAT
    // condition that is not a number still leaves both done when the conversion below throws.
    gPrecarga.CondicionIvaTexto = CondicionIva;
    if (carga.Externa()) carga.Avisar();
    gPrecarga.CondIva = aEntero16(CondicionIva);
}

void reiniciarPrecarga() { gPrecarga = Precarga{}; }

} // namespace kv
