/*
 * Checks the settings catalogue, the ordered list of entries behind the settings form's controls:
 * how many there are, where each sits, the exact keys, groups and lookup tags, masking, load
 * order, captions and reading order. The helpers in the anonymous namespace scan
 * settingsCatalogue() from start to end, so every list they return is in catalogue order. Entries
 * for which isWorkstation() holds keep their ini key in tag, not key, and most checks skip them or
 * look them up with workstationBox. The caption tests also compare each caption with
 * captionFromKey and writtenCaption.
 */
#include "settings/SettingsCatalogue.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

using settings::CatalogueEntry;
using settings::ControlKind;
using settings::settingsCatalogue;
using settings::settingsTabs;

namespace {

// Keys are compared exactly, so case, blanks and brackets matter; for a key on several controls
// the pointers come in catalogue order, which is why tests can tell [0] from [1].
std::vector<const CatalogueEntry*> withKey(const QString& key) {
    std::vector<const CatalogueEntry*> found;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.key == key) found.push_back(&e);
    return found;
}

// Records a non-fatal failure unless exactly one entry has the key. When none has it, a
// default-constructed static entry is returned so the caller can still read its fields; with
// duplicates the first one is returned.
const CatalogueEntry& only(const QString& key) {
    const auto found = withKey(key);
    EXPECT_EQ(found.size(), 1u) << key.toStdString();
    static const CatalogueEntry none;
    return found.empty() ? none : *found.front();
}

// Workstation boxes are found by tag because that is where they keep their ini key; the result is
// nullptr when no such box exists.
const CatalogueEntry* workstationBox(const QString& iniKey) {
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.isWorkstation() && e.tag == iniKey) return &e;
    return nullptr;
}

// Workstation boxes are left out, and the inner tab must match exactly, so an empty inner tab
// picks only the entries placed straight on the page.
QStringList keysOf(int tab, const QString& innerTab) {
    QStringList keys;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.tab == tab && e.innerTab == innerTab && !e.isWorkstation()) keys << e.key;
    return keys;
}

int orderOf(const QString& key) { return only(key).order; }

} // namespace

// Only entries that are not workstation boxes are counted. Since 432 + 294 + 3 + 3 = 732, these
// four kinds cover all of them. The 732 controls carry 707 distinct keys, so some keys sit on more
// than one control, and the equal count after lower-casing shows that no two keys differ only in
// case.
TEST(Catalogue, HoldsTheFormsBoundControlsAndKeys) {
    std::map<ControlKind, int> byKind;
    QSet<QString> keys;
    QSet<QString> keysIgnoringCase;
    int bound = 0;
    for (const CatalogueEntry& e : settingsCatalogue()) {
        if (e.isWorkstation()) continue;
        ++bound;
        ++byKind[e.kind];
        keys.insert(e.key);
        keysIgnoringCase.insert(e.key.toLower());
    }
    EXPECT_EQ(bound, 732);
    EXPECT_EQ(byKind[ControlKind::TextBox], 432);
    EXPECT_EQ(byKind[ControlKind::CheckBox], 294);
    EXPECT_EQ(byKind[ControlKind::ComboBox], 3);
    EXPECT_EQ(byKind[ControlKind::RichText], 3);
    EXPECT_EQ(keys.size(), 707);
    EXPECT_EQ(keysIgnoringCase.size(), 707);
}

// The fixed layout: 17 tabs, and inner-tab names that keep their exact spelling, such as the
// trailing blank in "Opciones ".
TEST(Catalogue, TabsAndPlacesAreConsistent) {
    const auto& tabs = settingsTabs();
    ASSERT_EQ(tabs.size(), 17u);
    EXPECT_EQ(tabs[1].caption, QStringLiteral("Gestión Contable"));
    EXPECT_EQ(tabs[9].innerTabs,
              (QStringList{"General", "Opciones ", "Nombres", QStringLiteral("Impuestos")}));
    EXPECT_EQ(tabs[0].innerTabs.last(), QStringLiteral("FC Electronica"));
    EXPECT_EQ(tabs[15].caption, QStringLiteral("Trabajos Programados"));

    const auto& rows = settingsCatalogue();
    // The order field must equal the position, so the catalogue is kept sorted by order with no
    // gaps. Each entry's tab must be in 0..16 and must not be 15, its inner tab must belong to
    // that tab, a parent frame implies a frame, and a workstation box must be a check box.
    for (size_t i = 0; i < rows.size(); ++i) {
        const CatalogueEntry& e = rows[i];
        SCOPED_TRACE(e.key.isEmpty() ? e.tag.toStdString() : e.key.toStdString());
        EXPECT_EQ(e.order, int(i));
        ASSERT_GE(e.tab, 0);
        ASSERT_LT(e.tab, 17);
        EXPECT_NE(e.tab, 15) << "the scheduled-jobs tab has no controls";
        EXPECT_TRUE(e.innerTab.isEmpty() || tabs[size_t(e.tab)].innerTabs.contains(e.innerTab));
        EXPECT_TRUE(e.parentFrame.isEmpty() || !e.frame.isEmpty());
        EXPECT_FALSE(e.caption.isEmpty());
        EXPECT_TRUE(!e.isWorkstation() || e.kind == ControlKind::CheckBox);
    }
}

