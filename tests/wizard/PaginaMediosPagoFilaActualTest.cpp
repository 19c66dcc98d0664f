// Buscar and PEGAR of the wizard's payment page act on the row whose code box last had the focus, which need
// not be the row whose picture the preview shows: after a load it is the first row while the preview shows
// the last account examined, and neither a description box nor Enter moves it. On a row without a code a
// picture has no name to be stored by and an account no code to be registered under: nothing is written,
// no account is added or changed, and the operator is told, with the focus in that row's code box. Every
// way a row becomes the current one is tried, each after a refused pick of the open database's own file.

#include "support/Archivos.h"
#include "support/Espera.h"
#include "support/ProgramDb.h"
#include "wizard/PaginaMediosPago.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using wizard::PaginaMediosPago;

namespace {

class PaginaMediosPagoFilaActualTest : public testsupport::ProgramDb {
protected:
    PaginaMediosPagoFilaActualTest() {
        // Both payment-method accounts of the demo chart are on the page, so that no free row is filled
        // and the first row stays free.
        guardar(QStringLiteral("MpMasUtilizados3"), QStringLiteral("CHT"));
        guardar(QStringLiteral("MpMasUtilizados5"), QStringLiteral("EF"));
        QImage verde(40, 30, QImage::Format_RGB32);
        verde.fill(Qt::green);
        imagen_ = fuentes_.filePath(QStringLiteral("verde.png"));
        verde.save(imagen_, "PNG");
    }
    std::unique_ptr<PaginaMediosPago> abrir() {
        auto pagina = std::make_unique<PaginaMediosPago>();
        pagina->show();
        pagina->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pagina.get(), testsupport::kEsperaLarga));
        pagina->LoadMpMasUsados();
        return pagina;
    }
    QString carpeta() const { return db_.folder() + QStringLiteral("/IMAGENES/MediosdePago"); }
    // The files of the pictures' folder, its miniatures' folders included.
    QStringList archivos() const {
        QStringList todos;
        const QDir dir(carpeta());
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f : QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
                todos << sub + u'/' + f;
        todos << dir.entryList(QDir::Files | QDir::Hidden);
        return todos;
    }
    // Every account with what the page may write into it.
    QStringList cuentas() {
        return filas(
            QStringLiteral("SELECT CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago, MANUAL_HABER FROM "
                           "MA_CUENTAS ORDER BY CODIGO"));
    }

    QTemporaryDir fuentes_;
    QString imagen_;
};

TEST_F(PaginaMediosPagoFilaActualTest,
       LaImagenSeGuardaConElCodigoDeLaFilaActualONoSeGuardaNiSeRegistraCuenta) {
    struct Caso {
        const char* nombre;
        std::function<void(PaginaMediosPago&)> elegirFila; // makes a row the current one
        int fila;                                          // the row then current
        const char* codigo;                                // its code; empty: a row without one
    };
    const auto foco = [](QLineEdit* caja) {
        caja->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([caja] { return caja->hasFocus(); }, testsupport::kEsperaLarga));
    };
    const Caso casos[] = {
        {"al cargar", [](PaginaMediosPago&) {}, 0, ""},
        {"foco en la fila con codigo", [&](PaginaMediosPago& p) { foco(p.TxtMp[3]); }, 3, "CHT"},
        {"foco luego en la descripcion de una fila libre",
         [&](PaginaMediosPago& p) {
             foco(p.TxtMp[3]);
             foco(p.TxtDesc[6]);
         },
         3, "CHT"},
        {"Enter en la fila con codigo",
         [&](PaginaMediosPago& p) {
             foco(p.TxtMp[3]);
             QTest::keyClick(p.TxtMp[3], Qt::Key_Return);
         },
         3, "CHT"},
        {"Enter, Enter y Tab hasta la fila siguiente",
         [&](PaginaMediosPago& p) {
             foco(p.TxtMp[3]);
             QTest::keyClick(p.TxtMp[3], Qt::Key_Return);
             QTest::keyClick(p.TxtDesc[3], Qt::Key_Return);
             QTest::keyClick(p.CmbTipoMP[3], Qt::Key_Tab);
         },
         4, ""},
        {"foco en una fila con descripcion y sin codigo",
         [&](PaginaMediosPago& p) {
             p.TxtDesc[6]->setText(QStringLiteral("Tarjeta Nueva"));
             foco(p.TxtMp[6]);
         },
         6, ""},
        {"codigo borrado en la fila",
         [&](PaginaMediosPago& p) {
             foco(p.TxtMp[3]);
             p.TxtMp[3]->selectAll();
             QTest::keyClick(p.TxtMp[3], Qt::Key_Backspace);
         },
         3, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(carpeta()).removeRecursively();
        QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
        ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET MANUAL_HABER = NULL"));
        const QStringList antes = cuentas();
        auto pagina = abrir();
        c.elegirFila(*pagina);
        ASSERT_EQ(pagina->filaActual(), c.fila);
        ASSERT_EQ(pagina->TxtMp[c.fila]->text().trimmed(), QLatin1String(c.codigo));
        ui_ = ui::ScriptedInteraction();
        ui_.queueFile(db_.path());
        pagina->cmdBuscarImgMP_Click();
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("No se abre el archivo ")));
        ui_.queueFile(imagen_);
        pagina->cmdBuscarImgMP_Click();
        QApplication::clipboard()->setImage(QImage(imagen_));
        pagina->cmdPegarImgMP_Click();
        if (*c.codigo) {
            const QString codigo = QLatin1String(c.codigo);
            EXPECT_EQ(ui_.messages().size(), 1) << ui_.messages().last().text.toStdString();
            EXPECT_EQ(testsupport::leer(carpeta() + u'/' + codigo + QStringLiteral(".jpg")).left(2),
                      "BM") // PEGAR's bitmap took Buscar's place
                << archivos().join(u' ').toStdString();
            for (const QString& archivo : archivos())
                EXPECT_TRUE(archivo.contains(codigo)) << archivo.toStdString();
            EXPECT_EQ(filas(QStringLiteral("SELECT MANUAL_HABER FROM MA_CUENTAS WHERE CodigoOpcional = '") +
                            codigo + u'\''),
                      QStringList{QStringLiteral("TMP_") + codigo + QStringLiteral(".jpg")});
            EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")),
                      QStringList{QString::number(antes.size())});
        } else {
            EXPECT_TRUE(archivos().isEmpty()) << archivos().join(u' ').toStdString();
            EXPECT_EQ(cuentas(), antes);
            const QString dicho =
                QStringLiteral(
                    "La fila %1 no tiene el código de un medio de pago: la imagen no se guardó. "
                    "Escriba el código en la fila y vuelva a elegir la imagen.")
                    .arg(c.fila + 1);
            EXPECT_EQ(textos().mid(1), QStringList({dicho, dicho}));
            for (const ui::MessageShown& m : ui_.messages().mid(1))
                EXPECT_EQ(m.title, QStringLiteral("Aviso al operador"));
            EXPECT_EQ(QApplication::focusWidget(), pagina->TxtMp[c.fila]);
        }
    }
}

} // namespace
