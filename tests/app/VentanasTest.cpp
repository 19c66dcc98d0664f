// Every window of the program on a 1366x768 screen (the offscreen platform set up so by this test's
// environment): it opens with its frame inside the screen, centred, with no button beyond the screen's
// edge, and keeps its size while its content changes.

#include "VentanasDeLaDemo.h"
#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "app/frmAcceso.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmDir.h"
#include "images/FrmMPMasUsados.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "online/frmConfigPoint.h"
#include "platform/qinw/LookupDialog.h"
#include "platform/qinw/LookupRows.h"
#include "platform/station/Station.h"
#include "platform/ui/QtInteraction.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/Recortes.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace kv;

namespace {

class VentanasTest : public VentanasDeLaDemo {
protected:
    // Run under a window manager (support/con-pantalla --gestor): the frame is the manager's.
    static bool conGestor() { return qEnvironmentVariableIsSet("KV_CON_GESTOR"); }

    // What a person sees of the window: on a real display without a window manager the bare window, under
    // one the window in its frame. The offscreen platform draws no frame; the placement assumes a usual one.
    static QRect conMarco(const QWidget& w) {
        if (qEnvironmentVariableIsSet("KV_PANTALLA_REAL") && !conGestor()) return w.geometry();
        return w.geometry().marginsAdded(ui::frameOf(w));
    }

    // Shows the window and checks where it opened: on a real display once the window system has framed
    // and placed it (polled with a generous limit; the offscreen platform is there at once).
    void cabe(QWidget& w) {
        w.show();
        const QString nombre = w.objectName();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testsupport::kEsperaLarga))
            << nombre.toStdString() << " never showed";
        ASSERT_EQ(w.screen()->geometry().size(), QSize(1366, 768)) << "the test's screen";
        const QRect pantalla = w.screen()->availableGeometry();
        if (conGestor() && !w.windowFlags().testFlag(Qt::FramelessWindowHint)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.windowHandle()->frameMargins().isNull(); },
                                        testsupport::kEsperaLarga))
                << nombre.toStdString() << ": the window manager never framed it";
        }
        const auto enSuLugar = [&] {
            return pantalla.contains(conMarco(w)) &&
                   (conMarco(w).center() - pantalla.center()).manhattanLength() <= 2;
        };
        // Where the window settles: a window that fits its columns to their titles as it shows is placed
        // again meanwhile.
        (void)QTest::qWaitFor([&] { return !ui::placementWatched(w) && enSuLugar(); }, 60000);
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(conMarco(w)))
            << nombre.toStdString() << " opens at " << conMarco(w).x() << "," << conMarco(w).y() << " "
            << conMarco(w).width() << "x" << conMarco(w).height();
        const QPoint desvio = conMarco(w).center() - pantalla.center();
        EXPECT_LE(desvio.manhattanLength(), 2) << nombre.toStdString() << " is not centred";
        // The window opens at the size its layout asks, or larger; never as a sliver.
        const QSize pedido = w.minimumSizeHint().boundedTo(pantalla.size().shrunkBy(ui::frameOf(w)));
        EXPECT_GE(w.width(), pedido.width()) << nombre.toStdString() << " opens too narrow";
        EXPECT_GE(w.height(), pedido.height()) << nombre.toStdString() << " opens too low";
        botonesEnPantalla(w);
        textosEnteros(w);
    }

    // Brings forward every tab page that holds the widget, as clicks on their tabs would.
    static void aLaVista(QWidget* w) {
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
            auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget());
            auto* tabs = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
            if (tabs) tabs->setCurrentWidget(p);
        }
        QApplication::processEvents();
    }

    // Every caption of the window shows whole, on every page of every tab.
    static void textosEnteros(QWidget& w) {
        QStringList cortados;
        auto revisar = [&] {
            QApplication::processEvents();
            for (QWidget* hijo : w.findChildren<QWidget*>()) {
                if (hijo->window() != &w || !hijo->isVisible()) continue;
                const QString falta = testsupport::recorteDe(*hijo);
                if (!falta.isEmpty()) cortados << hijo->objectName() + QStringLiteral(": ") + falta;
            }
        };
        revisar();
        // A tab may open a window of its own (the scheduled jobs): that one is measured by its own test.
        QTimer cerrarModales;
        QObject::connect(&cerrarModales, &QTimer::timeout, [&w] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != &w) modal->reject();
        });
        cerrarModales.start(20);
        const testsupport::Contestador propios; // the boxes are cerrarModales's to answer
        for (QTabWidget* pestanas : w.findChildren<QTabWidget*>()) {
            if (pestanas->window() != &w) continue;
            for (int i = 0; i < pestanas->count(); ++i) {
                // The page and every page that holds it in front, as clicks on their tabs would.
                for (QWidget* p = pestanas->widget(i); p && p != &w; p = p->parentWidget()) {
                    auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget());
                    auto* tabs = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
                    if (tabs) tabs->setCurrentWidget(p);
                }
                revisar();
            }
        }
        cortados.removeDuplicates();
        EXPECT_TRUE(cortados.isEmpty()) << w.objectName().toStdString() << " cuts:\n"
                                        << cortados.join(u'\n').toStdString();
    }

    // Buttons inside a scrolled page may lie beyond the page's edge; the others are all on the screen.
    static void botonesEnPantalla(QWidget& w) {
        const QRect pantalla = w.screen()->geometry();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->window() != &w) continue;
            bool desplazado = false;
            for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p)) desplazado = true;
            if (desplazado) continue;
            const QRect lugar(b->mapToGlobal(QPoint()), b->size());
            EXPECT_TRUE(pantalla.contains(lugar))
                << w.objectName().toStdString() << ": " << b->objectName().toStdString() << " "
                << b->text().toStdString();
        }
    }
};

