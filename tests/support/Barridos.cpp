/*
 * Helpers for sweeps that make the program's database reads or writes fail one run at a time, and
 * then judge what the operator was shown. TrazaDeSentencias records statements through the
 * refused-reads seam. lecturasDeLaTraza and escriturasDeLaTraza turn that trace into distinct
 * reads (by CLAVE for TA_CONFIGURACION, otherwise by statement text) and into column writes. The
 * corridas functions group reads into runs, rechazarLecturas or rechazarClaves refuses one run,
 * and juzgarCorrida records what went wrong in CuentaNoLeidas. conRechazoEn and
 * conRechazoEnEscritura run an action under an injected fault with scripted answers.
 */
#include "support/Barridos.h"

#include "support/TestDb.h"

#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/ui/ScriptedInteraction.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace testsupport {

// Matches the lost-connection wording, or "reconectar" in any case; the judging functions below
// count such text as a false message.
bool hablaDeReconectar(const QString& mensaje) {
    return mensaje.contains(QStringLiteral("Se perdió la conexión")) ||
           mensaje.contains(QStringLiteral("reconectar"), Qt::CaseInsensitive);
}

// Removes one occurrence for each clean message, so repeats survive: run {A, A, B} against clean
// {A} gives {A, B}.
QStringList mensajesDeMas(QStringList corrida, const QStringList& limpia) {
    for (const QString& m : limpia) corrida.removeOne(m);
    return corrida;
}

// Each line in square brackets opens a section. Lines before any header go under the empty key.
// `tablas[actual]` registers a header even when its table has no rows, and every stored line ends
// with a newline.
QMap<QString, QString> filasPorTabla(const QString& base) {
    QMap<QString, QString> tablas;
    QString actual;
    for (const QString& linea : base.split('\n')) {
        if (linea.startsWith('[') && linea.endsWith(']')) {
            actual = linea;
            tablas[actual];
            continue;
        }
        tablas[actual] += linea + '\n';
    }
    return tablas;
}

// Each key of `solas` becomes its own run once, compared case-insensitively. Keys of `otras` that
// are not already alone are dealt round-robin into up to `grupos` runs: a remainder of {a,b,c,d,e}
// with grupos 2 gives {a,c,e} and {b,d}. Empty groups are dropped.
QList<QStringList> corridasDeClaves(const QStringList& solas, const QStringList& otras, int grupos) {
    QList<QStringList> corridas;
    QStringList vistas;
    for (const QString& clave : solas) {
        if (vistas.contains(clave, Qt::CaseInsensitive)) continue;
        vistas << clave;
        corridas << QStringList{clave};
    }
    QStringList resto;
    for (const QString& clave : otras)
        if (!solas.contains(clave, Qt::CaseInsensitive) && !resto.contains(clave, Qt::CaseInsensitive))
            resto << clave;
    for (int g = 0; g < grupos; ++g) {
        QStringList grupo;
        for (qsizetype i = g; i < resto.size(); i += grupos) grupo << resto[i];
        if (!grupo.isEmpty()) corridas << grupo;
    }
    return corridas;
}

void CuentaNoLeidas::contarPreguntas(const QList<ui::MessageShown>& mensajes) {
    preguntas += int(std::count_if(mensajes.cbegin(), mensajes.cend(), esPregunta));
}

// A run holding a single key counts as a lone key in the summary.
void CuentaNoLeidas::imprimir(const char* ventana, const QList<QStringList>& corridas) const {
    const auto solas =
        std::count_if(corridas.cbegin(), corridas.cend(), [](const QStringList& c) { return c.size() == 1; });
    std::printf(
        "Claves no leídas, %s: %d corridas (%lld claves solas), %d grabaciones parciales, "
        "%d mensajes falsos, %d preguntas, %d mensajes de más\n",
        ventana, int(corridas.size()), static_cast<long long>(solas), parciales, falsos, preguntas, deMas);
}

// In this summary, `parciales` is reported as the number of saves that changed stored values.
void CuentaNoLeidas::imprimir(const char* ventana, const QList<QList<Lectura>>& corridas) const {
    const auto solas = std::count_if(corridas.cbegin(), corridas.cend(),
                                     [](const QList<Lectura>& c) { return c.size() == 1; });
    std::printf(
        "Lecturas no leídas, %s: %d corridas (%lld lecturas solas), %d grabaciones que cambiaron valores "
        "guardados, %d mensajes falsos, %d preguntas, %d mensajes de más\n",
        ventana, int(corridas.size()), static_cast<long long>(solas), parciales, falsos, preguntas, deMas);
}

