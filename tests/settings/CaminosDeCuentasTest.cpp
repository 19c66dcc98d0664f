// Every account the settings form checks (the cash account box and the account cells of the four account
// grids), reached by every road a value comes by: typed and left, typed with Enter, chosen with F5,
// pasted, loaded, typed after a load that could not read the accounts of "Vales a Rendir", and checked
// while the database refuses to read the chart of accounts. On each road the operator takes the Accept
// stores the value only when the check accepts it, and every message says what happened: a refused read
// is told as a refused read, once, never as an account that does not exist. A value the load brought is
// stored as it was, whatever the chart says of it.

#include "settings/Aceptar.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "settings/CargaGrillas.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrillasPrueba.h"
#include "support/ConsultaRespondida.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using settings::EdicionGrilla;
using settings::FormularioConfiguracion;

// Where the value goes: the cash account box, or row 1 of an account grid.
enum class Destino { Caja, Anticipos, Ventas, Gastos, Compras };

enum class Camino {
    Tecleado,           // typed, then straight to "Aceptar"
    ConEnter,           // typed and Enter
    F5,                 // chosen in the lookup (a simulated Enter follows)
    Pegado,             // pasted, then "Aceptar"
    Cargado,            // stored before the form was loaded
    NoLeidoAlCargar,    // typed after a load the database refused the accounts of "Vales a Rendir"
    RechazadoConEnter,  // typed, Enter while the chart of accounts cannot be read, then "Aceptar"
    RechazadoAlAceptar, // typed, "Aceptar" while the chart of accounts cannot be read
};

struct Valor {
    const char* codigo;
    const char* rechazo; // the check's message; nullptr: accepted
};

// A posting account, one with blanks around it, a heading, one that does not exist, and a blank.
const Valor kValores[] = {
    {"111020001", nullptr},
    {" 111010002 ", nullptr},
    {"11", "La Cuenta informada no es imputable"},
    {"999999", "La cuenta informada no existe"},
    {"", nullptr},
};

const QString kRefusalMaCuentas = QStringLiteral("Se denegó el permiso de lectura de MA_CUENTAS.");

struct Caso {
    Destino destino;
    Camino camino;
};

std::string nombre(const ::testing::TestParamInfo<Caso>& info) {
    static const char* const destinos[] = {"Caja", "Anticipos", "Ventas", "Gastos", "Compras"};
    static const char* const caminos[] = {
        "Tecleado",          "ConEnter",          "F5", "Pegado", "Cargado", "NoLeidoAlCargar",
        "RechazadoConEnter", "RechazadoAlAceptar"};
    return std::string(destinos[int(info.param.destino)]) + caminos[int(info.param.camino)];
}

class CaminosDeCuentas : public settingstest::GrabacionFixture, public ::testing::WithParamInterface<Caso> {
protected:
    ~CaminosDeCuentas() override { ado::refuseReads({}); }

    QTableWidget* grilla() const {
        switch (GetParam().destino) {
            case Destino::Anticipos: return f_->MSFlexGrid2;
            case Destino::Ventas: return f_->MSFlexGrid3;
            case Destino::Gastos: return f_->MSFlexGrid4;
            case Destino::Compras: return f_->MSFlexGrid5;
            case Destino::Caja: break;
        }
        return nullptr;
    }
    int columna() const {
        const Destino d = GetParam().destino;
        return d == Destino::Ventas || d == Destino::Compras ? 2 : 0;
    }
    QString tipo() const { return GetParam().destino == Destino::Anticipos ? "AN" : "GS"; }
    QString claveImputacion() const {
        return (GetParam().destino == Destino::Ventas ? settings::ImputacionesVentas()
                                                      : settings::ImputacionesCompras())
            .first()
            .clave;
    }
    // The box or the cell editor the value is typed into (the editor opened on its cell, its text kept).
    QLineEdit* abrir() {
        if (!grilla()) return f_->TxtCtaCaja;
        QTableWidget* g = grilla();
        g->setCurrentCell(1, columna());
        QTest::keyClick(g, Qt::Key_Space);
        QLineEdit* editor = EdicionGrilla::de(g)->editor();
        EXPECT_TRUE(EdicionGrilla::de(g)->editando());
        return editor;
    }
    static void teclear(QLineEdit* caja, const QString& texto) {
        caja->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(caja, Qt::Key_Backspace);
        else
            QTest::keyClicks(caja, texto);
    }