TEST_F(VentanasTest, FormularioDeConfiguracion) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    cabe(frm);
}

// Each grid of the settings form uses the room its page gives it: a grid that cannot show all its rows
// leaves no room unused below it on its page ("Reportes": thirty reports on a page of their own).
TEST_F(VentanasTest, GrillasDelFormularioUsanElLugarDeSuPagina) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    cabe(frm);
    const QList<QTableWidget*> grillas = frm.formulario().findChildren<QTableWidget*>();
    ASSERT_GE(grillas.size(), 6);
    QStringList sinLugar;
    for (QTableWidget* grilla : grillas) {
        aLaVista(grilla);
        const QString nombre = grilla->objectName();
        ASSERT_TRUE(grilla->isVisible()) << nombre.toStdString();
        ASSERT_GT(grilla->rowCount(), 0) << nombre.toStdString();
        const int ultima = grilla->rowCount() - 1;
        const bool todas =
            grilla->rowViewportPosition(ultima) + grilla->rowHeight(ultima) <= grilla->viewport()->height();
        QWidget* pagina = nullptr;
        for (QWidget* p = grilla->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                pagina = area->widget();
                break;
            }
        ASSERT_NE(pagina, nullptr) << nombre.toStdString();
        const int libre = pagina->height() - (pagina->childrenRect().bottom() + 1);
        if (!todas && libre > 12) {
            sinLugar << QStringLiteral("%1 shows %2 of %3 rows, %4 px free below")
                            .arg(nombre)
                            .arg(grilla->rowAt(grilla->viewport()->height() - 1) + 1)
                            .arg(grilla->rowCount())
                            .arg(libre);
        }
    }
    EXPECT_TRUE(sinLugar.isEmpty()) << sinLugar.join(u'\n').toStdString();
}

TEST_F(VentanasTest, AsistenteConSusSeisPaginas) {
    wizard::FrmAsistenteConfig asistente;
    asistente.Form_Load();
    cabe(asistente);
    const QSize tamano = asistente.size();
    for (int i = 0; i < asistente.TabAsistente->count(); ++i) {
        asistente.TabAsistente->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(asistente.size(), tamano) << "page " << i;
        botonesEnPantalla(asistente);
    }
}

TEST_F(VentanasTest, EditorAvanzadoConSuListaALoAlto) {
    settings::FrmConfigAvanzado avanzado;
    avanzado.Form_Load();
    cabe(avanzado);
    const int alto = avanzado.LstCfg->sizeHintForRow(0);
    ASSERT_GT(alto, 0);
    EXPECT_GE(avanzado.LstCfg->viewport()->height() / alto, 15) << "rows shown";
}

TEST_F(VentanasTest, TrabajosProgramadosNoCambiaDeTamanoAlElegir) {
    FrmTareasProgrmadas trabajos;
    trabajos.Form_Load();
    cabe(trabajos);
    const QSize tamano = trabajos.size();
    for (QPushButton* b : trabajos.OptJobProg) {
        b->click();
        QApplication::processEvents();
        EXPECT_EQ(trabajos.size(), tamano) << b->text().toStdString();
    }
}

TEST_F(VentanasTest, SegundoPuesto) {
    FrmSegundaPcFCE f;
    f.Form_Load();
    cabe(f);
}

TEST_F(VentanasTest, AplicacionDeIngresos) {
    frmConfigAppIngresos f;
    cabe(f);
}

