// A value longer than the database column it is saved into, through every grid column and every text box
// of the settings form. Which column each one reaches is found by what the save does: a marker in every
// cell and box, one clean Accept, and each marker looked for in every text column of the database; the
// columns' sizes come from the schema. Typing never puts more into a cell or a box than its column takes;
// a longer one (a stored value, a picker) is refused by the Accept's checks with one message that names
// the grid and the row, or the box, and the limit, before anything is written. No save reports success
// with a value missing, none is partial.

#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrillasPrueba.h"
#include "settings/Menus.h"
#include "settings/SettingsCatalogue.h"
#include "support/Barridos.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

// Where a cell or a box is saved: a text column of limited size.
struct Destino {
    QString tabla;
    QString columna;
    long largo = 0;
};

// A cell of a grid (grilla set) or a text box (caja >= 0, its place among the form's boxes), found again
// the same way on every freshly loaded form.
struct Objetivo {
    QString grilla;
    int fila = 0;
    int columna = 0;
    bool editable = false;
    int caja = -1;
    QString nombreCaja;
    QString nombre() const {
        return grilla.isEmpty() ? nombreCaja : QStringLiteral("%1(%2,%3)").arg(grilla).arg(fila).arg(columna);
    }
};

class ValoresLargosTest : public testsupport::ProgramDb {
protected:
    ValoresLargosTest() {
        kv::gDB().gEsAdmin = true;
        // The stock-group renaming and the deposit groups write a group's name into the business units
        // and the deposits: a unit and a deposit already in the first group make the save write them.
        guardar(QStringLiteral("Stock_Grupo1_Nombre"), QStringLiteral("VIEJO"));
        ejecutar(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'VIEJO'"));
        ejecutar(QStringLiteral("UPDATE V_TA_DEPOSITO SET grupo = 'VIEJO'"));
        EXPECT_TRUE(copia_.isValid());
        respaldo_ = copia_.filePath(QStringLiteral("respaldo.db"));
        testsupport::copiarBase(db_.path(), respaldo_);
    }

    std::unique_ptr<FormularioConfiguracion> formulario(bool conDepositos = true) {
        auto f = std::make_unique<FormularioConfiguracion>();
        settingstest::abrirFormulario(*f);
        // The deposits of the first group stay in it, so that their rows are written with its name.
        if (conDepositos && !f->lst_GRUPO.isEmpty())
            for (int i = 0; i < f->lst_GRUPO[0]->count(); ++i) f->lst_GRUPO[0]->item(i)->setSelected(true);
        return f;
    }

    void restaurar() { testsupport::copiarBase(respaldo_, db_.path()); }

    // The form's text boxes, in the order the form makes them; grid editors and the boxes inside other
    // controls are not the form's own.
    static QList<QLineEdit*> cajas(const FormularioConfiguracion& f) {
        QList<QLineEdit*> lista;
        for (QLineEdit* caja : f.findChildren<QLineEdit*>()) {
            const QWidget* padre = caja->parentWidget();
            if (caja->property("EditorDeGrilla").toBool() || !padre || padre->inherits("QAbstractSpinBox") ||
                padre->inherits("QComboBox"))
                continue;
            lista << caja;
        }
        return lista;
    }

    // Every row of every table, as text: what a run leaves is compared with what was there.
    QString volcado() {
        QStringList lineas;
        for (const QString& tabla : mirada_.tables()) {
            // The chart (and its restricted view) holds the markers the test made accounts of; the Accept
            // writes none of it.
            if (tabla.startsWith(QLatin1String("sqlite_")) ||
                tabla.endsWith(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive))
                continue;
            lineas << QStringLiteral("[") + tabla + u']';
            lineas << filas(QStringLiteral("SELECT * FROM \"") + tabla + u'"');
        }
        return lineas.join(u'\n');
    }

    // Every cell of a visible column of the form's grids (the first data row) and every text box.
    static QList<Objetivo> objetivos(const FormularioConfiguracion& f) {
        QList<Objetivo> lista;
        for (const settings::ConfigGrilla& config : settings::TablaGrillas()) {
            const auto* g = f.findChild<QTableWidget*>(config.grilla);
            if (!g) continue;
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c)) continue;
                Objetivo o;
                o.grilla = config.grilla;
                o.fila = config.filasFijas;
                o.columna = c;
                o.editable = c < config.columnas.size() && config.columnas[c].editable;
                lista.append(o);
            }
        }
        const QList<QLineEdit*> todas = cajas(f);
        for (int i = 0; i < todas.size(); ++i) {
            Objetivo o;
            o.caja = i;
            const QVariant indice = todas[i]->property("Index");
            o.nombreCaja =
                todas[i]->objectName() + (indice.isValid() ? u'(' + indice.toString() + u')' : QString());
            lista.append(o);
        }
        return lista;
    }

    static void poner(FormularioConfiguracion& f, const Objetivo& o, const QString& texto) {
        if (!o.grilla.isEmpty()) {
            auto* g = f.findChild<QTableWidget*>(o.grilla);
            if (g->rowCount() <= o.fila) g->setRowCount(o.fila + 1);
            kv::PonerCelda(g, o.fila, o.columna, texto);
            // A named item of the user menu needs its process, and a process its name.
            if (o.grilla == QLatin1String("MSFlexGrid6") &&
                kv::TextoCelda(g, o.fila, 1 - o.columna).isEmpty())
                kv::PonerCelda(g, o.fila, 1 - o.columna, QStringLiteral("X"));
        } else {
            // As a stored value or a picker puts it there: whole, whatever the box lets the operator type.
            cajas(f).at(o.caja)->setText(texto);
        }
    }

    static QString marca(int i) { return QStringLiteral("Q%1Z").arg(i, 4, 10, QLatin1Char('0')); }

    // The most a cell or box may hold: a box its own limit; a cell its column's and its editor's.
    static int limite(const FormularioConfiguracion& f, const Objetivo& o) {
        if (o.grilla.isEmpty()) {
            const int propio = kv::LimiteDeTecleo(cajas(f).at(o.caja));
            return propio > 0 ? propio : 32767;
        }
        const auto* g = f.findChild<QTableWidget*>(o.grilla);
        int largo = kv::LargoColumna(g, o.columna);
        for (const settings::ConfigGrilla& config : settings::TablaGrillas()) {
            if (config.grilla != o.grilla || o.columna >= config.columnas.size()) continue;
            const int propio = config.columnas[o.columna].largoMaximo;
            if (propio > 0 && (largo <= 0 || propio < largo)) largo = propio;
            // An account is a code of the chart, no longer than MA_CUENTAS.CODIGO.
            if (config.columnas[o.columna].tipo == settings::TipoColumna::Cuenta &&
                (largo <= 0 || largo > 15))
                largo = 15;
        }
        return largo > 0 ? largo : 32767;
    }

    // The defined size of a text column of limited size; 0 for any other.
    long tamano(const QString& tabla, const QString& columna) {
        for (const ado::ColumnInfo& c : mirada_.columns(tabla)) {
            if (!core::sameText(c.name, columna)) continue;
            const bool texto = c.type == ado::adVarChar || c.type == ado::adChar ||
                               c.type == ado::adVarWChar || c.type == ado::adWChar;
            return texto && c.definedSize > 0 && c.definedSize < 100000 ? c.definedSize : 0;
        }
        return 0;
    }

    // The text columns of limited size that hold the marker, found in every table.
    QList<Destino> dondeEsta(const QString& marcador) {
        QList<Destino> destinos;
        for (const QString& tabla : mirada_.tables()) {
            // The chart (and its restricted view) holds the markers the test made accounts of; the Accept
            // writes none of it.
            if (tabla.startsWith(QLatin1String("sqlite_")) ||
                tabla.endsWith(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive))
                continue;
            for (const ado::ColumnInfo& c : mirada_.columns(tabla)) {
                if (c.definedSize <= 0 || c.definedSize >= 100000) continue;
                if (c.type != ado::adVarChar && c.type != ado::adChar && c.type != ado::adVarWChar &&
                    c.type != ado::adWChar)
                    continue;
                // A short marker is found only whole.
                const QStringList valores =
                    filas((marcador.startsWith(u'Q')
                               ? QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" LIKE '%%3%'")
                               : QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" = '%3'"))
                              .arg(c.name, tabla, marcador));
                if (!valores.isEmpty()) destinos.append({tabla, c.name, c.definedSize});
            }
        }
        return destinos;
    }

    QTemporaryDir copia_;
    QString respaldo_;
};