// A notice is false when it does not open with the partial-save wording, when it talks of
// reconnecting, or when it leaves out any effect in efectosNoHechos. It passes only when it names
// every effect that was not done.
bool avisoNoLeidasFalso(const QString& aviso, const QStringList& efectosNoHechos) {
    if (!aviso.startsWith(QStringLiteral("La configuración quedó grabada, salvo")) ||
        hablaDeReconectar(aviso))
        return true;
    return std::any_of(efectosNoHechos.cbegin(), efectosNoHechos.cend(),
                       [&](const QString& efecto) { return !aviso.contains(efecto); });
}

// Returns each problem of one run as text and adds to the counts. When any problem is found, a
// last entry joins every message of the run with " / ". However many reasons mark the run false,
// it adds at most one to `falsos`.
QStringList juzgarCorrida(CuentaNoLeidas& cuenta, const CorridaNoLeidas& c) {
    QStringList mal;
    cuenta.contarPreguntas(c.carga + c.aceptar);
    // The load may speak at most once; each extra message is added to deMas.
    if (c.carga.size() > 1) {
        cuenta.deMas += int(c.carga.size()) - 1;
        mal << QStringLiteral("la carga habló %1 veces").arg(c.carga.size());
    }
    if (c.cambiado) {
        ++cuenta.parciales;
        mal << QStringLiteral("la grabación cambió valores guardados");
    }
    for (const ui::MessageShown& m : c.carga + c.aceptar)
        if (esPregunta(m)) mal << QStringLiteral("preguntó: ") + m.text;
    bool falso = false;
    for (const ui::MessageShown& m : c.carga + c.aceptar)
        if (hablaDeReconectar(m.text)) falso = true;
    // Once a save has changed stored values, any Aceptar message saying values are kept
    // ("conserva") is false.
    for (const ui::MessageShown& m : c.aceptar)
        if (c.cambiado && m.text.contains(QStringLiteral("conserva"))) falso = true;
    const QString aviso = c.aceptar.isEmpty() ? QString() : c.aceptar.last().text;
    // Aceptar must speak exactly once. With more messages, the surplus goes to deMas. With none,
    // deMas is unchanged but the count is still listed as a problem.
    const auto unaVez = [&] {
        if (c.aceptar.size() == 1) return;
        cuenta.deMas += std::max(int(c.aceptar.size()) - 1, 0);
        mal << QStringLiteral("Aceptar habló %1 veces").arg(c.aceptar.size());
    };
    // Aceptar failed, which is expected only when the failure persists. A notice claiming the
    // configuration was saved or kept is false, and with a single refused key the notice must name
    // that key.
    if (!c.aceptado) {
        if (!c.persistente) mal << QStringLiteral("Aceptar falló sobre una base que se lee");
        unaVez();
        if (aviso.contains(QStringLiteral("quedó grabada")) || aviso.contains(QStringLiteral("conserva")))
            falso = true;
        if (c.claves.size() == 1 && !aviso.contains(c.claves[0], Qt::CaseInsensitive)) falso = true;
    } else if (c.noLeidas.isEmpty()) {
        // Nothing went unread, so every Aceptar message counts as surplus.
        if (!c.aceptar.isEmpty()) {
            cuenta.deMas += int(c.aceptar.size());
            mal << QStringLiteral("Aceptar habló sin nada no leído");
        }
    } else {
        // Reads went unread but the save went through. The last Aceptar message must be the
        // partial-save notice, and when the only unread key is the single refused one, it must
        // name that key in upper case.
        unaVez();
        if (avisoNoLeidasFalso(aviso, c.efectosNoHechos)) falso = true;
        if (c.claves.size() == 1 && c.noLeidas == QStringList{c.claves[0].toUpper()} &&
            !aviso.contains(c.claves[0].toUpper()))
            falso = true;
    }
    if (falso) {
        ++cuenta.falsos;
        mal << QStringLiteral("mensaje falso");
    }
    if (!mal.isEmpty()) {
        QStringList textos;
        for (const ui::MessageShown& m : c.carga + c.aceptar) textos << m.text;
        mal << textos.join(QStringLiteral(" / "));
    }
    return mal;
}