// keysOf returns keys in catalogue order, so these lists fix both which keys a page holds and
// their order; the last two pages are only counted.
TEST(Catalogue, TabsListTheirKeysInTheFormsOrder) {
    EXPECT_EQ(keysOf(0, QStringLiteral("Ret. IIBB - OnLine / Padron")),
              (QStringList{"AgenteRecaudacionIIBBNoValidaFechaPadron", "RUTA_PADRON_IIBB_AGIP",
                           "RUTA_PADRON_IIBB_PCIA_BSAS", "URLRentas", "UserRentas", "PasswordRentas",
                           "PuntoVentaRentas"}));
    EXPECT_EQ(keysOf(13, QString()), (QStringList{"MAD_ML_M2",
                                                  "MAD_M2_P2",
                                                  "MAD_ML_P2",
                                                  "MAD_HOJAS",
                                                  "MAD_TIRAS",
                                                  "MAD_P2",
                                                  "MAD_ML",
                                                  "MAD_M2",
                                                  "Embotelladora",
                                                  "TurIva",
                                                  "usaMatadero",
                                                  "Encomiendas",
                                                  "Corralon",
                                                  "UsaModuloRestaurante",
                                                  "CutSystem",
                                                  "SincronizaPrecios",
                                                  "ModuloTransporte",
                                                  "UsaModuloAerotaller",
                                                  "TransporteCombustibles",
                                                  "Personalizado",
                                                  "Maderera",
                                                  "Retail"}));
    EXPECT_EQ(keysOf(14, QString()),
              (QStringList{"EstMultiEmpresasCpra", "EstBaseVinculadaCpra", "EstUNegVinculadaCpra",
                           "EstAutoAgentCpra", "EstHorarioCpra", "EstMultiEmpresas", "EstBaseVinculada",
                           "EstUNegVinculada", "EstAutoAgent", "EstHorario", "RkgVtas_SelectCols"}));
    EXPECT_EQ(keysOf(16, QString()), (QStringList{"CargaInsumosProduccion", "DescargaInsumosProduccion",
                                                  "AsignacionAutomaticaDeLoteINGOP", "GeneraSPNLDesdeOP",
                                                  "GeneraSubOP", "RubroDesposte"}));
    EXPECT_EQ(keysOf(9, QStringLiteral("Impuestos")),
              (QStringList{"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2", "ValorTopeRG1547"}));
    EXPECT_EQ(keysOf(1, QStringLiteral("Ejercicio")),
              (QStringList{"FechaUltimaDepuracion", "[FECHA Hasta]", "[FECHA DESDE]", "DESCRIPCION",
                           "PERIODO", "FECHAOPERDESDE", "FECHAOPERHasta"}));
    EXPECT_EQ(keysOf(2, QStringLiteral("Secuencia")).size(), 36);
    EXPECT_EQ(keysOf(3, QStringLiteral("Facturación")).size(), 49);
}

// withKey compares exactly, so each of these spellings must appear once as written. The frame
// captions keep their leading, trailing and doubled blanks.
TEST(Catalogue, KeysKeepTheirExactSpelling) {
    // Looked up exactly: blanks, brackets and letters outside ASCII are part of the key.
    for (const QString& key : {QStringLiteral("ValidaCantidadPañol"), QStringLiteral("[FECHA Hasta]"),
                               QStringLiteral("UtilitarioCD-W"), QStringLiteral("TIT_FLIA_NIVEL_1"),
                               QStringLiteral("TIT_FLIA_NIVEL2"), QStringLiteral("xxxxxIDPROVINCIA")})
        EXPECT_EQ(withKey(key).size(), 1u) << key.toStdString();
    EXPECT_EQ(only(QStringLiteral("MAD_M2")).frame, QStringLiteral(" Configuración Maderera "));
    EXPECT_EQ(only(QStringLiteral("tituloBancos")).frame, QStringLiteral("Movimientos de Caja y  Bancos"));
    EXPECT_EQ(only(QStringLiteral("PideSerie")).innerTab, QStringLiteral("Opciones "));
}

