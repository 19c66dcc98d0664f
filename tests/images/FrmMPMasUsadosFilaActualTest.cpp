// Buscar and PEGAR of "Medios de Pago mas usados" act on the row whose box last had the focus, which need
// not be the row whose code the preview shows: after opening it is the last row, after Enter the next one.
// On a row without a code a picture has no name to be stored by: nothing is written and the operator is
// told, with the focus in that row's box. Every way a row becomes the current one is tried, each after a
// refused pick of the open database's own file.

#include "images/FrmMPMasUsados.h"
#include "support/Archivos.h"
#include "support/Espera.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class FrmMPMasUsadosFilaActualTest : public testsupport::ProgramDb {
protected:
    FrmMPMasUsadosFilaActualTest() {
        QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
        guardar(QStringLiteral("MpMasUtilizados0"), QStringLiteral("CHT"));
        guardar(QStringLiteral("MpMasUtilizados3"), QStringLiteral("EF"));
        QImage verde(40, 30, QImage::Format_RGB32);
        verde.fill(Qt::green);
        imagen_ = fuentes_.filePath(QStringLiteral("verde.png"));
        verde.save(imagen_, "PNG");
    }
    std::unique_ptr<images::FrmMPMasUsados> abrir() {
        auto form = std::make_unique<images::FrmMPMasUsados>();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), testsupport::kEsperaLarga));
        return form;
    }
    // The files of the pictures' folder, its miniatures' folders included.
    QStringList archivos() const {
        QStringList todos;
        const QDir carpeta(db_.folder() + QStringLiteral("/IMAGENES/MediosdePago"));
        for (const QString& sub : carpeta.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(carpeta.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
                todos << sub + u'/' + f;
        todos << carpeta.entryList(QDir::Files | QDir::Hidden);
        return todos;
    }

    QTemporaryDir fuentes_;
    QString imagen_;
};

TEST_F(FrmMPMasUsadosFilaActualTest, LaImagenSeGuardaConElCodigoDeLaFilaActualONoSeGuarda) {
    struct Caso {
        const char* nombre;
        std::function<void(images::FrmMPMasUsados&)> elegirFila; // makes a row the current one
        int fila;                                                // the row then current
        const char* codigo;                                      // its code; empty: a free row
    };
    const Caso casos[] = {
        {"al abrir", [](images::FrmMPMasUsados&) {}, 9, ""},
        {"foco en la fila con codigo", [](images::FrmMPMasUsados& f) { f.TxtMp[0]->setFocus(); }, 0, "CHT"},
        {"Enter en la fila con codigo",
         [](images::FrmMPMasUsados& f) {
             f.TxtMp[3]->setFocus();
             QTest::keyClick(f.TxtMp[3], Qt::Key_Return);
         },
         4, ""},
        {"foco en una fila libre", [](images::FrmMPMasUsados& f) { f.TxtMp[6]->setFocus(); }, 6, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(db_.folder() + QStringLiteral("/IMAGENES/MediosdePago")).removeRecursively();
        QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
        auto form = abrir();
        c.elegirFila(*form);
        ASSERT_EQ(form->filaActual(), c.fila);
        ui_ = ui::ScriptedInteraction();
        ui_.queueFile(db_.path());
        form->CmdBuscarLogo_Click();
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ")));
        ui_.queueFile(imagen_);
        form->CmdBuscarLogo_Click();
        QApplication::clipboard()->setImage(QImage(imagen_));
        form->CmdPegar_Click();
        if (*c.codigo) {
            EXPECT_EQ(ui_.messages().size(), 1) << ui_.messages().last().text.toStdString();
            EXPECT_EQ(testsupport::leer(db_.folder() + QStringLiteral("/IMAGENES/MediosdePago/") +
                                        QLatin1String(c.codigo) + QStringLiteral(".jpg"))
                          .left(2),
                      "BM") // PEGAR's bitmap took Buscar's place
                << archivos().join(u' ').toStdString();
            for (const QString& archivo : archivos())
                EXPECT_TRUE(archivo.contains(QLatin1String(c.codigo))) << archivo.toStdString();
        } else {
            EXPECT_TRUE(archivos().isEmpty()) << archivos().join(u' ').toStdString();
            ASSERT_EQ(ui_.messages().size(), 3);
            const QString dicho =
                QStringLiteral(
                    "La fila %1 no tiene el código de un medio de pago: la imagen no se guardó. "
                    "Escriba el código en la fila y vuelva a elegir la imagen.")
                    .arg(c.fila + 1);
            EXPECT_EQ(ui_.messages()[1].text, dicho);
            EXPECT_EQ(ui_.messages()[2].text, dicho);
            EXPECT_EQ(QApplication::focusWidget(), form->TxtMp[c.fila]);
        }
    }
}

} // namespace
