// The modes of the key generation's files under the umask of the moment: the key is its owner's alone,
// new or rewritten; a new request gets the mode any new file gets, a rewritten one keeps its own.

#include "einvoice/ClavePrivada.h"

#include "support/Entorno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ModosClave, LaClaveEsDelDuenoYLaSolicitudTieneElModoDeTodoArchivoNuevoOElQueTenia) {
    QTemporaryDir herramienta;
    const QString openssl = herramienta.filePath(QStringLiteral("openssl"));
    {
        // A stand-in for the tool: writes a line on its standard output.
        QFile f(openssl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hecho\n");
        f.close();
        ASSERT_TRUE(
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    for (const mode_t mascara : {mode_t(022), mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(std::to_string(mascara));
        const testsupport::Mascara umask(mascara);
        QTemporaryDir carpeta;
        const QString clave = carpeta.filePath(QStringLiteral("privada.key"));
        const QString solicitud = carpeta.filePath(QStringLiteral("clave.csr"));
        const auto generar = [&] {
            kv::efactura::GeneracionClave generacion(openssl, carpeta.path());
            QString error;
            return generacion.GenerarArchivoClave(&error) &&
                   generacion.GenerarArchivoSolicitud(QStringLiteral("/C=AR"), &error) &&
                   generacion.Reemplazar(&error);
        };
        ASSERT_TRUE(generar());
        EXPECT_EQ(testsupport::modoDe(clave), 0600);
        EXPECT_EQ(testsupport::modoDe(solicitud), int(0666 & ~mascara));
        ASSERT_EQ(::chmod(QFile::encodeName(clave).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(solicitud).constData(), 0640), 0);
        ASSERT_TRUE(generar());
        EXPECT_EQ(testsupport::modoDe(clave), 0600);
        EXPECT_EQ(testsupport::modoDe(solicitud), 0640);
        // Nothing but the two files is left.
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("clave.csr"), QStringLiteral("privada.key")}));
    }
}

} // namespace
