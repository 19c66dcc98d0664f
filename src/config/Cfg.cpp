#include "config/Cfg.h"

#include "config/Errores.h"
#include "config/Programa.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

#include <QHash>
#include <QPair>

#include <functional>
#include <optional>
#include <vector>

namespace kv {

QString gTablaConfiguracion;

namespace {

using ado::quoteLiteral;

// The cache: created on first use; complete once the whole table is in.
std::optional<QHash<QString, QPair<QString, QString>>> gCacheCfg;
bool gCacheCfgCompleta = false;

const QString kTablaPorDefecto = QStringLiteral("TA_CONFIGURACION");
const QString kFaltante = QStringLiteral(" ");

void tablaPorDefecto() {
    if (gTablaConfiguracion.trimmed().isEmpty()) gTablaConfiguracion = kTablaPorDefecto;
}

bool esGrupoDatos(const QString& grupo) { return core::sameText(grupo, QStringLiteral("DATOS")); }

// "SELECT <columnas> FROM <tabla> with(nolock)  WHERE CLAVE = '<clave>'"
QString porClave(const QString& columnas, const QString& tabla, const QString& clave) {
    return QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + tabla +
           QStringLiteral(" with(nolock)  WHERE CLAVE = ") + quoteLiteral(clave);
}

// The readers look the key up trimmed.
QString lecturaPorClave(const QString& tabla, const QString& clave) {
    return porClave(QStringLiteral("VALOR, valoraux"), tabla, clave.trimmed());
}

// The fiscal-year date keys are read with the whole statement in upper case.
QString conReglaDeFechas(const QString& clave, const QString& sql) {
    const QString k = clave.trimmed().toUpper();
    return k == u"[FECHA DESDE]" || k == u"[FECHA HASTA]" ? sql.toUpper() : sql;
}

QString valorMostrado(const QString& clave, const QString& valor) {
    if (core::sameText(clave, QStringLiteral("THEME")) && valor.trimmed().isEmpty())
        return QStringLiteral("1");
    return valor;
}

} // namespace

struct CargaCfg::Datos {
    QStringList claves; // upper-cased, in the order first refused
    QSet<QString> conjunto;
    QStringList otros;
    QStringList motivos; // each refusal's reason once, in the order first given
    Datos* anterior = nullptr;
};

namespace {

CargaCfg::Datos* gCargaActiva = nullptr;

void anotarMotivo(CargaCfg::Datos& d, const QString& motivo) {
    const QString m = motivo.trimmed();
    if (!m.isEmpty() && !d.motivos.contains(m)) d.motivos << m;
}

void anotarEn(CargaCfg::Datos& d, const QString& que, const QString& motivo, bool esClave) {
    anotarMotivo(d, motivo);
    if (!esClave) {
        if (!d.otros.contains(que)) d.otros << que;
        return;
    }
    const QString clave = que.trimmed().toUpper();
    if (d.conjunto.contains(clave)) return;
    d.conjunto.insert(clave);
    d.claves << clave;
}

// The box's answer as the readers take it: Ignore goes on, anything else leaves. A read inside a
// transaction that failed leaves without a box: the transaction's owner asks the operator, and inside
// the owner's body the read raises the failure (DB_Dll::LanzarSiTransaccionFallida). During a
// load the key is noted instead, and the load says so once. A recordset the database refused has shown
// its refusal already (AbrirRecordset): what fails after it is its consequence, not a second question,
// and the answer given there decides.
core::Reporter lectorSinReintento(const QString& rutina, const QString& clave) {
    return [rutina, clave](const core::AppError& e) {
        DB_Dll& db = gDB();
        db.LanzarSiTransaccionFallida();
        if (db.TransaccionFallida()) return int(core::kAbort);
        // Inside an owner's body the refusal goes on to the owner, which tells it once: the body must not
        // go on with an empty value.
        if (db.EnCuerpoDeTransaccion()) LanzarLecturaRechazada(e, clave);
        if (gCargaActiva) {
            anotarEn(*gCargaActiva, clave, e.description(), true);
            return int(core::kAbort);
        }
        if (db.RechazoApertura())
            return db.RespuestaRechazo() == core::kIgnore ? int(core::kIgnore) : int(core::kAbort);
        const int respuesta = TratamientoErrores(e, 18, rutina);
        return respuesta == core::kIgnore ? int(core::kIgnore) : int(core::kAbort);
    };
}

// The readers' steps on one recordset: open `sql` read-only, hand it to `leer`
// (open, maybe past its last row), close it, then the steps `despues`. When
// the reporter's answer leaves, the recordset is closed and the result is false.
bool leerRecordset(DB_Dll& db, const QString& sql, const std::function<void(ado::Recordset&)>& leer,
                   const std::vector<core::Step>& despues, const core::Reporter& reporter) {
    ado::RecordsetPtr rs;
    std::vector<core::Step> pasos = {
        [&] {
            // During a load a refused read is noted, not asked about (see CargaCfg).
            std::optional<DB_Dll::RechazosCallados> callados;
            if (gCargaActiva) callados.emplace(db);
            db.AbrirRecordset(sql, rs, db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        },
        [&] {
            db.ExigirAbierto(rs);
            leer(*rs);
        },
        [&] { db.CierraRecordset(rs); },
    };
    pasos.insert(pasos.end(), despues.begin(), despues.end());
    if (core::runSteps(pasos, reporter)) return true;
    db.CierraRecordset(rs);
    return false;
}

// VALOR and VALORAUX of the row; a setting that does not exist reads " " without VALORAUX.
void leerValorYAux(ado::Recordset& rs, QString& valor, QString& valorAux) {
    if (rs.eof()) {
        valor = kFaltante;
        valorAux.clear();
        return;
    }
    valor = qinw::util().SinNulo(rs.fields(QStringLiteral("VALOR")).value());
    valorAux = qinw::util().SinNulo(rs.fields(QStringLiteral("valoraux")).value());
}

QString textoDeValor(const QVariant& valor, bool recortar) {
    const QString texto = qinw::util().SinNulo(valor);
    return recortar ? texto.trimmed() : texto;
}

// The write of GrabaCfg and GrabaCfgQZ on one data-access object: every step
// runs, failures are skipped and noted. GrabaCfg trims VALORAUX only with
// Recortar; GrabaCfgQZ always does (recortarAux).
bool grabarFila(DB_Dll& db, const QString& sql, const QString& Clave, const QVariant& Valor,
                const QString& ValorAux, bool PoliticaNegocio, const QString& Grupo, bool Recortar,
                bool recortarAux, bool Borrar) {
    ado::RecordsetPtr rs;
    bool fallo = false;
    bool borrado = false;
    const std::vector<core::Step> pasos = {
        [&] {
            db.AbrirRecordset(sql, rs, db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
            if (!rs) rs = std::make_shared<ado::Recordset>();
            db.ExigirAbierto(rs);
        },
        [&] {
            if (!Borrar) return;
            borrado = true;
            if (!rs->eof()) rs->deleteCurrent();
        },
        [&] {
            if (!borrado && rs->eof()) rs->addNew();
        },
        [&] {
            if (!borrado) rs->fields(QStringLiteral("Grupo")).setValue(qinw::util().SinNulo(Grupo));
        },
        [&] {
            if (!borrado)
                rs->fields(QStringLiteral("Clave")).setValue(qinw::util().SinNulo(Clave.trimmed().toUpper()));
        },
        [&] {
            if (!borrado) rs->fields(QStringLiteral("valor")).setValue(textoDeValor(Valor, Recortar));
        },
        [&] {
            if (!borrado) rs->fields(QStringLiteral("PoliticaNegocio")).setValue(PoliticaNegocio);
        },
        [&] {
            if (!borrado && !ValorAux.isEmpty())
                rs->fields(QStringLiteral("ValorAux")).setValue(recortarAux ? ValorAux.trimmed() : ValorAux);
        },
        [&] {
            if (!borrado) rs->update();
        },
        [&] { db.CierraRecordset(rs); },
    };
    // A write lost with its connection outside any transaction is written once more, as a read is read
    // again: the recordset's open reconnects first, and the row is found by its key, so the second
    // write never doubles it. Inside a transaction the loss is its owner's to settle.
    const bool enTransaccion = db.ProfundidadTransaccion() > 0;
    for (int intento = 0;; ++intento) {
        bool perdida = false;
        fallo = false;
        borrado = false;
        core::runSteps(pasos, [&](const core::AppError& error) {
            fallo = true;
            perdida = perdida || DB_Dll::isLostConnection(error);
            return int(core::kIgnore);
        });
        if (!fallo || !perdida || enTransaccion || intento > 0) return !fallo;
    }
}

// ---- the settings read once (LecturaUnicaCfg) -----------------------------------------------------

struct FilaCfg {
    QString valor;
    QString aux;
};

struct LecturaEnMemoria {
    const ado::Connection* conexion = nullptr;
    unsigned long long operaciones = 0; // ado::operationCount() right after the read
    QString tabla;
    QHash<QString, FilaCfg> porClave;       // collation key of CLAVE: its first row
    QHash<QString, FilaCfg> porClaveYGrupo; // the same with GRUPO's key after a NUL
};

std::optional<LecturaEnMemoria> gLectura;

QString claveYGrupo(const QString& clave, const QString& grupo) { return clave + QChar(u'\0') + grupo; }

// The read, when it can be trusted still for this data-access object and table.
const LecturaEnMemoria* lecturaVigente(const DB_Dll& db) {
    if (!gLectura || !db.gOpenFlag || !db.gCnn || db.gCnn.get() != gLectura->conexion ||
        db.TransaccionFallida() || ado::operationCount() != gLectura->operaciones ||
        gTablaConfiguracion != gLectura->tabla)
        return nullptr;
    return &*gLectura;
}

// The first row the reader's statement "... WHERE CLAVE = <key> [AND GRUPO = <group>]" finds: the
// statement's own rule for the fiscal-year keys included (the whole text in upper case).
const FilaCfg* filaEnMemoria(const LecturaEnMemoria& l, const QString& clave, const QString& grupo,
                             bool porGrupo) {
    const QString sql = conReglaDeFechas(clave, QStringLiteral("x"));
    const bool mayusculas = sql != u"x";
    QString k = clave.trimmed();
    QString g = grupo;
    if (mayusculas) {
        k = k.toUpper();
        g = g.toUpper();
    }
    const auto fila =
        porGrupo ? l.porClaveYGrupo.constFind(claveYGrupo(ado::collationKey(k), ado::collationKey(g)))
                 : l.porClave.constFind(ado::collationKey(k));
    return fila == (porGrupo ? l.porClaveYGrupo.constEnd() : l.porClave.constEnd()) ? nullptr : &*fila;
}

// A text the statement would refuse (NUL) goes to the statement, so that the refusal is reported.
bool respondibleEnMemoria(const QString& clave, const QString& grupo) {
    return !clave.contains(QChar(u'\0')) && !grupo.contains(QChar(u'\0'));
}

} // namespace

LecturaUnicaCfg::LecturaUnicaCfg() {
    if (gLectura) return;
    DB_Dll& db = gDB();
    if (!db.gOpenFlag || !db.gCnn || db.gCnn->state() != ado::adStateOpen || !db.gCnn->isFileDatabase() ||
        db.TransaccionFallida())
        return;
    tablaPorDefecto();
    // In the order of the index the readers' statements run on (key, group), rows of equal key and
    // group in the order they were stored: the first row of a key here is the one its reader finds.
    const QString sql =
        db.SS_TSinonimos(QStringLiteral("SELECT CLAVE, GRUPO, VALOR, VALORAUX FROM ") + gTablaConfiguracion +
                         QStringLiteral(" with(nolock) ORDER BY CLAVE, GRUPO"));
    LecturaEnMemoria l;
    try {
        ado::Recordset rs;
        rs.setCursorLocation(ado::adUseClient);
        rs.open(sql, *db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        const qinw::QinWUtil& u = qinw::util();
        l.porClave.reserve(int(rs.recordCount()));
        l.porClaveYGrupo.reserve(int(rs.recordCount()));
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.fields(0).isNull()) continue; // no key matches a NULL
            const QString clave = ado::collationKey(u.SinNulo(rs.fields(0).value()));
            const FilaCfg fila{u.SinNulo(rs.fields(2).value()), u.SinNulo(rs.fields(3).value())};
            if (!l.porClave.contains(clave)) l.porClave.insert(clave, fila);
            if (rs.fields(1).isNull()) continue;
            const QString ambas = claveYGrupo(clave, ado::collationKey(u.SinNulo(rs.fields(1).value())));
            if (!l.porClaveYGrupo.contains(ambas)) l.porClaveYGrupo.insert(ambas, fila);
        }
    } catch (const core::AppError&) {
        return; // the readers query the table, and report what fails there
    }
    l.conexion = db.gCnn.get();
    l.operaciones = ado::operationCount();
    l.tabla = gTablaConfiguracion;
    gLectura = std::move(l);
    propia_ = true;
}

LecturaUnicaCfg::~LecturaUnicaCfg() {
    if (propia_) gLectura.reset();
}

CargaCfg::CargaCfg() : d_(std::make_unique<Datos>()) {
    d_->anterior = gCargaActiva;
    gCargaActiva = d_.get();
}

CargaCfg::~CargaCfg() {
    gCargaActiva = d_->anterior;
    if (!gCargaActiva) return;
    for (const QString& motivo : std::as_const(d_->motivos)) anotarMotivo(*gCargaActiva, motivo);
    for (const QString& clave : std::as_const(d_->claves)) anotarEn(*gCargaActiva, clave, {}, true);
    for (const QString& otro : std::as_const(d_->otros)) anotarEn(*gCargaActiva, otro, {}, false);
}

bool CargaCfg::Externa() const { return !d_->anterior; }

void CargaCfg::Anotar(const QString& que, const QString& motivo, bool esClave) {
    anotarEn(*d_, que, motivo, esClave);
}

const QStringList& CargaCfg::NoLeidas() const { return d_->claves; }

bool CargaCfg::NoLeida(const QString& clave) const {
    return d_->conjunto.contains(clave.trimmed().toUpper());
}

bool CargaCfg::Completa() const { return d_->claves.isEmpty() && d_->otros.isEmpty(); }

QString CargaCfg::Motivo() const { return d_->motivos.join(core::kCrLf); }

bool CargaCfg::Dicho(const QString& motivo) const { return d_->motivos.contains(motivo.trimmed()); }

void CargaCfg::Avisar(const QString& antes) const {
    if (Completa()) return;
    QStringList partes;
    if (!antes.isEmpty()) partes << antes;
    const QStringList& claves = d_->claves;
    if (!claves.isEmpty()) {
        constexpr int kNombradas = 15;
        QString texto =
            (claves.size() == 1 ? QStringLiteral("No se pudo leer de la base de datos la opción ")
                                : QStringLiteral("No se pudieron leer de la base de datos %1 opciones "
                                                 "de la configuración: ")
                                      .arg(claves.size())) +
            claves.mid(0, kNombradas).join(QStringLiteral(", "));
        if (claves.size() > kNombradas) texto += QStringLiteral(" y %1 más").arg(claves.size() - kNombradas);
        partes << texto + u'.';
    }
    if (!d_->otros.isEmpty())
        partes << QStringLiteral("No se pudo leer ") + d_->otros.join(QStringLiteral(", ")) + u'.';
    if (!d_->motivos.isEmpty()) partes << QStringLiteral("Motivo: ") + Motivo();
    if (!claves.isEmpty())
        partes << (claves.size() == 1
                       ? QStringLiteral("La opción queda marcada como no leída: al aceptar no "
                                        "se graba y conserva el valor guardado.")
                       : QStringLiteral("Las opciones quedan marcadas como no leídas: al aceptar "
                                        "no se graban y conservan el valor guardado."));
    ui::interaction().messageBox(partes.join(core::kCrLf + core::kCrLf), ui::kOkOnly | ui::kExclamation,
                                 QStringLiteral("Aviso al operador"));
}

ClavesNoLeidas::ClavesNoLeidas(const CargaCfg& carga)
    : claves_(carga.NoLeidas().cbegin(), carga.NoLeidas().cend()) {}

void ClavesNoLeidas::Agregar(const CargaCfg& carga) {
    for (const QString& clave : carga.NoLeidas()) claves_.insert(clave);
}

bool ClavesNoLeidas::Contiene(const QString& clave) const {
    return claves_.contains(clave.trimmed().toUpper());
}

QStringList ClavesNoLeidas::Ordenadas() const {
    QStringList lista(claves_.cbegin(), claves_.cend());
    lista.sort();
    return lista;
}

void LanzarLecturaRechazada(const core::AppError& rechazo, const QString& clave) {
    // The database's own words first, as every refusal the owner tells; the setting after them.
    QString texto = rechazo.description().trimmed();
    if (!texto.isEmpty() && !texto.endsWith(u'.')) texto += u'.';
    texto += QStringLiteral(" No se pudo leer la opción ") + clave.trimmed().toUpper() + u'.';
    if (const auto* e = dynamic_cast<const ado::Error*>(&rechazo))
        throw ado::Error(e->number(), texto, e->source(), e->nativeError(), e->sqlState());
    throw core::AppError(rechazo.number(), texto, rechazo.source());
}

bool AnotarNoLeido(const QString& que, const QString& motivo, bool esClave) {
    if (!gCargaActiva) return false;
    anotarEn(*gCargaActiva, que, motivo, esClave);
    return true;
}

bool CfgNoLeida(const QString& clave) {
    const QString k = clave.trimmed().toUpper();
    for (const CargaCfg::Datos* d = gCargaActiva; d; d = d->anterior) {
        if (d->conjunto.contains(k)) return true;
    }
    return false;
}

QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo) {
    DB_Dll& db = gDB();
    if (!db.gOpenFlag) return {};
    tablaPorDefecto();

    if (EsProgramaVentas()) {
        QString valor;
        QString aux;
        if (CfgCacheObtener(Clave, valor, aux, Grupo)) {
            ValorAux = aux;
            return valor;
        }
    }

    if (const LecturaEnMemoria* l = lecturaVigente(db); l && respondibleEnMemoria(Clave, Grupo)) {
        const FilaCfg* fila = filaEnMemoria(*l, Clave, Grupo, !esGrupoDatos(Grupo));
        QString resultado = fila ? fila->valor : kFaltante;
        ValorAux = fila ? fila->aux : QString();
        resultado = valorMostrado(Clave, resultado);
        if (EsProgramaVentas()) CfgCacheGuardar(Clave, resultado, ValorAux, Grupo);
        return resultado;
    }

    QString sql = lecturaPorClave(gTablaConfiguracion, Clave);
    if (!esGrupoDatos(Grupo)) sql += QStringLiteral(" AND GRUPO =") + quoteLiteral(Grupo);
    sql = conReglaDeFechas(Clave, sql);

    QString resultado;
    const bool completo = leerRecordset(
        db, sql, [&](ado::Recordset& rs) { leerValorYAux(rs, resultado, ValorAux); },
        {
            [&] { resultado = valorMostrado(Clave, resultado); },
            [&] {
                if (EsProgramaVentas()) CfgCacheGuardar(Clave, resultado, ValorAux, Grupo);
            },
        },
        lectorSinReintento(QStringLiteral("Cfg"), Clave));
    return completo ? resultado : QString();
}

QString Cfg(const QString& Clave, const QString& Grupo) {
    QString aux;
    return Cfg(Clave, aux, Grupo);
}

QString CfgAux(const QString& Clave, const QString& Valor) {
    DB_Dll& db = gDB();
    tablaPorDefecto();
    if (const LecturaEnMemoria* l = lecturaVigente(db);
        l && Valor.isEmpty() && respondibleEnMemoria(Clave, {})) {
        const FilaCfg* fila = filaEnMemoria(*l, Clave, {}, false);
        return fila ? fila->aux : kFaltante;
    }
    QString sql = lecturaPorClave(gTablaConfiguracion, Clave);
    if (!Valor.isEmpty()) sql += QStringLiteral(" AND VALOR = ") + quoteLiteral(Valor);
    sql = conReglaDeFechas(Clave, sql);

    QString resultado;
    const bool completo = leerRecordset(
        db, sql,
        [&](ado::Recordset& rs) {
            resultado =
                rs.eof() ? kFaltante : qinw::util().SinNulo(rs.fields(QStringLiteral("Valoraux")).value());
        },
        {}, lectorSinReintento(QStringLiteral("CfgAux"), Clave));
    return completo ? resultado : QString();
}

bool GrabaCfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool Recortar, bool Borrar) {
    // A blank table name would only make the write fail; the readers' default serves here too.
    tablaPorDefecto();
    QString sql = porClave(QStringLiteral("*"), gTablaConfiguracion, Clave);
    if (!esGrupoDatos(Grupo)) sql += QStringLiteral(" AND GRUPO = ") + quoteLiteral(Grupo);
    const bool escrito =
        grabarFila(gDB(), sql, Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, Recortar, Borrar);
    CfgCacheInvalidar(Clave, Grupo);
    return escrito;
}

