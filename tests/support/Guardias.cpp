#include "support/Guardias.h"

#include "platform/station/StartWatch.h"
#include "platform/station/Station.h"
#include "support/CarpetaTemporal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

QList<Contestador*>& contestadores() {
    static QList<Contestador*> vivos;
    return vivos;
}

QList<Respuesta>& proximas() {
    static QList<Respuesta> enOrden;
    return enOrden;
}

// The boxes the guard closed in the running test. A program that asks again for ever after each closing
// (a retry) would keep the test running to its limit: past this many, the test program stops, naming the box.
int& cerradasEnElTest() {
    static int cerradas = 0;
    return cerradas;
}
constexpr int kCerradasHastaAbandonar = 20;

bool bajo(const QString& carpeta, const QString& raiz) {
    return !raiz.isEmpty() && (carpeta == raiz || carpeta.startsWith(raiz + u'/'));
}

// The launcher again at every test's start: a test may have set another one, or none, and left it. At its
// end, the temporary folder is still the process's own: a test that pointed it elsewhere and left it so
// would have the tests after it write into another folder, the workstation's own perhaps.
class AlEmpezarCadaTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        station::setLauncher(lanzadorDeLasPruebas);
        cerradasEnElTest() = 0;
        proximas().clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { revisarCarpetaTemporal(); }
};

// What Qt's own opener is handed, in place of the desktop's.
class AbridorDeQt : public QObject {
    Q_OBJECT
public slots:
    void abrir(const QUrl& direccion) {
        ADD_FAILURE() << "A test handed Qt's opener an address; no test starts the desktop's: "
                      << direccion.toString().toStdString();
    }
};

} // namespace

// Sees every modal window as it shows, and looks at it again once an event loop runs: in a loop of its own
// (deeper than the one that showed it) and on top, it waits for a person.
class GuardiaDeCajas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType()) return false;
        auto* ventana = static_cast<QWidget*>(objeto);
        if (!ventana->isWindow() || !ventana->isModal()) return false;
        const int nivel = QThread::currentThread()->loopLevel();
        QPointer<QWidget> caja(ventana);
        QMetaObject::invokeMethod(
            ventana, [caja, nivel] { revisar(caja, nivel); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void revisar(const QPointer<QWidget>& caja, int nivel) {
        // Shown by code that went on (a test showing a modal form itself): nothing waits on it.
        if (!caja || !caja->isVisible() || QThread::currentThread()->loopLevel() <= nivel) return;
        if (QApplication::activeModalWidget() != caja) return;
        Respuesta contestar;
        if (!proximas().isEmpty()) {
            contestar = proximas().takeFirst();
        } else if (!contestadores().isEmpty()) {
            contestar = contestadores().last()->contestar_;
            // The test's own means answer it.
            if (!contestar) return;
        }
        if (contestar) {
            contestar(*caja);
            if (!caja || !caja->isVisible()) return;
            // A button pressed by its letter or Space answers a moment later, from Qt's timer.
            const QList<QAbstractButton*> botones = caja->findChildren<QAbstractButton*>();
            if (std::any_of(botones.begin(), botones.end(),
                            [](const QAbstractButton* b) { return b->isDown(); }))
                return;
            ADD_FAILURE() << "The test's answer left the box open: " << describirVentana(*caja).toStdString();
        } else {
            ADD_FAILURE() << "A box waits for a person and no test answers it: "
                          << describirVentana(*caja).toStdString();
        }
        if (++cerradasEnElTest() > kCerradasHastaAbandonar) {
            std::fprintf(stderr, "The program asks again after every closing; stopped at: %s\n",
                         qPrintable(describirVentana(*caja)));
            std::fflush(stderr);
            std::_Exit(1);
        }
        cerrarCaja(*caja);
    }
};

bool lanzadorDeLasPruebas(const QString&, const QStringList&) { return true; }

bool programaDeLasPruebas(const QString& programa) {
    const QString archivo = programa.contains(u'/') ? QFileInfo(programa).absoluteFilePath()
                                                    : QStandardPaths::findExecutable(programa);
    if (archivo.isEmpty() || !QFileInfo::exists(archivo)) return true;
    // The folder as it really is, the file as it was named: a link a test put in its folder is its choice.
    const QString carpeta = QFileInfo(QFileInfo(archivo).absolutePath()).canonicalFilePath();
    const QString temporal = QDir::tempPath();
    return bajo(carpeta, QDir::cleanPath(temporal)) || bajo(carpeta, QFileInfo(temporal).canonicalFilePath());
}

QString describirVentana(const QWidget& ventana) {
    QString texto = QString::fromLatin1(ventana.metaObject()->className());
    if (!ventana.objectName().isEmpty()) texto += u' ' + ventana.objectName();
    texto += QStringLiteral(" \"") + ventana.windowTitle() + u'"';
    if (const auto* caja = qobject_cast<const QMessageBox*>(&ventana)) {
        texto += QStringLiteral(": ") + caja->text();
        if (!caja->informativeText().isEmpty()) texto += u' ' + caja->informativeText();
    } else if (const auto* pedido = qobject_cast<const QInputDialog*>(&ventana)) {
        texto += QStringLiteral(": ") + pedido->labelText();
    } else {
        for (const QLabel* etiqueta : ventana.findChildren<const QLabel*>())
            if (!etiqueta->text().isEmpty()) texto += QStringLiteral(" | ") + etiqueta->text();
    }
    return texto;
}

void cerrarCaja(QWidget& caja) {
    if (auto* mensaje = qobject_cast<QMessageBox*>(&caja)) {
        const auto reintenta = [](const QAbstractButton* b) {
            return b->text().remove(u'&') == QLatin1String("Reintentar");
        };
        QAbstractButton* salida = mensaje->escapeButton();
        if (!salida || reintenta(salida)) {
            salida = nullptr;
            for (QAbstractButton* b : mensaje->buttons()) {
                const QMessageBox::ButtonRole papel = mensaje->buttonRole(b);
                if (!reintenta(b) &&
                    (!salida || papel == QMessageBox::RejectRole || papel == QMessageBox::NoRole))
                    salida = b;
            }
        }
        if (salida) {
            salida->click();
            return;
        }
    }
    if (auto* dialogo = qobject_cast<QDialog*>(&caja))
        dialogo->reject();
    else
        caja.close();
}

void contestarLaProxima(Respuesta contestar) { proximas() << std::move(contestar); }

Contestador::Contestador(Respuesta contestar) : contestar_(std::move(contestar)) { contestadores() << this; }

Contestador::~Contestador() { contestadores().removeOne(this); }

void instalarGuardias() {
    station::setLauncher(lanzadorDeLasPruebas);
    station::setStartWatch([](const QString& programa, const QStringList& argumentos) {
        if (programaDeLasPruebas(programa)) return true;
        ADD_FAILURE() << "A test started a program of the workstation's, not one of its own stand-ins: "
                      << (QStringList{programa} + argumentos).join(u' ').toStdString();
        return false;
    });
    // Kept to the program's end, as Qt asks of a handler it holds.
    static auto* const abridor = new AbridorDeQt;
    for (const char* esquema : {"file", "http", "https", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), abridor, "abrir");
    qApp->installEventFilter(new GuardiaDeCajas(qApp));
    ::testing::UnitTest::GetInstance()->listeners().Append(new AlEmpezarCadaTest);
}

} // namespace testsupport

#include "Guardias.moc"
