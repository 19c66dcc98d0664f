// Every window of the program inside the screen with larger letters and on a smaller screen: the windows
// are the ones the program shows from each of its starts (the login, the settings form, the wizard, the
// advanced editor) and from every button of those and every lookup of their boxes, as a person opens them,
// each shown on every screen of the offscreen platform that test_ventanas_escalas sets up (1366x768 at
// scale 1, 1.5 and 2, 1024x768 at scale 1). Each opens with its frame inside the screen and every button it
// shows, on every page of its tabs, either inside the window or inside a scroll area, where it can be
// reached.

#include "EnLaPantalla.h"
#include "VentanasDeLaDemo.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "app/frmAcceso.h"
#include "config/MsgBoxTemporal.h"
#include "platform/ui/QtInteraction.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/Recortes.h"
#include "support/TextoEntero.h"
#include "support/VentanasX.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtMath>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace kv;

namespace {

// A start of the program: its window, and the buttons that leave it (they end the program or
// hand over to another start, which is swept on its own).
struct Inicio {
    const char* nombre;
    std::function<std::unique_ptr<QWidget>()> ventana;
    QStringList salidas;
};

// What a window showed on one screen.
struct Medida {
    QString ventana;
    QString pantalla;
    QSize tamano; // with its frame
    bool dentro = false;
    QStringList fuera;  // buttons neither inside the window nor inside a scroll area
    QStringList cortes; // texts cut, on any page of its tabs (testsupport::cortesDeLaVentana)
    QString foco;       // where the focus is as it opens, when that is a page's scroll area
};

class Escalas : public VentanasDeLaDemo {
protected:
    static QString nombreDe(const QWidget& w) {
        const QString nombre =
            w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        return w.windowTitle().isEmpty() ? nombre : nombre + QStringLiteral(" \"") + w.windowTitle() + u'"';
    }

    static QString pantallaDe(const QScreen& s) {
        return QStringLiteral("%1x%2 x%3")
            .arg(int(s.geometry().width() * s.devicePixelRatio()))
            .arg(int(s.geometry().height() * s.devicePixelRatio()))
            .arg(s.devicePixelRatio());
    }