void GrabaCfgOLanzar(const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                     bool PoliticaNegocio, const QString& Grupo, bool Recortar) {
    if (!GrabaCfg(Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, false))
        gDB().LanzarPrimerError(QStringLiteral("No se pudo grabar la configuración ") + Clave + u'.');
}

bool GrabarOpcionesJuntas(const QString& rutina, const QString& grabacion,
                          const QList<std::pair<QString, QString>>& opciones, QString& motivo,
                          const QString& grupo) {
    motivo.clear();
    // The setting being written while a refusal comes: none before the first and after the last, where
    // what the database refuses is the transaction's opening or its commit.
    QString enCurso;
    try {
        const bool grabado = EjecutarEnTransaccion(gDB(), rutina, [&](Transaccion&) {
            for (const auto& [clave, valor] : opciones) {
                enCurso = clave;
                GrabaCfgOLanzar(clave, valor, {}, false, grupo);
                enCurso.clear();
            }
        });
        CfgCacheInvalidar({}, {});
        return grabado;
    } catch (const core::AppError& error) {
        CfgCacheInvalidar({}, {});
        motivo = QStringLiteral("No se pudo grabar ") + (enCurso.isEmpty() ? grabacion : enCurso) +
                 QStringLiteral(": ") + ado::maskSecrets(error.description());
        return false;
    }
}

