/*
 * Installs the station's end watch. A handed-over process's finished signal reaches its callback
 * through ui::connect, with true for a normal exit. Notices are deferred through
 * whenNoHandlerRuns.
 */
#include "platform/ui/HandOverWatch.h"

#include "platform/station/Desktop.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"

#include <QProcess>

#include <utility>

namespace ui {

void watchHandOvers() {
    station::setEndWatch({
        [](QProcess& process, std::function<void(int code, bool normalExit)> ended) {
            ui::connect(&process, &QProcess::finished, &process,
                        [ended = std::move(ended)](int code, QProcess::ExitStatus status) {
                            ended(code, status == QProcess::NormalExit);
                        });
        },
        [](std::function<void()> notice) { whenNoHandlerRuns(std::move(notice)); },
    });
}

} // namespace ui
