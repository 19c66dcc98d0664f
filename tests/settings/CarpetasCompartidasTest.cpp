// Choosing the update-server and shared documents folders: the explanation, the picker, the warning for
// a folder that is not on the network, and what each answer leaves in the caller's text.

#include "platform/core/AppError.h"
#include "platform/station/Mounts.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/CarpetasCompartidas.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace settings;

namespace {

const QString kExplicacionDocumentos = QStringLiteral(
    "La ruta de documentos compartidos no esta configurada.\r\n\r\n"
    "Por favor, elegi una carpeta COMPARTIDA en la red,\r\npor ejemplo: \\\\SERVIDOR\\KOVODOCS\r\n\r\n"
    "Todos los usuarios deben apuntar a la MISMA carpeta.");
const QString kExplicacionServidor = QStringLiteral(
    "La ruta del Servidor de Actualizacion  no esta configurada.\r\n\r\n"
    "Por favor, selecciona el servidor donde se encuentran los archivos de Actualizacion.\r\n"
    "por ejemplo: \\\\SERVIDOR\r\n\r\n");

class CarpetasCompartidasTest : public ::testing::Test {
protected:
    CarpetasCompartidasTest() : alcance_(ui_) {
        QFile lista(carpeta_.filePath(QStringLiteral("mountinfo")));
        if (lista.open(QIODevice::WriteOnly)) {
            lista.write(
                "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                "40 22 0:40 / /srv/compartida rw - cifs //SERVIDOR/DOCS rw\n");
        }
        station::setMountInfoFile(lista.fileName());
    }
    ~CarpetasCompartidasTest() override { station::setMountInfoFile({}); }

    QTemporaryDir carpeta_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction alcance_;
};

TEST_F(CarpetasCompartidasTest, TablaDeCarpetas) {
    const struct {
        bool documentos;                // which routine
        std::optional<QString> elegida; // the picker's answer
        std::optional<int> respuesta;   // the warning's answer, when it is asked
        bool resultado;
        QString ruta; // the caller's text afterwards
    } casos[] = {
        {true, QStringLiteral("\\\\SERVIDOR\\DOCS"), std::nullopt, true,
         QStringLiteral("\\\\SERVIDOR\\DOCS\\")},
        {false, QStringLiteral("\\\\SERVIDOR\\"), std::nullopt, true, QStringLiteral("\\\\SERVIDOR\\")},
        {true, QStringLiteral("/srv/compartida/kv"), std::nullopt, true,
         QStringLiteral("/srv/compartida/kv/")},
        {false, QStringLiteral("/srv/compartida/"), std::nullopt, true, QStringLiteral("/srv/compartida/")},
        {true, QStringLiteral("/home/kv/docs"), core::kYes, true, QStringLiteral("/home/kv/docs/")},
        {false, QStringLiteral("/home/kv/act"), core::kNo, false, QStringLiteral("sin cambio")},
        {true, QStringLiteral("/srv/compartidax"), core::kNo, false, QStringLiteral("sin cambio")},
        {true, std::nullopt, std::nullopt, false, QStringLiteral("sin cambio")},
        {false, std::nullopt, std::nullopt, false, QStringLiteral("sin cambio")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.documentos ? "documentos " : "servidor ") +
                     c.elegida.value_or("<cancel>").toStdString());
        ui::ScriptedInteraction ui;
        ui::ScopedInteraction alcance(ui);
        ui.queueFolder(c.elegida);
        ui.queueMessageAnswer(core::kOk);
        if (c.respuesta) ui.queueMessageAnswer(*c.respuesta);
        QString ruta = QStringLiteral("sin cambio");
        const bool elegida = c.documentos ? ElegirCarpetaDocumentos(ruta) : ElegirServidorActualizacion(ruta);
        EXPECT_EQ(elegida, c.resultado);
        EXPECT_EQ(ruta, c.ruta);
        ASSERT_EQ(ui.messages().size(), c.respuesta ? 2 : 1) << "the explanation, and the warning when asked";
        EXPECT_EQ(ui.messages()[0].text, c.documentos ? kExplicacionDocumentos : kExplicacionServidor);
        EXPECT_EQ(ui.messages()[0].flags, ui::kOkOnly | ui::kInformation);
        EXPECT_EQ(ui.messages()[0].title, c.documentos
                                              ? QStringLiteral("Configurar ruta de documentos")
                                              : QStringLiteral("Configurar Servidor de Actualizacion "));
        ASSERT_EQ(ui.dialogs().size(), 1);
        EXPECT_EQ(ui.dialogs()[0].kind, ui::DialogShown::kFolder);
        EXPECT_EQ(ui.dialogs()[0].title,
                  c.documentos
                      ? QStringLiteral("selecciona la carpeta COMPARTIDA para los documentos del sistema.")
                      : QStringLiteral("selecciona el Servidor de Actualizacion para las Actualizacion "
                                       "del sistema."));
    }
}

TEST_F(CarpetasCompartidasTest, LaAdvertenciaConSusTextos) {
    ui_.queueFolder(QStringLiteral("/home/kv/docs"));
    ui_.queueMessageAnswer(core::kOk);
    ui_.queueMessageAnswer(core::kNo);
    QString ruta;
    EXPECT_FALSE(ElegirCarpetaDocumentos(ruta));
    ui_.queueFolder(QStringLiteral("/home/kv/act"));
    ui_.queueMessageAnswer(core::kOk);
    ui_.queueMessageAnswer(core::kNo);
    EXPECT_FALSE(ElegirServidorActualizacion(ruta));
    ASSERT_EQ(ui_.messages().size(), 4);
    EXPECT_EQ(ui_.messages()[1].text,
              QStringLiteral(
                  "La carpeta seleccionada NO parece ser una carpeta de red:\r\n\r\n/home/kv/docs/\r\n\r\n"
                  "Lo recomendable es usar una ruta de red (\\\\SERVIDOR\\CARPETA).\r\n"
                  "¿Queres usarla de todos modos?"));
    EXPECT_EQ(ui_.messages()[1].title, QStringLiteral("Advertencia"));
    EXPECT_EQ(ui_.messages()[1].flags, ui::kYesNo | ui::kExclamation);
    EXPECT_EQ(
        ui_.messages()[3].text,
        QStringLiteral(
            "La ruta del servidor seleccionada no parece ser una ruta de red:\r\n\r\n/home/kv/act/\r\n\r\n"
            "Lo recomendado es usar un servidor en red (por ejemplo: \\\\SERVIDOR).\r\n"
            "¿Queres usarla de todos modos?"));
    EXPECT_EQ(ui_.messages()[3].title, QStringLiteral("Servidor no válida"));
}

TEST_F(CarpetasCompartidasTest, CarpetaDeRed) {
    EXPECT_TRUE(EsCarpetaDeRed(QStringLiteral("\\\\SRV\\X\\")));
    EXPECT_TRUE(EsCarpetaDeRed(QStringLiteral("/srv/compartida/a/")));
    EXPECT_FALSE(EsCarpetaDeRed(QStringLiteral("/srv/otra/")));
    EXPECT_FALSE(EsCarpetaDeRed(QStringLiteral("Z:\\Docs\\"))) << "a drive letter is no share";
    EXPECT_FALSE(EsCarpetaDeRed(QStringLiteral("\\SRV\\X\\")));
}

} // namespace
