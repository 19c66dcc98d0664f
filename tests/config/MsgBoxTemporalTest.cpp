#include "config/MsgBoxTemporal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs `accion` with the box once it is up (inside its modal display). The box
// is looked for at each turn of the event loop, since theming it already lets
// the loop run before it shows.
void conLaCaja(std::function<void(kv::FrmMsgBox*)> accion) {
    auto* buscador = new QTimer;
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    QObject::connect(buscador, &QTimer::timeout, [buscador, reloj, accion] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "FrmMsgBox" && w->isVisible()) {
                buscador->stop();
                buscador->deleteLater();
                accion(static_cast<kv::FrmMsgBox*>(w));
                return;
            }
        }
        // A box that never shows must fail the test, not hang the run: close
        // whatever modal window is up so the call under test returns.
        if (reloj->elapsed() > 60000) {
            buscador->stop();
            buscador->deleteLater();
            ADD_FAILURE() << "no box is showing";
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    buscador->start(1);
}

int imagenVisible(const QWidget* caja) {
    int visible = -1;
    for (const QLabel* imagen : caja->findChildren<QLabel*>("Image1")) {
        if (imagen->isVisible()) {
            EXPECT_EQ(visible, -1) << "more than one picture showing";
            visible = imagen->property("Index").toInt();
        }
    }
    return visible;
}

TEST(MsgBoxTemporal, ImagenPorEstilo) {
    const std::pair<int, int> casos[] = {{16, 0}, {64, 1}, {32, 2},     {48, 3},
                                         {0, 4},  {20, 4}, {16 + 4, 4}, {-1, 4}};
    for (const auto& [estilo, imagen] : casos)
        EXPECT_EQ(kv::FrmMsgBox::ImagenDeEstilo(estilo), imagen) << estilo;
}

TEST(MsgBoxTemporal, SeCierraSolaAlCumplirseLaEspera) {
    bool revisada = false;
    conLaCaja([&](kv::FrmMsgBox* caja) {
        revisada = true;
        EXPECT_EQ(caja->windowTitle(), "Aviso");
        EXPECT_EQ(caja->findChild<QLabel*>("LblMensaje")->text(), "Se grabaron errores");
        EXPECT_EQ(imagenVisible(caja), 3);
        QTimer* cierre = caja->findChild<QTimer*>("TmrCierre");
        if (!cierre) {
            ADD_FAILURE() << "no closing timer";
            caja->reject();
            return;
        }
        EXPECT_TRUE(cierre->isActive());
        EXPECT_EQ(cierre->interval(), 2000);
        // The time is up: the box's own timer closes it, nobody presses anything.
        cierre->setInterval(0);
    });
    kv::MostrarMensajeTemporal("Se grabaron errores", 48, "Aviso", 2);
    EXPECT_TRUE(revisada);
}

TEST(MsgBoxTemporal, SinEsperaQuedaHastaAceptar) {
    for (const int espera : {0, -5}) {
        bool revisada = false;
        conLaCaja([&](kv::FrmMsgBox* caja) {
            revisada = true;
            EXPECT_EQ(caja->findChild<QTimer*>("TmrCierre"), nullptr);
            EXPECT_EQ(imagenVisible(caja), 4);
            auto* aceptar = caja->findChild<QPushButton*>("CmdAceptar");
            EXPECT_EQ(aceptar->text(), "&Aceptar");
            EXPECT_TRUE(aceptar->isDefault());
            QTest::mouseClick(aceptar, Qt::LeftButton);
        });
        kv::MostrarMensajeTemporal("Mensaje", 0, "Titulo", espera);
        EXPECT_TRUE(revisada) << espera;
    }
}

TEST(MsgBoxTemporal, UnaEsperaLargaSeCuentaEntera) {
    conLaCaja([](kv::FrmMsgBox* caja) {
        const QTimer* cierre = caja->findChild<QTimer*>("TmrCierre");
        EXPECT_TRUE(cierre && cierre->isActive() && cierre->interval() == 60000);
        caja->reject(); // the close box
    });
    kv::MostrarMensajeTemporal("Mensaje", 64, "Titulo", 60);
}

TEST(MsgBoxTemporal, CadaLlamadaTieneSuCajaNueva) {
    QList<QString> titulos;
    for (const QString titulo : {"Primero", "Segundo"}) {
        conLaCaja([&](kv::FrmMsgBox* caja) {
            titulos.append(caja->windowTitle());
            EXPECT_EQ(caja->findChild<QLabel*>("LblMensaje")->text(), "Texto de " + titulo);
            caja->accept();
        });
        kv::MostrarMensajeTemporal("Texto de " + titulo, 16, titulo, 0);
    }
    EXPECT_EQ(titulos, (QList<QString>{"Primero", "Segundo"}));
}

} // namespace
