// The save's side effects on other tables: the stock-group names carried by the business units, and
// the timber-yard units.

#include "ReglasFixture.h"

#include "settings/GruposStock.h"
#include "support/ServidorDePrueba.h"

namespace {

// Fixture for the stock-group side effects of the save; it reads back the business units and the
// units of measure after each call.
class GruposStock : public FormularioConReglas {
protected:
    // Business units 1 to 4 carry these groups.
    void unidades(const QStringList& grupos) {
        // Emptying the table first means each case sees only the units it lists, with no rows or
        // codes left from the case before.
        mirada_.execute("DELETE FROM V_TA_UNIDADNEGOCIO");
        // Unit i+1 gets the code '   1', '   2' and so on, so ORDER BY CODIGO returns them in list
        // order for up to nine units; quoteLiteral keeps names such as D'Angelo valid in the
        // statement.
        for (int i = 0; i < grupos.size(); ++i)
            mirada_.execute(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, GRUPO) "
                                           "VALUES ('   %1', 'U%1', %2)")
                                .arg(i + 1)
                                .arg(ado::quoteLiteral(grupos[i])));
    }
    // Read back in code order, so the result lines up element by element with a case's despues
    // list.
    QStringList grupos() { return filas("SELECT GRUPO FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO"); }
    QStringList unidadesDeMedida() {
        // Each row comes back as its columns joined by '|', as the expected lists show; a code
        // keeps its padding, e.g. 'ml  '.
        return filas("SELECT IDUNIDAD, DESCRIPCION FROM V_TA_UNIDAD ORDER BY IDUNIDAD");
    }
};

// Unit 3 of the first case holds "norte" and ends as "Centro", so a stored name matches regardless
// of case; in the swap case, Norte→Sur and Sur→Norte run as one statement, so no unit is renamed
// twice.
TEST_F(GruposStock, RenombraSoloLosGruposQueCambiaron) {
    const struct {
        const char* caso;
        QStringList guardados; // stored names of groups 1 to 4; "" = never stored
        QStringList cajas;     // the boxes of groups 1 to 4
        QStringList antes;     // groups of the business units
        QStringList despues;
        // How many statements the rename is expected to run; 0 when every box trims to its stored
        // name or no name was stored.
        int sentencias;
    } casos[] = {
        {"un grupo renombrado",
         {"Norte", "Sur", "", ""},
         {"Centro", "Sur", "", ""},
         {"Norte", "Sur", "norte", "Otro"},
         {"Centro", "Sur", "Centro", "Otro"},
         1},
        {"dos grupos intercambian nombres",
         {"Norte", "Sur", "", ""},
         {"Sur", "Norte", "", ""},
         {"Norte", "Sur", "Sur", "Otro"},
         {"Sur", "Norte", "Norte", "Otro"},
         1},
        {"tres nombres en rueda",
         {"A", "B", "C", ""},
         {"B", "C", "A", ""},
         {"A", "B", "C", "A"},
         {"B", "C", "A", "B"},
         1},
        {"nada cambio",
         {"Norte", "Sur", "", ""},
         {"Norte", " Sur ", "", ""},
         {"Norte", "Sur", "Sur", ""},
         {"Norte", "Sur", "Sur", ""},
         0},
        {"grupo sin nombre guardado",
         {"", "", "", ""},
         {"Nuevo", "", "", ""},
         {"", "", "Otro", ""},
         {"", "", "Otro", ""},
         0},
        {"nombre vaciado",
         {"Norte", "", "", ""},
         {"", "", "", ""},
         {"Norte", "Sur", "", ""},
         {"", "Sur", "", ""},
         1},
        {"comilla en los nombres",
         {"D'Angelo", "", "", ""},
         {"O'Brien", "", "", ""},
         {"D'Angelo", "", "", ""},
         {"O'Brien", "", "", ""},
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (int g = 0; g < 4; ++g) {
            const QString clave = QStringLiteral("Stock_Grupo%1_Nombre").arg(g + 1);
            // An empty entry removes the key rather than storing an empty value, so the group
            // counts as never named.
            if (c.guardados[g].isEmpty())
                borrar(clave);
            else
                guardar(clave, c.guardados[g]);
            caja(QStringLiteral("Stock_Grupo%1_nombre").arg(g + 1))->setText(c.cajas[g]);
        }
        unidades(c.antes);
        // Only statements run by the rename are recorded; interception stops before grupos()
        // queries, so the read-back is not counted.
        sentencias_.clear();
        grabarSentencias();
        settings::RenombrarGruposDepositos(f);
        testsupport::interceptarSentencias({});
        EXPECT_EQ(grupos(), c.despues);
        EXPECT_EQ(sentencias_.size(), c.sentencias) << sentencias_.join('\n').toStdString();
        // The connection's error list stays empty in every case, including names with quotes.
        EXPECT_TRUE(kv::gDB().gCnn->errors().empty());
    }
}

// Codes are trimmed, a blank box adds nothing, a repeated code keeps its first description, and
// the existing UN row is left alone.
TEST_F(GruposStock, UnidadesMadererasSeCreanUnaVez) {
    caja("MAD_P2")->setText("P2");
    caja("MAD_ML")->setText(" ml ");
    caja("MAD_M2")->setText("UN"); // an existing unit keeps its description
    caja("MAD_TIRAS")->setText("  ");
    caja("MAD_HOJAS")->setText("P2"); // shared with MAD_P2: the first description stands
    // Units are only created when the Maderera box is checked.
    prepararCasillas(f, {"Maderera"});

    const QStringList esperadas = {"ml  |Metro Lineal", "P2  |Pie Cuadrado", "UN|UNIDAD"};
    settings::CrearUnidadesMaderera(f);
    EXPECT_EQ(unidadesDeMedida(), esperadas);
    // A second call must find every unit already present and insert nothing.
    settings::CrearUnidadesMaderera(f);
    EXPECT_EQ(unidadesDeMedida(), esperadas) << "a second save adds nothing";
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(GruposStock, UnidadesMadererasConTodosLosCodigos) {
    const char* const claves[] = {"MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS", "MAD_HOJAS"};
    const char* const codigos[] = {"P2", "ML", "M2", "T", "HJ"};
    // Five distinct codes yield five new units next to the existing UN.
    for (int i = 0; i < 5; ++i) caja(claves[i])->setText(codigos[i]);
    prepararCasillas(f, {"Maderera"});
    settings::CrearUnidadesMaderera(f);
    EXPECT_EQ(unidadesDeMedida(),
              (QStringList{"HJ  |Unidad física de las Placas (Hojas)", "M2  |Metro Cuadrado",
                           "ML  |Metro Lineal", "P2  |Pie Cuadrado",
                           "T   |Unidad física de las Maderas (Tiras, Tablas, Listones)", "UN|UNIDAD"}));
}

TEST_F(GruposStock, SinMadereraMarcadaNoSeCreanUnidades) {
    for (const char* clave : {"MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS", "MAD_HOJAS"})
        caja(clave)->setText("X");
    const struct {
        const char* caso;
        Qt::CheckState estado;
    } casos[] = {{"desmarcada", Qt::Unchecked}, {"gris", Qt::PartiallyChecked}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Tristate must be on, or the box would not keep PartiallyChecked; both that state and
        // unchecked create no units.
        casilla("Maderera")->setTristate(true);
        casilla("Maderera")->setCheckState(c.estado);
        settings::CrearUnidadesMaderera(f);
        EXPECT_EQ(unidadesDeMedida(), QStringList{"UN|UNIDAD"});
    }
}

} // namespace