TEST_F(ValoresLargosTest, NingunValorMasLargoQueSuColumnaSeGrabaAMediasNiSePierdeCallado) {
    // ---- Where each cell and box is saved: one clean Accept with a marker in each. ----------------------
    QList<Objetivo> lista;
    QStringList marcas;
    {
        auto f = formulario();
        lista = objetivos(*f);
        // A box shorter than the marker gets one of its own length.
        for (int i = 0; i < lista.size(); ++i) {
            const int largo = limite(*f, lista[i]);
            marcas << (largo < 6 ? testsupport::marcaDeLargo(i, largo) : marca(i));
            poner(*f, lista[i], marcas.last());
        }
        ejecutar(settingstest::CuentasDelFormularioImputables(*f));
        ASSERT_TRUE(settings::Aceptar(*f)) << textos().join(" / ").toStdString();
        std::printf("%d celdas y cajas marcadas\n", int(lista.size()));
    }
    struct Caso {
        Objetivo objetivo;
        Destino destino;
    };
    QList<Caso> casos;
    for (int i = 0; i < lista.size(); ++i) {
        const QList<Destino> destinos = dondeEsta(marcas[i]);
        if (destinos.isEmpty()) continue;
        // The tightest column it reaches is the one that decides.
        Destino menor = destinos.first();
        for (const Destino& d : destinos)
            if (d.largo < menor.largo) menor = d;
        casos.append({lista[i], menor});
        std::printf("%s -> %s.%s (%ld)\n", qPrintable(lista[i].nombre()), qPrintable(menor.tabla),
                    qPrintable(menor.columna), menor.largo);
    }
    // What the save is known to write into limited columns is among what was found.
    const auto encontrado = [&](const QString& nombre, const QString& tabla) {
        return std::any_of(casos.cbegin(), casos.cend(), [&](const Caso& c) {
            return (c.objetivo.nombre() == nombre || c.objetivo.nombre().startsWith(nombre + u'(')) &&
                   core::sameText(c.destino.tabla, tabla);
        });
    };
    EXPECT_TRUE(encontrado(QStringLiteral("MSFlexGrid4(1,0)"), QStringLiteral("V_TA_CUENTASCOMISION")));
    EXPECT_TRUE(encontrado(QStringLiteral("MSFlexGrid2(1,0)"), QStringLiteral("V_TA_CUENTASCOMISION")));
    EXPECT_TRUE(encontrado(QStringLiteral("MSFlexGrid6(1,0)"), QStringLiteral("TA_MENU")));
    EXPECT_TRUE(encontrado(QStringLiteral("TxtCtaCaja"), QStringLiteral("V_TA_CUENTASCOMISION")));

    // ---- Each one, one character too long. --------------------------------------------------------------
    int corridas = 0, exitosConFaltantes = 0, parciales = 0, tecleadasDeMas = 0, sinAviso = 0;
    for (const Caso& c : casos) {
        const Objetivo& o = c.objetivo;
        SCOPED_TRACE(o.nombre().toStdString() + " -> " + c.destino.tabla.toStdString() + "." +
                     c.destino.columna.toStdString() + " (" + std::to_string(c.destino.largo) + ")");
        const QString largo = QStringLiteral("L") + QString(int(c.destino.largo), QLatin1Char('9'));

        // Typed into the cell, as long as the operator likes: the cell never takes more than its column.
        if (!o.grilla.isEmpty() && o.editable) {
            restaurar();
            auto f = formulario();
            auto* g = f->findChild<QTableWidget*>(o.grilla);
            settingstest::teclear(g, o.fila, o.columna, largo + QStringLiteral("99999"));
            if (settings::EdicionGrilla::de(g)->editando()) settings::EdicionGrilla::de(g)->Cancelar();
            const qsizetype tiene = kv::TextoCelda(g, o.fila, o.columna).trimmed().size();
            if (tiene > c.destino.largo) ++tecleadasDeMas;
            EXPECT_LE(tiene, c.destino.largo) << "typed into the cell";
        }
        // Typed into the box: it stops at the shortest column it feeds.
        if (o.grilla.isEmpty()) {
            restaurar();
            auto f = formulario();
            QLineEdit* caja = cajas(*f).at(o.caja);
            caja->clear();
            QTest::keyClicks(caja, largo + QStringLiteral("99999"));
            if (caja->text().trimmed().size() > c.destino.largo) ++tecleadasDeMas;
            EXPECT_LE(caja->text().trimmed().size(), c.destino.largo) << "typed into the box";
        }

        // Put there another way (a picker, a stored value): the Accept.
        restaurar();
        const QString antes = volcado();
        auto f = formulario();
        poner(*f, o, largo);
        // The box given the value, told before the Accept: a refusal brings its tab forward, which
        // reorders the form's children.
        const settings::CatalogueEntry* entrada =
            o.grilla.isEmpty() ? f->entrada(cajas(*f).at(o.caja)) : nullptr;
        ++corridas;
        ejecutar(settingstest::CuentasDelFormularioImputables(*f));
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        const bool aceptado = settings::Aceptar(*f);
        const QString despues = volcado();
        QStringList mensajes;
        for (const ui::MessageShown& m : operador.messages()) mensajes << m.text;
        if (aceptado) {
            // Reported stored: then the whole value is there.
            const bool entero = !filas(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = '%3'")
                                           .arg(c.destino.tabla, c.destino.columna, largo))
                                     .isEmpty();
            if (!entero) ++exitosConFaltantes;
            EXPECT_TRUE(entero) << "reported stored with the value missing: "
                                << mensajes.join(" / ").toStdString();
            continue;
        }
        if (despues != antes) ++parciales;
        EXPECT_EQ(despues, antes) << "refused, yet something was written";
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
        const QString& mensaje = mensajes.first();
        if (!o.grilla.isEmpty()) {
            // Refused by the checks: the grid, the row and the limit.
            const auto* config = [&]() -> const settings::ConfigGrilla* {
                for (const settings::ConfigGrilla& g : settings::TablaGrillas())
                    if (g.grilla == o.grilla) return &g;
                return nullptr;
            }();
            ASSERT_NE(config, nullptr);
            const bool nombra =
                mensaje.contains(config->nombre) &&
                mensaje.contains(QStringLiteral("fila %1 ").arg(o.fila - config->filasFijas + 1)) &&
                mensaje.contains(QString::number(c.destino.largo));
            if (!nombra) ++sinAviso;
            EXPECT_TRUE(nombra) << mensaje.toStdString();
        } else {
            // Refused by the checks: the box by its caption, and the limit.
            const settings::CatalogueEntry* e = entrada;
            ASSERT_NE(e, nullptr);
            const bool nombra = mensaje.contains(u'"' + e->caption.trimmed()) &&
                                mensaje.contains(QStringLiteral("tiene %1 caracteres").arg(largo.size())) &&
                                mensaje.contains(QStringLiteral("admite hasta %1.").arg(c.destino.largo));
            if (!nombra) ++sinAviso;
            EXPECT_TRUE(nombra) << mensaje.toStdString();
        }
    }
    std::printf(
        "%d celdas y cajas con columna limitada, %d corridas, %d éxitos con faltantes, %d grabaciones "
        "parciales, %d celdas tecleadas de más, %d sin el aviso que corresponde\n",
        int(casos.size()), corridas, exitosConFaltantes, parciales, tecleadasDeMas, sinAviso);
}