    // The window's visible buttons that lie beyond its edge and in no scroll area: a person cannot reach
    // them.
    static QStringList botonesFuera(QWidget& w) {
        QStringList fuera;
        const QRect ventana = w.rect();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->window() != &w || qobject_cast<QTabBar*>(b->parentWidget())) continue;
            bool desplazado = false;
            for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p)) desplazado = true;
            if (desplazado) continue;
            const QRect lugar(b->mapTo(&w, QPoint()), b->size());
            if (!ventana.contains(lugar)) fuera << (b->objectName() + QStringLiteral(" ") + b->text());
        }
        return fuera;
    }

    // The scroll areas of the window that hold fields and take the keyboard themselves: Tab stops on them,
    // where nothing shows the focus.
    static QStringList tabEnAreas(QWidget& w) {
        QStringList areas;
        for (QScrollArea* area : w.findChildren<QScrollArea*>()) {
            if (!area->isVisible() || area->window() != &w || !(area->focusPolicy() & Qt::TabFocus) ||
                !area->widget())
                continue;
            for (QWidget* campo : area->widget()->findChildren<QWidget*>())
                if (campo->focusPolicy() & Qt::TabFocus) {
                    areas << area->objectName() + QStringLiteral(": Tab stops on the area that scrolls ") +
                                 area->widget()->objectName();
                    break;
                }
        }
        return areas;
    }

    // Measures the window where it stands, on every page of its tabs when `paginas`.
    Medida medir(QWidget& w, bool paginas) {
        Medida m;
        m.ventana = nombreDe(w);
        m.pantalla = pantallaDe(*w.screen());
        const QRect conMarco = w.geometry().marginsAdded(ui::frameOf(w));
        m.tamano = conMarco.size() * w.screen()->devicePixelRatio();
        m.dentro = w.screen()->availableGeometry().contains(conMarco);
        m.fuera = botonesFuera(w);
        // The keyboard starts on the window's first field, never on the area that scrolls its page:
        // there nothing shows the focus, and the first Tab only moves it to where it should have been.
        if (auto* area = qobject_cast<QScrollArea*>(w.focusWidget())) m.foco = area->objectName();
        m.cortes = testsupport::cortesDeLaVentana(w);
        m.cortes << tabEnAreas(w);
        if (paginas) {
            for (QTabWidget* pestanas : w.findChildren<QTabWidget*>()) {
                if (pestanas->window() != &w) continue;
                for (int i = 0; i < pestanas->count(); ++i) {
                    for (QWidget* p = pestanas->widget(i); p && p != &w; p = p->parentWidget()) {
                        auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget());
                        auto* tabs = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
                        if (tabs) tabs->setCurrentWidget(p);
                    }
                    QApplication::processEvents();
                    m.fuera << botonesFuera(w);
                    m.cortes << testsupport::cortesDeLaVentana(w);
                }
            }
            m.fuera.removeDuplicates();
            m.cortes.removeDuplicates();
        }
        return m;
    }

    // Shows the start on the screen, measures it, and opens every window it opens: each is shown on the
    // same screen, measured once its placement has settled, and closed again.
    void barrer(const Inicio& inicio, QScreen* pantalla) {
        std::unique_ptr<QWidget> ventana = inicio.ventana();
        QSet<QWidget*> vistas;
        EnLaPantalla mudanza(pantalla);
        ventana->setScreen(pantalla);
        ventana->move(pantalla->availableGeometry().topLeft());
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get(), 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(*ventana); }, 60000));

        // Windows opened meanwhile are measured as they settle and closed: a question by its escape button,
        // a window by Esc, then its close box, then hidden (a window that asks before it closes).
        QHash<QWidget*, int> intentos;
        QSet<QWidget*> medidas; // measured on every page of its tabs: the closer may close it
        QTimer cerrador;
        QObject::connect(&cerrador, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == ventana.get()) {
                w = nullptr;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && t != ventana.get() && t->isWindow() &&
                        !t->windowFlags().testFlag(Qt::FramelessWindowHint))
                        w = t;
            }
            if (!w || ui::placementWatched(*w)) return;
            if (!vistas.contains(w)) {
                // Measured from a timer of its own: a page brought forward may ask something, and the
                // closer answers that meanwhile.
                vistas.insert(w);
                QTimer::singleShot(0, w, [&, w] {
                    medidas_ << medir(*w, true);
                    medidas.insert(w);
                });
                return;
            }
            if (!medidas.contains(w)) return;
            const int intento = ++intentos[w];
            if (auto* caja = qobject_cast<QMessageBox*>(w)) {
                // Any answer but a retry, which would ask again for ever.
                QAbstractButton* salida = caja->escapeButton();
                for (QAbstractButton* b : caja->buttons())
                    if (!salida || salida->text() == QLatin1String("Reintentar"))
                        if (b->text() != QLatin1String("Reintentar")) salida = b;
                if (salida) salida->click();
            } else if (intento == 1) {
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
            } else if (intento == 2) {
                w->close();
            } else {
                w->hide();
            }
        });
        cerrador.start(10);
        // The boxes the actions open are the closer's while it runs, and nobody's before or after.
        std::optional<testsupport::Contestador> contestador(std::in_place);

        medidas_ << medir(*ventana, true);
        QList<QPointer<QWidget>> objetivos;
        for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
            if ((qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) &&
                !qobject_cast<QTabBar*>(b->parentWidget()) && !inicio.salidas.contains(b->objectName()))
                objetivos << b;
        for (QLineEdit* caja : ventana->findChildren<QLineEdit*>())
            if (!caja->property("Tag").toString().trimmed().isEmpty()) objetivos << caja;
        for (const QPointer<QWidget>& objetivo : objetivos) {
            if (!objetivo || !objetivo->isEnabled() || !ventana->isVisible()) continue;
            if (auto* boton = qobject_cast<QAbstractButton*>(objetivo.data())) {
                boton->click();
            } else {
                objetivo->setFocus();
                QTest::keyClick(objetivo, Qt::Key_F5);
            }
            // Whatever the action opened is closed before the next.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    for (QWidget* t : QApplication::topLevelWidgets())
                        if (t->isVisible() && t != ventana.get() &&
                            !t->windowFlags().testFlag(Qt::FramelessWindowHint))
                            return false;
                    return true;
                },
                60000))
                << objetivo->objectName().toStdString();
        }
        cerrador.stop();
        contestador.reset();
        ventana->hide();
    }

    QList<Medida> medidas_;
};

