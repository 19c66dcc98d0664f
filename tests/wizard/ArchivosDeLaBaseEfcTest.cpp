// The pickers of the wizard's page "Efc Electronica" (every button of the page, found on it) answered with
// each spelling of the open database's own files: each is refused at the pick with the message that names
// the file, and no box of the page changes.

#include "support/GrafiasDeLaBase.h"
#include "support/ProgramDb.h"
#include "wizard/PaginaEfcElectronica.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArchivosDeLaBaseEfcTest : public testsupport::ProgramDb {};

QStringList cajas(const QWidget& pagina) {
    QStringList textos;
    for (const QLineEdit* caja : pagina.findChildren<QLineEdit*>()) textos << caja->text();
    return textos;
}

TEST_F(ArchivosDeLaBaseEfcTest, CadaSelectorRechazaLosArchivosDeLaBase) {
    wizard::PaginaEfcElectronica pagina;
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    const QStringList grafias = testsupport::grafiasDeLaBase(db_, aparte.path());
    const QList<QPushButton*> botones = pagina.findChildren<QPushButton*>();
    ASSERT_FALSE(botones.isEmpty());
    for (QPushButton* boton : botones) {
        // A file that is not the database's is taken, so the button is a picker that stores its choice.
        ui_ = ui::ScriptedInteraction();
        ui_.queueFile(aparte.filePath(QStringLiteral("certificado.crt")));
        boton->click();
        ASSERT_EQ(ui_.dialogs().size(), 1) << boton->objectName().toStdString();
        ASSERT_TRUE(cajas(pagina).contains(aparte.filePath(QStringLiteral("certificado.crt"))));
        const QStringList antes = cajas(pagina);
        for (const QString& grafia : grafias) {
            SCOPED_TRACE(boton->objectName().toStdString() + " " + grafia.toStdString());
            ui_ = ui::ScriptedInteraction();
            ui_.queueFile(grafia);
            boton->click();
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ") +
                                                          QDir::cleanPath(grafia) + QStringLiteral(": es ")))
                << ui_.messages()[0].text.toStdString();
            EXPECT_EQ(cajas(pagina), antes);
        }
    }
}

} // namespace
