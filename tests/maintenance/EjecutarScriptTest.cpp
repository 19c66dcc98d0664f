/*
 * Exercises the script runner Ejecutar against the demo database: how it splits a script file into
 * batches, replaces placeholders, repeats passes while objects are missing, logs failures and asks
 * for an access code before statements that drop or empty tables. The fixture records every
 * statement sent through an interception hook, can raise server errors by native number, fixes the
 * clock so log names and placeholder values are predictable, and swaps the process launcher so
 * opening the log is only recorded. A watcher timer answers the program's timed message boxes and
 * keeps what each showed, while a scripted interaction answers questions and input boxes. Most
 * tests call correr, which clears the recorded statements before the run, then compare sent
 * statements, stored rows, the log file and the dialogs shown.
 */
#include "config/Cfg.h"
#include "config/MsgBoxTemporal.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "maintenance/EjecutarScript.h"
#include "platform/core/Clock.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Entorno.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace kv;

namespace {

// The separator that frames each log entry, 112 asterisks, compared byte for byte in the log
// tests.
const QString kLinea = QString(112, u'*');

// A box of the program's own timed message, as it was shown.
struct Caja {
    QString titulo;
    QString texto;
    int imagen = -1; // the visible picture: 0 critical .. 4 neutral
    int cierre = 0;  // milliseconds until it closes by itself; 0 when it stays
};

// Accepts every timed message box as soon as it shows, and keeps what it
// showed. The boxes run their own event loop, where this timer fires.
class VigiaDeCajas {
public:
    // A zero interval makes the timer fire on every pass of whichever event loop is running, so it
    // also fires inside a box's own modal loop and can answer it there.
    VigiaDeCajas() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { revisar(); });
        timer_.start(0);
    }
    const QList<Caja>& cajas() const { return cajas_; }

private:
    // Each visible box is recorded and accepted in the same pass; accepting hides it, so the next
    // pass skips it and no box is recorded twice.
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QStringLiteral("FrmMsgBox") || !w->isVisible()) continue;
            Caja caja;
            caja.titulo = w->windowTitle();
            caja.texto = w->findChild<QLabel*>(QStringLiteral("LblMensaje"))->text();
            // Several pictures may share the name Image1; only the visible one gives the kind,
            // through its Index property, so imagen stays -1 when none is visible.
            for (const QLabel* imagen : w->findChildren<QLabel*>(QStringLiteral("Image1")))
                if (imagen->isVisible()) caja.imagen = imagen->property("Index").toInt();
            // A box without the TmrCierre timer keeps cierre at 0, the same value a box that stays
            // open reports.
            if (const QTimer* cierre = w->findChild<QTimer*>(QStringLiteral("TmrCierre")))
                caja.cierre = cierre->interval();
            cajas_.append(caja);
            // Accepting ends the box's loop, so the runner goes on as if the operator had pressed
            // the button.
            static_cast<QDialog*>(w)->accept();
        }
    }
    QTimer timer_;
    const testsupport::Contestador propios_; // the boxes are this timer's to answer
    QList<Caja> cajas_;
};

// The demo database open on the program's object, the log folder (TEMP and TMP) a temporary one, and
// every statement the runner sends recorded.
class EjecutarScriptTest : public testsupport::ProgramDb {
protected:
    // The tables the tests fill are made first; the single GOLEADORES row lets later tests see
    // whether a TRUNCATE or DROP really ran.
    void SetUp() override {
        gDB().gDBName = QStringLiteral("Demo");
        for (const char* sql :
             {"CREATE TABLE CONTEO (N INT)", "CREATE TABLE PRUEBA (ID INT PRIMARY KEY, TEXTO VARCHAR(200))",
              "CREATE TABLE GOLEADORES (NOMBRE VARCHAR(20))",
              "INSERT INTO GOLEADORES (NOMBRE) VALUES ('Messi')"})
            gDB().EjecutaConsultaSQL(QString::fromLatin1(sql));
        // Any failure here would leave the errors list non-empty and make every later check on it
        // misleading, so setup stops at once.
        ASSERT_TRUE(gDB().gCnn->errors().empty());

        // The fixed moment, at 09:05:07, is what names the log Script957.TXT in the byte-by-byte
        // log test and is the base of every date placeholder.
        fijarReloj(QDateTime(QDate(2024, 3, 9), QTime(9, 5, 7)));
        // The log opens with the desktop's opener; the fixture's reset puts real process starts back.
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            // xdg-open is recorded as "abrir" so tests can compare the log-opening event with a
            // plain string; any other program keeps its own name.
            sucesos_ << (programa == QStringLiteral("xdg-open") ? QStringLiteral("abrir ")
                                                                : programa + u' ') +
                            argumentos.join(u' ');
            return true;
        });
        // Every statement is recorded before it runs; text holding FALLA_ and digits becomes a
        // server error with those digits as native number, both appended to the connection's error
        // list and thrown, as the runner would meet it from a real server.
        testsupport::interceptarSentencias([this](ado::Connection& cn, const QString& sql, long* afectados) {
            enviados_ << sql;
            static const QRegularExpression falla(QStringLiteral("FALLA_(\\d+)"));
            const QRegularExpressionMatch m = falla.match(sql);
            if (m.hasMatch()) { // a server error the file database cannot raise
                const long nativo = m.captured(1).toLong();
                cn.errors().append(
                    {ado::err::kSyntax, QStringLiteral("Falla %1").arg(nativo), {}, {}, nativo});
                throw ado::Error(ado::err::kSyntax, QStringLiteral("Falla"), {}, nativo);
            }
            // Any other statement runs on the same connection with its affected-rows pointer, so
            // real results and errors still come from the file database.
            return cn.execute(sql, afectados, -1);
        });
    }

    void fijarReloj(const QDateTime& momento) {
        // The clock lambda captures one moment, so every read during a run gives the same time
        // until the next call.
        core::setClock([momento] { return momento; });
    }

    // Writes the script's bytes into the program folder and returns its path.
    QString script(const QString& nombre, const QByteArray& contenido) {
        // Scripts are written into the program database's folder, the folder the view test also
        // names through a Windows-style path.
        const QString ruta = QDir(db_.folder()).filePath(nombre);
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(contenido);
        return ruta;
    }

    // Runs the runner; returns the authorisation flag as the runner left it.
    bool correr(const QString& ruta, const QString& filtro = {}, bool borrado = false, bool insert = false,
                QWidget* frm = nullptr) {
        // Clearing first means enviados_ holds only this run's statements.
        enviados_.clear();
        Ejecutar(ruta, frm, filtro, borrado, insert);
        return borrado;
    }

    // The statements sent, without the session setting of normal mode.
    QStringList sentencias() const {
        QStringList lista = enviados_;
        // removeAll drops every SET NOCOUNT ON wherever it stands, so lists compare only the
        // script's batches.
        lista.removeAll(QStringLiteral("SET NOCOUNT ON"));
        return lista;
    }

    // Rows read on the program's own connection, the one the runner's transactions use.
    QStringList filas(const QString& sql) { return testsupport::filasDe(*gDB().gCnn, sql); }

    // value(0) gives an empty string, and so 0, when the query returns no row.
    int conteo() { return filas(QStringLiteral("SELECT COUNT(*) FROM CONTEO")).value(0).toInt(); }

    QByteArray log() {
        QFile archivo(LogErroresScript());
        // A missing log reads as "<no log>", which differs from an empty QByteArray, so tests can
        // tell an empty log file from no file.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<no log>");
    }

    // The description the file database gives for a statement that fails.
    QString descripcionDe(const QString& sql) {
        // The statement runs directly, outside the runner; the first error's description is taken
        // and the list cleared so the error does not reach later checks.
        gDB().EjecutaConsultaSQL(sql);
        const QString descripcion =
            gDB().gCnn->errors().empty() ? QString() : gDB().gCnn->errors()[0].description;
        gDB().gCnn->errors().clear();
        return descripcion;
    }

    // TEMP and TMP both point here, so the runner's log folder lands inside a directory removed
    // after each test.
    QTemporaryDir temporal_;
    testsupport::Entorno temp_{"TEMP", temporal_.path()};
    testsupport::Entorno tmp_{"TMP", temporal_.path()};
    // Built with the fixture, so its timer runs through the whole test and boxes from earlier runs
    // in the same test stay in its list.
    VigiaDeCajas vigia_;
    QStringList enviados_;
    QStringList sucesos_;
};

