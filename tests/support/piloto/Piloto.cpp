// A pilot for the built program: a library that a test preloads (LD_PRELOAD) into the real KVCONFIG
// process, so that the program runs exactly as a user starts it, with no seam of its own, while the pilot
// plays the user. It reads its steps from the file that KV_PILOTO names (only this library reads that
// variable; the program knows nothing of it) and works them one after the other, each as soon as its
// target shows:
//
//   clic NOMBRE            clicks the button of that object name (or bound to that setting key) in
//                          the window in front (the modal dialog when there is one), bringing its
//                          tab to the front first
//   responder TEXTO        clicks the button with that caption in the message box in front
//   escribir NOMBRE TEXTO  types the text into the box named so (as above), after emptying it
//   cerrar NOMBRE          closes the window of that object name, as its title bar's close box does
//   ausente NOMBRE         goes on once no window of that object name is shown
//   ver NOMBRE TEXTO       goes on once the box named so (as for clic) shows exactly that text
//
// The platform's own notices of what it cannot do (see filtrar) are kept off standard error.
// A step whose target has not shown (for ausente: not gone) after 30 seconds makes the pilot write what
// it waited for and the windows it saw on standard error and end the process with code 97, so the test
// fails saying why.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct Paso {
    QString accion;
    QString nombre;
    QString texto;
};

QList<Paso> leerPasos() {
    QList<Paso> pasos;
    QFile archivo(qEnvironmentVariable("KV_PILOTO"));
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) return pasos;
    for (const QString& linea : QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString accion = linea.section(u' ', 0, 0);
        const QString resto = linea.section(u' ', 1);
        if (accion == QLatin1String("responder"))
            pasos.append({accion, {}, resto});
        else
            pasos.append({accion, resto.section(u' ', 0, 0), resto.section(u' ', 1)});
    }
    return pasos;
}

QString sinAtajo(QString texto) { return texto.remove(u'&'); }

// The windows a user can reach: the modal dialog in front, else every shown window.
QWidgetList ventanasAlAlcance() {
    if (QWidget* modal = QApplication::activeModalWidget()) return {modal};
    QWidgetList ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ventanas << w;
    return ventanas;
}

// Brings forward every tab page that holds the widget, as a click on each tab would.
void alFrente(QWidget* w) {
    for (QWidget* hijo = w; hijo && !hijo->isWindow(); hijo = hijo->parentWidget()) {
        auto* pila = qobject_cast<QStackedWidget*>(hijo->parentWidget());
        auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
        if (pestanas) pestanas->setCurrentWidget(hijo);
    }
}

QWidget* buscar(const QString& nombre) {
    for (QWidget* ventana : ventanasAlAlcance()) {
        for (QWidget* w : ventana->findChildren<QWidget*>()) {
            const bool es = w->objectName() == nombre ||
                            w->property("DataField").toString().compare(nombre, Qt::CaseInsensitive) == 0;
            if (!es || w->window() != ventana || !w->isEnabled()) continue;
            alFrente(w);
            if (w->isVisible()) return w;
        }
    }
    return nullptr;
}

QWidget* ventanaVisible(const QString& nombre) {
    for (QWidget* w : ventanasAlAlcance())
        if (w->objectName() == nombre) return w;
    return nullptr;
}

bool hayVentana(const QString& nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == nombre) return true;
    return false;
}

QAbstractButton* botonDeMensaje(const QString& texto) {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja) return nullptr;
    for (QAbstractButton* b : caja->buttons())
        if (sinAtajo(b->text()) == texto) return b;
    return nullptr;
}

// The action runs from the event loop, not from the pilot's timer: a click that opens a dialog waits in
// that dialog's loop, where the pilot must go on.
void hacer(QWidget* destino, const Paso& paso) {
    QMetaObject::invokeMethod(
        qApp,
        [destino = QPointer<QWidget>(destino), paso] {
            if (!destino) return;
            if (paso.accion == QLatin1String("cerrar")) {
                destino->close();
            } else if (paso.accion == QLatin1String("escribir")) {
                auto* caja = qobject_cast<QLineEdit*>(destino.data());
                caja->setFocus();
                caja->selectAll();
                QTest::keyClick(caja, Qt::Key_Delete);
                QTest::keyClicks(caja, paso.texto);
            } else if (auto* boton = qobject_cast<QAbstractButton*>(destino.data())) {
                boton->click();
            }
        },
        Qt::QueuedConnection);
}