void rechazarClaves(const QStringList& claves) {
    // Refuses the whole-table read (ORDER BY CLAVE, GRUPO) and any statement holding one of the
    // keys as a quoted literal, in any case: key abc matches CLAVE = 'ABC'.
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [claves](const QString& sql) {
        if (sql.contains(QLatin1String("ORDER BY CLAVE, GRUPO"))) return true;
        for (const QString& clave : claves)
            if (sql.contains(u'\'' + clave + u'\'', Qt::CaseInsensitive)) return true;
        return false;
    });
}

// For each table in `despues`, "+" marks a row that is neither in `antes` nor in the clean run.
// "-" marks a row of `antes` that is now gone although the clean run kept it. Tables found only in
// `antes` are not examined.
QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues) {
    QStringList mezcladas;
    for (auto t = despues.cbegin(); t != despues.cend(); ++t) {
        const QStringList filasAntes = antes.value(t.key()).split('\n');
        const QStringList filasLimpio = limpio.value(t.key()).split('\n');
        const QStringList filasDespues = t.value().split('\n');
        for (const QString& f : filasDespues)
            if (!filasAntes.contains(f) && !filasLimpio.contains(f)) mezcladas << t.key() + " + " + f;
        for (const QString& f : filasAntes)
            if (!filasDespues.contains(f) && filasLimpio.contains(f)) mezcladas << t.key() + " - " + f;
    }
    return mezcladas;
}

QStringList filasMezcladas(const QString& antes, const QString& limpio, const QString& despues) {
    return filasMezcladas(filasPorTabla(antes), filasPorTabla(limpio), filasPorTabla(despues));
}

TrazaDeSentencias::TrazaDeSentencias() : sentencias_(std::make_shared<QStringList>()) {
    // The seam of refused reads sees every statement before it runs; it refuses only the whole read.
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [s = sentencias_](const QString& sql) {
        *s << sql;
        return sql.contains(QLatin1String("ORDER BY CLAVE, GRUPO"));
    });
}

TrazaDeSentencias::~TrazaDeSentencias() { ado::refuseReads({}); }

namespace {

// The names of `nombres` that `sql` names as a whole word, in the order of `nombres`.
QStringList nombradas(const QString& sql, const QStringList& nombres) {
    QStringList vistas;
    for (const QString& n : nombres) {
        // The lookarounds make a word boundary in which digits and underscores count as part of
        // the name; escaping makes the name match literally.
        const QRegularExpression palabra(QStringLiteral("(?<![A-Za-z0-9_])") + QRegularExpression::escape(n) +
                                             QStringLiteral("(?![A-Za-z0-9_])"),
                                         QRegularExpression::CaseInsensitiveOption);
        if (palabra.match(sql).hasMatch()) vistas << n;
    }
    return vistas;
}

bool esLectura(const QString& sql) {
    // Leading whitespace is trimmed, and only statements opening with SELECT or WITH count as
    // reads.
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

} // namespace

QList<Lectura> lecturasDeLaTraza(const QStringList& sentencias,
                                 const std::function<QStringList(const QString&)>& filas) {
    // Table names are sorted longest first, so when a statement names several tables, nombradas
    // gives the longest one first. A statement naming both TA_CONFIGURACION and a shorter name is
    // credited to TA_CONFIGURACION.
    const QStringList tablas =
        filas(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                             "'sqlite_%' ORDER BY length(name) DESC, name"));
    // A view is refused at the first table it reads (through the views it reads).
    QMap<QString, QString> tablaDeVista;
    QMap<QString, QString> textoDeVista;
    // char(1) separates each view's name from its SQL. Names are stored upper-case so that
    // nombradas, which ignores case, finds them.
    for (const QString& fila : filas(QStringLiteral("SELECT name || char(1) || sql FROM sqlite_master WHERE "
                                                    "type = 'view'")))
        textoDeVista.insert(fila.section(QChar(1), 0, 0).toUpper(), fila.section(QChar(1), 1));
    // A table named directly wins. Otherwise the function follows each view the statement names
    // into that view's text, and below depth 8 it checks only tables, so views that name each
    // other still end.
    const std::function<QString(const QString&, int)> tablaDe = [&](const QString& sql, int hondura) {
        const QStringList t = nombradas(sql, tablas);
        if (!t.isEmpty()) return t.first();
        if (hondura > 8) return QString();
        for (auto v = textoDeVista.cbegin(); v != textoDeVista.cend(); ++v) {
            if (nombradas(sql, {v.key()}).isEmpty()) continue;
            const QString base = tablaDe(v.value(), hondura + 1);
            if (!base.isEmpty()) return base;
        }
        return QString();
    };

