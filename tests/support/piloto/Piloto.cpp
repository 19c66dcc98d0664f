// A pilot for the built program: a library that a test preloads (LD_PRELOAD) into the real KVCONFIG
// process, so that the program runs exactly as a user starts it, with no seam of its own, while the pilot
// plays the user. It reads its steps from the file that KV_PILOTO names (only this library reads that
// variable; the program knows nothing of it) and works them one after the other, each as soon as its
// target shows:
//
//   clic NOMBRE            clicks the button of that object name (or bound to that setting key, or
//                          "Name(i)": element i of an array whose elements are all named Name) in
//                          the window in front (the modal dialog when there is one), bringing its
//                          tab to the front first; anything else that answers a click (a label) gets
//                          the mouse's. NOMBRE may be VENTANA/NOMBRE: only in the window of that object
//                          name (two windows open side by side may hold controls of the same name).
//   pulsar NOMBRE          clicks it (as clic) through the window system, on a real display: the X server's
//                          test extension moves the pointer over it and presses and releases the first
//                          button, so that the click reaches the program as a person's does, in the same
//                          queue (on a platform without an X display, as clic does)
//   presionar NOMBRE TECLA gives the control named so (as for clic) the focus, its window the keyboard,
//                          and presses TECLA through the window system, as pulsar clicks: the X server's
//                          test extension presses the key and releases it, to the window that has the
//                          keyboard, with its modifiers held down around it. TECLA is a key (F5, Return,
//                          Space, Escape, a letter or a digit), perhaps after Alt+, Control+ or Shift+: a
//                          button's mnemonic is Alt+ its letter, Space or Return on a focused button
//                          clicks it, Return in a dialog's box its default button. With NOMBRE "-", to
//                          what has the focus in the window in front.
//   responder TEXTO        clicks the button with that caption in the message box (or dialog) in front
//   escribir NOMBRE TEXTO  types the text into the box named so (as above), after emptying it
//   cerrar NOMBRE          closes the window of that object name, as its title bar's close box does
//   ausente NOMBRE         goes on once no window of that object name is shown (no modal dialog: "-")
//   ver NOMBRE TEXTO       goes on once the box named so (as for clic) shows exactly that text
//   cruz NOMBRE            closes the window of that object name through the window system, as a window
//                          manager's close box does (the modal dialog in front, when NOMBRE is "-")
//   tecla NOMBRE TECLA     presses the key (Escape, Return, Tab, F5 …, a letter or a digit) on the widget
//   named so (as for clic),
//                          or on what has the focus in the window in front when NOMBRE is "-"
//   pestana NOMBRE TEXTO   brings to the front the tab of that caption in the tab widget named so
//   esperar NOMBRE         goes on once a window of that object name is shown (the modal in front: "-")
//   explorar NOMBRE MODO [SALTAR,...]
//                          sweeps the window named so: every enabled button on it (but those named in
//                          SALTAR, the window's own ways out) is clicked, and F5 is pressed in every box
//                          with a lookup, one after the other; every window that shows meanwhile is
//                          closed the way MODO says (Esc, cruz: the close box, Cancelar: its button of
//                          that caption, Enter), each as it shows, until none is left; one that stays
//                          (a window that refuses that way) is closed with its close box. Each window
//                          so closed is noted "cerrada<TAB>objectName<TAB>title<TAB>MODO". MODO followed
//                          by "/botones" (Esc/botones) clicks push buttons only, hidden ones too (a grid's
//                          button shows only while a cell is edited): no box is ticked and no lookup is
//                          asked for.
//   durante PUNTO PASO     arms PASO (pulsar NOMBRE, tecla NOMBRE TECLA, cruz NOMBRE or escribir NOMBRE
//                          DIGITOS, its target found as that step finds it, a key's window given the
//                          keyboard first; escribir clicks into the box, empties it with End and BackSpace
//                          and presses the digits' keys, as a person types over a box's text; tecla on a
//                          box clicks into it first, and its TECLA is named as presionar's) to
//                          be done at a point of the program's next transaction, and goes on: "primera" as
//                          the first statement inside it is about to run, "ultima" as its commit is about
//                          to run, "despertar" the first time the event loop runs while it is open; or at
//                          "lectura", as the first statement of any kind (a read, in a transaction or not)
//                          is about to run once the pilot's next step has acted: the first read of the
//                          handler that step starts (the program then reads every event of that input,
//                          its releases and its close message, and Qt hands each to its window, before
//                          the handler goes on); or at
//                          "hueco", right after the pilot's next step's key, in the instant before the
//                          click Qt gives for it later from a timer (a mnemonic's, Enter's on a default
//                          button): given as the program has read the key, and that late click held back
//                          until the program has read the input and Qt has handed each of its events to
//                          its window (on a busy machine the instant is that long). It is done
//                          through the window system, queued in the X server and synced there (the click
//                          as pulsar's, the key to the window that has the keyboard, the close box as the
//                          window manager's asks a window to close: WM_DELETE_WINDOW), so that the program
//                          meets it wherever it next reads its events, as it meets a person's. Noted
//                          "durante<TAB>PUNTO<TAB>si" as it is done ("no": no X display to do it on)
//   perder                 the link to the database is lost from here on: every statement and every
//                          opening of the file database fails as a broken link does (disk I/O error),
//                          in the SQLite library itself, so that the program meets it as it would
//   archivo NOMBRE         goes on once a file of that name is beside the steps' file (the test's way of
//                          saying that what it does alongside the program is done)
//   carpeta RUTA           from here on, every window a sweep closes that shows folders (a file or folder
//                          dialog) first lists the folder RUTA, as a person browsing there would; each
//                          such window is noted "listada<TAB>objectName<TAB>title<TAB>si|no" (no: the
//                          folder did not arrive)
//   elegir RUTA            from here on, every file dialog that opens files (not folders) which a sweep
//                          meets is answered with RUTA instead: RUTA goes into its name box and the dialog
//                          accepts it as its Open button does (once; should it stay, it is closed as MODO
//                          says); noted
//                          "elegida<TAB>objectName<TAB>title<TAB>RUTA<TAB>the sweep's target that opened it".
//                          Every later opening of that file (by device and inode) from outside SQLite is
//                          written to the file named as the steps' file with ".leidas" added, one line
//                          "leida<TAB>target<TAB>path" each: which pickers read the file they are given.
//
// Every window the program shows is written, as it shows, to the file named as the steps' file with
// ".ventanas" added: one line "ventana<TAB>objectName<TAB>class<TAB>title" a window (a message box adds
// "mensaje<TAB>text", its line ends written as \n), one line "oculta<TAB>objectName" as the program hides
// a window, and one line "paso<TAB>N" as step N is done, so a test tells which step the program ended
// after.
//
// Every opening, from outside the SQLite library, of a file that SQLite holds open in the process (a
// database, its -wal, -shm or -journal) is written to the file named as the steps' file with
// ".aperturas" added, one line "fuera<TAB>path<TAB>module that opened it" each; a descriptor of SQLite's
// closed by someone else, "cierre<TAB>fd<TAB>module". Closing such a descriptor drops every lock SQLite
// holds on that file, since POSIX locks belong to the process: the record is how the tests see it.
//
// The platform's own notices of what it cannot do (see filtrar) are kept off standard error.
// Each step waits for the window it acts on to be the one a person reaches (the modal dialog in front, or
// any shown window when none is), whatever else shows meanwhile, and for the program to have taken in the
// pilot's last action: a step (the loss of the link among them) runs only once that action has run and an
// event loop has since been about to wait, so that the handler the action started has run to its end, or
// waits in a dialog of its own, first (a handler that lets the interface breathe mid-work is not waiting),
// as it has before a person's next move.
// A move through the window system (pulsar, presionar) is taken in once the program has read its last
// release from the window system (those very events: a window manager's message to the window the move
// brings forward comes first and says nothing), and once a click Qt animates for it (a mnemonic's) has
// run; only a wait of the event loop after that lets the next step go.
// A person types only into the window that has the keyboard: a step that types or presses a key waits,
// besides its target, until the target's window is the active one (asking for it, as a person's click on
// the window would), since the program tells a box that the operator left it only in the active window.
// A step whose target has not shown (for ausente: not gone), or whose window never got the keyboard,
// after 60 seconds makes the pilot write what it waited for and the windows it saw on standard error and
// end the process with code 97, so the test fails saying why. The limit only says that something never
// came: a busy machine is far quicker than that.

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHash>
#include <QInputEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xproto.h>

struct sqlite3;
struct sqlite3_stmt;

// The lost link: the SQLite library's own entry points, as the program calls them, fail once `perder` ran.
namespace {
std::atomic<bool> gPerdido{false};
constexpr int kSqliteIoErr = 10;    // SQLITE_IOERR
constexpr int kSqliteCantOpen = 14; // SQLITE_CANTOPEN

template <typename F>
F real(const char* nombre) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nombre));
}