TEST_F(EjecutarScriptTest, RutaVaciaNoHaceNada) {
    // An empty path sends nothing, not even the session setting, and creates nothing in the
    // temporary folder.
    correr(QString());
    EXPECT_TRUE(enviados_.isEmpty());
    EXPECT_TRUE(QDir(temporal_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "no log folder, no log";
}

// Batches end only at lines that are "GO" or "/" (blanks around, any case);
// blank lines are dropped, the others keep their text and a CR LF each.
TEST_F(EjecutarScriptTest, LotesConCualquierFinDeLinea) {
    // The same script is tried with CR LF, LF alone and CR alone; every run expects batches
    // carrying CR LF.
    for (const QByteArray& fin : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(fin.toHex().toStdString());
        // The UTF-8 byte order mark must not reach the first batch but the blanks after it do; "
        // go " and "/" cut batches, GOLEADORES_NO_CORTA only begins with GO and stays, the "  "
        // line is blank and dropped, and the last line gets a CR LF though it has none.
        const QByteArray contenido = QByteArray("\xEF\xBB\xBF  INSERT INTO CONTEO (N) VALUES (1)") + fin +
                                     " go " + fin + "INSERT INTO CONTEO (N)" + fin + fin + "   VALUES (2)" +
                                     fin + "/" + fin + "GOLEADORES_NO_CORTA" + fin + "  " + fin + "Go" + fin +
                                     "INSERT INTO CONTEO (N) VALUES (3)";
        correr(script(QStringLiteral("lotes.sql"), contenido));
        // The session setting goes first, before any batch.
        EXPECT_EQ(enviados_.value(0), QStringLiteral("SET NOCOUNT ON"));
        EXPECT_EQ(sentencias(), (QStringList{QStringLiteral("  INSERT INTO CONTEO (N) VALUES (1)\r\n"),
                                             QStringLiteral("INSERT INTO CONTEO (N)\r\n   VALUES (2)\r\n"),
                                             QStringLiteral("GOLEADORES_NO_CORTA\r\n"),
                                             QStringLiteral("INSERT INTO CONTEO (N) VALUES (3)\r\n")}));
    }
}

// The script is read a piece at a time: whatever size the pieces have, a line end, a character of the
// single-byte code page or a statement that stands across the end of one piece reaches the database as
// written. Around every multiple of 4 KiB one of them stands across it; one statement is longer than
// 64 KiB, and the last line has no line end.
TEST_F(EjecutarScriptTest, LineasQueCruzanElLimiteDeUnaLectura) {
    // A TEXT column so the longest statement's value fits.
    gDB().EjecutaConsultaSQL(QStringLiteral("CREATE TABLE LARGO (ID INT, TEXTO TEXT)"));
    const QString ene = QStringLiteral("\u00F1\u20AC"); // ñ and €: 0xF1 and 0x80 in the file
    QByteArray contenido;
    QStringList escritas; // the statements as the file holds them
    QStringList textos;   // the rows' texts
    // Each statement is encoded in the single-byte code page before it is appended, so the file's
    // byte offsets, not string lengths, decide where pieces end.
    const auto agregar = [&](const QString& texto, const QByteArray& fin) {
        const QString sentencia =
            QStringLiteral("INSERT INTO LARGO (ID, TEXTO) VALUES (%1, '%2')").arg(textos.size()).arg(texto);
        contenido += core::toWindows1252(sentencia) + fin;
        escritas << sentencia;
        textos << texto;
    };
    // The statement's text padded so that its byte `desde` (from the statement's end, its line end
    // included) falls on `limite`.
    const auto rellenoHasta = [&](qsizetype limite, qsizetype antesDelFin, const QString& cola,
                                  const QByteArray& fin) {
        // base counts the bytes already written, the statement's head, the tail, the closing quote
        // and parenthesis (the 2) and the line end; the x padding then makes the statement end at
        // limite + antesDelFin. For case 1, antesDelFin 0 and a lone CR put the CR on byte limite
        // - 1, the last of a piece.
        const qsizetype base =
            contenido.size() +
            core::toWindows1252(
                QStringLiteral("INSERT INTO LARGO (ID, TEXTO) VALUES (%1, '").arg(textos.size()))
                .size() +
            cola.size() + 2 + fin.size();
        return QString(limite + antesDelFin - base, u'x') + cola;
    };
    const QByteArray finales[] = {"\r\n", "\n", "\r"};
    // Twenty-four multiples of 4096 cycle through the four cases; cases 2 and 3 take their line
    // end from k % 3.
    for (int k = 1; k <= 24; ++k) {
        const qsizetype limite = qsizetype(k) * 4096;
        const QByteArray fin = finales[k % 3];
        switch (k % 4) {
            case 0: // CR LF: the CR ends one piece, the LF begins the next
                // Ending at limite + 1 puts the CR on byte limite - 1 and the LF on byte limite.
                agregar(rellenoHasta(limite, 1, {}, "\r\n"), "\r\n");
                break;
            case 1: // a line that ends in a CR alone, the last byte of a piece
                agregar(rellenoHasta(limite, 0, {}, "\r"), "\r");
                break;
            case 2: // ñ the last byte of a piece, € the first of the next
                // The statement ends at limite + 3 + fin.size(); before the line end come the
                // quote and parenthesis, and before them €, so € sits on byte limite and ñ on
                // limite - 1.
                agregar(rellenoHasta(limite, 1 + 2 + fin.size(), ene, fin), fin);
                break;
            case 3: // the GO line's CR LF across
                // Ending three bytes short puts G, O and CR on the last three bytes of a piece and
                // the LF on the first of the next; continue skips the GO added below, since this
                // case wrote its own.
                agregar(rellenoHasta(limite, -3, {}, fin), fin);
                contenido += "GO\r\n";
                continue;
        }
        contenido += "GO" + fin;
    }
    // Seventy thousand characters make one statement longer than 64 KiB.
    agregar(QString(70000, u'y') + ene, "\r\nGO\r\n");
    agregar(QStringLiteral("sin fin de linea ") + ene, {});

    const QString ruta = script(QStringLiteral("piezas.sql"), contenido);
    const auto guardados = [&] { return filas(QStringLiteral("SELECT TEXTO FROM LARGO ORDER BY ID")); };
    // Normal mode: each statement is its own batch and goes with a CR LF.
    correr(ruta);
    QStringList lotes;
    for (const QString& sentencia : std::as_const(escritas)) lotes << sentencia + QStringLiteral("\r\n");
    EXPECT_EQ(sentencias(), lotes);
    EXPECT_EQ(guardados(), textos);

    gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM LARGO"));
    // The same file in insert mode, the last flag set.
    correr(ruta, {}, false, true);
    EXPECT_EQ(enviados_, escritas) << "insert mode: each line as it is read";
    EXPECT_EQ(guardados(), textos);
    // Neither run failed, so the log exists and stays empty.
    EXPECT_EQ(log(), QByteArray());
}

// Placeholders ignore case: <date> and <DATE> give the day at midnight, <NOW> the full moment,
// <DATE+YEAR> and <Date-Year> the first of the month a year later and earlier, <DATABASE> the
// database name in capitals.
TEST_F(EjecutarScriptTest, MarcasReemplazadasEnModoNormalEInsert) {
    const QByteArray sentencia =
        "INSERT INTO PRUEBA (ID, TEXTO) VALUES (%1, "
        "'<date>|<NOW>|<DATE+YEAR>|<Date-Year>|<DATABASE>|<DATE>')";
    correr(script(QStringLiteral("marcas.sql"), QString::fromLatin1(sentencia).arg(1).toLatin1()));
    // The second run, at another clock moment, shows the values follow the clock; in insert mode
    // the "-- alta " prefix is dropped and the INSERT still runs.
    fijarReloj(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    correr(
        script(QStringLiteral("marcas2.sql"), "-- alta " + QString::fromLatin1(sentencia).arg(2).toLatin1()),
        {}, false, true);
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, TEXTO FROM PRUEBA ORDER BY ID")),
              (QStringList{"1|2024-03-09 00:00:00|2024-03-09 09:05:07|2025-03-01 00:00:00|"
                           "2023-03-01 00:00:00|DEMO|2024-03-09 00:00:00",
                           "2|2023-12-31 00:00:00|2023-12-31 23:59:58|2024-12-01 00:00:00|"
                           "2022-12-01 00:00:00|DEMO|2023-12-31 00:00:00"}));
}

// The database name reaches the script only as a plain identifier; any other
// name stops the run before anything is sent, and a script without the
// placeholder runs whatever the name.
TEST_F(EjecutarScriptTest, MarcaDeBaseSoloConNombreSimple) {
    struct Caso {
        const char* nombre;
        const char* escrito; // nullptr: refused
    };
    // The written name is the file name without its last extension, in capitals:
    // "Empresa_1$#-.v2.db" keeps ".V2", a backslash path gives "SUCURSAL". A blank, a quote, "--",
    // nothing after the folder or a modifier apostrophe is refused.
    const Caso casos[] = {
        {"Demo", "DEMO"},
        {"/datos/kv/Empresa_1$#-.v2.db", "EMPRESA_1$#-.V2"},
        {"C:\\Datos\\Sucursal.sqlite", "SUCURSAL"},
        {"datos/Año.db", "AÑO"},
        {"x'); DELETE FROM TA_USUARIOS; --", nullptr},
        {"/datos/Empresa 2024.db", nullptr},
        {"/datos/a--b.db", nullptr},
        {"/datos/x'y.db", nullptr},
        {"/datos/", nullptr},
        {"datos/\u02BCx.db", nullptr},
    };
    const QString ruta = script(QStringLiteral("base.sql"),
                                "INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, '<database>')\r\nGO\r\n"
                                "INSERT INTO CONTEO (N) VALUES (1)");
    const QString sinMarca = script(QStringLiteral("sinmarca.sql"), "INSERT INTO CONTEO (N) VALUES (1)");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM PRUEBA"));
        gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM CONTEO"));
        gDB().gDBName = QString::fromUtf8(caso.nombre);
        // Boxes pile up over the loop, so each case counts from what was there before it.
        const int cajasAntes = int(vigia_.cajas().size());
        for (const bool insert : {false, true}) {
            correr(ruta, {}, false, insert);
            if (caso.escrito) {
                EXPECT_EQ(filas(QStringLiteral("SELECT TEXTO FROM PRUEBA")),
                          QStringList{QString::fromUtf8(caso.escrito)});
                gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM PRUEBA"));
                continue;
            }
            EXPECT_TRUE(enviados_.isEmpty()) << "nothing of the script is sent";
            // One refusal box per refused run: one more after the normal run, two more after
            // insert mode.
            ASSERT_EQ(vigia_.cajas().size(), cajasAntes + 1 + int(insert));
            EXPECT_EQ(vigia_.cajas().last().texto,
                      QStringLiteral("El nombre de la base de datos \"") + gDB().gDBName +
                          QStringLiteral("\" no es un nombre simple: el script no se ejecuta."));
        }
        // Each accepted run adds the second batch's row, so two rows; refused runs add none.
        EXPECT_EQ(conteo(), caso.escrito ? 2 : 0);
        correr(sinMarca);
        // The placeholder-free script adds its row in every case, refused name or not.
        EXPECT_EQ(conteo(), caso.escrito ? 3 : 1) << "no placeholder, no check";
    }
    // The DELETE inside the refused name never ran: the users table still has rows.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS")).value(0).toInt() > 0, true);
}

// Passes run again while a batch meets a missing object (208), up to 20.
TEST_F(EjecutarScriptTest, PasadasMientrasFaltaUnObjeto) {
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        int pasadas; // rows of CONTEO: one per pass
    };
    // In "siempre falta" each pass stores one row then fails on NO_EXISTE, so 20 passes leave 20
    // rows; in "aparece" the last batch makes TARDE in pass one, pass two fills PRUEBA and the
    // repeated CREATE meets an existing table, which is tolerated.
    const Caso casos[] = {
        {"todo bien", "INSERT INTO CONTEO (N) VALUES (1)\r\nGO\r\nSELECT 1", 1},
        {"siempre falta",
         "INSERT INTO CONTEO (N) VALUES (1)\r\nINSERT INTO CONTEO (N) SELECT N FROM NO_EXISTE\r\nGO", 20},
        {"aparece en la primera",
         "INSERT INTO CONTEO (N) VALUES (1)\r\nGO\r\nINSERT INTO PRUEBA (ID) SELECT A FROM TARDE\r\nGO\r\n"
         "CREATE TABLE TARDE (A INT)\r\nINSERT INTO TARDE (A) VALUES (5)",
         2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM CONTEO"));
        correr(script(QStringLiteral("pasadas.sql"), caso.contenido));
        EXPECT_EQ(conteo(), caso.pasadas);
        EXPECT_EQ(log(), QByteArray()) << "missing and existing objects are not logged";
        // Nothing logged means no final box and nothing opened.
        EXPECT_TRUE(vigia_.cajas().isEmpty());
        EXPECT_TRUE(sucesos_.isEmpty());
    }
    EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM PRUEBA")), QStringList{"5"})
        << "filled in the second pass";
}

// A batch that drops something goes once; one for the statistics format only
// from the second pass on.
TEST_F(EjecutarScriptTest, LotesQueSoloVanEnUnaPasada) {
    // The first batch reads TARDE before the last batch makes it, forcing a second pass in which
    // both marked batches are met again.
    correr(script(QStringLiteral("una.sql"),
                  "INSERT INTO CONTEO (N) SELECT 1 FROM TARDE\r\nGO\r\n"
                  "INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'drop it')\r\nGO\r\n"
                  "INSERT INTO PRUEBA (ID, TEXTO) VALUES (2, 'FMT_EstadisticaFH')\r\nGO\r\n"
                  "CREATE TABLE TARDE (A INT)\r\nINSERT INTO TARDE (A) VALUES (5)"));
    // A count of one shows the batch went in exactly one of the two passes.
    EXPECT_EQ(sentencias().filter(QStringLiteral("drop it")).size(), 1);
    EXPECT_EQ(sentencias().filter(QStringLiteral("FMT_EstadisticaFH")).size(), 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM PRUEBA ORDER BY ID")), (QStringList{"1", "2"}));
    EXPECT_EQ(log(), QByteArray()) << "neither went twice (a duplicate key would be logged)";
}

TEST_F(EjecutarScriptTest, ErroresToleradosNoSeRegistran) {
    // Each native number with whether it is logged: the first six go unlogged, the last three are
    // logged.
    const std::pair<long, bool> casos[] = {{208, false},  {1779, false}, {1781, false},
                                           {1913, false}, {2714, false}, {2729, false},
                                           {2627, true},  {102, true},   {547, true}};
    for (const auto& [nativo, registrado] : casos) {
        SCOPED_TRACE(nativo);
        correr(
            script(QStringLiteral("falla.sql"), QStringLiteral("SELECT 'FALLA_%1'").arg(nativo).toLatin1()));
        EXPECT_EQ(log().contains("  Error " + QByteArray::number(int(nativo)) + " Falla"), registrado);
        // 208 keeps passes going until the cap: SET NOCOUNT ON plus 20 passes gives 21; other
        // numbers end after one pass, giving 2.
        EXPECT_EQ(enviados_.size(), nativo == 208 ? 21 : 2) << "SET NOCOUNT ON and the passes";
        // Removing the log keeps each case from seeing earlier entries.
        QFile::remove(LogErroresScript());
    }
}

TEST_F(EjecutarScriptTest, EntradaDelRegistroByteAByte) {
    // Automatic mode ends without the final box, so only the log tells of failures.
    gParametroAdicional = QStringLiteral("Automatica");
    // Row 1 exists beforehand, so the script's INSERT with ID 1 fails; descripcionDe gets the same
    // error's text to compare with the log.
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'x')"));
    const QString fallida = QStringLiteral("INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'Año <DATABASE>')");
    const QString descripcion =
        descripcionDe(QStringLiteral("INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'y')"));
    ASSERT_FALSE(descripcion.isEmpty());

    // Written in Windows-1252, with a trailing blank line and a line of blanks, both dropped from
    // the batch.
    correr(script(
        QStringLiteral("registro.sql"),
        core::toWindows1252(QStringLiteral("SELECT 1\r\nGO\r\n") + fallida + QStringLiteral("\r\n\r\n  "))));

    // The name takes hour, minute and second without leading zeros: 09:05:07 gives 957.
    EXPECT_EQ(QFileInfo(LogErroresScript()).fileName(), QStringLiteral("Script957.TXT"));
    // One entry: separator, day and time, two blanks, "Error", native number and description,
    // separator, the batch with placeholders replaced followed by an extra CR LF, separator.
    const QString entrada = kLinea + "\r\n09/03/2024 - 09:05:07\r\n  Error 2627 " + descripcion + "\r\n" +
                            kLinea + "\r\nINSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'Año DEMO')\r\n\r\n" +
                            kLinea + "\r\n";
    // The whole log is compared in Windows-1252, so ñ is one byte in the file.
    EXPECT_EQ(log(), core::toWindows1252(entrada));
    EXPECT_TRUE(vigia_.cajas().isEmpty());
}

// A batch the database cannot compile runs nothing, as on the server, and is logged as failed: a word that
// is no statement before an INSERT, a comment's end with no beginning. A batch whose statement names the
// table an earlier statement of it makes compiles and runs whole; a statement only the server reads (GRANT)
// fails alone, as it runs.
TEST_F(EjecutarScriptTest, UnLoteQueNoCompilaNoEjecutaNada) {
    gParametroAdicional = QStringLiteral("Automatica");
    const QString xyz = QStringLiteral("xyz INSERT INTO PRUEBA VALUES (1, 'x');");
    const QString comentario = QStringLiteral("*/ INSERT INTO PRUEBA VALUES (2, 'y');");
    correr(script(QStringLiteral("lotes.sql"),
                  (xyz + "\r\nGO\r\n" + comentario +
                   "\r\nGO\r\n"
                   "CREATE TABLE NUEVA (N INT)\r\nINSERT INTO NUEVA (N) VALUES (5)\r\n"
                   "INSERT INTO PRUEBA VALUES (3, 'z')\r\nGO\r\n"
                   "IF NOT EXISTS (SELECT 1 FROM PRUEBA WHERE ID = 5)\r\nBEGIN\r\n"
                   "abc INSERT INTO PRUEBA VALUES (5, 'v')\r\nEND\r\nGO\r\n"
                   "INSERT INTO PRUEBA VALUES (4, 'w')\r\nGRANT SELECT ON PRUEBA TO PUBLIC\r\n")
                      .toLatin1()));
    // Only batches that compiled stored rows: the IF's branch held an unknown word and never ran,
    // and GRANT failed alone after row 4 was stored.
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, TEXTO FROM PRUEBA ORDER BY ID")), (QStringList{"3|z", "4|w"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT N FROM NUEVA")), QStringList{"5"});
    const QByteArray registro = log();
    EXPECT_EQ(registro.count("  Error 102 near \"xyz\": syntax error\r\n"), 1) << registro.constData();
    EXPECT_EQ(registro.count("  Error 102 near \"*\": syntax error\r\n"), 1) << registro.constData();
    EXPECT_TRUE(registro.contains(("\r\n" + xyz + "\r\n").toLatin1()));
    EXPECT_TRUE(registro.contains(("\r\n" + comentario + "\r\n").toLatin1()));
    // Four entries: the two words above, the IF's branch and the GRANT.
    EXPECT_EQ(registro.count("  Error "), 4) << "and the IF's branch, and the GRANT";
    EXPECT_TRUE(vigia_.cajas().isEmpty());
}

