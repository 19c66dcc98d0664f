// The accounts of the settings form as the Accept meets them, the operator at the window. A code the load
// left in its place (the cash account box, an account cell of a grid) is stored as it was, whatever the
// chart of accounts says of it now, and never keeps the rest of the form from being stored; a code the
// operator changed is checked. A refusal of the Accept brings the place it names forward, with the focus,
// before its message is shown, and an account's refusal names the account. The cash account's setting and
// its row among the accounts of "Vales a Rendir" are stored or left together, and an empty cash account
// still gives its row, with an empty account. "Pegar" in a cell editor's own menu replaces the selection.

#include "settings/Aceptar.h"
#include "support/Espera.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "platform/ado/Ado.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/CargaGrillas.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrillasPrueba.h"
#include "support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using settings::EdicionGrilla;
using settings::FormularioConfiguracion;

const QString kImputable = QStringLiteral("111020001");
const QString kTitulo = QStringLiteral("11");
const QString kInexistente = QStringLiteral("999999");
const QString kNoImputable = QStringLiteral("La Cuenta informada no es imputable");
const QString kNoExiste = QStringLiteral("La cuenta informada no existe");
const QString kTelefono = QStringLiteral("4555-0101");

// Where an account goes: the cash account box, or the first data row of an account grid.
enum class Destino { Caja, Anticipos, Ventas, Gastos, Compras };
const Destino kDestinos[] = {Destino::Caja, Destino::Anticipos, Destino::Ventas, Destino::Gastos,
                             Destino::Compras};
const char* const kNombresDestino[] = {"Caja", "Anticipos", "Ventas", "Gastos", "Compras"};

// The settings form as the operator has it: loaded, shown and active, its "Aceptar" running the Accept
// (the program's main window joins them so); keys and clicks reach it through the window system.
class CuentasCargadas : public settingstest::GrabacionFixture {
protected:
    ~CuentasCargadas() override { ado::refuseReads({}); }

