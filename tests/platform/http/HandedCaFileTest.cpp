// The file of trusted authorities a request names is the operator's (a setting), so it is read where every
// handed-in file is read and the transfer library gets its bytes, never its name. Set to one of an open
// database's own files, it is refused unopened: were it opened and closed anywhere in the process, SQLite's
// locks on that file would go with it, and another program on the database would take itself for its last
// user and delete the log under the program.

#include "platform/ado/ScratchDb.h"
#include "platform/http/Http.h"
#include "platform/http/HttpsTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include <sys/stat.h>

using testhttp::Certificates;
using testhttp::HttpsTestServer;
using testhttp::ReceivedRequest;
using testhttp::Reply;

namespace {

const QString kSchema = QStringLiteral(
    "CREATE TABLE CONTADOR (N INT); INSERT INTO CONTADOR VALUES (0);"
    "CREATE TABLE GUARDADOS (QUIEN VARCHAR(10), VEZ INT);");

std::optional<std::pair<dev_t, ino_t>> identity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

// The description of the failure send() raises; empty when it returns.
QString failure(const http::Request& r, long* number = nullptr) {
    try {
        http::send(r);
    } catch (const core::AppError& e) {
        if (number) *number = e.number();
        return e.description();
    }
    return {};
}

TEST(HandedCaFile, TheOpenDatabasesFilesAreRefusedAndItsLocksKept) {
    adotest::ScratchDb db(kSchema);
    ado::Connection program;
    program.open(db.connectionString());
    program.execute(QStringLiteral("INSERT INTO GUARDADOS VALUES ('P', 0)"));
    ASSERT_EQ(program.errors().count(), 0);
    const auto log = identity(db.path() + QStringLiteral("-wal"));
    ASSERT_TRUE(log.has_value());
    ASSERT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-shm")));

    HttpsTestServer server([](const ReceivedRequest&) { return Reply{200, {}, "hola"}; });
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = db.path() + QLatin1String(suffix);
        SCOPED_TRACE(file.toStdString());
        http::Request r;
        r.url = server.url();
        r.caFile = file;
        long number = 0;
        const QString description = failure(r, &number);
        EXPECT_EQ(number, http::kSecureFailure);
        EXPECT_TRUE(
            description.startsWith(QStringLiteral("No se abre el archivo ") + file + QStringLiteral(": es ")))
            << description.toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // Another program commits and leaves: it must find the program still there.
    const QString other = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_file_db_writer");
    ASSERT_TRUE(QFileInfo::exists(other)) << other.toStdString();
    QProcess writer;
    writer.start(other, {db.connectionString(), QStringLiteral("B"), QStringLiteral("3")});
    ASSERT_TRUE(writer.waitForFinished(120000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_EQ(identity(db.path() + QStringLiteral("-wal")), log)
        << "the other program took itself for the last user and deleted the log";
    EXPECT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-shm")));

    // The program's later saves land beside the other's.
    program.execute(QStringLiteral("INSERT INTO GUARDADOS VALUES ('P', 1)"));
    program.execute(QStringLiteral("INSERT INTO GUARDADOS VALUES ('P', 2)"));
    EXPECT_EQ(program.errors().count(), 0);
    ado::Connection after;
    after.open(db.connectionString());
    EXPECT_EQ(
        adotest::firstColumn(after, QStringLiteral("SELECT QUIEN || VEZ FROM GUARDADOS ORDER BY QUIEN, VEZ")),
        (QVariantList{QStringLiteral("B0"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("P0"),
                      QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_EQ(adotest::firstColumn(after, QStringLiteral("PRAGMA integrity_check")),
              QVariantList{QStringLiteral("ok")});
}

// The bytes alone decide whom the request trusts: the authority they hold and no other, the system's
// included; a file that holds none is said as such.
TEST(HandedCaFile, TheBytesReadAreTheOnlyAuthorities) {
    HttpsTestServer trusted([](const ReceivedRequest&) { return Reply{200, {}, "hola"}; });
    HttpsTestServer other(
        [](const ReceivedRequest&) {
            return Reply{200, {}, "hola"};
        },
        HttpsTestServer::Identity::OtherAuthority);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QFile ca(Certificates::shared().caFile);
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const QByteArray authority = ca.readAll();
    // The same authority behind a link and with text around it, as an operator's bundle may hold it.
    const QString bundle = write("bundle.pem", "autoridades de prueba\n" + authority + "\n");
    const QString linked = folder.filePath(QStringLiteral("enlace.pem"));
    ASSERT_TRUE(QFile::link(bundle, linked));
    const QString empty = write("vacio.pem", {});
    const QString garbage = write("basura.pem", QByteArray(3000, 'x'));

    const QString secure = QStringLiteral("No se pudo establecer una conexión segura con el servidor: ");
    const QString untrusted = secure + QStringLiteral(
                                           "el certificado del servidor no fue emitido por una autoridad de "
                                           "certificación de confianza.");
    struct Case {
        QString url;
        QString caFile;
        QString description; // empty: the reply comes
    };
    const Case cases[] = {
        {trusted.url(), Certificates::shared().caFile, {}},
        {trusted.url(), bundle, {}},
        {trusted.url(), linked, {}},
        {other.url(), bundle, untrusted},
        {trusted.url(), Certificates::shared().otherCaFile, untrusted},
        {trusted.url(), empty,
         secure + QStringLiteral("el archivo de autoridades de certificación ") + empty +
             QStringLiteral(" no contiene certificados que se puedan leer.")},
        {trusted.url(), garbage,
         secure + QStringLiteral("el archivo de autoridades de certificación ") + garbage +
             QStringLiteral(" no contiene certificados que se puedan leer.")},
        {trusted.url(), folder.path(),
         secure +
             QStringLiteral("no se pudieron leer las autoridades de certificación. No se abre el archivo ") +
             folder.path() + QStringLiteral(": es una carpeta, no un archivo.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caFile.toStdString());
        http::Request r;
        r.url = c.url;
        r.caFile = c.caFile;
        EXPECT_EQ(failure(r), c.description);
    }
}

// The transfer library takes the authorities' bytes up to its own limit on what an option is handed
// (8,000,000 bytes): a file of that size is used, a larger one is refused by its size before it is read,
// saying both sizes, never as a library too old.
TEST(HandedCaFile, TheLibrarysLimitIsTheFilesLimit) {
    HttpsTestServer trusted([](const ReceivedRequest&) { return Reply{200, {}, "hola"}; });
    QFile ca(Certificates::shared().caFile);
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const QByteArray authority = ca.readAll();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The authority and then comment lines, as a bundle with its notes may hold it.
    const auto bundle = [&](const char* name, qint64 size) {
        QByteArray bytes = authority;
        const QByteArray line = QByteArray(79, 'x') + '\n';
        while (bytes.size() + line.size() <= size) bytes += line;
        bytes += QByteArray(qsizetype(size - bytes.size()), '\n');
        QFile f(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), size);
        return f.fileName();
    };
    http::Request r;
    r.url = trusted.url();
    r.caFile = bundle("justo.pem", http::kMaxAuthoritiesBytes);
    EXPECT_EQ(failure(r), QString());
    EXPECT_EQ(trusted.requests().size(), 1);

    for (const qint64 size : {http::kMaxAuthoritiesBytes + 1, qint64(9600000)}) {
        r.caFile = bundle("grande.pem", size);
        r.caFileAsGiven = QStringLiteral("autoridades\\grande.pem");
        long number = 0;
        const QString description = failure(r, &number);
        EXPECT_EQ(number, http::kSecureFailure);
        EXPECT_EQ(description,
                  QStringLiteral(
                      "No se pudo establecer una conexión segura con el servidor: no se pudieron leer las "
                      "autoridades de certificación. No se lee el archivo autoridades\\grande.pem: tiene "
                      "%1 bytes, y para este uso se leen como máximo 8.000.000.")
                      .arg(size == 9600000 ? QStringLiteral("9.600.000") : QStringLiteral("8.000.001")));
    }
    EXPECT_EQ(trusted.requests().size(), 1);
}

} // namespace
