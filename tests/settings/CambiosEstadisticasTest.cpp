// Whether the statistics settings changed on the form: the answer decides whether the save rebuilds
// the sales or the purchase statistics.

#include "ReglasFixture.h"

#include "settings/CambiosEstadisticas.h"

#include <QMap>

#include <functional>

namespace {

// Each of the five keys in claves has a purchase twin with the suffix "Cpra"; borrarTodas deletes
// both rows of each.
class CambiosEstadisticas : public FormularioConReglas {
protected:
    const QStringList claves = {"EstHorario", "EstAutoAgent", "EstMultiEmpresas", "EstBaseVinculada",
                                "EstUnegVinculada"};

    void borrarTodas() {
        for (const QString& c : claves) {
            borrar(c);
            borrar(c + "Cpra");
        }
    }
};

// A form saved as it was loaded rebuilds nothing, unless a kind's keys were never stored: the store's
// blank then differs from every box, and the first save installs that kind.
TEST_F(CambiosEstadisticas, UnFormularioCargadoSinCambios) {
    const struct {
        const char* caso;
        bool guardadas;
    } casos[] = {{"nada guardado", false}, {"todo guardado", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        borrarTodas();
        if (c.guardadas) {
            for (const QString& sufijo : {QString(), QStringLiteral("Cpra")}) {
                // The stored spellings differ in case from the checkbox states ("si" against "NO")
                // and, for ESTUNEGVINCULADA, in the key name itself. The load and the comparison
                // must still see the form as unchanged.
                guardar("EstHorario" + sufijo, "03:00");
                guardar("EstAutoAgent" + sufijo, "si");
                guardar("EstMultiEmpresas" + sufijo, "NO");
                guardar("EstBaseVinculada" + sufijo, "Historico");
                guardar("ESTUNEGVINCULADA" + sufijo, "1");
            }
        }
        settings::FormularioConfiguracion form;
        form.CargarCfg();
        // A change is reported only when nothing was stored, because the store's blank then
        // differs from the loaded boxes.
        EXPECT_EQ(settings::EvaluaEstadisticas(form), !c.guardadas);
        EXPECT_EQ(settings::EvaluaEstadisticasCpra(form), !c.guardadas);
    }
}

TEST_F(CambiosEstadisticas, CadaDiferenciaDecideSuTipo) {
    const QMap<QString, QString> guardadas = {
        {"EstHorario", "03:00"},      {"EstAutoAgent", "NO"},         {"EstMultiEmpresas", "SI"},
        {"EstBaseVinculada", "Hist"}, {"EstUnegVinculada", "1"},      {"EstHorarioCpra", "04:00"},
        {"EstAutoAgentCpra", "SI"},   {"EstMultiEmpresasCpra", "NO"}, {"EstBaseVinculadaCpra", ""},
        {"EstUnegVinculadaCpra", ""},
    };
    // The form as loaded from the rows above; each case changes one control.
    const auto comoCargado = [](settings::FormularioConfiguracion& form) {
        // The control names use "EstUNeg" while the stored keys use "EstUneg". A checked box
        // stands for a stored "SI" and an unchecked one for "NO".
        form.txt("EstHorario")->setText("03:00");
        form.chk("EstAutoAgent")->setCheckState(Qt::Unchecked);
        form.chk("EstMultiEmpresas")->setCheckState(Qt::Checked);
        form.txt("EstBaseVinculada")->setText("Hist");
        form.txt("EstUNegVinculada")->setText("1");
        form.txt("EstHorarioCpra")->setText("04:00");
        form.chk("EstAutoAgentCpra")->setCheckState(Qt::Checked);
        form.chk("EstMultiEmpresasCpra")->setCheckState(Qt::Unchecked);
        form.txt("EstBaseVinculadaCpra")->setText("");
        form.txt("EstUNegVinculadaCpra")->setText("");
    };
    const struct {
        const char* caso;
        std::function<void(settings::FormularioConfiguracion&)> cambio;
        bool ventas;
        bool compras;
    } casos[] = {
        {"sin cambios", [](auto&) {}, false, false},
        {"blanco final tecleado en el horario", [](auto& f) { f.txt("EstHorario")->setText("03:00 "); }, true,
         false},
        {"otro horario", [](auto& f) { f.txt("EstHorario")->setText("05:00"); }, true, false},
        {"base vinculada en otras mayusculas", [](auto& f) { f.txt("EstBaseVinculada")->setText("HIST"); },
         false, false},
        {"agent marcado con NO guardado", [](auto& f) { f.chk("EstAutoAgent")->setCheckState(Qt::Checked); },
         true, false},
        {"casilla gris cuenta como SI",
         [](auto& f) {
             // A grayed checkbox counts as SI. It matches the stored "SI" here, but in the next
             // case it differs from the stored "NO" of EstAutoAgent, so that case expects a
             // change.
             f.chk("EstMultiEmpresas")->setTristate(true);
             f.chk("EstMultiEmpresas")->setCheckState(Qt::PartiallyChecked);
         },
         false, false},
        {"casilla gris con NO guardado",
         [](auto& f) {
             f.chk("EstAutoAgent")->setTristate(true);
             f.chk("EstAutoAgent")->setCheckState(Qt::PartiallyChecked);
         },
         true, false},
        {"unidad de negocio de compras", [](auto& f) { f.txt("EstUNegVinculadaCpra")->setText("2"); }, false,
         true},
        {"multiempresa de compras",
         [](auto& f) { f.chk("EstMultiEmpresasCpra")->setCheckState(Qt::Checked); }, false, true},
    };
    // The rows are stored once, and every case builds a fresh form, so no change carries over to
    // the next case.
    borrarTodas();
    for (auto it = guardadas.begin(); it != guardadas.end(); ++it) guardar(it.key(), it.value());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        settings::FormularioConfiguracion form;
        comoCargado(form);
        c.cambio(form);
        EXPECT_EQ(settings::EvaluaEstadisticas(form), c.ventas);
        EXPECT_EQ(settings::EvaluaEstadisticasCpra(form), c.compras);
    }
    // A purchase key without a row: only the purchases are rebuilt.
    borrar("EstUnegVinculadaCpra");
    // The purchase box is still empty, but a missing row counts as different, as in the first
    // test.
    settings::FormularioConfiguracion form;
    comoCargado(form);
    EXPECT_FALSE(settings::EvaluaEstadisticas(form));
    EXPECT_TRUE(settings::EvaluaEstadisticasCpra(form));
}

} // namespace