// As these cases show, the group comes from the tag in capitals: DepositoEntregaOC carries
// v_ta_deposito and its group is V_TA_DEPOSITO. Entries without a tag, or whose tag is a single
// blank, such as PERIODO and NOMBRE, fall in DATOS.
TEST(Catalogue, GroupsFollowTheTag) {
    const std::map<QString, QString> cases = {
        {"CSec_CUENTA", "VT_PROVEEDORES"},
        {"MaxDto", "VENTAS-FACTURACION"},
        {"UsaTakeAway", "VENTAS-FACTURACION"},
        {"PreciosFinales", "VENTAS-FACTURACION"},
        {"analizaCambioPreciosNP", "DATOS"},
        {"FacturaRapida", "DATOS"},
        {"NOVALIDARFECHAOC", "MOSTRARORDENESDETRABAJOUSUARIO"},
        {"entregado_mostrador", "MOSTRARORDENESDETRABAJOUSUARIO"},
        {"DatosAdicionalesTareasOT", "MOSTRARORDENESDETRABAJOUSUARIO"},
        {"PlanCuentas_CLyPR", "USADIGITOVERIFICADOR"},
        {"SIFEREWEB_FECHACONTABLE", "SIFEREWEB_FECHACONTABLE"},
        {"DepositoEntregaOC", "V_TA_DEPOSITO"},
        {"Cuenta_Corriente", "V_TA_CPRA_VTA"},
        {"INICIOACTIVIDADES", "FECHA"},
        {"RubroDesposte", "V_TA_RUBROS"},
        {"MINUTOS_COTIZACION", "FMTHORA"},
        {"ART_CuentaContableC", "MA_CUENTAS"},
        {"CUENTA_CAJA", "MA_CUENTAS"},
        {"ComprobanteLiquidacion", "V_TA_CPTE"},
        {"PERIODO", "DATOS"}, // a Tag of one blank counts as none
        {"NOMBRE", "DATOS"},
        {"IBX_TC", "DATOS"},
    };
    for (const auto& [key, group] : cases) EXPECT_EQ(only(key).group(), group) << key.toStdString();

    int salesGroup = 0;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.kind == ControlKind::CheckBox && e.group() == QLatin1String("VENTAS-FACTURACION")) ++salesGroup;
    // Exactly 87 check boxes carry the VENTAS-FACTURACION group.
    EXPECT_EQ(salesGroup, 87);
}

// lookupTag keeps the text box's tag as written, case included (v_ta_deposito), and gives an empty
// string for a check box, whose tag only names its group.
TEST(Catalogue, TextBoxesLookUpTheirTag) {
    const std::map<QString, QString> cases = {
        {"INICIOACTIVIDADES", "FECHA"},
        {"Sec_Fecha", "FECHA"},
        {"CSec_IDLISTA", "V_MA_PRECIOS"},
        {"CSec_AP_NUMERO", "AP_COMPROBANTES"},
        {"xxxxCONDICIONIVA", "TA_CONDIVA"},
        {"DepositoEntregaOC", "v_ta_deposito"}, // as the control carries it
        {"MonedaCompras", "TA_Monedas"},
        {"Cuenta_Corriente", "V_TA_Cpra_Vta"},
        {"CSec_CODIGOIMPUTACION", "IMPUTACION"},
        {"DEPOSITO_CENTRODISTRIBUCION", "V_TA_DEPOSITO"},
        {"HORARIOATENCIONHASTA", "FMTHORA"},
        {"MaxDto", "VENTAS-FACTURACION"},
        {"DESCRIPCION", ""},
        {"CSec_Nombre", ""},
        {"NOVALIDARFECHAOC", ""}, // a check box's Tag is only its group
    };
    for (const auto& [key, lookup] : cases) EXPECT_EQ(only(key).lookupTag(), lookup) << key.toStdString();
    // The blank tag itself is stored unchanged, even though it yields no group of its own.
    EXPECT_EQ(only(QStringLiteral("PERIODO")).tag, QStringLiteral(" "));
}

// The map gives the tab each workstation box must be on. Every workstation box must be listed in
// it and have no group, and the count of 11 equals the map's size, so both sides match exactly.
TEST(Catalogue, WorkstationBoxesKeepTheirIniKeyInTheTag) {
    const std::map<QString, int> boxes = {
        {"MostrarOrdenesDeTrabajoUsuario", 7},
        {"SeguridadSql", 11},
        {"USACCOSTO", 1},
        {"Rubro_Imputable", 1},
        {"CuentasAlfanumericas", 1},
        {"USADIGITOVERIFICADOR", 1},
        {"EJERCICIO_CERRADO", 1},
        {"ESCRIBE_SOLO_MAYUSCULAS", 1},
        {"MODIFICA_ASIENTO", 1},
        {"USA BIENES DE USO", 1},
        {"USA CONTRASEÑA", 1},
    };
    int workstation = 0;
    for (const CatalogueEntry& e : settingsCatalogue()) {
        if (!e.isWorkstation()) continue;
        ++workstation;
        ASSERT_TRUE(boxes.count(e.tag)) << e.tag.toStdString();
        EXPECT_EQ(e.tab, boxes.at(e.tag));
        EXPECT_TRUE(e.group().isEmpty());
    }
    EXPECT_EQ(workstation, 11);

    // The workstation key and the table key of the same name are separate controls.
    ASSERT_NE(workstationBox(QStringLiteral("Rubro_Imputable")), nullptr);
    EXPECT_EQ(workstationBox(QStringLiteral("Rubro_Imputable"))->caption,
              QStringLiteral("Permite 3º nivel Imputable"));
    EXPECT_EQ(only(QStringLiteral("Rubro_Imputable")).tab, 9);
    EXPECT_EQ(workstationBox(QStringLiteral("EJERCICIO_CERRADO"))->name, QStringLiteral("ChkCerrado"));
    EXPECT_EQ(workstationBox(QStringLiteral("EJERCICIO_CERRADO"))->frame,
              QStringLiteral("Ejercicio contable"));
}