TEST_F(Escalas, CadaVentanaDentroDeCadaPantalla) {
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    if (pantallas.size() < 2) GTEST_SKIP() << "runs on the screens test_ventanas_escalas sets up";
    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    const Inicio inicios[] = {
        {"Acceso",
         [] { return std::make_unique<frmAcceso>(); },
         {QStringLiteral("bcAceptar"), QStringLiteral("bcCancelar"), QStringLiteral("CmdLineaComando")}},
        {"Formulario",
         [] {
             auto f = std::make_unique<FrmConfiguracionPro>();
             f->Form_Load();
             return f;
         },
         {QStringLiteral("CmdAceptar"), QStringLiteral("cmdCancelar"), QStringLiteral("CmdAvanzado"),
          QStringLiteral("cmdAsisitente"), QStringLiteral("CmdModoBasico")}},
        {"Asistente",
         [] {
             auto a = std::make_unique<wizard::FrmAsistenteConfig>();
             a->Form_Load();
             return a;
         },
         {QStringLiteral("cmdAceptar"), QStringLiteral("CmdCancelar"), QStringLiteral("CmdModoBasico")}},
        {"Avanzado",
         [] {
             auto a = std::make_unique<settings::FrmConfigAvanzado>();
             a->Form_Load();
             return a;
         },
         {QStringLiteral("CmdSalir"), QStringLiteral("CmdModoBasico"), QStringLiteral("CmdGrabar")}},
    };
    for (QScreen* pantalla : pantallas)
        for (const Inicio& inicio : inicios) {
            SCOPED_TRACE(inicio.nombre);
            barrer(inicio, pantalla);
        }
    ui::setInteraction(&anterior);

    QStringList fallas;
    // The table: one row per window, one column per screen, each cell whole ("entera") or the number of
    // its faults; a window shown several times on a screen counts all its showings.
    QStringList filas;
    QStringList columnas;
    QHash<QString, int> faltas; // window \t screen -> faults
    for (const Medida& m : medidas_) {
        const bool entera = m.dentro && m.fuera.isEmpty() && m.cortes.isEmpty() && m.foco.isEmpty();
        std::printf("ventana\t%s\t%s\t%dx%d\t%s\t%s\n", qPrintable(m.ventana), qPrintable(m.pantalla),
                    m.tamano.width(), m.tamano.height(), m.dentro && m.fuera.isEmpty() ? "dentro" : "fuera",
                    entera ? "entera" : "cortada");
        if (!filas.contains(m.ventana)) filas << m.ventana;
        if (!columnas.contains(m.pantalla)) columnas << m.pantalla;
        faltas[m.ventana + u'\t' + m.pantalla] +=
            int(!m.dentro) + int(m.fuera.size()) + int(m.cortes.size()) + int(!m.foco.isEmpty());
        if (!m.dentro)
            fallas << QStringLiteral("%1 on %2: %3x%4 beyond the screen")
                          .arg(m.ventana, m.pantalla)
                          .arg(m.tamano.width())
                          .arg(m.tamano.height());
        if (!m.fuera.isEmpty())
            fallas << QStringLiteral("%1 on %2: out of reach: %3")
                          .arg(m.ventana, m.pantalla, m.fuera.join(", "));
        for (const QString& corte : m.cortes)
            fallas << QStringLiteral("%1 on %2: %3").arg(m.ventana, m.pantalla, corte);
        if (!m.foco.isEmpty())
            fallas << QStringLiteral("%1 on %2: opens with the focus on its scroll area %3")
                          .arg(m.ventana, m.pantalla, m.foco);
    }
    std::printf("tabla\tventana");
    for (const QString& c : std::as_const(columnas)) std::printf("\t%s", qPrintable(c));
    std::printf("\n");
    for (const QString& f : std::as_const(filas)) {
        std::printf("tabla\t%s", qPrintable(f));
        for (const QString& c : std::as_const(columnas)) {
            const auto it = faltas.constFind(f + u'\t' + c);
            if (it == faltas.constEnd())
                std::printf("\t-");
            else if (*it == 0)
                std::printf("\tentera");
            else
                std::printf("\t%d cortes", *it);
        }
        std::printf("\n");
    }
    fallas.removeDuplicates();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// Every box of the window narrower or lower than its own size hint (as far as its largest size lets it
// grow): a box squeezed so shows only part of its text ("0,00" as "),00").
QStringList apretadas(QWidget& w) {
    QStringList lista;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const bool caja =
            qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c);
        if (!caja || !c->isVisible() || c->window() != &w || qobject_cast<QComboBox*>(c->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(c->parentWidget()))
            continue;
        // Only what the window's scrolling holds: a page that scrolls of its own sets its boxes' widths.
        const QAbstractScrollArea* area = nullptr;
        for (QWidget* p = c->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area || area->objectName() != QLatin1String("AreaVentana")) continue;
        const QSize quiere = c->sizeHint().boundedTo(c->maximumSize());
        if (c->width() < quiere.width() || c->height() < quiere.height())
            lista << QStringLiteral("%1 %2x%3 of %4x%5")
                         .arg(c->objectName())
                         .arg(c->width())
                         .arg(c->height())
                         .arg(quiere.width())
                         .arg(quiere.height());
    }
    return lista;
}

