// The certificate and key pickers of "FC Electronica" for a second workstation answered with each spelling
// of the open database's own files: each is refused at the pick with the message that names the file, and
// no box of the form changes.

#include "config/Preload.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "support/GrafiasDeLaBase.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArchivosDeLaBaseSegundaPcTest : public testsupport::ProgramDb {
protected:
    void SetUp() override { kv::gPrecarga.UNegocio = QStringLiteral("   1"); }
};

QStringList cajas(const QWidget& formulario) {
    QStringList textos;
    for (const QLineEdit* caja : formulario.findChildren<QLineEdit*>()) textos << caja->text();
    return textos;
}

TEST_F(ArchivosDeLaBaseSegundaPcTest, CadaSelectorRechazaLosArchivosDeLaBase) {
    kv::FrmSegundaPcFCE formulario;
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    const QStringList grafias = testsupport::grafiasDeLaBase(db_, aparte.path());
    for (QPushButton* boton : formulario.CmdBuscarCRT) {
        ui_ = ui::ScriptedInteraction();
        ui_.queueFile(aparte.filePath(QStringLiteral("clave.key")));
        boton->click();
        ASSERT_TRUE(cajas(formulario).contains(aparte.filePath(QStringLiteral("clave.key"))));
        const QStringList antes = cajas(formulario);
        for (const QString& grafia : grafias) {
            SCOPED_TRACE(boton->property("Index").toString().toStdString() + " " + grafia.toStdString());
            ui_ = ui::ScriptedInteraction();
            ui_.queueFile(grafia);
            boton->click();
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ") +
                                                          QDir::cleanPath(grafia) + QStringLiteral(": es ")))
                << ui_.messages()[0].text.toStdString();
            EXPECT_EQ(cajas(formulario), antes);
        }
    }
}

} // namespace
