#pragma once

// The built program, played by the pilot (support/piloto), on a file database that another program (the
// test's own process, with its own SQLite connection to the file, as kv-sql opens it) writes to at the
// same time, as the README suggests for scripts/sql. One run: the other program commits once the start
// window is there; the pilot sweeps a window (every button of it clicked, so the file and folder dialogs
// come from the window itself, not from a list kept here), each dialog shown the database's folder and,
// when asked, answered with a file; the program saves; the other program commits, closes its connection
// (for SQLite: checking whether it is the last user of the file and, if so, copying the log back and
// deleting it), commits once more from a connection of its own and leaves; the program saves again and
// ends. The run gives what the program and the pilot left behind; the tests say what must hold.
// Header-only: the program and the pilot are the ones the including test is built with (KV_PROGRAMA_RELATIVO,
// KV_PILOTO_RELATIVO).

#include "platform/ado/Ado.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace testsupport {

// A window that holds file and folder dialogs, and the way to it and back.
struct VentanaConArchivos {
    const char* nombre;
    const char* sql;                // a change to the demo rows before the start, to reach the window
    const char* parametroAdicional; // the start
    const char* hastaLaVentana;     // the steps from the start window to the window swept
    const char* ventana;
    const char* saltar; // its ways out, and what would end the program
    const char* vuelta; // back to the start window from the swept one
};

struct CorridaConOtroPrograma {
    QString fallo;               // the step that never came (with what the program said), or a set-up failure
    QList<QByteArray> listadas;  // the dialogs that listed the database's folder ("listada" lines)
    QStringList elegidas;        // the sweep's targets whose file dialog was answered
    QSet<QString> leidas;        // the targets whose picked file the program opened
    QSet<QString> rechazadas;    // the targets after which the refusal was shown
    QList<QByteArray> aperturas; // SQLite's files opened from outside it
    QStringList perdidos;        // the commits, of either program, that are not there
    bool registroPresente = true; // the -wal was there once the other program had left
    bool registroIntacto = true;  // and the same file from the other program's first commit
    QString integridad;
    int codigo = -1; // the program's exit code; -1 if it did not end
    QString errores; // its standard error
};

namespace otroprograma {

// The message a picker shows when it refuses the file it was given.
inline const QString kRechazo = QStringLiteral("No se abre el archivo ");

inline QList<QByteArray> lineas(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QList<QByteArray> todas = f.readAll().split('\n');
    todas.removeAll(QByteArray());
    return todas;
}

// Waits (bounded) for the pilot to note step `paso` done, or for the program to end.
inline bool esperarPaso(QProcess& programa, const QString& pasos, qsizetype paso) {
    const QDeadlineTimer limite(120000);
    while (!limite.hasExpired()) {
        for (const QByteArray& linea : lineas(pasos + QStringLiteral(".ventanas")))
            if (linea.startsWith("paso\t") && linea.mid(5).toLongLong() >= paso) return true;
        if (programa.state() == QProcess::NotRunning) return false;
        programa.waitForFinished(100);
    }
    return false;
}

inline QString valor(ado::Connection& conexion, const char* clave) {
    const ado::RecordsetPtr rs = conexion.execute(
        QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
    return rs->eof() ? QStringLiteral("(sin fila)") : rs->fields(QStringLiteral("VALOR")).value().toString();
}

inline bool escribir(const QString& archivo, const QByteArray& texto = {}) {
    QFile f(archivo);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

inline std::optional<QPair<quint64, quint64>> nodo(const QString& archivo) {
    struct stat info;
    if (::stat(QFile::encodeName(archivo).constData(), &info) != 0) return std::nullopt;
    return QPair<quint64, quint64>(quint64(info.st_dev), quint64(info.st_ino));
}

} // namespace otroprograma

// One run on window `v`; `elegir`, when given, names the file every file dialog of the sweep is answered
// with (the database's folder holds a picture, "muestra.png", for it).
inline CorridaConOtroPrograma correrConOtroPrograma(
    const VentanaConArchivos& v, const std::function<QString(const TestDb&)>& elegir = nullptr) {
    using namespace otroprograma;
    CorridaConOtroPrograma c;
    TestDb base;
    const QString db = base.path();
    if (v.sql) {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QString::fromUtf8(v.sql));
    }
    // Something for the pickers to show in the database's folder.
    QImage muestra(8, 6, QImage::Format_RGB32);
    muestra.fill(Qt::darkGreen);
    QTemporaryDir sesion;
    const QString pasos = sesion.filePath(QStringLiteral("pasos"));
    if (!QDir(base.folder()).mkpath(QStringLiteral("Imagenes")) ||
        !muestra.save(base.folder() + QStringLiteral("/muestra.png"), "PNG") || !sesion.isValid()) {
        c.fallo = QStringLiteral("the run could not be set up");
        return c;
    }

    // 1: the start window is there (its connection open); 2: the other program has committed.
    std::string texto = std::string("esperar ") +
                        (*v.parametroAdicional == 'A' ? "FrmAsistenteConfig" : "FrmConfiguracionPro") +
                        "\narchivo otro-escribio\ncarpeta " + base.folder().toStdString() + "\n";
    if (elegir) texto += "elegir " + elegir(base).toStdString() + "\n";
    texto += std::string(v.hastaLaVentana) + "explorar " + v.ventana + " Esc/botones " + v.saltar + "\n" +
             v.vuelta;
    // The first save: the payment methods' window stores its ten rows and closes.
    texto +=
        "clic CmdAsignarMPMasUsados\nesperar FrmMPMasUsados\nescribir FrmMPMasUsados/TxtMp MARCA1\nclic "
        "FrmMPMasUsados/cmdAceptar\n"
        "ausente FrmMPMasUsados\n";
    const qsizetype trasGuardar = QString::fromStdString(texto).count(u'\n');
    // The other program has left; the second save, and the end.
    texto += "archivo otro-salio\nescribir FrmConfiguracionPro/PAIS URUGUAY\nclic CmdAceptar\n";
    if (!escribir(pasos, QByteArray::fromStdString(texto))) {
        c.fallo = QStringLiteral("the steps could not be written");
        return c;
    }

    QProcessEnvironment entorno = entornoConPiloto(sesion.path(), base.folder(), pasos);
    entorno.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
    // A folder search along PATH (the key tool's) walks the database's folder too.
    entorno.insert(QStringLiteral("PATH"), base.folder() + u':' + entorno.value(QStringLiteral("PATH")));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(
        testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO),
        {QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;%2")
             .arg(QFileInfo(db).fileName(),
                  *v.parametroAdicional
                      ? QStringLiteral("@ParametroAdicional=%1;").arg(QLatin1String(v.parametroAdicional))
                      : QString())});
    const auto alFinal = qScopeGuard([&] {
        if (programa.state() != QProcess::NotRunning) {
            programa.kill();
            programa.waitForFinished();
        }
    });
    // What the program said and the pilot saw, when a step never came.
    const auto sinPaso = [&](qsizetype paso) {
        c.fallo = QStringLiteral("step %1 never came\n").arg(paso) +
                  QString::fromLocal8Bit(programa.readAllStandardError()) + u'\n' +
                  QString::fromUtf8(lineas(pasos + QStringLiteral(".ventanas")).join('\n'));
    };

