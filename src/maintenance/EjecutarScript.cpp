#include "maintenance/EjecutarScript.h"

#include "config/Cfg.h"
#include "config/Errores.h"
#include "config/Escritorio.h"
#include "config/MsgBoxTemporal.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/SqlText.h"
#include "platform/core/Clock.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace kv {

namespace {

const QString kRutina = QStringLiteral("Ejecutar");
using core::kCrLf;
const QString kAsteriscos = QString(112, u'*');

// The code the suite has always asked for before a table is dropped; the
// setting replaces it where an installation chose its own.
const QString kClaveBorradoPorDefecto = QStringLiteral("ZOMP@");
const QString kSettingClaveBorrado = QStringLiteral("ClaveBorradoScript");

// Server errors a script meets when it runs again over objects it already
// made (or before the object it needs exists): missing object, primary key
// already there, default already there, index exists, object exists,
// procedure group exists.
constexpr long kToleradas[] = {208, 1779, 1781, 1913, 2714, 2729};
constexpr int kPasadasMaximas = 20;
constexpr qint64 kIntervaloDeEventosMs = 10;

QString& ultimoLog() {
    static QString ruta;
    return ruta;
}

// Ignoring case as Qt does; an ASCII part (every fixed one here) is looked for without folding each
// character of a long script's every batch.
bool contiene(const QString& texto, const QString& parte) { return sqltext::containsCI(texto, parte); }

using core::sameText;

// Every occurrence of the marker, letters compared ignoring case.
QString reemplazarTodo(QString texto, const QString& marca, const QString& valor) {
    return texto.replace(marca, valor, Qt::CaseInsensitive);
}

// Dates reach the statements in the form the database stores: on a server
// ISO 8601 with a time part, read the same way whatever its date format.
QString fechaSql(const QDateTime& momento) {
    return ado::dateText(momento, gDB().gCnn && gDB().gCnn->isFileDatabase());
}

QString fechaSql(const QDate& fecha) { return fechaSql(QDateTime(fecha, QTime(0, 0))); }

// The database name as scripts may carry it: for the file database the
// file's base name; upper case. Empty when it is not a plain identifier
// (letters, digits, "_", "$", "#", "-", "."), or when it holds "--", which
// would end the statement's line as a comment.
QString nombreParaScript() {
    const DB_Dll& db = gDB();
    QString nombre = db.gDBName.trimmed();
    const bool archivo = (db.gCnn && db.gCnn->isFileDatabase()) ||
                         core::sameText(db.gServidor.trimmed(), QStringLiteral("sqlite"));
    if (archivo) {
        nombre = nombre.mid(std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\')) + 1);
        const qsizetype punto = nombre.lastIndexOf(u'.');
        if (punto > 0) nombre.truncate(punto);
    }
    if (nombre.isEmpty() || nombre.contains(QStringLiteral("--"))) return {};
    for (const QChar c : std::as_const(nombre)) {
        const bool letraODigito = c.isLetterOrNumber() && c.unicode() < 0x100;
        if (!letraODigito && c != u'_' && c != u'$' && c != u'#' && c != u'-' && c != u'.') return {};
    }
    return nombre.toUpper();
}

QString reemplazarMarcas(QString texto) {
    // Every placeholder begins with "<": most batches and INSERT lines hold none.
    if (!texto.contains(u'<')) return texto;
    const QDateTime momento = core::now();
    const QDate hoy = momento.date();
    const QDate primeroDelMes(hoy.year(), hoy.month(), 1);
    texto = reemplazarTodo(texto, QStringLiteral("<DATE>"), fechaSql(hoy));
    texto = reemplazarTodo(texto, QStringLiteral("<NOW>"), fechaSql(momento));
    texto = reemplazarTodo(texto, QStringLiteral("<DATE+YEAR>"), fechaSql(primeroDelMes.addYears(1)));
    texto = reemplazarTodo(texto, QStringLiteral("<DATE-YEAR>"), fechaSql(primeroDelMes.addYears(-1)));
    return reemplazarTodo(texto, QStringLiteral("<DATABASE>"), nombreParaScript());
}

// The script is read in pieces of this size: the runner holds a piece, a line and a batch, never the file.
// Small enough that its buffers come from memory already in use, not fresh pages from the system.
constexpr qsizetype kPieza = qsizetype(32) << 10;

// The lines of the script's copy, read a piece at a time: a line ends at CR, CR LF or LF (scripts edited
// on either system); a final line without an end counts too when it holds anything. Each byte is one
// character of the workstation's single-byte code page.
class Lineas {
public:
    explicit Lineas(QFile& copia) : copia_(copia) {
        // No copy (the operator went on past a script that could not be read): no lines.
        agotado_ = !copia_.isOpen();
        if (!agotado_ && !copia_.seek(0)) fallaDeLectura();
    }

    // False after the last line.
    bool siguiente(QString& linea) {
        for (;;) {
            const char16_t* d = texto_.data();
            qsizetype i = buscado_;
            while (i < fin_ && d[i] != u'\r' && d[i] != u'\n') ++i;
            // A CR that ends the piece waits for the next one, which may begin with its LF.
            if (i < fin_ && (d[i] == u'\n' || i + 1 < fin_ || agotado_)) {
                linea = QString(reinterpret_cast<const QChar*>(d + inicio_), i - inicio_);
                if (d[i] == u'\r' && i + 1 < fin_ && d[i + 1] == u'\n') ++i;
                inicio_ = buscado_ = i + 1;
                return true;
            }
            if (agotado_) {
                if (inicio_ >= fin_) return false;
                linea = QString(reinterpret_cast<const QChar*>(d + inicio_), fin_ - inicio_);
                inicio_ = buscado_ = fin_;
                return true;
            }
            buscado_ = i;
            leerPieza();
        }
    }

private:
    // The next piece decoded after what is left of the last one, in the same memory: a line longer than
    // a piece makes it grow.
    void leerPieza() {
        const qsizetype resto = fin_ - inicio_;
        std::copy(texto_.begin() + inicio_, texto_.begin() + fin_, texto_.begin());
        buscado_ -= inicio_;
        inicio_ = 0;
        fin_ = resto;
        if (qsizetype(texto_.size()) < resto + kPieza)
            texto_.resize(std::max(resto + kPieza, 2 * qsizetype(texto_.size())));
        pieza_.resize(kPieza);
        const qint64 leidos = copia_.read(pieza_.data(), kPieza);
        if (leidos < 0) fallaDeLectura();
        if (leidos == 0) {
            agotado_ = true;
            return;
        }
        fin_ += qsizetype(core::decodeWindows1252(QByteArrayView(pieza_.constData(), qsizetype(leidos)),
                                                  texto_.data() + fin_));
    }
    [[noreturn]] void fallaDeLectura() const {
        throw core::AppError(
            75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + copia_.errorString(),
            kExecutableName);
    }

    QFile& copia_;
    QByteArray pieza_;
    std::u16string texto_;  // decoded text, valid up to fin_
    qsizetype inicio_ = 0;  // where the next line starts
    qsizetype buscado_ = 0; // no line end between inicio_ and here
    qsizetype fin_ = 0;
    bool agotado_ = false;
};

// The UTF-8 byte-order mark as the single-byte reading shows it.
QString sinMarcaUtf8(const QString& linea) {
    static const QString marca = QStringLiteral("\u00EF\u00BB\u00BF");
    const QStringView recortada = QStringView(linea).trimmed();
    return recortada.startsWith(marca) ? recortada.mid(marca.size()).toString() : linea;
}

bool esFinDeLote(const QString& linea) {
    const QStringView recortada = QStringView(linea).trimmed();
    return sameText(recortada, QLatin1String("GO")) || recortada == QStringView(u"/");
}

bool enBlanco(const QString& linea) { return QStringView(linea).trimmed().isEmpty(); }

// Whether texto holds marca (any case) at desde.
bool hayEn(const QString& texto, qsizetype desde, QLatin1String marca) {
    return core::sameText(QStringView(texto).mid(desde, marca.size()), marca);
}

// Word characters of T-SQL names and keywords.
bool esDePalabra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// The position after the blanks, tabs, line breaks and comments that start at
// desde: the server reads all of them as one separator between two words.
// Block comments nest, as the server reads them.
qsizetype saltarSeparadores(const QString& texto, qsizetype desde) {
    qsizetype i = desde;
    const qsizetype fin = texto.size();
    while (i < fin) {
        if (texto.at(i).isSpace()) {
            ++i;
        } else if (hayEn(texto, i, QLatin1String("--"))) {
            while (i < fin && texto.at(i) != u'\n' && texto.at(i) != u'\r') ++i;
        } else if (hayEn(texto, i, QLatin1String("/*"))) {
            int nivel = 0;
            do {
                if (hayEn(texto, i, QLatin1String("/*"))) {
                    ++nivel;
                    i += 2;
                } else if (hayEn(texto, i, QLatin1String("*/"))) {
                    --nivel;
                    i += 2;
                } else {
                    ++i;
                }
            } while (i < fin && nivel > 0);
        } else {
            break;
        }
    }
    return i;
}

// The object name that starts at desde, with its owner or database parts and
// brackets or quotes, as far as a separator.
QString nombreDeObjetoEn(const QString& texto, qsizetype desde) {
    qsizetype fin = desde;
    while (fin < texto.size()) {
        const QChar c = texto.at(fin);
        if (!esDePalabra(c) && c != u'.' && c != u'[' && c != u']' && c != u'"') break;
        ++fin;
    }
    return texto.mid(desde, fin - desde);
}

// The lines of texto that hold [desde, hasta), each without its outer
// blanks, joined by a blank: the statement as the operator is shown it.
QString lineasQueContienen(const QString& texto, qsizetype desde, qsizetype hasta) {
    qsizetype inicio = desde;
    while (inicio > 0 && texto.at(inicio - 1) != u'\n') --inicio;
    qsizetype fin = std::max(hasta, desde);
    while (fin < texto.size() && texto.at(fin) != u'\n') ++fin;
    QStringList partes = texto.mid(inicio, fin - inicio).split(u'\n');
    for (QString& parte : partes) parte = parte.trimmed();
    partes.removeAll(QString());
    return partes.join(u' ');
}

// What the drop guard reads at a position of the text.
enum class Borrado {
    Nada,      // no statement that drops or empties a table starts here
    Pide,      // one does: the code is asked
    Exento,    // one that empties a work table of the suite's own
    FaltaTexto // the words after the keyword run to the end of the text read so far
};

struct LecturaDeBorrado {
    Borrado que = Borrado::Nada;
    qsizetype finNombre = 0; // Pide and Exento: where the table's name ends
};

// Whether a statement that drops or empties a table starts at desde: the keywords are words of their own in
// any case, with any blanks, tabs, line breaks or comments between them (a quoted batch run by EXEC counts
// too). Work tables the suite's own scripts empty on every run are exempt, each only on its own (a DROP
// TABLE that names another table after it asks). With `completo` false the text is only the whole lines
// read so far, and FaltaTexto says that the lines still to come decide.
LecturaDeBorrado leerBorrado(const QString& texto, qsizetype desde, bool completo) {
    struct Permitido {
        QLatin1String verbo;
        QLatin1String tabla;
    };
    static const Permitido permitidos[] = {{QLatin1String("TRUNCATE"), QLatin1String("AC_VentasFormTStock")},
                                           {QLatin1String("TRUNCATE"), QLatin1String("MA_CUENTAS_SALDOS")},
                                           {QLatin1String("DROP"), QLatin1String("#TTEmp")}};
    const qsizetype fin = texto.size();
    QLatin1String verbo;
    for (const QLatin1String candidato : {QLatin1String("DROP"), QLatin1String("TRUNCATE")}) {
        if (hayEn(texto, desde, candidato) &&
            (desde + candidato.size() >= fin || !esDePalabra(texto.at(desde + candidato.size()))))
            verbo = candidato;
    }
    if (verbo.isEmpty()) return {};
    const bool esDrop = verbo == QLatin1String("DROP");
    const qsizetype posTabla = saltarSeparadores(texto, desde + verbo.size());
    if (posTabla == fin && !completo) return {Borrado::FaltaTexto};
    if (posTabla == desde + verbo.size() || !hayEn(texto, posTabla, QLatin1String("TABLE")) ||
        (posTabla + 5 < fin && esDePalabra(texto.at(posTabla + 5))))
        return {};
    const qsizetype posNombre = saltarSeparadores(texto, posTabla + 5);
    if (posNombre == fin && !completo) return {Borrado::FaltaTexto};
    const QString nombre = nombreDeObjetoEn(texto, posNombre);
    const qsizetype finNombre = posNombre + nombre.size();
    bool exento = false;
    for (const Permitido& permitido : permitidos) {
        if (verbo == permitido.verbo && core::sameText(nombre, permitido.tabla)) exento = true;
    }
    if (exento && esDrop) {
        const qsizetype siguiente = saltarSeparadores(texto, finNombre);
        if (siguiente == fin && !completo) return {Borrado::FaltaTexto};
        if (siguiente < fin && texto.at(siguiente) == u',') exento = false;
    }
    return {exento ? Borrado::Exento : Borrado::Pide, finNombre};
}

// The first statement of the script that drops or empties a table, as the operator is shown it, found
// while the lines are handed over one by one: the guard holds only the lines from the keyword it cannot
// decide yet, not the script.
class GuardiaDeBorrado {
public:
    void agregar(const QString& linea) {
        if (hallado_) return;
        if (conTexto_) texto_ += u'\n';
        texto_ += linea;
        conTexto_ = true;
        // A keyword whose words run on is read again only once the text has doubled, so a long comment
        // after it is not read again at every line.
        if (texto_.size() >= esperar_) leer(false);
    }

    std::optional<QString> terminar() {
        if (!hallado_) leer(true);
        return hallado_;
    }

private:
    void leer(bool completo) {
        const qsizetype fin = texto_.size();
        qsizetype i = desde_;
        for (; i < fin; ++i) {
            // Only D or T, in either case, begins a keyword: no other character of the code page folds to
            // them.
            const char16_t c = texto_.at(i).unicode();
            if (c != u'D' && c != u'd' && c != u'T' && c != u't') continue;
            // A number may touch the keyword ("SELECT 1DROP TABLE X" is two statements to the server), a
            // name may not.
            if (i > 0 && esDePalabra(texto_.at(i - 1)) && !texto_.at(i - 1).isDigit()) continue;
            const LecturaDeBorrado lectura = leerBorrado(texto_, i, completo);
            if (lectura.que == Borrado::FaltaTexto) break;
            if (lectura.que == Borrado::Pide) {
                hallado_ = lineasQueContienen(texto_, i, lectura.finNombre);
                texto_.clear();
                return;
            }
            if (lectura.que == Borrado::Exento) i = lectura.finNombre - 1;
        }
        if (i >= fin) {
            // All read: the next line is preceded by its line break, as in the whole text.
            texto_.clear();
            desde_ = 0;
            esperar_ = 0;
            return;
        }
        // Kept from the start of the keyword's line, which the question shows.
        qsizetype inicio = i;
        while (inicio > 0 && texto_.at(inicio - 1) != u'\n') --inicio;
        texto_.remove(0, inicio);
        desde_ = i - inicio;
        esperar_ = 2 * texto_.size();
    }

    QString texto_;         // the lines from the undecided keyword's line on, joined by line breaks
    qsizetype desde_ = 0;   // where reading goes on in texto_
    qsizetype esperar_ = 0; // the size texto_ must reach before it is read again
    bool conTexto_ = false; // a line came already: the next one follows a line break
    std::optional<QString> hallado_;
};

QString cuerpoVistaCuentas(bool confidencial) {
    if (confidencial) {
        return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ") +
               QStringLiteral(" SELECT MA_CUENTAS.* ") +
               QStringLiteral(" FROM MA_CUENTAS_USUARIOS INNER JOIN ") + QStringLiteral(" MA_CUENTAS ON  ") +
               QStringLiteral(" MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER  ") +
               QStringLiteral(" Join TA_USUARIOS ON ") +
               QStringLiteral(" MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo  ") +
               QStringLiteral(" Where (TA_USUARIOS.Nombre = SYSTEM_USER)");
    }
    return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ") +
           QStringLiteral(" SELECT * ") + QStringLiteral(" FROM MA_CUENTAS");
}

ado::Errors& errores() {
    DB_Dll& db = gDB();
    if (!db.gCnn) db.gCnn = std::make_shared<ado::Connection>();
    return db.gCnn->errors();
}

// The folder of the logs: made once per program run inside the temporary
// folder, readable by its owner only, and made again if it went away. Logs
// stay after the run so the user can read them.
QString carpetaLogs() {
    static QString base;
    static QString carpeta;
    QString temporal = station::environment(QStringLiteral("TEMP")).trimmed();
    if (temporal.isEmpty()) temporal = qinw::estacion().CarpetaTemporal();
    temporal = QDir::fromNativeSeparators(temporal);
    if (carpeta.isEmpty() || base != temporal || !QDir(carpeta).exists()) {
        QTemporaryDir nueva(QDir(temporal).filePath(QStringLiteral("KVCONFIG-Scripts-XXXXXX")));
        if (!nueva.isValid()) {
            throw core::AppError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + temporal,
                                 kExecutableName);
        }
        nueva.setAutoRemove(false);
        QFile::setPermissions(nueva.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        base = temporal;
        carpeta = nueva.path();
    }
    return carpeta;
}

// The batches of normal mode, cut from the script's copy again at every pass: a line that is "GO" or "/"
// ends a batch, every other line that is not blank goes into it with CR LF. There is always one batch more
// than batch ends.
class Lotes {
public:
    explicit Lotes(QFile& copia) : lineas_(copia) {}

    // False after the last batch.
    bool siguiente(QString& lote) {
        if (terminado_) return false;
        lote.clear();
        QString leida;
        while (lineas_.siguiente(leida)) {
            const QString linea = sinMarcaUtf8(leida);
            if (esFinDeLote(linea)) return true;
            if (!enBlanco(linea)) {
                lote += linea;
                lote += kCrLf;
            }
        }
        terminado_ = true;
        return true;
    }

private:
    Lineas lineas_;
    bool terminado_ = false;
};

// One call of the runner.
class Corrida {
public:
    Corrida(const QString& ruta, QWidget* frm, const QString& filtro, bool& borradoAutorizado,
            bool modoInsert)
        : ruta_(ruta),
          frm_(frm),
          filtro_(filtro),
          borradoAutorizado_(borradoAutorizado),
          modoInsert_(modoInsert) {}

    void correr();

private:
    // Runs one step under the error reporter: Retry runs it again, Ignore goes
    // on, anything else leaves (false).
    bool paso(const std::function<void()>& accion) {
        return core::runSteps({accion},
                              [](const core::AppError& e) { return TratamientoErrores(e, 18, kRutina); });
    }
    // Without a form nothing is shown, and nothing can fail: the caption is not even made.
    template <typename Texto>
    bool progreso(const Texto& texto) {
        if (!frm_) return true;
        return paso([&] { MostrarProgreso(texto(), frm_); });
    }

    // The window's events, where the runner lets them be processed; not more often than every few
    // milliseconds, as each time asks the window system, which costs more than a short statement.
    void procesarEventos() {
        if (eventos_.isValid() && eventos_.elapsed() < kIntervaloDeEventosMs) return;
        ui::interaction().processEvents();
        eventos_.start();
    }

    void abrirLog();
    void abrirScript();
    void revisarScript(bool& conMarcaDeBase, std::optional<QString>& borrado);
    bool autorizarBorrado(const QString& linea);
    void registrarFalla(const QString& texto);
    bool insertarInmediato(const QString& linea);
    bool enviarPendiente(bool alFinal);
    bool avisarErrorInsert(bool enviada);
    void pasadas();
    void terminar();

    const QString ruta_;
    QWidget* const frm_;
    const QString filtro_;
    bool& borradoAutorizado_;
    const bool modoInsert_;

    QFile log_;
    QString rutaLog_;
    // The script as it was read and checked, in a file of the run's own: what is sent is what was checked,
    // whatever happens to the script's file meanwhile, and the runner holds a piece of it at a time.
    QFile copia_;
    int ultimoLote_ = 0;    // normal mode: the index of the last batch
    QStringList pendiente_; // insert mode: the lines of the batch being gathered
    bool confidencial_ = false;
    bool mostrarErrores_ = true;
    bool primeraLinea_ = true;
    bool erroresRegistrados_ = false;
    QElapsedTimer eventos_; // since the window's events were last processed
};

void Corrida::abrirLog() {
    const QTime hora = core::now().time();
    const QString nombre =
        QStringLiteral("Script%1%2%3.TXT").arg(hora.hour()).arg(hora.minute()).arg(hora.second());
    rutaLog_ = QDir(carpetaLogs()).filePath(nombre);
    ultimoLog() = rutaLog_;
    if (!core::openSharedFile(log_, rutaLog_, QIODevice::WriteOnly | QIODevice::Append)) {
        throw core::AppError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + rutaLog_,
                             kExecutableName);
    }
}

// The script copied whole into the run's own file; a script that could not be read leaves the copy empty.
void Corrida::abrirScript() {
    QString motivo;
    if (!copia_.isOpen() && !core::openScratchFile(copia_, carpetaLogs(), &motivo))
        throw core::AppError(75, motivo, kExecutableName);
    copia_.resize(0);
    copia_.seek(0);
    const QString nativa = station::nativePath(ruta_);
    bool copiado = true;
    const bool leido = core::readHandedFileInPieces(
        nativa, {core::kScriptBytes, ruta_}, kPieza,
        [&](QByteArrayView pieza) {
            copiado = copiado && copia_.write(pieza.data(), pieza.size()) == pieza.size();
        },
        &motivo);
    if (leido && copiado && copia_.flush()) return;
    const QString falla = copia_.errorString();
    copia_.resize(0);
    if (leido) {
        throw core::AppError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + falla,
                             kExecutableName);
    }
    // A file that is there but is no plain file, or too large a one, is not "not found".
    if (!core::nothingAtPath(nativa)) throw core::AppError(75, motivo, kExecutableName);
    throw core::AppError(53, QStringLiteral("No se encontró el archivo: ") + ruta_, kExecutableName);
}