    void abrir() {
        kv::CfgCacheInvalidar({}, {});
        f_ = std::make_unique<FormularioConfiguracion>();
        f_->CargarCfg();
        ui::connect(f_->CmdAceptar, &QPushButton::clicked, f_.get(),
                    [this] { grabado_ = settings::Aceptar(*f_); });
        // Wide and tall enough that every tab and box the tests reach shows without scrolling.
        f_->resize(1800, 1400);
        f_->show();
        f_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f_.get(), testsupport::kEsperaLarga));
    }

    QWindow* ventana() const { return f_->windowHandle(); }
    QPoint enVentana(const QWidget* w) const { return w->mapTo(f_.get(), w->rect().center()); }

    // The operator brings the tabs that hold the control forward, outer first, clicking each.
    void irA(QWidget* w) const {
        QList<std::pair<QStackedWidget*, QWidget*>> paginas;
        for (QWidget* p = w; p && p != f_.get(); p = p->parentWidget())
            if (auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget())) paginas.prepend({pila, p});
        for (const auto& [pila, pagina] : std::as_const(paginas)) {
            auto* pestanas = qobject_cast<QTabWidget*>(pila->parentWidget());
            if (!pestanas) {
                pila->setCurrentWidget(pagina);
                continue;
            }
            const int i = pestanas->indexOf(pagina);
            if (pestanas->currentIndex() == i) continue;
            const QTabBar* barra = pestanas->tabBar();
            QTest::mouseClick(ventana(), Qt::LeftButton, {},
                              barra->mapTo(f_.get(), barra->tabRect(i).center()));
            ASSERT_EQ(pestanas->currentIndex(), i) << pestanas->tabText(i).toStdString();
        }
    }

    void teclas(const QString& texto) const {
        for (const QChar c : texto) QTest::keyClick(ventana(), c.toLatin1());
    }
    // The operator gives the control the focus where it shows and types the text over what it holds.
    void escribirEn(QLineEdit* caja, const QString& texto) const {
        irA(caja);
        QTest::mouseClick(ventana(), Qt::LeftButton, {}, enVentana(caja));
        ASSERT_EQ(f_->focusWidget(), caja);
        QTest::keyClick(ventana(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ventana(), Qt::Key_Delete);
        teclas(texto);
    }
    // The operator types on a grid's cell: the first key opens its editor, which takes the rest. The edit is
    // left open, as when the operator goes straight to "Aceptar".
    void escribirEnCelda(QTableWidget* g, int fila, int columna, const QString& texto) const {
        irA(g);
        g->setCurrentCell(fila, columna);
        g->setFocus(Qt::MouseFocusReason);
        teclas(texto);
        ASSERT_TRUE(EdicionGrilla::de(g)->editando());
        ASSERT_EQ(EdicionGrilla::de(g)->editor()->text(), texto);
    }
    // The operator types the account where the destination takes it.
    void escribirCuenta(Destino d, const QString& codigo) {
        if (d == Destino::Caja)
            escribirEn(f_->TxtCtaCaja, codigo);
        else
            escribirEnCelda(grilla(d), 1, columna(d), codigo);
    }
    void aceptar() {
        grabado_.reset();
        QTest::mouseClick(ventana(), Qt::LeftButton, {}, enVentana(f_->CmdAceptar));
        ASSERT_TRUE(grabado_.has_value());
    }

    QTableWidget* grilla(Destino d) const {
        switch (d) {
            case Destino::Anticipos: return f_->MSFlexGrid2;
            case Destino::Ventas: return f_->MSFlexGrid3;
            case Destino::Gastos: return f_->MSFlexGrid4;
            case Destino::Compras: return f_->MSFlexGrid5;
            case Destino::Caja: break;
        }
        return nullptr;
    }
    static int columna(Destino d) { return d == Destino::Ventas || d == Destino::Compras ? 2 : 0; }
    static QString nombreDelLugar(Destino d) {
        switch (d) {
            case Destino::Caja: return QStringLiteral("Cuenta de caja");
            case Destino::Anticipos: return QStringLiteral("Cuentas de Anticipos");
            case Destino::Ventas: return QStringLiteral("Imputación de Cuentas de Ventas");
            case Destino::Gastos: return QStringLiteral("Cuentas de Gastos");
            case Destino::Compras: return QStringLiteral("Imputación de Cuentas de Compras");
        }
        return {};
    }
    static QString tipo(Destino d) { return d == Destino::Anticipos ? "AN" : "GS"; }
    static QString claveImputacion(Destino d) {
        return (d == Destino::Ventas ? settings::ImputacionesVentas() : settings::ImputacionesCompras())
            .first()
            .clave;
    }

    // The code stored before the form opens (the cash account: its setting and its row alike).
    void guardarAntes(Destino d, const QString& codigo) {
        switch (d) {
            case Destino::Caja:
                guardar("CUENTA_CAJA", codigo, "MA_CUENTAS");
                ejecutar("UPDATE V_TA_CUENTASCOMISION SET Cuenta = " + ado::quoteLiteral(codigo) +
                         " WHERE TRIM(Tipo) = 'CJ'");
                break;
            case Destino::Anticipos:
            case Destino::Gastos:
                ejecutar("INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('" + tipo(d) +
                         "', " + ado::quoteLiteral(codigo) + ", 'GUARDADA')");
                break;
            case Destino::Ventas:
            case Destino::Compras: guardar(claveImputacion(d), codigo); break;
        }
    }
    // What is stored for the destination (the cash account: "setting|rows").
    QString guardado(Destino d) {
        switch (d) {
            case Destino::Caja: return cajaGuardada();
            case Destino::Anticipos:
            case Destino::Gastos:
                return filas("SELECT TRIM(Cuenta) FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = '" + tipo(d) +
                             "' ORDER BY ID")
                    .join(',');
            case Destino::Ventas:
            case Destino::Compras:
                return filas("SELECT TRIM(VALOR) FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER(" +
                             ado::quoteLiteral(claveImputacion(d)) + ")")
                    .join(',');
        }
        return {};
    }
    QString cajaGuardada() {
        return filas("SELECT IFNULL(TRIM(VALOR), '') FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTA_CAJA'")
                   .join(',') +
               u'|' +
               filas(
                   "SELECT IFNULL(TRIM(Cuenta), '') FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = 'CJ' ORDER "
                   "BY "
                   "ID")
                   .join(',');
    }
    QString telefono() {
        return filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TELEFONO'").join(',');
    }

    std::unique_ptr<FormularioConfiguracion> f_;
    std::optional<bool> grabado_;
};

// ---- a code the load left in its place is stored as it was; a changed one is checked ------------------

