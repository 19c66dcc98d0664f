// The file dialog the settings form's pickers share keeps the chosen name for the suite's programs to open:
// each spelling of the open database's own files is refused at the pick, with the message that names it,
// and counts as no choice; any other file is taken as chosen.

#include "platform/ado/Ado.h"
#include "platform/qinw/QinWDialogo.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/GrafiasDeLaBase.h"
#include "support/TestDb.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(QinWDialogo, LosArchivosDeLaBaseAbiertaSeRechazanAlElegirlos) {
    testsupport::TestDb base;
    ado::Connection programa;
    programa.open(base.connectionString());
    programa.execute(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE 1 = 0"));
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    ui::ScriptedInteraction ui;
    const ui::ScopedInteraction scoped(ui);
    qinw::QinWDialogo dialogo;
    dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
    dialogo.Filtro = QStringLiteral("Archivos de Texto (*.txt)|*.txt");

    const QString otro = aparte.filePath(QStringLiteral("padron.txt"));
    ui.queueFile(otro);
    dialogo.MostrarAbrir();
    EXPECT_FALSE(dialogo.Cancelado);
    EXPECT_EQ(dialogo.NombreArchivo, otro);
    EXPECT_TRUE(ui.messages().isEmpty());

    for (const QString& grafia : testsupport::grafiasDeLaBase(base, aparte.path())) {
        SCOPED_TRACE(grafia.toStdString());
        ui = ui::ScriptedInteraction();
        ui.queueFile(grafia);
        dialogo.MostrarAbrir();
        EXPECT_TRUE(dialogo.Cancelado);
        EXPECT_EQ(dialogo.NombreArchivo, QString());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ") +
                                                     QDir::cleanPath(grafia) + QStringLiteral(": es ")))
            << ui.messages()[0].text.toStdString();
        // The operator picked it: another can be picked.
        EXPECT_TRUE(ui.messages()[0].text.endsWith(QStringLiteral(" Elija otro archivo.")))
            << ui.messages()[0].text.toStdString();
    }
}

} // namespace
