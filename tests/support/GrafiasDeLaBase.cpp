/*
 * Builds the ways of spelling an open test database's files, then checks that a file picker
 * refuses every one of them. grafiasDeLaBase makes a symbolic link and a hard link, adds a path
 * through "..", and finds the database's open descriptor under /proc/self/fd. rechazaCadaGrafia
 * first gives the picker a good file, to prove the button reaches the picker and fills a box. It
 * then gives it each spelling and expects one refusal message and the boxes unchanged.
 */
#include "support/GrafiasDeLaBase.h"

#include "platform/ui/ScriptedInteraction.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

namespace testsupport {

QStringList grafiasDeLaBase(const TestDb& base, const QString& aparte) {
    const QString db = base.path();
    QStringList grafias{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    const QString simbolico = QDir(aparte).filePath(QStringLiteral("enlace.db"));
    EXPECT_TRUE(QFile::link(db, simbolico));
    grafias << simbolico;
    const QString duro = QDir(base.folder()).filePath(QStringLiteral("otro-nombre.db"));
    // QFile cannot make hard links, so POSIX link is called, which returns 0 on success; it only
    // works within one file system.
    EXPECT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(duro).constData()), 0);
    grafias << duro;
    // With folder /tmp/x and file db, this gives /tmp/x/./../x/db, which QDir::cleanPath reduces
    // to /tmp/x/db.
    grafias << base.folder() + QStringLiteral("/./../") + QFileInfo(base.folder()).fileName() + u'/' +
                   QFileInfo(db).fileName();
    // The descriptor SQLite holds on the main file, as /proc names it.
    const QString canonica = QFileInfo(db).canonicalFilePath();
    // Each entry is a symbolic link to a file the process holds open; only the first entry that
    // reaches the canonical main file is kept.
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() == canonica) {
            grafias << fd.absoluteFilePath();
            break;
        }
    }
    return grafias;
}

namespace {

// Texts of every line edit under the window, in findChildren order, so two calls compare box by
// box.
QStringList cajas(const QWidget& ventana) {
    QStringList textos;
    for (const QLineEdit* caja : ventana.findChildren<QLineEdit*>()) textos << caja->text();
    return textos;
}

} // namespace

void rechazaCadaGrafia(ui::ScriptedInteraction& ui, QAbstractButton& boton, const QWidget& ventana,
                       const QString& bueno, const QStringList& grafias) {
    const std::string nombre =
        boton.objectName().toStdString() + "(" + boton.property("Index").toString().toStdString() + ")";
    // A fresh interaction, so the dialog and message counts below hold only what this click
    // produced.
    ui = ui::ScriptedInteraction();
    ui.queueFile(bueno);
    boton.click();
    ASSERT_EQ(ui.dialogs().size(), 1) << nombre;
    ASSERT_TRUE(cajas(ventana).contains(bueno)) << nombre;
    // Snapshot taken after the good pick; every refused spelling must leave the boxes exactly like
    // this.
    const QStringList antes = cajas(ventana);
    for (const QString& grafia : grafias) {
        SCOPED_TRACE(nombre + " " + grafia.toStdString());
        ui = ui::ScriptedInteraction();
        ui.queueFile(grafia);
        boton.click();
        ASSERT_EQ(ui.messages().size(), 1);
        // The expected name is the cleaned path, so the ".." spelling must be reported in its
        // resolved form.
        EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ") +
                                                     QDir::cleanPath(grafia) + QStringLiteral(": es ")))
            << ui.messages()[0].text.toStdString();
        EXPECT_EQ(cajas(ventana), antes);
    }
}

} // namespace testsupport