// The input a `durante` step armed waits in the same entry points for its point of the next transaction.
// Only the main thread's statements count: the windows and their input live there.
enum class Punto { Ninguno, Primera, Ultima, Despertar, Lectura, Hueco };
std::atomic<Punto> gArmado{Punto::Ninguno};
bool gLecturaEnJuego = false;  // "lectura": the pilot's step after the arming has acted
sqlite3* gAbierta = nullptr;   // the connection whose transaction is open, as its last statement left it
bool gDespertarPedido = false; // a call waits in the event loop's queue to see whether it runs inside one
void darArmada();              // does the armed input (with the pilot, below)
void pedirDespertar();         // queues that call (below)

bool enHiloPrincipal() { return qApp && QThread::currentThread() == qApp->thread(); }

bool enTransaccion(sqlite3* db) {
    static const auto autocommit = real<int (*)(sqlite3*)>("sqlite3_get_autocommit");
    return db && autocommit(db) == 0;
}

// A statement of `db` (its text `sql`) is about to run.
void antesDeSentencia(sqlite3* db, const char* sql) {
    if (!enHiloPrincipal()) return;
    if (gArmado == Punto::Lectura) {
        if (gLecturaEnJuego) darArmada();
        return;
    }
    if (!enTransaccion(db)) return;
    switch (gArmado.load()) {
        case Punto::Primera: darArmada(); return;
        case Punto::Ultima:
            if (sql && (QByteArray(sql).trimmed().toUpper().startsWith("COMMIT") ||
                        QByteArray(sql).trimmed().toUpper().startsWith("END")))
                darArmada();
            return;
        case Punto::Despertar:
        case Punto::Lectura:
        case Punto::Hueco:
        case Punto::Ninguno: return;
    }
}

void trasSentencia(sqlite3* db) {
    if (!enHiloPrincipal()) return;
    if (enTransaccion(db)) {
        gAbierta = db;
        // From the transaction's first statement (its BEGIN) on, the loop's first run inside it counts.
        if (gArmado == Punto::Despertar) pedirDespertar();
    } else if (gAbierta == db)
        gAbierta = nullptr;
}

void antesDelPaso(sqlite3_stmt* stmt) {
    static const auto base = real<sqlite3* (*)(sqlite3_stmt*)>("sqlite3_db_handle");
    static const auto texto = real<const char* (*)(sqlite3_stmt*)>("sqlite3_sql");
    if (stmt) antesDeSentencia(base(stmt), texto(stmt));
}

void trasElPaso(sqlite3_stmt* stmt) {
    static const auto base = real<sqlite3* (*)(sqlite3_stmt*)>("sqlite3_db_handle");
    if (stmt) trasSentencia(base(stmt));
}
} // namespace

extern "C" {

int sqlite3_open_v2(const char* archivo, sqlite3** db, int flags, const char* vfs) {
    static const auto original = real<int (*)(const char*, sqlite3**, int, const char*)>("sqlite3_open_v2");
    if (gPerdido) {
        *db = nullptr;
        return kSqliteCantOpen;
    }
    return original(archivo, db, flags, vfs);
}

int sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned flags, sqlite3_stmt** stmt,
                       const char** resto) {
    static const auto original =
        real<int (*)(sqlite3*, const char*, int, unsigned, sqlite3_stmt**, const char**)>(
            "sqlite3_prepare_v3");
    if (gPerdido) {
        *stmt = nullptr;
        if (resto) *resto = sql;
        return kSqliteIoErr;
    }
    return original(db, sql, bytes, flags, stmt, resto);
}

int sqlite3_step(sqlite3_stmt* stmt) {
    static const auto original = real<int (*)(sqlite3_stmt*)>("sqlite3_step");
    if (gPerdido) return kSqliteIoErr;
    if (gArmado == Punto::Ninguno) return original(stmt);
    antesDelPaso(stmt);
    const int resultado = original(stmt);
    trasElPaso(stmt);
    return resultado;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*llamada)(void*, int, char**, char**), void* dato,
                 char** error) {
    static const auto original =
        real<int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**)>(
            "sqlite3_exec");
    if (gPerdido) {
        if (error) *error = nullptr;
        return kSqliteIoErr;
    }
    if (gArmado == Punto::Ninguno) return original(db, sql, llamada, dato, error);
    antesDeSentencia(db, sql);
    const int resultado = original(db, sql, llamada, dato, error);
    trasSentencia(db);
    return resultado;
}

int sqlite3_extended_errcode(sqlite3* db) {
    static const auto original = real<int (*)(sqlite3*)>("sqlite3_extended_errcode");
    return gPerdido ? kSqliteIoErr : original(db);
}

const char* sqlite3_errmsg(sqlite3* db) {
    static const auto original = real<const char* (*)(sqlite3*)>("sqlite3_errmsg");
    return gPerdido ? "disk I/O error" : original(db);
}
}

