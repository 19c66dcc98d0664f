// Windows whole with larger letters on small screens, each on every screen of the offscreen platform that
// test_ventanas_pantallas_chicas sets up (1366x768, 1024x768 and 800x600, each at scale 1, 1.5 and 2;
// in test_ventanas itself, its one 1366x768 screen): the database picker shows every column at least as
// wide as its title and every name whole, with nothing to scroll sideways; the wizard's buttons are
// reached without scrolling sideways, and a wizard whose page scrolls takes the screen's height; the
// start-up notice lies inside the screen with its lines whole. Each prints one line per window and screen
// ("pantalla chica", the window, the screen, its size with its frame, "entera" or what is not whole).

#include "EnLaPantalla.h"
#include "VentanasDeLaDemo.h"
#include "app/Inicio.h"
#include "config/Cartel.h"
#include "platform/ui/QtInteraction.h"
#include "platform/ui/WindowPlacement.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/TextoEntero.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace kv;

namespace {

QString pantallaDe(const QScreen& s) {
    return QStringLiteral("%1x%2 x%3")
        .arg(qRound(s.geometry().width() * s.devicePixelRatio()))
        .arg(qRound(s.geometry().height() * s.devicePixelRatio()))
        .arg(s.devicePixelRatio());
}

// The window with its frame, in the screen's pixels, and where it leaves the room of its screen.
QString tamanoConMarco(const QWidget& w) {
    const QSize s = w.geometry().marginsAdded(ui::frameOf(w)).size() * w.devicePixelRatio();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// `nota`: what the line says besides, not a fault.
void informar(const char* ventana, const QScreen& pantalla, const QString& tamano, const QStringList& fallas,
              const QString& nota = {}) {
    std::printf("pantalla chica\t%s\t%s\t%s\t%s%s\n", ventana, qPrintable(pantallaDe(pantalla)),
                qPrintable(tamano),
                fallas.isEmpty() ? "entera" : qPrintable(fallas.join(QStringLiteral("; "))),
                qPrintable(nota.isEmpty() ? nota : QStringLiteral(" (") + nota + u')'));
}

class PantallasChicas : public VentanasDeLaDemo {};

// What the detail view of a file dialog does not show whole: a column narrower than its title, a name
// wider than its column, columns wider than the view (they scroll sideways) where the dialog could have
// grown by what they lack within its screen. Only where it could not (the screen narrower than the names
// and the titles take) does the view scroll sideways, its columns whole, as every list of the program does
// (testsupport::cortesDeLaVentana).
QStringList columnasCortadas(QTreeView& detalle) {
    QStringList cortadas;
    QHeaderView* cabecera = detalle.header();
    QAbstractItemModel* modelo = detalle.model();
    auto& vista = static_cast<QAbstractItemView&>(detalle);
    for (int c = 0; c < cabecera->count(); ++c) {
        if (cabecera->isSectionHidden(c)) continue;
        if (cabecera->sectionSize(c) < cabecera->sectionSizeHint(c))
            cortadas << QStringLiteral("\"%1\" %2 px of %3")
                            .arg(modelo->headerData(c, Qt::Horizontal).toString())
                            .arg(cabecera->sectionSize(c))
                            .arg(cabecera->sectionSizeHint(c));
    }
    for (int fila = 0; fila < modelo->rowCount(detalle.rootIndex()); ++fila) {
        const QModelIndex nombre = modelo->index(fila, 0, detalle.rootIndex());
        if (vista.sizeHintForIndex(nombre).width() > cabecera->sectionSize(0))
            cortadas << QStringLiteral("%1 in %2 px of %3")
                            .arg(nombre.data().toString())
                            .arg(cabecera->sectionSize(0))
                            .arg(vista.sizeHintForIndex(nombre).width());
    }
    const QWidget& dialogo = *detalle.window();
    const int falta = cabecera->length() - detalle.viewport()->width();
    const bool hayLugar = dialogo.screen() && dialogo.frameGeometry().width() + std::max(falta, 0) <=
                                                  dialogo.screen()->availableGeometry().width();
    if ((falta > 0 || detalle.horizontalScrollBar()->isVisible()) && hayLugar)
        cortadas << QStringLiteral("columns %1 px in a view of %2, scrolling sideways")
                        .arg(cabecera->length())
                        .arg(detalle.viewport()->width());
    return cortadas;
}

// The database picker, as the settings form and the wizard open it ("Todos los archivos"), in a program
// folder with the database and the files beside it, and with more files of longer names: on every screen
// every column at least as wide as its title, every name whole, nothing to scroll sideways, the dialog
// inside the screen, once its columns are measured as the folder's entries come.
TEST_F(PantallasChicas, SelectorDeLaBaseConTodasSusColumnas) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QStringList archivos = {QStringLiteral("DEMO.db"),
                                  QStringLiteral("DEMO.db-shm"),
                                  QStringLiteral("DEMO.db-wal"),
                                  QStringLiteral("DEMO.db-journal"),
                                  QStringLiteral("BASES.TXT"),
                                  QStringLiteral("KV000mn.INI"),
                                  QStringLiteral("consultas.qzx"),
                                  QStringLiteral("VISTAS.SQL"),
                                  QStringLiteral("QZERR.LOG"),
                                  QStringLiteral("RESPALDO DEMO 2024-03-07.db"),
                                  QStringLiteral("EMPRESA_SUCURSAL_CENTRO.db"),
                                  QStringLiteral("Estadisticas de ventas.xls")};
    for (const QString& nombre : archivos) {
        QFile archivo(carpeta.filePath(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(QByteArray(int(nombre.size()) * 700, 'a'));
    }
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("Imagenes")));
    const int entradas = int(archivos.size()) + 1;

    ui::Interaction& anterior = ui::interaction();
    ui::QtInteraction real;
    ui::setInteraction(&real);
    QStringList fallas;
    // One wait for every screen: where the columns never fit, the test ends within it all the same.
    const QDeadlineTimer limite(testsupport::kEsperaLarga);
    const auto queda = [&] { return int(std::max<qint64>(1, limite.remainingTime())); };
    for (QScreen* pantalla : QGuiApplication::screens()) {
        const EnLaPantalla mudanza(pantalla);
        bool visto = false;
        const testsupport::Contestador contestador([&](QWidget& ventana) {
            auto* dialogo = qobject_cast<QFileDialog*>(&ventana);
            ASSERT_NE(dialogo, nullptr) << testsupport::describirVentana(ventana).toStdString();
            visto = true;
            auto* detalle = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(detalle, nullptr);
            const bool llegaron = QTest::qWaitFor(
                [&] { return detalle->model()->rowCount(detalle->rootIndex()) == entradas; }, queda());
            // Measured once placed and its columns fit, or as it stands when they never do.
            QStringList cortadas;
            (void)QTest::qWaitFor(
                [&] {
                    cortadas = columnasCortadas(*detalle);
                    const QString fuera = testsupport::fueraDeLaPantalla(*dialogo);
                    if (!fuera.isEmpty()) cortadas << fuera;
                    return !ui::placementWatched(*dialogo) && cortadas.isEmpty();
                },
                queda());
            if (!llegaron) cortadas << QStringLiteral("the folder's entries never came");
            const bool deCostado = detalle->horizontalScrollBar()->isVisible();
            informar("selector de la base", *pantalla, tamanoConMarco(*dialogo), cortadas,
                     deCostado ? QStringLiteral("no room for the names and titles: the list scrolls sideways")
                               : QString());
            for (const QString& c : cortadas) fallas << pantallaDe(*pantalla) + QStringLiteral(": ") + c;
            dialogo->reject();
        });
        (void)real.openFileName(QStringLiteral("Seleccionar la Base de Datos"),
                                QStringLiteral("Todos los archivos (*.*)|*.*"), carpeta.path());
        if (!visto) fallas << pantallaDe(*pantalla) + QStringLiteral(": the picker never showed");
    }
    ui::setInteraction(&anterior);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// Where the window scrolls sideways or leaves one of its own buttons beyond the sides of what shows it, on
// the page shown: a scroll area of the window whose content is wider than its view (it scrolls
// sideways, or cuts what it cannot scroll to), a button beyond the window's sides or beyond its scroll
// area's sides with nothing scrolled sideways. A page that scrolls of its own inside the window
// ("PaginaDesplazable": a caption too long for the room) is said apart, in `paginas`, with the buttons it
// holds: it scrolls, and the window's buttons stay in view.
QStringList deCostado(QWidget& w, QStringList& paginas) {
    static const QString kPagina = QStringLiteral("PaginaDesplazable");
    QStringList fuera;
    for (QAbstractScrollArea* area : w.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible() || area->window() != &w) continue;
        auto* desplazable = qobject_cast<QScrollArea*>(area);
        const int ancho = desplazable && desplazable->widget() ? desplazable->widget()->width() : 0;
        if (area->horizontalScrollBar()->isVisible() || ancho > area->viewport()->width())
            (area->objectName() == kPagina ? paginas : fuera) << QStringLiteral("%1 %2 px wide in %3")
                                                                     .arg(area->objectName())
                                                                     .arg(ancho)
                                                                     .arg(area->viewport()->width());
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->window() != &w) continue;
        QWidget* marco = &w;
        bool enPagina = false;
        for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
                marco = area->viewport();
                enPagina = enPagina || area->objectName() == kPagina;
            }
        const QRect lugar(b->mapTo(marco, QPoint()), b->size());
        if (lugar.left() < 0 || lugar.right() >= marco->width())
            (enPagina ? paginas : fuera) << QStringLiteral("\"%1\" at %2..%3 of %4")
                                                .arg(b->text())
                                                .arg(lugar.left())
                                                .arg(lugar.right())
                                                .arg(marco->width());
    }
    return fuera;
}