// The whole script, read before anything of it is sent: whether it holds the database's placeholder, and
// (unless deletions are authorised) its first statement that drops or empties a table.
void Corrida::revisarScript(bool& conMarcaDeBase, std::optional<QString>& borrado) {
    conMarcaDeBase = false;
    GuardiaDeBorrado guardia;
    Lineas lineas(copia_);
    QString linea;
    while (lineas.siguiente(linea)) {
        if (!conMarcaDeBase && contiene(linea, QStringLiteral("<DATABASE>"))) conMarcaDeBase = true;
        if (!borradoAutorizado_) guardia.agregar(sinMarcaUtf8(linea));
    }
    if (!borradoAutorizado_) borrado = guardia.terminar();
}

// The operator types the access code for a line that drops or empties a
// table. Once accepted, the rest of the run (and the caller) is authorised.
bool Corrida::autorizarBorrado(const QString& linea) {
    const std::optional<QString> respuesta = ui::interaction().inputBox(
        QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..") + kCrLf + linea,
        QStringLiteral("Atencion"), QString(), true);
    QString clave = Cfg(kSettingClaveBorrado).trimmed();
    clave = clave.isEmpty() ? kClaveBorradoPorDefecto : qinw::util().Desencriptar(clave);
    if (respuesta && sameText(*respuesta, clave)) {
        borradoAutorizado_ = true;
        return true;
    }
    MostrarMensajeTemporal(
        QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO ESTA PERMITIDO "
                       "LA EJECUCION DE ESTOS COMANDOS...") +
            kCrLf + QStringLiteral("OPERACION ABORTADA!!!"),
        16, QStringLiteral("ATENCION!"), 0);
    return false;
}

