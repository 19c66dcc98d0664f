#pragma once

// What the sweeps that refuse reads while a window loads or saves share: the tables they refuse, the
// row-by-row comparison of two states of the database (a save that leaves what it could not read as stored
// keeps each row either as it was before or as a clean save stores it; the states are texts as the save
// fixtures list a database, GrabacionFixture::baseDeDatos: a line "[table]" before each table's rows, one
// line per row), and the messages that are untrue or one too many after a refusal. Also the refusal that
// the sweeps over every operation of a transaction inject, the twin of the lost connection.

#include "platform/ado/InjectedFault.h"
#include "platform/ui/Interaction.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

// Every table and view of the database, by name: what a sweep refuses in turn.
inline constexpr const char* kTablasYVistas =
    "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%' ORDER BY "
    "name";

// A message that asks to reconnect or says the link was lost: untrue after a refused read, which loses
// no link.
bool hablaDeReconectar(const QString& mensaje);

// The messages of a run beyond those the clean run showed (each of those taken away once).
QStringList mensajesDeMas(QStringList corrida, const QStringList& limpia);

// The runs of a sweep over the settings a load could not read: each key of `solas` (those a side effect
// is decided from; a key given twice, in any case, runs once) alone, then the keys of `otras` that are not
// among them, spread over `grupos` runs.
QList<QStringList> corridasDeClaves(const QStringList& solas, const QStringList& otras, int grupos);

struct Lectura;

// The tally of a sweep over unread settings, printed at its end beside its runs.
struct CuentaNoLeidas {
    int parciales = 0; // runs whose database is not the clean save's
    int falsos = 0;    // runs whose closing message is untrue
    int preguntas = 0; // boxes that asked the operator to decide (esPregunta)
    int deMas = 0;     // messages beyond the one the save gives
    // Counts the boxes of `mensajes` that ask the operator to decide.
    void contarPreguntas(const QList<ui::MessageShown>& mensajes);
    void imprimir(const char* ventana, const QList<QStringList>& corridas) const;
    void imprimir(const char* ventana, const QList<QList<Lectura>>& corridas) const;
};

// ---- the reads a window makes, taken from a trace of what it runs ------------------------------------

// While it lives, the text of every statement any connection of the file database runs (recordsets,
// lookups and writes alike), in order. The settings table's whole read (kv::LecturaUnicaCfg) is refused
// meanwhile, quietly, so that each setting is read by a statement of its own and shows in the trace.
class TrazaDeSentencias {
public:
    TrazaDeSentencias();
    ~TrazaDeSentencias();
    TrazaDeSentencias(const TrazaDeSentencias&) = delete;
    TrazaDeSentencias& operator=(const TrazaDeSentencias&) = delete;
    QStringList sentencias() const { return *sentencias_; }

private:
    std::shared_ptr<QStringList> sentencias_;
};

// One read of a trace: a setting (every statement that names its key, as a refused key is refused), or
// any other statement that reads a table, refused alone where it reads `tabla`.
struct Lectura {
    QString clave;     // the setting read; empty for another statement
    QString sentencia; // the statement, for another statement
    QString tabla;     // the table the statement is refused at
    QString nombre() const { return clave.isEmpty() ? sentencia : clave; }
};

// The reads of a trace, each once, in the order first run: every setting read by its key and every
// other read statement of a table. `filas` runs a query on the database (for the tables and what each
// view reads: a statement on a view is refused at the view's first table).
QList<Lectura> lecturasDeLaTraza(const QStringList& sentencias,
                                 const std::function<QStringList(const QString&)>& filas);

// The keys of the settings among the reads.
QStringList clavesDe(const QList<Lectura>& lecturas);

// ---- the writes a save makes, taken from a trace of what it runs --------------------------------------

// One write of a trace: the table an INSERT or UPDATE writes and, per column it assigns, the expression
// it assigns (a literal, "?" for a bound value, a CASE ...). What a WHERE compares is no write.
struct Escritura {
    QString sentencia;
    QString tabla;
    QList<std::pair<QString, QString>> columnas; // column -> the expression assigned to it
};

// Every INSERT (with its column list) and UPDATE among the statements of a trace, a batch's included.
QList<Escritura> escriturasDeLaTraza(const QStringList& sentencias);

// The text literals of an SQL expression, their doubled quotes undone.
QStringList literales(const QString& expresion);

// A marker unique to `i` and exactly `largo` characters long, to find where a value went: "Q", five
// digits and "Z" filled up with "Y" from 7 characters on (its first 7 tell it anywhere); "K" and `i` in
// base 36 below (told only whole). Empty when `largo` is too short to tell `i` apart.
QString marcaDeLargo(int i, int largo);

