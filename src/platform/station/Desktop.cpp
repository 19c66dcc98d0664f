#include "platform/station/Desktop.h"

#include "platform/station/Station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRegularExpression>

namespace station {

namespace {

HandOverWatch& watchSlot() {
    static HandOverWatch watch;
    return watch;
}

// The programs still showing something when their wait ended. Destroying a QProcess kills its program,
// so each stays until its program has ended (Qt reaps it meanwhile), and one still running when the
// program ends is never destroyed: the viewer outlives the program that opened it. The list itself is
// never destroyed either, so what it holds stays reachable to the end.
QList<QProcess*>& stillShowing() {
    static auto* list = new QList<QProcess*>;
    return *list;
}

void forgetEnded() {
    QList<QProcess*>& list = stillShowing();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list[i]->state() != QProcess::NotRunning) continue;
        delete list[i];
        list.removeAt(i);
    }
}

Shown watchProgram(const QString& program, const QStringList& args) {
    Shown shown;
    shown.program = program;
    if (program.isEmpty()) return shown;
    if (const Launcher& replaced = launcher()) {
        shown.started = shown.opened = replaced(program, args);
        return shown;
    }
    forgetEnded();
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    // The viewer may outlive the program: nothing of it is read, and no pipe of ours may break under it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return shown;
    }
    shown.started = true;
    QElapsedTimer clock;
    clock.start();
    // The state decides: the painting between waits may see the end first.
    while (process->state() != QProcess::NotRunning && clock.elapsed() < kShowVerdictMs) {
        process->waitForFinished(50);
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->state() != QProcess::NotRunning) {
        stillShowing().append(process);
        shown.opened = true;
        return shown;
    }
    if (process->exitStatus() == QProcess::NormalExit) {
        shown.code = process->exitCode();
        shown.opened = shown.code == 0;
    }
    delete process;
    return shown;
}

} // namespace

Shown showWith(const QString& program, const QStringList& args, Origin origin) {
    const Shown shown = watchProgram(program, args);
    if (const HandOverWatch& watch = watchSlot())
        watch({program, args, QString::fromUtf8(origin.file), origin.line, shown});
    return shown;
}

Shown openWithShell(const QString& target, Origin origin) {
    if (target.isEmpty()) return {};
    return showWith(QStringLiteral("xdg-open"), {target}, origin);
}

bool isAddress(const QString& text) {
    static const QRegularExpression address(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return address.match(text).hasMatch();
}

QString maskedTarget(const QString& target) {
    // Each address in the text ("scheme://…" up to a blank or a quote), a command line's included.
    static const QRegularExpression address(QStringLiteral("[A-Za-z][A-Za-z0-9+.\\-]+://[^\\s\"']+"));
    static const QRegularExpression password(QStringLiteral("^([^:/]+://[^/?#@:]*):[^/?#@]*@"));
    static const QRegularExpression credential(
        QStringLiteral("([?&;](?:t|ticket|token|password|clave)=)[^&;#]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& m : address.globalMatch(target)) {
        QString one = m.captured();
        one.replace(password, QStringLiteral("\\1:****@"));
        one.replace(credential, QStringLiteral("\\1****"));
        masked += target.mid(done, m.capturedStart() - done) + one;
        done = m.capturedEnd();
    }
    return masked + target.mid(done);
}

QString whyNotShown(const Shown& shown) {
    if (!shown.started)
        return QStringLiteral(
                   "No se pudo iniciar en esta estación de trabajo el programa que debía mostrarlo (") +
               shown.program + QStringLiteral(").");
    switch (shown.code) {
        case 0: return QStringLiteral("El programa que debía mostrarlo terminó de forma anormal.");
        case 2: return QStringLiteral("El archivo no existe.");
        case 3:
            return QStringLiteral(
                "No hay en esta estación de trabajo un programa que muestre ese tipo de "
                "archivo o dirección.");
        case 4: return QStringLiteral("El programa que debía mostrarlo no pudo hacerlo.");
        default:
            return QStringLiteral("El programa que debía mostrarlo terminó con el código ") +
                   QString::number(shown.code) + u'.';
    }
}

void setHandOverWatch(HandOverWatch watch) { watchSlot() = std::move(watch); }

} // namespace station
