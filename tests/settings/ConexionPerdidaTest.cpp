// A connection lost at any operation of the settings save, the user menu and the menu batches, for
// real through the file database's fault injection: each run ends with every edited value stored or
// none, the operator is asked, and a reconnection runs the whole transaction again.

#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/Menus.h"
#include "support/ProgramDb.h"

#include <QLineEdit>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

struct Corrida {
    int operacion = 0; // the operation that failed (0 = the first)
    int preguntas = 0; // recovery questions asked
    QStringList otros; // any other message shown
    QString estado;    // what the test reads afterwards
};

bool esLaPregunta(const ui::MessageShown& m) {
    return m.title == QLatin1String("AVISO AL OPERADOR") &&
           m.text.contains("No se grabó ninguno de sus cambios") && m.flags == (ui::kYesNo | ui::kCritical);
}

class ConexionPerdidaTest : public testsupport::ProgramDb {
protected:
    ConexionPerdidaTest() { kv::gDB().gEsAdmin = true; }

    // One run per sampled operation (every operation when there are at most `muestras`), the loss
    // injected at that operation and the question answered with `respuesta`.
    static std::vector<Corrida> perderEnCadaOperacion(const std::function<void()>& correr,
                                                      const std::function<void()>& restaurar,
                                                      const std::function<QString()>& estado, int respuesta,
                                                      int muestras = 1000) {
        restaurar();
        const int total = testsupport::operacionesDe(correr);
        EXPECT_GT(total, 0);
        QList<int> puntos;
        for (int i = 0; i < std::min(total, muestras); ++i)
            puntos << int(qint64(i) * total / std::min(total, muestras));
        if (!puntos.contains(total - 1)) puntos << total - 1;

        std::vector<Corrida> corridas;
        for (int k : puntos) {
            restaurar();
            Corrida c;
            c.operacion = k;
            for (const ui::MessageShown& m : testsupport::conPerdidaEn(k, respuesta, correr)) {
                if (esLaPregunta(m))
                    ++c.preguntas;
                else
                    c.otros << m.title + ": " + m.text;
            }
            c.estado = estado();
            corridas.push_back(c);
        }
        return corridas;
    }

    QString valorDe(const QString& clave) {
        return filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave))
            .join("/");
    }
};

// ---- the settings save --------------------------------------------------------------------------

class GrabacionConPerdida : public ConexionPerdidaTest {
protected:
    void SetUp() override {
        form_ = std::make_unique<FormularioConfiguracion>();
        form_->CargarCfg();
        // Three boxes spread over the bound pass: its first, middle and last text box of its own key.
        QList<QLineEdit*> cajas;
        QHash<QString, int> usos;
        for (QWidget* w : form_->controlesEnOrden()) {
            const QString clave = w->property("DataField").toString().trimmed().toUpper();
            if (!clave.isEmpty()) ++usos[clave];
        }
        for (QWidget* w : form_->controlesEnOrden()) {
            auto* caja = qobject_cast<QLineEdit*>(w);
            const QString clave = w->property("DataField").toString().trimmed();
            if (caja && !clave.isEmpty() && usos.value(clave.toUpper()) == 1 && caja->isEnabled() &&
                caja->echoMode() == QLineEdit::Normal)
                cajas << caja;
        }
        ASSERT_GE(cajas.size(), 3);
        for (QLineEdit* caja : {cajas.first(), cajas[cajas.size() / 2], cajas.last()}) {
            const QString clave = caja->property("DataField").toString().trimmed();
            claves_ << clave;
            antes_ << valorDe(clave);
            caja->setText("Z" + QString::number(claves_.size()));
            nuevos_ << caja->text().trimmed();
        }
    }

    void restaurar() {
        for (int i = 0; i < claves_.size(); ++i) {
            if (antes_[i].isEmpty())
                borrar(claves_[i]);
            else
                guardar(claves_[i], antes_[i]);
        }
    }
    QString estado() {
        QStringList valores;
        for (const QString& clave : claves_) valores << valorDe(clave);
        return valores.join("|");
    }
    QString todos() const { return nuevos_.join("|"); }
    QString ninguno() const { return antes_.join("|"); }

    std::vector<Corrida> correr(int respuesta, int muestras) {
        return perderEnCadaOperacion([&] { resultados_ << settings::Aceptar(*form_); }, [&] { restaurar(); },
                                     [&] { return estado(); }, respuesta, muestras);
    }

    std::unique_ptr<FormularioConfiguracion> form_;
    QStringList claves_, antes_, nuevos_;
    QList<bool> resultados_;
};