// Opened by its button on the settings form, as the operator opens it: a modal dialog over the form.
TEST_F(VentanasTest, AplicacionDeIngresosDesdeSuBoton) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    cabe(frm);
    bool visto = false;
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* dialogo = qobject_cast<frmConfigAppIngresos*>(QApplication::activeModalWidget());
        if (!dialogo) {
            ADD_FAILURE() << "the dialog did not open";
            return;
        }
        visto = true;
        cabe(*dialogo);
        dialogo->cmdCancelar->click();
    });
    frm.formulario().cmdConfigIngresos->click();
    EXPECT_TRUE(visto);
}

// A message with a long text wraps it and opens centred on the window it belongs to, wherever that is.
TEST_F(VentanasTest, MensajeLargoCentradoSobreSuVentana) {
    frmAcceso f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, testsupport::kEsperaLarga));
    // Off the screen's centre, so that a box centred on the screen would not be centred on it.
    f.move(f.screen()->availableGeometry().topLeft() + QPoint(520, 300));
    QApplication::processEvents();
    QTest::qWait(0);
    QMessageBox caja(
        QMessageBox::Information, QStringLiteral("Aviso"),
        QStringLiteral("La ruta propuesta para los formularios es distinta a la configuracion "
                       "actual y la carpeta elegida no existe en este equipo: elija otra carpeta "
                       "o cree la carpeta antes de grabar la configuracion del sistema."),
        QMessageBox::Ok, &f);
    caja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caja, testsupport::kEsperaLarga));
    const auto centrada = [&] {
        return (conMarco(caja).center() - conMarco(f).center()).manhattanLength() <= 2;
    };
    (void)QTest::qWaitFor(centrada, testsupport::kEsperaLarga);
    EXPECT_TRUE(centrada()) << "box at " << conMarco(caja).x() << "," << conMarco(caja).y() << " "
                            << conMarco(caja).width() << "x" << conMarco(caja).height() << ", window centre "
                            << conMarco(f).center().x() << "," << conMarco(f).center().y();
    EXPECT_TRUE(caja.screen()->availableGeometry().contains(conMarco(caja)));
}

// A failed login's boxes, shown over the progress notice by the real message boxes, open centred like
// every other box: on the window they belong to, else on the screen. The password is wrong, typed wrong
// again in the login form, and the form is then cancelled, which ends the program. Before the second box
// the notice is where a window manager reports it at times, at the screen's corner: the notice places
// itself in the screen's centre, and a box over it opens there.
TEST_F(VentanasTest, AvisosDeAccesoFallidoCentrados) {
    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    gPassword = QStringLiteral("MAL");
    QStringList vistas, descentradas;
    int formularios = 0;
    QTimer vigia;
    const testsupport::Contestador propios; // the boxes are the watch's to answer
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
            if (!caja->isVisible() || caja->property("kvVista").toBool()) return;
            caja->setProperty("kvVista", true);
            vigia.stop();
            const QWidget* padre = caja->parentWidget() ? caja->parentWidget()->window() : nullptr;
            const bool sobreVentana =
                padre && padre->isVisible() && !padre->windowFlags().testFlag(Qt::FramelessWindowHint);
            const auto centro = [&] {
                return sobreVentana ? conMarco(*padre).center()
                                    : caja->screen()->availableGeometry().center();
            };
            const auto centrada = [&] {
                return (conMarco(*caja).center() - centro()).manhattanLength() <= 2;
            };
            (void)QTest::qWaitFor(centrada, 60000);
            vistas << caja->text();
            if (!centrada() || !caja->screen()->availableGeometry().contains(conMarco(*caja)))
                descentradas << QStringLiteral("\"%1\" at %2,%3, centre %4,%5 (on %6)")
                                    .arg(caja->text().section(u'\n', 0, 0))
                                    .arg(conMarco(*caja).x())
                                    .arg(conMarco(*caja).y())
                                    .arg(centro().x())
                                    .arg(centro().y())
                                    .arg(padre ? padre->objectName() : QStringLiteral("the screen"));
            caja->buttons().first()->click();
            vigia.start();
        } else if (auto* acceso = qobject_cast<frmAcceso*>(modal)) {
            if (!acceso->isVisible()) return;
            vigia.stop();
            (void)QTest::qWaitForWindowExposed(acceso, testsupport::kEsperaLarga);
            if (++formularios == 1) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->windowFlags().testFlag(Qt::FramelessWindowHint))
                        w->move(w->screen()->availableGeometry().topLeft());
                acceso->TxtUserPassword->setText(QStringLiteral("OTRA"));
                acceso->bcAceptar->click();
            } else {
                acceso->bcCancelar->click();
            }
            vigia.start();
        }
    });
    vigia.start(50);
    bool terminado = false;
    try {
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
    } catch (const ui::ProgramEnded&) {
        terminado = true;
    }
    vigia.stop();
    ui::setInteraction(&anterior);
    EXPECT_TRUE(terminado);
    EXPECT_EQ(vistas.size(), 2) << vistas.join(u'\n').toStdString();
    EXPECT_TRUE(descentradas.isEmpty()) << descentradas.join(u'\n').toStdString();
}