    // What the Accept stored for the destination.
    QString guardado() {
        switch (GetParam().destino) {
            case Destino::Caja:
                return filas(
                           "SELECT IFNULL(TRIM(VALOR), '') FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTA_CAJA'")
                           .join(',') +
                       u'|' +
                       filas(
                           "SELECT IFNULL(TRIM(Cuenta), '') FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = "
                           "'CJ'")
                           .join(',');
            case Destino::Anticipos:
            case Destino::Gastos:
                return filas(
                           "SELECT IFNULL(TRIM(Cuenta), '') FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = '" +
                           tipo() + "' ORDER BY 1")
                    .join(',');
            case Destino::Ventas:
            case Destino::Compras:
                return filas(
                           "SELECT IFNULL(TRIM(VALOR), '') FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = "
                           "UPPER('" +
                           claveImputacion() + "')")
                    .join(',');
        }
        return {};
    }
    // What an accepted value leaves stored.
    QString alAceptarse(const QString& codigo) const {
        if (GetParam().destino == Destino::Caja) return codigo + u'|' + codigo;
        return codigo;
    }
    // The value stored before the load.
    void guardarAntes(const QString& codigo) {
        switch (GetParam().destino) {
            case Destino::Caja:
                guardar("CUENTA_CAJA", codigo, "MA_CUENTAS");
                ejecutar("UPDATE V_TA_CUENTASCOMISION SET Cuenta = " + ado::quoteLiteral(codigo) +
                         " WHERE TRIM(Tipo) = 'CJ'");
                break;
            case Destino::Anticipos:
            case Destino::Gastos:
                ejecutar("DELETE FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = '" + tipo() + "'");
                ejecutar("INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('" + tipo() +
                         "', " + ado::quoteLiteral(codigo) + ", 'x')");
                break;
            case Destino::Ventas:
            case Destino::Compras: guardar(claveImputacion(), codigo); break;
        }
    }

    void cargar() {
        kv::CfgCacheInvalidar({}, {});
        f_->CargarCfg();
    }

    std::unique_ptr<FormularioConfiguracion> f_ = std::make_unique<FormularioConfiguracion>();
    // The extended lookup, which picks the account whose code is its `elegir`.
    testsupport::ConsultaRespondida consulta_{testsupport::ConsultaRespondida::Definiciones::Vacias};
};

