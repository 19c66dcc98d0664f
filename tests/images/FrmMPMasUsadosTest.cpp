/*
 * Drives the ten-row form that assigns pictures to the most used payment methods, against a real
 * program database. ScriptedInteraction records each message and dialog and answers them from
 * queued replies. The fixture creates the picture folder and adds two accounts. Each test opens
 * the form and waits for it to be active so that focus and key presses reach it, then acts through
 * the form's boxes and buttons. Settings are seeded with guardar and read back with filasConfig or
 * kv::Cfg. Pictures are generated into a temporary folder and checked by the bytes stored. ui_ is
 * reset before a step whose messages are counted, because earlier steps may already have recorded
 * some.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "images/ConsultaLista.h"
#include "images/FrmMPMasUsados.h"
#include "images/RutasImagenes.h"
#include "support/Archivos.h"
#include "support/Espera.h"
#include "support/ProgramDb.h"

using images::FrmMPMasUsados;
using testsupport::leer;

namespace {

class FrmMPMasUsadosTest : public testsupport::ProgramDb {
protected:
    FrmMPMasUsadosTest() {
        // The tree is made in upper case while the form reports Imagenes\\MediosdePago\\, and the
        // tests read files through this upper-case path. 'TIT' belongs to a title account (TITULO
        // 1), which validation refuses as not imputable. 'OTR' belongs to a non-title account,
        // which is accepted.
        QDir(db_.folder()).mkpath("IMAGENES/MediosdePago");
        // A title account with a short code, and a non-payment account that is not a title.
        ejecutar(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, CodigoOpcional) VALUES "
            "('119', 'TITULO CON CODIGO', 1, 'TIT'), ('119010001', 'OTRA CUENTA', 0, 'OTR')");
    }
    // Clears the lookup installed with setConsulta, so that a lambda capturing one test's locals
    // is not called after that test ends.
    ~FrmMPMasUsadosTest() override { images::setConsulta({}); }

    // Waits for activation because the tests set focus and send key clicks, and the current row
    // follows focus. A timeout is recorded as a failure, but the form is still returned.
    std::unique_ptr<FrmMPMasUsados> abrir() {
        auto form = std::make_unique<FrmMPMasUsados>();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), testsupport::kEsperaLarga));
        return form;
    }
    // With the default empty name this yields the folder itself with a trailing slash, as
    // QDir(carpeta()) needs.
    QString carpeta(const QString& archivo = {}) const {
        return db_.folder() + QStringLiteral("/IMAGENES/MediosdePago/") + archivo;
    }
    // Always saved as PNG, whatever the name, in one solid colour, so that a single pixel
    // identifies which picture is shown.
    QString imagen(const QString& nombre, QColor color, QSize medida = {40, 30}) {
        QImage i(medida, QImage::Format_RGB32);
        i.fill(color);
        const QString ruta = fuentes_.filePath(nombre);
        i.save(ruta, "PNG");
        return ruta;
    }
    QTemporaryDir fuentes_;
};

TEST_F(FrmMPMasUsadosTest, AbreConLasDiezFilasYSusDescripciones) {
    guardar("MpMasUtilizados0", "EF");
    // The key is written in upper case and the code has spaces around it; the form still reads the
    // key and finds the description.
    guardar("MPMASUTILIZADOS3", " CHT ");
    auto form = abrir();
    EXPECT_EQ(form->windowTitle(), "Medios de Pago mas usados - Asignacion de imagenes");
    EXPECT_EQ(form->TxtMp[0]->text(), "EF");
    EXPECT_EQ(form->LblDesc[0]->text(), "CAJA EFECTIVO");
    EXPECT_EQ(form->TxtMp[3]->text(), " CHT "); // as read; validated trimmed
    EXPECT_EQ(form->LblDesc[3]->text(), "CAJA CHEQUES DE TERCEROS");
    EXPECT_EQ(form->TxtMp[5]->text(), " "); // an absent key reads as one blank: a free row
    EXPECT_EQ(form->LblDesc[5]->text(), "");
    // With no box focused, the current row starts as the last one, index 9.
    EXPECT_EQ(form->filaActual(), 9);
    EXPECT_EQ(form->carpetaImagenes(), "Imagenes\\MediosdePago\\");
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(FrmMPMasUsadosTest, ValidacionDeCodigos) {
    auto form = abrir();
    struct Caso {
        const char* codigo;
        const char* mensaje;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"EF", "", "CAJA EFECTIVO"},
        {"OTR", "", "OTRA CUENTA"}, // not a payment method, not a title: accepted
        {"TIT", "La Cuenta informada no es imputable", "OTRA CUENTA"},
        {"NOEXISTE", "La cuenta informada no existe", "OTRA CUENTA"},
        {"", "", ""},
    };
    // One box serves every case in turn, so each description reflects what the last accepted code
    // left. After OTR, the refused TIT and NOEXISTE keep 'OTRA CUENTA', and only the empty code
    // clears it.
    QLineEdit* caja = form->TxtMp[2];
    caja->setFocus();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Reset so that each case counts only the messages it caused.
        ui_ = ui::ScriptedInteraction();
        caja->setText(QString::fromUtf8(c.codigo));
        QTest::keyClick(caja, Qt::Key_Return);
        // The expected flag is true just for the cases that list a message.
        EXPECT_EQ(form->validacionFallida(), *c.mensaje != 0);
        if (*c.mensaje) {
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_EQ(ui_.messages()[0].text, c.mensaje);
            EXPECT_EQ(ui_.messages()[0].title, "Aviso al operador...");
        } else {
            EXPECT_TRUE(ui_.messages().isEmpty());
        }
        EXPECT_EQ(form->LblDesc[2]->text(), c.descripcion);
    }
}

TEST_F(FrmMPMasUsadosTest, AceptarGrabaLasDiezFilasRecortadasEnLaMismaClave) {
    guardar("MpMasUtilizados3", "EF");
    auto form = abrir();
    form->TxtMp[3]->setText(" CHT ");
    form->TxtMp[4]->setText("SINVALIDAR"); // typed without Enter: stored as typed
    QTest::mouseClick(form->cmdAceptar, Qt::LeftButton);
    // Only one row remains under the upper-case key, holding the trimmed code, so the save
    // replaced the mixed-case row seeded above rather than adding a second one.
    EXPECT_EQ(filasConfig("MPMasUtilizados3"), QStringList{"DATOS|MPMASUTILIZADOS3|CHT|<null>"});
    EXPECT_EQ(kv::Cfg("MPMASUTILIZADOS4"), "SINVALIDAR");
    // A free row, read as one blank, is stored trimmed to an empty string.
    EXPECT_EQ(filasConfig("MPMasUtilizados5"), QStringList{"DATOS|MPMASUTILIZADOS5||<null>"});
    EXPECT_FALSE(form->isVisible());
}

// The ten rows are stored together or not at all: one the database refuses leaves the others as they
// were, says so, and keeps the form open with the codes typed.
TEST_F(FrmMPMasUsadosTest, UnaGrabacionFallidaNoGrabaNingunoSeInformaYElFormularioQuedaAbierto) {
    // The trigger refuses only the insert of the eighth key, so rows 0 to 6 have already been
    // tried when it fires. Row 0 being absent afterwards shows those rows were undone.
    esquema(
        "CREATE TRIGGER no_mp7 BEFORE INSERT ON TA_CONFIGURACION WHEN NEW.CLAVE = 'MPMASUTILIZADOS7' "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    auto form = abrir();
    form->TxtMp[0]->setText("EF");
    ui_ = ui::ScriptedInteraction();
    form->CmdAceptar_Click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(ui_.messages().size(), 1);
    // The message names the refused key in mixed case, followed by the library's
    // nothing-was-stored text.
    EXPECT_TRUE(ui_.messages()[0].text.startsWith("No se pudo grabar MPMasUtilizados7: "));
    EXPECT_TRUE(ui_.messages()[0].text.contains(kv::NadaGrabado()));
    EXPECT_TRUE(filasConfig("MPMasUtilizados0").isEmpty());
    EXPECT_EQ(form->TxtMp[0]->text(), "EF");
}

TEST_F(FrmMPMasUsadosTest, CerrarPreguntaYNoGraba) {
    auto form = abrir();
    form->TxtMp[0]->setText("EF");
    // The first answer, No, keeps the form open; the second, Yes, closes it without writing row 0.
    ui_.queueMessageAnswer(core::kNo);
    form->CmdCerrar_Click();
    EXPECT_TRUE(form->isVisible());
    ui_.queueMessageAnswer(core::kYes);
    form->CmdCerrar_Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ui_.messages()[0].text, "Desea salir sin grabar?");
    EXPECT_EQ(ui_.messages()[0].title, "Atencion");
    EXPECT_TRUE(filasConfig("MPMasUtilizados0").isEmpty());
}

TEST_F(FrmMPMasUsadosTest, ConsultaConF5LlenaLaFilaActualYCancelarLaVacia) {
    auto form = abrir();
    QString sentencia;
    // The stub records the SQL and returns a code with spaces around it, which the form trims
    // before filling the box.
    images::setConsulta([&](const QString& s, const QString& clave) {
        sentencia = s;
        EXPECT_EQ(clave, "CodigoOpcional");
        return QStringLiteral(" CHT ");
    });
    // Row 1 is made current first; F5 then goes to a button, and the result still lands in row 1.
    form->TxtMp[1]->setFocus();
    QTest::keyClick(form->CmdBuscarLogo, Qt::Key_F5); // F5 with a button focused still looks up
    EXPECT_EQ(form->TxtMp[1]->text(), "CHT");
    EXPECT_EQ(form->LblDesc[1]->text(), "CAJA CHEQUES DE TERCEROS");
    EXPECT_TRUE(sentencia.contains("where (MedioDePago is not null AND mediodepago <> '')"));
    // An empty lookup result, as when the lookup is cancelled, clears the current row's code and
    // description.
    images::setConsulta([](const QString&, const QString&) { return QString(); });
    form->CmdConsultar_Click();
    EXPECT_EQ(form->TxtMp[1]->text(), "");
    EXPECT_EQ(form->LblDesc[1]->text(), "");
}

TEST_F(FrmMPMasUsadosTest, BuscarGrabaLaImagenDelCodigoYElBmpTieneLaPrioridad) {
    guardar("MpMasUtilizados0", "EF");
    auto form = abrir();
    form->TxtMp[0]->setFocus();
    const QString verde = imagen("verde.png", Qt::green);
    ui_.queueFile(verde);
    form->CmdBuscarLogo_Click();
    // The source PNG is copied byte for byte under the code's .jpg name.
    EXPECT_EQ(leer(carpeta("EF.jpg")), leer(verde));
    EXPECT_TRUE(leer(carpeta("thumbs2/EF.bmp")).startsWith("BM"));
    EXPECT_EQ(ui_.dialogs()[0].title, "Buscar Archivos");
    EXPECT_EQ(QColor(form->imglogo.toImage().pixel(1, 1)), QColor(Qt::green));

    QImage roja(10, 10, QImage::Format_RGB32);
    roja.fill(Qt::red);
    // With both EF.bmp and EF.jpg present, the preview shows the red BMP.
    roja.save(carpeta("EF.bmp"), "BMP");
    form->MostrarImagen("EF");
    EXPECT_EQ(QColor(form->imglogo.toImage().pixel(1, 1)), QColor(Qt::red));
    EXPECT_EQ(form->LblActual->text(), "EF");

    // Quitar deletes every extension of the code together with its miniatures, and the preview
    // then finds nothing to show.
    form->CmdQuitarLogo_Click();
    EXPECT_FALSE(QFile::exists(carpeta("EF.jpg")));
    EXPECT_FALSE(QFile::exists(carpeta("EF.bmp")));
    EXPECT_FALSE(QFile::exists(carpeta("thumbs2/EF.bmp")));
    form->MostrarImagen("EF");
    EXPECT_TRUE(form->imglogo.isNull());
}

TEST_F(FrmMPMasUsadosTest, BuscarDiceCuandoLasMiniaturasNoSeGrabaron) {
    guardar("MpMasUtilizados0", "EF");
    auto form = abrir();
    form->TxtMp[0]->setFocus();
    ui_.queueFile(imagen("fina.png", Qt::green, {2, 1000})); // thin: every miniature keeps a pixel
    form->CmdBuscarLogo_Click();
    // Scaled to 24 high, the 2-pixel width falls below one pixel and is kept at 1.
    EXPECT_EQ(QImage(carpeta("thumbs0/EF.bmp")).size(), QSize(1, 24));
    EXPECT_TRUE(ui_.messages().isEmpty());

    // A plain file now sits where thumbs3 was, so only that miniature fails, and its relative path
    // is the one listed.
    QFile::remove(carpeta("thumbs3/EF.bmp"));
    QDir(carpeta()).rmdir("thumbs3");
    testsupport::escribir(carpeta("thumbs3"), "no es una carpeta");
    ui_.queueFile(imagen("verde.png", Qt::green));
    form->CmdBuscarLogo_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              "No se pudieron grabar las miniaturas de la imagen Imagenes\\MediosdePago\\EF.jpg:\r\n"
              "Imagenes\\MediosdePago\\thumbs3\\EF.bmp");
    EXPECT_EQ(ui_.messages()[0].title, "Aviso al operador");

    // A copy that fails says so once, with its own message.
    QFile::remove(carpeta("EF.jpg"));
    // A directory named EF.jpg makes the copy of the picture itself fail.
    QDir(carpeta()).mkdir("EF.jpg");
    ui_.queueFile(imagen("roja.png", Qt::red));
    form->CmdBuscarLogo_Click();
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_TRUE(ui_.messages()[1].text.startsWith("No se pudo cargar la imagen "))
        << ui_.messages()[1].text.toStdString();
}

TEST_F(FrmMPMasUsadosTest, PegarDejaElTemporalYLaImagenDelCodigo) {
    guardar("MpMasUtilizados0", "QR");
    auto form = abrir();
    form->TxtMp[0]->setFocus();
    QImage pegada(25, 50, QImage::Format_RGB32);
    pegada.fill(Qt::blue);
    QApplication::clipboard()->setImage(pegada);
    form->CmdPegar_Click();
    // Pasting first writes the clipboard picture as a BMP under TMP_<code>.jpg, then stores that
    // file as the code's picture.
    const QByteArray temporal = leer(carpeta("TMP_QR.jpg"));
    ASSERT_TRUE(temporal.startsWith("BM"));
    EXPECT_EQ(leer(carpeta("QR.jpg")), temporal);
    // 25x50 fitted into the 20x24 box by height gives 12x24.
    EXPECT_EQ(QImage(carpeta("thumbs0/QR.bmp")).size(), QSize(12, 24));
    form->CmdQuitarLogo_Click();
    EXPECT_FALSE(QFile::exists(carpeta("QR.jpg")));
    // Quitar removes the code's picture but keeps the paste temporary.
    EXPECT_TRUE(QFile::exists(carpeta("TMP_QR.jpg")));
}

TEST_F(FrmMPMasUsadosTest, UnCodigoQueSaleDeLaCarpetaNoEscribeNiBorra) {
    auto form = abrir();
    form->TxtMp[0]->setFocus();
    form->TxtMp[0]->setText("..\\..\\fuera");
    ui_ = ui::ScriptedInteraction();
    QApplication::clipboard()->setImage(QImage(5, 5, QImage::Format_RGB32));
    form->CmdPegar_Click();
    ui_.queueFile(imagen("a.png", Qt::red));
    form->CmdBuscarLogo_Click();
    form->CmdQuitarLogo_Click();
    ASSERT_EQ(ui_.messages().size(), 3); // a refusal for each
    for (const ui::MessageShown& m : ui_.messages())
        EXPECT_EQ(m.text, images::MensajeNombreInseguro("..\\..\\fuera"));
    EXPECT_TRUE(QDir(carpeta()).entryList(QDir::Files).isEmpty());
    // Nothing named fuera appeared in the database folder, where the code would have led.
    EXPECT_EQ(QDir(db_.folder()).entryList(QDir::Files).filter("fuera").size(), 0);
}

} // namespace
