#pragma once

// A demo database whose shared connection the statistics and job installers take for SQL Server: the
// statements they send are recorded instead of executed, and a test may have the "server" reject the
// ones it chooses. Texts are compared with golden files under tests/maintenance/golden; with
// KV_ACTUALIZAR_GOLDEN set, a missing or different golden file is written instead (review it by eye).

#include "data/DB_Dll.h"
#include "maintenance/EnvioServidor.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <QStringList>

#include <functional>

namespace pruebasmantenimiento {

class ServidorSimulado : public testsupport::ProgramDb {
protected:
    ServidorSimulado() {
        testsupport::simularSqlServer([this](ado::Connection& cn, const QString& sql, long*) {
            enviadas_ << sql;
            if (rechazar_ && rechazar_(sql)) {
                cn.errors().append({-2147217900, QStringLiteral("Incorrect syntax near 'GO'."),
                                    QStringLiteral("Microsoft OLE DB Provider for SQL Server"),
                                    QStringLiteral("42000"), 102});
                throw ado::Error(-2147217900, QStringLiteral("Incorrect syntax near 'GO'."));
            }
            return std::make_shared<ado::Recordset>();
        });
        kv::gDB().gDBName = QStringLiteral("Empresa1");
    }
    ~ServidorSimulado() override { testsupport::simularSqlServer({}); }

    // Back to the file database as it is: nothing counts as SQL Server any more.
    void sinServidor() { testsupport::simularSqlServer({}); }

    QStringList enviadas_;
    std::function<bool(const QString& sql)> rechazar_;
};

// Generated texts keep CR LF between lines and none at the end; golden files hold them with LF, the
// statements of a sequence separated by lines "GO", as a reviewer would run them.
inline QString comoGolden(const QStringList& sentencias) {
    QStringList partes;
    for (QString s : sentencias) partes << s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return partes.join(QStringLiteral("\nGO\n")) + QStringLiteral("\nGO\n");
}

inline QString rutaGolden(const QString& nombre) {
    return testsupport::sourceDir() + QStringLiteral("/tests/maintenance/golden/") + nombre;
}

// Checks the texts against the golden file (and their line ends), or writes it when asked to.
inline void compararConGolden(const QStringList& sentencias, const QString& nombre) {
    for (const QString& s : sentencias) {
        EXPECT_FALSE(s.endsWith(QStringLiteral("\r\n"))) << nombre.toStdString();
        EXPECT_FALSE(QString(s).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')))
            << nombre.toStdString();
        EXPECT_FALSE(QString(s).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\r')))
            << nombre.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("###"))) << "placeholder left in " << nombre.toStdString();
        EXPECT_FALSE(s.contains(QStringLiteral("{{"))) << "name left in " << nombre.toStdString();
    }
    const QString esperado = QString::fromUtf8(testsupport::leer(rutaGolden(nombre)));
    const QString obtenido = comoGolden(sentencias);
    if (obtenido != esperado && !qgetenv("KV_ACTUALIZAR_GOLDEN").isEmpty()) {
        testsupport::escribir(rutaGolden(nombre), obtenido.toUtf8());
        return;
    }
    EXPECT_EQ(obtenido, esperado) << "golden file " << nombre.toStdString();
}

} // namespace pruebasmantenimiento
