// The four stock groups of the settings form on real widgets and the file database: the deposits shown
// and selected from the settings, the save in one transaction (all of it or nothing, also when the
// connection is lost or a statement fails), a deposit in two groups kept in both, and the business units.

#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GruposDepositos.h"
#include "support/ProgramDb.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using settings::FormularioConfiguracion;

constexpr int kMuchas = 1 << 30;

class GruposDepositos : public testsupport::ProgramDb {
protected:
    GruposDepositos() {
        // The demo deposit "   1", and ids of the other shapes the tables may hold: zero-filled digits and
        // letters.
        ejecutar(
            "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, grupo) VALUES "
            "('   2', 'DEPOSITO NORTE', 'viejo'), ('0010', 'DEPOSITO 0010', ''), ('AB', 'O''HIGGINS', '')");
        nuevoFormulario();
    }

    void nuevoFormulario() { form_ = std::make_unique<FormularioConfiguracion>(); }
    void cargar() {
        form_->CargarCfg();
        settings::CargarUnegGrupos(*form_);
    }

    QListWidget* lista(int grupo) { return form_->lst_GRUPO[grupo - 1]; }
    QStringList items(int grupo) {
        QStringList t;
        for (int i = 0; i < lista(grupo)->count(); ++i) t << lista(grupo)->item(i)->text();
        return t;
    }
    // The ids (as read) of the deposits selected in the group's list.
    QStringList elegidos(int grupo) {
        QStringList ids;
        for (int i = 0; i < lista(grupo)->count(); ++i)
            if (lista(grupo)->item(i)->isSelected())
                ids << lista(grupo)->item(i)->data(settings::kRolIdDeposito).toString();
        return ids;
    }
    // Selects or drops the deposit's row of the group's list: the membership the save receives. The
    // form offers no way to do it (the lists are hidden); it stands for other settings than the demo's.
    void alternar(int grupo, const QString& texto) {
        const QList<QListWidgetItem*> items = lista(grupo)->findItems(texto, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texto.toStdString();
        items[0]->setSelected(!items[0]->isSelected());
    }
    void nombre(int grupo, const QString& texto) {
        form_->txt(QStringLiteral("Stock_Grupo%1_nombre").arg(grupo))->setText(texto);
    }

    // Everything the save writes: the four member settings (GRUPO|CLAVE|VALOR) and the deposits' groups.
    QString estado() {
        QStringList partes;
        for (int n = 1; n <= 4; ++n)
            partes << filasConfig(QStringLiteral("STOCK_GRUPO%1_DEPOSITOS").arg(n)).join(";");
        partes << filas("SELECT IDDEPOSITO, grupo FROM V_TA_DEPOSITO ORDER BY IDDEPOSITO").join(";");
        return partes.join(" / ");
    }

    std::unique_ptr<FormularioConfiguracion> form_;
};

TEST_F(GruposDepositos, MuestraLosDepositosYEligeLosDeCadaGrupo) {
    // Stored ids are matched in the tables' code form and ignoring case; an unknown id shows nowhere.
    guardar("STOCK_GRUPO1_DEPOSITOS", "1,ab,9999");
    guardar("STOCK_GRUPO3_DEPOSITOS", "0010", "OTRO");
    cargar();
    const QStringList demo = {"1 - DEPOSITO CENTRAL", "2 - DEPOSITO NORTE", "0010 - DEPOSITO 0010",
                              "AB - O'HIGGINS"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(items(n), demo);
        // The members are carried, not shown; the business units are shown.
        EXPECT_TRUE(lista(n)->isHidden());
        EXPECT_FALSE(form_->lstUnegG[n - 1]->isHidden());
        EXPECT_EQ(form_->lstUnegG[n - 1]->selectionMode(), QAbstractItemView::NoSelection);
    }
    EXPECT_EQ(elegidos(1), (QStringList{"   1", "AB"}));
    EXPECT_TRUE(elegidos(2).isEmpty());
    EXPECT_EQ(elegidos(3), QStringList{"0010"});
    EXPECT_TRUE(elegidos(4).isEmpty());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(GruposDepositos, GrabaYVuelveACargarLosGrupos) {
    guardar("STOCK_GRUPO2_DEPOSITOS", "2", "OTRO"); // emptied: its deposit moves to group 4
    guardar("Stock_Grupo1_Nombre", "Norte");
    cargar();
    alternar(1, "1 - DEPOSITO CENTRAL");
    alternar(1, "0010 - DEPOSITO 0010");
    alternar(2, "2 - DEPOSITO NORTE"); // dropped again
    alternar(4, "2 - DEPOSITO NORTE");
    nombre(1, "  Norte  ");
    nombre(4, "D'Angelo");

    ASSERT_TRUE(settings::GrabarGruposDepositos(*form_));
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join("\n").toStdString();
    EXPECT_EQ(estado().toStdString(),
              "DATOS|STOCK_GRUPO1_DEPOSITOS|1,0010|<null> / "
              "OTRO|STOCK_GRUPO2_DEPOSITOS||<null> /  / "
              "DATOS|STOCK_GRUPO4_DEPOSITOS|2|<null> / "
              "   1|Norte;   2|D'Angelo;0010|Norte;AB|");

    nuevoFormulario();
    cargar();
    EXPECT_EQ(elegidos(1), (QStringList{"   1", "0010"}));
    EXPECT_TRUE(elegidos(2).isEmpty());
    EXPECT_TRUE(elegidos(3).isEmpty());
    EXPECT_EQ(elegidos(4), QStringList{"   2"});

    // Saved again unchanged (the fourth name was not stored: it is typed again), the same rows stand.
    const QString antes = estado();
    nombre(4, "D'Angelo");
    ASSERT_TRUE(settings::GrabarGruposDepositos(*form_));
    EXPECT_EQ(estado(), antes);
}

// A deposit that two groups' settings name stays in both, and takes the name of the higher group.
TEST_F(GruposDepositos, UnDepositoEnDosGruposQuedaEnAmbos) {
    guardar("STOCK_GRUPO1_DEPOSITOS", "2");
    guardar("STOCK_GRUPO3_DEPOSITOS", "1,2");
    guardar("Stock_Grupo1_Nombre", "Norte");
    guardar("Stock_Grupo3_Nombre", "Sur");
    cargar();
    EXPECT_EQ(elegidos(1), QStringList{"   2"});
    EXPECT_EQ(elegidos(3), (QStringList{"   1", "   2"}));

    EXPECT_TRUE(settings::GrabarGruposDepositos(*form_));
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join("\n").toStdString();
    EXPECT_EQ(estado().toStdString(),
              "DATOS|STOCK_GRUPO1_DEPOSITOS|2|<null> /  / "
              "DATOS|STOCK_GRUPO3_DEPOSITOS|1,2|<null> /  / "
              "   1|Sur;   2|Sur;0010|;AB|");
}

// ---- all or nothing --------------------------------------------------------------------------------

class GruposDepositosTransaccion : public GruposDepositos {
protected:
    void SetUp() override {
        guardar("STOCK_GRUPO1_DEPOSITOS", "2");
        guardar("STOCK_GRUPO2_DEPOSITOS", "1");
        cargar();
        alternar(1, "2 - DEPOSITO NORTE");
        alternar(1, "AB - O'HIGGINS");
        alternar(3, "0010 - DEPOSITO 0010");
        nombre(1, "Uno");
        nombre(2, "Dos");
        nombre(3, "Tres");
        antes_ = estado();
        ASSERT_TRUE(settings::GrabarGruposDepositos(*form_));
        todo_ = estado();
        ASSERT_NE(todo_, antes_);
        restaurar();
    }
    void restaurar() {
        ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'STOCK_GRUPO%_DEPOSITOS'");
        guardar("STOCK_GRUPO1_DEPOSITOS", "2");
        guardar("STOCK_GRUPO2_DEPOSITOS", "1");
        ejecutar("UPDATE V_TA_DEPOSITO SET grupo = ''");
        ejecutar("UPDATE V_TA_DEPOSITO SET grupo = 'viejo' WHERE IDDEPOSITO = '   2'");
        ASSERT_EQ(estado(), antes_);
    }

    QString antes_, todo_;
};

TEST_F(GruposDepositosTransaccion, ConexionPerdidaEnCualquierSentencia) {
    ado::injectConnectionLoss(1, kMuchas);
    settings::GrabarGruposDepositos(*form_);
    const int total = kMuchas - ado::operationsBeforeInjectedLoss();
    ado::injectConnectionLoss(0);
    ASSERT_GE(total, 10);

    const struct {
        const char* caso;
        int respuesta;
        bool grabado;
    } casos[] = {{"reconectar graba todo", core::kYes, true}, {"salir no graba nada", core::kNo, false}};
    for (const auto& c : casos) {
        for (int k = 0; k < total; ++k) {
            SCOPED_TRACE(std::string(c.caso) + " / operación " + std::to_string(k));
            restaurar();
            ui::ScriptedInteraction ui;
            ui::ScopedInteraction alcance(ui);
            ui.queueMessageAnswer(c.respuesta);
            ado::injectConnectionLoss(1, k);
            const bool grabado = settings::GrabarGruposDepositos(*form_);
            ado::injectConnectionLoss(0);
            EXPECT_EQ(grabado, c.grabado);
            EXPECT_EQ(estado(), c.grabado ? todo_ : antes_);
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_TRUE(ui.messages()[0].text.contains("Grabar grupos de depósitos"))
                << ui.messages()[0].text.toStdString();
        }
    }
}

TEST_F(GruposDepositosTransaccion, UnaSentenciaQueFallaNoDejaNadaGrabado) {
    // The last group's stamp fails, after the settings and the other deposits were written.
    esquema(
        "CREATE TRIGGER falla BEFORE UPDATE ON V_TA_DEPOSITO WHEN NEW.grupo = 'Tres' "
        "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    ui_.queueMessageAnswer(core::kRetry);  // the same failure again
    ui_.queueMessageAnswer(core::kIgnore); // leaves: a part of a transaction cannot be skipped
    EXPECT_FALSE(settings::GrabarGruposDepositos(*form_));
    ASSERT_EQ(ui_.messages().size(), 2);
    for (const ui::MessageShown& m : ui_.messages()) {
        EXPECT_TRUE(m.text.contains("rechazado")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("Form_grabar")) << m.text.toStdString();
    }
    EXPECT_EQ(estado(), antes_);
    EXPECT_EQ(kv::gDB().ProfundidadTransaccion(), 0);

    esquema("DROP TRIGGER falla");
    EXPECT_TRUE(settings::GrabarGruposDepositos(*form_));
    EXPECT_EQ(estado(), todo_);
}

// ---- business units ----------------------------------------------------------------------------------

TEST_F(GruposDepositos, UnidadesDeNegocioDeCadaGrupoSinRepetir) {
    ejecutar("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'D''Angelo'");
    ejecutar(
        "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, GRUPO) VALUES "
        "('   3', 'SUCURSAL', 'Norte'), ('   2', 'DEPOSITO', 'norte'), ('   4', 'SIN GRUPO', '')");
    guardar("Stock_Grupo1_Nombre", "Norte");
    guardar("Stock_Grupo2_Nombre", "D'Angelo");
    const auto unidades = [&](int n) {
        QStringList t;
        for (int i = 0; i < form_->lstUnegG[n - 1]->count(); ++i)
            t << form_->lstUnegG[n - 1]->item(i)->text();
        return t;
    };
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        cargar();
        EXPECT_EQ(unidades(1), (QStringList{"   2-DEPOSITO", "   3-SUCURSAL"}));
        EXPECT_EQ(unidades(2), QStringList{"   1-CASA CENTRAL"});
        EXPECT_TRUE(unidades(3).isEmpty()) << "a group without a name lists no unit";
        EXPECT_TRUE(unidades(4).isEmpty());
    }
}

} // namespace