QString CfgQZ(const QString& Clave, QString& ValorAux) {
    DB_Dll& db = gDBEstadisticas();
    const QString sql = conReglaDeFechas(Clave, lecturaPorClave(kTablaPorDefecto, Clave));

    QString resultado;
    // Only CfgQZ honours Retry: the box's answer reaches the steps as it is.
    const bool completo = leerRecordset(
        db, sql, [&](ado::Recordset& rs) { leerValorYAux(rs, resultado, ValorAux); },
        {[&] { resultado = valorMostrado(Clave, resultado); }},
        [](const core::AppError& e) { return TratamientoErrores(e, 18, QStringLiteral("CfgQZ")); });
    return completo ? resultado : QString();
}

bool GrabaCfgQZ(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool Recortar) {
    const QString sql = porClave(QStringLiteral("*"), kTablaPorDefecto, Clave);
    return grabarFila(gDBEstadisticas(), sql, Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recortar, true,
                      false);
}

QString ClaveCacheCfg(const QString& Clave, const QString& Grupo) {
    tablaPorDefecto();
    return gTablaConfiguracion.trimmed().toUpper() + u'|' + Grupo.trimmed().toUpper() + u'|' +
           Clave.trimmed().toUpper();
}

void AsegurarCacheCfg() {
    if (!gCacheCfg) gCacheCfg.emplace();
}

