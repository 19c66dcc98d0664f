// Loaded with LD_PRELOAD into a Qt program by bench_arranque_proceso, so that the program itself holds no
// switch for it: it ends the program once its window has painted for the first time, the end of a
// start-up as the user sees it. Set in the environment:
//   KV_BENCH_VENTANA    the objectName of the window awaited ("FrmConfiguracionPro" when unset)
//   KV_BENCH_PINTADO    a file that receives the monotonic clock's time, in nanoseconds, at the end of that
//                       first painting (the event loop's next turn, once the picture is flushed)
//   KV_BENCH_DESCRIBIR  a file that receives instead the window's description (bench::FloorForm) and every
//                       statement SQLite ran in the process until then, for the floor (piso_arranque)
// Either way the process then ends at once, without tearing anything down.

#include "../FloorForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QWidget>

#include <sqlite3.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

QList<QByteArray>& sentencias() {
    static auto* lista = new QList<QByteArray>;
    return *lista;
}

int anotar(unsigned, void*, void* sentencia, void* texto) {
    const char* sql = static_cast<const char*>(texto);
    if (sql && sql[0] == '-' && sql[1] == '-') return 0; // a trigger's program
    char* expandida = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(sentencia));
    sentencias().append(QByteArray(expandida ? expandida : sql));
    sqlite3_free(expandida);
    return 0;
}

int instalarTraza(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, anotar, nullptr);
    return SQLITE_OK;
}

void escribir(const char* ruta, const QByteArray& datos) {
    const int fd = ::open(ruta, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) _exit(3);
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n <= 0) _exit(3);
        hecho += n;
    }
    ::close(fd);
}

QString ventanaEsperada() {
    const QByteArray nombre = qgetenv("KV_BENCH_VENTANA");
    return nombre.isEmpty() ? QStringLiteral("FrmConfiguracionPro") : QString::fromUtf8(nombre);
}

// Runs once the first painting is over: writes what was asked and ends the process.
void terminar(QWidget* ventana) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (const char* ruta = std::getenv("KV_BENCH_PINTADO")) {
        escribir(ruta, QByteArray::number(qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    } else if (const char* ruta = std::getenv("KV_BENCH_DESCRIBIR")) {
        QByteArray datos;
        QDataStream out(&datos, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        bench::FloorForm(ventana).save(out);
        out << sentencias();
        escribir(ruta, datos);
    }
    _exit(0);
}

class Vigia : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Paint || hecho_ || !objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!w->isWindow() || w->objectName() != esperada_) return false;
        hecho_ = true;
        // The children paint in the same pass and the picture is flushed after it: the end is the next
        // turn of the event loop.
        QMetaObject::invokeMethod(
            qApp, [w] { terminar(w); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool hecho_ = false;
    QString esperada_ = ventanaEsperada();
};

void vigilar() { QCoreApplication::instance()->installEventFilter(new Vigia); }

// Before main: every connection the program opens is traced.
__attribute__((constructor)) void alCargar() {
    if (std::getenv("KV_BENCH_DESCRIBIR"))
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalarTraza));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vigilar)