    // The other program commits while the program holds the file open.
    bool seguir = esperarPaso(programa, pasos, 1);
    if (!seguir) sinPaso(1);
    std::optional<ado::Connection> otro(std::in_place);
    std::optional<QPair<quint64, quint64>> registro;
    const QString wal = db + QStringLiteral("-wal");
    if (seguir) {
        otro->open(base.connectionString());
        otro->execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'OTRO_PROCESO', 'OTRO-PROCESO')"));
        registro = nodo(wal);
        seguir = otro->errors().count() == 0 && escribir(sesion.filePath(QStringLiteral("otro-escribio")));
        if (!seguir) c.fallo = QStringLiteral("the other program could not commit");
    }
    // The dialogs come and go, the program saves; the other program commits once more, as a script run
    // after the program's save, and leaves; another run of it (each scripts/sql is one) commits and leaves
    // while the program still runs.
    if (seguir) {
        seguir = esperarPaso(programa, pasos, trasGuardar);
        if (!seguir) sinPaso(trasGuardar);
    }
    if (seguir) {
        otro->execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'OTRO_PROCESO_2', 'OTRO-PROCESO-2')"));
        otro.reset();
        c.registroPresente = QFileInfo::exists(wal);
        {
            ado::Connection otraVez;
            otraVez.open(base.connectionString());
            otraVez.execute(
                QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                               "'OTRO_PROCESO_3', 'OTRO-PROCESO-3')"));
        }
        c.registroIntacto = registro.has_value() && nodo(wal) == registro;
        escribir(sesion.filePath(QStringLiteral("otro-salio")));
        if (!programa.waitForFinished(300000)) c.fallo = QStringLiteral("the program did not end");
    }
    otro.reset();
    if (programa.state() == QProcess::NotRunning && programa.exitStatus() == QProcess::NormalExit)
        c.codigo = programa.exitCode();
    c.errores = QString::fromLocal8Bit(programa.readAllStandardError());

    // What the pilot saw: the dialogs that listed the folder, the files chosen and read, the refusals
    // (each told to the sweep's target worked last), and any opening of SQLite's files.
    QString objetivo;
    for (const QByteArray& linea : lineas(pasos + QStringLiteral(".ventanas"))) {
        const QList<QByteArray> partes = linea.split('\t');
        if (partes.value(0) == "listada") c.listadas << linea;
        if (partes.value(0) == "objetivo") objetivo = QString::fromUtf8(partes.value(1));
        if (partes.value(0) == "elegida") c.elegidas << QString::fromUtf8(partes.value(4));
        if (partes.value(0) == "mensaje" && QString::fromUtf8(partes.value(1)).startsWith(kRechazo))
            c.rechazadas.insert(objetivo);
    }
    for (const QByteArray& linea : lineas(pasos + QStringLiteral(".leidas")))
        c.leidas.insert(QString::fromUtf8(linea.split('\t').value(1)));
    c.aperturas = lineas(pasos + QStringLiteral(".aperturas"));

    // Every commit of both programs, and a sound file.
    ado::Connection conexion;
    conexion.open(base.connectionString());
    const std::pair<const char*, const char*> commits[] = {{"OTRO_PROCESO", "OTRO-PROCESO"},
                                                           {"OTRO_PROCESO_2", "OTRO-PROCESO-2"},
                                                           {"OTRO_PROCESO_3", "OTRO-PROCESO-3"},
                                                           {"MPMasUtilizados0", "MARCA1"},
                                                           {"PAIS", "URUGUAY"}};
    if (conexion.errors().count() == 0) {
        for (const auto& [clave, esperado] : commits)
            if (valor(conexion, clave) != QLatin1String(esperado)) c.perdidos << QLatin1String(clave);
        const ado::RecordsetPtr sana = conexion.execute(QStringLiteral("PRAGMA integrity_check"));
        c.integridad =
            sana && !sana->eof() ? sana->fields(0).value().toString() : QStringLiteral("(sin fila)");
    } else {
        c.integridad = conexion.errors().item(0).description;
        for (const auto& [clave, esperado] : commits) c.perdidos << QLatin1String(clave);
    }
    return c;
}

} // namespace testsupport