// The masked set must equal this list exactly: adding or removing a masked key fails the test.
TEST(Catalogue, PasswordsAndKeysAreMasked) {
    const QSet<QString> expected = {"COT_PASS",      "web_password",   "SAT_Password",     "IBX_Password",
                                    "IBX_Password2", "PasswordRentas", "TPV_ClaveCancelar"};
    QSet<QString> masked;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.masked) masked.insert(e.key);
    EXPECT_EQ(masked, expected);
    // Options about asking for a key are check boxes, nothing to hide.
    EXPECT_FALSE(only(QStringLiteral("PideClave_Descuentos")).masked);
}

// CONVIERTE_AUTO_FPFC_CIERRE appears on two controls, on tabs 3 and 4 in catalogue order.
TEST(Catalogue, KeysOnSeveralControlsOrOnNoTab) {
    const auto convierte = withKey(QStringLiteral("CONVIERTE_AUTO_FPFC_CIERRE"));
    ASSERT_EQ(convierte.size(), 2u);
    EXPECT_EQ(convierte[0]->tab, 3);
    EXPECT_EQ(convierte[1]->tab, 4);

    // Only these eight keys have a hidden control. For CuentaDifMercaderia, the first control, on
    // the "Otros" inner tab, is the visible one and the second is hidden.
    QSet<QString> hidden;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.hidden) hidden.insert(e.key);
    EXPECT_EQ(hidden,
              (QSet<QString>{"CuentaDifMercaderia", "CuentaDifMercaderiaIVA", "ToleranciaRedondeoNCPE",
                             "CuentaRedondeoNCPE", "DepuracionAutomatica_Dias", "InterfaceEnvioUnegocio",
                             "Top_Default", "NombreArticulos"}));
    const auto difMercaderia = withKey(QStringLiteral("CuentaDifMercaderia"));
    ASSERT_EQ(difMercaderia.size(), 2u);
    EXPECT_EQ(difMercaderia[0]->innerTab, QStringLiteral("Otros"));
    EXPECT_FALSE(difMercaderia[0]->hidden);
    EXPECT_TRUE(difMercaderia[1]->hidden);

    // The cash-closing float: twelve rows of a denomination box and a quantity box.
    for (const QString& key : {QStringLiteral("Denominacion"), QStringLiteral("Cantidad")}) {
        const auto boxes = withKey(key);
        ASSERT_EQ(boxes.size(), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(boxes[size_t(i)]->index, i);
        EXPECT_EQ(boxes[0]->name, key == QLatin1String("Cantidad") ? "TxtCantidad" : "TxtBilletes");
    }
}

// Control names keep the form's casing. IBX_TC2 must not reuse IBX_TC's combo name in any casing,
// and cfondo and cletra are elements 141 and 142 of an indexed control.
TEST(Catalogue, NamedControlsAndArrayIndexes) {
    EXPECT_EQ(only(QStringLiteral("IBX_TC")).name, QStringLiteral("cboIBXTC"));
    EXPECT_NE(only(QStringLiteral("IBX_TC2")).name.toLower(), QStringLiteral("cboibxtc"));
    EXPECT_EQ(only(QStringLiteral("ImportaMov")).name, QStringLiteral("CmbImportaMov"));
    EXPECT_EQ(only(QStringLiteral("CUENTA_CAJA")).name, QStringLiteral("TxtCtaCaja"));
    EXPECT_EQ(only(QStringLiteral("ValidaCantidadPañol")).name, QStringLiteral("ChkValidastkPañol"));
    EXPECT_EQ(only(QStringLiteral("Retail")).name, QStringLiteral("ChkFields"));
    EXPECT_EQ(only(QStringLiteral("NOMBRE")).name, QStringLiteral("txtfields"));
    EXPECT_EQ(only(QStringLiteral("cfondo")).index, 141);
    EXPECT_EQ(only(QStringLiteral("cletra")).index, 142);
    // The three rich-text keys share one control name, tell apart only by index 0, 1 and 2, and
    // all of them are multiline.
    const std::map<QString, int> richText = {{"OBS_ENC", 0}, {"OBS_PP", 1}, {"TPV_MENSAJECAJERO", 2}};
    for (const auto& [key, index] : richText) {
        const CatalogueEntry& e = only(key);
        EXPECT_EQ(e.kind, ControlKind::RichText);
        EXPECT_EQ(e.name, QStringLiteral("txtfields2"));
        EXPECT_EQ(e.index, index);
        EXPECT_TRUE(e.multiline);
    }
}

