/*
 * Tests the menu launcher (MenuExes and related calls) by swapping the station's program launcher
 * for a lambda that records each program and its arguments and returns a start result the test
 * chooses. A scripted interaction captures every message shown to the user. SetUp fills the global
 * server, database, user, password and till values, and the expected handoff string repeats them,
 * so each launch is compared against fixed text. Cases cover programs in the program folder, full
 * and native paths, local service URLs, failed starts answered with retry, the Edge browser paths
 * and the refusal of values that would break the handoff.
 */
#include "app/Lanzador.h"
#include "app/Parametros.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// One recorded launch: the program the launcher received and its argument list.
struct Lanzamiento {
    QString programa;
    QStringList argumentos;
};

class LanzadorTest : public ::testing::Test {
protected:
    // The launcher lambda captures this, so it appends to the fixture's vector and reads arranca_
    // at call time; a test can therefore change arranca_ between calls.
    void SetUp() override {
        testsupport::reiniciarPrograma();
        gDB().gServidor = QStringLiteral("SRV1\\SQLEXPRESS");
        gDB().gDBName = QStringLiteral("EMPRESA");
        gUsuarioLogeado = QStringLiteral("ANA");
        gPassword = QStringLiteral("clave");
        gCaja = QStringLiteral("3");
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_.push_back({programa, argumentos});
            return arranca_;
        });
    }
    // Installs an empty web-module handler so that a handler set by a test, whose lambda captures
    // that test's locals, is not left in place for later tests.
    void TearDown() override {
        setAbrirModuloWeb({});
        testsupport::reiniciarPrograma();
    }

    // MenuExes rewrites its arguments in place (see the additional-parameter test), so copies are
    // passed and literals can be used; its result comes back through resultado.
    long menu(const QString& comando, const QString& adicional = {}) {
        QString c = comando;
        QString a = adicional;
        long resultado = 0;
        MenuExes(c, a, resultado);
        return resultado;
    }
    // Builds the single argument expected for folder programs: "@name=value" items separated by
    // ";" in a fixed order, with the launch mark between the additional parameter and the logged
    // user. For "Asistente" it contains "@ParametroAdicional=Asistente; ".
    QString traspaso(const QString& adicional) const {
        return QStringLiteral(
                   " ; @server=SRV1\\SQLEXPRESS; @dbname=EMPRESA; @usuario=ANA; @Password=clave; "
                   "@ParametroAdicional=") +
               adicional + QStringLiteral("; ") + kMarcaLanzamiento +
               QStringLiteral(" ; @UsuarioLogeado = ANA; @Caja=3;");
    }
    // Keeps only the text of each message, in order, so a test can compare the whole list at once.
    QStringList textos() const {
        QStringList t;
        for (const ui::MessageShown& m : ui_.messages()) t << m.text;
        return t;
    }

    // carpeta_ is the folder that relative program names resolve against. scope_ is declared after
    // ui_, so it installs an interaction that already exists and is destroyed before it.
    testsupport::CarpetaPrograma carpeta_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scope_{ui_};
    std::vector<Lanzamiento> lanzados_;
    bool arranca_ = true;
};