enum class Estado {
    SinCambiarTitulo,      // a heading stored before, left as the load showed it
    SinCambiarInexistente, // an account since removed from the chart, left as shown
    ReescritaIgual,        // the stored heading typed again over itself
    CambiadaATitulo,       // a posting account stored, a heading typed
    CambiadaAInexistente,  // a posting account stored, a code that is no account typed
    CambiadaAImputable,    // a heading stored, a posting account typed
};

struct Decision {
    Estado estado;
    const char* nombre;
    QString antes;                   // stored before the form opens
    std::optional<QString> tecleado; // what the operator types there (none: left alone)
    QString rechazo;                 // the refusal the Accept shows; empty: stored
};

const Decision kDecisiones[] = {
    {Estado::SinCambiarTitulo, "SinCambiarTitulo", kTitulo, std::nullopt, {}},
    {Estado::SinCambiarInexistente, "SinCambiarInexistente", kInexistente, std::nullopt, {}},
    {Estado::ReescritaIgual, "ReescritaIgual", kTitulo, kTitulo, {}},
    {Estado::CambiadaATitulo, "CambiadaATitulo", kImputable, kTitulo, kNoImputable},
    {Estado::CambiadaAInexistente, "CambiadaAInexistente", kImputable, kInexistente, kNoExiste},
    {Estado::CambiadaAImputable, "CambiadaAImputable", kTitulo, kImputable, {}},
};

struct CasoDecision {
    Destino destino;
    Decision decision;
};

class DecisionDeCuentas : public CuentasCargadas, public ::testing::WithParamInterface<CasoDecision> {};

// The operator changes "Teléfono", maybe the account too, and presses "Aceptar".
TEST_P(DecisionDeCuentas, LoCargadoSeGuardaComoEstabaYLoCambiadoSeRevisa) {
    const Destino d = GetParam().destino;
    const Decision& caso = GetParam().decision;
    guardarAntes(d, caso.antes);
    abrir();
    const QString base = baseDeDatos();
    escribirEn(f_->txt("TELEFONO"), kTelefono);
    if (caso.tecleado) escribirCuenta(d, *caso.tecleado);
    const qsizetype alAceptar = textos().size();
    aceptar();
    const QStringList dicho = textos().mid(alAceptar);

    if (caso.rechazo.isEmpty()) {
        EXPECT_TRUE(*grabado_) << dicho.join(" / ").toStdString();
        EXPECT_EQ(dicho, QStringList{});
        EXPECT_EQ(telefono(), kTelefono);
        const QString cuenta = caso.tecleado.value_or(caso.antes);
        EXPECT_EQ(guardado(d), d == Destino::Caja ? cuenta + u'|' + cuenta : cuenta);
    } else {
        EXPECT_FALSE(*grabado_);
        ASSERT_EQ(dicho.size(), 1) << dicho.join(" / ").toStdString();
        // The Part's text first, then the account and where it stands.
        EXPECT_TRUE(
            dicho[0].startsWith(caso.rechazo + QStringLiteral(": la cuenta ") + *caso.tecleado + u' '))
            << dicho[0].toStdString();
        EXPECT_TRUE(dicho[0].contains(u'"' + nombreDelLugar(d) + u'"')) << dicho[0].toStdString();
        EXPECT_EQ(baseDeDatos(), base);
    }
}

std::vector<CasoDecision> casosDecision() {
    std::vector<CasoDecision> casos;
    for (Destino d : kDestinos)
        for (const Decision& decision : kDecisiones) casos.push_back({d, decision});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(CadaCuentaYCadaCambio, DecisionDeCuentas, ::testing::ValuesIn(casosDecision()),
                         [](const ::testing::TestParamInfo<CasoDecision>& info) {
                             return std::string(kNombresDestino[int(info.param.destino)]) +
                                    info.param.decision.nombre;
                         });

// ---- the cash account's setting and its row are stored or left together -------------------------------

// "CUENTA_CAJA" refused at the load (its row among the accounts was read): whatever the operator types in
// the box, the setting and its row stay as stored, together, and the message after the save names it.
TEST_F(CuentasCargadas, CuentaDeCajaNoLeidaQuedaJuntoASuFila) {
    for (const QString& tecleado : {kImputable, kInexistente, QString()}) {
        SCOPED_TRACE(tecleado.toStdString());
        const QString antes = cajaGuardada();
        ASSERT_EQ(antes, QStringLiteral("111010001|111010001"));
        ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [](const QString& sql) {
            return sql.contains("'CUENTA_CAJA'", Qt::CaseInsensitive) ||
                   sql.contains("ORDER BY CLAVE, GRUPO");
        });
        abrir();
        ado::refuseReads({});
        ASSERT_TRUE(f_->NoLeida("CUENTA_CAJA"));
        escribirEn(f_->TxtCtaCaja, tecleado);
        const qsizetype alAceptar = textos().size();
        aceptar();
        EXPECT_TRUE(*grabado_) << textos().mid(alAceptar).join(" / ").toStdString();
        EXPECT_EQ(cajaGuardada(), antes);
        ASSERT_EQ(textos().mid(alAceptar).size(), 1) << textos().mid(alAceptar).join(" / ").toStdString();
        EXPECT_TRUE(textos().mid(alAceptar)[0].contains("CUENTA_CAJA"));
    }
}