// Whether the sweeps run their full extent (KV_PERDIDA_EXHAUSTIVA=1).
bool barridoExhaustivo();

// The runs of a sweep over the reads: each alone, but for the settings of `agrupables` (any case),
// which outside the full sweep are spread over `grupos` runs after the others.
QList<QList<Lectura>> corridasDeLecturas(const QList<Lectura>& lecturas, const QStringList& agrupables,
                                         int grupos);

// Every `paso`-th run and the last, as the lost-connection sweeps cut theirs; every run in the full sweep.
QList<QList<Lectura>> cadaTantas(const QList<QList<Lectura>>& corridas, int paso);

// Refuses the reads of one run: its settings as rechazarClaves does, or its one statement.
void rechazarLecturas(const QList<Lectura>& lecturas);

// One run of a sweep over refused reads, as the window loaded and accepted: what it refused and showed,
// and whether its database ended as the clean save's.
struct CorridaNoLeidas {
    QStringList claves;       // the settings refused (empty for another statement)
    bool persistente = false; // the refusal lasted through the Accept
    bool aceptado = false;
    bool cambiado = false; // a row is neither as before nor as the clean load and Accept left it
    QList<ui::MessageShown> carga;
    QList<ui::MessageShown> aceptar;
    QStringList noLeidas;        // what the load noted as not read
    QStringList efectosNoHechos; // the effects those leave undone
};

// Judges one run and adds it to the tally: no stored value changed; the load speaks at most once; an
// Accept after a load that noted nothing is as silent as a clean one; after one that noted something it
// speaks once, saying truly what was kept (avisoNoLeidasFalso, and the one key refused when it is the one
// noted); an Accept refused (only where the refusal lasted) speaks once, names the setting it could not
// read and says nothing was kept or stored; no message says the link was lost or that a value was kept
// that the save changed. What is wrong, one line each; empty when nothing is.
QStringList juzgarCorrida(CuentaNoLeidas& cuenta, const CorridaNoLeidas& corrida);

// Whether the one message of a save that left unread settings as stored is untrue: it does not say the
// settings were saved but for some, speaks of reconnecting, or leaves out an effect not done.
bool avisoNoLeidasFalso(const QString& aviso, const QStringList& efectosNoHechos);

// Refuses the settings table's whole read and every read of it that names one of `claves`.
void rechazarClaves(const QStringList& claves);

// "[table]" -> its rows, one per line, as `base` lists them.
QMap<QString, QString> filasPorTabla(const QString& base);

// The rows of `despues` that are neither in `antes` (before) nor in `limpio` (after a clean save), as
// "[table] + row", and the rows of `antes` gone from `despues` though a clean save keeps them, as
// "[table] - row". Empty when every row is one or the other.
QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues);
QStringList filasMezcladas(const QString& antes, const QString& limpio, const QString& despues);

// The refusals a database gives while the link stays up, each of another kind: its generic failure, a
// constraint and a full disk.
inline constexpr ado::InjectedFault kRechazosConEnlace[] = {
    ado::InjectedFault::ProviderError, ado::InjectedFault::Constraint, ado::InjectedFault::DiskFull};
const char* nombreDeRechazo(ado::InjectedFault rechazo);
// The database's words for the refusal, as the messages that tell it carry them.
QString motivoDeRechazo(ado::InjectedFault rechazo);

// What a run of `accion` showed with its operation k (0 the first) refused as `rechazo` (a truncation:
// its k-th statement that writes), every box answered `respuesta`; whether the program ended, and
// whether an error escaped the action.
struct CorridaConRechazo {
    QList<ui::MessageShown> mensajes;
    bool terminado = false;
    QString escapado; // the description of an error the action let out, empty when none
};
CorridaConRechazo conRechazoEn(int k, ado::InjectedFault rechazo, int respuesta,
                               const std::function<void()>& accion);
// The same with its w-th statement that writes (0 the first) refused as `rechazo` after it ran
// (ado::injectAtWrites).
CorridaConRechazo conRechazoEnEscritura(int w, ado::InjectedFault rechazo, int respuesta,
                                        const std::function<void()>& accion);

// A question the program asks the operator to decide (Yes/No, OK/Cancel, Retry/Cancel); the error box
// with Abort, Retry and Ignore reports a failure.
bool esPregunta(const ui::MessageShown& mensaje);

} // namespace testsupport