TEST_P(CaminosDeCuentas, SoloSeGuardaLoQueLaRevisionAceptaYCadaMensajeEsCierto) {
    const Caso caso = GetParam();
    const bool listaNoLeida = caso.camino == Camino::NoLeidoAlCargar &&
                              (caso.destino == Destino::Anticipos || caso.destino == Destino::Gastos);
    f_->show();
    for (const Valor& valor : kValores) {
        // What the load brought is no reason to refuse the save: it is stored already.
        const char* const rechazo = caso.camino == Camino::Cargado ? nullptr : valor.rechazo;
        const QString codigo = QString::fromUtf8(valor.codigo);
        const QString limpio = codigo.trimmed();
        // The lookup offers the chart of accounts: no account that does not exist, and no blank.
        if (caso.camino == Camino::F5 && (limpio.isEmpty() || limpio == QLatin1String("999999"))) continue;
        SCOPED_TRACE("'" + codigo.toStdString() + "'");

        if (caso.camino == Camino::Cargado) guardarAntes(codigo);
        QStringList otrasCuentas;
        if (caso.camino == Camino::NoLeidoAlCargar) {
            ejecutar("DELETE FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) IN ('GS', 'AN')");
            ejecutar(
                "INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES "
                "('GS', '521010001', 'GASTOS GENERALES'), ('AN', '111010002', 'CHEQUES')");
            otrasCuentas = filas(
                "SELECT Tipo, Cuenta FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) <> 'CJ' "
                "ORDER BY 1, 2");
            ado::refuseReads(QStringLiteral("V_TA_CUENTASCOMISION"));
            cargar();
            ado::refuseReads({});
            ASSERT_TRUE(f_->CuentasNoLeidas);
        } else {
            cargar();
        }
        const QString antes = guardado();

        // ---- the value reaches its box ----------------------------------------------------------------
        const qsizetype alLlegar = textos().size();
        switch (caso.camino) {
            case Camino::Tecleado:
            case Camino::NoLeidoAlCargar:
            case Camino::RechazadoAlAceptar: teclear(abrir(), codigo); break;
            case Camino::ConEnter: {
                QLineEdit* caja = abrir();
                teclear(caja, codigo);
                QTest::keyClick(caja, Qt::Key_Return);
                break;
            }
            case Camino::RechazadoConEnter: {
                QLineEdit* caja = abrir();
                teclear(caja, codigo);
                ado::refuseReads(QStringLiteral("MA_CUENTAS"));
                QTest::keyClick(caja, Qt::Key_Return);
                ado::refuseReads({});
                break;
            }
            case Camino::F5: {
                consulta_.elegir = limpio;
                QWidget* donde = f_->TxtCtaCaja;
                if (QTableWidget* g = grilla()) {
                    g->setCurrentCell(1, columna());
                    donde = g;
                }
                settingstest::mostrar(donde); // the operator presses F5 where the box is
                settingstest::entrar(donde);
                QTest::keyClick(donde, Qt::Key_F5);
                break;
            }
            case Camino::Pegado: {
                QLineEdit* caja = abrir();
                QApplication::clipboard()->setText(codigo);
                caja->selectAll();
                caja->paste();
                break;
            }
            case Camino::Cargado: break;
        }
        if (caso.camino == Camino::F5) {
            // The chosen code reached the box (or the cell, when the check let the edit close).
            const QString puesto = grilla() ? (EdicionGrilla::de(grilla())->editando()
                                                   ? EdicionGrilla::de(grilla())->editor()->text()
                                                   : kv::TextoCelda(grilla(), 1, columna()))
                                            : f_->TxtCtaCaja->text();
            EXPECT_EQ(puesto, limpio);
        }
        // Enter (a lookup's choice ends with one) checks the value: a refused read is said as such.
        QStringList alEnter;
        if (caso.camino == Camino::RechazadoConEnter && !limpio.isEmpty())
            alEnter << QStringLiteral("No se pudo comprobar la cuenta %1: %2").arg(limpio, kRefusalMaCuentas);
        else if ((caso.camino == Camino::ConEnter || caso.camino == Camino::F5) && valor.rechazo)
            alEnter << QString::fromUtf8(valor.rechazo);
        EXPECT_EQ(textos().mid(alLlegar), alEnter);

        // ---- the Accept ---------------------------------------------------------------------------------
        const qsizetype alAceptar = textos().size();
        if (caso.camino == Camino::RechazadoAlAceptar) ado::refuseReads(QStringLiteral("MA_CUENTAS"));
        const bool grabado = settings::Aceptar(*f_);
        ado::refuseReads({});
        const QStringList dicho = textos().mid(alAceptar);

        // An empty cash account is checked against nothing, but its row's description is still read.
        if (caso.camino == Camino::RechazadoAlAceptar) {
            // Nothing could be checked: nothing is stored, and one message says why.
            EXPECT_FALSE(grabado);
            ASSERT_EQ(dicho.size(), 1) << dicho.join(" / ").toStdString();
            EXPECT_TRUE(dicho[0].contains(kRefusalMaCuentas)) << dicho[0].toStdString();
            EXPECT_FALSE(dicho[0].contains("no existe") || dicho[0].contains("no es imputable"))
                << dicho[0].toStdString();
            EXPECT_EQ(guardado(), antes);
        } else if (listaNoLeida && !limpio.isEmpty() && !rechazo) {
            // A grid the load could not read is left as stored: what was typed there is named, not lost.
            // (An account the check refuses is refused first, when its edit is committed.)
            EXPECT_FALSE(grabado);
            ASSERT_EQ(dicho.size(), 1) << dicho.join(" / ").toStdString();
            EXPECT_TRUE(
                dicho[0].startsWith("Las cuentas de \"Vales a Rendir\" no se pudieron leer al cargar"))
                << dicho[0].toStdString();
            EXPECT_TRUE(dicho[0].contains(limpio)) << dicho[0].toStdString();
            EXPECT_EQ(guardado(), antes);
        } else if (rechazo) {
            EXPECT_FALSE(grabado);
            // The check's own text, then the account and where it stands.
            ASSERT_EQ(dicho.size(), 1) << dicho.join(" / ").toStdString();
            EXPECT_TRUE(
                dicho[0].startsWith(QString::fromUtf8(rechazo) + QStringLiteral(": la cuenta ") + limpio))
                << dicho[0].toStdString();
            EXPECT_EQ(guardado(), antes);
            EXPECT_TRUE(f_->CampoInvalido);
        } else {
            EXPECT_TRUE(grabado) << dicho.join(" / ").toStdString();
            EXPECT_EQ(dicho, QStringList{});
            EXPECT_EQ(guardado(), listaNoLeida ? antes : alAceptarse(limpio));
        }
        // The accounts the load could not read stay as they were stored, whatever else was written.
        if (caso.camino == Camino::NoLeidoAlCargar) {
            EXPECT_EQ(filas("SELECT Tipo, Cuenta FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) <> 'CJ' "
                            "ORDER BY 1, 2"),
                      otrasCuentas);
        }
    }
}

std::vector<Caso> casos() {
    std::vector<Caso> todos;
    for (Destino d : {Destino::Caja, Destino::Anticipos, Destino::Ventas, Destino::Gastos, Destino::Compras})
        for (Camino c : {Camino::Tecleado, Camino::ConEnter, Camino::F5, Camino::Pegado, Camino::Cargado,
                         Camino::NoLeidoAlCargar, Camino::RechazadoConEnter, Camino::RechazadoAlAceptar})
            todos.push_back({d, c});
    return todos;
}

INSTANTIATE_TEST_SUITE_P(CadaCuentaPorCadaCamino, CaminosDeCuentas, ::testing::ValuesIn(casos()), nombre);

} // namespace