// An empty cash account still gives exactly one cash row, its account empty, whether the accounts are
// written whole or the load could not read them (the cash account's row alone is then replaced): the
// suite's other programs read that table. The setting is stored empty beside it.
TEST_F(CuentasCargadas, CajaVaciaDejaSuFilaVacia) {
    ejecutar(
        "INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('GS', '111020001', 'BANCO')");
    for (const bool listaLeida : {true, false}) {
        SCOPED_TRACE(listaLeida ? "lista leída" : "lista no leída");
        guardar("CUENTA_CAJA", "111010001", "MA_CUENTAS");
        ejecutar("DELETE FROM V_TA_CUENTASCOMISION WHERE TRIM(Tipo) = 'CJ'");
        ejecutar(
            "INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('CJ', '111010001', "
            "'CAJA')");
        if (!listaLeida) ado::refuseReads(QStringLiteral("V_TA_CUENTASCOMISION"));
        abrir();
        ado::refuseReads({});
        ASSERT_EQ(f_->CuentasNoLeidas, !listaLeida);
        escribirEn(f_->TxtCtaCaja, QString());
        aceptar();
        EXPECT_TRUE(*grabado_) << textos().join(" / ").toStdString();
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTA_CAJA'"), QStringList{""});
        EXPECT_EQ(filas("SELECT Tipo, Cuenta, Descripcion FROM V_TA_CUENTASCOMISION ORDER BY Tipo DESC"),
                  (QStringList{"GS|111020001|BANCO", "CJ||"}));
    }
}

// ---- a refusal of the Accept is shown over its place, which has the focus ------------------------------

// What the window shows when a message box opens.
class OperadorQueMira : public ui::ScriptedInteraction {
public:
    std::function<void()> alMostrar;
    int messageBox(const QString& text, int flags, const QString& title) override {
        if (alMostrar) alMostrar();
        return ui::ScriptedInteraction::messageBox(text, flags, title);
    }
};

struct Lugar {
    QWidget* control = nullptr; // has the focus, on tabs brought forward
    QTableWidget* grilla = nullptr;
    int fila = -1; // the current cell of `grilla`
    int columna = -1;
};

class RechazoEnSuLugar;

struct Refusal {
    const char* nombre;
    std::function<Lugar(RechazoEnSuLugar&, FormularioConfiguracion&)> preparar;
    QString inicio;     // how the message starts
    QStringList nombra; // what it names
};

class RechazoEnSuLugar : public CuentasCargadas, public ::testing::WithParamInterface<Refusal> {
public:
    void escribirCeldaYEnter(QTableWidget* g, int fila, int columna, const QString& texto) {
        escribirEnCelda(g, fila, columna, texto);
        QTest::keyClick(ventana(), Qt::Key_Return);
    }
    using CuentasCargadas::ejecutar;
    using CuentasCargadas::escribirEn;
    using CuentasCargadas::escribirEnCelda;
    // The chart's descriptions take 100 characters; the accounts of "Vales a Rendir" keep 50 of them.
    void descripcionesLargas() {
        ASSERT_EQ(testsupport::cambiarTipos(
                      db_.path(), {{"MA_CUENTAS", "DESCRIPCION VARCHAR(50)", "DESCRIPCION VARCHAR(100)"}}),
                  QString());
    }
};