void Corrida::registrarFalla(const QString& texto) {
    const ado::ErrorItem& error = errores()[0];
    const QDateTime momento = core::now();
    const QString entrada = kAsteriscos + kCrLf + momento.toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(" - ") + momento.toString(QStringLiteral("HH:mm:ss")) + kCrLf +
                            QStringLiteral("  Error ") + QString::number(error.nativeError) + u' ' +
                            error.description + kCrLf + kAsteriscos + kCrLf + texto + kCrLf + kAsteriscos +
                            kCrLf;
    log_.write(core::toWindows1252(entrada));
    log_.flush();
    erroresRegistrados_ = true;
}

// False when the operator chose to leave the run.
bool Corrida::avisarErrorInsert(bool enviada) {
    ado::Errors& errs = errores();
    if (enviada || errs.empty()) return true;
    if (mostrarErrores_) {
        const int respuesta = ui::interaction().messageBox(
            QStringLiteral("Ocurrio el siguiente error ") + errs[0].description + kCrLf +
                QStringLiteral("- De continuar los errores, desea seguir visualizandolos?"),
            ui::kYesNo, QStringLiteral("Atencion"));
        if (respuesta == core::kNo) mostrarErrores_ = false;
    }
    errs.clear();
    return progreso([] { return QStringLiteral("Ejecutando... ERROR"); });
}

