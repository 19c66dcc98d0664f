#include "settings/Menus.h"

#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"

#include <QCheckBox>

namespace settings {

namespace {

using ado::quoteLiteral;

const QString kMenu = QStringLiteral("KOVO");
const QString kSistema = QStringLiteral("KV000MN");
const QString kRestaurante = QStringLiteral("D6000");

// Runs one statement; true when the database reported no error.
bool ejecutar(const QString& sql) {
    kv::DB_Dll& db = kv::gDB();
    db.EjecutaConsultaSQL(sql);
    return db.gCnn && db.gCnn->errors().empty();
}

EntradaMenu entradaRestaurante() {
    return {QStringLiteral("D60"), kRestaurante, QStringLiteral("Control de Mesas"),
            QStringLiteral("Factura"), QStringLiteral("SHELL:") + programa::kControlMesas};
}

bool existeEntrada(const QString& clave) {
    return kv::gDB().ExisteEnTabla(QStringLiteral("ta_menu"), clave, QStringLiteral("clave"));
}

// Grants the entry first, so that the menu never shows it to nobody, then inserts it.
bool insertarConPermisos(const EntradaMenu& entrada) {
    OtorgarTarea(entrada.clave);
    return ejecutar(SentenciaEntradaMenu(entrada));
}

} // namespace

QString SentenciaEntradaMenu(const EntradaMenu& e) {
    return QStringLiteral(
               "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES(") +
           quoteLiteral(kMenu) + u',' + quoteLiteral(e.titulo) + u',' + quoteLiteral(e.clave) + u',' +
           quoteLiteral(e.nombre) + u',' + quoteLiteral(e.imagen) + u',' + quoteLiteral(e.proceso) +
           QStringLiteral(",1 )");
}

QList<EntradaMenu> EntradasRubro(const QString& claveOpcion) {
    const QString shell = QStringLiteral("SHELL:");
    const auto es = [&](const char* clave) { return core::sameText(claveOpcion, QLatin1String(clave)); };
    if (es("UsaModuloRestaurante")) {
        return {entradaRestaurante(),
                {QStringLiteral("D60"), QStringLiteral("D6054"),
                 QStringLiteral("Carga de Comprobantes - MODO GRAFICO"), QStringLiteral("Factura"),
                 shell + programa::kPuntoDeVentaGrafico}};
    }
    if (es("CutSystem")) {
        return {{QStringLiteral("D60"), QStringLiteral("D6045"), QStringLiteral("Optimizador de Cortes"),
                 QStringLiteral("RtoLote"), shell + programa::kOptimizadorCortes}};
    }
    if (es("SincronizaPrecios")) {
        return {{QStringLiteral("D01"), QStringLiteral("D0160"), QStringLiteral("Interfaces"),
                 QStringLiteral("Seguridad"), QString()},
                {QStringLiteral("D0160"), QStringLiteral("D016015"),
                 QStringLiteral("Sincronizacion Listas de Precios Proveedores"), kImagenSincronizaPrecios,
                 shell + programa::kSincronizaPrecios}};
    }
    if (es("Encomiendas")) {
        return {{QStringLiteral("D60"), QStringLiteral("D6051"),
                 QStringLiteral("Carga y Control de Encomiendas"), QStringLiteral("Factura"),
                 shell + programa::kEncomiendas}};
    }
    if (es("Corralon")) {
        return {{QStringLiteral("D80"), QStringLiteral("D8056"), QStringLiteral("Pendientes de Entrega "),
                 QStringLiteral("Stock"), QStringLiteral("Shell:") + programa::kPendientesEntrega}};
    }
    return {};
}

QList<QString> OpcionesRubro() {
    return {QStringLiteral("UsaModuloRestaurante"), QStringLiteral("CutSystem"),
            QStringLiteral("SincronizaPrecios"), QStringLiteral("Encomiendas"), QStringLiteral("Corralon")};
}

void OtorgarTarea(const QString& tarea) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios where esgrupo = 0"), rs);
    if (!rs || rs->state() != ado::adStateOpen) kv::gDB().LanzarPrimerError(QStringLiteral("TA_USUARIOS"));
    QStringList sentencias;
    for (; !rs->eof(); rs->moveNext()) {
        const QString usuario = qinw::util().SinNulo(rs->fields(QStringLiteral("Nombre")).value());
        sentencias << QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES (") +
                          quoteLiteral(usuario) + u',' + quoteLiteral(kSistema) + u',' + quoteLiteral(tarea) +
                          u')';
    }
    db.CierraRecordset(rs);
    for (const QString& sql : sentencias) db.EjecutarOLanzar(sql);
}

void AgregarEntradasRubro(const QString& claveOpcion) {
    for (const EntradaMenu& entrada : EntradasRubro(claveOpcion)) {
        if (!existeEntrada(entrada.clave) && !insertarConPermisos(entrada))
            FallarConErrorDeConexion(entrada.clave);
    }
}

void AgregarMenusRubros(FormularioConfiguracion& form) {
    for (const QString& opcion : OpcionesRubro()) {
        const QCheckBox* casilla = form.chk(opcion);
        // A box the load could not read shows no choice of the operator's.
        if (casilla && !form.NoLeida(opcion) && casilla->checkState() != Qt::Unchecked)
            AgregarEntradasRubro(opcion);
    }
}

namespace {

QList<EntradaMenu> entradasFC(bool enUso) {
    const QString shell = QStringLiteral("SHELL:");
    const EntradaMenu cargaAgrupada{QStringLiteral("D60"), QStringLiteral("D6001"),
                                    QStringLiteral("Carga de Comprobantes"), QStringLiteral("Factura"),
                                    QString()};
    if (enUso)
        return {
            cargaAgrupada,
            {QStringLiteral("D6001"), QStringLiteral("D600101"), QStringLiteral("Facturación"),
             QStringLiteral("Factura"), shell + programa::kVentas},
            {QStringLiteral("D6001"), QStringLiteral("D600102"), QStringLiteral("Facturación Electrónica"),
             QStringLiteral("Factura"),
             shell + programa::kVentas + QStringLiteral(" @ParametroAdicional= FacturaElectronica")},
            {QStringLiteral("D0160"), QStringLiteral("D016018"),
             QStringLiteral("Almacenamiento de Duplicados Electrónicos"),
             QStringLiteral("AutorizacionTareas"), shell + programa::kDuplicadosElectronicos},
        };
    EntradaMenu directa = cargaAgrupada;
    directa.proceso = shell + programa::kVentas;
    return {directa};
}

// TA_MENU carries no unique key on CLAVE: an entry already present is refused here as such a key would
// refuse it, so that saving again never repeats the invoicing entries or their grants.
bool algunaPresente(const QList<EntradaMenu>& entradas) {
    for (const EntradaMenu& e : entradas) {
        if (existeEntrada(e.clave)) return true;
    }
    return false;
}

QString loteFC(const QList<EntradaMenu>& entradas, const QString& apertura) {
    QString lote = apertura;
    for (const EntradaMenu& e : entradas) lote += core::kCrLf + SentenciaEntradaMenu(e);
    return lote;
}

} // namespace

bool HabilitarFCElectronica(bool enUso) {
    const QList<EntradaMenu> entradas = entradasFC(enUso);
    if (algunaPresente(entradas)) return false;
    const QString apertura =
        enUso ? QStringLiteral("BEGIN TRANSACTION") : QStringLiteral("BEGIN TRANSACTION ");
    kv::DB_Dll& db = kv::gDB();
    bool confirmado = false;
    try {
        confirmado = kv::EjecutarEnTransaccion(
            db, QStringLiteral("Facturación electrónica"), [](kv::Transaccion&) {}, nullptr,
            loteFC(entradas, apertura));
    } catch (const core::AppError&) {
        // Refused: nothing of the batch stays, and its error is the connection's.
    }
    if (!confirmado) return false;
    if (enUso) {
        // The grants are not part of the batch: one refused leaves the others.
        for (const EntradaMenu& e : entradas) core::runIgnoringFailure([&] { OtorgarTarea(e.clave); });
    }
    return true;
}

bool HabilitarFCElectronica(kv::Transaccion& transaccion, bool enUso) {
    bool escritas = false;
    transaccion.PasoAparte(QStringLiteral("Facturación electrónica"), [&] {
        const QList<EntradaMenu> entradas = entradasFC(enUso);
        if (algunaPresente(entradas)) return;
        QString lote = loteFC(entradas, QString());
        kv::gDB().EjecutarOLanzar(lote.mid(core::kCrLf.size()));
        if (enUso) {
            for (const EntradaMenu& e : entradas) OtorgarTarea(e.clave);
        }
        escritas = true;
    });
    return escritas;
}

bool HabilitarModulo(int valor, const QString& codigoModulo) {
    return ejecutar(QStringLiteral("update ta_menu set habilitado = ") + QString::number(valor) +
                    QStringLiteral(" where titulo = ") + quoteLiteral(codigoModulo));
}

bool HabilitarMenusPorLote(int valor) {
    return ejecutar(QStringLiteral("update ta_menu set habilitado = ") + QString::number(valor) +
                    QStringLiteral(" where Nombre like '%Por Lote'"));
}

QString SentenciaMenuRestaurante() {
    return QStringLiteral("IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE=") +
           quoteLiteral(kRestaurante) + QStringLiteral(") ") + SentenciaEntradaMenu(entradaRestaurante()) +
           QStringLiteral(" ELSE update ta_menu set habilitado = 1 where clave = ") +
           quoteLiteral(kRestaurante);
}

bool MenuRestaurante() { return ejecutar(SentenciaMenuRestaurante()); }

const QList<InterruptorModulo>& InterruptoresModulo() {
    static const QList<InterruptorModulo> interruptores = {
        {QStringLiteral("ModuloPresupuesto"), QStringLiteral("TitPresupuesto")},
        {QStringLiteral("ModuloOrdenDeTrabajo"), QStringLiteral("TitOrdenDeTrabajo")},
        {QStringLiteral("ModuloOrdenDeProduccion"), QStringLiteral("TitOrdenDeProduccion")},
        {QStringLiteral("ModuloCompra"), QStringLiteral("TitCompras")},
        {QStringLiteral("ModuloOrdenDeCompra"), QStringLiteral("TitOrdenDeCompra")},
        {QStringLiteral("ModuloOrdenDePago"), QStringLiteral("TitOrdenDePago")},
        {QStringLiteral("ModuloVenta"), QStringLiteral("TitVentas")},
        {QStringLiteral("ModuloCajaYBanco"), QStringLiteral("TitCajayBancos")},
        {QStringLiteral("ModuloStock"), QStringLiteral("TitStock")},
        {QStringLiteral("ModuloContable"), QStringLiteral("TitContable")},
    };
    return interruptores;
}

QString ClaveTituloModulo(const QString& claveCasilla) {
    for (const InterruptorModulo& i : InterruptoresModulo()) {
        if (core::sameText(i.claveCasilla, claveCasilla.trimmed())) return i.claveTitulo;
    }
    return {};
}

bool GrabarMenuUsuario(const QList<FilaMenuUsuario>& filas,
                       const std::function<void(const FilaMenuUsuario&)>& antesDeFila) {
    // A grid with no named row may be one that failed to load: the stored menu is never wiped by it.
    if (filas.isEmpty()) return true;
    const QString columnas = QStringLiteral(
        "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO,ORDEN) VALUES(");
    QStringList sentencias = {
        QStringLiteral("Delete from Ta_Menu Where Titulo = 'D96'"),
        QStringLiteral("Delete from Ta_Menu Where Clave = 'D96'"),
    };
    sentencias << columnas + QStringLiteral("'KOVO','D','D96','Usuario','Utilidades','',1,'D96')");
    const int primeraEntrada = int(sentencias.size());
    for (const FilaMenuUsuario& f : filas) {
        const QString clave =
            QStringLiteral("D96") + QStringLiteral("%1").arg(f.fila, 3, 10, QLatin1Char('0'));
        sentencias << columnas + quoteLiteral(kMenu) + QStringLiteral(",'D96',") + quoteLiteral(clave) +
                          u',' + quoteLiteral(f.nombre) + QStringLiteral(",'Utilidades',") +
                          quoteLiteral(f.proceso) + QStringLiteral(",1,'D9601')");
    }
    kv::DB_Dll& db = kv::gDB();
    return kv::EjecutarEnTransaccion(db, QStringLiteral("Grabar menús"), [&](kv::Transaccion&) {
        kv::EjecutarSentencias(db, sentencias, [&](int i) {
            if (antesDeFila && i >= primeraEntrada) antesDeFila(filas[i - primeraEntrada]);
        });
    });
}

} // namespace settings