TEST_F(GrabacionConPerdida, ReconectarGrabaTodoDeNuevo) {
    const std::vector<Corrida> corridas = correr(core::kYes, 8);
    ASSERT_EQ(resultados_.size(), int(corridas.size()) + 1);
    int preguntadas = 0;
    for (size_t i = 0; i < corridas.size(); ++i) {
        const Corrida& c = corridas[i];
        SCOPED_TRACE(c.operacion);
        EXPECT_EQ(c.estado, todos());
        EXPECT_LE(c.preguntas, 1);
        // A loss inside a transaction shows the question and nothing else, and the save succeeds.
        // (A single write outside any transaction may still report its own failure.)
        if (c.preguntas == 1) {
            EXPECT_TRUE(c.otros.isEmpty()) << c.otros.join("\n").toStdString();
            EXPECT_TRUE(resultados_[qsizetype(i) + 1]);
        }
        preguntadas += c.preguntas;
    }
    // The reads before the transaction come back unasked; nearly every run falls inside it.
    EXPECT_GE(preguntadas, 6);
}

TEST_F(GrabacionConPerdida, SalirNoDejaNadaGrabadoAMedias) {
    const std::vector<Corrida> corridas = correr(core::kNo, 24);
    // Answered No, nothing of the Accept is stored; a loss the operator was not asked about (a read
    // before the transaction, a step after its commit) leaves everything stored. Never some.
    int sinNada = 0;
    for (const Corrida& c : corridas) {
        SCOPED_TRACE(c.operacion);
        EXPECT_LE(c.preguntas, 1);
        EXPECT_EQ(c.estado, c.preguntas == 1 ? ninguno() : todos()) << c.estado.toStdString();
        EXPECT_TRUE(c.otros.isEmpty()) << c.otros.join("\n").toStdString();
        if (c.estado == ninguno()) ++sinNada;
    }
    EXPECT_GE(sinNada, 20);
}

// ---- the user menu and the menu batches ------------------------------------------------------------

class MenusConPerdida : public ConexionPerdidaTest {
protected:
    QString menu() {
        return filas(
                   "SELECT CLAVE, NOMBRE FROM TA_MENU WHERE CLAVE LIKE 'D96%' OR CLAVE LIKE 'D60010%' OR "
                   "CLAVE = 'D6001' OR CLAVE = 'D016018' ORDER BY CLAVE")
            .join(",");
    }
    void menuViejo() {
        ejecutar(
            "DELETE FROM TA_MENU WHERE CLAVE LIKE 'D96%' OR TITULO = 'D96' OR CLAVE LIKE 'D6001%' OR "
            "CLAVE = 'D016018'");
        ejecutar(
            "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES "
            "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
            "('KOVO', 'D96', 'D96001', 'Viejo', 'Utilidades', 'viejo.exe', 1, 'D9601')");
    }
};

struct CasoMenu {
    const char* nombre;
    std::function<void()> correr;
    const char* despues; // the menu once the transaction is written
};

class MenusConPerdidaCaso : public MenusConPerdida, public ::testing::WithParamInterface<CasoMenu> {};