// The frame around the window: as the window manager says it once it has framed the window, else as
// the program takes it.
QMargins marcoDe(QWidget& w) {
    if (testsupport::x11::gestor().isEmpty()) return ui::frameOf(w);
    // The manager says it in the screen's pixels; the window's place is in Qt's, larger letters apart.
    std::optional<QMargins> marco;
    (void)QTest::qWaitFor([&] { return (marco = testsupport::x11::marco(w)).has_value(); }, 60000);
    if (!marco) return ui::frameOf(w);
    const qreal escala = w.devicePixelRatio();
    return QMargins(qCeil(marco->left() / escala), qCeil(marco->top() / escala),
                    qCeil(marco->right() / escala), qCeil(marco->bottom() / escala));
}

// Where the window stands on its screen once its placement has settled, with its frame, and what does not
// hold there: beyond the screen, a box squeezed.
struct Puesta {
    QRect conMarco;
    QStringList fallas;
};
Puesta puestaDe(QWidget& w) {
    Puesta p;
    if (!QTest::qWaitFor([&] { return !ui::placementWatched(w); }, 60000))
        p.fallas << QStringLiteral("never settled");
    if (!testsupport::x11::gestor().isEmpty() && !testsupport::x11::trasElGestor(w))
        p.fallas << QStringLiteral("the window manager never answered");
    p.conMarco = w.geometry().marginsAdded(marcoDe(w));
    const QRect sitio = w.screen()->availableGeometry();
    if (!sitio.contains(p.conMarco))
        p.fallas << QStringLiteral("%1,%2 %3x%4 with its frame, beyond the screen's %5x%6")
                        .arg(p.conMarco.x())
                        .arg(p.conMarco.y())
                        .arg(p.conMarco.width())
                        .arg(p.conMarco.height())
                        .arg(sitio.width())
                        .arg(sitio.height());
    // As the X server holds it: at a scale that is not whole, Qt's pixels round each on its own (the
    // room, the window's place and size, the frame), and a pixel past the edge shows only here.
    if (const auto px = testsupport::x11::enPixeles(w); px && !px->sitio.contains(px->conMarco))
        p.fallas << QStringLiteral("%1,%2 %3x%4 with its frame in the screen's pixels, beyond %5,%6 %7x%8")
                        .arg(px->conMarco.x())
                        .arg(px->conMarco.y())
                        .arg(px->conMarco.width())
                        .arg(px->conMarco.height())
                        .arg(px->sitio.x())
                        .arg(px->sitio.y())
                        .arg(px->sitio.width())
                        .arg(px->sitio.height());
    const QStringList cajas = apretadas(w);
    if (!cajas.isEmpty()) p.fallas << QStringLiteral("squeezed: ") + cajas.join(QStringLiteral(", "));
    return p;
}

