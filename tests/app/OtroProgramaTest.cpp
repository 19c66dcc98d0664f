// Another program on the same file database while the program runs, as the README suggests for
// scripts/sql. The other program (this test's own process, with its own SQLite connection to the file,
// as kv-sql opens it) commits a change; every file and folder dialog of a window is opened, shown the
// database's own folder and closed (the pilot's sweep clicks every button of the window, so the dialogs
// come from the window itself, not from a list kept here); the program saves; the other program closes
// its connection, which for SQLite means checking whether it is the last user of the file and, if so,
// copying the log back and deleting it; the program saves again and ends. Both programs' commits must be
// there, the log must still be there when the other program has left, and the file must be sound. The
// pilot preloaded into the program notes every opening of SQLite's files from outside SQLite: closing
// such a descriptor drops the process's locks on the file, which is what let the other program delete the
// log under this one.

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
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Waits (bounded) for the pilot to note step `paso` done, or for the program to end.
bool esperarPaso(QProcess& programa, const QString& pasos, qsizetype paso) {
    const QDeadlineTimer limite(120000);
    while (!limite.hasExpired()) {
        QFile registro(pasos + QStringLiteral(".ventanas"));
        if (registro.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& linea : registro.readAll().split('\n'))
                if (linea.startsWith("paso\t") && linea.mid(5).toLongLong() >= paso) return true;
        if (programa.state() == QProcess::NotRunning) return false;
        programa.waitForFinished(100);
    }
    return false;
}

QList<QByteArray> lineas(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QList<QByteArray> todas = f.readAll().split('\n');
    todas.removeAll(QByteArray());
    return todas;
}

QString valor(ado::Connection& conexion, const char* clave) {
    const ado::RecordsetPtr rs = conexion.execute(
        QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QLatin1String(clave)));
    return rs->eof() ? QStringLiteral("(sin fila)") : rs->fields(QStringLiteral("VALOR")).value().toString();
}

void marcarPaso(const QTemporaryDir& sesion, const char* nombre) {
    QFile senal(sesion.filePath(QLatin1String(nombre)));
    ASSERT_TRUE(senal.open(QIODevice::WriteOnly));
}

struct Ventana {
    const char* nombre;
    const char* sql;                // a change to the demo rows before the start, to reach the window
    const char* parametroAdicional; // the start
    const char* hastaLaVentana;     // the steps from the start window to the window swept
    const char* ventana;
    const char* saltar; // its ways out, and what would end the program
    const char* vuelta; // back to the start window from the swept one
    // A setting the window's own steps store, and a part of the value they store.
    const char* clave = nullptr;
    const char* contiene = nullptr;
};

// The windows that hold file and folder dialogs or folder searches, each swept whole.
const Ventana kVentanas[] = {
    {"Formulario", nullptr, "", "", "FrmConfiguracionPro",
     "CmdAceptar,cmdCancelar,CmdAvanzado,cmdAsisitente,CmdModoBasico", ""},
    {"MediosDePagoMasUsados", nullptr, "", "clic CmdAsignarMPMasUsados\nesperar FrmMPMasUsados\n",
     "FrmMPMasUsados", "cmdAceptar,CmdCerrar", "cruz FrmMPMasUsados\nausente FrmMPMasUsados\n"},
    {"SegundaPcFacturaElectronica",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'UsaFCElectronica', 'SI')", "",
     "pestana - FC Electronica\nesperar FrmSegundaPcFCE\n", "FrmSegundaPcFCE",
     "CmdAceptar,CmdCancelar,CmdSalir", "cruz FrmSegundaPcFCE\nausente FrmSegundaPcFCE\n"},
    {"Asistente", nullptr, "A", "", "FrmAsistenteConfig", "cmdAceptar,CmdCancelar,CmdModoBasico",
     "clic CmdModoBasico\nesperar FrmConfiguracionPro\n"},
};

class OtroPrograma : public ::testing::TestWithParam<Ventana> {};

