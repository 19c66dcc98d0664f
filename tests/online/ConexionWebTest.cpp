#include "online/ConexionWeb.h"

#include "platform/http/Http.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// The error log goes into the folder named by TMP while TEMP is set.
class ConexionWebTest : public testsupport::ProgramDb {
protected:
    QString log() const {
        QFile f(tmp_.filePath(QStringLiteral("QZERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QTemporaryDir temp_;
    QTemporaryDir tmp_;
    testsupport::Entorno temp{"TEMP", temp_.path()};
    testsupport::Entorno tmpVar{"TMP", tmp_.path()};
};

// A typo cannot lift the ceilings: a larger value is taken as the ceiling and the log says so; a value
// inside them is taken as written and logs nothing.
TEST_F(ConexionWebTest, LosLimitesNoSeLevantanConUnValorDesmedido) {
    struct Caso {
        const char* clave;
        const char* valor;
        qint64 esperado;
        bool anotado;
    };
    const Caso casos[] = {
        {"HTTP_MAXIMO_RESPUESTA", "8589934592", http::kMaxResponseBytesCeiling, true},
        {"HTTP_MAXIMO_RESPUESTA", "67108864", http::kMaxResponseBytesCeiling, false},
        {"HTTP_MAXIMO_RESPUESTA", "65536", 65536, false},
        {"HTTP_MAXIMO_RESPUESTA", "-5", http::kDefaultMaxResponseBytes, false},
        {"HTTP_ESPERA_TOTAL", "9223372036854775807", http::kMaxTotalMilliseconds, true},
        {"HTTP_ESPERA_TOTAL", "99999999999999999999999", http::kMaxTotalMilliseconds, true},
        {"HTTP_ESPERA_TOTAL", "120000", 120000, false},
        {"HTTP_ESPERA_TOTAL", "abc", 60000, false},
        {"HTTP_ESPERA_RECEPCION", "2147483647", http::kMaxTotalMilliseconds, true},
    };
    for (const Caso& c : casos) {
        const QString clave = QString::fromLatin1(c.clave);
        const QString valor = QString::fromLatin1(c.valor);
        guardar(clave, valor);
        QFile::remove(tmp_.filePath(QStringLiteral("QZERR.LOG")));
        const http::Request r = SolicitudWeb("GET", QStringLiteral("https://127.0.0.1/x"));
        const qint64 tomado = clave == u"HTTP_MAXIMO_RESPUESTA" ? r.maxResponseBytes
                              : clave == u"HTTP_ESPERA_TOTAL"   ? qint64(r.timeouts.total)
                                                                : qint64(r.timeouts.receive);
        EXPECT_EQ(tomado, c.esperado) << c.clave << ' ' << c.valor;
        if (c.anotado)
            EXPECT_TRUE(log().contains(QStringLiteral("El valor ") + valor + QStringLiteral(" de ") + clave +
                                       QStringLiteral(" supera el m")))
                << log().toStdString();
        else
            EXPECT_EQ(log(), QString()) << c.clave << ' ' << c.valor;
        borrar(clave);
    }
}

// The authorities' file is named by a setting: a relative name is taken from the program folder, and
// ".." does not leave it; the refusal names the file as the setting holds it, and where it was looked for.
TEST_F(ConexionWebTest, ElArchivoDeAutoridadesSeNombraComoLoGuardaLaClave) {
    guardar(QStringLiteral("HTTP_ARCHIVO_CA"), QStringLiteral("../demo/DEMO.db"));
    const http::Request r = SolicitudWeb("GET", QStringLiteral("https://127.0.0.1:9/x"));
    EXPECT_EQ(r.caFileAsGiven, QStringLiteral("../demo/DEMO.db"));
    EXPECT_EQ(r.caFile, QDir(db_.folder()).filePath(QStringLiteral("demo/DEMO.db")));
    try {
        http::send(r);
        ADD_FAILURE() << "sent";
    } catch (const core::AppError& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral(
                      "No se pudo establecer una conexión segura con el servidor: no se pudieron leer las "
                      "autoridades de certificación. No existe el archivo ../demo/DEMO.db (buscado en "
                      "%1).")
                      .arg(r.caFile));
    }
}

} // namespace
