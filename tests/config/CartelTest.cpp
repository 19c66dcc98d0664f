#include "config/Cartel.h"
#include "config/Programa.h"
#include "support/Espera.h"

#include "data/DB_Dll.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"
#include "support/TextoEntero.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

class Cartel : public ::testing::Test {
protected:
    Cartel() : scoped_(ui_) {}

    QStringList lineas() const {
        QStringList textos(3);
        for (QLabel* l : cartel_.ventana()->findChildren<QLabel*>("LblCtrol"))
            textos[l->property("Index").toInt()] = l->text();
        return textos;
    }
    QPushButton* cancelar() const { return cartel_.ventana()->findChild<QPushButton*>("CmdDisplayCancelar"); }

    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    kv::Dll_Display cartel_;
};

TEST_F(Cartel, MuestraLasLineasDadasYConservaLasDemas) {
    bool cancelado = true;
    cartel_.CartelInicio("Conectando", 0);
    cartel_.CartelMostrar(cancelado, "uno", "dos", "tres");
    EXPECT_EQ(lineas(), (QStringList{"uno", "dos", "tres"}));
    EXPECT_FALSE(cancelado);

    cartel_.CartelMostrar(cancelado, std::nullopt, "DOS");
    EXPECT_EQ(lineas(), (QStringList{"uno", "DOS", "tres"}));

    cartel_.CartelMostrar(cancelado, QVariant(), 42, 1.5);
    EXPECT_EQ(lineas(), (QStringList{"", "42", "1.5"}));

    cartel_.CartelMostrar(cancelado);
    EXPECT_EQ(lineas(), (QStringList{"", "42", "1.5"}));
}

// A pass calls once per item, far more often than a person reads: the lines change at once, the window
// paints them and the event loop runs at most every 50 ms by the program's clock, and the newest lines
// are painted when the interval is over, by the next step or by the timer that waits for it.
TEST_F(Cartel, PintaComoMuchoCadaCincuentaMilisegundos) {
    QDateTime ahora(QDate(2026, 3, 2), QTime(10, 0));
    core::setClock([&] { return ahora; });
    struct Reponer {
        ~Reponer() { core::setClock({}); }
    } reponer;
    int pintados = 0;
    struct Contador : QObject {
        int* n;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->objectName() == u"Lbf_CtrlDisplay") ++*n;
            return false;
        }
    } contador;
    contador.n = &pintados;

    bool cancelado = false;
    cartel_.CartelInicio("Cargando", 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cartel_.ventana(), testsupport::kEsperaLarga));
    QCoreApplication::processEvents();
    cartel_.ventana()->installEventFilter(&contador);
    cartel_.CartelMostrar(cancelado, "paso 1");
    EXPECT_GT(pintados, 0) << "the first step paints";
    EXPECT_GE(ui_.processEventsCalls(), 1) << "and lets the event loop run";
    const int primero = pintados;
    const int pasadas = ui_.processEventsCalls();
    for (int i = 2; i <= 10; ++i) {
        ahora = ahora.addMSecs(5);
        cartel_.CartelMostrar(cancelado, QStringLiteral("paso %1").arg(i));
    }
    EXPECT_EQ(lineas()[0], "paso 10");
    EXPECT_EQ(pintados, primero) << "45 ms later nothing more was painted";
    EXPECT_FALSE(cartel_.ventana()->updatesEnabled()) << "held until the interval is over";
    EXPECT_EQ(ui_.processEventsCalls(), pasadas) << "nor did the event loop run";
    ahora = ahora.addMSecs(5);
    cartel_.CartelMostrar(cancelado, "paso 11");
    EXPECT_GT(pintados, primero) << "50 ms after the last painting the next step paints";
    EXPECT_EQ(ui_.processEventsCalls(), pasadas + 1) << "and lets the event loop run";
    EXPECT_TRUE(cartel_.ventana()->updatesEnabled());

    // The timer paints lines held at the end of a pass, when no step comes.
    const int segundo = pintados;
    ahora = ahora.addMSecs(10);
    cartel_.CartelMostrar(cancelado, "paso 12");
    EXPECT_EQ(pintados, segundo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pintados > segundo; }, 60000));
    EXPECT_EQ(lineas()[0], "paso 12");
}