// The T-SQL the suite's scripts use runs once on the file database: an update through an alias, common table
// expressions before an insert, SELECT ... INTO; no batch of them ends in a missing object, so there is one
// pass and nothing logged. A batch naming a column its table lacks stores none of its rows and is logged
// once; a missing object met in the middle of a batch ends it, and its passes stay as they are.
TEST_F(EjecutarScriptTest, LotesComoLosCompilaElServidor) {
    gParametroAdicional = QStringLiteral("Automatica");
    correr(script(
        QStringLiteral("compila.sql"),
        "INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'a')\r\nINSERT INTO PRUEBA (ID, TEXTO) VALUES (2, 'b')\r\n"
        "UPDATE Z SET TEXTO = 'u' FROM PRUEBA Z INNER JOIN PRUEBA Y ON Y.ID = Z.ID WHERE Z.ID = 1\r\nGO\r\n"
        "WITH C AS (SELECT ID + 10 AS ID, TEXTO FROM PRUEBA)\r\n"
        "INSERT INTO PRUEBA (ID, TEXTO) SELECT ID, TEXTO FROM C\r\nGO\r\n"
        "SELECT ID, TEXTO INTO COPIA FROM PRUEBA\r\nINSERT INTO CONTEO (N) SELECT COUNT(*) FROM "
        "COPIA\r\nGO\r\n"
        "INSERT INTO PRUEBA (ID, TEXTO) VALUES (30, 'x')\r\nUPDATE PRUEBA SET NO_COLUMNA = 1\r\n"));
    // The alias update turned row 1 into 'u', the CTE insert copied rows 1 and 2 as 11 and 12, and
    // row 30's batch stored nothing because a column is unknown.
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, TEXTO FROM PRUEBA ORDER BY ID")),
              (QStringList{"1|u", "2|b", "11|u", "12|b"}));
    EXPECT_EQ(conteo(), 1) << "one pass: a second would store the count again";
    // Four rows were copied into COPIA, so the single count row holds 4.
    EXPECT_EQ(filas(QStringLiteral("SELECT N FROM CONTEO")), QStringList{"4"});
    const QByteArray registro = log();
    EXPECT_EQ(registro.count("  Error "), 1) << registro.constData();
    EXPECT_EQ(registro.count("  Error 207 no such column: NO_COLUMNA\r\n"), 1) << registro.constData();

    // The table a later batch makes: the first pass stops its batch there, the second runs it whole.
    correr(script(QStringLiteral("tarde.sql"),
                  "INSERT INTO CONTEO (N) VALUES (7)\r\nINSERT INTO TARDIA (N) VALUES (1)\r\n"
                  "INSERT INTO CONTEO (N) VALUES (8)\r\nGO\r\nCREATE TABLE TARDIA (N INT)\r\n"));
    // Pass one stores 7 and stops at TARDIA, leaving 8 out; pass two runs the batch whole, giving
    // 7, 7 and 8.
    EXPECT_EQ(filas(QStringLiteral("SELECT N FROM CONTEO WHERE N > 4 ORDER BY N")),
              (QStringList{"7", "7", "8"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT N FROM TARDIA")), QStringList{"1"});
}

TEST_F(EjecutarScriptTest, RegistrosEnCarpetaPrivadaYMismoNombreSeSuma) {
    // Capitals still count as automatic mode, so no box interferes.
    gParametroAdicional = QStringLiteral("AUTOMATICA");
    const QString ruta = script(QStringLiteral("dup.sql"),
                                "INSERT INTO PRUEBA (ID) VALUES (7)\r\nGO\r\n"
                                "INSERT INTO PRUEBA (ID) VALUES (7)");
    // At 01:05:33 the name is Script1533; at 15:03:03 it is Script1533 as well, so the second run
    // writes into the same file and adds to it.
    fijarReloj(QDateTime(QDate(2024, 3, 9), QTime(1, 5, 33)));
    correr(ruta);
    const QString primero = LogErroresScript();
    fijarReloj(QDateTime(QDate(2024, 3, 9), QTime(15, 3, 3)));
    correr(ruta);
    EXPECT_EQ(LogErroresScript(), primero);
    EXPECT_EQ(QFileInfo(primero).fileName(), QStringLiteral("Script1533.TXT"));
    // In the second run the row from the first already exists, so both batches fail.
    EXPECT_EQ(log().count("  Error 2627 "), 3) << "one in the first run, two in the second";

    // The log's folder sits directly inside the temporary directory TEMP and TMP point to.
    const QFileInfo carpeta(QFileInfo(primero).absolutePath());
    EXPECT_EQ(QDir::cleanPath(carpeta.absolutePath()), QDir::cleanPath(temporal_.path()));
    const QFile::Permissions otros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(carpeta.permissions() & otros, QFile::Permissions()) << "nobody but the owner reaches the logs";
    EXPECT_TRUE(carpeta.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST_F(EjecutarScriptTest, AvisoFinalSalvoEnModoAutomatico) {
    // "SELECT * FROM" cannot compile, failing the first batch; the second still inserts.
    const QString ruta =
        script(QStringLiteral("aviso.sql"), "SELECT * FROM\r\nGO\r\nINSERT INTO CONTEO (N) VALUES (1)");
    correr(ruta);
    ASSERT_EQ(vigia_.cajas().size(), 1);
    const Caja& caja = vigia_.cajas()[0];
    EXPECT_EQ(caja.texto, QStringLiteral("Se detectaron errores, consulte el archivo ") + LogErroresScript());
    EXPECT_EQ(caja.titulo, QStringLiteral("ATENCION"));
    // Picture 4 and an automatic close after 2000 ms, unlike the refusal box, which shows picture
    // 0 and stays.
    EXPECT_EQ(caja.imagen, 4);
    EXPECT_EQ(caja.cierre, 2000);
    // After the box the log is opened through the launcher.
    EXPECT_EQ(sucesos_, QStringList{QStringLiteral("abrir ") + LogErroresScript()});
    EXPECT_EQ(conteo(), 1) << "a failed batch does not stop the others";

    sucesos_.clear();
    // Lower case also counts as automatic: no box and no opening, though the log is still written.
    gParametroAdicional = QStringLiteral("automatica");
    correr(ruta);
    EXPECT_EQ(vigia_.cajas().size(), 1) << "no new box";
    EXPECT_TRUE(sucesos_.isEmpty());
    EXPECT_TRUE(log().contains("  Error ")) << "the log is written all the same";
}

// Lines that drop or empty a table need the access code, typed in a masked box.
TEST_F(EjecutarScriptTest, ClaveParaBorrarTablas) {
    struct Caso {
        std::optional<QString> respuesta;
        bool ejecuta;
    };
    // A wrong code, an empty answer and a cancel all refuse; only the right code runs the script.
    const Caso casos[] = {{QStringLiteral("otra"), false},
                          {QString(), false},
                          {std::nullopt, false},
                          {QStringLiteral("zomp@"), true}};
    // Two destructive lines in separate batches, yet one question showing the first.
    const QString ruta = script(QStringLiteral("borrar.sql"),
                                "INSERT INTO CONTEO (N) VALUES (1)\r\nGO\r\n"
                                "DROP TABLE PRUEBA\r\nGO\r\n"
                                "truncate table GOLEADORES\r\n");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.respuesta.value_or(QStringLiteral("<cancel>")).toStdString());
        const int cajasAntes = int(vigia_.cajas().size());
        const int preguntasAntes = int(ui_.inputs().size());
        ui_.queueInput(caso.respuesta);
        const bool autorizado = correr(ruta);

        ASSERT_EQ(ui_.inputs().size(), preguntasAntes + 1) << "asked once per run";
        const ui::InputShown& pregunta = ui_.inputs().last();
        EXPECT_EQ(pregunta.prompt, QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..\r\n"
                                                  "DROP TABLE PRUEBA"));
        EXPECT_EQ(pregunta.title, QStringLiteral("Atencion"));
        EXPECT_EQ(pregunta.defaultValue, QString());
        EXPECT_TRUE(pregunta.masked);
        EXPECT_EQ(autorizado, caso.ejecuta);
        if (caso.ejecuta) {
            // All three batches are sent, both destructive ones included, and GOLEADORES ends
            // empty.
            EXPECT_EQ(sentencias().size(), 3);
            EXPECT_EQ(vigia_.cajas().size(), cajasAntes);
            EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM GOLEADORES")).isEmpty());
            continue;
        }
        EXPECT_TRUE(enviados_.isEmpty()) << "nothing of the script is sent";
        EXPECT_EQ(log(), QByteArray()) << "the log is there, empty";
        // A refusal produces exactly one box, checked below.
        ASSERT_EQ(vigia_.cajas().size(), cajasAntes + 1);
        const Caja& caja = vigia_.cajas().last();
        EXPECT_EQ(caja.texto,
                  QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO ESTA "
                                 "PERMITIDO LA EJECUCION DE ESTOS COMANDOS...\r\nOPERACION ABORTADA!!!"));
        EXPECT_EQ(caja.titulo, QStringLiteral("ATENCION!"));
        EXPECT_EQ(caja.imagen, 0);
        EXPECT_EQ(caja.cierre, 0);
    }
}