// Who opens SQLite's files besides SQLite. The library's own openings and closings are told from the
// rest by the module the call came from; SQLite's descriptors are kept by number with the file they
// name (device and inode), so that an opening of the same file through any path is recognised.
namespace {

struct Archivo {
    dev_t dispositivo;
    ino_t nodo;
    bool operator==(const Archivo&) const = default;
};

// Never destroyed: descriptors are closed until the process's very end, after the statics have gone.
std::mutex& candado() {
    static auto* m = new std::mutex;
    return *m;
}

std::unordered_map<int, Archivo>& deSqlite() {
    static auto* descriptores = new std::unordered_map<int, Archivo>;
    return *descriptores;
}

const void* baseDeSqlite() {
    static const void* base = [] {
        Dl_info info{};
        void* simbolo = dlsym(RTLD_NEXT, "sqlite3_libversion");
        return simbolo && dladdr(simbolo, &info) ? info.dli_fbase : nullptr;
    }();
    return base;
}

struct Llamador {
    bool esSqlite = false;
    const char* modulo = "?";
};

Llamador llamador(const void* retorno) {
    Llamador l;
    Dl_info info{};
    if (dladdr(retorno, &info)) {
        l.esSqlite = baseDeSqlite() && info.dli_fbase == baseDeSqlite();
        if (info.dli_fname) l.modulo = info.dli_fname;
    }
    return l;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using CloseFn = int (*)(int);

int abrirCrudo(const char* ruta) {
    static const auto original = real<OpenFn>("open");
    return original(ruta, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// Written with the system's own calls: nothing here may come back into the interposed ones.
void anotarApertura(const std::string& linea) {
    static int destino = -1;
    if (destino < 0) {
        const char* pasos = std::getenv("KV_PILOTO");
        if (!pasos) return;
        destino = abrirCrudo((std::string(pasos) + ".aperturas").c_str());
        if (destino < 0) return;
    }
    const ssize_t escrito = ::write(destino, linea.data(), linea.size());
    (void)escrito;
}

// The file an `elegir` step hands the dialogs, and the sweep's target that opened the last such dialog.
std::atomic<bool> gVigilando{false};
Archivo& elegido() {
    static auto* a = new Archivo{};
    return *a;
}
std::string& objetivoElegido() {
    static auto* o = new std::string;
    return *o;
}

void anotarEn(const char* sufijo, int& destino, const std::string& linea) {
    if (destino < 0) {
        const char* pasos = std::getenv("KV_PILOTO");
        if (!pasos) return;
        destino = abrirCrudo((std::string(pasos) + sufijo).c_str());
        if (destino < 0) return;
    }
    const ssize_t escrito = ::write(destino, linea.data(), linea.size());
    (void)escrito;
}

void vigilar(const QByteArray& ruta, const QByteArray& objetivo) {
    struct stat info;
    if (::stat(ruta.constData(), &info) != 0) return;
    const std::lock_guard<std::mutex> bloqueo(candado());
    elegido() = Archivo{info.st_dev, info.st_ino};
    objetivoElegido() = objetivo.toStdString();
    gVigilando = true;
}

void abierto(int fd, const char* ruta, const void* retorno) {
    if (fd < 0) return;
    struct stat info;
    if (::fstat(fd, &info) != 0) return;
    const Llamador quien = llamador(retorno); // outside the lock: it takes the loader's
    const Archivo archivo{info.st_dev, info.st_ino};
    const std::lock_guard<std::mutex> bloqueo(candado());
    if (quien.esSqlite) {
        deSqlite()[fd] = archivo;
        return;
    }
    if (gVigilando && archivo == elegido()) {
        static int leidas = -1;
        anotarEn(".leidas", leidas, "leida\t" + objetivoElegido() + '\t' + (ruta ? ruta : "?") + '\n');
    }
    for (const auto& [descriptor, suyo] : deSqlite()) {
        if (suyo == archivo) {
            anotarApertura(std::string("fuera\t") + (ruta ? ruta : "?") + '\t' + quien.modulo + '\n');
            return;
        }
    }
}

void cerrado(int fd, const void* retorno) {
    {
        const std::lock_guard<std::mutex> bloqueo(candado());
        if (!deSqlite().contains(fd)) return;
    }
    const Llamador quien = llamador(retorno);
    const std::lock_guard<std::mutex> bloqueo(candado());
    if (deSqlite().erase(fd) && !quien.esSqlite)
        anotarApertura("cierre\t" + std::to_string(fd) + '\t' + quien.modulo + '\n');
}

mode_t modoDe(int flags, va_list& resto) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(resto, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* ruta, int flags, ...) {
    static const auto original = real<OpenFn>("open");
    va_list resto;
    va_start(resto, flags);
    const mode_t modo = modoDe(flags, resto);
    va_end(resto);
    const int fd = original(ruta, flags, modo);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int open64(const char* ruta, int flags, ...) {
    static const auto original = real<OpenFn>("open64");
    va_list resto;
    va_start(resto, flags);
    const mode_t modo = modoDe(flags, resto);
    va_end(resto);
    const int fd = original(ruta, flags, modo);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int openat(int carpeta, const char* ruta, int flags, ...) {
    static const auto original = real<OpenAtFn>("openat");
    va_list resto;
    va_start(resto, flags);
    const mode_t modo = modoDe(flags, resto);
    va_end(resto);
    const int fd = original(carpeta, ruta, flags, modo);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int openat64(int carpeta, const char* ruta, int flags, ...) {
    static const auto original = real<OpenAtFn>("openat64");
    va_list resto;
    va_start(resto, flags);
    const mode_t modo = modoDe(flags, resto);
    va_end(resto);
    const int fd = original(carpeta, ruta, flags, modo);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

// The checked variants that fortified callers reach.
int __open_2(const char* ruta, int flags) {
    static const auto original = real<int (*)(const char*, int)>("__open_2");
    const int fd = original(ruta, flags);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int __open64_2(const char* ruta, int flags) {
    static const auto original = real<int (*)(const char*, int)>("__open64_2");
    const int fd = original(ruta, flags);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int __openat_2(int carpeta, const char* ruta, int flags) {
    static const auto original = real<int (*)(int, const char*, int)>("__openat_2");
    const int fd = original(carpeta, ruta, flags);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

int __openat64_2(int carpeta, const char* ruta, int flags) {
    static const auto original = real<int (*)(int, const char*, int)>("__openat64_2");
    const int fd = original(carpeta, ruta, flags);
    abierto(fd, ruta, __builtin_return_address(0));
    return fd;
}

// The C library's streams open through its own inner calls, not through open.
FILE* fopen(const char* ruta, const char* modo) {
    static const auto original = real<FILE* (*)(const char*, const char*)>("fopen");
    FILE* f = original(ruta, modo);
    if (f) abierto(fileno(f), ruta, __builtin_return_address(0));
    return f;
}

FILE* fopen64(const char* ruta, const char* modo) {
    static const auto original = real<FILE* (*)(const char*, const char*)>("fopen64");
    FILE* f = original(ruta, modo);
    if (f) abierto(fileno(f), ruta, __builtin_return_address(0));
    return f;
}

int close(int fd) {
    static const auto original = real<CloseFn>("close");
    cerrado(fd, __builtin_return_address(0));
    return original(fd);
}
}

namespace {

struct Paso {
    QString accion;
    QString nombre;
    QString texto;
};

QList<Paso> leerPasos() {
    QList<Paso> pasos;
    QFile archivo(qEnvironmentVariable("KV_PILOTO"));
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) return pasos;
    for (const QString& linea : QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString accion = linea.section(u' ', 0, 0);
        const QString resto = linea.section(u' ', 1);
        if (accion == QLatin1String("responder"))
            pasos.append({accion, {}, resto});
        else
            pasos.append({accion, resto.section(u' ', 0, 0), resto.section(u' ', 1)});
    }
    return pasos;
}

QString sinAtajo(QString texto) { return texto.remove(u'&'); }

int teclaDe(const QString& nombre) {
    if (nombre == QLatin1String("Escape")) return Qt::Key_Escape;
    if (nombre == QLatin1String("Return")) return Qt::Key_Return;
    if (nombre == QLatin1String("Tab")) return Qt::Key_Tab;
    if (nombre == QLatin1String("F5")) return Qt::Key_F5;
    if (nombre == QLatin1String("F2")) return Qt::Key_F2;
    // One letter or digit: its key, as typed without Shift.
    if (nombre.size() == 1 && nombre.at(0).isLetterOrNumber() && nombre.at(0).unicode() < 128)
        return nombre.at(0).toUpper().unicode();
    return 0;
}

// The window a person works in: the modal dialog in front, else the active window.
QWidget* ventanaAlFrente() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QTabWidget* pestanas(const QString& nombre, const QString& texto) {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (!ventana->isVisible()) continue;
        for (auto* t : ventana->findChildren<QTabWidget*>(nombre)) {
            if (!t->isVisible() || !t->isEnabled()) continue;
            for (int i = 0; i < t->count(); ++i)
                if (sinAtajo(t->tabText(i)) == texto) return t;
        }
    }
    return nullptr;
}

// The windows a user can reach: the modal dialog in front, else every shown window.
QWidgetList ventanasAlAlcance() {
    if (QWidget* modal = QApplication::activeModalWidget()) return {modal};
    QWidgetList ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ventanas << w;
    return ventanas;
}

// Brings forward every tab page that holds the widget, as a click on each tab would.
void alFrente(QWidget* w) {
    for (QWidget* hijo = w; hijo && !hijo->isWindow(); hijo = hijo->parentWidget()) {
        auto* pila = qobject_cast<QStackedWidget*>(hijo->parentWidget());
        auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
        if (pestanas) pestanas->setCurrentWidget(hijo);
    }
}

// An element of a control array whose elements share the array's name, told by its index: "Name(i)".
bool esElemento(const QWidget* w, const QString& nombre) {
    const QVariant indice = w->property("Index");
    return indice.isValid() && nombre == w->objectName() + u'(' + indice.toString() + u')';
}

QWidget* buscar(const QString& nombreCompleto) {
    const qsizetype barra = nombreCompleto.indexOf(u'/');
    const QString enVentana = barra > 0 ? nombreCompleto.left(barra) : QString();
    const QString nombre = barra > 0 ? nombreCompleto.mid(barra + 1) : nombreCompleto;
    for (QWidget* ventana : ventanasAlAlcance()) {
        if (!enVentana.isEmpty() && ventana->objectName() != enVentana) continue;
        for (QWidget* w : ventana->findChildren<QWidget*>()) {
            const bool es = w->objectName() == nombre ||
                            w->property("DataField").toString().compare(nombre, Qt::CaseInsensitive) == 0 ||
                            esElemento(w, nombre);
            if (!es || w->window() != ventana || !w->isEnabled()) continue;
            alFrente(w);
            if (w->isVisible()) return w;
        }
    }
    return nullptr;
}

QWidget* ventanaVisible(const QString& nombre) {
    for (QWidget* w : ventanasAlAlcance())
        if (w->objectName() == nombre) return w;
    return nullptr;
}

bool hayVentana(const QString& nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == nombre) return true;
    return false;
}

QAbstractButton* botonDeMensaje(const QString& texto) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return nullptr;
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && sinAtajo(b->text()) == texto) return b;
    return nullptr;
}

// The X client's own functions, looked up by name in the libraries it already loaded; empty where there is
// no X display (or no test extension).
struct FuncionesX {
    Display* pantalla = nullptr;
    xcb_connection_t* conexion = nullptr;
    int (*mover)(Display*, int, int, int, unsigned long) = nullptr;
    int (*boton)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*tecla)(Display*, unsigned int, int, unsigned long) = nullptr;
    unsigned char (*codigo)(Display*, unsigned long) = nullptr;
    unsigned long (*simbolo)(const char*) = nullptr;
    int (*vaciar)(Display*) = nullptr;
    int (*sincronizar)(Display*, int) = nullptr;
    xcb_intern_atom_cookie_t (*atomo)(xcb_connection_t*, uint8_t, uint16_t, const char*) = nullptr;
    xcb_intern_atom_reply_t* (*respuestaAtomo)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                               xcb_generic_error_t**) = nullptr;
    xcb_void_cookie_t (*enviar)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t, const char*) = nullptr;
    xcb_query_extension_cookie_t (*extension)(xcb_connection_t*, uint16_t, const char*) = nullptr;
    xcb_query_extension_reply_t* (*respuestaExtension)(xcb_connection_t*, xcb_query_extension_cookie_t,
                                                       xcb_generic_error_t**) = nullptr;
    uint8_t entrada = 0;       // the input extension's major opcode: its events come as generic events
    xcb_atom_t protocolos = 0; // WM_PROTOCOLS
    xcb_atom_t cerrar = 0;     // WM_DELETE_WINDOW
    explicit operator bool() const { return pantalla != nullptr; }
    xcb_atom_t atomoDe(const char* nombre) const {
        xcb_intern_atom_reply_t* r =
            respuestaAtomo(conexion, atomo(conexion, 0, uint16_t(std::strlen(nombre)), nombre), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
};

const FuncionesX& funcionesX() {
    static const FuncionesX x = [] {
        FuncionesX f;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        void* const xtst = dlopen("libXtst.so.6", RTLD_NOW);
        void* const xlib = dlopen("libX11.so.6", RTLD_NOW);
        void* const xcb = dlopen("libxcb.so.1", RTLD_NOW);
        if (!x11 || !x11->display() || !x11->connection() || !xtst || !xlib || !xcb) return f;
        const auto buscar = [](void* biblioteca, auto& funcion, const char* nombre) {
            funcion = reinterpret_cast<std::remove_reference_t<decltype(funcion)>>(dlsym(biblioteca, nombre));
            return funcion != nullptr;
        };
        if (!buscar(xtst, f.mover, "XTestFakeMotionEvent") ||
            !buscar(xtst, f.boton, "XTestFakeButtonEvent") || !buscar(xtst, f.tecla, "XTestFakeKeyEvent") ||
            !buscar(xlib, f.codigo, "XKeysymToKeycode") || !buscar(xlib, f.simbolo, "XStringToKeysym") ||
            !buscar(xlib, f.vaciar, "XFlush") || !buscar(xlib, f.sincronizar, "XSync") ||
            !buscar(xcb, f.atomo, "xcb_intern_atom") ||
            !buscar(xcb, f.respuestaAtomo, "xcb_intern_atom_reply") ||
            !buscar(xcb, f.enviar, "xcb_send_event") || !buscar(xcb, f.extension, "xcb_query_extension") ||
            !buscar(xcb, f.respuestaExtension, "xcb_query_extension_reply"))
            return f;
        f.conexion = x11->connection();
        f.pantalla = x11->display();
        static const char kEntrada[] = "XInputExtension";
        if (xcb_query_extension_reply_t* r = f.respuestaExtension(
                f.conexion, f.extension(f.conexion, uint16_t(std::strlen(kEntrada)), kEntrada), nullptr)) {
            if (r->present) f.entrada = r->major_opcode;
            std::free(r);
        }
        f.protocolos = f.atomoDe("WM_PROTOCOLS");
        f.cerrar = f.atomoDe("WM_DELETE_WINDOW");
        return f;
    }();
    return x;
}

// Where a click through the window system on the widget lands: its middle on the screen, once the tab just
// brought forward has laid its page out and a page that scrolls shows the widget (as a person scrolls to
// it); nothing where it cannot be seen in its window.
std::optional<QPoint> centroEnPantalla(QWidget* w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* arriba = w->parentWidget(); arriba; arriba = arriba->parentWidget())
        if (auto* desplazable = qobject_cast<QScrollArea*>(arriba)) desplazable->ensureWidgetVisible(w);
    const QPoint centro = w->mapToGlobal(w->rect().center());
    if (!w->window()->rect().contains(w->window()->mapFromGlobal(centro))) return std::nullopt;
    return centro;
}

// An event of the window system by which the program reads the end of an input given through it: a
// button's or a key's release, or the close message to a window. The program has read the input once it
// has read every such event of it; until then a handler may go on, and end, before the input reaches it.
struct Lectura {
    enum class Tipo { Boton, Tecla, Cierre };
    Tipo tipo;
    uint32_t detalle; // the button, the key's code, the window
    bool operator==(const Lectura&) const = default;
};
using Lecturas = QList<Lectura>;

// The pointer moved to `donde`, the first button pressed and released there, through the X server's test
// extension: the click reaches the program as a person's does, in the same queue.
void clicEnX(const FuncionesX& x, QPoint donde, Lecturas& leer) {
    x.mover(x.pantalla, -1, donde.x(), donde.y(), 0);
    x.boton(x.pantalla, 1, 1, 0);
    x.boton(x.pantalla, 1, 0, 0);
    leer << Lectura{Lectura::Tipo::Boton, 1};
}

// A key pressed and released through the X server's test extension, to the window that has the keyboard,
// with its modifiers held down around it: "F5", "Return", "space", "Escape", a letter or a digit, each
// perhaps after "Alt+", "Control+" or "Shift+" (a mnemonic is "Alt+A"). False for a key the keyboard
// does not have.
bool teclaEnX(const FuncionesX& x, const QString& tecla, Lecturas& leer) {
    static const QHash<QString, QByteArray> modificadores = {{QStringLiteral("Alt"), "Alt_L"},
                                                             {QStringLiteral("Control"), "Control_L"},
                                                             {QStringLiteral("Shift"), "Shift_L"}};
    const QStringList partes = tecla.split(u'+');
    QList<unsigned char> codigos;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const bool ultima = i + 1 == partes.size();
        if (!ultima && !modificadores.contains(partes[i])) return false;
        // A letter is its key's symbol, as typed without Shift.
        const QByteArray nombre = !ultima                               ? modificadores.value(partes[i])
                                  : partes[i].size() == 1               ? partes[i].toLower().toLatin1()
                                  : partes[i] == QLatin1String("Space") ? QByteArray("space")
                                                                        : partes[i].toLatin1();
        const unsigned char codigo = x.codigo(x.pantalla, x.simbolo(nombre.constData()));
        if (!codigo) return false;
        codigos << codigo;
    }
    for (const unsigned char codigo : codigos) x.tecla(x.pantalla, codigo, 1, 0);
    for (qsizetype i = codigos.size() - 1; i >= 0; --i) {
        x.tecla(x.pantalla, codigos[i], 0, 0);
        leer << Lectura{Lectura::Tipo::Tecla, codigos[i]};
    }
    return true;
}

// A click through the X server's test extension on the widget's middle; false where there is no X display
// (or no extension), for the caller to click otherwise.
bool pulsarEnX(QWidget* w, Lecturas& leer) {
    const FuncionesX& x = funcionesX();
    if (!x) return false;
    const std::optional<QPoint> centro = centroEnPantalla(w);
    if (!centro) return false;
    clicEnX(x, *centro, leer);
    x.vaciar(x.pantalla);
    return true;
}

// The input a `durante` step armed: what it does, and the target taken as the step ran.
struct Armada {
    QString accion;                // pulsar, tecla, cruz or escribir
    QString punto;                 // as the step named it
    QPoint centro;                 // pulsar, escribir, tecla on a box: where the click lands
    bool clic = false;             // tecla: the box is clicked into first
    QString tecla;                 // tecla: the key, as teclaEnX names it
    QList<unsigned long> simbolos; // escribir: the X symbols of the keys pressed after the click
    QPointer<QWidget> ventana;     // cruz: the window asked to close
};

Armada& armada() {
    static auto* a = new Armada;
    return *a;
}

// The window manager's close box asks the window to close by a message of the window system
// (WM_DELETE_WINDOW, ICCCM 4.2.8.1): the same message, sent to the window.
bool cerrarEnX(const FuncionesX& x, QWidget* ventana, Lecturas& leer) {
    if (!ventana || !ventana->windowHandle()) return false;
    xcb_client_message_event_t mensaje{};
    mensaje.response_type = XCB_CLIENT_MESSAGE;
    mensaje.format = 32;
    mensaje.window = xcb_window_t(ventana->winId());
    mensaje.type = x.protocolos;
    mensaje.data.data32[0] = x.cerrar;
    mensaje.data.data32[1] = XCB_CURRENT_TIME;
    if (!mensaje.type || !mensaje.data.data32[0]) return false;
    x.enviar(x.conexion, 0, mensaje.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mensaje));
    leer << Lectura{Lectura::Tipo::Cierre, mensaje.window};
    return true;
}

// Does the armed input, queued in the X server and synced there: the program meets it wherever it next
// reads its events. Nothing of the program runs meanwhile (the pilot is inside one of its statements).
// `leer` gets the events by which the program reads it.
bool hacerArmadaEnX(const Armada& a, Lecturas& leer) {
    const FuncionesX& x = funcionesX();
    if (!x) return false;
    if (a.accion == QLatin1String("pulsar")) {
        clicEnX(x, a.centro, leer);
    } else if (a.accion == QLatin1String("escribir")) {
        clicEnX(x, a.centro, leer);
        for (const unsigned long simbolo : a.simbolos) {
            const unsigned char codigo = x.codigo(x.pantalla, simbolo);
            if (!codigo) return false;
            x.tecla(x.pantalla, codigo, 1, 0);
            x.tecla(x.pantalla, codigo, 0, 0);
            leer << Lectura{Lectura::Tipo::Tecla, codigo};
        }
    } else if (a.accion == QLatin1String("tecla")) {
        if (a.clic) clicEnX(x, a.centro, leer);
        if (!teclaEnX(x, a.tecla, leer)) return false;
    } else if (!cerrarEnX(x, a.ventana, leer)) {
        return false;
    }
    x.sincronizar(x.pantalla, 0);
    return true;
}

// A person acts once the program waits for them, and once the program has taken in what they did: the
// pilot's next move waits until its last action has run and an event loop (the main one or a dialog's)
// has since been about to wait. The loop's wait noted before the action began does not count: the
// handler the action runs lets the interface breathe while it works (the database layer does after every
// read), the pilot's timer can come then, and a move made there (a step, the loss of the link) would come
// in the middle of that handler (after a dialog it closed, while the handler that opened it reads again),
// which no person can do. Only a wait that begins after the action started (the dialog it opened, or the
// program idle again) lets the next move go.
int gEnCola = 0;        // actions handed to the event loop that have not started yet
bool gEnEspera = false; // the event loop was about to wait since the last action started

// What the program has still to read of the pilot's last move through the window system, and of the
// armed input given at a handler's first read.
Lecturas gMovidaPorLeer;
Lecturas gArmadaPorLeer;
// The last move was keys through the window system, and the animated click they may start (a mnemonic's,
// Enter's on a default button) has not been seen to end yet. Only such a move waits for one: a mouse click
// animates nothing, and a button a handler holds down while it waits in a loop of its own (a press that
// opens a dialog, which a sweep then closes) is not the pilot's to wait for.
bool gMovidaEnX = false;

// An input given in the gap before a late click ("durante hueco") or at a handler's first read ("durante
// lectura"): each of its events the program has read and Qt has not yet handed to a window, told by its
// kind and its time (a close message by its window). Read is not yet met: Qt hands what it read over in a
// later pass of its event loop, which may come after the handler returned. The late click waits until none
// is left, and so does the handler's first read.
struct Entrega {
    Lectura::Tipo tipo;
    uint64_t cual; // the event's time, or the window asked to close
    bool operator==(const Entrega&) const = default;
};
bool gHuecoAbierto = false;
bool gLecturaAbierta = false;
QList<Entrega> gPorEntregar;
QElapsedTimer gHuecoDesde;

// The awaited event that an event of the window system is, if it is one.
std::optional<Lectura> lecturaDe(const xcb_generic_event_t* e) {
    const FuncionesX& x = funcionesX();
    switch (e->response_type & 0x7f) {
        case XCB_BUTTON_RELEASE:
            return Lectura{Lectura::Tipo::Boton,
                           reinterpret_cast<const xcb_button_release_event_t*>(e)->detail};
        case XCB_KEY_RELEASE:
            return Lectura{Lectura::Tipo::Tecla, reinterpret_cast<const xcb_key_release_event_t*>(e)->detail};
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->format != 32 || !x.protocolos || m->type != x.protocolos || m->data.data32[0] != x.cerrar)
                return std::nullopt;
            return Lectura{Lectura::Tipo::Cierre, m->window};
        }
        case XCB_GE_GENERIC: {
            // The input extension's releases (XI_KeyRelease 3, XI_ButtonRelease 5), which Qt reads the
            // mouse by; their button or key code follows the device and the time, 16 bytes in.
            const auto* g = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
            if (!x.entrada || g->extension != x.entrada || (g->event_type != 3 && g->event_type != 5))
                return std::nullopt;
            uint32_t detalle = 0;
            std::memcpy(&detalle, reinterpret_cast<const char*>(e) + 16, sizeof detalle);
            return Lectura{g->event_type == 5 ? Lectura::Tipo::Boton : Lectura::Tipo::Tecla, detalle};
        }
        default: return std::nullopt;
    }
}