TEST_P(OtroPrograma, NadaSePierdeConLosDialogosDeArchivos) {
    const Ventana& v = GetParam();
    testsupport::TestDb base;
    const QString db = base.path();
    if (v.sql) {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QString::fromUtf8(v.sql));
    }
    // Something for the folder pickers to show in the database's folder.
    ASSERT_TRUE(QDir(base.folder()).mkpath(QStringLiteral("Imagenes")));

    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QFile pasos(sesion.filePath(QStringLiteral("pasos")));
    ASSERT_TRUE(pasos.open(QIODevice::WriteOnly));
    // 1: the start window is there (its connection open); 2: the other program has committed.
    std::string texto = std::string("esperar ") +
                        (*v.parametroAdicional == 'A' ? "FrmAsistenteConfig" : "FrmConfiguracionPro") +
                        "\narchivo otro-escribio\ncarpeta " + base.folder().toStdString() + "\n" +
                        v.hastaLaVentana + "explorar " + v.ventana + " Esc/botones " + v.saltar + "\n" +
                        v.vuelta;
    // The first save: the payment methods' window stores its ten rows and closes.
    texto +=
        "clic CmdAsignarMPMasUsados\nesperar FrmMPMasUsados\nescribir FrmMPMasUsados/TxtMp MARCA1\nclic "
        "FrmMPMasUsados/cmdAceptar\n"
        "ausente FrmMPMasUsados\n";
    const qsizetype trasGuardar = QString::fromStdString(texto).count(u'\n');
    // The other program has left; the second save, and the end.
    texto += "archivo otro-salio\nescribir FrmConfiguracionPro/PAIS URUGUAY\nclic CmdAceptar\n";
    pasos.write(texto.c_str());
    pasos.close();

    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), pasos.fileName());
    entorno.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
    // A folder search along PATH (the key tool's) walks the database's folder too.
    entorno.insert(QStringLiteral("PATH"), base.folder() + u':' + entorno.value(QStringLiteral("PATH")));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(
        QStringLiteral(KV_PROGRAMA),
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
    const auto diagnostico = [&] {
        return QString::fromLocal8Bit(programa.readAllStandardError()).toStdString() + "\n" +
               lineas(pasos.fileName() + QStringLiteral(".ventanas")).join('\n').toStdString();
    };
    // The other program commits while the program holds the file open.
    ASSERT_TRUE(esperarPaso(programa, pasos.fileName(), 1)) << diagnostico();
    auto otro = std::make_unique<ado::Connection>();
    otro->open(base.connectionString());
    otro->execute(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'OTRO_PROCESO', "
                       "'OTRO-PROCESO')"));
    ASSERT_EQ(otro->errors().count(), 0);
    marcarPaso(sesion, "otro-escribio");

    // The dialogs come and go, the program saves; the other program commits once more, as a script run
    // after the program's save, and leaves.
    ASSERT_TRUE(esperarPaso(programa, pasos.fileName(), trasGuardar)) << diagnostico();
    otro->execute(
        QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                       "'OTRO_PROCESO_2', 'OTRO-PROCESO-2')"));
    ASSERT_EQ(otro->errors().count(), 0);
    otro.reset();
    EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")))
        << "the other program, leaving, took itself for the last one and deleted the log";
    // Another run of it (each scripts/sql is one) commits and leaves while the program still runs.
    {
        ado::Connection otraVez;
        otraVez.open(base.connectionString());
        otraVez.execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'OTRO_PROCESO_3', 'OTRO-PROCESO-3')"));
        ASSERT_EQ(otraVez.errors().count(), 0);
    }
    marcarPaso(sesion, "otro-salio");

    ASSERT_TRUE(programa.waitForFinished(300000)) << "the program did not end";
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());

    // What the pilot saw: the dialogs that listed the folder, and any opening of SQLite's files.
    qsizetype listadas = 0;
    QStringList sinListar;
    for (const QByteArray& linea : lineas(pasos.fileName() + QStringLiteral(".ventanas"))) {
        if (!linea.startsWith("listada\t")) continue;
        ++listadas;
        std::printf("  %s\n", linea.constData());
        if (!linea.endsWith("\tsi")) sinListar << QString::fromUtf8(linea);
    }
    const QList<QByteArray> aperturas = lineas(pasos.fileName() + QStringLiteral(".aperturas"));
    std::printf("%s: %lld dialogos de archivos o carpetas, %lld aperturas de la base fuera de SQLite\n",
                v.nombre, static_cast<long long>(listadas), static_cast<long long>(aperturas.size()));
    EXPECT_GT(listadas, 0) << "no file or folder dialog showed";
    EXPECT_TRUE(sinListar.isEmpty()) << sinListar.join(u'\n').toStdString();
    EXPECT_TRUE(aperturas.isEmpty()) << aperturas.join('\n').toStdString();

    ado::Connection conexion;
    conexion.open(base.connectionString());
    EXPECT_EQ(valor(conexion, "OTRO_PROCESO"), QStringLiteral("OTRO-PROCESO"));
    EXPECT_EQ(valor(conexion, "OTRO_PROCESO_2"), QStringLiteral("OTRO-PROCESO-2"));
    EXPECT_EQ(valor(conexion, "OTRO_PROCESO_3"), QStringLiteral("OTRO-PROCESO-3"));
    EXPECT_EQ(valor(conexion, "MPMasUtilizados0"), QStringLiteral("MARCA1"));
    EXPECT_EQ(valor(conexion, "PAIS"), QStringLiteral("URUGUAY"));
    if (v.clave) {
        EXPECT_TRUE(valor(conexion, v.clave).contains(QLatin1String(v.contiene))) << v.clave;
    }
    const ado::RecordsetPtr sana = conexion.execute(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_FALSE(sana->eof());
    EXPECT_EQ(sana->fields(0).value().toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPrograma, ::testing::ValuesIn(kVentanas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The same windows, each of their file dialogs answered with a file, as the operator picks one: first an
// ordinary picture, which tells the pickers that read the file they are given (the pilot notes every
// opening of the picked file and the button that opened the dialog); then the database's own files, the
// main file, its -wal and its -shm. Meanwhile the other program commits, the program saves, the other
// program commits and leaves, and the program saves again and ends. Every commit of both programs must be
// there, the -wal the same file throughout, the database sound, nothing of SQLite's opened from outside it,
// and every picker that reads its file must have said why it refused the database's.

const QString kRechazo = QStringLiteral("No se abre el archivo ");

struct Corrida {
    QStringList elegidas;        // the targets whose file dialog was answered
    QSet<QString> leidas;        // the targets whose picked file the program opened
    QSet<QString> rechazadas;    // the targets after which the refusal was shown
    QList<QByteArray> aperturas; // SQLite's files opened from outside it
    QStringList perdidos;        // the commits that are not there
    bool registroIntacto = true; // the -wal was the same file from the first commit to the other's last
    QString integridad;
    int codigo = -1;
    QString errores;
};

Corrida elegirEn(const Ventana& v, const std::function<QString(const testsupport::TestDb&)>& archivo) {
    Corrida c;
    testsupport::TestDb base;
    const QString db = base.path();
    if (v.sql) {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QString::fromUtf8(v.sql));
    }
    [&] { ASSERT_TRUE(QDir(base.folder()).mkpath(QStringLiteral("Imagenes"))); }();
    QImage muestra(8, 6, QImage::Format_RGB32);
    muestra.fill(Qt::darkGreen);
    [&] { ASSERT_TRUE(muestra.save(base.folder() + QStringLiteral("/muestra.png"), "PNG")); }();

    QTemporaryDir sesion;
    QFile pasos(sesion.filePath(QStringLiteral("pasos")));
    [&] { ASSERT_TRUE(sesion.isValid() && pasos.open(QIODevice::WriteOnly)); }();
    std::string texto = std::string("esperar ") +
                        (*v.parametroAdicional == 'A' ? "FrmAsistenteConfig" : "FrmConfiguracionPro") +
                        "\narchivo otro-escribio\ncarpeta " + base.folder().toStdString() + "\nelegir " +
                        archivo(base).toStdString() + "\n" + v.hastaLaVentana + "explorar " + v.ventana +
                        " Esc/botones " + v.saltar + "\n" + v.vuelta;
    texto +=
        "clic CmdAsignarMPMasUsados\nesperar FrmMPMasUsados\nescribir FrmMPMasUsados/TxtMp MARCA1\nclic "
        "FrmMPMasUsados/cmdAceptar\n"
        "ausente FrmMPMasUsados\n";
    const qsizetype trasGuardar = QString::fromStdString(texto).count(u'\n');
    texto += "archivo otro-salio\nescribir FrmConfiguracionPro/PAIS URUGUAY\nclic CmdAceptar\n";
    pasos.write(texto.c_str());
    pasos.close();

    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), pasos.fileName());
    entorno.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
    entorno.insert(QStringLiteral("PATH"), base.folder() + u':' + entorno.value(QStringLiteral("PATH")));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(
        QStringLiteral(KV_PROGRAMA),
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
    const auto diagnostico = [&] {
        return QString::fromLocal8Bit(programa.readAllStandardError()).toStdString() + "\n" +
               lineas(pasos.fileName() + QStringLiteral(".ventanas")).join('\n').toStdString();
    };

    bool seguir = esperarPaso(programa, pasos.fileName(), 1);
    EXPECT_TRUE(seguir) << diagnostico();
    std::optional<ado::Connection> otro(std::in_place);
    std::optional<QPair<quint64, quint64>> registro;
    const auto nodo = [&]() -> std::optional<QPair<quint64, quint64>> {
        struct stat info;
        if (::stat(QFile::encodeName(db + QStringLiteral("-wal")).constData(), &info) != 0)
            return std::nullopt;
        return QPair<quint64, quint64>(quint64(info.st_dev), quint64(info.st_ino));
    };
    if (seguir) {
        otro->open(base.connectionString());
        otro->execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'OTRO_PROCESO', 'OTRO-PROCESO')"));
        EXPECT_EQ(otro->errors().count(), 0);
        registro = nodo();
        marcarPaso(sesion, "otro-escribio");
        seguir = esperarPaso(programa, pasos.fileName(), trasGuardar);
        EXPECT_TRUE(seguir) << diagnostico();
    }
    if (seguir) {
        otro->execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                           "'OTRO_PROCESO_2', 'OTRO-PROCESO-2')"));
        otro.reset();
        {
            ado::Connection otraVez;
            otraVez.open(base.connectionString());
            otraVez.execute(
                QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
                               "'OTRO_PROCESO_3', 'OTRO-PROCESO-3')"));
        }
        c.registroIntacto = registro.has_value() && nodo() == registro;
        marcarPaso(sesion, "otro-salio");
        EXPECT_TRUE(programa.waitForFinished(300000)) << "the program did not end";
    }
    otro.reset();
    if (programa.state() == QProcess::NotRunning) c.codigo = programa.exitCode();
    c.errores = QString::fromLocal8Bit(programa.readAllStandardError());

    QString objetivo;
    for (const QByteArray& linea : lineas(pasos.fileName() + QStringLiteral(".ventanas"))) {
        const QList<QByteArray> partes = linea.split('\t');
        if (partes.value(0) == "objetivo") objetivo = QString::fromUtf8(partes.value(1));
        if (partes.value(0) == "elegida") c.elegidas << QString::fromUtf8(partes.value(4));
        if (partes.value(0) == "mensaje" && QString::fromUtf8(partes.value(1)).startsWith(kRechazo))
            c.rechazadas.insert(objetivo);
    }
    for (const QByteArray& linea : lineas(pasos.fileName() + QStringLiteral(".leidas")))
        c.leidas.insert(QString::fromUtf8(linea.split('\t').value(1)));
    c.aperturas = lineas(pasos.fileName() + QStringLiteral(".aperturas"));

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

