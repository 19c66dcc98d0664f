#include "platform/ui/DisplayWatch.h"

#include "platform/ui/Interaction.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

// A line Qt said, with the context it came with.
struct Held {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;
    int line;
};

QtMessageHandler previous = nullptr;
bool watching = false;
QList<Held>* held = nullptr;

QString namedDisplay() {
    const QString x = qEnvironmentVariable("DISPLAY");
    if (!x.isEmpty()) return QStringLiteral("DISPLAY=") + x;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) return QStringLiteral("WAYLAND_DISPLAY=") + wayland;
    return {};
}

// A platform that needs no display (offscreen, minimal, vnc ...) was asked for by name.
bool otherPlatformAsked() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) return false;
    for (const QString& name : platform.split(u';', Qt::SkipEmptyParts))
        if (!name.startsWith(QLatin1String("xcb")) && !name.startsWith(QLatin1String("wayland"))) return true;
    return false;
}

// The program's message alone: what Qt said on its way there (in English, about its platform plugins)
// stays held and goes nowhere.
[[noreturn]] void endWithoutDisplay() {
    std::fputs(noDisplayText(namedDisplay()).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// While the application object starts, Qt's lines are held: its fatal end for want of a display becomes
// the program's own message, and anything else goes on once the application has started.
void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) try {
    if (type == QtFatalMsg) endWithoutDisplay();
    if (held) held->append({type, text, context.file, context.function, context.category, context.line});
} catch (const ProgramEnded&) {}

} // namespace

QString noDisplayText(const QString& display) {
    const QString cause = display.isEmpty()
                              ? QStringLiteral("pero no hay ninguna: DISPLAY y WAYLAND_DISPLAY están vacías.")
                              : QStringLiteral("pero no pudo abrir la pantalla %1.").arg(display);
    return QStringLiteral("KVCONFIG es un programa de escritorio y necesita una pantalla gráfica, ") + cause +
           QStringLiteral(
               "\nInícielo desde una sesión de escritorio (X11 o Wayland) o por ssh -X, o en una pantalla "
               "virtual:\n"
               "    xvfb-run -a -s \"-screen 0 1366x768x24\" scripts/run\n"
               "(el README, en \"It needs a graphical display\", dice cómo ver esa pantalla).\n");
}

DisplayWatch::DisplayWatch() {
    if (namedDisplay().isEmpty() && !otherPlatformAsked()) endWithoutDisplay();
    held = new QList<Held>;
    previous = qInstallMessageHandler(hold);
    watching = true;
}

DisplayWatch::~DisplayWatch() { end(); }

void DisplayWatch::end() {
    if (!watching) return;
    watching = false;
    qInstallMessageHandler(previous);
    QList<Held>* lines = held;
    held = nullptr;
    for (const Held& h : *lines) {
        const QMessageLogContext context(h.file.isEmpty() ? nullptr : h.file.constData(), h.line,
                                         h.function.isEmpty() ? nullptr : h.function.constData(),
                                         h.category.isEmpty() ? nullptr : h.category.constData());
        qt_message_output(h.type, context, h.text);
    }
    delete lines;
}

} // namespace ui