class Piloto : public QObject {
public:
    // Works until the application goes; deleted then by a post routine, which runs while the event
    // dispatcher that its timer was registered with is still there.
    Piloto() : pasos_(leerPasos()) {
        reloj_.setInterval(50);
        connect(&reloj_, &QTimer::timeout, this, [this] { avanzar(); });
        reloj_.start();
    }

private:
    void avanzar() {
        if (siguiente_ >= pasos_.size()) {
            reloj_.stop();
            return;
        }
        const Paso& paso = pasos_[siguiente_];
        if (paso.accion == QLatin1String("ausente")) {
            if (!hayVentana(paso.nombre)) {
                ++siguiente_;
                esperas_ = 0;
                return;
            }
        }
        if (paso.accion == QLatin1String("ver")) {
            auto* caja = qobject_cast<QLineEdit*>(buscar(paso.nombre));
            visto_ = caja ? caja->text() : QStringLiteral("(no box)");
            if (caja && caja->text() == paso.texto) {
                ++siguiente_;
                esperas_ = 0;
                return;
            }
        }
        QWidget* destino = nullptr;
        if (paso.accion == QLatin1String("responder"))
            destino = botonDeMensaje(paso.texto);
        else if (paso.accion == QLatin1String("cerrar"))
            destino = ventanaVisible(paso.nombre);
        else if (paso.accion != QLatin1String("ausente") && paso.accion != QLatin1String("ver"))
            destino = buscar(paso.nombre);
        if (destino && paso.accion == QLatin1String("escribir") && !qobject_cast<QLineEdit*>(destino))
            destino = nullptr;
        if (destino) {
            hacer(destino, paso);
            ++siguiente_;
            esperas_ = 0;
            return;
        }
        if (++esperas_ * reloj_.interval() < 30000) return;
        std::fprintf(stderr, "piloto: sin destino para el paso %lld: %s %s %s\n",
                     static_cast<long long>(siguiente_ + 1), qPrintable(paso.accion), qPrintable(paso.nombre),
                     qPrintable(paso.texto));
        if (paso.accion == QLatin1String("ver"))
            std::fprintf(stderr, "  la caja muestra: %s\n", qPrintable(visto_));
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            QString detalle = w->windowTitle();
            if (auto* caja = qobject_cast<QMessageBox*>(w)) detalle += QStringLiteral(" / ") + caja->text();
            std::fprintf(stderr, "  ventana %s: %s\n", qPrintable(w->objectName()), qPrintable(detalle));
        }
        std::fflush(stderr);
        std::_Exit(97);
    }

    QList<Paso> pasos_;
    qsizetype siguiente_ = 0;
    int esperas_ = 0;
    QString visto_; // what the box of a "ver" step showed last
    QTimer reloj_;
};

Piloto* gPiloto = nullptr;

void soltar() { delete std::exchange(gPiloto, nullptr); }

void arrancar() {
    gPiloto = new Piloto;
    qAddPostRoutine(soltar);
}

// The offscreen platform says of itself what it cannot do for a window ("This plugin does not support
// raise()"): that is the platform's notice, not the program's, and the pilot keeps it off standard error.
// Everything else passes as it came.
QtMessageHandler gAnterior = nullptr;

void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
    if (mensaje.startsWith(QLatin1String("This plugin does not support "))) return;
    gAnterior(tipo, contexto, mensaje);
}

const bool gFiltroPuesto = [] {
    gAnterior = qInstallMessageHandler(filtrar);
    return true;
}();

} // namespace

Q_COREAPP_STARTUP_FUNCTION(arrancar)