TEST_F(EjecutarScriptTest, SinPreguntaSiYaAutorizadoOTablaDeTrabajo) {
    const QString ruta =
        script(QStringLiteral("trabajo.sql"), "DROP TABLE PRUEBA\r\nGO\r\nDROP TABLE CONTEO");
    // A run already authorised asks nothing and sends both drops; the flag stays true.
    EXPECT_TRUE(correr(ruta, {}, true));
    EXPECT_TRUE(ui_.inputs().isEmpty());
    EXPECT_EQ(sentencias().size(), 2);

    // The same path rewritten: DELETE is not guarded and the truncated work table needs no code,
    // so nothing is asked and the flag stays false.
    script(QStringLiteral("trabajo.sql"),
           "DELETE FROM GOLEADORES; truncate table ac_ventasformtstock -- cada noche");
    EXPECT_FALSE(correr(ruta));
    EXPECT_TRUE(ui_.inputs().isEmpty());
    EXPECT_EQ(sentencias().size(), 1);
    EXPECT_EQ(log(), QByteArray());
}

// The guard reads the statement's words, not a fixed spelling: any blanks,
// tabs, line breaks or comments between them and any case still ask, and only
// the suite's own work tables, each on its own, go without the code.
TEST_F(EjecutarScriptTest, BorradoDeTablaPideClaveConCualquierSeparador) {
    struct Caso {
        const char* contenido;
        const char* mostrado; // the statement shown in the question; nullptr: no question
    };
    // A work table followed by PRUEBA still asks, and with the list broken across lines only the
    // first line is shown; names that merely begin with MA_CUENTAS_SALDOS are not the work table,
    // and 'drop it', DROPTABLE and BACKDROP TABLE_X are not the two words.
    const Caso casos[] = {
        {"DROP  TABLE PRUEBA", "DROP  TABLE PRUEBA"},
        {"drop\tTABLE PRUEBA", "drop\tTABLE PRUEBA"},
        {"TRUNCATE   TABLE GOLEADORES", "TRUNCATE   TABLE GOLEADORES"},
        {"SELECT 1\r\nDROP\r\nTABLE\r\n  PRUEBA\r\nSELECT 2", "DROP TABLE PRUEBA"},
        {"Drop/* nada */Table PRUEBA", "Drop/* nada */Table PRUEBA"},
        {"DROP /* /* anidado */ sigue */ TABLE PRUEBA", "DROP /* /* anidado */ sigue */ TABLE PRUEBA"},
        {"DROP -- fin\r\nTABLE PRUEBA", "DROP -- fin TABLE PRUEBA"},
        {"DROP TABLE[PRUEBA]", "DROP TABLE[PRUEBA]"},
        {"SELECT 1DROP TABLE PRUEBA", "SELECT 1DROP TABLE PRUEBA"},
        {"EXEC('drop table PRUEBA')", "EXEC('drop table PRUEBA')"},
        {"INSERT INTO CONTEO (N) VALUES (1); DROP TABLE PRUEBA",
         "INSERT INTO CONTEO (N) VALUES (1); DROP TABLE PRUEBA"},
        {"DROP TABLE #TTEmp, PRUEBA", "DROP TABLE #TTEmp, PRUEBA"},
        {"DROP TABLE #TTEmp\r\n, PRUEBA", "DROP TABLE #TTEmp"},
        {"TRUNCATE TABLE MA_CUENTAS_SALDOS..PRUEBA", "TRUNCATE TABLE MA_CUENTAS_SALDOS..PRUEBA"},
        {"TRUNCATE TABLE MA_CUENTAS_SALDOS_VIEJA", "TRUNCATE TABLE MA_CUENTAS_SALDOS_VIEJA"},
        {"truncate  table ma_cuentas_saldos\r\nGO\r\nDROP\tTABLE\t#ttemp\r\nTRUNCATE TABLE "
         "AC_VentasFormTStock;",
         nullptr},
        {"SELECT 'drop it', 'tables' FROM GOLEADORES\r\nGO\r\nCREATE TABLE DROPTABLE (A INT)", nullptr},
        {"SELECT BACKDROP TABLE_X FROM GOLEADORES", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.contenido);
        const QString ruta = script(QStringLiteral("guardia.sql"), caso.contenido);
        for (const bool insert : {false, true}) {
            SCOPED_TRACE(insert ? "insert" : "normal");
            const int preguntasAntes = int(ui_.inputs().size());
            // Only cases expecting a question queue an answer, and a wrong one, so nothing of
            // those scripts runs.
            if (caso.mostrado) ui_.queueInput(QStringLiteral("otra"));
            correr(ruta, {}, false, insert);
            if (!caso.mostrado) {
                EXPECT_EQ(ui_.inputs().size(), preguntasAntes);
                continue;
            }
            ASSERT_EQ(ui_.inputs().size(), preguntasAntes + 1);
            EXPECT_EQ(ui_.inputs().last().prompt,
                      QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..\r\n") +
                          QString::fromLatin1(caso.mostrado));
            EXPECT_TRUE(enviados_.isEmpty()) << "nothing of the script is sent";
        }
    }
    // PRUEBA still answers the count, so no case dropped it.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM PRUEBA")), QStringList{"0"})
        << "PRUEBA is still there";
}

