// The "Terminales Point" tab with the authorities' file of the HTTP layer ("HTTP_ARCHIVO_CA") set to one of
// the open database's own files: the tab says the refusal, nothing is asked of the service, and the
// database keeps its locks, so another program that commits and leaves meanwhile finds the program still
// there and the program's later saves land.

#include "online/VigiaMensajes.h"
#include "online/frmConfigPoint.h"
#include "platform/http/HttpsTestServer.h"
#include "support/ProgramDb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

class ArchivoCaTerminalesTest : public testsupport::ProgramDb {};

ino_t nodo(const QString& ruta) {
    struct stat info {};
    return ::stat(QFile::encodeName(ruta).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(ArchivoCaTerminalesTest, LosArchivosDeLaBaseSeRechazanYLaBaseConservaSusBloqueos) {
    const QString grupo = QStringLiteral("Mercado_Pago");
    testhttp::HttpsTestServer servidor([](const testhttp::ReceivedRequest&) {
        return testhttp::Reply{200, {{"Content-Type", "application/json"}}, R"({"devices":[]})"};
    });
    guardar(QStringLiteral("Point_Api_Url"), servidor.url() + u'/', grupo);
    // What the other program writes.
    ejecutar(QStringLiteral("CREATE TABLE CONTADOR (N INT)"));
    ejecutar(QStringLiteral("INSERT INTO CONTADOR VALUES (0)"));
    ejecutar(QStringLiteral("CREATE TABLE GUARDADOS (QUIEN VARCHAR(10), VEZ INT)"));
    const QString base = db_.path();
    const ino_t registro = nodo(base + QStringLiteral("-wal"));
    ASSERT_NE(registro, ino_t(0));

    testonline::VigiaMensajes vigia;
    for (const char* sufijo : {"", "-wal", "-shm"}) {
        const QString archivo = base + QLatin1String(sufijo);
        SCOPED_TRACE(archivo.toStdString());
        guardar(QStringLiteral("HTTP_ARCHIVO_CA"), archivo);
        vigia.olvidar();
        kv::frmConfigPoint f;
        f.txtfields0->setText(QStringLiteral("TOKEN-1"));
        f.SSTab1->setCurrentIndex(2);
        ASSERT_EQ(vigia.textos().size(), 1);
        EXPECT_TRUE(vigia.textos()[0].startsWith(
            QStringLiteral("No se pudo conectar con Mercado Pago para obtener las terminales.\r\n"
                           "No se abre el archivo ") +
            archivo + QStringLiteral(": es ")))
            << vigia.textos()[0].toStdString();
        EXPECT_EQ(f.lvPoint->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(servidor.requests().isEmpty());

    // Another program commits and leaves.
    const QString otro = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_file_db_writer");
    ASSERT_TRUE(QFileInfo::exists(otro)) << otro.toStdString();
    QProcess escritor;
    escritor.start(otro, {db_.connectionString(), QStringLiteral("OTRO"), QStringLiteral("2")});
    ASSERT_TRUE(escritor.waitForFinished(120000));
    EXPECT_EQ(escritor.exitCode(), 0) << escritor.readAllStandardError().toStdString();
    EXPECT_EQ(nodo(base + QStringLiteral("-wal")), registro)
        << "the other program took itself for the last user and deleted the log";

    // The program's later saves land.
    guardar(QStringLiteral("HTTP_ARCHIVO_CA"), testhttp::Certificates::shared().caFile);
    kv::frmConfigPoint f;
    f.txtfields0->setText(QStringLiteral("TOKEN-2"));
    f.SSTab1->setCurrentIndex(2);
    EXPECT_EQ(servidor.requests().size(), 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = 'POINT_TOKEN'")),
              QStringList{QStringLiteral("TOKEN-2")});
    EXPECT_EQ(filas(QStringLiteral("SELECT QUIEN || VEZ FROM GUARDADOS ORDER BY VEZ")),
              (QStringList{QStringLiteral("OTRO0"), QStringLiteral("OTRO1")}));
    EXPECT_EQ(filas(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

} // namespace