// Every value the Accept writes anywhere, directly or through a side step, with every box and cell holding
// a unique marker as long as it lets the operator make it, and the data the side steps act on present: a
// unit and the deposits in the first stock group (the deposits chosen in it, then none), every business
// type and electronic invoicing switched on. The destinations are the columns the Accept's write
// statements assign, taken from a trace of what it runs; a marker in a statement's text is a value
// written there, one written by a bound value is found in the columns those statements write. No value is
// longer than a column it is written into, no step is refused for a value too long, and the Accept stores
// every value it reports stored, whole.
TEST_F(ValoresLargosTest, CadaValorQueEscribeElAceptarCabeEnSuColumna) {
    int corridas = 0, trazados = 0, sobrepasados = 0, callados = 0, fallidas = 0, faltantes = 0;
    QSet<QString> destinos;
    for (const bool conDepositos : {true, false}) {
        SCOPED_TRACE(conDepositos ? "deposits chosen in the group" : "no deposit chosen");
        restaurar();
        auto f = formulario(conDepositos);
        // The options first: their rules and presets fill boxes that the markers then replace.
        for (const QString& opcion :
             settings::OpcionesRubro() +
                 QStringList{QStringLiteral("Maderera"), QStringLiteral("UsaFCElectronica")})
            if (QCheckBox* casilla = f->chk(opcion)) casilla->setChecked(true);
        const QList<Objetivo> lista = objetivos(*f);
        QHash<QString, int> marcas;
        for (int i = 0; i < lista.size(); ++i) {
            const QString m = testsupport::marcaDeLargo(i, limite(*f, lista[i]));
            if (m.isEmpty()) continue;
            poner(*f, lista[i], m);
            marcas.insert(m, i);
        }
        ++corridas;
        ejecutar(settingstest::CuentasDelFormularioImputables(*f));
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        QStringList sentencias;
        bool aceptado = false;
        {
            testsupport::TrazaDeSentencias traza;
            aceptado = settings::Aceptar(*f);
            sentencias = traza.sentencias();
        }
        QStringList mensajes;
        for (const ui::MessageShown& m : operador.messages()) {
            // The markers changed the statistics' settings: their rebuild needs SQL Server, and says so.
            if (m.text.startsWith(QStringLiteral("No se instalaron las estadísticas"))) continue;
            mensajes << m.text;
            // A step left undone after the commit, or the whole save refused.
            const bool grabada = m.text.contains(QStringLiteral("quedó grabada"));
            for (const QString& linea : m.text.split(u'\n'))
                if (linea.contains(QStringLiteral("truncated"))) ++(grabada ? callados : fallidas);
        }
        EXPECT_TRUE(aceptado) << mensajes.join(" / ").toStdString();
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" / ").toStdString();

        // The columns each write assigns, and the markers its text assigns them.
        QSet<QString> vistos;
        QSet<std::pair<QString, QString>> ligados; // columns written by a bound value
        for (const testsupport::Escritura& e : testsupport::escriturasDeLaTraza(sentencias)) {
            for (const auto& [columna, expresion] : e.columnas) {
                destinos.insert(e.tabla.toUpper() + u'.' + columna.toUpper());
                const long largo = tamano(e.tabla, columna);
                if (expresion.contains(u'?')) ligados.insert({e.tabla, columna});
                for (const QString& valor : testsupport::literales(expresion)) {
                    if (!marcas.contains(valor)) continue;
                    SCOPED_TRACE(lista[marcas.value(valor)].nombre().toStdString() + " -> " +
                                 e.tabla.toStdString() + "." + columna.toStdString());
                    vistos.insert(valor);
                    if (largo > 0 && valor.size() > largo) ++sobrepasados;
                    EXPECT_FALSE(largo > 0 && valor.size() > largo) << valor.size() << " > " << largo;
                    if (!aceptado) continue;
                    const bool entero = !filas(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = '%3'")
                                                   .arg(e.tabla, columna, valor))
                                             .isEmpty();
                    if (!entero) ++faltantes;
                    EXPECT_TRUE(entero) << "reported stored without the value it wrote";
                }
            }
        }
        // Written by a bound value: each marker found there is whole, none is cut.
        for (const auto& [tabla, columna] : std::as_const(ligados)) {
            for (const QString& valor :
                 filas(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" LIKE 'Q%' OR "
                                      "\"%1\" LIKE 'K%'")
                           .arg(columna, tabla))) {
                if (marcas.contains(valor)) {
                    vistos.insert(valor);
                    continue;
                }
                for (auto m = marcas.cbegin(); m != marcas.cend(); ++m) {
                    if (m.key().size() < 7 || !valor.startsWith(m.key().left(7))) continue;
                    ++faltantes;
                    ADD_FAILURE() << lista[m.value()].nombre().toStdString() << " cut in "
                                  << tabla.toStdString() << "." << columna.toStdString() << ": "
                                  << valor.size() << " of " << m.key().size();
                }
            }
        }
        trazados += int(vistos.size());
    }
    std::printf("%s\n",
                qPrintable(QStringList(destinos.cbegin(), destinos.cend()).join(QStringLiteral(", "))));
    std::printf(
        "%d corridas, %d valores trazados, %d destinos, %d valores más largos que su columna, %d pasos "
        "callados rechazados por largo, %d grabaciones rechazadas por largo, %d éxitos con un valor cortado "
        "o "
        "faltante\n",
        corridas, trazados, int(destinos.size()), sobrepasados, callados, fallidas, faltantes);
}

} // namespace
