// An Accept refused for a value of a box or a cell names it in its message and gives it the focus only
// where the operator sees it: its tabs are brought forward first, and where that cannot be (a tab that
// opens a window of its own, a box the form hides) the focus stays where it was. A box left with the focus
// on a tab that is not shown took every key typed next, editing a value nobody saw; one left on the
// Accept's button lost it.
//
// On an installation whose settings table keeps its values in columns of 40 characters, every control of
// the settings form and of the wizard that the program limits to a column (the controls the Accept
// checks, found on the form as it was built) is given in turn a value one character too long; the Accept
// is pressed from its button, with the first tab shown. Every account the operator types (the cash
// account and each grid's account column, found in the grids' table) is given one that does not exist,
// and the user menu an item without a process: after the refusal, the next key typed on the window
// reaches the refused box, editor or cell. Where the refused place lies on a page that scrolls (larger
// letters, a smaller screen), it is scrolled into view before the message shows, and stays there. Run on
// the offscreen platform, on a virtual display with and without a window manager (support/con-pantalla),
// and on every screen of test_ventanas_escalas (scale 1, 1.5 and 2, and a smaller screen), one after
// another.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "data/Globals.h"
#include "platform/ui/FocusShown.h"
#include "platform/ui/QtInteraction.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"
#include "support/VentanasX.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");
constexpr int kLargo = 40;

// What the focus did after one refusal.
struct Cuenta {
    int probadas = 0;   // controls given a value too long
    int rechazadas = 0; // the Accept refused, with one message
    int enfocadas = 0;  // the refused control took the focus, shown
    int quietas = 0;    // the focus stayed where it was
    int ocultas = 0;    // the focus went to a control that is not shown
    int otras = 0;      // the focus went elsewhere, shown
};

// Where the focused control's place lies out of view: its part the operator is to find (a grid's current
// cell, else the whole control), clipped by every widget that holds it up to its window. Empty when it
// shows; a place larger than what holds it shows when what holds it is filled with it.
QString fueraDeLaVista(QWidget* control) {
    if (!control) return {};
    QRect lugar = control->rect();
    if (auto* vista = qobject_cast<QAbstractItemView*>(control); vista && vista->currentIndex().isValid())
        lugar = vista->visualRect(vista->currentIndex()).translated(vista->viewport()->pos());
    QRect visto = lugar;
    QWidget* desde = control;
    for (QWidget* p = control->parentWidget(); p; desde = p, p = p->parentWidget()) {
        lugar.translate(desde->pos());
        visto.translate(desde->pos());
        visto = visto.intersected(p->rect());
        // A place wider than what holds it shows when it fills it, or shows from its start to the far edge.
        if (visto != lugar &&
            !(visto.isValid() && (visto.height() == p->height() || visto.width() == p->width() ||
                                  (visto.left() == lugar.left() && visto.right() == p->rect().right()))))
            return QStringLiteral("%1 at %2,%3 %4x%5 in %6, which shows %7x%8")
                .arg(control->objectName())
                .arg(lugar.x())
                .arg(lugar.y())
                .arg(lugar.width())
                .arg(lugar.height())
                .arg(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                               : p->objectName())
                .arg(p->width())
                .arg(p->height());
        lugar = visto;
        if (p->isWindow()) break;
    }
    return {};
}

// The focused control's place on the screen as it shows: its part the operator is to find (a grid's
// current cell, else the whole control), clipped by every widget that holds it.
QRect lugarEnPantalla(QWidget* control) {
    QRect lugar = control->rect();
    if (auto* vista = qobject_cast<QAbstractItemView*>(control); vista && vista->currentIndex().isValid())
        lugar =
            vista->visualRect(vista->currentIndex()).translated(vista->viewport()->pos()).intersected(lugar);
    QWidget* desde = control;
    for (QWidget* p = control->parentWidget(); p; desde = p, p = p->parentWidget()) {
        lugar = lugar.translated(desde->pos()).intersected(p->rect());
        if (p->isWindow()) return QRect(p->mapToGlobal(lugar.topLeft()), lugar.size());
    }
    return {};
}

// The fixture's scripted answers, noting at each message whether the focused control shows, and where the
// program's own box for the message stands: shown as the program shows it, over the window, and closed
// once placed. It never covers the place it names, which has the focus.
class MensajesMirados : public ui::Interaction {
public:
    explicit MensajesMirados(ui::ScriptedInteraction& guion) : guion_(guion) {}
    QWidget* ventana = nullptr; // the window whose focus is looked at
    QStringList fuera;          // one line per message shown while the focus was out of view
    QStringList tapadas;        // one line per box that stood over the focused place
    int cajas = 0;              // boxes looked at