// How Qt will know the event read as `leida` once it hands it to a window: its time, as the window
// system stamped it (the input extension's events carry it 12 bytes in), or the window a close message
// is for.
Entrega entregaDe(const xcb_generic_event_t* e, const Lectura& leida) {
    switch (e->response_type & 0x7f) {
        case XCB_BUTTON_RELEASE:
            return {leida.tipo, reinterpret_cast<const xcb_button_release_event_t*>(e)->time};
        case XCB_KEY_RELEASE: return {leida.tipo, reinterpret_cast<const xcb_key_release_event_t*>(e)->time};
        case XCB_GE_GENERIC: {
            uint32_t tiempo = 0;
            std::memcpy(&tiempo, reinterpret_cast<const char*>(e) + 12, sizeof tiempo);
            return {leida.tipo, tiempo};
        }
        default: return {leida.tipo, leida.detalle};
    }
}

// Qt hands a window an event of the window system: one that an input given in the gap awaits is counted
// off. Called for every event Qt delivers, before the program's own delivery (which may drop it) sees it.
bool alEntregar(void** datos) {
    if (gPorEntregar.isEmpty() || !qApp || QThread::currentThread() != qApp->thread()) return false;
    auto* receptor = static_cast<QObject*>(datos[0]);
    auto* evento = static_cast<QEvent*>(datos[1]);
    if (!receptor || !evento || !evento->spontaneous() || !receptor->isWindowType()) return false;
    switch (evento->type()) {
        case QEvent::MouseButtonRelease:
            gPorEntregar.removeOne(
                Entrega{Lectura::Tipo::Boton, static_cast<QInputEvent*>(evento)->timestamp()});
            break;
        case QEvent::KeyRelease:
            gPorEntregar.removeOne(
                Entrega{Lectura::Tipo::Tecla, static_cast<QInputEvent*>(evento)->timestamp()});
            break;
        case QEvent::Close:
            gPorEntregar.removeOne(
                Entrega{Lectura::Tipo::Cierre, uint64_t(static_cast<QWindow*>(receptor)->winId())});
            break;
        default: break;
    }
    return false;
}