TEST_P(MenusConPerdidaCaso, TodoONadaYLaPregunta) {
    const CasoMenu& caso = GetParam();
    menuViejo();
    const QString antes = menu();
    for (int respuesta : {core::kYes, core::kNo}) {
        SCOPED_TRACE(respuesta == core::kYes ? "Sí" : "No");
        const std::vector<Corrida> corridas = perderEnCadaOperacion(
            caso.correr, [&] { menuViejo(); }, [&] { return menu(); }, respuesta);
        int preguntadas = 0;
        for (const Corrida& c : corridas) {
            SCOPED_TRACE(c.operacion);
            EXPECT_TRUE(c.otros.isEmpty()) << c.otros.join("\n").toStdString();
            EXPECT_LE(c.preguntas, 1);
            preguntadas += c.preguntas;
            if (respuesta == core::kYes) {
                EXPECT_EQ(c.estado, QString::fromUtf8(caso.despues));
            } else if (c.preguntas == 1) {
                EXPECT_EQ(c.estado, antes);
            } else {
                EXPECT_TRUE(c.estado == antes || c.estado == QString::fromUtf8(caso.despues));
            }
        }
        EXPECT_GE(preguntadas, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Duenos, MenusConPerdidaCaso,
    ::testing::Values(CasoMenu{"MenuDelUsuario",
                               [] {
                                   settings::GrabarMenuUsuario({{1, "Uno", "u.exe"}, {2, "Dos", "d.exe"}});
                               },
                               "D96|Usuario,D96001|Uno,D96002|Dos"},
                      CasoMenu{"LoteDeSentencias",
                               [] {
                                   kv::EjecutarEnTransaccion(kv::gDB(), "Grabar menús", [](kv::Transaccion&) {
                                       kv::EjecutarSentencias(
                                           kv::gDB(),
                                           {"DELETE FROM TA_MENU WHERE CLAVE = 'D96001'",
                                            "UPDATE TA_MENU SET NOMBRE = 'Nuevo' WHERE CLAVE = 'D96'"});
                                   });
                               },
                               "D96|Nuevo"},
                      CasoMenu{
                          "FacturacionElectronica", [] { settings::HabilitarFCElectronica(true); },
                          "D016018|Almacenamiento de Duplicados Electrónicos,D6001|Carga de Comprobantes,"
                          "D600101|Facturación,D600102|Facturación Electrónica,D96|Usuario,D96001|Viejo"}),
    [](const ::testing::TestParamInfo<CasoMenu>& info) { return std::string(info.param.nombre); });

// An inner owner's transaction inside an outer one: the inner rollback fails the outer one as a whole,
// and nothing of either runs in autocommit.
TEST_F(MenusConPerdida, UnaTransaccionInternaQueSeDeshaceDeshaceLaExterna) {
    menuViejo();
    esquema(
        "CREATE TRIGGER SinMalo BEFORE INSERT ON TA_MENU WHEN upper(NEW.NOMBRE) = 'MALO' "
        "BEGIN SELECT RAISE(ABORT, 'Nombre no permitido'); END");
    kv::DB_Dll& db = kv::gDB();
    std::optional<QString> interno;
    bool refusedAfter = false;
    db.EjecutarTransaccion("Externa", [&] {
        db.EjecutaConsultaSQL("BEGIN TRANSACTION");
        db.EjecutaConsultaSQL("UPDATE TA_MENU SET NOMBRE = 'Externo' WHERE CLAVE = 'D96'");
        try {
            kv::EjecutarEnTransaccion(db, "Interna", [&](kv::Transaccion&) {
                kv::EjecutarSentencias(db, {"INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE) "
                                            "VALUES ('KOVO', 'D96', 'D96009', 'Malo')"});
            });
        } catch (const core::AppError& e) {
            interno = e.description();
        }
        db.EjecutaConsultaSQL("UPDATE TA_MENU SET NOMBRE = 'Tarde' WHERE CLAVE = 'D96001'");
        refusedAfter = !db.gCnn->errors().empty() && db.gCnn->errors()[0].nativeError == 3930;
        db.EjecutaConsultaSQL("COMMIT TRANSACTION");
        EXPECT_FALSE(db.gCnn->errors().empty()) << "the outer commit is refused";
        db.EjecutaConsultaSQL("ROLLBACK TRANSACTION");
        EXPECT_TRUE(db.gCnn->errors().empty());
    });
    ASSERT_TRUE(interno.has_value());
    EXPECT_EQ(*interno, "Nombre no permitido");
    EXPECT_TRUE(refusedAfter);
    EXPECT_EQ(menu(), "D96|Usuario,D96001|Viejo");
    EXPECT_EQ(db.ProfundidadTransaccion(), 0);
    EXPECT_FALSE(db.TransaccionFallida());
    // The connection goes on in autocommit for the next statements.
    db.EjecutaConsultaSQL("UPDATE TA_MENU SET NOMBRE = 'Luego' WHERE CLAVE = 'D96'");
    EXPECT_EQ(menu(), "D96|Luego,D96001|Viejo");
}

// A commit nested inside an outer transaction only closes its level: the outer rollback undoes it.
TEST_F(MenusConPerdida, UnaTransaccionInternaConfirmadaSeDeshaceConLaExterna) {
    menuViejo();
    kv::DB_Dll& db = kv::gDB();
    db.EjecutarTransaccion("Externa", [&] {
        db.EjecutaConsultaSQL("BEGIN TRANSACTION");
        EXPECT_TRUE(settings::HabilitarFCElectronica(false));
        EXPECT_EQ(db.ProfundidadTransaccion(), 1);
        db.EjecutaConsultaSQL("ROLLBACK TRANSACTION");
    });
    EXPECT_EQ(menu(), "D96|Usuario,D96001|Viejo");
    EXPECT_FALSE(db.TransaccionFallida());
}

} // namespace