// The windows that scroll where the room is short (larger letters, a smaller screen): the settings form,
// the wizard and "Configuracion APP Ingresos", opened twice from the form's button as a person opens it.
// Each lies inside the screen with the frame its window manager gives it, measured once known, no box
// of theirs is squeezed below its own size, and the window opened again stands where it stood. Run on
// every screen of test_ventanas_escalas, and on virtual displays with each window manager at larger
// letters and on smaller screens.
TEST_F(Escalas, VentanasQueSeDesplazanSinApretar) {
    // The test answers the entrance-fees window itself, from its own timer, once it has looked at it.
    const testsupport::Contestador contestador;
    QStringList fallas;
    for (QScreen* pantalla : QGuiApplication::screens()) {
        const QString donde = pantallaDe(*pantalla);
        EnLaPantalla mudanza(pantalla);
        {
            wizard::FrmAsistenteConfig asistente;
            asistente.Form_Load();
            asistente.setScreen(pantalla);
            asistente.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&asistente, 60000));
            for (const QString& f : puestaDe(asistente).fallas)
                fallas << donde + QStringLiteral(" wizard: ") + f;
            asistente.hide();
        }
        FrmConfiguracionPro frm;
        frm.Form_Load();
        frm.setScreen(pantalla);
        frm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm, 60000));
        for (const QString& f : puestaDe(frm).fallas) fallas << donde + QStringLiteral(" form: ") + f;
        std::optional<QRect> primera;
        for (int vez = 1; vez <= 2; ++vez) {
            bool vista = false;
            // Looked at while it waits for the operator, then left by its "Cancelar"; a window that never
            // shows is said, and whatever modal window shows instead is closed, so nothing waits for ever.
            QTimer::singleShot(0, &frm, [&] {
                QWidget* ingresos = nullptr;
                (void)QTest::qWaitFor(
                    [&] {
                        ingresos = QApplication::activeModalWidget();
                        return ingresos && ingresos->objectName() == QLatin1String("frmConfigAppIngresos");
                    },
                    60000);
                if (!ingresos || ingresos->objectName() != QLatin1String("frmConfigAppIngresos")) {
                    if (ingresos) ingresos->close();
                    return;
                }
                vista = true;
                const Puesta p = puestaDe(*ingresos);
                for (const QString& f : p.fallas)
                    fallas << donde + QStringLiteral(" ingresos %1: ").arg(vez) + f;
                if (!primera)
                    primera = p.conMarco;
                else if (primera->topLeft() != p.conMarco.topLeft()) // its size may round otherwise at 1.5
                    fallas << donde + QStringLiteral(
                                          " ingresos opened again at %1,%2 %3x%4, first at %5,%6 %7x%8")
                                          .arg(p.conMarco.x())
                                          .arg(p.conMarco.y())
                                          .arg(p.conMarco.width())
                                          .arg(p.conMarco.height())
                                          .arg(primera->x())
                                          .arg(primera->y())
                                          .arg(primera->width())
                                          .arg(primera->height());
                ingresos->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
            });
            frm.formulario().cmdConfigIngresos->click();
            if (!vista) fallas << donde + QStringLiteral(" ingresos %1 never showed").arg(vez);
        }
        frm.hide();
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// The file and folder dialogs as the window manager maps them, at larger letters too: inside the screen
// with their frame. What the window tells the manager of its sizes (WM_NORMAL_HINTS) never has a negative
// base size, from which a manager that steps sizes by the resize increment (fluxbox) computed a window of
// 65534x65534.
TEST_F(Escalas, DialogosDeArchivosDentroDeLaPantalla) {
    // The test answers each dialog itself, from its own timer, once it has looked at it.
    const testsupport::Contestador contestador;
    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    const std::pair<const char*, std::function<void()>> dialogos[] = {
        {"abrir",
         [&] { (void)real.openFileName(QStringLiteral("Abrir"), QStringLiteral("Imagenes|*.bmp")); }},
        {"guardar",
         [&] { (void)real.saveFileName(QStringLiteral("Guardar"), QStringLiteral("Texto|*.txt")); }},
        {"carpeta", [&] { (void)real.folder(QStringLiteral("Carpeta")); }},
    };
    QStringList fallas;
    for (QScreen* pantalla : QGuiApplication::screens()) {
        const QString donde = pantallaDe(*pantalla);
        EnLaPantalla mudanza(pantalla);
        for (const auto& [nombre, abrir] : dialogos) {
            bool visto = false;
            // Looked at while it waits, then cancelled; a dialog that never shows is said, and whatever
            // modal window shows instead is closed, so nothing waits for ever.
            QTimer::singleShot(0, [&, nombre = nombre] {
                QWidget* dialogo = nullptr;
                (void)QTest::qWaitFor(
                    [&] { return (dialogo = QApplication::activeModalWidget()) != nullptr; }, 60000);
                if (!dialogo) return;
                visto = qobject_cast<QDialog*>(dialogo) != nullptr;
                for (const QString& f : puestaDe(*dialogo).fallas)
                    fallas << donde + u' ' + QLatin1String(nombre) + QStringLiteral(": ") + f;
                if (const auto pistas = testsupport::x11::propiedad(*dialogo, "WM_NORMAL_HINTS");
                    pistas && pistas->size() >= 17 && ((*pistas)[0] & 256) != 0) {
                    const auto base = [&](size_t i) { return static_cast<int32_t>((*pistas)[i]); };
                    if (base(15) < 0 || base(16) < 0)
                        fallas << donde + u' ' + QLatin1String(nombre) +
                                      QStringLiteral(": base size %1x%2 told to the window manager")
                                          .arg(base(15))
                                          .arg(base(16));
                }
                if (auto* d = qobject_cast<QDialog*>(dialogo))
                    d->reject();
                else
                    dialogo->close();
            });
            abrir();
            if (!visto) fallas << donde + u' ' + QLatin1String(nombre) + QStringLiteral(" never showed");
        }
    }
    ui::setInteraction(&anterior);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// The temporary notice, made while no window of the program is active (it opens on the first screen) and
// shown on each screen: it narrows to the screen it shows on, its message wrapping there, and shows whole
// inside it.
TEST_F(Escalas, AvisoTemporalDentroDeCadaPantalla) {
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    if (pantallas.size() < 2) GTEST_SKIP() << "runs on the screens test_ventanas_escalas sets up";
    const QString texto = QStringLiteral("No se pudo guardar la configuración de Mercado Pago Point.");
    for (QScreen* pantalla : pantallas) {
        SCOPED_TRACE(qPrintable(pantallaDe(*pantalla)));
        FrmMsgBox aviso(QStringLiteral("ATENCION"), texto, 0, 48);
        EnLaPantalla mudanza(pantalla);
        aviso.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&aviso, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(aviso); }, 60000));
        ASSERT_EQ(aviso.screen(), pantalla);
        const QRect conMarco = aviso.geometry().marginsAdded(ui::frameOf(aviso));
        EXPECT_TRUE(pantalla->availableGeometry().contains(conMarco))
            << conMarco.width() << "x" << conMarco.height() << " on " << qPrintable(pantallaDe(*pantalla));
        EXPECT_EQ(testsupport::cortesDeLaVentana(aviso).join(u'\n'), QString());
        aviso.hide();
    }
}