// The logo's file dialog, opened by its button as the operator opens it: over the settings form, in the
// program folder, every column of its detail view and every place beside it shown whole, with no sideways
// scrolling.
TEST_F(VentanasTest, DialogoDeArchivosDelLogo) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    cabe(frm);
    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    bool visto = false;
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogo) {
            ADD_FAILURE() << "the dialog did not open";
            return;
        }
        visto = true;
        dialogo->setObjectName(QStringLiteral("DialogoDeArchivos"));
        auto* detalle = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* lugares = dialogo->findChild<QListView*>(QStringLiteral("sidebar"));
        if (!detalle || !lugares) {
            ADD_FAILURE() << "the dialog has no detail view or no places";
            dialogo->reject();
            return;
        }
        EXPECT_EQ(QDir(dialogo->directory()).canonicalPath(), QDir(station::programFolder()).canonicalPath());
        // The program folder's image folders are there.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return detalle->model()->rowCount(detalle->rootIndex()) > 0; }, 60000));
        QHeaderView* cabecera = detalle->header();
        // The columns are measured again as the folder's entries and their details arrive: the dialog is
        // checked once they fit, or as it stands when they never do.
        const auto encajan = [&] {
            int total = 0;
            for (int columna = 0; columna < cabecera->count(); ++columna) {
                if (cabecera->isSectionHidden(columna)) continue;
                total += cabecera->sectionSize(columna);
                if (columna > 0 &&
                    cabecera->sectionSize(columna) <
                        std::max(static_cast<QAbstractItemView*>(detalle)->sizeHintForColumn(columna),
                                 cabecera->sectionSizeHint(columna)))
                    return false;
            }
            return !detalle->horizontalScrollBar()->isVisible() && total <= detalle->viewport()->width() &&
                   static_cast<QAbstractItemView*>(lugares)->sizeHintForColumn(0) <=
                       lugares->viewport()->width();
        };
        (void)QTest::qWaitFor(encajan, 60000);
        cabe(*dialogo);
        int anchos = 0;
        for (int columna = 0; columna < cabecera->count(); ++columna) {
            if (cabecera->isSectionHidden(columna)) continue;
            anchos += cabecera->sectionSize(columna);
            if (columna == 0) continue;
            const int necesita =
                std::max(static_cast<QAbstractItemView*>(detalle)->sizeHintForColumn(columna),
                         cabecera->sectionSizeHint(columna));
            EXPECT_GE(cabecera->sectionSize(columna), necesita)
                << detalle->model()->headerData(columna, Qt::Horizontal).toString().toStdString();
        }
        EXPECT_FALSE(detalle->horizontalScrollBar()->isVisible());
        EXPECT_LE(anchos, detalle->viewport()->width());
        EXPECT_LE(static_cast<QAbstractItemView*>(lugares)->sizeHintForColumn(0),
                  lugares->viewport()->width());
        dialogo->reject();
    });
    frm.formulario().CmdBuscarLogo->click();
    ui::setInteraction(&anterior);
    EXPECT_TRUE(visto);
}

TEST_F(VentanasTest, TerminalesDePago) {
    frmConfigPoint f;
    cabe(f);
    // The terminals' page as the operator finds it once a token is stored (without one its tab goes back
    // to the token's): the cash boxes' list as wide as its columns, every title whole.
    auto* pila = f.SSTab1->findChild<QStackedWidget*>();
    ASSERT_NE(pila, nullptr);
    pila->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(f.lvCajas->isVisible());
    EXPECT_EQ(testsupport::cortesDeLaVentana(f), QStringList());
}

TEST_F(VentanasTest, MediosDePagoMasUsados) {
    images::FrmMPMasUsados f;
    cabe(f);
}

TEST_F(VentanasTest, AsistenteDeEjercicios) {
    accounting::WizEjercicio w;
    w.Form_Load();
    cabe(w);
}

TEST_F(VentanasTest, Acceso) {
    frmAcceso f;
    cabe(f);
}

TEST_F(VentanasTest, SelectorDeCarpetas) {
    images::FrmDir f;
    cabe(f);
}

TEST_F(VentanasTest, Consulta) {
    qinw::LookupRows filas;
    std::vector<QStringList> datos;
    for (int i = 0; i < 200; ++i) datos.push_back({QStringLiteral("Cuenta %1").arg(i), QString::number(i)});
    filas.setData({QStringLiteral("Descripcion"), QStringLiteral("Codigo")}, datos);
    qinw::LookupDialog f(filas, QStringLiteral("CUENTAS"));
    cabe(f);
}

} // namespace
