// "&Cambiar Nombre a pantalla de acceso" on the program's form: this connection's line of "BASES.TXT"
// takes the company's name, cleaned so that it stays one field of one line.

#include "app/Bases.h"
#include "app/FrmConfiguracionPro.h"
#include "data/DB_Dll.h"
#include "platform/qinw/QinWUtil.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class CambioNombreAccesoTest : public testsupport::ProgramDb {
protected:
    CambioNombreAccesoTest() {
        gDB().gServidor = QStringLiteral("SRV1");
        gDB().gDBName = QStringLiteral("empresa");
    }
    void cambiarNombre(const QString& nombre) {
        frm_.formulario().txt("NOMBRE")->setText(nombre);
        frm_.formulario().findChild<QPushButton*>("CmdBases")->click();
    }

    FrmConfiguracionPro frm_;
    const QString ruta_ = RutaBases();
    const QByteArray otra_ = "OTRA,x,x,00,SRV2\r\n";
};

TEST_F(CambioNombreAccesoTest, LaLineaDeEstaConexionTomaElNombreLimpio) {
    testsupport::escribir(ruta_, "EMPRESA / SRV1,empresa,empresa,00,SRV1\r\n" + otra_);
    cambiarNombre(QStringLiteral("Mi\r\nEmpresa,\tS.A.\x01"));
    const std::vector<ConexionRegistrada> registros = LeerBases(ruta_);
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[0].clave, "OTRA");
    EXPECT_EQ(registros[1].clave, "Mi Empresa  S.A.");
    EXPECT_EQ(registros[1].base, "empresa");
    EXPECT_EQ(registros[1].servidor, "SRV1");
    const QByteArray contenido = testsupport::leer(ruta_);
    EXPECT_EQ(contenido.count("\r\n"), 2);
    EXPECT_FALSE(contenido.contains('\t'));
    EXPECT_FALSE(contenido.contains('\x01'));
    EXPECT_EQ(frm_.formulario().txt("NOMBRE")->text(), QStringLiteral("Mi\r\nEmpresa,\tS.A.\x01"))
        << "the box keeps what was typed";
}

TEST_F(CambioNombreAccesoTest, SinLineaDeEstaConexionNadaCambia) {
    testsupport::escribir(ruta_, otra_);
    cambiarNombre(QStringLiteral("Nueva"));
    EXPECT_EQ(testsupport::leer(ruta_), otra_);
    EXPECT_TRUE(textos().isEmpty());
}

// A list that is one of the open database's own files is refused unopened, and the refusal is said: the
// operator is not left believing the name changed, nor told to choose a file where none was chosen.
TEST_F(CambioNombreAccesoTest, UnaListaQueEsLaBaseAbiertaSeRechazaDiciendolo) {
    ASSERT_TRUE(QFile::link(db_.path(), ruta_));
    cambiarNombre(QStringLiteral("Nueva"));
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(
        textos()[0].startsWith(QStringLiteral("No se abre el archivo ") + ruta_ + QStringLiteral(": es ")))
        << textos()[0].toStdString();
    EXPECT_TRUE(textos()[0].endsWith(QStringLiteral(" El nombre de la pantalla de acceso no se cambió.")))
        << textos()[0].toStdString();
    EXPECT_FALSE(textos()[0].contains(QStringLiteral("Elija"))) << textos()[0].toStdString();
    EXPECT_EQ(filas(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}

} // namespace
