// The pickers of the wizard's page "Efc Electronica" (every button of the page, found on it) answered with
// each spelling of the open database's own files: each is refused at the pick with the message that names
// the file, and no box of the page changes.

#include "support/GrafiasDeLaBase.h"
#include "support/ProgramDb.h"
#include "wizard/PaginaEfcElectronica.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArchivosDeLaBaseEfcTest : public testsupport::ProgramDb {};

TEST_F(ArchivosDeLaBaseEfcTest, CadaSelectorRechazaLosArchivosDeLaBase) {
    wizard::PaginaEfcElectronica pagina;
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    const QStringList grafias = testsupport::grafiasDeLaBase(db_, aparte.path());
    const QList<QPushButton*> botones = pagina.findChildren<QPushButton*>();
    ASSERT_FALSE(botones.isEmpty());
    for (QPushButton* boton : botones)
        testsupport::rechazaCadaGrafia(ui_, *boton, pagina,
                                       aparte.filePath(QStringLiteral("certificado.crt")), grafias);
}

} // namespace
