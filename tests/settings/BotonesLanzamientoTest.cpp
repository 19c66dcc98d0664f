// The settings form's buttons that act outside the settings (the login list's name and the cancel-key
// card) and the tabs that act on being chosen.

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "platform/station/Station.h"
#include "settings/BotonesLanzamiento.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Archivos.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace settings;

namespace {

// FormulaTarjetaCancelacion wraps the key in single quotes and doubles every quote inside it, so
// the whole key stays one literal. For example, "'; x='" becomes ''; x='' inside the quotes,
// giving cbar='''; x=''' rather than closing the literal early.
TEST(FormulaTarjetaTest, LaClaveQuedaDentroDelLiteral) {
    const struct {
        const char* clave;
        const char* formula;
    } casos[] = {
        {"", "cbar=''"},
        {"AB12", "cbar='AB12'"},
        {"O'Brien", "cbar='O''Brien'"},
        {"'; x='", "cbar='''; x='''"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormulaTarjetaCancelacion(QString::fromUtf8(c.clave)), QString::fromUtf8(c.formula))
            << c.clave;
}

// The constructor swaps the station launcher for a lambda that only records the program and its
// arguments and reports success, so a click opens nothing; the destructor puts back an empty
// launcher.
class BotonesLanzamientoTest : public testsupport::ProgramDb {
protected:
    BotonesLanzamientoTest() {
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_ << (QStringList{programa} + argumentos);
            return true;
        });
    }
    ~BotonesLanzamientoTest() override { station::setLauncher({}); }

    QPushButton* boton(const char* nombre) { return f.findChild<QPushButton*>(QString::fromUtf8(nombre)); }

    // The cards go to a temporary folder of the test's own.
    QTemporaryDir temporal_;
    // Members are built in declaration order: temporal_ exists before temp_ points TEMP at its
    // path, and the form f is built only after TEMP is set.
    testsupport::Entorno temp_{"TEMP", temporal_.path()};
    FormularioConfiguracion f;
    // Each entry is the program followed by its arguments, so last() is the file handed to the
    // launcher.
    QList<QStringList> lanzados_;
};

// The card prints the key as typed, unsaved, and the report connection never shows.
TEST_F(BotonesLanzamientoTest, ImprimirAbreLaTarjetaConLaClaveTipeada) {
    // A connection string with a password, so the test can check that "secreto" never reaches the
    // PDF.
    kv::gConexionReportes = QStringLiteral("DSN=demo; UID=sa; PWD=secreto");
    QLineEdit* clave = f.txt("TPV_ClaveCancelar");
    ASSERT_NE(boton("CmdImprimirTjt"), nullptr);
    EXPECT_EQ(boton("CmdImprimirTjt")->text(), "&Imprimir");
    EXPECT_EQ(boton("CmdImprimirTjt")->parentWidget(), clave->parentWidget()) << "beside the key";
    // One key holding a quote and one empty key; each click must launch exactly one file.
    for (const QString& tipeada : {QStringLiteral("Z'9"), QString()}) {
        clave->setText(tipeada);
        lanzados_.clear();
        boton("CmdImprimirTjt")->click();
        EXPECT_TRUE(textos().isEmpty()) << textos().join('\n').toStdString();
        ASSERT_EQ(lanzados_.size(), 1);
        EXPECT_TRUE(lanzados_[0].last().startsWith(temporal_.path()));
        const QByteArray pdf = testsupport::leer(lanzados_[0].last());
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        QByteArray titulo;
        // Builds the title as big-endian UTF-16 bytes, high byte then low byte of each code unit:
        // 'c' (0x63) becomes 0x00 0x63. The PDF is searched for the title in that form.
        for (const QChar c : QStringLiteral("cancelación ") + tipeada)
            titulo += char(c.unicode() >> 8), titulo += char(c.unicode() & 0xFF);
        EXPECT_TRUE(pdf.contains(titulo)) << tipeada.toStdString();
        EXPECT_FALSE(pdf.contains("secreto"));
    }
    // The key was only typed, never saved, so no TPV_ClaveCancelar row may appear.
    EXPECT_TRUE(filasConfig("TPV_ClaveCancelar").isEmpty()) << "nothing is stored";
}

