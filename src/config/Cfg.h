#pragma once

// The configuration store: every database-wide setting is one row of
// TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX, DESCRIPCION,
// PoliticaNegocio, fechahora_grabacion, FechaHora_Modificacion).
//
// Rules the whole program relies on:
// - With the group "DATOS" (any case) a key is found in any group; with any
//   other group by key and group. Keys are matched ignoring case.
// - A setting that does not exist reads as one blank (" ").
// - GrabaCfg stores the key trimmed and upper-cased, and never clears
//   VALORAUX (an empty auxiliary value leaves the stored one).
// - A GrabaCfg whose connection is lost outside a transaction is written once
//   more after the reconnection, as a read is; inside one it fails as it is.
//
// Every value reaches the statements as ado::quoteLiteral, so a quote in a
// key, group or value neither breaks nor changes a statement.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace core {
class AppError;
}

namespace kv {

// The settings table the readers and GrabaCfg name. Empty at first; the
// readers default it to "TA_CONFIGURACION", the start-up preload sets
// "ta_configuracion".
extern QString gTablaConfiguracion;

// The value of a setting, handing back its VALORAUX in ValorAux. " " (and an
// empty ValorAux) when it does not exist; empty at once (ValorAux untouched)
// when the shared connection is not open. The key "THEME" missing or empty
// reads "1". An error goes to TratamientoErrores ("Cfg"): Ignore goes on with
// the next step, any other answer gives an empty text.
QString Cfg(const QString& Clave, QString& ValorAux, const QString& Grupo = QStringLiteral("DATOS"));
// The same, for callers that do not want VALORAUX.
QString Cfg(const QString& Clave, const QString& Grupo = QStringLiteral("DATOS"));

// VALORAUX of the key (of its row whose VALOR equals Valor when Valor is not
// empty), whatever the group; " " when there is no such row. Errors as Cfg,
// routine "CfgAux".
QString CfgAux(const QString& Clave, const QString& Valor = {});

// Inserts or updates the setting (or deletes it with Borrar): GRUPO = Grupo,
// CLAVE = the key trimmed and upper-cased, VALOR = the value's text (trimmed
// with Recortar), PoliticaNegocio, and VALORAUX only when ValorAux is not
// empty. With "DATOS" the row found may belong to any group and is rewritten
// with that group. Every failing step is skipped without a word, as callers
// expect; the result tells the callers that look whether everything was
// written (deleting a key that does not exist is a success).
bool GrabaCfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
              bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"),
              bool Recortar = true, bool Borrar = false);
// GrabaCfg for the body of a transaction's owner, whose save is all or nothing: a setting not stored
// throws the connection's first error (DB_Dll::LanzarPrimerError; "No se pudo grabar la configuración
// <key>." when it holds none), so that the body stops there and the owner's transaction is rolled back.
void GrabaCfgOLanzar(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
                     bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"),
                     bool Recortar = true);
// A form's save of several settings (key, value), all or none: each stored with GrabaCfgOLanzar, in one
// transaction named `rutina` (EjecutarEnTransaccion). True when committed. False when nothing was stored:
// the operator left at the lost link's question, which said so (`motivo` empty), or the database refused,
// and `motivo` is the one message to show: "No se pudo grabar ", then the setting the database refused, or
// `grabacion` (the save's own name) when it refused the transaction itself, its opening or its commit,
// which is no setting's; then ": " and the database's reason, which ends saying that nothing was stored.
// The settings cache is read again afterwards either way. `grupo` as GrabaCfg's.
bool GrabarOpcionesJuntas(const QString& rutina, const QString& grabacion,
                          const QList<std::pair<QString, QString>>& opciones, QString& motivo,
                          const QString& grupo = QStringLiteral("DATOS"));

// While one lives, Cfg and CfgAux (without a value to match) answer from one read of the whole
// settings table, taken when it was made, for loads that read hundreds of settings in a row. Each
// answer is the row the reader's own statement would find first. The rows are trusted only while no
// operation has run on any connection since (any statement may have changed a setting) and only on the
// file database, whose collation the matching in memory repeats exactly; otherwise, or when the read
// fails, the readers query the table as usual. Nested objects share the outer one's read.
class LecturaUnicaCfg {
public:
    LecturaUnicaCfg();
    ~LecturaUnicaCfg();
    LecturaUnicaCfg(const LecturaUnicaCfg&) = delete;
    LecturaUnicaCfg& operator=(const LecturaUnicaCfg&) = delete;

private:
    bool propia_ = false;
};