    // Captures the quoted key after CLAVE =, allowing doubled quotes inside it; only the first
    // match in a statement is used.
    static const QRegularExpression porClave(QStringLiteral("\\bCLAVE\\s*=\\s*'((?:[^']|'')*)'"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<Lectura> lecturas;
    QSet<QString> vistas;
    for (const QString& sql : sentencias) {
        // The whole-table read is left out; the tracer refuses it itself.
        if (!esLectura(sql) || sql.contains(QLatin1String("ORDER BY CLAVE, GRUPO"))) continue;
        const QString tabla = tablaDe(sql, 0);
        if (tabla.isEmpty()) continue;
        const QRegularExpressionMatch clave = porClave.match(sql);
        // Keyed reads are deduplicated by '=' plus the upper-case key, so 'abc' and 'ABC ' count
        // as one. The prefix keeps keys apart from the statement texts kept in the same set.
        if (clave.hasMatch() && core::sameText(tabla, QLatin1String("TA_CONFIGURACION"))) {
            const QString k = clave.captured(1).replace(QLatin1String("''"), QLatin1String("'")).trimmed();
            if (k.isEmpty() || vistas.contains(u'=' + k.toUpper())) continue;
            vistas.insert(u'=' + k.toUpper());
            lecturas << Lectura{k, {}, tabla};
            continue;
        }
        // Unkeyed reads are deduplicated by exact statement text.
        if (vistas.contains(sql)) continue;
        vistas.insert(sql);
        lecturas << Lectura{{}, sql, tabla};
    }
    return lecturas;
}

QStringList clavesDe(const QList<Lectura>& lecturas) {
    QStringList claves;
    for (const Lectura& l : lecturas)
        if (!l.clave.isEmpty()) claves << l.clave;
    return claves;
}

namespace {

// The pieces of `texto` separated by `separador` outside quotes and brackets, each trimmed.
QStringList piezas(const QString& texto, QChar separador) {
    // Each quote toggles quoting, so a doubled quote inside a literal leaves it still quoted. "a,
    // f(b, c), 'x,y'" gives a, f(b, c) and 'x,y'. An empty text gives one empty piece.
    QStringList out;
    QString actual;
    int hondura = 0;
    bool enComillas = false;
    for (const QChar c : texto) {
        if (c == u'\'') enComillas = !enComillas;
        if (!enComillas) {
            if (c == u'(') ++hondura;
            if (c == u')') --hondura;
            if (c == separador && hondura == 0) {
                out << actual.trimmed();
                actual.clear();
                continue;
            }
        }
        actual += c;
    }
    out << actual.trimmed();
    return out;
}

// The position of the keyword `palabra` in `texto` outside quotes and brackets, from `desde`; -1 when none.
qsizetype palabraAfuera(const QString& texto, const QString& palabra, qsizetype desde = 0) {
    // Quotes and depth are tracked from position 0 even when `desde` is later, so a start inside
    // brackets is still known to be inside them.
    int hondura = 0;
    bool enComillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\'') enComillas = !enComillas;
        if (enComillas) continue;
        if (c == u'(') ++hondura;
        if (c == u')') --hondura;
        if (i < desde || hondura != 0) continue;
        const bool inicio = i == 0 || !(texto[i - 1].isLetterOrNumber() || texto[i - 1] == u'_');
        const qsizetype fin = i + palabra.size();
        const bool final = fin >= texto.size() || !(texto[fin].isLetterOrNumber() || texto[fin] == u'_');
        if (inicio && final &&
            QStringView(texto).mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Keeps what follows the last dot and strips one pair of enclosing brackets or double quotes:
// dbo.[TA_X] gives TA_X.
QString sinCorchetes(QString nombre) {
    nombre = nombre.trimmed();
    nombre = nombre.mid(nombre.lastIndexOf(u'.') + 1);
    if (nombre.startsWith(u'[') || nombre.startsWith(u'"')) nombre = nombre.mid(1, nombre.size() - 2);
    return nombre;
}

} // namespace

// Every INSERT ... (columns) VALUES ( and every UPDATE ... SET, including several in one batch,
// gives one Escritura. Its column names are unquoted, and its values are kept as SQL text.
QList<Escritura> escriturasDeLaTraza(const QStringList& sentencias) {
    static const QRegularExpression insercion(
        QStringLiteral("\\bINSERT\\s+INTO\\s+([\\w\\.\\[\\]\"]+)\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cambio(QStringLiteral("\\bUPDATE\\s+([\\w\\.\\[\\]\"]+)\\s+SET\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<Escritura> escrituras;
    for (const QString& sql : sentencias) {
        for (auto m = insercion.globalMatch(sql); m.hasNext();) {
            const QRegularExpressionMatch i = m.next();
            // The values up to the bracket that closes the list.
            qsizetype fin = i.capturedEnd();
            int hondura = 1;
            bool enComillas = false;
            for (; fin < sql.size() && hondura > 0; ++fin) {
                if (sql[fin] == u'\'') enComillas = !enComillas;
                if (enComillas) continue;
                if (sql[fin] == u'(') ++hondura;
                if (sql[fin] == u')') --hondura;
            }
            const QStringList columnas = piezas(i.captured(2), u',');
            const QStringList valores = piezas(sql.mid(i.capturedEnd(), fin - 1 - i.capturedEnd()), u',');
            Escritura e{sql, sinCorchetes(i.captured(1)), {}};
            // Pairs only as far as the shorter list of columns or values reaches.
            for (qsizetype c = 0; c < columnas.size() && c < valores.size(); ++c)
                e.columnas.append({sinCorchetes(columnas[c]), valores[c]});
            escrituras << e;
        }
        for (auto m = cambio.globalMatch(sql); m.hasNext();) {
            const QRegularExpressionMatch u = m.next();
            // The assignments end at the statement's WHERE, or at the next statement of a batch.
            QString resto = sql.mid(u.capturedEnd());
            // The text is cut at the first newline, then at the first semicolon.
            for (const QChar corte : {QChar(u'\n'), QChar(u';')}) {
                const qsizetype p = resto.indexOf(corte);
                if (p >= 0) resto = resto.left(p);
            }
            const qsizetype donde = palabraAfuera(resto, QStringLiteral("WHERE"));
            if (donde >= 0) resto = resto.left(donde);
            Escritura e{sql, sinCorchetes(u.captured(1)), {}};
            for (const QString& asignacion : piezas(resto, u',')) {
                // A piece with no '=', or one that starts with it, adds no column.
                const qsizetype igual = asignacion.indexOf(u'=');
                if (igual > 0)
                    e.columnas.append(
                        {sinCorchetes(asignacion.left(igual)), asignacion.mid(igual + 1).trimmed()});
            }
            escrituras << e;
        }
    }
    return escrituras;
}

// Returns each single-quoted literal with doubled quotes undone: 'a''b', 'c' gives a'b and c. An
// unclosed literal runs to the end of the text.
QStringList literales(const QString& expresion) {
    // Scanned by hand: a marker may be far longer than a regular expression's backtracking takes.
    QStringList out;
    for (qsizetype i = expresion.indexOf(u'\''); i >= 0 && i < expresion.size();
         i = expresion.indexOf(u'\'', i + 1)) {
        QString valor;
        qsizetype j = i + 1;
        for (; j < expresion.size(); ++j) {
            if (expresion[j] != u'\'') {
                valor += expresion[j];
            } else if (j + 1 < expresion.size() && expresion[j + 1] == u'\'') {
                valor += u'\'';
                ++j;
            } else {
                break;
            }
        }
        out << valor;
        i = j;
    }
    return out;
}

// Builds a marker `largo` characters long that encodes `i`. From 7 up: Q, `i` padded to five
// digits, Z, then Y padding, so i 42 with largo 9 gives Q00042ZYY. Below 7: K and `i` in
// upper-case base 36 padded with zeros, so 42 with largo 4 gives K016. Returns empty when largo is
// under 2 or the number does not fit.
QString marcaDeLargo(int i, int largo) {
    if (largo >= 7) return QStringLiteral("Q%1Z").arg(i, 5, 10, QLatin1Char('0')) + QString(largo - 7, u'Y');
    const QString numero = QString::number(i, 36).toUpper();
    if (largo < 2 || numero.size() > largo - 1) return {};
    return u'K' + numero.rightJustified(largo - 1, u'0');
}

bool barridoExhaustivo() { return qEnvironmentVariableIntValue("KV_PERDIDA_EXHAUSTIVA") == 1; }

// Unless the sweep is exhaustive, keyed reads listed in `agrupables` are dealt round-robin into up
// to `grupos` runs, and every other read runs alone. Setting KV_PERDIDA_EXHAUSTIVA=1 puts every
// read in its own run.
QList<QList<Lectura>> corridasDeLecturas(const QList<Lectura>& lecturas, const QStringList& agrupables,
                                         int grupos) {
    QList<QList<Lectura>> corridas;
    QList<Lectura> resto;
    for (const Lectura& l : lecturas) {
        if (!barridoExhaustivo() && !l.clave.isEmpty() && agrupables.contains(l.clave, Qt::CaseInsensitive))
            resto << l;
        else
            corridas << QList<Lectura>{l};
    }
    for (int g = 0; g < grupos; ++g) {
        QList<Lectura> grupo;
        for (qsizetype i = g; i < resto.size(); i += grupos) grupo << resto[i];
        if (!grupo.isEmpty()) corridas << grupo;
    }
    return corridas;
}

QList<QList<Lectura>> cadaTantas(const QList<QList<Lectura>>& corridas, int paso) {
    QList<QList<Lectura>> elegidas;
    // Keeps the runs at the indexes puntosDePerdida gives for the number of runs and the step.
    for (const int i : puntosDePerdida(int(corridas.size()), paso)) elegidas << corridas[i];
    return elegidas;
}

void rechazarLecturas(const QList<Lectura>& lecturas) {
    // A lone unkeyed read is refused by its exact statement on its own table. Any other run is
    // refused through its keys only.
    if (lecturas.size() == 1 && lecturas[0].clave.isEmpty()) {
        ado::refuseReads(lecturas[0].tabla,
                         [s = lecturas[0].sentencia](const QString& sql) { return sql == s; });
        return;
    }
    rechazarClaves(clavesDe(lecturas));
}

const char* nombreDeRechazo(ado::InjectedFault rechazo) {
    switch (rechazo) {
        case ado::InjectedFault::ProviderError: return "falla genérica";
        case ado::InjectedFault::Constraint: return "restricción";
        case ado::InjectedFault::DiskFull: return "disco lleno";
        case ado::InjectedFault::Truncation: return "valor más largo que su columna";
        case ado::InjectedFault::LostConnection: break;
    }
    // LostConnection, and any value the switch does not list, ends here.
    return "conexión perdida";
}

QString motivoDeRechazo(ado::InjectedFault rechazo) {
    switch (rechazo) {
        case ado::InjectedFault::ProviderError: return QStringLiteral("SQL logic error");
        case ado::InjectedFault::Constraint: return QStringLiteral("CHECK constraint failed");
        case ado::InjectedFault::DiskFull: return QStringLiteral("database or disk is full");
        case ado::InjectedFault::Truncation:
            return QStringLiteral("String or binary data would be truncated");
        case ado::InjectedFault::LostConnection: break;
    }
    // Each text is the reason a failing driver would give for that kind of refusal.
    return QStringLiteral("Communication link failure");
}

namespace {

// Every message the action shows is answered with `respuesta`. The fault is armed at `k`, on
// writes or on reads. ProgramEnded sets `terminado`; any other std::exception is kept as text in
// `escapado`. Either way, injectConnectionLoss(0) is called before the messages are collected.
CorridaConRechazo correrConRechazo(int k, ado::InjectedFault rechazo, bool enEscrituras, int respuesta,
                                   const std::function<void()>& accion) {
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    // Enough answers for a loop to show itself as many questions rather than as a hang.
    for (int i = 0; i < 50; ++i) operador.queueMessageAnswer(respuesta);
    CorridaConRechazo c;
    if (enEscrituras)
        ado::injectAtWrites(1, k, rechazo);
    else
        ado::injectConnectionLoss(1, k, rechazo);
    try {
        accion();
    } catch (const ui::ProgramEnded&) {
        c.terminado = true;
    } catch (const std::exception& e) {
        c.escapado = core::describeFailure(e);
    }
    ado::injectConnectionLoss(0);
    c.mensajes = operador.messages();
    return c;
}

} // namespace

CorridaConRechazo conRechazoEn(int k, ado::InjectedFault rechazo, int respuesta,
                               const std::function<void()>& accion) {
    return correrConRechazo(k, rechazo, false, respuesta, accion);
}

CorridaConRechazo conRechazoEnEscritura(int w, ado::InjectedFault rechazo, int respuesta,
                                        const std::function<void()>& accion) {
    return correrConRechazo(w, rechazo, true, respuesta, accion);
}

bool esPregunta(const ui::MessageShown& mensaje) {
    // Only the low three bits of the flags are compared; a message counts as a question when they
    // equal one of the four choice constants listed.
    switch (mensaje.flags & 0x7) {
        case ui::kOkCancel:
        case ui::kYesNoCancel:
        case ui::kYesNo:
        case ui::kRetryCancel: return true;
        default: return false;
    }
}

} // namespace testsupport