// Counts off each awaited event as the program reads it from the window system, in the pass that then
// hands it to the window it is aimed at. Only those events count: the window manager's message to a
// window that a click brings forward (WM_TAKE_FOCUS, which it sends before it lets the click through to
// the program, later on a busy machine) says nothing of whether the click has been read.
class Leidas : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if ((gMovidaPorLeer.isEmpty() && gArmadaPorLeer.isEmpty()) || tipo != "xcb_generic_event_t")
            return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(mensaje);
        const std::optional<Lectura> leida = lecturaDe(evento);
        if (!leida) return false;
        if (gArmadaPorLeer.removeOne(*leida)) {
            if (gHuecoAbierto || gLecturaAbierta) gPorEntregar << entregaDe(evento, *leida);
            return false;
        }
        // The handler the move starts runs from here: only a wait that begins after it lets the next go.
        if (gMovidaPorLeer.removeOne(*leida) && gMovidaPorLeer.isEmpty()) {
            gEnEspera = false;
            // The input armed for the gap follows the move's last event into the window system's queue: Qt
            // hands it over after the key, whose late click (if it gives one) then waits for it.
            if (gArmado == Punto::Hueco) {
                gHuecoDesde.start();
                darArmada();
            }
        }
        return false;
    }
};

// Whether a button is in the middle of an animated click (a mnemonic's, or Enter's on a dialog's default
// button): Qt runs its click from a timer a moment later, and the move is not taken in before it has run.
bool botonAnimado() {
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (!ventana->isVisible()) continue;
        for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
            if (b->isDown()) return true;
    }
    return false;
}

// The action runs from the event loop, not from the pilot's timer: a click that opens a dialog waits in
// that dialog's loop, where the pilot must go on.
void enCola(std::function<void()> accion) {
    ++gEnCola;
    QMetaObject::invokeMethod(
        qApp,
        [accion = std::move(accion)] {
            --gEnCola;
            gEnEspera = false;
            // The handler this action starts is the one whose first read a "lectura" input waits for.
            if (gArmado == Punto::Lectura) gLecturaEnJuego = true;
            accion();
        },
        Qt::QueuedConnection);
}

void hacer(QWidget* destino, const Paso& paso) {
    enCola([destino = QPointer<QWidget>(destino), paso] {
        if (!destino) return;
        if (paso.accion == QLatin1String("cerrar")) {
            destino->close();
        } else if (paso.accion == QLatin1String("cruz")) {
            destino->windowHandle()->close();
        } else if (paso.accion == QLatin1String("tecla")) {
            QWidget* foco =
                destino->isWindow() && destino->focusWidget() ? destino->focusWidget() : destino.data();
            QTest::keyClick(foco, Qt::Key(teclaDe(paso.texto)));
        } else if (paso.accion == QLatin1String("pestana")) {
            auto* t = qobject_cast<QTabWidget*>(destino.data());
            for (int i = 0; i < t->count(); ++i)
                if (sinAtajo(t->tabText(i)) == paso.texto) t->setCurrentIndex(i);
        } else if (paso.accion == QLatin1String("escribir")) {
            auto* caja = qobject_cast<QLineEdit*>(destino.data());
            caja->setFocus();
            caja->selectAll();
            QTest::keyClick(caja, Qt::Key_Delete);
            QTest::keyClicks(caja, paso.texto);
        } else if (paso.accion == QLatin1String("presionar")) {
            const FuncionesX& x = funcionesX();
            if (x && teclaEnX(x, paso.texto, gMovidaPorLeer)) {
                gMovidaEnX = true;
                x.vaciar(x.pantalla);
                return;
            }
            QWidget* foco =
                destino->isWindow() && destino->focusWidget() ? destino->focusWidget() : destino.data();
            const QKeyCombination tecla = QKeySequence::fromString(paso.texto)[0];
            QTest::keyClick(foco, tecla.key(), tecla.keyboardModifiers());
        } else if (paso.accion == QLatin1String("pulsar") && pulsarEnX(destino, gMovidaPorLeer)) {
        } else if (auto* boton = qobject_cast<QAbstractButton*>(destino.data())) {
            boton->click();
        } else if (paso.accion == QLatin1String("clic") || paso.accion == QLatin1String("pulsar")) {
            QTest::mouseClick(destino, Qt::LeftButton);
        }
    });
}