TEST_F(Cartel, AntesDelInicioSeCreaOcultoYLuegoMuestraEsasLineas) {
    bool cancelado = false;
    cartel_.CartelMostrar(cancelado, "preparando");
    ASSERT_NE(cartel_.ventana(), nullptr);
    EXPECT_FALSE(cartel_.ventana()->isVisible());
    EXPECT_FALSE(cancelar()->isVisibleTo(cartel_.ventana()));
    cartel_.CartelInicio("Titulo", 0);
    EXPECT_TRUE(cartel_.ventana()->isVisible());
    EXPECT_EQ(cartel_.ventana()->windowTitle(), "Titulo");
    EXPECT_EQ(lineas()[0], "preparando");
}

TEST_F(Cartel, ElBotonCancelarSoloCuandoSePermite) {
    const std::pair<int, bool> casos[] = {{0, false}, {-1, true}, {1, true}, {0, false}};
    for (const auto& [permite, visible] : casos) {
        cartel_.CartelInicio("x", permite);
        EXPECT_EQ(cancelar()->isVisible(), visible) << permite;
    }
    EXPECT_EQ(cancelar()->text(), "&Cancelar");
}

TEST_F(Cartel, CanceladoHastaCerrarYLimpioDespues) {
    bool cancelado = false;
    cartel_.CartelInicio("Grabando", 1);
    QTest::mouseClick(cancelar(), Qt::LeftButton);
    EXPECT_EQ(cancelar()->text(), "Abortado");
    for (int i = 0; i < 2; ++i) {
        cartel_.CartelMostrar(cancelado, "paso");
        EXPECT_TRUE(cancelado);
    }

    cartel_.CartelCerrar();
    EXPECT_EQ(cartel_.ventana(), nullptr);
    cartel_.CartelInicio("Otra vez", 1);
    cartel_.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(lineas(), (QStringList{"", "", ""}));
}

TEST_F(Cartel, LaAnimacionCorreCadaCienMilisegundos) {
    cartel_.CartelInicio("x", 0);
    const QTimer* reloj = cartel_.ventana()->findChild<QTimer*>("Timer1");
    ASSERT_NE(reloj, nullptr);
    EXPECT_TRUE(reloj->isActive());
    EXPECT_EQ(reloj->interval(), 100);
    EXPECT_FALSE(cartel_.ventana()->findChild<QLabel*>("Image1")->pixmap().isNull());
}