    int messageBox(const QString& text, int flags, const QString& title) override {
        if (QWidget* foco = ventana ? ventana->focusWidget() : nullptr; foco && foco->isVisible()) {
            const QString donde = fueraDeLaVista(foco);
            if (!donde.isEmpty()) fuera << donde + QStringLiteral(" at the message \"") + text + u'"';
            mirarCaja(foco, text, flags, title);
        }
        return guion_.messageBox(text, flags, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial,
                                    bool masked) override {
        return guion_.inputBox(prompt, title, initial, masked);
    }
    std::optional<QString> openFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override {
        return guion_.openFileName(title, filter, initialPath);
    }
    std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                        const QString& initialPath) override {
        return guion_.saveFileName(title, filter, initialPath);
    }
    std::optional<QString> folder(const QString& title, const QString& initialPath) override {
        return guion_.folder(title, initialPath);
    }
    std::optional<QColor> colour(const QColor& initial) override { return guion_.colour(initial); }
    void processEvents() override { guion_.processEvents(); }
    void sleep(int milliseconds) override { guion_.sleep(milliseconds); }
    [[noreturn]] void endProgram(int code) override {
        guion_.endProgram(code);
        throw ui::ProgramEnded{code};
    }

private:
    void mirarCaja(QWidget* foco, const QString& text, int flags, const QString& title) {
        // At the largest letters, where a box takes the most of its window: each box shown waits for its
        // place to settle, and every refusal on every screen would take minutes.
        if (ventana->devicePixelRatio() < 2) return;
        const QRect lugar = lugarEnPantalla(foco);
        if (lugar.isEmpty()) return;
        // The program's box goes over the active window, as the operator's click on "Aceptar" leaves it;
        // the box before, closed, may have left none active here.
        ventana->activateWindow();
        if (!QTest::qWaitForWindowActive(ventana, testsupport::kEsperaLarga)) {
            tapadas << QStringLiteral("the window never came back active for \"%1\"").arg(text);
            return;
        }
        testsupport::contestarLaProxima([&](QWidget& caja) {
            ++cajas;
            (void)QTest::qWaitFor([&] { return !ui::placementWatched(caja); }, testsupport::kEsperaLarga);
            if (caja.parentWidget() != ventana)
                tapadas << QStringLiteral("the box for \"%1\" is not over its window").arg(text);
            const QRect tapado = caja.geometry().marginsAdded(ui::frameOf(caja)).intersected(lugar);
            if (!tapado.isEmpty())
                tapadas << QStringLiteral("the box for \"%1\" covers %2% of %3 (%4x%5 of %6x%7) on %8")
                               .arg(text)
                               .arg(100 * tapado.width() * tapado.height() / (lugar.width() * lugar.height()))
                               .arg(foco->objectName())
                               .arg(tapado.width())
                               .arg(tapado.height())
                               .arg(lugar.width())
                               .arg(lugar.height())
                               .arg(caja.screen()->name());
            testsupport::cerrarCaja(caja);
        });
        ui::QtInteraction real;
        (void)real.messageBox(text, flags, title);
    }

    ui::ScriptedInteraction& guion_;
};

class FocoTrasRechazoTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    FocoTrasRechazoTest() : ProgramDb(Apertura::SoloLaBase) {
        EXPECT_EQ(testsupport::cambiarTipos(
                      db_.path(),
                      {{"TA_CONFIGURACION", "VALOR TEXT", "VALOR VARCHAR(40)"},
                       {"TA_CONFIGURACION", "VALORAUX TEXT", "VALORAUX VARCHAR(40)"}},
                      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = substr(VALOR, 1, 40), VALORAUX = "
                                     "substr(VALORAUX, 1, 40);")),
                  QString());
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
        ui::setInteraction(&mirados_);
    }
    ~FocoTrasRechazoTest() override { ui::setInteraction(&ui_); }

    void TearDown() override {
        EXPECT_TRUE(mirados_.fuera.isEmpty()) << mirados_.fuera.join(u'\n').toStdString();
        std::printf("cajas mirando lo rechazado: %d, %d sobre su lugar\n", mirados_.cajas,
                    int(mirados_.tapadas.size()));
        EXPECT_TRUE(mirados_.tapadas.isEmpty()) << mirados_.tapadas.join(u'\n').toStdString();
    }

    // Shown on the screen, as a window of the program shown there, once its placement has settled.
    void mostrar(QWidget& ventana, QScreen* pantalla) {
        SCOPED_TRACE(pantalla->name().toStdString());
        mirados_.ventana = &ventana;
        ventana.setScreen(pantalla);
        ventana.move(pantalla->availableGeometry().topLeft());
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana, testsupport::kEsperaLarga))
            << ventana.objectName().toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !ui::placementWatched(ventana); }, testsupport::kEsperaLarga));
        ventana.activateWindow();
        // Without a window manager nothing may make it active; the window's own focus is what is checked.
        if (qEnvironmentVariableIsSet("KV_CON_GESTOR")) {
            EXPECT_TRUE(testsupport::x11::conElTeclado(ventana)) << ventana.objectName().toStdString();
        }
    }

    // The text the control shows and the program stores; false for a control that takes no typed text.
    static bool poner(QWidget* w, const QString& texto) {
        if (auto* caja = qobject_cast<QLineEdit*>(w)) return caja->setText(texto), true;
        if (auto* rico = qobject_cast<QTextEdit*>(w)) return rico->setPlainText(texto), true;
        if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->isEditable())
            return lista->setEditText(texto), true;
        return false;
    }
    // Keys typed on the window, as the keyboard types them: to whatever control has its focus.
    static void teclear(QWidget& ventana, const char* teclas) {
        for (const char* k = teclas; *k; ++k) QTest::keyClick(ventana.windowHandle(), *k);
    }
    static QString texto(const QWidget* w) {
        if (auto* caja = qobject_cast<const QLineEdit*>(w)) return caja->text();
        if (auto* rico = qobject_cast<const QTextEdit*>(w)) return rico->toPlainText();
        if (auto* lista = qobject_cast<const QComboBox*>(w)) return lista->currentText();
        return {};
    }

    // One refusal: the value put, the Accept pressed with the focus on `antes`, the focus judged.
    void probar(QWidget& ventana, QWidget* antes, const std::function<void()>& poner,
                const std::function<void()>& aceptar, QWidget* rechazado, const std::string& nombre,
                Cuenta& c) {
        SCOPED_TRACE(nombre);
        ++c.probadas;
        poner();
        antes->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(ventana.focusWidget(), antes);
        const qsizetype mensajes = ui_.messages().size();
        try {
            aceptar();
        } catch (const ui::ProgramEnded&) {
            ADD_FAILURE() << "the Accept stored the value";
            throw;
        }
        EXPECT_FALSE(ui_.endedWith().has_value());
        const qsizetype dichos = ui_.messages().size() - mensajes;
        EXPECT_EQ(dichos, 1) << textos().join(" / ").toStdString();
        c.rechazadas += dichos == 1;
        QWidget* foco = ventana.focusWidget();
        if (foco && !foco->isVisible()) {
            ++c.ocultas;
            ADD_FAILURE() << "the focus is on " << foco->objectName().toStdString() << ", which is not shown";
        } else if (foco == rechazado && rechazado) {
            // Where the focus is, the operator sees it, however far down its page it lies.
            const QString donde = fueraDeLaVista(foco);
            if (donde.isEmpty())
                ++c.enfocadas;
            else
                ADD_FAILURE() << "out of view: " << donde.toStdString();
        } else if (foco == antes) {
            ++c.quietas;
        } else {
            ++c.otras;
            ADD_FAILURE() << "the focus went to " << (foco ? foco->objectName().toStdString() : "nothing");
        }
        // Where the focus is, it is where the keyboard types when the window is active.
        if (QApplication::activeWindow() == &ventana) {
            EXPECT_EQ(QApplication::focusWidget(), foco);
        }
    }

    // Each test's walk, on one screen.
    void formulario(QScreen* pantalla);
    void tecleo(QScreen* pantalla);
    void asistente(QScreen* pantalla);
    // A walk on every screen there is, one after another.
    void enCadaPantalla(const std::function<void(QScreen*)>& recorrido) {
        for (QScreen* pantalla : QGuiApplication::screens()) {
            SCOPED_TRACE(pantalla->name().toStdString());
            recorrido(pantalla);
            if (HasFatalFailure()) return;
        }
    }

    MensajesMirados mirados_{ui_};
};

