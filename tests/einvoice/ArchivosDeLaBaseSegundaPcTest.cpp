// The certificate and key pickers of "FC Electronica" for a second workstation answered with each spelling
// of the open database's own files: each is refused at the pick with the message that names the file, and
// no box of the form changes.

#include "config/Preload.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "support/GrafiasDeLaBase.h"
#include "support/ProgramDb.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ArchivosDeLaBaseSegundaPcTest : public testsupport::ProgramDb {
protected:
    void SetUp() override { kv::gPrecarga.UNegocio = QStringLiteral("   1"); }
};

TEST_F(ArchivosDeLaBaseSegundaPcTest, CadaSelectorRechazaLosArchivosDeLaBase) {
    kv::FrmSegundaPcFCE formulario;
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    const QStringList grafias = testsupport::grafiasDeLaBase(db_, aparte.path());
    for (QPushButton* boton : formulario.CmdBuscarCRT)
        testsupport::rechazaCadaGrafia(ui_, *boton, formulario, aparte.filePath(QStringLiteral("clave.key")),
                                       grafias);
}

} // namespace