TEST_F(Cartel, SiempreVisibleNoMueveNiAgranda) {
    cartel_.CartelInicio("x", 0);
    const QRect lugar = cartel_.ventana()->geometry();
    cartel_.setSiempre_Visible(true);
    EXPECT_TRUE(cartel_.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(cartel_.ventana()->isVisible());
    cartel_.setSiempre_Visible(false);
    EXPECT_FALSE(cartel_.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(cartel_.ventana()->geometry(), lugar);
    EXPECT_TRUE(cartel_.ventana()->isVisible());
}

// A line that fits its label leaves the notice as designed; a longer one (a step names a long value or
// path) grows the labels and the window, about the same centre and within the screen, until every line
// shows whole; lines that fit again, or a new notice, give the designed window back.
TEST_F(Cartel, LasLineasLargasSeVenEnterasYLasQueCabenNoCambianNada) {
    bool cancelado = false;
    cartel_.CartelInicio("Grabando", 1);
    cartel_.CartelMostrar(cancelado, "Actualizando Datos", "CUENTA_CAJA", "TextBox");
    QWidget& v = *cartel_.ventana();
    const QRect disenada = v.geometry();
    const auto etiquetas = [&] {
        QList<QLabel*> l = v.findChildren<QLabel*>("LblCtrol");
        std::sort(l.begin(), l.end(), [](QLabel* a, QLabel* b) {
            return a->property("Index").toInt() < b->property("Index").toInt();
        });
        return l;
    };
    const auto lugares = [&] {
        QMap<QString, QRect> r;
        for (QWidget* w : v.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            r.insert(w->objectName() + w->property("Index").toString(), w->geometry());
        return r;
    };
    const QMap<QString, QRect> disenados = lugares();
    // Lines held back by the painting interval are fitted as they are painted: the operator sees no other.
    const auto mostrar = [&](auto&&... lineas) {
        cartel_.CartelMostrar(cancelado, lineas...);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v.updatesEnabled(); }, 60000)) << "never painted";
    };
    EXPECT_EQ(disenada.size(), QSize(523, 186));
    for (QLabel* l : etiquetas()) EXPECT_EQ(l->size(), QSize(521, 19));

    QString ruta = "C:\\Archivos de programa\\KV\\Sucursal Centro\\Imagenes\\ImagenesWeb\\";
    while (ruta.size() < 259) ruta += "articulo ";
    const QString largas[] = {ruta, ruta.left(60), QString(80, u'X')};
    for (const QString& larga : largas) {
        SCOPED_TRACE(larga.size());
        mostrar("Actualizando Datos", larga, "TextBox");
        EXPECT_NE(v.size(), disenada.size());
        EXPECT_TRUE(v.width() >= disenada.width() && v.height() >= disenada.height());
        const QRect pantalla = v.screen()->availableGeometry();
        EXPECT_TRUE(pantalla.contains(v.geometry())) << v.width() << "x" << v.height();
        EXPECT_LE((v.geometry().center() - disenada.center()).manhattanLength(), 2);
        for (QLabel* l : etiquetas())
            EXPECT_EQ(testsupport::recorteDelTexto(*l), QString()) << l->text().toStdString();
        // The animation and the button stay below the lines and inside the window.
        const QList<QLabel*> l = etiquetas();
        for (const char* nombre : {"Image1", "CmdDisplayCancelar"}) {
            auto* w = v.findChild<QWidget*>(nombre);
            EXPECT_GE(w->y(), l[2]->geometry().bottom()) << nombre;
            EXPECT_TRUE(v.rect().contains(w->geometry())) << nombre;
        }
    }

    mostrar("Actualizando Datos", "CUENTA_CAJA", "TextBox");
    EXPECT_EQ(v.geometry(), disenada);
    EXPECT_EQ(lugares(), disenados);

    cartel_.CartelMostrar(cancelado, std::nullopt, ruta);
    cartel_.CartelCerrar();
    cartel_.CartelInicio("Cargando", 0);
    EXPECT_EQ(cartel_.ventana()->geometry(), disenada);
    EXPECT_EQ(lugares(), disenados);
}

TEST_F(Cartel, CerrarSinCartelNoHaceNada) {
    cartel_.CartelCerrar();
    EXPECT_EQ(cartel_.ventana(), nullptr);
}

TEST_F(Cartel, NoMuestraContrasenas) {
    bool cancelado = false;
    cartel_.CartelMostrar(cancelado, "Conectando PROVIDER=SQLOLEDB;Server=s;UId=sa;Pwd=Secreta1;");
    EXPECT_FALSE(lineas()[0].contains("Secreta1"));
    EXPECT_TRUE(lineas()[0].startsWith("Conectando"));
}

TEST(CartelCompartido, EsUnoSolo) { EXPECT_EQ(&kv::gCartel(), &kv::gCartel()); }

// A closed notice keeps its window for the next one. These compare a notice reopened on a window that
// went through everything a notice can go through with a notice on a window never used, state by state:
// whatever the reuse forgets to put back shows up as a line of difference.

QString textoPaleta(const QPalette& p) {
    QString t = QString::number(quint64(p.resolveMask()), 16);
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int rol = 0; rol < QPalette::NColorRoles; ++rol)
            t += ' ' + p.color(grupo, QPalette::ColorRole(rol)).name(QColor::HexArgb);
    return t;
}

