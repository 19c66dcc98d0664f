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
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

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

} // namespace
