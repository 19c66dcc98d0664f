/*
 * Writes the standard entries of TA_MENU and their TA_TAREAS grants on the shared connection
 * kv::gDB(), mostly as steps of a kv::Transaccion or as one kv::EjecutarEnTransaccion.
 * Business-type boxes go from AgregarMenusRubros through EntradasRubro to AgregarEntradasRubro,
 * which checks each entry's CLAVE, grants it to every non-group user, and only then inserts it.
 * The invoicing entries go in as one batch, guarded by an existence check, with the grants after
 * the batch. Module switches and the restaurant batch only update or conditionally insert rows.
 * The user menu is deleted and rebuilt statement by statement.
 */
#include "settings/Menus.h"

#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "settings/FormularioConfiguracion.h"

#include <QCheckBox>

namespace settings {

namespace {

using ado::quoteLiteral;

// kMenu fills the MENU column of every entry SentenciaEntradaMenu builds, kSistema fills the
// SISTEMA column of every grant, and kRestaurante is the one key that both the restaurant insert
// and its IF NOT EXISTS guard use.
const QString kMenu = QStringLiteral("KOVO");
const QString kSistema = QStringLiteral("KV000MN");
const QString kRestaurante = QStringLiteral("D6000");

// Shared by EntradasRubro("UsaModuloRestaurante") and SentenciaMenuRestaurante, so both paths
// insert the very same row.
EntradaMenu entradaRestaurante() {
    return {QStringLiteral("D60"), kRestaurante, QStringLiteral("Control de Mesas"),
            QStringLiteral("Factura"), QStringLiteral("SHELL:") + programa::kControlMesas};
}

// Looks the key up in the CLAVE column; AgregarEntradasRubro and algunaPresente rely on it to keep
// entries from being inserted twice.
bool existeEntrada(const QString& clave) {
    return kv::gDB().ExisteEnTabla(QStringLiteral("ta_menu"), clave, QStringLiteral("clave"));
}

// The step name reported when a step fails, e.g. entry D6045 "Optimizador de Cortes" gives "Menú
// D6045 (Optimizador de Cortes)"; the trim drops trailing blanks such as the one in "Pendientes de
// Entrega ".
QString nombreEntrada(const EntradaMenu& e) {
    return QStringLiteral("Menú ") + e.clave + QStringLiteral(" (") + e.nombre.trimmed() + u')';
}

// The names of the users that are not groups, as read (untrimmed). A read the database refuses throws.
QStringList usuariosSinGrupo() {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios where esgrupo = 0"), rs);
    // The error is named after the table, and no row is read from a recordset that did not open.
    if (!rs || rs->state() != ado::adStateOpen) db.LanzarPrimerError(QStringLiteral("TA_USUARIOS"));
    QStringList usuarios;
    // Names stay as read, so each grant's USUARIO matches the stored name exactly; only the step
    // names are trimmed.
    for (; !rs->eof(); rs->moveNext())
        usuarios << qinw::util().SinNulo(rs->fields(QStringLiteral("Nombre")).value());
    db.CierraRecordset(rs);
    return usuarios;
}

// Each value passes through quoteLiteral, e.g. user ANA and task D6045 give the values ANA,
// KV000MN, D6045 in that order.
QString sentenciaPermiso(const QString& usuario, const QString& tarea) {
    return QStringLiteral("INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES (") + quoteLiteral(usuario) +
           u',' + quoteLiteral(kSistema) + u',' + quoteLiteral(tarea) + u')';
}

} // namespace

// HABILITADO is the literal 1 and ORDEN is left out, so every entry built here is inserted
// enabled.
QString SentenciaEntradaMenu(const EntradaMenu& e) {
    return QStringLiteral(
               "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES(") +
           quoteLiteral(kMenu) + u',' + quoteLiteral(e.titulo) + u',' + quoteLiteral(e.clave) + u',' +
           quoteLiteral(e.nombre) + u',' + quoteLiteral(e.imagen) + u',' + quoteLiteral(e.proceso) +
           QStringLiteral(",1 )");
}

// The list order is the insertion order: under "SincronizaPrecios" the parent D0160, which has no
// process, comes before its child D016015. Any unknown key yields an empty list, so nothing is
// inserted for it.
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

// When the read of the users is refused, no grant is attempted. Otherwise a refused grant rolls
// back only its own savepoint.
void OtorgarTarea(kv::Transaccion& t, const QString& tarea) {
    QStringList usuarios;
    if (!t.PasoAparte(QStringLiteral("Permisos del menú ") + tarea, [&] { usuarios = usuariosSinGrupo(); }))
        return;
    // No grant is looked for first: one the database refuses (a repeated one under a unique key) leaves
    // the others.
    for (const QString& usuario : usuarios) {
        t.PasoAparte(
            QStringLiteral("Permiso de ") + usuario.trimmed() + QStringLiteral(" para el menú ") + tarea,
            [&] { kv::gDB().EjecutarOLanzar(sentenciaPermiso(usuario, tarea)); });
    }
}

void AgregarEntradasRubro(kv::Transaccion& t, const QString& claveOpcion) {
    for (const EntradaMenu& entrada : EntradasRubro(claveOpcion)) {
        const QString nombre = nombreEntrada(entrada);
        bool presente = true;
        // presente starts true, so an existence check that is refused skips the entry just as an
        // entry already present does; the check and the insert share the same step name.
        if (!t.PasoAparte(nombre, [&] { presente = existeEntrada(entrada.clave); }) || presente) continue;
        // Granted first, so that the menu never shows the entry to nobody; an entry the database
        // refuses keeps its grants, and a refused grant keeps the entry.
        OtorgarTarea(t, entrada.clave);
        t.PasoAparte(nombre, [&] { kv::gDB().EjecutarOLanzar(SentenciaEntradaMenu(entrada)); });
    }
}

void AgregarMenusRubros(kv::Transaccion& t, FormularioConfiguracion& form) {
    for (const QString& opcion : OpcionesRubro()) {
        // chk may give no box for the key; only Unchecked is excluded, so a partially checked box
        // adds its entries.
        const QCheckBox* casilla = form.chk(opcion);
        // A box the load could not read shows no choice of the operator's.
        if (casilla && !form.NoLeida(opcion) && casilla->checkState() != Qt::Unchecked)
            AgregarEntradasRubro(t, opcion);
    }
}

namespace {

// With electronic invoicing, D6001 has an empty process and groups D600101 and D600102. Without
// it, the same key D6001 carries "SHELL:" + kVentas itself, so exactly one entry is written, e.g.
// D6001 with SHELL:KV060.EXE. D016018 hangs under D0160, which this list does not insert.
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

// The opening comes first, then one statement per line separated by kCrLf. With an empty opening
// the text starts with kCrLf, which the in-transaction overload strips with mid.
QString loteFC(const QList<EntradaMenu>& entradas, const QString& apertura) {
    QString lote = apertura;
    for (const EntradaMenu& e : entradas) lote += core::kCrLf + SentenciaEntradaMenu(e);
    return lote;
}

} // namespace

bool HabilitarFCElectronica(bool enUso, QStringList* incompletos) {
    const QList<EntradaMenu> entradas = entradasFC(enUso);
    // Checked before any transaction opens, so false here means nothing was run.
    if (algunaPresente(entradas)) return false;
    const QString apertura =
        enUso ? QStringLiteral("BEGIN TRANSACTION") : QStringLiteral("BEGIN TRANSACTION ");
    try {
        // The batch opens the transaction; each grant inside it is a step of its own.
        return kv::EjecutarEnTransaccion(
            kv::gDB(), QStringLiteral("Facturación electrónica"),
            [&](kv::Transaccion& t) {
                // Without electronic invoicing the batch is the whole job and no grant is written.
                if (!enUso) return;
                for (const EntradaMenu& e : entradas) OtorgarTarea(t, e.clave);
            },
            incompletos, loteFC(entradas, apertura));
    } catch (const core::AppError&) {
        // Refused: nothing of the batch stays, and its error is the connection's.
        return false;
    }
}

// The existence check and the batch share one step, so a refused check or a refused batch both end
// in false with nothing written. Present entries also give false, and then no grant is attempted.
bool HabilitarFCElectronica(kv::Transaccion& transaccion, bool enUso) {
    const QList<EntradaMenu> entradas = entradasFC(enUso);
    bool presentes = false;
    const bool hecho = transaccion.PasoAparte(QStringLiteral("Facturación electrónica"), [&] {
        presentes = algunaPresente(entradas);
        if (!presentes) kv::gDB().EjecutarOLanzar(loteFC(entradas, QString()).mid(core::kCrLf.size()));
    });
    if (!hecho || presentes) return false;
    if (!enUso) return true;
    // Granted once the batch is in, each grant alone.
    for (const EntradaMenu& e : entradas) OtorgarTarea(transaccion, e.clave);
    return true;
}

// Every row whose TITULO equals the module's code gets the value, e.g. valor 2 gives "update
// ta_menu set habilitado = 2 where titulo = " followed by the quoted code.
void HabilitarModulo(kv::Transaccion& t, int valor, const QString& codigoModulo) {
    t.PasoAparte(QStringLiteral("Habilitación de los menús de ") + codigoModulo, [&] {
        kv::gDB().EjecutarOLanzar(QStringLiteral("update ta_menu set habilitado = ") +
                                  QString::number(valor) + QStringLiteral(" where titulo = ") +
                                  quoteLiteral(codigoModulo));
    });
}

// The LIKE pattern has no trailing wildcard, so only names ending in "Por Lote" match.
void HabilitarMenusPorLote(kv::Transaccion& t, int valor) {
    t.PasoAparte(QStringLiteral("Habilitación de los menús Por Lote"), [&] {
        kv::gDB().EjecutarOLanzar(QStringLiteral("update ta_menu set habilitado = ") +
                                  QString::number(valor) + QStringLiteral(" where Nombre like '%Por Lote'"));
    });
}

// One batch decides on the server: the insert when no row has CLAVE D6000, otherwise an update
// that sets HABILITADO to 1. Neither branch writes a grant.
QString SentenciaMenuRestaurante() {
    return QStringLiteral("IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE=") +
           quoteLiteral(kRestaurante) + QStringLiteral(") ") + SentenciaEntradaMenu(entradaRestaurante()) +
           QStringLiteral(" ELSE update ta_menu set habilitado = 1 where clave = ") +
           quoteLiteral(kRestaurante);
}

// Runs on its own, outside any Transaccion, and returns what EjecutaConsultaSQL reports.
bool MenuRestaurante() { return kv::gDB().EjecutaConsultaSQL(SentenciaMenuRestaurante()); }

// Built once, on the first call, and shared by every later call; ClaveTituloModulo searches it in
// this order.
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

// The key is trimmed and compared ignoring case, e.g. " modulostock" gives "TitStock".
QString ClaveTituloModulo(const QString& claveCasilla) {
    for (const InterruptorModulo& i : InterruptoresModulo()) {
        if (core::sameText(i.claveCasilla, claveCasilla.trimmed())) return i.claveTitulo;
    }
    return {};
}

namespace {

// The rebuild's statements: the two deletions, the header, then one entry per row.
QStringList sentenciasMenuUsuario(const QList<FilaMenuUsuario>& filas) {
    const QString columnas = QStringLiteral(
        "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO,ORDEN) VALUES(");
    QStringList sentencias = {
        QStringLiteral("Delete from Ta_Menu Where Titulo = 'D96'"),
        QStringLiteral("Delete from Ta_Menu Where Clave = 'D96'"),
    };
    // The header row D96 sits under TITULO 'D' and carries ORDEN 'D96'.
    sentencias << columnas + QStringLiteral("'KOVO','D','D96','Usuario','Utilidades','',1,'D96')");
    for (const FilaMenuUsuario& f : filas) {
        // The row number is zero-padded to at least three digits: row 7 gives D96007, while row
        // 1234 keeps all four digits and gives D961234.
        const QString clave =
            QStringLiteral("D96") + QStringLiteral("%1").arg(f.fila, 3, 10, QLatin1Char('0'));
        sentencias << columnas + quoteLiteral(kMenu) + QStringLiteral(",'D96',") + quoteLiteral(clave) +
                          u',' + quoteLiteral(f.nombre) + QStringLiteral(",'Utilidades',") +
                          quoteLiteral(f.proceso) + QStringLiteral(",1,'D9601')");
    }
    return sentencias;
}

// The header and the deletions come first; a row's hook runs before its entry.
constexpr int kPrimeraEntrada = 3;

void escribirMenuUsuario(const QList<FilaMenuUsuario>& filas,
                         const std::function<void(const FilaMenuUsuario&)>& antesDeFila) {
    // The statement index maps to a row only from the fourth statement on, e.g. index 5 calls the
    // hook for filas[2]. The deletions and the header get no call.
    kv::EjecutarSentencias(kv::gDB(), sentenciasMenuUsuario(filas), [&](int i) {
        if (antesDeFila && i >= kPrimeraEntrada) antesDeFila(filas[i - kPrimeraEntrada]);
    });
}

} // namespace

bool GrabarMenuUsuario(const QList<FilaMenuUsuario>& filas,
                       const std::function<void(const FilaMenuUsuario&)>& antesDeFila) {
    // A grid with no named row may be one that failed to load: the stored menu is never wiped by it.
    if (filas.isEmpty()) return true;
    return kv::EjecutarEnTransaccion(kv::gDB(), QStringLiteral("Grabar menús"),
                                     [&](kv::Transaccion&) { escribirMenuUsuario(filas, antesDeFila); });
}

void GrabarMenuUsuario(kv::Transaccion& t, const QList<FilaMenuUsuario>& filas,
                       const std::function<void(const FilaMenuUsuario&)>& antesDeFila) {
    // An empty grid opens no step at all, so nothing is named in the owner's incompletes.
    if (filas.isEmpty()) return;
    t.PasoAparte(kPasoMenuUsuario, [&] { escribirMenuUsuario(filas, antesDeFila); });
}

} // namespace settings