// A load that reads many settings in a row. While one lives, a read of a setting that the database
// refuses with the link up (permission, time-out, a missing table or column) shows no box in Cfg or
// CfgAux: the reader gives an empty text and the load notes the key. The load then says once what it could
// not read (Avisar) and marks those controls, whose settings no save may write back: the stored value stays.
// A lost connection is recovered as everywhere. A load made inside another hands what it noted to the outer
// one, which alone speaks.
class CargaCfg {
public:
    CargaCfg();
    ~CargaCfg();
    CargaCfg(const CargaCfg&) = delete;
    CargaCfg& operator=(const CargaCfg&) = delete;

    // The load that speaks for the others: no load was running when this one was made.
    bool Externa() const;
    // Notes something the load could not read: a key (trimmed, any case), or, with `esClave` false, a
    // description of a read that is not a setting ("la lista de opciones").
    void Anotar(const QString& que, const QString& motivo, bool esClave = true);
    // The keys not read, upper-cased, each once in the order first refused.
    const QStringList& NoLeidas() const;
    bool NoLeida(const QString& clave) const;
    bool Completa() const;
    // The refusals' reasons, as the database gave them, each once on a line of its own; empty when
    // everything was read.
    QString Motivo() const;
    // Whether this reason is already among those the load will tell.
    bool Dicho(const QString& motivo) const;
    // One message naming what could not be read and why; nothing when everything was read. `antes`, when
    // given, is what else the same step could not do, told first in that message.
    void Avisar(const QString& antes = {}) const;

    struct Datos; // what the load noted; Cfg.cpp's readers write into the innermost load's

private:
    std::unique_ptr<Datos> d_;
};

// True when the load that is running could not read the key (false outside any load).
bool CfgNoLeida(const QString& clave);
// Notes in the load that is running what it could not read, as CargaCfg::Anotar; false, noting nothing,
// outside any load.
bool AnotarNoLeido(const QString& que, const QString& motivo, bool esClave = true);

// A read of the setting `clave` that the database refused inside a transaction's body, raised for the
// body's owner as the refusal itself (same numbers, so that it is told from a lost link as before) with
// a text that names the setting after the database's words: the operator learns which setting could not
// be read.
[[noreturn]] void LanzarLecturaRechazada(const core::AppError& rechazo, const QString& clave);

// The keys a load could not read, kept after it for the saves that must leave them as stored.
class ClavesNoLeidas {
public:
    ClavesNoLeidas() = default;
    explicit ClavesNoLeidas(const CargaCfg& carga);
    // A form fed by several loads (its own and those run inside or around it) keeps what each could not
    // read: a key unread by any of them is left as stored by the save.
    void Agregar(const CargaCfg& carga);
    // A form's load starting anew: what an earlier load could not read is read now.
    void Vaciar() { claves_.clear(); }
    // Whether the key (trimmed, any case) is one of them.
    bool Contiene(const QString& clave) const;
    bool Vacia() const { return claves_.isEmpty(); }
    // Upper-cased, in alphabetical order.
    QStringList Ordenadas() const;

private:
    QSet<QString> claves_;
};

// Cfg and GrabaCfg on the statistics database (gDBEstadisticas), always on
// "TA_CONFIGURACION" and by key alone. CfgQZ honours Retry. GrabaCfgQZ
// trims a given VALORAUX whatever Recortar says.
QString CfgQZ(const QString& Clave, QString& ValorAux);
bool GrabaCfgQZ(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
                bool PoliticaNegocio = false, const QString& Grupo = QStringLiteral("DATOS"),
                bool Recortar = true);

// The settings cache, switched on only in the suite's sales programs
// (EsProgramaVentas in config/Programa.h); in this program it stays empty.
// Entries belong to the group as asked: TABLE|GROUP|KEY, trimmed and upper-cased.
QString ClaveCacheCfg(const QString& Clave, const QString& Grupo);
void AsegurarCacheCfg();
// Loads the whole table into the cache (values over 8000 bytes stay out).
void CfgCachePrecargarConfiguracion(bool Forzar);
bool CfgCacheObtener(const QString& Clave, QString& Valor, QString& ValorAux, const QString& Grupo);
void CfgCacheGuardar(const QString& Clave, const QString& Valor, const QString& ValorAux,
                     const QString& Grupo);
// Removes one entry, or every entry when Clave is blank.
void CfgCacheInvalidar(const QString& Clave, const QString& Grupo);

} // namespace kv