TEST_F(BotonesLanzamientoTest, CambiarNombreEntregaLaRazonSocialLaBaseYElServidor) {
    ASSERT_NE(boton("CmdBases"), nullptr);
    EXPECT_EQ(boton("CmdBases")->text(), "&Cambiar Nombre a pantalla de acceso");
    EXPECT_TRUE(f.SSTab8->widget(0)->isAncestorOf(boton("CmdBases")));
    // RenombrarBaseArchivo is still unset here, so the click must show one OK-only critical
    // message.
    boton("CmdBases")->click(); // without the hook: it says so, and nothing is renamed
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].flags, ui::kOkOnly | ui::kCritical);

    kv::gDB().gServidor = QStringLiteral("SRV1");
    kv::gDB().gDBName = QStringLiteral("empresa");
    QStringList llamados;
    // The hook takes the name and server by reference; it sets the server to OTRO so the test can
    // check that the change does not reach the shared gDB().gServidor.
    f.RenombrarBaseArchivo = [&](QString& nombre, const QString& base, QString& servidor) {
        llamados << nombre + "|" + base + "|" + servidor;
        servidor = QStringLiteral("OTRO");
    };
    f.txt("NOMBRE")->setText(QStringLiteral(" Mi Empresa, S.A. "));
    boton("CmdBases")->click();
    // The name reaches the hook untrimmed, blanks included, followed by the base and the server.
    EXPECT_EQ(llamados, QStringList{" Mi Empresa, S.A. |empresa|SRV1"});
    EXPECT_EQ(kv::gDB().gServidor, "SRV1") << "the shared connection keeps its server";
}

// "Pantalla" without a logo file: the logo is emptied and the box keeps what it showed.
TEST_F(BotonesLanzamientoTest, PantallaSinLogoVaciaElLogoYConservaElCuadro) {
    // The stored path ends in a backslash, and the folder is created empty, so the folder exists
    // but holds no logo file.
    guardar(QStringLiteral("RutaImagenes"), QStringLiteral("SinLogo\\"));
    ASSERT_TRUE(QDir(station::programFolder()).mkpath("SinLogo"));
    QPixmap anterior(10, 10);
    anterior.fill(Qt::blue);
    f.imglogo = anterior;
    f.PicLogo->setPixmap(anterior);
    // Choosing tab 8 is itself the action under test; no button is clicked.
    f.SSTab1->setCurrentIndex(8);
    EXPECT_EQ(f.RutaImagenes, "SinLogo\\");
    EXPECT_TRUE(f.imglogo.isNull());
    EXPECT_FALSE(f.PicLogo->pixmap().isNull()) << "an empty picture is not painted";
    EXPECT_TRUE(textos().isEmpty());
}

// "FC Electronica" opens the second workstation's form every time it is chosen and goes back to "Datos".
TEST_F(BotonesLanzamientoTest, FCElectronicaAbreCadaVezYVuelveADatos) {
    // Running twice shows the form opens on every choice of the tab, not only the first.
    for (int vez = 1; vez <= 2; ++vez) {
        f.SSTab8->setCurrentIndex(3);
        QList<kv::FrmSegundaPcFCE*> abiertos;
        for (auto* fce : f.findChildren<kv::FrmSegundaPcFCE*>())
            if (fce->isVisible()) abiertos << fce;
        ASSERT_EQ(abiertos.size(), 1);
        abiertos[0]->close();
        EXPECT_EQ(f.SSTab8->currentIndex(), 0);
        EXPECT_EQ(f.SSTab8->tabText(f.SSTab8->currentIndex()), "Datos");
    }
}

} // namespace
