#include "config/MsgBoxTemporal.h"
#include "support/Guardias.h"

#include "support/TextoEntero.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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
    // The box is the finder's to answer, for as long as the finder lives.
    auto propios = std::make_shared<testsupport::Contestador>();
    QObject::connect(buscador, &QTimer::timeout, [buscador, reloj, accion, propios] {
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

// The form's size holds a few lines: a message that fits keeps it; a longer one (a refusal of the
// database, a list, a long path) grows the box until it shows whole, and scrolls where the screen's room
// is short. The button stays under the message, inside the box.
TEST(MsgBoxTemporal, CadaMensajeSeVeEntero) {
    QStringList lista;
    for (int i = 1; i <= 200; ++i) lista << QStringLiteral("Terminal %1 sin caja asignada").arg(i);
    const struct {
        const char* nombre;
        QString texto;
        bool delTamanoDelFormulario;
    } casos[] = {
        {"short", QStringLiteral("Se grabaron errores"), true},
        {"the refused deletion",
         QStringLiteral(
             "SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO ESTA PERMITIDO LA EJECUCION DE "
             "ESTOS COMANDOS...\r\nOPERACION ABORTADA!!!"),
         false},
        {"a refusal of the database",
         QStringLiteral(
             "No se pudo conectar con Mercado Pago para obtener las terminales.\r\nLa base de datos "
             "rechazó la lectura de TA_CONFIGURACION: el archivo está bloqueado por otro programa "
             "(database is locked) y la lectura no se pudo completar."),
         false},
        {"a long path",
         QStringLiteral("Se detectaron errores, consulte el archivo /home/operador/") + QString(200, u'd') +
             QStringLiteral("/QZERR.LOG"),
         false},
        {"a list", lista.join(QStringLiteral("\r\n")), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        kv::FrmMsgBox caja(QStringLiteral("ATENCION"), caso.texto, 0, 48);
        caja.show();
        QApplication::processEvents();
        const auto* mensaje = caja.findChild<QLabel*>(QStringLiteral("LblMensaje"));
        ASSERT_NE(mensaje, nullptr);
        EXPECT_EQ(mensaje->text(), caso.texto);
        EXPECT_EQ(testsupport::recorteDelTexto(*mensaje), QString());
        EXPECT_EQ(testsupport::fueraDeLaPantalla(caja), QString());
        if (caso.delTamanoDelFormulario) {
            EXPECT_EQ(caja.size(), QSize(448, 134));
        }
        const auto* area = caja.findChild<QScrollArea*>(QStringLiteral("AreaMensaje"));
        const QWidget* lugar = area ? static_cast<const QWidget*>(area) : mensaje;
        const auto* aceptar = caja.findChild<QPushButton*>(QStringLiteral("CmdAceptar"));
        EXPECT_GT(aceptar->y(), lugar->geometry().bottom());
        EXPECT_TRUE(caja.rect().contains(aceptar->geometry()));
    }
}

// A new title and message shown in a box already up: the caption and the label take them, the box grows to
// the longer text and goes back to its own size for a short one.
TEST(MsgBoxTemporal, ActualizarLeyendaMuestraElTextoNuevoEntero) {
    kv::FrmMsgBox caja(QStringLiteral("ATENCION"), QStringLiteral("Se grabaron errores"), 0, 64);
    caja.show();
    QApplication::processEvents();
    const auto* mensaje = caja.findChild<QLabel*>(QStringLiteral("LblMensaje"));
    ASSERT_NE(mensaje, nullptr);
    const QString largo = QStringLiteral("Se detectaron errores, consulte el archivo /home/operador/") +
                          QString(200, u'd') + QStringLiteral("/QZERR.LOG");
    caja.Titulo = QStringLiteral("Aviso al operador");
    caja.Mensaje = largo;
    caja.ActualizarLeyenda();
    QApplication::processEvents();
    EXPECT_EQ(caja.windowTitle(), QStringLiteral("Aviso al operador"));
    EXPECT_EQ(mensaje->text(), largo);
    EXPECT_EQ(testsupport::recorteDelTexto(*mensaje), QString());
    EXPECT_NE(caja.size(), QSize(448, 134));

    caja.Mensaje = QStringLiteral("Listo");
    caja.ActualizarLeyenda();
    QApplication::processEvents();
    EXPECT_EQ(mensaje->text(), QStringLiteral("Listo"));
    EXPECT_EQ(caja.size(), QSize(448, 134));
}

} // namespace