TEST(Catalogue, BusinessTypePresetsComeBeforeTheFieldsTheyWrite) {
    // A load that checks a business type runs its preset; the fields the preset writes must be loaded
    // afterwards so that they end with their stored values, and the timber fields before, so that the
    // timber preset only fills those left blank.
    EXPECT_LT(orderOf(QStringLiteral("Personalizado")), orderOf(QStringLiteral("Maderera")));
    EXPECT_LT(orderOf(QStringLiteral("Maderera")), orderOf(QStringLiteral("Retail")));
    for (const char* timber :
         {"MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS", "MAD_HOJAS", "MAD_ML_P2", "MAD_M2_P2", "MAD_ML_M2"})
        EXPECT_LT(orderOf(timber), orderOf(QStringLiteral("Personalizado"))) << timber;

    // These are the fields the test requires to load after Retail, so any stored value they hold
    // overrides what the preset writes.
    QStringList written = {"ClasePrecioListaProv",
                           "ClasePrecioVenta",
                           "ClasePrecioOferta",
                           "ClasePrecioSugerido",
                           "ClasePrecioCompulsa",
                           "FliaDefault",
                           "UsaProductosExentos",
                           "UsaNroLote",
                           "UsaNroSerie",
                           "HistorialPrecios",
                           "MultiplesDescuentosArticulos",
                           "DeshabilitarPoliticaEnListas",
                           "ActualizaArticuloDesdeLista",
                           "PreciosArticulosPorBorrador",
                           "C_GeneraNCPE",
                           "CantidadDecimales",
                           "CantidadDecimalesArticulos"};
    // Adds NOM_PCLASE1 to NOM_PCLASE8 to the list.
    for (int i = 1; i <= 8; ++i) written << QStringLiteral("NOM_PCLASE%1").arg(i);
    for (const QString& key : written)
        EXPECT_GT(orderOf(key), orderOf(QStringLiteral("Retail"))) << key.toStdString();
    // The delivery-run options must likewise load after TransporteCombustibles.
    for (const char* key : {"PideNroReparto", "UsaModuloRepartos", "FijarEgresoPorReparto"})
        EXPECT_GT(orderOf(key), orderOf(QStringLiteral("TransporteCombustibles"))) << key;
}

// Only the first control of each key is checked, which matters for keys on several controls, such
// as CuentaDifMercaderiaIVA.
TEST(Catalogue, CaptionsAndDesignTexts) {
    const std::map<QString, QString> captions = {
        {"Retail", "Aplicar configuración RETAIL"},
        {"CobranzaPFSoloEfectivo", "Cobranzas Proforma solo en Efectivo"},
        {"NOMBRE", "Razón Social:"},
        {"EstAutoAgentCpra", "Ejecutar al Iniciar el Agent SQL Server"},
        {"CuentaDifMercaderiaIVA", QStringLiteral("Cuenta de diferencia de mercadería (IVA)")},
        {"PN_NIVEL10", "Nivel 10"},
    };
    for (const auto& [key, caption] : captions)
        EXPECT_EQ(withKey(key).front()->caption, caption) << key.toStdString();

    // Design texts keep their leading blanks (" 421", " \HtmlHelp\Comercial\"), and an empty one
    // stays empty.
    const std::map<QString, QString> designTexts = {
        {"TitPresupuesto", "D30"},
        {"TitOrdenDeCompra", "D5080"},
        {"CarpetaAyuda", QStringLiteral(" \\HtmlHelp\\Comercial\\")},
        {"PN_NIVEL5", "4"},
        {"TIT_FLIA_NIVEL_1", "NIVEL 1"},
        {"PLURAL_LAYOUT_NIVEL_4", "NIVEL 1"},
        {"Sec_IdVendedor", "5"},
        {"tituloGastos", " 421"},
        {"PIVA", "21.00"},
        {"NOMBRE", ""},
    };
    for (const auto& [key, text] : designTexts) EXPECT_EQ(only(key).designText, text) << key.toStdString();
}