// Everything a user or a caller can see of a notice window and what it holds, one line each.
QStringList estadoDe(const QWidget* v) {
    QStringList e;
    e << "titulo " + v->windowTitle() << QStringLiteral("visible %1").arg(v->isVisible())
      << QStringLiteral("lugar %1,%2 %3x%4").arg(v->x()).arg(v->y()).arg(v->width()).arg(v->height())
      << QStringLiteral("banderas %1").arg(int(v->windowFlags()), 0, 16)
      << QStringLiteral("opacidad %1").arg(v->windowOpacity())
      << QStringLiteral("actualiza %1").arg(v->updatesEnabled())
      << "foco " + (v->focusWidget() ? v->focusWidget()->objectName() : QStringLiteral("-"))
      << "paleta " + textoPaleta(v->palette()) << "letra " + v->font().toString()
      << QStringLiteral("fondo %1").arg(v->autoFillBackground());
    for (const QWidget* w : v->findChildren<QWidget*>()) {
        const QString quien = w->objectName() + w->property("Index").toString() + ' ';
        e << quien + QStringLiteral("visible %1 ocupado %2").arg(w->isVisibleTo(v)).arg(w->hasFocus())
          << quien + "paleta " + textoPaleta(w->palette()) << quien + "letra " + w->font().toString()
          << quien + QStringLiteral("propias %1 %2 fondo %3")
                         .arg(w->testAttribute(Qt::WA_SetPalette))
                         .arg(w->testAttribute(Qt::WA_SetFont))
                         .arg(w->autoFillBackground());
        if (auto* l = qobject_cast<const QLabel*>(w))
            e << quien + "texto " + l->text() + QStringLiteral(" cuadro %1").arg(l->pixmap().cacheKey());
        if (auto* b = qobject_cast<const QPushButton*>(w))
            e << quien + "texto " + b->text() +
                     QStringLiteral(" plano %1 hundido %2").arg(b->isFlat()).arg(b->isDown());
    }
    // The painting timer's interval is set at each start; whether it runs is what matters.
    for (const QTimer* t : v->findChildren<QTimer*>()) {
        e << t->objectName() + QStringLiteral(" reloj %1").arg(t->isActive());
        if (!t->objectName().isEmpty()) e << t->objectName() + QStringLiteral(" cada %1").arg(t->interval());
    }
    return e;
}