// "shell:" in either case, or no prefix at all, resolves into the folder; the name keeps its own
// case, and no message is shown.
TEST_F(LanzadorTest, ProgramaDeLaCarpetaConElPrefijoOSin) {
    struct Caso {
        const char* comando;
        const char* programa;
    };
    const Caso casos[] = {{"shell:KVESCANEO.exe", "KVESCANEO.exe"},
                          {"SHELL:kvescaneo.exe", "kvescaneo.exe"},
                          {"KVFISCAL.exe", "KVFISCAL.exe"}};
    for (const Caso& caso : casos) {
        lanzados_.clear();
        EXPECT_EQ(menu(QString::fromLatin1(caso.comando), QStringLiteral("Asistente")), 1);
        ASSERT_EQ(lanzados_.size(), 1u);
        EXPECT_EQ(lanzados_[0].programa,
                  QDir(carpeta_.carpeta()).filePath(QString::fromLatin1(caso.programa)));
        EXPECT_EQ(lanzados_[0].argumentos, QStringList{traspaso(QStringLiteral("Asistente"))});
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A menu text from the database never starts a program outside the program folder.
TEST_F(LanzadorTest, UnaRutaDelMenuNoSaleDeLaCarpetaDelPrograma) {
    // Both separator styles land on folder/bin/sh, so the ".." steps never climb above the folder.
    for (const char* comando : {"SHELL:..\\..\\..\\..\\bin\\sh", "SHELL:../../../../bin/sh"}) {
        lanzados_.clear();
        menu(QString::fromLatin1(comando));
        ASSERT_EQ(lanzados_.size(), 1u) << comando;
        EXPECT_EQ(lanzados_[0].programa, QDir(carpeta_.carpeta()).filePath(QStringLiteral("bin/sh")))
            << comando;
    }
}

// A value holding ";" or an "@name=" item would be read by the receiving
// program as other items: the launch is refused, naming the field.
TEST_F(LanzadorTest, UnValorQueElTraspasoNoPuedeLlevarSeRechaza) {
    struct Caso {
        QString* variable;
        const char* valor;
        const char* campo;
    };
    // "x @Caja = 99" shows that an item is still recognised with blanks around "=".
    const Caso casos[] = {{&gUsuarioLogeado, "ana; @Caja=99", "Usuario"},
                          {&gPassword, "x @Caja = 99", "Password"},
                          {&gCaja, "3;", "Caja"}};
    for (const Caso& caso : casos) {
        // The global is restored after each case, so the next case fails only on its own field.
        const QString antes = *caso.variable;
        *caso.variable = QString::fromLatin1(caso.valor);
        lanzados_.clear();
        EXPECT_EQ(menu(QStringLiteral("shell:KV.exe")), 0) << caso.campo;
        EXPECT_TRUE(lanzados_.empty()) << caso.campo;
        ASSERT_FALSE(ui_.messages().isEmpty());
        EXPECT_EQ(ui_.messages().last().text, MensajeCampoNoTransportable(QString::fromLatin1(caso.campo)));
        EXPECT_TRUE(ui_.messages().last().text.contains(QString::fromLatin1(caso.campo)));
        *caso.variable = antes;
    }
    // The additional parameter is checked as well, after its first word is dropped, leaving
    // "a;@Caja=9".
    QString comando = QStringLiteral("shell:KV.exe");
    QString adicional = QStringLiteral("modo a;@Caja=9");
    long resultado = 0;
    MenuExes(comando, adicional, resultado);
    EXPECT_TRUE(lanzados_.empty());
    EXPECT_EQ(ui_.messages().last().text, MensajeCampoNoTransportable(QStringLiteral("ParametroAdicional")));
    lanzados_.clear();
    gUsuarioLogeado = QStringLiteral("ana@empresa.com");
    EXPECT_EQ(menu(QStringLiteral("shell:KV.exe")), 1) << "an @ without an item is an ordinary value";
}

TEST_F(LanzadorTest, ElParametroAdicionalConservaLoQueSigueAlPrimerBlanco) {
    QString comando = QStringLiteral("shell:KV.exe");
    QString adicional = QStringLiteral("modo Asistente Completo");
    long resultado = 0;
    // MenuExes cuts adicional at its first blank: "modo Asistente Completo" becomes "Asistente
    // Completo", and that exact text goes into the handoff.
    MenuExes(comando, adicional, resultado);
    EXPECT_EQ(adicional, QStringLiteral("Asistente Completo"));
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].argumentos, QStringList{traspaso(QStringLiteral("Asistente Completo"))});
}

TEST_F(LanzadorTest, ProgramaPorRutaCompleta) {
    // A path that already starts with the folder is used as given, in native form, and is not
    // joined onto the folder a second time.
    EXPECT_EQ(menu(QStringLiteral("shell:") + carpeta_.carpeta() + QStringLiteral("\\sub\\PROG.exe")), 1);
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].programa,
              station::nativePath(carpeta_.carpeta() + QStringLiteral("\\sub\\PROG.exe")));
}

// The user menu's ".." picker writes "Shell:" and the chosen program's native path, blanks unquoted.
TEST_F(LanzadorTest, ProgramaPorRutaNativaDelSelector) {
    const QString ruta = carpeta_.carpeta() + QStringLiteral("/otra carpeta/PROG");
    EXPECT_EQ(menu(QStringLiteral("Shell:") + ruta), 1);
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].programa, station::nativePath(ruta));
}

TEST_F(LanzadorTest, PaginaDelServicioLocalEnElServidor) {
    // "LocalHost" in any case is replaced by the server name without its instance part
    // ("SRV1\SQLEXPRESS" gives "SRV1"). Port and path stay, and xdg-open opens the page.
    EXPECT_EQ(menu(QStringLiteral("SHELL:http://LocalHost:5055/reportes/ventas")), 1);
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].programa, QStringLiteral("xdg-open"));
    EXPECT_EQ(lanzados_[0].argumentos, QStringList{QStringLiteral("http://SRV1:5055/reportes/ventas")});
}