// The setup wizard on every screen, on each of its pages: the window does not scroll sideways, every
// button of its own ("Siguiente", "Aceptar", "Cancelar" among them) within its sides, the window inside the
// screen, and as tall as the screen's room where its page scrolls down. A page whose content is wider
// than the room scrolls sideways of its own, and is said in the line the test prints.
TEST_F(PantallasChicas, AsistenteSinDesplazarseDeCostado) {
    QStringList fallas;
    for (QScreen* pantalla : QGuiApplication::screens()) {
        const EnLaPantalla mudanza(pantalla);
        wizard::FrmAsistenteConfig asistente;
        asistente.Form_Load();
        asistente.setScreen(pantalla);
        asistente.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&asistente, testsupport::kEsperaLarga));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !ui::placementWatched(asistente); }, testsupport::kEsperaLarga));
        QStringList aqui;
        QStringList paginas;
        const QString fuera = testsupport::fueraDeLaPantalla(asistente);
        if (!fuera.isEmpty()) aqui << fuera;
        const int alto = asistente.geometry().marginsAdded(ui::frameOf(asistente)).height();
        const int sitio = ui::roomOn(*pantalla).height();
        QTabWidget* pestanas = asistente.TabAsistente;
        for (int i = 0; i < pestanas->count(); ++i) {
            pestanas->setCurrentIndex(i);
            QApplication::processEvents();
            QStringList dePagina;
            for (const QString& f : deCostado(asistente, dePagina))
                aqui << QStringLiteral("page %1: ").arg(i) + f;
            for (const QString& f : std::as_const(dePagina))
                paginas << QStringLiteral("page %1: ").arg(i) + f;
            auto* pagina = qobject_cast<QAbstractScrollArea*>(pestanas->currentWidget());
            // A pixel of rounding is allowed. Under a window manager the window first fits the room with
            // a frame assumed before the manager tells its own, and then fits it again with the real one.
            if (pagina && pagina->verticalScrollBar()->maximum() > 0 && alto < sitio - 1)
                aqui << QStringLiteral("page %1 scrolls down in a window %2 px tall of the screen's %3")
                            .arg(i)
                            .arg(alto)
                            .arg(sitio);
        }
        aqui.removeDuplicates();
        informar("asistente", *pantalla, tamanoConMarco(asistente), aqui,
                 paginas.isEmpty() ? QString()
                                   : QStringLiteral("scrolling sideways inside its page: ") +
                                         paginas.join(QStringLiteral(", ")));
        for (const QString& f : std::as_const(aqui))
            fallas << pantallaDe(*pantalla) + QStringLiteral(": ") + f;
        asistente.hide();
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