// The lines where the used window differs from the new one (the whole lists would bury them).
QStringList diferencias(const QWidget* usada, const QWidget* nueva) {
    const QStringList a = estadoDe(usada);
    const QStringList b = estadoDe(nueva);
    QStringList d;
    if (a.size() != b.size()) d << QStringLiteral("%1 lines against %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) d << "used: " + a[i] + "\n new: " + b[i];
    return d;
}

// A program folder whose INI the tests rewrite between notices: the user may change the style while
// no notice is up, and the next one must show the new style as a new window would.
class CartelReusado : public Cartel {
protected:
    CartelReusado() {
        kv::gDB().gDBName = "demo";
        kv::setNombreEjecutable("KV000VT"); // another program of the suite: the styling sets fonts too
    }
    ~CartelReusado() override { testsupport::reiniciarPrograma(); }

    void estilo(int numero, const QString& fuente, int puntos) {
        QFile f(dir_.filePath("KV000mn.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[ANA_DEMOStyles]\r\nStyles=%1\r\n[ANA_DEMOFont]\r\nFont=%2\r\n"
                               "[ANA_DEMOFontSize]\r\nFontSize=%3\r\n")
                    .arg(numero)
                    .arg(fuente)
                    .arg(puntos)
                    .toUtf8());
    }

    // Leaves cartel_ closed after all it can go through: a style that changes what the styling finds
    // next time (a font over 12 points stays as it is, a dark palette), the animation some frames on,
    // the button holding the focus and pressed (and, when cancelling, pressed before: a caption the
    // styling reads), lines given, a painting held back, above all other windows.
    void usarYCerrar(bool cancelando) {
        estilo(1, "Arial", 14);
        bool cancelado = false;
        cartel_.CartelInicio("Primero", 1);
        for (int i = 0; i < 5; ++i) avanzarAnimacion(cartel_);
        if (cancelando) QTest::mouseClick(cancelar(), Qt::LeftButton);
        cancelar()->setFocus();
        cancelar()->setDown(true);
        cartel_.CartelMostrar(cancelado, "uno", "dos", "tres");
        cartel_.CartelMostrar(cancelado, "cuatro");
        ASSERT_EQ(cancelado, cancelando);
        ASSERT_FALSE(cartel_.ventana()->updatesEnabled()) << "a painting is held back";
        cartel_.setSiempre_Visible(true);
        cartel_.CartelCerrar();
        estilo(0, "Tahoma", 10);
    }

    static void avanzarAnimacion(const kv::Dll_Display& cartel) {
        QTimer* reloj = cartel.ventana()->findChild<QTimer*>("Timer1");
        ASSERT_TRUE(QMetaObject::invokeMethod(reloj, "timeout"));
    }

    QTemporaryDir dir_;
    testsupport::Entorno carpeta_{"KV000MN_DIR", dir_.path()};
    testsupport::Entorno usuario_{"USERNAME", "ana"};
};

TEST_F(CartelReusado, CerradoQuedaOcultoYQuietoYNadieLoEncuentra) {
    cartel_.CartelInicio("Grabando", 1);
    QPointer<QWidget> ventana = cartel_.ventana();
    bool cancelado = false;
    for (int i = 0; i < 5; ++i) cartel_.CartelMostrar(cancelado, QString::number(i));
    cartel_.CartelCerrar();

    EXPECT_EQ(cartel_.ventana(), nullptr);
    ASSERT_FALSE(ventana.isNull()) << "kept for the next notice";
    EXPECT_FALSE(ventana->isVisible());
    for (const QTimer* t : ventana->findChildren<QTimer*>())
        EXPECT_FALSE(t->isActive()) << "no work while closed";
    // Its timers are stopped: only what is already queued could show it again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ventana->isVisible());
    cartel_.CartelCerrar();
    EXPECT_EQ(cartel_.ventana(), nullptr);

    cartel_.CartelInicio("Otra vez", 0);
    EXPECT_EQ(cartel_.ventana(), ventana.data()) << "the same window, not a new one";
    EXPECT_TRUE(ventana->isVisible());
}

// Each way a notice can start again, on the used window and on a new one.
TEST_F(CartelReusado, ReabiertoEsComoUnoNuevo) {
    struct Caso {
        const char* nombre;
        std::function<void(kv::Dll_Display&)> abrir;
    };
    const Caso casos[] = {
        {"inicio sin cancelar", [](kv::Dll_Display& c) { c.CartelInicio("Segundo", 0); }},
        {"inicio con cancelar", [](kv::Dll_Display& c) { c.CartelInicio("Segundo", -1); }},
        {"lineas antes del inicio",
         [](kv::Dll_Display& c) {
             bool cancelado = true;
             c.CartelMostrar(cancelado, std::nullopt, "preparando");
             EXPECT_FALSE(cancelado);
         }},
        {"siempre visible", [](kv::Dll_Display& c) { c.setSiempre_Visible(true); }},
    };
    for (const bool cancelando : {true, false}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nombre);
            SCOPED_TRACE(cancelando ? "cancelled" : "not cancelled");
            usarYCerrar(cancelando);
            caso.abrir(cartel_);
            kv::Dll_Display nuevo;
            caso.abrir(nuevo);
            ASSERT_NE(cartel_.ventana(), nullptr);
            EXPECT_EQ(diferencias(cartel_.ventana(), nuevo.ventana()), QStringList());

            // Nothing is cancelled, and the step paints or waits as on the new window: at once when it is the
            // first (the interval starts anew), held when it follows lines given just before.
            bool cancelado = true;
            cartel_.CartelMostrar(cancelado, "paso");
            EXPECT_FALSE(cancelado);
            nuevo.CartelMostrar(cancelado, "paso");
            EXPECT_EQ(diferencias(cartel_.ventana(), nuevo.ventana()), QStringList());

            // The animation goes on from its first frame.
            avanzarAnimacion(cartel_);
            avanzarAnimacion(nuevo);
            EXPECT_EQ(diferencias(cartel_.ventana(), nuevo.ventana()), QStringList());
            cartel_.CartelCerrar();
        }
    }
}

TEST_F(CartelReusado, LaVentanaSeReusaYTerminaConElCartel) {
    QPointer<QWidget> ventana;
    {
        kv::Dll_Display cartel;
        for (int i = 0; i < 3; ++i) {
            cartel.CartelInicio("x", 0);
            if (i == 0) ventana = cartel.ventana();
            EXPECT_EQ(cartel.ventana(), ventana.data());
            cartel.CartelCerrar();
        }
        ASSERT_FALSE(ventana.isNull());
    }
    EXPECT_TRUE(ventana.isNull()) << "a closed notice's window goes with it";
}

} // namespace