class Piloto : public QObject {
public:
    // Works until the application goes; deleted then by a post routine, which runs while the event
    // dispatcher that its timer was registered with is still there.
    Piloto()
        : pasos_(leerPasos()), ventanas_(qEnvironmentVariable("KV_PILOTO") + QStringLiteral(".ventanas")) {
        ventanas_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        qApp->installEventFilter(this);
        reloj_.setInterval(50);
        // A person acts only on a program that waits for them: a step runs once the event loop (the main
        // one or a dialog's) has been about to wait since the last step, never from inside a handler that
        // paints its progress while it works (the hand-overs reload the form so), where the program would
        // take it as typed before its own work ends.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [] { gEnEspera = true; });
        static Leidas leidas;
        qApp->installNativeEventFilter(&leidas);
        connect(&reloj_, &QTimer::timeout, this, [this] {
            if (gEnCola > 0) return;
            // A move through the window system is taken in once the program has read it, and once the
            // click it started with an animation has run.
            if (!gMovidaPorLeer.isEmpty() || (gMovidaEnX && botonAnimado())) {
                if (espera_.elapsed() >= kPlazoMs) sinLeer();
                return;
            }
            gMovidaEnX = false;
            if (!std::exchange(gEnEspera, false)) return;
            avanzar();
        });
        reloj_.start();
        espera_.start();
    }

    // One line of the record beside the steps' file.
    void anotar(const QString& linea) {
        ventanas_.write((linea + u'\n').toUtf8());
        ventanas_.flush();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // An animated click runs from the button's timer: a handler starts there.
        if (evento->type() == QEvent::Timer) {
            auto* boton = qobject_cast<QAbstractButton*>(objeto);
            if (!boton || !boton->isDown()) return false;
            if (enElHueco()) return true; // the button's timer comes again
            gEnEspera = false;
            return false;
        }
        // A window the program hides (not the window manager's unmapping): in the record among the shown
        // ones, so that a window that went before its work ended is told from one that went after.
        if (evento->type() == QEvent::Hide && !evento->spontaneous() && objeto->isWidgetType() &&
            static_cast<QWidget*>(objeto)->isWindow() && ventanas_.isOpen()) {
            anotar(QStringLiteral("oculta\t%1").arg(objeto->objectName()));
            return false;
        }
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            if (w->isWindow()) escucharCarpetas(w);
            if (w->isWindow() && ventanas_.isOpen()) {
                ventanas_.write(
                    QStringLiteral("%1\t%2\t%3\n")
                        .arg(w->objectName(), QLatin1String(w->metaObject()->className()), w->windowTitle())
                        .toUtf8());
                // What a message box says, on one line: its line ends written as \n.
                if (auto* caja = qobject_cast<QMessageBox*>(w))
                    ventanas_.write(
                        QStringLiteral("mensaje\t%1\n")
                            .arg(QString(caja->text()).remove(u'\r').replace(u'\n', QStringLiteral("\\n")))
                            .toUtf8());
                ventanas_.flush();
            }
        }
        return false;
    }

