#include "platform/ui/TextFit.h"

#include "support/TextoEntero.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A window placed by hand as a message box's form is: a picture at the left, the message beside it, a
// line under both and a button under the line.
struct Caja {
    QWidget ventana;
    QLabel* imagen = new QLabel(&ventana);
    QLabel* mensaje = new QLabel(&ventana);
    QFrame* linea = new QFrame(&ventana);
    QPushButton* boton = new QPushButton(QStringLiteral("Aceptar"), &ventana);

    explicit Caja(const QString& texto) {
        ventana.setFixedSize(448, 134);
        imagen->setGeometry(8, 16, 68, 60);
        mensaje->setGeometry(96, 8, 329, 73);
        mensaje->setAlignment(Qt::AlignCenter);
        mensaje->setWordWrap(true);
        mensaje->setTextFormat(Qt::PlainText);
        mensaje->setText(texto);
        linea->setFrameShape(QFrame::HLine);
        linea->setGeometry(88, 87, 344, 2);
        boton->setGeometry(136, 96, 225, 33);
    }

    // The message's place in the window, whether it scrolls or not.
    QRect lugarDelMensaje() const {
        const QWidget* area = ventana.findChild<QScrollArea*>(QStringLiteral("AreaMensaje"));
        const QWidget* w = area ? area : mensaje;
        return QRect(w->mapTo(&ventana, QPoint()), w->size());
    }
};

QString repetido(const QString& parte, int veces, const QString& entre) {
    QStringList partes;
    for (int i = 0; i < veces; ++i) partes << parte.arg(i + 1);
    return partes.join(entre);
}

// Every kind of text the message boxes meet: each shows whole, the window inside the screen's room, the
// button and the line under the message and inside the window. Where the text fits the form as designed,
// nothing moves.
TEST(TextFit, CadaMensajeSeVeEnteroYLaVentanaCabeEnLaPantalla) {
    struct Caso {
        const char* nombre;
        QString texto;
        bool comoSeDiseno;
        bool desplaza;
    };
    // A file name with no place to break it, wider than the form and narrower than the screen.
    const QString ruta = QStringLiteral("QZERR_") + QString(70, u'x') + QStringLiteral(".LOG");
    const Caso casos[] = {
        {"short", QStringLiteral("Atencion!"), true, false},
        {"two lines", QStringLiteral("Se detectaron errores.\r\nOPERACION ABORTADA!!!"), true, false},
        {"a refusal of many lines",
         repetido(QStringLiteral("La tabla %1 no se pudo leer porque la base de datos la tiene bloqueada."),
                  6, QStringLiteral(" ")),
         false, false},
        {"a long path", QStringLiteral("Se detectaron errores, consulte el archivo ") + ruta, false, false},
        {"a list longer than the screen",
         repetido(QStringLiteral("Imagen %1 no grabada: el archivo no es una imagen."), 300,
                  QStringLiteral("\r\n")),
         false, true},
        {"a word wider than the screen", QString(3000, u'z'), false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Caja caja(caso.texto);
        ui::fitToText(*caja.mensaje);
        caja.ventana.show();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::recorteDelTexto(*caja.mensaje), QString());
        EXPECT_EQ(testsupport::fueraDeLaPantalla(caja.ventana), QString());
        EXPECT_EQ(caja.ventana.findChild<QScrollArea*>(QStringLiteral("AreaMensaje")) != nullptr,
                  caso.desplaza);
        const QRect mensaje = caja.lugarDelMensaje();
        for (const QWidget* debajo : {static_cast<QWidget*>(caja.linea), static_cast<QWidget*>(caja.boton)}) {
            EXPECT_GE(debajo->y(), mensaje.bottom()) << "overlaps the message";
            EXPECT_TRUE(caja.ventana.rect().contains(debajo->geometry())) << "outside the window";
        }
        EXPECT_TRUE(caja.ventana.rect().contains(caja.imagen->geometry()));
        if (caso.comoSeDiseno) {
            EXPECT_EQ(caja.ventana.size(), QSize(448, 134));
            EXPECT_EQ(caja.mensaje->geometry(), QRect(96, 8, 329, 73));
            EXPECT_EQ(caja.boton->geometry(), QRect(136, 96, 225, 33));
        } else {
            EXPECT_NE(caja.ventana.size(), QSize(448, 134));
            // The window stays of a fixed size, grown.
            EXPECT_EQ(caja.ventana.minimumSize(), caja.ventana.maximumSize());
        }
    }
}

// A text that scrolls reaches its last line and its right end with the bars.
TEST(TextFit, UnTextoQueDesplazaLlegaASuFin) {
    Caja caja(QString(3000, u'z') + QStringLiteral("\n") +
              repetido(QStringLiteral("Linea %1"), 200, QStringLiteral("\n")));
    ui::fitToText(*caja.mensaje);
    auto* area = caja.ventana.findChild<QScrollArea*>(QStringLiteral("AreaMensaje"));
    ASSERT_NE(area, nullptr);
    caja.ventana.show();
    QApplication::processEvents();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QRect visible(caja.mensaje->mapFrom(area->viewport(), QPoint()), area->viewport()->size());
    EXPECT_EQ(visible.bottom(), caja.mensaje->rect().bottom());
    EXPECT_EQ(visible.right(), caja.mensaje->rect().right());
}

// A new text starts again from the design: a short one after a long one gets the form's own size back.
TEST(TextFit, UnTextoNuevoVuelveAlDiseno) {
    Caja caja(repetido(QStringLiteral("Imagen %1 no grabada."), 300, QStringLiteral("\n")));
    ui::fitToText(*caja.mensaje);
    ASSERT_NE(caja.ventana.findChild<QScrollArea*>(QStringLiteral("AreaMensaje")), nullptr);
    caja.mensaje->setText(QStringLiteral("Listo."));
    ui::fitToText(*caja.mensaje);
    EXPECT_EQ(caja.ventana.findChild<QScrollArea*>(QStringLiteral("AreaMensaje")), nullptr);
    EXPECT_EQ(caja.mensaje->parentWidget(), &caja.ventana);
    EXPECT_EQ(caja.ventana.size(), QSize(448, 134));
    EXPECT_EQ(caja.mensaje->geometry(), QRect(96, 8, 329, 73));
    EXPECT_EQ(caja.linea->geometry(), QRect(88, 87, 344, 2));
    EXPECT_EQ(caja.boton->geometry(), QRect(136, 96, 225, 33));
}

// A window that must be wider for its title widens its label, and what spans it, with it; what lies
// under the label keeps its place about the middle.
TEST(TextFit, UnaVentanaMasAnchaPorSuTitulo) {
    Caja caja(QStringLiteral("Intentando reconectar con el servidor..."));
    caja.ventana.setWindowTitle(QStringLiteral("Intentando reconectar con el servidor… y más allá todavía"));
    const int ancho = ui::widthForTitle(caja.ventana);
    ASSERT_GT(ancho, 448);
    ui::fitToText(*caja.mensaje, ancho);
    EXPECT_EQ(caja.ventana.width(), ancho);
    EXPECT_EQ(caja.ventana.height(), 134);
    EXPECT_EQ(caja.mensaje->width(), 329 + ancho - 448);
    EXPECT_EQ(caja.linea->width(), 344 + ancho - 448);
    EXPECT_EQ(caja.boton->x(), 136 + (ancho - 448) / 2);
    EXPECT_EQ(caja.imagen->geometry(), QRect(8, 16, 68, 60));
}

} // namespace
