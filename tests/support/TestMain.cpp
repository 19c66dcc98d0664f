#include "platform/ui/Application.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/HandOverWatch.h"
#include "platform/ui/InputHold.h"
#include "support/CarpetaTemporal.h"
#include "support/Guardias.h"

#include <gtest/gtest.h>
#include <QApplication>

namespace {

// Qt's own application, delivering every event as the program's does (ui::OperatorInput), so that what a
// test gives a window the way the window system gives it meets the program's rule for a running handler.
// The tests throw the program's end through their handlers themselves: it is let out as it comes.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        const ui::OperatorInput entrada(receiver, *event);
        return entrada.dropped() || QApplication::notify(receiver, event);
    }
};

} // namespace

// Every test executable runs with a QApplication on the offscreen platform,
// so widget tests need no display (the window tests also run on a virtual X display). The windows left by
// the tests go before it, as the program's do.
int main(int argc, char** argv) {
    // Temporary files, the error log QZERR.LOG among them, stay in a folder of the process's own, and so do
    // those of every program a test starts: none lands in the workstation's, beside another run's.
    if (!testsupport::usarCarpetaTemporalPropia()) return 1;
    // A test may ask for an offscreen screen of its own (its size, say), or, started on a display of its
    // own by support/con-pantalla, for the real window system.
    if (qEnvironmentVariableIsSet("KV_PANTALLA_REAL"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    // As the program's application object does: a program handed a document says how it went as a handler.
    ui::watchHandOvers();
    // Enter presses a focused button in every window, as in the program.
    ui::enterPressesFocusedButton(app);
    ::testing::InitGoogleTest(&argc, argv);
    // Every test checks, wherever the program waits for a person, that no transaction is open.
    ui::setWaitWhileHeldReporter([](const QString& what) {
        ADD_FAILURE() << "Espera al operador con una transacción abierta: " << what.toStdString();
    });
    // No test starts a program of the workstation's, and no box waits for a person no test answers.
    testsupport::instalarGuardias();
    const int result = RUN_ALL_TESTS();
    ui::deleteWindows();
    testsupport::quitarCarpetaTemporalPropia();
    return result;
}
