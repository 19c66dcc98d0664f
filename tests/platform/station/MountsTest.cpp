// Network mounts read from a mount list in the kernel's format.

#include "platform/station/Mounts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The list below is in the kernel's mountinfo layout: mount fields, a " - " separator, then the
// filesystem type. /srv/docs/local is an ext4 mount nested inside the cifs mount /srv/docs, so a
// path under it must count as local. "\040" is the kernel's escape for a space, which is why
// "/mnt/con blanco/a" matches. The malformed last line must not stop the other lines from being
// read.
TEST(MountsTest, LaCarpetaEsDeRedSegunSuMontajeMasProfundo) {
    QTemporaryDir carpeta;
    const QString lista = carpeta.filePath(QStringLiteral("mountinfo"));
    QFile archivo(lista);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:40 / /srv/docs rw,relatime shared:20 - cifs //SERVIDOR/DOCS rw,vers=3.0\n"
        "41 40 8:2 / /srv/docs/local rw,relatime - ext4 /dev/sdb1 rw\n"
        "42 22 0:41 / /mnt/nfs rw shared:21 master:3 - nfs4 srv:/export rw\n"
        "43 22 0:42 / /mnt/con\\040blanco rw - smb3 //S/X rw\n"
        "44 22 0:43 / /mnt/tmp rw - tmpfs tmpfs rw\n"
        "malformed line\n");
    archivo.close();
    // Points the lookup at the temporary list. "/srv/docsx" shares a text prefix with "/srv/docs"
    // but is expected false, so matching is by whole path components.
    station::setMountInfoFile(lista);
    const struct {
        const char* ruta;
        bool red;
    } casos[] = {
        {"/srv/docs", true},         {"/srv/docs/", true},
        {"/srv/docs/a/b/", true},    {"/srv/docs/local/x", false},
        {"/srv/docsx", false},       {"/mnt/nfs/a", true},
        {"/mnt/con blanco/a", true}, {"/mnt/tmp/a", false},
        {"/home/u", false},          {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(station::isOnNetworkMount(QString::fromUtf8(c.ruta)), c.red) << c.ruta;
    // A list file that cannot be read makes every query false.
    station::setMountInfoFile(carpeta.filePath(QStringLiteral("no-existe")));
    EXPECT_FALSE(station::isOnNetworkMount(QStringLiteral("/srv/docs")))
        << "an unreadable list: nothing shared";
    // An empty path resets the list file, so later tests see the default.
    station::setMountInfoFile({});
}

} // namespace