private:
    // The late click of the pilot's last move has come: whether it waits for the input armed for the gap,
    // to be given (once the move's own key has been read) and taken in.
    bool enElHueco() {
        if (gArmado == Punto::Hueco && gMovidaEnX) return true;
        if (!gHuecoAbierto) return false;
        if (gArmadaPorLeer.isEmpty() && gPorEntregar.isEmpty()) {
            gHuecoAbierto = false;
            return false;
        }
        if (gHuecoDesde.elapsed() < kPlazoMs) return true;
        std::fprintf(stderr,
                     "piloto: el programa no tomó la entrada dada en el hueco (%s): %lld sin leer, "
                     "%lld sin entregar\n",
                     qPrintable(armada().accion), static_cast<long long>(gArmadaPorLeer.size()),
                     static_cast<long long>(gPorEntregar.size()));
        std::fflush(stderr);
        std::_Exit(97);
    }

    // The folders each folder model of a window has listed, as it says so.
    void escucharCarpetas(QWidget* ventana) {
        for (QFileSystemModel* modelo : ventana->findChildren<QFileSystemModel*>()) {
            if (cargadas_.contains(modelo)) continue;
            cargadas_.insert(modelo, {});
            connect(modelo, &QFileSystemModel::directoryLoaded, this,
                    [this, modelo](const QString& ruta) { cargadas_[modelo].insert(QDir::cleanPath(ruta)); });
            connect(modelo, &QObject::destroyed, this, [this, modelo] { cargadas_.remove(modelo); });
        }
    }

    // The model has listed the folder: it said so, or the folder's entries are in it (listed before the
    // pilot could listen).
    bool listada(QFileSystemModel* modelo, const QString& ruta) const {
        if (cargadas_.value(modelo).contains(QDir::cleanPath(ruta))) return true;
        return modelo->rowCount(modelo->index(ruta)) > 0;
    }

    void hecho() {
        ++siguiente_;
        espera_.restart();
        activacionPedida_ = false;
        ventanas_.write(QStringLiteral("paso\t%1\n").arg(siguiente_).toUtf8());
        ventanas_.flush();
    }

    struct Barrido {
        QPointer<QWidget> ventana;
        QList<QPointer<QWidget>> objetivos;
        qsizetype siguiente = 0;
        QString modo;
        QList<QPointer<QWidget>> antes; // windows shown before the current target was worked
        QPointer<QWidget> cerrando;     // the window being closed, and since when
        int esperasCierre = 0;
        int quietos = 0; // ticks with no new window since the last action
        bool iniciado = false;
        QHash<QWidget*, int> intentos;     // closings tried on each window
        QPointer<QWidget> listando;        // the window whose folder views are listing the folder
        QElapsedTimer desdeListado;        // since it was asked to (bounded by the one limit, see kPlazoMs)
        QList<QPointer<QWidget>> listadas; // (a dialog made anew may take a gone one's address)
        bool ocultos = false;              // hidden buttons are clicked too
    };

    QWidgetList nuevas(const Barrido& b) const {
        QWidgetList lista;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != b.ventana && !b.antes.contains(w)) lista << w;
        return lista;
    }

    void cerrarAsi(QWidget* w, const QString& modo) {
        enCola([w = QPointer<QWidget>(w), modo] {
            if (!w) return;
            // A box that waits for one of its buttons (Sí/No, Anular/Reintentar/Omitir) takes neither Esc nor
            // its close box: forced, it is answered as a person would, by the button that starts nothing.
            if (auto* caja = qobject_cast<QMessageBox*>(w.data()); caja && modo == QLatin1String("forzar")) {
                for (const char* texto : {"No", "Anular", "Cancelar", "Aceptar"})
                    for (QAbstractButton* b : caja->buttons())
                        if (sinAtajo(b->text()) == QLatin1String(texto)) {
                            b->click();
                            return;
                        }
            }
            if (modo == QLatin1String("cruz") || modo == QLatin1String("forzar")) {
                if (QWindow* ventana = w->windowHandle())
                    ventana->close();
                else
                    w->close();
                return;
            }
            if (modo == QLatin1String("Cancelar")) {
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if (b->isVisible() && b->isEnabled() &&
                        QStringList{QStringLiteral("Cancelar"), QStringLiteral("Cerrar"),
                                    QStringLiteral("Salir"), QStringLiteral("Cancel")}
                            .contains(sinAtajo(b->text()))) {
                        b->click();
                        return;
                    }
            }
            QWidget* foco = w->focusWidget() ? w->focusWidget() : w.data();
            QTest::keyClick(foco, modo == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        });
    }

    // One tick of the sweep: true once it is over.
    bool barrer(const Paso& paso) {
        Barrido& b = barrido_;
        if (!b.iniciado) {
            b = Barrido{};
            b.iniciado = true;
            b.ventana = ventanaVisible(paso.nombre);
            if (!b.ventana) {
                b.iniciado = false;
                return false;
            }
            b.modo = paso.texto.section(u' ', 0, 0);
            // "/botones": push buttons only (what opens a file or folder dialog); no box is ticked.
            const bool soloBotones = b.modo.endsWith(QLatin1String("/botones"));
            if (soloBotones) b.modo.chop(8);
            b.ocultos = soloBotones;
            const QStringList saltar = paso.texto.section(u' ', 1).split(u',', Qt::SkipEmptyParts);
            for (QAbstractButton* boton : b.ventana->findChildren<QAbstractButton*>())
                if (boton->isEnabled() && !saltar.contains(boton->objectName()) &&
                    !qobject_cast<QTabBar*>(boton->parentWidget()) &&
                    (!soloBotones || qobject_cast<QPushButton*>(boton) || qobject_cast<QToolButton*>(boton)))
                    b.objetivos << boton;
            for (QLineEdit* caja : b.ventana->findChildren<QLineEdit*>())
                if (!soloBotones && caja->isEnabled() &&
                    !caja->property("Tag").toString().trimmed().isEmpty())
                    b.objetivos << caja;
            // The windows already open (the one that opened the swept window) are not the sweep's to close.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) b.antes << w;
            anotar(QStringLiteral("barrido\t%1\t%2").arg(paso.nombre).arg(b.objetivos.size()));
        }
        // A window being closed: wait for it to go; one that stays is closed with its close box.
        if (b.cerrando) {
            // A question the closing asks comes first: a person cannot close a window a modal dialog
            // blocks (QWindow::close could, deleting a window whose handler waits for that dialog).
            QWidget* modal = QApplication::activeModalWidget();
            if (b.cerrando->isVisible() && modal && modal != b.cerrando) b.cerrando = nullptr;
        }
        if (b.cerrando) {
            if (b.cerrando->isVisible()) {
                if (++b.esperasCierre == 20) cerrarAsi(b.cerrando, QStringLiteral("forzar"));
                if (b.esperasCierre < 200) return false;
            }
            b.cerrando = nullptr;
            b.quietos = 0;
        }
        const QWidgetList aparecidas = nuevas(b);
        if (!aparecidas.isEmpty()) {
            // The one in front first: the modal one, else the last shown.
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !aparecidas.contains(w)) w = aparecidas.last();
            // A window that shows folders lists the chosen one first.
            const QList<QFileSystemModel*> modelos = w->findChildren<QFileSystemModel*>();
            if (!carpeta_.isEmpty() && !modelos.isEmpty() && !b.listadas.contains(QPointer<QWidget>(w))) {
                if (b.listando != w) {
                    b.listando = w;
                    b.desdeListado.start();
                    escucharCarpetas(w);
                    for (QFileSystemModel* modelo : modelos) modelo->fetchMore(modelo->index(carpeta_));
                }
                const bool todas = std::all_of(modelos.begin(), modelos.end(),
                                               [&](QFileSystemModel* m) { return listada(m, carpeta_); });
                if (!todas && b.desdeListado.elapsed() < kPlazoMs) return false;
                anotar(QStringLiteral("listada\t%1\t%2\t%3")
                           .arg(w->objectName(), w->windowTitle(),
                                todas ? QStringLiteral("si") : QStringLiteral("no")));
                b.listadas << w;
                b.listando = nullptr;
            }
            // A file dialog is answered with the file an `elegir` step named, once: the name goes whole into
            // the dialog's own name box and the dialog accepts it as its Open button does. Typed key by key
            // and ended with Enter, it passed through the box's completion, which follows the folder's
            // entries as they arrive, and under a window manager on a busy machine it was now and then not
            // taken. Accepted so, it is taken or refused (a question, a warning) before the action returns;
            // a dialog that stays after that is closed as MODO says.
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            if (dialogo && !elegir_.isEmpty() && dialogo->fileMode() != QFileDialog::Directory &&
                !b.intentos.contains(w)) {
                ++b.intentos[w];
                anotar(QStringLiteral("elegida\t%1\t%2\t%3\t%4")
                           .arg(w->objectName(), w->windowTitle(), elegir_, objetivo_));
                vigilar(QFile::encodeName(elegir_), objetivo_.toUtf8());
                b.cerrando = w;
                b.esperasCierre = 0;
                enCola([this, dialogo = QPointer<QFileDialog>(dialogo), ruta = elegir_] {
                    if (!dialogo) return;
                    auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (!nombre) {
                        anotar(QStringLiteral("sin-caja\t%1").arg(dialogo->objectName()));
                        return;
                    }
                    nombre->setFocus();
                    nombre->setText(ruta);
                    static_cast<QDialog*>(dialogo.data())->accept(); // QFileDialog's own, through QDialog's
                });
                return false;
            }
            // A window that refuses the way twice (its question answered No) goes by its close box.
            const QString modo = ++b.intentos[w] > 2 ? QStringLiteral("forzar") : b.modo;
            anotar(QStringLiteral("cerrada\t%1\t%2\t%3").arg(w->objectName(), w->windowTitle(), modo));
            b.cerrando = w;
            b.esperasCierre = 0;
            cerrarAsi(w, modo);
            return false;
        }
        if (++b.quietos < 6) return false;
        // Quiet: the next target.
        while (b.siguiente < b.objetivos.size() && !b.objetivos[b.siguiente]) ++b.siguiente;
        if (b.siguiente >= b.objetivos.size()) {
            b.iniciado = false;
            return true;
        }
        QWidget* objetivo = b.objetivos[b.siguiente++];
        b.antes.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) b.antes << w;
        b.quietos = 0;
        objetivo_ = objetivo->objectName();
        anotar(QStringLiteral("objetivo\t%1").arg(objetivo_));
        alFrente(objetivo);
        enCola([objetivo = QPointer<QWidget>(objetivo), ocultos = b.ocultos] {
            if (!objetivo || (!ocultos && !objetivo->isVisible()) || !objetivo->isEnabled()) return;
            if (auto* boton = qobject_cast<QAbstractButton*>(objetivo.data())) {
                boton->click();
            } else {
                objetivo->setFocus();
                QTest::keyClick(objetivo, Qt::Key_F5);
            }
        });
        return false;
    }

    // The program never read the pilot's last move through the window system.
    [[noreturn]] void sinLeer() {
        std::fprintf(
            stderr, "piloto: el programa no leyó el paso %lld (%s)\n", static_cast<long long>(siguiente_),
            gMovidaPorLeer.isEmpty() ? "su clic animado no corrió" : "sin leer del sistema de ventanas");
        std::fflush(stderr);
        std::_Exit(97);
    }

    void avanzar() {
        if (siguiente_ >= pasos_.size()) {
            reloj_.stop();
            return;
        }
        // `durante` finds its target as the step it arms (pulsar, tecla or cruz) finds it.
        const Paso& dado = pasos_[siguiente_];
        const bool durante = dado.accion == QLatin1String("durante");
        Paso paso = durante ? Paso{dado.texto.section(u' ', 0, 0), dado.texto.section(u' ', 1, 1),
                                   dado.texto.section(u' ', 2)}
                            : dado;
        // Armed, escribir clicks into its box and types through the window system, as pulsar clicks.
        const bool escribirDurante = durante && paso.accion == QLatin1String("escribir");
        if (escribirDurante) paso.accion = QStringLiteral("pulsar");
        if (paso.accion == QLatin1String("explorar")) {
            if (barrer(paso)) hecho();
            return;
        }
        if (paso.accion == QLatin1String("carpeta")) {
            carpeta_ = paso.nombre;
            hecho();
            return;
        }
        if (paso.accion == QLatin1String("elegir")) {
            elegir_ = paso.nombre;
            hecho();
            return;
        }
        if (paso.accion == QLatin1String("archivo")) {
            const QString senal = QFileInfo(qEnvironmentVariable("KV_PILOTO")).dir().filePath(paso.nombre);
            if (QFileInfo::exists(senal)) {
                hecho();
                return;
            }
        }
        if (paso.accion == QLatin1String("perder")) {
            gPerdido = true;
            hecho();
            return;
        }
        if (paso.accion == QLatin1String("esperar")) {
            const bool hay = paso.nombre == QLatin1String("-") ? QApplication::activeModalWidget() != nullptr
                                                               : hayVentana(paso.nombre);
            if (hay) {
                hecho();
                return;
            }
        }
        if (paso.accion == QLatin1String("ausente")) {
            const bool hay = paso.nombre == QLatin1String("-") ? QApplication::activeModalWidget() != nullptr
                                                               : hayVentana(paso.nombre);
            if (!hay) {
                hecho();
                return;
            }
        }
        if (paso.accion == QLatin1String("ver")) {
            auto* caja = qobject_cast<QLineEdit*>(buscar(paso.nombre));
            visto_ = caja ? caja->text() : QStringLiteral("(no box)");
            if (caja && caja->text() == paso.texto) {
                hecho();
                return;
            }
        }
        QWidget* destino = nullptr;
        if (paso.accion == QLatin1String("responder"))
            destino = botonDeMensaje(paso.texto);
        else if (paso.accion == QLatin1String("cerrar"))
            destino = ventanaVisible(paso.nombre);
        else if (paso.accion == QLatin1String("cruz"))
            destino = paso.nombre == QLatin1String("-") ? QApplication::activeModalWidget()
                                                        : ventanaVisible(paso.nombre);
        else if ((paso.accion == QLatin1String("tecla") || paso.accion == QLatin1String("presionar")) &&
                 paso.nombre == QLatin1String("-"))
            destino = ventanaAlFrente();
        else if (paso.accion == QLatin1String("pestana"))
            destino = pestanas(paso.nombre == QLatin1String("-") ? QString() : paso.nombre, paso.texto);
        else if (paso.accion != QLatin1String("ausente") && paso.accion != QLatin1String("ver") &&
                 paso.accion != QLatin1String("esperar") && paso.accion != QLatin1String("archivo"))
            destino = buscar(paso.nombre);
        if (destino && paso.accion == QLatin1String("escribir") && !qobject_cast<QLineEdit*>(destino))
            destino = nullptr;
        sinTeclado_.clear();
        const bool teclado = paso.accion == QLatin1String("escribir") ||
                             paso.accion == QLatin1String("tecla") ||
                             paso.accion == QLatin1String("presionar");
        if (destino && teclado && QApplication::activeWindow() != destino->window()) {
            sinTeclado_ = destino->window()->objectName();
            // Asked again whenever another window came to the front since (a question that came and went):
            // the window manager may have given the keyboard there instead.
            QWidget* activa = QApplication::activeWindow();
            if (!activacionPedida_ || activa != activaAlPedir_) {
                destino->window()->activateWindow();
                activaAlPedir_ = activa;
            }
            activacionPedida_ = true;
            destino = nullptr;
        }
        // A key pressed on a control goes to it once it has the focus, as a person's after a Tab to it.
        if (destino && !durante && paso.accion == QLatin1String("presionar") && !destino->isWindow() &&
            QApplication::focusWidget() != destino) {
            destino->setFocus(Qt::TabFocusReason);
            destino = nullptr;
        }
        if (escribirDurante) paso.accion = QStringLiteral("escribir");
        if (destino && durante) {
            if (!armar(destino, paso, dado.nombre)) destino = nullptr;
        } else if (destino) {
            hacer(destino, paso);
        }
        if (destino) {
            hecho();
            return;
        }
        if (espera_.elapsed() < kPlazoMs) return;
        std::fprintf(stderr, "piloto: sin destino para el paso %lld: %s %s %s\n",
                     static_cast<long long>(siguiente_ + 1), qPrintable(paso.accion), qPrintable(paso.nombre),
                     qPrintable(paso.texto));
        if (!sinTeclado_.isNull())
            std::fprintf(stderr, "  la ventana %s nunca tuvo el teclado\n", qPrintable(sinTeclado_));
        if (paso.accion == QLatin1String("ver"))
            std::fprintf(stderr, "  la caja muestra: %s\n", qPrintable(visto_));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            QString detalle = w->windowTitle();
            if (auto* caja = qobject_cast<QMessageBox*>(w)) {
                detalle += QStringLiteral(" / ") + caja->text();
                for (QAbstractButton* b : caja->buttons()) detalle += QStringLiteral(" [") + b->text() + u']';
            }
            if (w == QApplication::activeModalWidget()) detalle += QStringLiteral(" (en frente)");
            std::fprintf(stderr, "  ventana %s: %s\n", qPrintable(w->objectName()), qPrintable(detalle));
        }
        std::fflush(stderr);
        std::_Exit(97);
    }

    // Arms the input `paso` (pulsar, tecla or cruz) on `destino` for `punto` of the next transaction.
    static bool armar(QWidget* destino, const Paso& paso, const QString& punto) {
        static const QHash<QString, Punto> puntos = {{QStringLiteral("primera"), Punto::Primera},
                                                     {QStringLiteral("ultima"), Punto::Ultima},
                                                     {QStringLiteral("despertar"), Punto::Despertar},
                                                     {QStringLiteral("lectura"), Punto::Lectura},
                                                     {QStringLiteral("hueco"), Punto::Hueco}};
        if (!puntos.contains(punto)) return false;
        Armada a{paso.accion, punto, {}, false, {}, {}, {}};
        if (paso.accion == QLatin1String("pulsar") || paso.accion == QLatin1String("escribir")) {
            const std::optional<QPoint> centro = centroEnPantalla(destino);
            if (!centro) return false;
            a.centro = *centro;
            if (paso.accion == QLatin1String("escribir")) {
                const FuncionesX& x = funcionesX();
                auto* caja = qobject_cast<QLineEdit*>(destino);
                if (!x || !caja) return false;
                a.simbolos << x.simbolo("End");
                for (qsizetype i = 0; i < caja->text().size(); ++i) a.simbolos << x.simbolo("BackSpace");
                for (const QChar c : paso.texto) a.simbolos << x.simbolo(QString(c).toLatin1().constData());
            }
        } else if (paso.accion == QLatin1String("tecla")) {
            a.tecla = paso.texto;
            // On a box, a person clicks into it first.
            if (qobject_cast<QLineEdit*>(destino)) {
                const std::optional<QPoint> centro = centroEnPantalla(destino);
                if (!centro) return false;
                a.centro = *centro;
                a.clic = true;
            }
        } else if (paso.accion == QLatin1String("cruz")) {
            a.ventana = destino->window();
        } else {
            return false;
        }
        armada() = a;
        gDespertarPedido = false;
        gLecturaEnJuego = false;
        gArmado = puntos.value(punto);
        return true;
    }

    QList<Paso> pasos_;
    static constexpr qint64 kPlazoMs = 60000;
    qsizetype siguiente_ = 0;
    QElapsedTimer espera_;            // since the current step became the next one
    bool activacionPedida_ = false;   // the current step asked for its window's keyboard
    QPointer<QWidget> activaAlPedir_; // the active window when it last asked
    QString sinTeclado_;              // the window the current step waits to get the keyboard
    QString visto_;                   // what the box of a "ver" step showed last
    QFile ventanas_;
    Barrido barrido_;
    QString carpeta_;  // the folder every folder view that a sweep closes lists first
    QString elegir_;   // the file every file dialog that a sweep meets is answered with
    QString objetivo_; // the sweep's target worked last
    QHash<QFileSystemModel*, QSet<QString>> cargadas_;
    QTimer reloj_;
};