TEST_P(RechazoEnSuLugar, ElLugarAdelanteConElFocoAntesDelMensaje) {
    const Refusal& caso = GetParam();
    abrir();
    const Lugar lugar = caso.preparar(*this, *f_);
    ASSERT_NE(lugar.control, nullptr);
    // The operator's last change is on the first tab, away from the place refused.
    escribirEn(f_->txt("TELEFONO"), kTelefono);
    ASSERT_FALSE(lugar.control->isVisibleTo(f_.get()));

    OperadorQueMira operador;
    ui::ScopedInteraction mirando(operador);
    bool visto = false, visible = false, conFoco = false;
    int fila = -1, columna = -1;
    operador.alMostrar = [&] {
        if (std::exchange(visto, true)) return;
        visible = lugar.control->isVisibleTo(f_.get());
        conFoco = f_->focusWidget() == lugar.control;
        if (lugar.grilla) {
            fila = lugar.grilla->currentRow();
            columna = lugar.grilla->currentColumn();
        }
    };
    aceptar();
    EXPECT_FALSE(*grabado_);
    ASSERT_TRUE(visto);
    ASSERT_FALSE(operador.messages().isEmpty());
    const QString dicho = operador.messages().first().text;
    EXPECT_TRUE(visible) << dicho.toStdString();
    EXPECT_TRUE(conFoco) << dicho.toStdString() << " / "
                         << (f_->focusWidget() ? f_->focusWidget()->objectName().toStdString() : "-");
    if (lugar.grilla) {
        EXPECT_EQ(fila, lugar.fila);
        EXPECT_EQ(columna, lugar.columna);
    }
    EXPECT_TRUE(dicho.startsWith(caso.inicio)) << dicho.toStdString();
    for (const QString& nombrado : caso.nombra) EXPECT_TRUE(dicho.contains(nombrado)) << dicho.toStdString();
}

// A code put in the cell by the program, not through the editor's checked commit.
Lugar celdaDeCuenta(QTableWidget* g, int columna) {
    kv::PonerCelda(g, 1, columna, kInexistente);
    return {g, g, 1, columna};
}

const Refusal kRechazos[] = {
    {"CuentaDeCaja",
     [](RechazoEnSuLugar& t, FormularioConfiguracion& f) {
         t.escribirEn(f.TxtCtaCaja, kInexistente);
         return Lugar{f.TxtCtaCaja};
     },
     kNoExiste,
     {kInexistente, "\"Cuenta de caja\""}},
    {"CeldaDeAnticipos",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) { return celdaDeCuenta(f.MSFlexGrid2, 0); },
     kNoExiste,
     {kInexistente, "\"Cuentas de Anticipos\""}},
    {"CeldaDeVentas",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) { return celdaDeCuenta(f.MSFlexGrid3, 2); },
     kNoExiste,
     {kInexistente, "\"Imputación de Cuentas de Ventas\""}},
    {"CeldaDeGastos",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) { return celdaDeCuenta(f.MSFlexGrid4, 0); },
     kNoExiste,
     {kInexistente, "\"Cuentas de Gastos\""}},
    {"CeldaDeCompras",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) { return celdaDeCuenta(f.MSFlexGrid5, 2); },
     kNoExiste,
     {kInexistente, "\"Imputación de Cuentas de Compras\""}},
    // An edit left open: its editor has the focus over its cell.
    {"EdicionAbierta",
     [](RechazoEnSuLugar& t, FormularioConfiguracion& f) {
         t.escribirEnCelda(f.MSFlexGrid2, 1, 0, kTitulo);
         return Lugar{EdicionGrilla::de(f.MSFlexGrid2)->editor(), f.MSFlexGrid2, 1, 0};
     },
     kNoImputable,
     {kTitulo, "\"Cuentas de Anticipos\""}},
    {"MenuSinProceso",
     [](RechazoEnSuLugar& t, FormularioConfiguracion& f) {
         t.escribirCeldaYEnter(f.MSFlexGrid6, 1, 0, "Planilla");
         return Lugar{f.MSFlexGrid6, f.MSFlexGrid6, 1, 1};
     },
     "El ítem \"Planilla\" del Menú del Usuario no tiene Proceso",
     {}},
    // A text longer than its column, put there by the program (a lookup's code, say).
    {"CeldaLarga",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) {
         kv::PonerCelda(f.MSFlexGrid6, 1, 0, QString(101, u'M'));
         kv::PonerCelda(f.MSFlexGrid6, 1, 1, "PROG");
         return Lugar{f.MSFlexGrid6, f.MSFlexGrid6, 1, 0};
     },
     "La fila 1 de \"Menú del Usuario\" tiene 101 caracteres",
     {}},
    {"CajaLarga",
     [](RechazoEnSuLugar&, FormularioConfiguracion& f) {
         f.TxtCtaCaja->setText(QString(16, u'1'));
         return Lugar{f.TxtCtaCaja};
     },
     "El campo \"Cuenta de caja\"",
     {"16 caracteres"}},
    // The cash account's description, read by the Accept, longer than where it is written.
    {"DescripcionDeCajaLarga",
     [](RechazoEnSuLugar& t, FormularioConfiguracion& f) {
         t.descripcionesLargas();
         t.ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET DESCRIPCION = '%1' WHERE CODIGO = '%2'")
                        .arg(QString(60, u'D'), kImputable));
         t.escribirEn(f.TxtCtaCaja, kImputable);
         return Lugar{f.TxtCtaCaja};
     },
     "El campo \"Descripción de Cuenta de caja\"",
     {"60 caracteres"}},
};