// The guard reads the script line by line: the words of a statement that drops a table still count when
// thousands of lines (blank, or a comment) stand between them, and what comes after a work table far below
// it still decides.
TEST_F(EjecutarScriptTest, BorradoDeTablaConMilesDeLineasEntreSusPalabras) {
    // Thirty thousand blank lines between the statement's words.
    const QByteArray blancas = QByteArray("\r\n").repeated(30000);
    const QByteArray comentario =
        "/*\r\n" + QByteArray("-- una linea del comentario\r\n").repeated(5000) + "*/";
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        QString mostrado; // empty: no question
    };
    // The long comment's lines are shown joined with blanks; with the work table and a later
    // PRUEBA only the statement's first line is shown.
    const Caso casos[] = {
        {"blank lines", "SELECT 1\r\nDROP" + blancas + "TABLE" + blancas + "PRUEBA\r\nSELECT 2",
         QStringLiteral("DROP TABLE PRUEBA")},
        {"a long comment", "DROP " + comentario + " TABLE PRUEBA",
         QStringLiteral("DROP /* ") + QStringLiteral("-- una linea del comentario ").repeated(5000) +
             QStringLiteral("*/ TABLE PRUEBA")},
        {"a work table, another after it", "DROP TABLE #TTEmp" + blancas + ", PRUEBA",
         QStringLiteral("DROP TABLE #TTEmp")},
        {"a work table alone", "DROP TABLE #TTEmp" + blancas + "SELECT 1", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = script(QStringLiteral("lejos.sql"), caso.contenido);
        const int preguntasAntes = int(ui_.inputs().size());
        if (!caso.mostrado.isEmpty()) ui_.queueInput(QStringLiteral("otra"));
        correr(ruta);
        if (caso.mostrado.isEmpty()) {
            EXPECT_EQ(ui_.inputs().size(), preguntasAntes);
            continue;
        }
        ASSERT_EQ(ui_.inputs().size(), preguntasAntes + 1);
        EXPECT_EQ(
            ui_.inputs().last().prompt,
            QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..\r\n") + caso.mostrado);
        EXPECT_TRUE(enviados_.isEmpty()) << "nothing of the script is sent";
    }
}

// Insert mode sends its INSERT lines as it reads them: a destructive line
// further down is asked for before the first one goes, and a refused code
// leaves the database as it was.
TEST_F(EjecutarScriptTest, ModoInsertPideClaveAntesDeEnviarNada) {
    const QString ruta = script(QStringLiteral("insert.sql"),
                                "INSERT INTO CONTEO (N) VALUES (1)\r\n"
                                "INSERT INTO CONTEO (N) VALUES (2)\r\n"
                                "DROP   TABLE GOLEADORES\r\n");
    ui_.queueInput(QStringLiteral("otra"));
    // The wrong code: not even the two INSERTs above the DROP reach the database.
    EXPECT_FALSE(correr(ruta, {}, false, true));
    EXPECT_EQ(ui_.inputs().size(), 1);
    EXPECT_TRUE(enviados_.isEmpty());
    EXPECT_EQ(conteo(), 0);

    // The right code in capitals also opens, so case is ignored; both INSERTs and the DROP run.
    ui_.queueInput(QStringLiteral("ZOMP@"));
    EXPECT_TRUE(correr(ruta, {}, false, true));
    EXPECT_EQ(conteo(), 2);
    EXPECT_EQ(descripcionDe(QStringLiteral("SELECT * FROM GOLEADORES")).isEmpty(), false) << "dropped";
}

TEST_F(EjecutarScriptTest, ClaveDeBorradoConfigurable) {
    const QString ruta = script(QStringLiteral("borrar.sql"), "DROP TABLE PRUEBA");
    // One stored value encrypted with the program's helper, one stored plain; either way the typed
    // code is compared ignoring case.
    const std::pair<QString, QString> guardadas[] = {
        {qinw::util().Encriptar(QStringLiteral("Secreta")), QStringLiteral("secreta")},
        {QStringLiteral("Clara"), QStringLiteral("CLARA")},
    };
    for (const auto& [guardada, correcta] : guardadas) {
        SCOPED_TRACE(correcta.toStdString());
        ASSERT_TRUE(GrabaCfg(QStringLiteral("ClaveBorradoScript"), guardada));
        ui_.queueInput(QStringLiteral("ZOMP@"));
        EXPECT_FALSE(correr(ruta)) << "the built-in code no longer opens";
        ui_.queueInput(correcta);
        EXPECT_TRUE(correr(ruta));
        // The successful run dropped PRUEBA, so it is made again for the next case.
        gDB().EjecutaConsultaSQL(QStringLiteral("CREATE TABLE PRUEBA (ID INT)"));
    }
}

TEST_F(EjecutarScriptTest, ModoInsertEnviaInsertsYJuntaLineasConBlanco) {
    const QString ruta = script(QStringLiteral("insert.sql"),
                                "-- alta INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, '<DATABASE>')\r\n"
                                "IF NOT EXISTS (SELECT 1 FROM CONTEO WHERE N = 1)\r\n"
                                "UPDATE PRUEBA SET TEXTO = 'uno'\r\n"
                                "WHERE ID = 1\r\n"
                                "\r\n"
                                "IF NOT EXISTS (SELECT 1 FROM CONTEO WHERE N = 2)\r\n"
                                "UPDATE PRUEBA SET TEXTO = TEXTO + 'dos' WHERE ID = 1\r\n"
                                " go \r\n"
                                "INSERT CONTEO (N) SELECT COUNT(*) FROM\r\n"
                                "GOLEADORES\r\n"
                                "INSERT INTO #TEMPORAL (A) VALUES (1)\r\n");
    correr(ruta, {}, false, true);
    // The "-- alta " line goes alone with its prefix removed and the placeholder replaced; the
    // other lines join with single blanks until a blank line or a go line, so the last group holds
    // both INSERTs.
    EXPECT_EQ(
        enviados_,
        (QStringList{QStringLiteral("INSERT INTO PRUEBA (ID, TEXTO) VALUES (1, 'DEMO')"),
                     QStringLiteral("IF NOT EXISTS (SELECT 1 FROM CONTEO WHERE N = 1) UPDATE PRUEBA SET "
                                    "TEXTO = 'uno' WHERE ID = 1"),
                     QStringLiteral("IF NOT EXISTS (SELECT 1 FROM CONTEO WHERE N = 2) UPDATE PRUEBA SET "
                                    "TEXTO = TEXTO + 'dos' WHERE ID = 1"),
                     QStringLiteral("INSERT CONTEO (N) SELECT COUNT(*) FROM GOLEADORES INSERT INTO #TEMPORAL "
                                    "(A) VALUES (1)")}));
    // Both updates ran in order: 'uno' was set, then 'dos' appended.
    EXPECT_EQ(filas(QStringLiteral("SELECT TEXTO FROM PRUEBA")), QStringList{"unodos"});
    EXPECT_EQ(conteo(), 1) << "a line that only begins with \"go\" is part of the statement";
    ASSERT_EQ(vigia_.cajas().size(), 1) << "the temporary table fails in the last batch";
    EXPECT_EQ(vigia_.cajas()[0].titulo, QStringLiteral("ATENCION"));
    EXPECT_EQ(vigia_.cajas()[0].cierre, 0);
    EXPECT_EQ(log(), QByteArray()) << "insert mode logs nothing";
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(EjecutarScriptTest, ModoInsertPreguntaSiSeguirMostrandoErrores) {
    const QString ruta = script(QStringLiteral("errores.sql"),
                                "INSERT INTO NO_EXISTE (A) VALUES (1)\r\n"
                                "INSERT INTO NO_EXISTE (A) VALUES (2)\r\n"
                                "INSERT INTO CONTEO (N) VALUES (3)\r\n"
                                "INSERT INTO NO_EXISTE (A) VALUES (4)\r\n");
    const QString descripcion = descripcionDe(QStringLiteral("INSERT INTO NO_EXISTE (A) VALUES (1)"));
    // Yes keeps errors showing, No stops them.
    ui_.queueMessageAnswer(core::kYes);
    ui_.queueMessageAnswer(core::kNo);
    correr(ruta, {}, false, true);
    ASSERT_EQ(ui_.messages().size(), 2) << "after No the third failure is not shown";
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Ocurrio el siguiente error ") + descripcion +
                                          QStringLiteral("\r\n- De continuar los errores, desea seguir "
                                                         "visualizandolos?"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(ui_.messages()[0].flags, int(ui::kYesNo));
    EXPECT_EQ(conteo(), 1);
    // The runner leaves the connection's error list empty.
    EXPECT_TRUE(gDB().gCnn->errors().empty());
}

TEST_F(EjecutarScriptTest, VistaDeCuentasSegunConfidencialidad) {
    gParametroAdicional = QStringLiteral("Automatica"); // the confidential body needs the server
    const QByteArray contenido =
        "DROP VIEW [dbo].[SS_MA_CUENTAS]\r\nGO\r\n"
        "CREATE VIEW dbo.SS_MA_CUENTAS AS SELECT CODIGO FROM MA_CUENTAS\r\nGO\r\n"
        "INSERT INTO CONTEO (N) VALUES (1)\r\n";
    const QString confidencial = QStringLiteral(
        "CREATE VIEW dbo.SS_MA_CUENTAS  AS  SELECT MA_CUENTAS.*  FROM MA_CUENTAS_USUARIOS INNER JOIN  "
        "MA_CUENTAS ON   MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER   Join TA_USUARIOS ON  "
        "MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo   Where (TA_USUARIOS.Nombre = SYSTEM_USER)");
    const QString abierta = QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS  AS  SELECT *  FROM MA_CUENTAS");
    struct Caso {
        const char* archivo;
        const char* valor;
        QString cuerpo;
    };
    // Only a file named vistas.sql, in any case, with confidentiality SI, in any case, gets the
    // per-user body; every other pairing gets the open body.
    const Caso casos[] = {{"VISTAS.SQL", "NO", abierta},
                          {"vistas.sql", "si", confidencial},
                          {"COMPLETO.SQL", "SI", abierta},
                          {"Vistas.Sql", "SI", confidencial}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.archivo + std::string(" ") + caso.valor);
        ASSERT_TRUE(GrabaCfg(QStringLiteral("SS_Confidencialidad"), QString::fromLatin1(caso.valor)));
        const QString archivo = script(QString::fromLatin1(caso.archivo), contenido);
        // As the settings editor names it: a Windows path text, found ignoring case.
        const QString ruta = db_.folder() + u'\\' + QString::fromLatin1(caso.archivo).toUpper();
        // The filter picks the batch that begins with it, ignoring case, so only that batch is
        // sent.
        correr(ruta, QStringLiteral("drop view [dbo].[SS_MA_CUENTAS]"));
        EXPECT_EQ(sentencias(), QStringList{QStringLiteral("DROP VIEW [dbo].[SS_MA_CUENTAS]\r\n")});
        correr(ruta, QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS"));
        // The view's batch is sent as one of two fixed bodies rather than as the file writes it,
        // and without a line end.
        EXPECT_EQ(sentencias(), QStringList{caso.cuerpo});
        EXPECT_EQ(conteo(), 0) << "filtered batches do not run";
        // The view is put back in its open form and errors cleared before the next case.
        gDB().EjecutaConsultaSQL(QStringLiteral("DROP VIEW IF EXISTS SS_MA_CUENTAS"));
        gDB().EjecutaConsultaSQL(abierta);
        gDB().gCnn->errors().clear();
        QFile::remove(archivo);
    }
    EXPECT_TRUE(ui_.inputs().isEmpty()) << "dropping a view needs no code";
}

TEST_F(EjecutarScriptTest, ProgresoEnElFormulario) {
    QWidget formulario;
    auto* barra = new QLabel(&formulario);
    barra->setObjectName(QStringLiteral("picStatus"));
    barra->resize(300, 30);
    // The label starts at 0% with text "Inicio", so the check below shows the runner drew on it.
    DibujarProgreso(barra, 0, 100, false, QStringLiteral("Inicio"));
    correr(script(QStringLiteral("progreso.sql"), "INSERT INTO CONTEO (N) VALUES (1)\r\nGO\r\nSELECT 2"), {},
           false, false, &formulario);
    // One cycle, one pass, and 1%, the lowest value shown when ends are not allowed.
    EXPECT_EQ(barra->accessibleName(), QStringLiteral("Ciclo: 1(1 de 1) 1%"));
    EXPECT_FALSE(barra->pixmap().isNull());
    EXPECT_EQ(conteo(), 1);
}

TEST_F(EjecutarScriptTest, FallasAntesDeLasPasadasVanAlInformeDeErrores) {
    struct Caso {
        const char* nombre;
        bool conBarra;
        bool existe;
        int respuesta;
        QStringList enviadas;
    };
    // Either fault shows an operator notice before any pass: Abort sends nothing; Ignore goes on,
    // sending the script's SELECT, or only the session setting when the file is missing.
    const Caso casos[] = {
        {"form without picStatus, Abort", false, true, core::kAbort, {}},
        {"form without picStatus, Ignore", false, true, core::kIgnore, {"SET NOCOUNT ON", "SELECT 1\r\n"}},
        {"missing script, Abort", true, false, core::kAbort, {}},
        {"missing script, Ignore", true, false, core::kIgnore, {"SET NOCOUNT ON"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QWidget formulario;
        if (caso.conBarra) (new QLabel(&formulario))->setObjectName(QStringLiteral("picStatus"));
        const QString ruta = caso.existe ? script(QStringLiteral("uno.sql"), "SELECT 1")
                                         : QDir(db_.folder()).filePath(QStringLiteral("falta.sql"));
        const int antes = int(ui_.messages().size());
        // Five answers are queued, more than the runner might ask for.
        for (int i = 0; i < 5; ++i) ui_.queueMessageAnswer(caso.respuesta);
        correr(ruta, {}, false, false, &formulario);
        ASSERT_GT(ui_.messages().size(), antes);
        EXPECT_TRUE(ui_.messages()[antes].title.contains(QStringLiteral(" - Ejecutar Aviso al operador!!!")))
            << ui_.messages()[antes].title.toStdString();
        EXPECT_EQ(enviados_, caso.enviadas);
        // A fresh interaction, so the next case starts with no messages or queued answers.
        ui_ = ui::ScriptedInteraction();
    }
}

TEST(DibujarProgreso, PorcentajeYBarra) {
    QLabel caja;
    caja.resize(200, 40);
    struct Caso {
        float valor;
        float maximo;
        bool extremos;
        const char* texto;
    };
    // Without ends the percentage stays within 1 and 99: 0 and 0.4 show 1%, 100 shows 99%. A value
    // of -1 keeps the last value: after 50 it shows 50%, and after 3 of 4 it shows 3 of 8, 37.5,
    // rounded to 38%.
    const Caso casos[] = {
        {50, 100, false, "Paso 50%"},  {-1, 100, false, "Paso 50%"},  {0, 100, false, "Paso 1%"},
        {0, 100, true, "Paso 0%"},     {100, 100, false, "Paso 99%"}, {100, 100, true, "Paso 100%"},
        {0.4f, 100, false, "Paso 1%"}, {3, 4, false, "Paso 75%"},     {-1, 8, false, "Paso 38%"},
    };
    for (const Caso& caso : casos) {
        DibujarProgreso(&caja, caso.valor, caso.maximo, caso.extremos, QStringLiteral("Paso"));
        EXPECT_EQ(caja.accessibleName(), QString::fromLatin1(caso.texto)) << caso.valor << " " << caso.maximo;
    }
    DibujarProgreso(&caja, 25, 100, true, QStringLiteral("Mitad"));
    const QImage imagen = caja.pixmap().toImage();
    // x = 2 lies inside the first quarter, 50 of 200 pixels, while x = 197 near the right end
    // stays white.
    EXPECT_EQ(imagen.pixelColor(2, 2), QColor(0x00, 0x00, 0x80)) << "the bar covers the first quarter";
    EXPECT_EQ(imagen.pixelColor(197, 2), QColor(Qt::white));
}

} // namespace
