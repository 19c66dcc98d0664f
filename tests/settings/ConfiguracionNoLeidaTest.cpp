// Settings the database refuses to give while the link stays up (a denied permission, say) during the
// settings form's load: the operator is told once what could not be read, those controls are marked,
// and the Accept that follows leaves every one of those settings as stored, whatever the box shows.

#include "config/Cfg.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/Widgets.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrabarCfg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

// GRUPO|CLAVE -> VALOR|VALORAUX of every settings row.
using Valores = QHash<QString, QString>;

struct Rechazo {
    const char* nombre;
    // The statements refused (the settings table read whole, or the statement of a key).
    std::function<bool(const QString&)> rechazadas;
    QStringList noLeidas; // keys that must come out unread
};

class ConfiguracionNoLeida : public settingstest::GrabacionFixture,
                             public ::testing::WithParamInterface<Rechazo> {
protected:
    ConfiguracionNoLeida() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~ConfiguracionNoLeida() override { core::setClock({}); }

    Valores valores() { return valoresConfig(); }

    // The texts of the messages shown since the `desde`-th.
    QStringList desde(qsizetype desde) const { return textos().mid(desde); }
};

TEST_P(ConfiguracionNoLeida, UnAvisoYAceptarConservaLoGuardado) {
    const Rechazo& caso = GetParam();
    guardar("CUIT", "30-71234567-1");
    guardar("NOMBRE", "La Empresa SA");
    guardar("TPV_MENSAJECAJERO", "", "DATOS", QStringLiteral("Gracias por su compra"));
    guardarEstado();
    const Valores antes = valores();

    // What a clean load and Accept store, for the settings that were read.
    {
        auto f = std::make_unique<FormularioConfiguracion>();
        f->CargarCfg();
        ASSERT_TRUE(settings::Aceptar(*f)) << textos().join(" / ").toStdString();
    }
    const Valores limpio = valores();
    restaurarEstado();

    const qsizetype alCargar = textos().size();
    auto f = std::make_unique<FormularioConfiguracion>();
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), caso.rechazadas);
    f->CargarCfg();
    ado::refuseReads({});

    ASSERT_EQ(desde(alCargar).size(), 1) << desde(alCargar).join(" / ").toStdString();
    const QString aviso = desde(alCargar)[0];
    EXPECT_TRUE(aviso.contains("Se denegó el permiso de lectura")) << aviso.toStdString();
    for (const QString& clave : caso.noLeidas) EXPECT_TRUE(f->NoLeida(clave)) << clave.toStdString();
    // One key is named; hundreds are counted.
    const qsizetype cuantas = f->ClavesNoLeidas.Ordenadas().size();
    const QString nombradas = cuantas == 1 ? QStringLiteral("CUIT") : QString::number(cuantas);
    EXPECT_TRUE(aviso.contains(nombradas)) << aviso.toStdString();
    QLineEdit* cuit = f->txt("CUIT");
    EXPECT_TRUE(cuit->property(settings::kNoLeido).toBool());

    // The operator types into the box of a setting that was not read, and accepts.
    f->txt("CUIT")->setText("20-00000000-0");
    const qsizetype alAceptar = textos().size();
    ASSERT_TRUE(settings::Aceptar(*f)) << textos().join(" / ").toStdString();
    ASSERT_EQ(desde(alAceptar).size(), 1) << desde(alAceptar).join(" / ").toStdString();
    EXPECT_TRUE(desde(alAceptar)[0].startsWith("La configuración quedó grabada, salvo"));
    EXPECT_TRUE(desde(alAceptar)[0].contains(
        f->ClavesNoLeidas.Ordenadas().size() == 1 ? QStringLiteral("CUIT") : QStringLiteral(" más")));

    comprobarConservadas(antes, limpio, valores(), [&f](const QString& clave) { return f->NoLeida(clave); });
    // The box the operator typed into was not read: what it shows is not what was stored.
    EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUIT'"), QStringList{"30-71234567-1"});
}

// The accounts of "Vales a Rendir" are written again as a whole: a load that could not read them leaves
// them as stored.
TEST_F(ConfiguracionNoLeida, CuentasQueNoSeLeyeronNoSeVacian) {
    ejecutar(
        "INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('GS', '511010001', 'GASTOS')");
    const QStringList antes =
        filas("SELECT Tipo, Cuenta, Descripcion FROM V_TA_CUENTASCOMISION ORDER BY 1, 2");
    auto f = std::make_unique<FormularioConfiguracion>();
    ado::refuseReads(QStringLiteral("V_TA_CUENTASCOMISION"));
    for (int i = 0; i < 3; ++i) ui_.queueMessageAnswer(core::kIgnore); // each grid's box: go on
    f->CargarCfg();
    ado::refuseReads({});
    EXPECT_TRUE(f->CuentasNoLeidas);
    ASSERT_TRUE(settings::Aceptar(*f)) << textos().join(" / ").toStdString();
    EXPECT_EQ(filas("SELECT Tipo, Cuenta, Descripcion FROM V_TA_CUENTASCOMISION ORDER BY 1, 2"), antes);

    // Read again, they are the operator's to change.
    auto otro = std::make_unique<FormularioConfiguracion>();
    otro->CargarCfg();
    EXPECT_FALSE(otro->CuentasNoLeidas);
}

// The marks follow the last load: a later load that reads everything takes every mark and note away,
// and a control bound to no setting is never marked.
TEST(MarcasDeNoLeidas, SiguenALaUltimaCarga) {
    QWidget contenedor;
    auto* cuit = new QLineEdit(&contenedor);
    cuit->setProperty(ui::kDataField, QStringLiteral(" cuit "));
    auto* nombre = new QLineEdit(&contenedor);
    nombre->setProperty(ui::kDataField, QStringLiteral("NOMBRE"));
    auto* suelta = new QLineEdit(&contenedor);
    const QList<QWidget*> controles{cuit, nombre, suelta};
    const QString nota = QStringLiteral("(no se pudo leer)");

    const kv::ClavesNoLeidas soloCuit = [] {
        kv::CargaCfg carga;
        carga.Anotar(QStringLiteral("CUIT"), QStringLiteral("Se denegó el permiso de lectura"));
        return kv::ClavesNoLeidas(carga);
    }();
    settings::MarcarNoLeidos(controles, soloCuit);
    EXPECT_TRUE(cuit->property(settings::kNoLeido).toBool());
    EXPECT_EQ(cuit->placeholderText(), nota);
    for (QLineEdit* leida : {nombre, suelta}) {
        EXPECT_FALSE(leida->property(settings::kNoLeido).isValid());
        EXPECT_TRUE(leida->placeholderText().isEmpty());
    }

    settings::MarcarNoLeidos(controles, {});
    for (QLineEdit* caja : {cuit, nombre, suelta}) {
        EXPECT_FALSE(caja->property(settings::kNoLeido).isValid());
        EXPECT_TRUE(caja->placeholderText().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lecturas, ConfiguracionNoLeida,
    ::testing::Values(Rechazo{"UnaClave",
                              [](const QString& sql) {
                                  // The key's own statement, and the one read of the whole table the load
                                  // starts from.
                                  return sql.contains("'CUIT'", Qt::CaseInsensitive) ||
                                         sql.contains("ORDER BY CLAVE, GRUPO");
                              },
                              {"CUIT"}},
                      Rechazo{"TodaLaTabla", {}, {"CUIT", "NOMBRE", "TPV_MENSAJECAJERO", "CONDIVAEMPRESA"}}),
    [](const ::testing::TestParamInfo<Rechazo>& info) { return std::string(info.param.nombre); });

} // namespace