// Sends a line holding an INSERT at once, from its keyword on. False when the
// operator chose to leave.
bool Corrida::insertarInmediato(const QString& linea) {
    const qsizetype desde = linea.indexOf(QStringLiteral("INSERT INTO"), 0, Qt::CaseInsensitive);
    return avisarErrorInsert(gDB().EjecutaConsultaSQL(reemplazarMarcas(linea.mid(desde))));
}

// Insert mode: the gathered lines go as one line, a blank between them, so
// two words on either side of a line break never run together. Nothing is
// sent for a batch without text. False when the operator chose to leave.
bool Corrida::enviarPendiente(bool alFinal) {
    const QString texto = pendiente_.join(u' ');
    pendiente_.clear();
    if (texto.trimmed().isEmpty()) return true;
    const bool enviada = gDB().EjecutaConsultaSQL(std::as_const(texto));
    if (!alFinal) return avisarErrorInsert(enviada);
    ado::Errors& errs = errores();
    if (!enviada && !errs.empty()) {
        MostrarMensajeTemporal(errs[0].description, 0, QStringLiteral("ATENCION"), 0);
        errs.clear();
    }
    return true;
}

void Corrida::pasadas() {
    if (!gDB().EjecutaConsultaSQL(QStringLiteral("SET NOCOUNT ON")) && !errores().empty()) {
        MostrarMensajeTemporal(errores()[0].description, 0, QStringLiteral("ATENCION"), 0);
        errores().clear();
    }
    const bool esScriptDeVistas =
        contiene(ruta_, QStringLiteral("VISTAS")) || contiene(ruta_, QStringLiteral("COMPLETO"));
    const int ultimo = ultimoLote_;
    bool reintentar = false;
    QString lote;
    for (int pasada = 1; pasada <= kPasadasMaximas; ++pasada) {
        Lotes lotes(copia_);
        for (int i = 0; lotes.siguiente(lote); ++i) {
            QString texto = reemplazarMarcas(lote);
            procesarEventos();
            const bool filtrado = !filtro_.isEmpty() && !contiene(texto, filtro_);
            if (!filtrado) {
                if (esScriptDeVistas && contiene(texto, QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS")))
                    texto = cuerpoVistaCuentas(confidencial_);
                // From the first batch on, a failure of the runner itself does
                // not stop the script.
                if (frm_) {
                    core::runIgnoringFailure([&] {
                        MostrarProgreso(QStringLiteral("Ciclo: %1(%2 de %3)").arg(pasada).arg(i).arg(ultimo),
                                        frm_);
                    });
                }
                const bool unicode = texto.contains(QStringLiteral("\u00FF\u00FE"));
                const bool retenido = pasada == 1 ? contiene(texto, QStringLiteral("FMT_ESTADISTICAFH"))
                                                  : contiene(texto, QStringLiteral("drop "));
                const bool enviada =
                    unicode || retenido || enBlanco(texto) || gDB().EjecutaConsultaSQL(std::as_const(texto));
                const ado::Errors& errs = errores();
                if (!unicode && !enviada && !errs.empty()) {
                    const long nativo = errs[0].nativeError;
                    if (std::find(std::begin(kToleradas), std::end(kToleradas), nativo) ==
                        std::end(kToleradas))
                        registrarFalla(texto);
                    if (nativo == ado::native::kMissingObject) reintentar = true;
                }
            }
            errores().clear();
            procesarEventos();
        }
        if (!reintentar) break;
        reintentar = false;
    }
}

void Corrida::terminar() {
    log_.close();
    if (!erroresRegistrados_ || sameText(gParametroAdicional, QStringLiteral("Automatica"))) return;
    MostrarMensajeTemporal(QStringLiteral("Se detectaron errores, consulte el archivo ") + rutaLog_, 0,
                           QStringLiteral("ATENCION"), 2);
    EjecutarArchivo(rutaLog_, true);
}

void Corrida::correr() {
    if (!paso([&] { abrirLog(); })) return;
    if (!paso([&] {
            if (contiene(ruta_, QStringLiteral("VISTAS"))) {
                QString aux;
                confidencial_ =
                    sameText(Cfg(QStringLiteral("SS_Confidencialidad"), aux, QStringLiteral("DATOS")),
                             QStringLiteral("SI"));
            }
        }))
        return;
    if (!paso([&] { abrirScript(); })) return;

    // The whole script is checked before anything of it is sent: insert mode
    // sends its INSERT lines as it reads them.
    bool conMarcaDeBase = false;
    std::optional<QString> borrado;
    revisarScript(conMarcaDeBase, borrado);
    if (conMarcaDeBase && nombreParaScript().isEmpty()) {
        MostrarMensajeTemporal(QStringLiteral("El nombre de la base de datos \"") + gDB().gDBName +
                                   QStringLiteral("\" no es un nombre simple: el script no se ejecuta."),
                               16, QStringLiteral("ATENCION!"), 0);
        terminar();
        return;
    }
    if (borrado && !autorizarBorrado(*borrado)) {
        terminar();
        return;
    }

    Lineas lineas(copia_);
    QString leida;
    while (lineas.siguiente(leida)) {
        const QString linea = sinMarcaUtf8(leida);
        if (!progreso([&] { return QStringLiteral("Analizando Script %1").arg(ultimoLote_); })) return;

        const bool inmediato =
            modoInsert_ && contiene(linea, QStringLiteral("INSERT INTO")) && !linea.contains(u'#');
        if (inmediato) {
            if (!insertarInmediato(linea)) return;
            continue;
        }
        if (!modoInsert_) {
            // The batches themselves are cut again from the copy at every pass.
            if (esFinDeLote(linea)) ++ultimoLote_;
            procesarEventos();
            continue;
        }
        if (esFinDeLote(linea)) {
            if (!enviarPendiente(false)) return;
            continue;
        }
        if (!primeraLinea_ && core::sameText(QStringView(linea).left(13), QLatin1String("IF NOT EXISTS"))) {
            if (!enviarPendiente(false)) return;
            pendiente_ << linea;
        } else if (!enBlanco(linea)) {
            pendiente_ << linea;
        }
        procesarEventos();
        if (!progreso(
                [&] { return QStringLiteral("Ejecutando... ") + qinw::util().CortarTexto(linea, 100); }))
            return;
        primeraLinea_ = false;
    }

    if (modoInsert_)
        enviarPendiente(true);
    else
        pasadas();
    terminar();
}

float& ultimoValorDibujado() {
    static float valor = 0;
    return valor;
}

} // namespace

void Ejecutar(const QString& RutaScript, QWidget* Frm, const QString& Filtro, bool& BorradoAutorizado,
              bool ModoInsert) {
    if (RutaScript.isEmpty()) return;
    Corrida(RutaScript, Frm, Filtro, BorradoAutorizado, ModoInsert).correr();
}

void MostrarProgreso(const QString& Caption, QWidget* Frm) {
    if (!Frm) return;
    auto* caja = Frm->findChild<QLabel*>(QStringLiteral("picStatus"));
    if (!caja)
        throw core::AppError(730, QStringLiteral("No se encontró el control 'picStatus'"), kExecutableName);
    DibujarProgreso(caja, -1, 100, false, Caption);
}

void DibujarProgreso(QLabel* Pic, float Valor, float Maximo, bool Extremos, const QString& Caption) {
    float& ultimo = ultimoValorDibujado();
    float fraccion = 0;
    if (Maximo > 0) {
        if (Valor == -1) {
            fraccion = 100 * ultimo / Maximo / 100;
        } else {
            fraccion = Valor / Maximo;
            ultimo = Valor;
        }
    }
    int porcentaje = int(std::floor(fraccion * 100 + 0.5));
    if (!Extremos) {
        if (porcentaje == 0)
            porcentaje = 1;
        else if (porcentaje == 100)
            porcentaje = 99;
    }
    const QString texto = Caption + u' ' + QString::number(porcentaje) + u'%';

    const QColor frente(0x00, 0x00, 0x80);
    const QSize tamano = Pic->size().expandedTo(QSize(1, 1));
    QImage imagen(tamano, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        pintor.setFont(Pic->font());
        const QFontMetrics medidas(Pic->font());
        const QSize medida(medidas.horizontalAdvance(texto), medidas.height());
        const QPoint posicion(int(std::lround(tamano.width() / 2.0 - medida.width() / 2.0)),
                              int(std::lround(tamano.height() / 2.0 - medida.height() / 2.0)));
        const QRect marco(posicion, medida);
        pintor.fillRect(marco, Qt::white);
        pintor.setPen(frente);
        pintor.drawText(marco, Qt::AlignLeft | Qt::AlignTop, texto);
        // The bar inverts what it covers, so the caption stays readable on it.
        if (fraccion > 0) {
            pintor.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            pintor.fillRect(QRectF(0, 0, tamano.width() * fraccion, tamano.height()), frente);
        }
    }
    Pic->setPixmap(QPixmap::fromImage(imagen));
    // The drawn caption, for assistive tools that cannot read a picture.
    Pic->setAccessibleName(texto);
    Pic->repaint();
}

QString LogErroresScript() { return ultimoLog(); }

} // namespace kv
