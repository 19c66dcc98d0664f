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

// The tally of a sweep over unread settings, printed at its end beside its runs.
struct CuentaNoLeidas {
    int parciales = 0; // runs whose database is not the clean save's
    int falsos = 0;    // runs whose closing message is untrue
    int preguntas = 0; // boxes that asked the operator to choose
    int deMas = 0;     // messages beyond the one the save gives
    // Counts the boxes of `mensajes` that give the operator any button but OK alone.
    void contarPreguntas(const QList<ui::MessageShown>& mensajes);
    void imprimir(const char* ventana, const QList<QStringList>& corridas) const;
};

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