// Traced from the cases: "cfgRecargoTJTSinIVA" splits at case changes into cfg, Recargo, TJT, Sin,
// IVA. The first word is capitalised and mixed-case words are lower-cased, but some capital runs
// (TJT, IVA, IBX) stay while others (NP, STK) do not. A trailing digit becomes a separate word
// ("IBX password 2"), and an empty key gives an empty caption.
TEST(CaptionFromKey, MakesReadableWords) {
    const std::map<QString, QString> cases = {
        {"CuentaVentasDefaultServ", "Cuenta ventas default serv"},
        {"cfgRecargoTJTSinIVA", "Cfg recargo TJT sin IVA"},
        {"IBX_FechaDesde", "IBX fecha desde"},
        {"BLOQUEA_NP_STK_REAL_NEGATIVO", "Bloquea np stk real negativo"},
        {"ValidaCantidadPañol", "Valida cantidad pañol"},
        {"IBX_Password2", "IBX password 2"},
        {"web_email", "Web email"},
        {"", ""},
    };
    for (const auto& [key, caption] : cases)
        EXPECT_EQ(settings::captionFromKey(key), caption) << key.toStdString();
}

// Keys whose own words, split and re-cased, already are the right Spanish caption: single words and
// phrases that need no accent, article or abbreviation written out.
const QSet<QString> kPlainWordKeys = {
    "CALLE",
    "Cantidad",
    "Clase2ConIVA",
    "ColoresHabilitados",
    "CotizarBolsas",
    "Cuenta_Corriente",
    "DEPARTAMENTO",
    "Embotelladora",
    "Encomiendas",
    "FechaOperativaDiaria",
    "MezclarProformas",
    "MonotributoAlIVA",
    "NPSinAprobar",
    "NoFacturaSinStock",
    "NoFacturaVencidos",
    "NoHabilitaNPEnVentas",
    "NoHabilitaOTEnVentas",
    "NoMostrarDescuentosEnCobranzas",
    "NoUsaOtrosConceptos",
    "NoUsaServicios",
    "ObjetivosPorVolumen",
    "OfertaPorDescuento",
    "PISO",
    "PROVINCIA",
    "PideModelo",
    "PideSerie",
    "PreciosFinales",
    "RecepcionaPedidosSinViaje",
    "Rubro_Imputable",
    "SincronizaPrecios",
    "TallesHabilitados",
    "TotalManual",
    "UsaDescuentoDiferencialPorSolapa",
    "UsaFacturaProforma",
    "UsaFacturaYRemito",
    "UsaImpuestos",
    "UsaListasDePrecios",
    "UsaPresupuestosComplementarios",
    "UsaTareasExentas",
    "VendedorObligatorio",
    "localidad",
    "tema",
    "usaMatadero",
};

// Every caption must be non-empty once trimmed. A key in kPlainWordKeys must have exactly
// captionFromKey's text, and every other key must differ from it. Giving a new key its re-cased
// name as caption fails, and so does changing the caption of a listed key without removing it from
// the list.
TEST(CatalogueCaptions, EveryKeyHasAWrittenCaption) {
    for (const CatalogueEntry& e : settingsCatalogue()) {
        const std::string where = (e.isWorkstation() ? e.tag : e.key).toStdString();
        EXPECT_FALSE(e.caption.trimmed().isEmpty()) << where;
        if (e.isWorkstation()) continue;
        if (kPlainWordKeys.contains(e.key)) {
            // Listed because the written caption reads like this; a list that drifts hides nothing.
            EXPECT_EQ(e.caption, settings::captionFromKey(e.key)) << "no longer plain words: " << where;
        } else {
            EXPECT_NE(e.caption, settings::captionFromKey(e.key)) << "re-cased key as caption: " << where;
        }
    }
}

// Every control of the key is checked, not just the first one.
TEST(CatalogueCaptions, SpellOutTheKeysWords) {
    const std::map<QString, QString> captions = {
        {"AgenteDePercepcionIVA", QStringLiteral("Agente de percepción de IVA")},
        {"NOVALIDARFECHAOC", "No validar la fecha de la OC"},
        {"COT_IMPORTEMINIMO", QStringLiteral("COT: importe mínimo")},
        {"CONDIVAEMPRESA", QStringLiteral("Condición de IVA de la empresa")},
        // The form's own texts win over written ones.
        {"NOMBRE", QStringLiteral("Razón Social:")},
        {"EstHorario", QStringLiteral("Horario de Ejecución:")},
        {"CobranzaPFSoloEfectivo", "Cobranzas Proforma solo en Efectivo"},
    };
    for (const auto& [key, caption] : captions)
        for (const CatalogueEntry* e : withKey(key)) EXPECT_EQ(e->caption, caption) << key.toStdString();
}