Piloto* gPiloto = nullptr;

constexpr qint64 kPlazoLecturaMs = 60000; // as the steps' (see kPlazoMs): only says it never came

// A "lectura" input is met at the handler's first read, as a person's would be there, not whenever the
// program's reader of the window system happens to hand it over (on a busy machine, after the handler
// ended): the events are read here, where the program lets the interface breathe after that read anyway,
// until the program has read each of the input's own and Qt has handed each to its window.
void leerArmada() {
    QElapsedTimer desde;
    desde.start();
    while (!gArmadaPorLeer.isEmpty() || !gPorEntregar.isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (desde.elapsed() < kPlazoLecturaMs) continue;
        std::fprintf(stderr, "piloto: el programa no leyó la entrada dada durante (%s %s)\n",
                     qPrintable(armada().accion), qPrintable(armada().punto));
        std::fflush(stderr);
        std::_Exit(97);
    }
}

void darArmada() {
    const Punto punto = gArmado.exchange(Punto::Ninguno);
    Lecturas leer;
    const bool hecha = hacerArmadaEnX(armada(), leer);
    if (hecha && punto == Punto::Lectura) {
        gArmadaPorLeer = leer;
        gPorEntregar.clear();
        gLecturaAbierta = true;
        leerArmada();
        gLecturaAbierta = false;
    }
    if (hecha && punto == Punto::Hueco) {
        gArmadaPorLeer = leer;
        gPorEntregar.clear();
        gHuecoAbierto = true;
    }
    if (gPiloto)
        gPiloto->anotar(QStringLiteral("durante\t%1\t%2")
                            .arg(armada().punto, hecha ? QStringLiteral("si") : QStringLiteral("no")));
}

// The event loop runs (a handler's pumping, or the loop itself) while a transaction may be open: the
// queued call tells, when it runs, whether one still is.
void pedirDespertar() {
    if (std::exchange(gDespertarPedido, true)) return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            gDespertarPedido = false;
            if (gArmado == Punto::Despertar && gAbierta) darArmada();
        },
        Qt::QueuedConnection);
}

void soltar() { delete std::exchange(gPiloto, nullptr); }

void arrancar() {
    QInternal::registerCallback(QInternal::EventNotifyCallback, alEntregar);
    gPiloto = new Piloto;
    qAddPostRoutine(soltar);
}

// The offscreen platform says of itself what it cannot do for a window ("This plugin does not support
// raise()"): that is the platform's notice, not the program's, and the pilot keeps it off standard error.
// So is the X11 platform's note of a window state it set while the window manager was still mapping the
// window ("setNetWmStateOnUnmappedWindow() called on mapped window"): a race in its own bookkeeping that
// the window manager's timing decides. Everything else passes as it came.
QtMessageHandler gAnterior = nullptr;

void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
    if (mensaje.startsWith(QLatin1String("This plugin does not support "))) return;
    if (mensaje.contains(QLatin1String("setNetWmStateOnUnmappedWindow() called on mapped window"))) return;
    gAnterior(tipo, contexto, mensaje);
}

const bool gFiltroPuesto = [] {
    gAnterior = qInstallMessageHandler(filtrar);
    return true;
}();

} // namespace

Q_COREAPP_STARTUP_FUNCTION(arrancar)
