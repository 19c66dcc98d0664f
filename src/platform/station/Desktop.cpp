#include "platform/station/Desktop.h"

#include "platform/station/StartWatch.h"
#include "platform/station/Station.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

namespace station {

namespace {

HandOverWatch& watchSlot() {
    static HandOverWatch watch;
    return watch;
}

EndWatch& endWatchSlot() {
    static EndWatch watch;
    return watch;
}

void tell(const HandOver& handOver) {
    if (const HandOverWatch& watch = watchSlot()) watch(handOver);
}

// The programs handed something that have not ended yet. Destroying a QProcess kills its program, so
// each stays until its program has ended (Qt reaps it and says so meanwhile), and one still running
// when the program ends is never destroyed: the viewer outlives the program that opened it. The list
// itself is never destroyed either, so what it holds stays reachable to the end.
QList<QProcess*>& watched() {
    static auto* list = new QList<QProcess*>;
    return *list;
}

} // namespace

Shown showWith(const QString& program, const QStringList& args, NotShown notShown, Origin origin) {
    HandOver handOver{program, args, QString::fromUtf8(origin.file), origin.line, {}};
    Shown& shown = handOver.shown;
    shown.program = program;
    if (program.isEmpty()) {
        tell(handOver);
        return shown;
    }
    if (const Launcher& replaced = launcher()) {
        shown.started = shown.opened = replaced(program, args);
        tell(handOver);
        return shown;
    }
    if (!startAllowed(program, args)) {
        tell(handOver);
        return shown;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    // The viewer may outlive the program: nothing of it is read, and no pipe of ours may break under it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // Only the start is waited for (the program's own fork and exec): what it then does takes its time.
    if (!process->waitForStarted()) {
        delete process;
        tell(handOver);
        return shown;
    }
    shown.started = shown.opened = true;
    shown.ended = false;
    watched().append(process);
    const EndWatch& endWatch = endWatchSlot();
    if (!endWatch.whenEnded) {
        tell(handOver);
        return shown;
    }
    endWatch.whenEnded(*process, [process, handOver, notShown = std::move(notShown),
                                  later = endWatch.whenNoHandlerRuns](int code, bool normalExit) mutable {
        watched().removeOne(process);
        // Not before the message below is answered: this handler belongs to the process.
        const auto forget = qScopeGuard([process] { process->deleteLater(); });
        Shown& verdict = handOver.shown;
        verdict.ended = true;
        verdict.code = normalExit ? code : 0;
        verdict.opened = normalExit && code == 0;
        if (verdict.opened || !notShown) {
            tell(handOver);
            return;
        }
        // The end comes whenever it comes, maybe in the middle of a save or of a dialog's load: what it
        // says waits until the operator's handlers are over, and the verdict is told once it is said.
        const auto say = [handOver, notShown = std::move(notShown)] {
            tell(handOver);
            notShown(handOver.shown);
        };
        if (later)
            later(say);
        else
            say();
    });
    tell(handOver);
    return shown;
}

Shown openWithShell(const QString& target, NotShown notShown, Origin origin) {
    if (target.isEmpty()) return {};
    return showWith(QStringLiteral("xdg-open"), {target}, std::move(notShown), origin);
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

void setEndWatch(EndWatch watch) { endWatchSlot() = std::move(watch); }

} // namespace station
