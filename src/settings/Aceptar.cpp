#include "settings/Aceptar.h"

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "images/CarpetasImagenes.h"
#include "maintenance/Estadisticas.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "settings/CambiosEstadisticas.h"
#include "settings/Confidencialidad.h"
#include "settings/DestinosValores.h"
#include "settings/EdicionCampos.h"
#include "settings/EdicionGrillas.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GruposDepositos.h"
#include "settings/GruposStock.h"
#include "settings/Menus.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <functional>
#include <optional>

namespace settings {

namespace {

const QString kActualizando = QStringLiteral("Actualizando Datos");

using core::sameText;

QString textoDe(const QLineEdit* caja) { return caja ? caja->text().trimmed() : QString(); }

bool marcada(const QCheckBox* casilla) { return casilla && casilla->checkState() != Qt::Unchecked; }

// The image-folder option selected on "Pantalla"; -1 when none is.
int opcionImagen(const FormularioConfiguracion& f) {
    int elegida = -1;
    for (int i = 0; i < f.OptImagen.size(); ++i)
        if (f.OptImagen[i]->isChecked()) elegida = i;
    return elegida;
}

const QString kPeriodoAnalisis = QStringLiteral("STOCK_DIASANALISIS");
const QString kFacturaElectronica = QStringLiteral("UsaFCElectronica");
const QString kConfidencialidad = QStringLiteral("SS_Confidencialidad");

// What the writes decide by comparing the form with the stored settings, read at the start of the
// transaction before anything is written: a read the database refuses there fails the save once, as any
// refused read of its body, instead of deciding from a blank. Each run decides anew: a run after a
// reconnection reads the store as the rollback left it. A setting the load could not read decides
// nothing (its box shows a blank, not the setting): the effect is left undone and named afterwards.
struct Decisiones {
    bool estadisticasVentas = false;
    bool estadisticasCompras = false;
    QString renombrarGrupos;
    bool vaciarAnalisis = false;
    int opcionImagen = -1;
    bool menusFactura = false;
    bool facturaElectronica = false;
    QString descripcionCaja;
};

Decisiones decidir(FormularioConfiguracion& f) {
    Decisiones d;
    d.estadisticasVentas = EvaluaEstadisticas(f);
    d.estadisticasCompras = EvaluaEstadisticasCpra(f);
    d.renombrarGrupos = SentenciaRenombrarGrupos(f);
    const QLineEdit* periodo = f.txt(kPeriodoAnalisis);
    d.vaciarAnalisis =
        periodo && !f.NoLeida(kPeriodoAnalisis) && !sameText(kv::Cfg(kPeriodoAnalisis), periodo->text());
    d.opcionImagen = opcionImagen(f);
    d.menusFactura = !f.NoLeida(kFacturaElectronica);
    d.facturaElectronica = marcada(f.chk(kFacturaElectronica));
    if (CuentaCajaALaLista(f)) d.descripcionCaja = DescripcionCuentaCaja(f);
    return d;
}

// The confidentiality view follows the stored setting when it changed from what the form loaded; a
// setting the load could not read was neither loaded nor written, so it changed nothing.
void confidencialidad(const FormularioConfiguracion& f) {
    if (f.NoLeida(kConfidencialidad)) return;
    const QString guardada = kv::Cfg(kConfidencialidad).trimmed();
    if (sameText(guardada, QStringLiteral("NO")) && f.ConfidencialidadAlCargar)
        Crear_SS(false, EjecutarSeccionVistas);
    if (sameText(guardada, QStringLiteral("SI")) && !f.ConfidencialidadAlCargar)
        Crear_SS(true, EjecutarSeccionVistas);
}

} // namespace

const QList<EfectoDecidido>& EfectosDeAceptar() {
    static const QList<EfectoDecidido> efectos = [] {
        QList<EfectoDecidido> lista = {
            {QStringLiteral("renombrar los grupos de stock en las unidades de negocio"),
             ClavesNombresGruposStock()},
            {QStringLiteral("vaciar el análisis de ventas para stock"), {kPeriodoAnalisis}},
        };
        for (const InterruptorModulo& m : InterruptoresModulo())
            lista.append({QStringLiteral("habilitar los menús del módulo ") + m.claveCasilla,
                          {m.claveCasilla, m.claveTitulo}});
        lista.append({QStringLiteral("grabar la opción CONDIVA"), {QStringLiteral("CONDIVAEMPRESA")}});
        lista.append({QStringLiteral("grabar los grupos de depósitos"),
                      ClavesNombresGruposStock() + ClavesGruposDepositos()});
        lista.append({QStringLiteral("crear las unidades de la maderera"), ClavesMaderera()});
        for (const QString& opcion : OpcionesRubro())
            lista.append({QStringLiteral("agregar los menús de ") + opcion, {opcion}});
        lista.append({QStringLiteral("agregar los menús de facturación"), {kFacturaElectronica}});
        lista.append(
            {QStringLiteral("rehacer la vista de confidencialidad de cuentas"), {kConfidencialidad}});
        return lista;
    }();
    return efectos;
}

bool Aceptar(FormularioConfiguracion& f) {
    kv::DB_Dll& db = kv::gDB();

    // ---- 1. The checks: nothing is written until every one passes. ----------------------------------
    // An edit left open in a grid is the operator's value: committed and checked like Enter, not dropped.
    if (!EdicionesConfirmadas(f)) return false;
    if (!MenuUsuarioCompleto(f)) return false;
    // A cell its column cannot hold would be refused by the database and fail the whole save.
    if (!CeldasCabenEnSusColumnas(f)) return false;
    // So would a box's value, or a side step writing it elsewhere would leave it half stored.
    if (!CajasCabenEnSusColumnas(f)) return false;
    // And what the Accept works out itself from the form: the deposit groups' lists, the image folder.
    if (!DerivadosCaben(DerivadosDeAceptar(f, db.gDBName), f.CampoInvalido)) return false;
    // Leaving a box or a cell checks nothing, and a lookup's choice or the load put values there too:
    // every account the Accept stores is looked up here, whatever brought it.
    if (!CuentaCajaAceptable(f)) return false;
    if (!CuentasDeGrillasAceptables(f)) return false;
    if (!db.gOpenFlag) {
        ui::interaction().messageBox(QStringLiteral("No hay conexión con la base de datos."), ui::kOkOnly);
        return false;
    }
    std::optional<Decisiones> decisiones;
    Grabacion g(f);

    // ---- 2. Every database write of the Accept, in one transaction. ---------------------------------
    // The steps the save may leave undone run under their own savepoint: refused, they are rolled back
    // alone and named after the commit; everything else refused fails the whole save.
    kv::Dll_Display& cartel = kv::gCartel();
    cartel.CartelInicio(kActualizando, 0);
    QStringList pendientes;
    // A value read in the transaction that does not fit where it goes: nothing is written.
    std::optional<ValorDerivado> noCabe;
    try {
        const bool grabado = kv::EjecutarEnTransaccion(
            db, QStringLiteral("Grabar configuración"),
            [&](kv::Transaccion& t) {
                // A run after a reconnection reads the store as the rollback left it.
                kv::CfgCacheInvalidar({}, {});
                // A read that meets the transaction failed raises: no decision is taken from blanks, the
                // loss goes to the question and a reconnection decides again.
                decisiones = decidir(f);
                const Decisiones& d = *decisiones;
                noCabe.reset();
                if (CuentaCajaALaLista(f)) {
                    const ValorDerivado caja = DescripcionCajaDerivada(f, d.descripcionCaja);
                    kv::LargosEnBase largos;
                    if (!MensajeLargoValor(largos, caja).isEmpty()) {
                        noCabe = caja;
                        return;
                    }
                }
                // The background lives in the workstation INI and the logo table; this row is always blanked.
                GrabaCfgAparte(t, QStringLiteral("ImgFondo"), QString());
                // Settings the load could not read keep their stored values (f.NoLeida).
                const QString rutaImagenes = QStringLiteral("RutaImagenes");
                if (!f.NoLeida(rutaImagenes))
                    t.PasoAparte(QStringLiteral("Opción ") + rutaImagenes, {rutaImagenes}, [&] {
                        if (!images::GrabarRutaImagen(d.opcionImagen, db.gDBName))
                            FallarConErrorDeConexion(rutaImagenes);
                    });
                for (const auto& [clave, caja] :
                     {std::pair{QStringLiteral("CuentaDifMercaderia"), f.TxtCtaDifMercaderia},
                      std::pair{QStringLiteral("CuentaDifMercaderiaIVA"), f.TxtCtaDifMercaderiaIVA}}) {
                    if (!f.NoLeida(clave)) GrabaCfgAparte(t, clave, textoDe(caja));
                }
                if (!d.renombrarGrupos.isEmpty())
                    t.PasoAparte(QStringLiteral("Renombrar los grupos de depósitos"),
                                 [&] { EjecutarOFallar(d.renombrarGrupos); });
                if (d.vaciarAnalisis)
                    t.PasoAparte(QStringLiteral("Vaciar el análisis de ventas para stock"), [&] {
                        EjecutarOFallar(QStringLiteral("TRUNCATE TABLE AC_VentasFormTStock"));
                    });
                g.pasadaGenerica(t);
                g.clavesFijas(t);
                g.cuentasValesARendir(d.descripcionCaja);
                g.menuUsuario(t);
                g.imputaciones(t);
                g.reportes();
                g.gruposDepositos();
                g.cierreCaja(t);
                g.mensajeCajero(t);
                CrearUnidadesMaderera(t, f);
                AgregarMenusRubros(t, f);
                // Entries already there are no failure; a refused batch is rolled back alone.
                if (d.menusFactura) HabilitarFCElectronica(t, d.facturaElectronica);
            },
            &pendientes);
        kv::CfgCacheInvalidar({}, {});
        // Left after the lost connection's question: the operator has answered, nothing more to say.
        if (!grabado) {
            cartel.CartelCerrar();
            return false;
        }
        if (noCabe) {
            cartel.CartelCerrar();
            DerivadosCaben({*noCabe}, f.CampoInvalido);
            return false;
        }
    } catch (const core::AppError& error) {
        kv::CfgCacheInvalidar({}, {});
        cartel.CartelCerrar();
        g.informar(error);
        return false;
    }
    cartel.CartelCerrar();
    AvisarNoGrabadas(f.ClavesNoLeidas, EfectosNoHechos(EfectosDeAceptar(), f.ClavesNoLeidas));
    const Decisiones& d = *decisiones;

    // ---- 3. The workstation files, once the rows are committed; then one word on what was left. -----
    const auto archivo = [&](const std::function<void()>& grabar) {
        try {
            grabar();
        } catch (const core::AppError& error) {
            pendientes << error.description();
        }
    };
    archivo([&] { g.casillasPuesto(); });
    archivo([&] { g.fondo(); });
    archivo([&] { g.textosPresupuesto(); });
    if (!pendientes.isEmpty()) {
        ui::interaction().messageBox(
            QStringLiteral("La configuración quedó grabada en la base de datos, pero no se pudo completar:") +
                core::kCrLf + core::kCrLf + pendientes.join(core::kCrLf),
            ui::kOkOnly | ui::kExclamation, QStringLiteral("Aviso al operador"));
    }

    // ---- 4. What no transaction can hold: each step tells its own failure. --------------------------
    confidencialidad(f);
    if (d.estadisticasVentas) kv::InstalarEstadisticasVentas();
    if (d.estadisticasCompras) kv::InstalarEstadisticasCompras();
    return true;
}

} // namespace settings