class ArchivosDeLaBase : public ::testing::TestWithParam<Ventana> {};

TEST_P(ArchivosDeLaBase, ElegidosSeRechazanSinAbrirlos) {
    const Ventana& v = GetParam();
    const Corrida prueba = elegirEn(
        v, [](const testsupport::TestDb& base) { return base.folder() + QStringLiteral("/muestra.png"); });
    EXPECT_EQ(prueba.codigo, 0) << prueba.errores.toStdString();
    EXPECT_FALSE(prueba.elegidas.isEmpty()) << "no file dialog was answered";
    EXPECT_TRUE(prueba.perdidos.isEmpty()) << prueba.perdidos.join(u' ').toStdString();
    // Every picker answered, whether it reads its file or keeps its name for another program to read.
    QStringList lectoras(prueba.elegidas.begin(), prueba.elegidas.end());
    lectoras.removeDuplicates();
    lectoras.sort();
    std::printf("%s: %lld dialogos respondidos, selectores: %s\n", v.nombre,
                static_cast<long long>(prueba.elegidas.size()), qPrintable(lectoras.join(u' ')));

    for (const char* sufijo : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(std::string("DEMO.db") + sufijo);
        const Corrida c = elegirEn(
            v, [sufijo](const testsupport::TestDb& base) { return base.path() + QLatin1String(sufijo); });
        QStringList sinRechazo;
        for (const QString& lectora : lectoras)
            if (!c.rechazadas.contains(lectora)) sinRechazo << lectora;
        std::printf(
            "%s con %s: %lld elegidos, %lld lectores sin rechazo, %lld cambios perdidos, %lld "
            "aperturas de fuera, registro %s, integridad %s\n",
            v.nombre, sufijo, static_cast<long long>(c.elegidas.size()),
            static_cast<long long>(sinRechazo.size()), static_cast<long long>(c.perdidos.size()),
            static_cast<long long>(c.aperturas.size()), c.registroIntacto ? "intacto" : "BORRADO",
            qPrintable(c.integridad));
        EXPECT_EQ(c.codigo, 0);
        EXPECT_EQ(c.errores, QString());
        EXPECT_FALSE(c.elegidas.isEmpty());
        EXPECT_TRUE(sinRechazo.isEmpty()) << "no refusal after: " << sinRechazo.join(u' ').toStdString();
        EXPECT_TRUE(c.perdidos.isEmpty()) << "lost: " << c.perdidos.join(u' ').toStdString();
        EXPECT_TRUE(c.registroIntacto) << "the -wal was deleted while the program ran";
        EXPECT_EQ(c.integridad, QStringLiteral("ok"));
        EXPECT_TRUE(c.aperturas.isEmpty()) << c.aperturas.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ventanas, ArchivosDeLaBase, ::testing::ValuesIn(kVentanas),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