// A message taller than the screen, a folder's path with no space in it (the box of a folder that could not
// be made): on every screen the box lies inside the screen and shows the text whole, its lines broken
// within the box's width, a long path too, scrolling down and never sideways.
TEST_F(Escalas, MensajeMasAltoQueLaPantalla) {
    const QList<QScreen*> pantallas = QGuiApplication::screens();
    if (pantallas.size() < 2) GTEST_SKIP() << "runs on the screens test_ventanas_escalas sets up";
    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    const auto carpeta = [](int largo) {
        QString ruta = QStringLiteral("/home/operador");
        for (int i = 0; ruta.size() < largo; ++i) ruta += QStringLiteral("/Imagenes%1").arg(i);
        return ruta.left(largo);
    };
    for (QScreen* pantalla : pantallas)
        for (const int largo : {784, 1594}) {
            const QString texto = QStringLiteral("Error 75: No se pudo crear la carpeta ") + carpeta(largo);
            SCOPED_TRACE(qPrintable(pantallaDe(*pantalla) + QStringLiteral(", %1 characters").arg(largo)));
            EnLaPantalla mudanza(pantalla);
            bool vista = false;
            // Answered where it waits: a box that is not the one shown, or a check that stops, fails the test
            // and the guard closes the box, instead of leaving it open with nothing to answer it.
            const testsupport::Contestador contestador([&](QWidget& ventana) {
                auto* caja = qobject_cast<QMessageBox*>(&ventana);
                ASSERT_NE(caja, nullptr) << testsupport::describirVentana(ventana).toStdString();
                vista = true;
                ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(*caja); }, 60000));
                EXPECT_EQ(caja->screen(), pantalla);
                auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(etiqueta, nullptr);
                EXPECT_EQ(testsupport::recorteDelTexto(*etiqueta, true), QString());
                EXPECT_EQ(testsupport::fueraDeLaPantalla(*caja), QString());
                EXPECT_TRUE(pantalla->availableGeometry().contains(
                    caja->geometry().marginsAdded(ui::frameOf(*caja))));
                EXPECT_TRUE(botonesFuera(*caja).isEmpty()) << botonesFuera(*caja).join(u' ').toStdString();
                // Shown in lines, not in one: nothing in the box scrolls sideways, and what shows the text
                // shows several of its lines.
                for (QAbstractScrollArea* area : caja->findChildren<QAbstractScrollArea*>())
                    EXPECT_FALSE(area->isVisible() && area->horizontalScrollBar()->isVisible())
                        << "the text scrolls sideways";
                QWidget* muestra = etiqueta;
                for (QWidget* p = etiqueta; p && p != caja; p = p->parentWidget())
                    if (qobject_cast<QAbstractScrollArea*>(p)) muestra = p;
                if (auto* vista = caja->findChild<QTextEdit*>(QStringLiteral("AreaMensaje"))) muestra = vista;
                EXPECT_TRUE(muestra->isVisible());
                EXPECT_GE(muestra->height(), 3 * etiqueta->fontMetrics().lineSpacing())
                    << "the text shows in " << muestra->height() << " px";
                // A text view in the label's place breaks the path.
                if (auto* texto = caja->findChild<QTextEdit*>(QStringLiteral("AreaMensaje"))) {
                    EXPECT_GT(texto->document()->size().height(), 2 * texto->fontMetrics().lineSpacing());
                    EXPECT_FALSE(texto->horizontalScrollBar()->isVisible());
                }
                std::printf("mensaje\t%d\t%s\t%dx%d\n", int(caja->text().size()),
                            qPrintable(pantallaDe(*pantalla)), caja->width(), caja->height());
                caja->buttons().first()->click();
            });
            real.messageBox(texto, ui::kOkOnly | ui::kCritical, QStringLiteral("Atención"));
            EXPECT_TRUE(vista);
        }
    ui::setInteraction(&anterior);
}

} // namespace