void FocoTrasRechazoTest::formulario(QScreen* pantalla) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    mostrar(frm, pantalla);
    if (HasFatalFailure()) return;
    settings::FormularioConfiguracion& f = frm.formulario();
    // Every control the program limits to a column, the grids' cells by column; what the load put there
    // longer than that (a default) is cut first, so that each refusal is the control's own.
    QList<QWidget*> limitados;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        const int largo = LargoDeControl(w);
        if (largo <= 0 || !poner(w, texto(w))) continue;
        limitados << w;
        if (texto(w).trimmed().size() > largo) poner(w, texto(w).left(largo));
    }
    Cuenta c;
    for (QWidget* w : std::as_const(limitados)) {
        const QString antes = texto(w);
        probar(
            frm, f.CmdAceptar, [&] { poner(w, QString(LargoDeControl(w) + 1, u'X')); },
            [&] { f.CmdAceptar->click(); }, w, w->objectName().toStdString(), c);
        if (HasFatalFailure()) return;
        poner(w, antes);
        f.SSTab1->setCurrentIndex(0);
    }
    for (QTableWidget* grilla : f.findChildren<QTableWidget*>()) {
        for (int columna = 0; columna < grilla->columnCount(); ++columna) {
            const int largo = LargoColumna(grilla, columna);
            const int fila = grilla->rowCount() - 1;
            if (largo <= 0 || fila < 1) continue;
            const QString antes = TextoCelda(grilla, fila, columna);
            probar(
                frm, f.CmdAceptar, [&] { PonerCelda(grilla, fila, columna, QString(largo + 1, u'7')); },
                [&] { f.CmdAceptar->click(); }, grilla,
                grilla->objectName().toStdString() + " " + std::to_string(columna), c);
            if (HasFatalFailure()) return;
            PonerCelda(grilla, fila, columna, antes);
            f.SSTab1->setCurrentIndex(0);
        }
    }
    std::printf(
        "formulario: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_GT(c.probadas, 100);
    EXPECT_EQ(c.rechazadas, c.probadas);
}

// The operator types an account that does not exist and clicks "Aceptar": the Accept refuses it once,
// the box or the cell's editor has the focus with the code as typed, and the next key goes on with it.
// The user menu's item without a process: its "Proceso" cell is current in its grid, which has the focus,
// so that the next key opens the cell with it.
void FocoTrasRechazoTest::tecleo(QScreen* pantalla) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    mostrar(frm, pantalla);
    if (HasFatalFailure()) return;
    settings::FormularioConfiguracion& f = frm.formulario();
    const auto aceptar = [&] { QTest::mouseClick(f.CmdAceptar, Qt::LeftButton); };
    Cuenta c;

    // Committed by clicking "Aceptar", and by Enter in the box or the editor (the focus then stays there).
    for (bool porEnter : {false, true}) {
        const std::string como = porEnter ? " Enter" : " Aceptar";
        const auto confirmar = [&] {
            if (porEnter)
                QTest::keyClick(frm.windowHandle(), Qt::Key_Return);
            else
                aceptar();
        };

        QLineEdit* caja = f.TxtCtaCaja;
        ASSERT_NE(caja, nullptr);
        const QString cuenta = caja->text();
        probar(
            frm, porEnter ? static_cast<QWidget*>(caja) : f.CmdAceptar,
            [&] {
                ASSERT_TRUE(ui::focusWhereShown(caja));
                caja->selectAll();
                teclear(frm, "999999");
                ASSERT_EQ(caja->text(), QStringLiteral("999999"));
            },
            confirmar, caja, "TxtCtaCaja" + como, c);
        if (HasFatalFailure()) return;
        // Enter says the check's text; the Accept adds the account and its box (and the box's tabs).
        const QString dicho = ui_.messages().last().text;
        if (porEnter)
            EXPECT_EQ(dicho, QStringLiteral("La cuenta informada no existe"));
        else
            EXPECT_TRUE(dicho.startsWith(QStringLiteral(
                "La cuenta informada no existe: la cuenta 999999 del campo \"Cuenta de caja\"")))
                << dicho.toStdString();
        teclear(frm, "7");
        EXPECT_EQ(caja->text(), QStringLiteral("9999997"));
        caja->setText(cuenta);
        f.SSTab1->setCurrentIndex(0);

        // Every account column of the grids, as the program's table of grids names them.
        for (const settings::ConfigGrilla& config : settings::TablaGrillas()) {
            auto* grilla = f.findChild<QTableWidget*>(config.grilla);
            settings::EdicionGrilla* e = settings::EdicionGrilla::de(grilla);
            ASSERT_NE(e, nullptr) << config.grilla.toStdString();
            for (int columna = 0; columna < config.columnas.size(); ++columna) {
                if (config.columnas[columna].tipo != settings::TipoColumna::Cuenta) continue;
                const int fila = grilla->rowCount() - 1;
                const QString antes = TextoCelda(grilla, fila, columna);
                probar(
                    frm, porEnter ? static_cast<QWidget*>(e->editor()) : f.CmdAceptar,
                    [&] {
                        ASSERT_TRUE(ui::focusWhereShown(grilla));
                        grilla->setCurrentCell(fila, columna);
                        teclear(frm, "999999"); // the first key opens the cell's editor, the rest go to it
                        ASSERT_TRUE(e->editando());
                        ASSERT_EQ(e->editor()->text(), QStringLiteral("999999"));
                    },
                    confirmar, e->editor(),
                    config.grilla.toStdString() + " " + std::to_string(columna) + como, c);
                if (HasFatalFailure()) return;
                EXPECT_EQ(ui_.messages().last().text,
                          porEnter
                              ? QStringLiteral("La cuenta informada no existe")
                              : QStringLiteral("La cuenta informada no existe: la cuenta 999999 de la fila "
                                               "%1 de \"%2\".")
                                    .arg(fila - config.filasFijas + 1)
                                    .arg(config.nombre));
                EXPECT_EQ(grilla->currentRow(), fila);
                EXPECT_EQ(grilla->currentColumn(), columna);
                teclear(frm, "7");
                EXPECT_EQ(e->editor()->text(), QStringLiteral("9999997"));
                EXPECT_EQ(TextoCelda(grilla, fila, columna), antes);
                e->Cancelar();
                f.SSTab1->setCurrentIndex(0);
            }
        }
    }

    QTableWidget* menu = f.MSFlexGrid6;
    settings::EdicionGrilla* e = settings::EdicionGrilla::de(menu);
    const int fila = menu->rowCount() - 1;
    probar(
        frm, f.CmdAceptar,
        [&] {
            PonerCelda(menu, fila, 0, QStringLiteral("Planilla"));
            PonerCelda(menu, fila, 1, QString());
        },
        aceptar, menu, "MSFlexGrid6", c);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ui_.messages().last().text.contains(QStringLiteral("\"Planilla\"")));
    EXPECT_EQ(menu->currentRow(), fila);
    EXPECT_EQ(menu->currentColumn(), 1);
    teclear(frm, "c");
    EXPECT_TRUE(e->editando());
    EXPECT_EQ(e->editor()->text(), QStringLiteral("c"));
    e->Cancelar();
    PonerCelda(menu, fila, 0, QString());

    std::printf(
        "tecleo: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_EQ(c.enfocadas, c.probadas);
}