INSTANTIATE_TEST_SUITE_P(CadaRechazo, RechazoEnSuLugar, ::testing::ValuesIn(kRechazos),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.nombre);
                         });

// ---- "Pegar" in a cell editor's own menu -----------------------------------------------------------------

struct EditorConMenu {
    const char* grilla;
    int columna;
    const char* texto; // the cell's text; its last three characters are selected and replaced
};

class PegarEnEditor : public CuentasCargadas, public ::testing::WithParamInterface<EditorConMenu> {};

// The editor opened on the cell's text, its end selected with the keyboard, the menu opened by a right
// click and "Pegar" chosen in it: the pasted text takes the selection's place.
TEST_P(PegarEnEditor, ReemplazaLaSeleccion) {
    const EditorConMenu& caso = GetParam();
    abrir();
    auto* g = f_->findChild<QTableWidget*>(caso.grilla);
    ASSERT_NE(g, nullptr);
    const QString texto = QString::fromUtf8(caso.texto);
    if (g->rowCount() < 2) g->setRowCount(2);
    kv::PonerCelda(g, 1, caso.columna, texto);
    irA(g);
    g->setCurrentCell(1, caso.columna);
    g->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(ventana(), Qt::Key_Space); // opens the cell's text, the caret at its end
    QLineEdit* editor = EdicionGrilla::de(g)->editor();
    ASSERT_TRUE(editor->hasFocus());
    for (int i = 0; i < 3; ++i) QTest::keyClick(ventana(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(editor->selectedText(), texto.right(3));
    QApplication::clipboard()->setText(QStringLiteral("777"));

    QTest::mouseClick(ventana(), Qt::RightButton, {}, enVentana(editor));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
        testsupport::kEsperaLarga));
    // "Pegar" ("Paste" without the Spanish translations), with its shortcut beside it where the platform
    // shows one.
    QAction* pegar = nullptr;
    QStringList vistas;
    for (QAction* accion : menu->actions()) {
        const QString nombre = accion->text().section(u'\t', 0, 0).remove(u'&');
        vistas << accion->text();
        if (nombre == QLatin1String("Pegar") || nombre == QLatin1String("Paste")) pegar = accion;
    }
    ASSERT_NE(pegar, nullptr) << vistas.join(" | ").toStdString();
    ASSERT_TRUE(pegar->isEnabled());
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(pegar).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                                testsupport::kEsperaLarga));

    EXPECT_EQ(editor->text(), texto.left(texto.size() - 3) + QStringLiteral("777"));
}

// Every grid's editor but the expense accounts', whose right click runs the lookup instead.
INSTANTIATE_TEST_SUITE_P(CadaGrilla, PegarEnEditor,
                         ::testing::Values(EditorConMenu{"MSFlexGrid1", 1, "REPORTE1"},
                                           EditorConMenu{"MSFlexGrid2", 0, "111020001"},
                                           EditorConMenu{"MSFlexGrid3", 2, "111020001"},
                                           EditorConMenu{"MSFlexGrid5", 2, "111020001"},
                                           EditorConMenu{"MSFlexGrid6", 0, "Planilla"}),
                         [](const ::testing::TestParamInfo<EditorConMenu>& info) {
                             return std::string(info.param.grilla);
                         });

} // namespace
