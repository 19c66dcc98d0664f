/*
 * Holds the wizard's binding table. Each row ties one control to one setting, with its page,
 * control kind, control name and index, key, caption, tag, length limit, note, help text and frame
 * title. armar builds the rows in listed order and numbers them. CatalogoAsistente keeps the
 * result in a function-local static, so every caller sees the same rows in the same order; the
 * wizard load, for example, queues one step per row in that order. The page titles and the list of
 * save effects are kept the same way, and each row gives its control's object name through
 * nombreObjeto.
 */
#include "wizard/CatalogoAsistente.h"

#include "platform/ui/Widgets.h"

namespace wizard {

using settings::ControlKind;

namespace {

// Copies positional arguments into a row. The caption comes sixth and the tag seventh, and the
// length limit comes before the note, so a call must follow this order: in the NOMBRE row, "Razón
// Social:" becomes the caption and the empty string becomes the tag. order is not an argument;
// armar sets it after the whole table is built.
VinculoAsistente fila(int pagina, ControlKind kind, const QString& nombre, int indice, const QString& clave,
                      const QString& texto, const QString& tag, int largoMaximo, const QString& nota,
                      const QString& ayuda, const QString& marco) {
    VinculoAsistente v;
    v.tab = pagina;
    v.kind = kind;
    v.name = nombre;
    v.index = indice;
    // Several rows may share one key: the ten TxtMp rows on page 5 all carry MP, while their
    // indices 0 to 9 keep their controls apart.
    v.key = clave;
    // Most rows leave the tag empty. The ones that set it use FECHA, VENTAS-FACTURACION,
    // MostrarOrdenesDeTrabajoUsuario or MA_CUENTAS.
    v.tag = tag;
    v.caption = texto;
    // Only three rows carry a note: NroIGJ, SAGPyA and Pagina_Configurada.
    v.label = nota;
    // Help text appears on Pagina_Configurada and on the first three page 4 rows
    // (UsaModuloRestaurante, CutSystem, SincronizaPrecios), each describing a menu option the
    // setting adds.
    v.ayuda = ayuda;
    // The frame title groups rows. Every page 0 row shares "Datos de la Empresa", the two TopeMP
    // rows on page 2 share a longer title, and all other rows leave it empty.
    v.frame = marco;
    // The limit is stored as given. Many rows pass 0 (NUMERO, PISO and the check boxes, for
    // example), and others pass small values such as 3 for DEPARTAMENTO or 4 for TPV_Sucursal,
    // UNEGOCIO and each TxtMp box.
    v.maxLength = largoMaximo;
    return v;
}

// Builds the whole table in one initializer. Only CatalogoAsistente's static calls it, so it runs
// once per program.
std::vector<VinculoAsistente> armar() {
    // The table holds 67 rows by page: 22 on page 0, 3 on page 1, 9 on page 2, 12 on page 3, 11 on
    // page 4 and 10 on page 5. Within a page, list position sets the order, not the index: CPOSTAL
    // (txtfields 6) comes before localidad (txtfields 5). CmbIva is the only row with index -1. No
    // (name, index) pair repeats across the table. The page 3 rows carry no caption.
    std::vector<VinculoAsistente> filas = {
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 0, QStringLiteral("NOMBRE"),
             QStringLiteral("Razón Social:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 1, QStringLiteral("CALLE"),
             QStringLiteral("Domicilio"), QString(), 50, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 2, QStringLiteral("NUMERO"),
             QStringLiteral("Número:"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 3, QStringLiteral("PISO"),
             QStringLiteral("Piso:"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 4, QStringLiteral("DEPARTAMENTO"),
             QStringLiteral("Departamento:"), QString(), 3, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 6, QStringLiteral("CPOSTAL"),
             QStringLiteral("Codigo Postal"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 5, QStringLiteral("localidad"),
             QStringLiteral("Localidad:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 8, QStringLiteral("PROVINCIA"),
             QStringLiteral("Provincia:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 9, QStringLiteral("pais"),
             QStringLiteral("País:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 7, QStringLiteral("TELEFONO"),
             QStringLiteral("Teléfonos:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::ComboBox, QStringLiteral("CmbIva"), -1, QStringLiteral("CONDIVAEMPRESA"),
             QStringLiteral("Condicion de IVA"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 10, QStringLiteral("CUIT"),
             QStringLiteral("CUIT:"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 25, QStringLiteral("NroIngresosBrutos"),
             QStringLiteral("Nro. Ing. Brutos"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::CheckBox, QStringLiteral("ChkFields"), 42, QStringLiteral("AgenteDeRetencion"),
             QStringLiteral("Es agente de Retención IIBB"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::CheckBox, QStringLiteral("ChkFields"), 0, QStringLiteral("AgenteDeRetencionGan"),
             QStringLiteral("Es agente de Retención Ganancias"), QString(), 0, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 24, QStringLiteral("INICIOACTIVIDADES"),
             QStringLiteral("Fecha Inicio de Actividades"), QStringLiteral("FECHA"), 10, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 23, QStringLiteral("TPV_Sucursal"),
             QStringLiteral("Punto de Venta principal"), QString(), 4, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 26, QStringLiteral("UNEGOCIO"),
             QStringLiteral("Unidad de Negocio:"), QString(), 4, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 22, QStringLiteral("NroGanancias"),
             QStringLiteral("Codigo Fiscal N°"), QString(), 100, QString(), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 28, QStringLiteral("NroIGJ"),
             QStringLiteral("Registro en la I.G.J."), QString(), 35,
             QStringLiteral("Insp. General de Justicia"), QString(), QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 27, QStringLiteral("SAGPyA"),
             QStringLiteral("Registro SAGPyA"), QString(), 35,
             QStringLiteral("Secretaria de Agricultura Ganaderia, Pesca y Alimentación"), QString(),
             QStringLiteral("Datos de la Empresa")),
        fila(0, ControlKind::TextBox, QStringLiteral("txtfields"), 31, QStringLiteral("Pagina_Configurada"),
             QStringLiteral("Pagina:"), QString(), 100, QStringLiteral("Esta pagina se visualiza en el menu"),
             QStringLiteral("Pagina para poder visualizar en el menu."),
             QStringLiteral("Datos de la Empresa")),
        fila(1, ControlKind::CheckBox, QStringLiteral("ChkLogoRPT"), 0, QStringLiteral("PrintLogo_FC_NC_ND"),
             QStringLiteral("Factura / Credito/ Debito "), QString(), 0, QString(), QString(), QString()),
        fila(1, ControlKind::CheckBox, QStringLiteral("ChkLogoRPT"), 1, QStringLiteral("PrintLogo_Proforma"),
             QStringLiteral("Factura Proforma"), QString(), 0, QString(), QString(), QString()),
        fila(1, ControlKind::CheckBox, QStringLiteral("ChkLogoRPT"), 3, QStringLiteral("PrintLogo_Otros"),
             QStringLiteral("Otros... ( NP / RM / PR / OC / OT / CB / PG / OPG )"), QString(), 0, QString(),
             QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 29,
             QStringLiteral("V_DescuentoPorArticulos"), QStringLiteral("Descuento Por Articulos"),
             QStringLiteral("VENTAS-FACTURACION"), 0, QString(), QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 30, QStringLiteral("UsaFacturaProforma"),
             QStringLiteral("Usa Factura Proforma"), QStringLiteral("VENTAS-FACTURACION"), 0, QString(),
             QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 40, QStringLiteral("RobaIvaProforma"),
             QStringLiteral("Incluir iva en en Facturas Proforma"), QStringLiteral("VENTAS-FACTURACION"), 0,
             QString(), QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 149, QStringLiteral("PreciosFinales"),
             QStringLiteral("Precios Finales con iva en carga de comprobantes de venta"),
             QStringLiteral("VENTAS-FACTURACION"), 0, QString(), QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 69,
             QStringLiteral("DescargaStockRemitos"), QStringLiteral("Descarga Stock desde Remitos"),
             QStringLiteral("VENTAS-FACTURACION"), 0, QString(), QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("ChkFields"), 177, QStringLiteral("UsaFCElectronica"),
             QStringLiteral("Habilitar Factura Electrónica (Utilizando servicio Web )"), QString(), 0,
             QString(), QString(), QString()),
        fila(2, ControlKind::CheckBox, QStringLiteral("Check3"), 16, QStringLiteral("ModoTPVConsFinal"),
             QStringLiteral("MODO PUNTO DE VENTA / Fijar cuenta consumidor final directo. "),
             QStringLiteral("MostrarOrdenesDeTrabajoUsuario"), 0, QString(), QString(), QString()),
        fila(2, ControlKind::TextBox, QStringLiteral("txtfields"), 30, QStringLiteral("TopeMPEfectivoCF"),
             QStringLiteral("Contado Efectivo"), QString(), 0, QString(), QString(),
             QStringLiteral("Facturación a Consumidor Final monto límite para no identificar comprador")),
        fila(2, ControlKind::TextBox, QStringLiteral("txtfields"), 32, QStringLiteral("TopeMPElectronicoCF"),
             QStringLiteral("Medio de pago Electronico"), QString(), 0, QString(), QString(),
             QStringLiteral("Facturación a Consumidor Final monto límite para no identificar comprador")),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 21, QStringLiteral("WSFE_CUIT"), QString(),
             QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 12, QStringLiteral("RUTA_CRT"), QString(),
             QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 13, QStringLiteral("RUTA_ARCHIVOPRIVADA"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 11, QStringLiteral("PV_eFactura"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 14, QStringLiteral("PV_eFactura1"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 15, QStringLiteral("PV_eFactura2"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 16, QStringLiteral("PV_eFactura3"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 18, QStringLiteral("PV_eFactura4"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 17, QStringLiteral("PV_eFactura5"),
             QString(), QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 20, QStringLiteral("WSAA_URL"), QString(),
             QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 19, QStringLiteral("WSFE_URL"), QString(),
             QString(), 0, QString(), QString(), QString()),
        fila(3, ControlKind::TextBox, QStringLiteral("txtfields"), 29,
             QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), QString(), QString(), 0, QString(), QString(),
             QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 167,
             QStringLiteral("UsaModuloRestaurante"),
             QStringLiteral("Restaurante, cafe, bar.. etc. (Control de mesas)"), QString(), 0, QString(),
             QStringLiteral("Agrega al menú la opción Control de Mesas"), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 166, QStringLiteral("CutSystem"),
             QStringLiteral("Madereras, carpinterias, (Optimizacion de Cortes)"), QString(), 0, QString(),
             QStringLiteral("Agrega al menú la opción Optimización de Cortes"), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 165, QStringLiteral("SincronizaPrecios"),
             QStringLiteral("Casa de repuestos, ferreterias, etc... (Sincronizacion de Precios)"), QString(),
             0, QString(), QStringLiteral("Agrega al menú la opción Sincronización de Precios"), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 71, QStringLiteral("Corralon"),
             QStringLiteral("Corralon de Materiales, Activar Mercaderia Pendiente de Entrega y repartos..."),
             QString(), 0, QString(), QString(), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 164, QStringLiteral("Encomiendas"),
             QStringLiteral("Encomiendas, Activar Control de Encomiendas..."), QString(), 0, QString(),
             QString(), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 203, QStringLiteral("usaMatadero"),
             QStringLiteral("Matadero, Distribuidora de Carnes..."), QString(), 0, QString(), QString(),
             QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 100, QStringLiteral("Retail"),
             QStringLiteral("RETAIL (Minorista, autoservicios, almacen, kioscos, fiambrerias, etc..)"),
             QString(), 0, QString(), QString(), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 147,
             QStringLiteral("TransporteCombustibles"),
             QStringLiteral("Modalidad Transporte de Combustibles."), QString(), 0, QString(), QString(),
             QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 148, QStringLiteral("ModuloTransporte"),
             QStringLiteral("Modalidad Transporte y Logistica."), QString(), 0, QString(), QString(),
             QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 66, QStringLiteral("UsaModuloAerotaller"),
             QStringLiteral("Habilitar Modalidad AERO-TALLERES / SERVICIOS DE REPARACION."), QString(), 0,
             QString(), QString(), QString()),
        fila(4, ControlKind::CheckBox, QStringLiteral("ChkFields"), 115, QStringLiteral("Personalizado"),
             QStringLiteral("Aplicar configuración Personalizada"), QString(), 0, QString(), QString(),
             QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 0, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 1, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 2, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 3, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 4, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 5, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 6, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 7, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 8, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
        fila(5, ControlKind::TextBox, QStringLiteral("TxtMp"), 9, QStringLiteral("MP"), QString(),
             QStringLiteral("MA_CUENTAS"), 4, QString(), QString(), QString()),
    };
    // order is the row's position in this vector, counted from 0. NOMBRE gets 0, CPOSTAL gets 5
    // and localidad gets 6, whatever their control indices, and the last TxtMp row gets 66.
    for (size_t i = 0; i < filas.size(); ++i) filas[i].order = int(i);
    // The vector is returned by value, straight into the static in CatalogoAsistente.
    return filas;
}

} // namespace

// An index of 0 or more picks one control of an indexed set through ui::indexedName, so txtfields
// with index 5 and with index 6 resolve to different names. CmbIva, with -1, is the only row named
// by its plain name.
QString VinculoAsistente::nombreObjeto() const { return index >= 0 ? ui::indexedName(name, index) : name; }

// True only for rows whose page equals one of these three constants. Rows on any other page answer
// false, whatever their control kind.
bool VinculoAsistente::construidoPorTabla() const {
    return tab == kDatosEmpresa || tab == kFacturacion || tab == kRubroNegocio;
}

// Six titles, matching the six page numbers 0 to 5 the table uses, listed in that order. The
// function-local static is built on the first call, so the returned reference stays valid for the
// rest of the program.
const QStringList& TitulosPaginas() {
    static const QStringList titulos = {
        QStringLiteral("Datos empresa"),     QStringLiteral("Logo y Estilo"),
        QStringLiteral("Facturación"),       QStringLiteral("Efc Electronica"),
        QStringLiteral("Rubro del negocio"), QStringLiteral("Medios de pago"),
    };
    return titulos;
}

// The catalog is built on first use and never changed afterwards, so references into it stay
// valid. The wizard load relies on this, since each step it queues captures a row by reference and
// runs later. C++ runs the static's initialization only once, even if several threads make the
// first call together.
const std::vector<VinculoAsistente>& CatalogoAsistente() {
    static const std::vector<VinculoAsistente> catalogo = armar();
    return catalogo;
}

// Each entry pairs a sentence with the setting keys it concerns; the entry for the electronic
// invoice forms folder names two keys. FormatoImpresionEfactura is not a catalog row: the wizard
// load reads it in a separate step and turns it into one of the print format options.
const QList<settings::EfectoDecidido>& EfectosDeGrabarAsistente() {
    static const QList<settings::EfectoDecidido> efectos = {
        {QStringLiteral("completar la factura electrónica a partir del certificado"),
         {QStringLiteral("RUTA_CRT")}},
        {QStringLiteral("poner las direcciones de producción de la factura electrónica"),
         {QStringLiteral("WSAA_URL")}},
        {QStringLiteral("elegir la carpeta de los formularios de la factura electrónica"),
         {QStringLiteral("FormatoImpresionEfactura"), QStringLiteral("RUTA_FORMULARIOS_EFACTURA")}},
        {QStringLiteral("agregar los menús de facturación"), {QStringLiteral("UsaFCElectronica")}},
    };
    return efectos;
}

} // namespace wizard