void FocoTrasRechazoTest::asistente(QScreen* pantalla) {
    gParametroAdicional = QStringLiteral("A");
    wizard::FrmAsistenteConfig frm;
    frm.Form_Load();
    mostrar(frm, pantalla);
    if (HasFatalFailure()) return;
    // The boxes of its binding table that the program limits to a column; what the load put there longer
    // (a standard address) is cut first. Digits, which every box takes (the points of sale take no other).
    QList<QLineEdit*> cajas;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
        auto* caja = qobject_cast<QLineEdit*>(frm.control(fila));
        if (!caja || LargoDeControl(caja) <= 0) continue;
        cajas << caja;
        if (caja->text().trimmed().size() > LargoDeControl(caja))
            caja->setText(caja->text().left(LargoDeControl(caja)));
    }
    Cuenta c;
    for (QLineEdit* caja : std::as_const(cajas)) {
        const QString antes = caja->text();
        probar(
            frm, frm.cmdAceptar, [&] { caja->setText(QString(LargoDeControl(caja) + 1, u'7')); },
            [&] { frm.cmdAceptar->click(); }, caja, caja->objectName().toStdString(), c);
        if (HasFatalFailure()) return;
        caja->setText(antes);
        frm.TabAsistente->setCurrentIndex(0);
    }
    std::printf(
        "asistente: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_GT(c.probadas, 10);
    EXPECT_EQ(c.rechazadas, c.probadas);
}

TEST_F(FocoTrasRechazoTest, ElFormularioEnfocaSoloDondeSeVe) {
    enCadaPantalla([this](QScreen* p) { formulario(p); });
}
TEST_F(FocoTrasRechazoTest, ElTecleoTrasElRechazoLlegaALoRechazado) {
    enCadaPantalla([this](QScreen* p) { tecleo(p); });
}
TEST_F(FocoTrasRechazoTest, ElAsistenteEnfocaSoloDondeSeVe) {
    enCadaPantalla([this](QScreen* p) { asistente(p); });
}

} // namespace