// The tooltip is the key alone for the DATOS group, the key followed by the group in parentheses
// for any other group, and "(INI del puesto)" for a workstation box.
TEST(CatalogueCaptions, ToolTipShowsKeyAndGroupOtherThanDatos) {
    EXPECT_EQ(only(QStringLiteral("CUIT")).toolTip(), QStringLiteral("CUIT"));
    EXPECT_EQ(only(QStringLiteral("MaxDto")).toolTip(), QStringLiteral("MaxDto (VENTAS-FACTURACION)"));
    EXPECT_EQ(only(QStringLiteral("CSec_CUENTA")).toolTip(), QStringLiteral("CSec_CUENTA (VT_PROVEEDORES)"));
    EXPECT_EQ(workstationBox(QStringLiteral("USACCOSTO"))->toolTip(),
              QStringLiteral("USACCOSTO (INI del puesto)"));
}

// The captions written for the form read as an installer reads them: no key passed off as a caption, no
// English, no clipped abbreviations, and the accents of the words that carry one.
TEST(CatalogueCaptions, ReadAsSpanishWithAccents) {
    // Whole words, in any case.
    static const QRegularExpression ingles(QStringLiteral("\\b(take away|default|token|like|link|system)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A word of one to four letters followed by a period, with a blank or the start of the caption
    // before it and a blank or the end after it, as in "Nro. de". The Unicode option lets \w match
    // accented letters too.
    static const QRegularExpression recortada(QStringLiteral("(^|\\s)\\w{1,4}\\.(\\s|$)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression sinAcento(
        QStringLiteral("\\b(modulos?|articulos?|descripcion|numeros?|codigos?|ordenes|estadisticas|paginas?|"
                       "telefonos?|razon|facturacion|imputacion|condicion|direccion|configuracion|"
                       "automatic[oa]s?|electronic[oa]s?|credito|debito|minimo|maximo|ultim[oa]s?|dias|"
                       "deposito|periodo|contrasena|pais|linea|busqueda|cotizacion|numeracion|"
                       "liquidacion|depuracion|produccion|asignacion|recepcion|aplicacion)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A key passed off as a caption: its words all in capitals ("COT MODPRO", "CB DTO LIVA"), or a word
    // joined as keys are ("TurIva", "CutSystem"); the names of products keep their own spelling.
    static const QRegularExpression unida(QStringLiteral("\\b[A-Z][a-z]+[A-Z]"));
    // A caption reads as a key when it has more than one word and none of them contains a
    // lower-case letter, or when one word joins a capitalised word to a capital letter. Words are
    // runs of ASCII letters, so "COT: importe mínimo" yields COT, importe, m and nimo, which
    // contain lower case and pass; a one-word "CUIT" also passes. WhatsApp is removed first
    // because "WhatsA" would otherwise match.
    const auto comoClave = [](const QString& caption) {
        static const QRegularExpression palabra(QStringLiteral("[A-Za-z]+"));
        int palabras = 0;
        bool minuscula = false;
        for (auto it = palabra.globalMatch(caption); it.hasNext();) {
            const QString p = it.next().captured();
            ++palabras;
            if (p != p.toUpper()) minuscula = true;
        }
        return (palabras > 1 && !minuscula) ||
               unida.match(QString(caption).remove(QStringLiteral("WhatsApp"))).hasMatch();
    };
    QSet<QString> vistas;
    for (const CatalogueEntry& e : settingsCatalogue()) {
        // Captions are read by key, so a key on several controls is checked once, and keys without
        // a written caption are skipped. The check after the loop fails if no key had a written
        // caption at all.
        const QString caption = settings::writtenCaption(e.key);
        if (caption.isEmpty() || vistas.contains(e.key)) continue;
        vistas.insert(e.key);
        const std::string donde = e.key.toStdString() + ": " + caption.toStdString();
        EXPECT_FALSE(comoClave(caption)) << "the key as caption: " << donde;
        EXPECT_FALSE(ingles.match(caption).hasMatch()) << "English: " << donde;
        EXPECT_FALSE(recortada.match(caption).hasMatch()) << "clipped word: " << donde;
        EXPECT_FALSE(sinAcento.match(caption).hasMatch()) << "without its accent: " << donde;
    }
    EXPECT_FALSE(vistas.isEmpty());
}

namespace {

// The keys of one container (a page or a frame) as the layout reads them.
QStringList readingOf(const CatalogueEntry& any) {
    // A container is the exact combination of tab, inner tab, parent frame and frame. Its entries
    // are sorted by the reading field; std::sort is not stable, so entries with equal reading
    // values may come in either order.
    std::vector<const CatalogueEntry*> entries;
    for (const CatalogueEntry& e : settingsCatalogue())
        if (e.tab == any.tab && e.innerTab == any.innerTab && e.parentFrame == any.parentFrame &&
            e.frame == any.frame)
            entries.push_back(&e);
    std::sort(entries.begin(), entries.end(),
              [](const CatalogueEntry* a, const CatalogueEntry* b) { return a->reading < b->reading; });
    QStringList keys;
    for (const CatalogueEntry* e : entries) keys << e->key;
    return keys;
}

} // namespace

// Boxes that differ only by a number read in that number's order, on every page and in every frame; a
// key without a number comes before its numbered siblings ("DepositoDefault", "DepositoDefault2").
TEST(CatalogueReading, NumberedBoxesReadInTheirOrderEverywhere) {
    // Group 2 is the last run of digits, group 1 everything before it (ending in a non-digit), and
    // group 3 the non-digits after it: "Stock_Grupo1_nombre" gives stock_grupo#_nombre with 1, and
    // "DepositoDefault2" gives depositodefault# with 2.
    static const QRegularExpression lastNumber(QStringLiteral("^(.*\\D)?(\\d+)(\\D*)$"));
    QSet<QString> seen;
    for (const CatalogueEntry& e : settingsCatalogue()) {
        // One pass per container; later entries of the same container are skipped.
        const QString container =
            QStringLiteral("%1/%2/%3/%4").arg(e.tab).arg(e.innerTab, e.parentFrame, e.frame);
        if (seen.contains(container)) continue;
        seen.insert(container);
        const QStringList keys = readingOf(e);
        // kind (the key with its last number taken out) and number of every numbered key
        const auto numbered = [](const QString& k) -> std::pair<QString, int> {
            const QRegularExpressionMatch m = lastNumber.match(k);
            // A key made only of digits has nothing around its number, so it is treated as
            // unnumbered, and so is a key with no digits.
            if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(3).isEmpty())) return {};
            return {(m.captured(1) + u'#' + m.captured(3)).toLower(), m.captured(2).toInt()};
        };
        QSet<QString> kinds;
        for (const QString& k : keys) kinds.insert(numbered(k).first);
        std::map<QString, int> last; // kind -> last number read
        for (const QString& k : keys) {
            if (k.isEmpty()) continue;
            auto [kind, number] = numbered(k);
            // An unnumbered key whose lower-cased form plus # is one of the kinds joins that kind
            // with the number 0 that {} left it. For example, DepositoDefault reads as
            // depositodefault# 0 and must come before DepositoDefault2.
            if (kind.isEmpty() && kinds.contains(k.toLower() + u'#')) kind = k.toLower() + u'#';
            if (kind.isEmpty()) continue;
            const auto it = last.find(kind);
            if (it != last.end()) {
                // Numbers of one kind must strictly increase in reading order, so a repeated
                // number also fails.
                EXPECT_GT(number, it->second) << container.toStdString() << ": " << k.toStdString();
            }
            last[kind] = number;
        }
    }
}

// The three places where the form defines them out of order: each reads as a person fills it.
TEST(CatalogueReading, StockGroupsDefaultDepositsAndTheTwoIbxDatabases) {
    // Only the four stock-group boxes are compared, in reading order, ignoring the other keys of
    // the container.
    const QStringList grupos = readingOf(only(QStringLiteral("Stock_Grupo1_nombre")));
    EXPECT_EQ(grupos.filter(QStringLiteral("Stock_Grupo")),
              QStringList({"Stock_Grupo1_nombre", "Stock_Grupo2_nombre", "Stock_Grupo3_nombre",
                           "Stock_Grupo4_nombre"}));

    const QStringList stock = readingOf(only(QStringLiteral("DepositoDefault")));
    // indexOf gives -1 when the key is missing, and the assert stops the test before mid is called
    // with that value. The three default deposits must then read next to one another.
    const qsizetype primero = stock.indexOf(QStringLiteral("DepositoDefault"));
    ASSERT_GE(primero, 0);
    EXPECT_EQ(stock.mid(primero, 3), QStringList({"DepositoDefault", "DepositoDefault2", "DepositoDefault3"}))
        << stock.join(u',').toStdString();

    // The first database's boxes, then the second's ("... 2"), in the same order.
    const QStringList ibx = readingOf(only(QStringLiteral("IBX_Servidor"))).filter(QStringLiteral("IBX_"));
    QStringList primera, segunda;
    // A key ending in 2 goes to the second database with the 2 dropped, so IBX_Password2 adds
    // IBX_Password. Other keys count for the first database only when a twin with 2 exists, so
    // unpaired IBX_ keys are ignored.
    for (const QString& k : ibx) {
        if (k.endsWith(u'2'))
            segunda << k.chopped(1);
        else if (ibx.contains(k + u'2'))
            primera << k;
    }
    EXPECT_EQ(primera.size(), 6) << ibx.join(u',').toStdString();
    EXPECT_EQ(primera, segunda) << ibx.join(u',').toStdString();
    // Comparing the first database's last box with the second's first box requires the two blocks
    // not to interleave.
    EXPECT_LT(ibx.indexOf(primera.last()), ibx.indexOf(segunda.first() + u'2'))
        << ibx.join(u',').toStdString();
}