bool CfgCacheObtener(const QString& Clave, QString& Valor, QString& ValorAux, const QString& Grupo) {
    AsegurarCacheCfg();
    const auto entrada = gCacheCfg->constFind(ClaveCacheCfg(Clave, Grupo));
    if (entrada == gCacheCfg->constEnd()) return false;
    Valor = entrada->first;
    ValorAux = entrada->second;
    return true;
}

void CfgCacheGuardar(const QString& Clave, const QString& Valor, const QString& ValorAux,
                     const QString& Grupo) {
    AsegurarCacheCfg();
    gCacheCfg->insert(ClaveCacheCfg(Clave, Grupo), {Valor, ValorAux});
}

void CfgCacheInvalidar(const QString& Clave, const QString& Grupo) {
    if (!gCacheCfg) return;
    if (!Clave.trimmed().isEmpty()) {
        gCacheCfg->remove(ClaveCacheCfg(Clave, Grupo));
        return;
    }
    gCacheCfg->clear();
    gCacheCfgCompleta = false;
}

void CfgCachePrecargarConfiguracion(bool Forzar) {
    DB_Dll& db = gDB();
    if (!EsProgramaVentas() || !db.gOpenFlag) return;
    tablaPorDefecto();
    AsegurarCacheCfg();
    if (gCacheCfgCompleta && !Forzar) return;

    gCacheCfg->clear();
    const QString sql = QStringLiteral(
                            "SELECT CLAVE, GRUPO,"
                            " CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR,"
                            " CASE WHEN DATALENGTH(VALORAUX) > 8000 THEN NULL ELSE VALORAUX END AS VALORAUX,"
                            " CASE WHEN DATALENGTH(VALOR) > 8000 OR DATALENGTH(VALORAUX) > 8000"
                            " THEN 1 ELSE 0 END AS Excedido,"
                            " DATALENGTH(VALOR) AS BytesValor, DATALENGTH(VALORAUX) AS BytesValorAux FROM ") +
                        gTablaConfiguracion + QStringLiteral(" with(nolock)");
    ado::RecordsetPtr rs;
    const bool completa = core::runSteps(
        {[&] {
            db.AbrirRecordset(sql, rs, db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            db.ExigirAbierto(rs);
            const qinw::QinWUtil& u = qinw::util();
            for (; !rs->eof(); rs->moveNext()) {
                QString grupo = u.SinNulo(rs->fields(QStringLiteral("GRUPO")).value()).trimmed();
                if (grupo.isEmpty()) grupo = QStringLiteral("DATOS");
                if (ValorNumerico(u.SinNulo(rs->fields(QStringLiteral("Excedido")).value())) == 1.0) continue;
                CfgCacheGuardar(u.SinNulo(rs->fields(QStringLiteral("CLAVE")).value()),
                                u.SinNulo(rs->fields(QStringLiteral("VALOR")).value()),
                                u.SinNulo(rs->fields(QStringLiteral("VALORAUX")).value()), grupo);
            }
        }},
        [](const core::AppError&) { return int(core::kAbort); });
    db.CierraRecordset(rs);
    if (completa) gCacheCfgCompleta = true;
}

} // namespace kv