TEST_F(LanzadorTest, UnProgramaQueNoArrancaPreguntaYSigue) {
    arranca_ = false;
    struct Caso {
        int respuesta;
        int lanzamientos;
        bool noImplementada;
    };
    // Each case scripts the answer to the first failure report. Only the third answer leads to a
    // second attempt, which the second queued answer then closes. noImplementada says whether the
    // last text begins with "Opcion no Implementada!".
    const Caso casos[] = {{5, 1, true}, {3, 1, false}, {4, 2, true}};
    for (const Caso& caso : casos) {
        lanzados_.clear();
        // A local interaction replaces the fixture's one for this case, so queued answers and
        // messages start fresh on each loop.
        ui::ScriptedInteraction ui;
        ui::ScopedInteraction scope(ui);
        ui.queueMessageAnswer(caso.respuesta);
        ui.queueMessageAnswer(5); // the second report, after Retry
        EXPECT_EQ(menu(QStringLiteral("shell:NOESTA.exe")), 0);
        EXPECT_EQ(int(lanzados_.size()), caso.lanzamientos);
        EXPECT_TRUE(ui.messages()[0].title.contains(QStringLiteral("MenuExes")));
        EXPECT_EQ(ui.messages().last().text.startsWith(QStringLiteral("Opcion no Implementada!")),
                  caso.noImplementada);
    }
}

TEST_F(LanzadorTest, EdgeSinNavegadorAvisaUnaSolaVez) {
    const QByteArray path = qgetenv("PATH");
    // PATH points only at the program folder, which holds no browser, so nothing is launched and a
    // single message names the command; PATH is put back right after the call.
    qputenv("PATH", carpeta_.carpeta().toLocal8Bit());
    EXPECT_EQ(menu(QStringLiteral("shell:msedge --app=https://ejemplo.com.ar")), 0);
    qputenv("PATH", path);
    EXPECT_TRUE(lanzados_.empty());
    EXPECT_EQ(
        textos(),
        QStringList{QStringLiteral("No se pudo abrir Microsoft Edge.\nmsedge --app=https://ejemplo.com.ar")});
}

TEST_F(LanzadorTest, EdgeAbreElNavegadorDelPuestoConSusArgumentos) {
    // An executable script named chromium is the only browser on PATH, so RutaEdge returns it. The
    // quoted --app value loses its quotes but keeps its blank, and "msedge" itself is not passed
    // on.
    const QString navegador = carpeta_.ruta(QStringLiteral("chromium"));
    testsupport::escribir(navegador, "#!/bin/sh\n");
    QFile::setPermissions(navegador, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", carpeta_.carpeta().toLocal8Bit());
    EXPECT_EQ(RutaEdge(), navegador);
    EXPECT_EQ(menu(QStringLiteral("msedge --app=\"https://ejemplo.com.ar/a b\" --new-window")), 1);
    qputenv("PATH", path);
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].programa, navegador);
    EXPECT_EQ(lanzados_[0].argumentos, (QStringList{QStringLiteral("--app=https://ejemplo.com.ar/a b"),
                                                    QStringLiteral("--new-window")}));
}

TEST_F(LanzadorTest, EdgeQueTomaElModuloWebNoAbreElNavegador) {
    QString recibido;
    // When the web-module handler accepts the command, it receives it trimmed and without
    // "shell:", with errors to be shown, and the launcher is never called.
    setAbrirModuloWeb([&](const QString& comando, bool mostrarErrores) {
        recibido = comando;
        EXPECT_TRUE(mostrarErrores);
        return true;
    });
    EXPECT_EQ(menu(QStringLiteral(" shell:msedge ventas ")), 1);
    EXPECT_EQ(recibido, QStringLiteral("msedge ventas"));
    EXPECT_TRUE(lanzados_.empty());
}

TEST_F(LanzadorTest, EdgeDirectoVaAlModuloDelBackEnd) {
    // No SQL login in this run: the back-end's module launch takes the command and says what is missing.
    EXPECT_EQ(menu(QStringLiteral("msedge --app=https://kc.ejemplo.com.ar/ventas?directo=1")), 1);
    EXPECT_TRUE(lanzados_.empty());
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Falta usuario SQL.")});
}

TEST_F(LanzadorTest, AbrirURLYEjecutarArchivo) {
    // A blank URL is refused with "URL vacia". With arranca_ false, the second message names the
    // trimmed URL and "Codigo: 0".
    AbrirURL(QStringLiteral("   "));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("URL vacia")});
    arranca_ = false;
    AbrirURL(QStringLiteral(" https://ejemplo.com.ar "));
    EXPECT_EQ(textos().value(1),
              QStringLiteral("No se pudo abrir la URL: https://ejemplo.com.ar\nCodigo: 0"));
    arranca_ = true;
    lanzados_.clear();
    // A quoted path passed with true and a bare one passed with false both open the same unquoted
    // path through xdg-open, blanks kept.
    EjecutarArchivo(QStringLiteral("\"/tmp/Mis archivos/a.txt\""), true);
    EjecutarArchivo(QStringLiteral("/tmp/Mis archivos/a.txt"), false);
    ASSERT_EQ(lanzados_.size(), 2u);
    for (const Lanzamiento& l : lanzados_) {
        EXPECT_EQ(l.programa, QStringLiteral("xdg-open"));
        EXPECT_EQ(l.argumentos, QStringList{QStringLiteral("/tmp/Mis archivos/a.txt")});
    }
}

} // namespace