// The start-up notice ("Conectando Base de Datos") with its lines as the start shows them: on every
// screen inside the screen, every line whole.
TEST_F(PantallasChicas, CartelDeInicioDentroDeLaPantalla) {
    QStringList fallas;
    Dll_Display& cartel = gCartel();
    for (QScreen* pantalla : QGuiApplication::screens()) {
        // The notice opens on its window's screen: the window kept from the last notice is moved there.
        cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
        cartel.ventana()->setScreen(pantalla);
        cartel.CartelCerrar();
        cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), QStringLiteral("KVCONFIG"),
                             QStringLiteral("Espere por favor"));
        QWidget* ventana = cartel.ventana();
        ASSERT_NE(ventana, nullptr);
        ASSERT_TRUE(ventana->isVisible());
        QStringList aqui;
        if (ventana->screen() != pantalla) aqui << QStringLiteral("shown on another screen");
        const QString fuera = testsupport::fueraDeLaPantalla(*ventana);
        if (!fuera.isEmpty()) aqui << fuera;
        for (QLabel* linea : ventana->findChildren<QLabel*>(QStringLiteral("LblCtrol")))
            if (const QString recorte = testsupport::recorteDelTexto(*linea); !recorte.isEmpty())
                aqui << recorte;
        informar("cartel de inicio", *pantalla, tamanoConMarco(*ventana), aqui);
        for (const QString& f : std::as_const(aqui))
            fallas << pantallaDe(*pantalla) + QStringLiteral(": ") + f;
        cartel.CartelCerrar();
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join(u'\n').toStdString();
}

} // namespace
