// What the operator does while a handler of the program works. The handlers that write are found from
// what they run: every button of every window that edits data is clicked through its window, and the
// window's shortcut keys (F2, F5) pressed, with the statements traced; those whose trace writes are kept.
// Each is reached again by every road a person takes to it that reaches it (a click, the mnemonic's
// Alt+letter, Space or Enter on the focused button, Enter on the window's default button, the shortcut
// key), found by trying each, and, at the first statement the handler sends (its first read, before any
// transaction, or its first write when it reads nothing), the operator acts through the windows as the
// window system gives it: another window's save, the window's own close button, its close box, Esc, a
// click into one of its boxes and keys typed there, a click into a box with a lookup and F5. Where the road
// is a key that Qt answers with a click a moment later (a mnemonic's), each action is given besides in that
// instant, right after the key, before the click. Each action must be given, or the case fails. The
// handler runs as a clean run by the same road does: the database holds what the clean run stored, the
// operator reads what it showed, no window opens that it did not open, the program ends (or goes on) as
// it did, the box typed into is unchanged and the focus stayed where it was. Whenever a transaction is
// open on the data layer, up to and including its COMMIT, the input is held.

#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "online/frmConfigPoint.h"
#include "platform/ado/Ado.h"
#include "platform/ado/InjectedFault.h"
#include "platform/core/Clock.h"
#include "platform/http/Http.h"
#include "platform/station/Station.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/Barridos.h"
#include "support/CuadroDeCierre.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "wizard/AsistenteFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// A window that edits data, loaded with one of the operator's edits and shown.
struct Ventana {
    const char* nombre;
    std::function<QWidget*()> abrir; // owned by the caller
};

std::vector<Ventana> ventanas() {
    return {
        {"formulario",
         [] {
             kv::gParametroAdicional.clear();
             auto* f = new kv::FrmConfiguracionPro();
             f->Form_Load();
             f->formulario().txt(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Otra Razón"));
             return f;
         }},
        {"asistente",
         [] {
             kv::gParametroAdicional = QStringLiteral("A");
             auto* f = new wizard::FrmAsistenteConfig();
             f->Form_Load();
             f->cajaDeClave(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Otra Razón"));
             return f;
         }},
        {"medios de pago",
         [] {
             auto* f = new images::FrmMPMasUsados();
             f->TxtMp[1]->setText(QStringLiteral("EF"));
             f->TxtMp[2]->setText(QStringLiteral("CHT"));
             return f;
         }},
        {"segunda pc",
         [] {
             auto* f = new kv::FrmSegundaPcFCE();
             f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("0110599520000001234567"));
             return f;
         }},
        {"ingresos",
         [] {
             auto* f = new kv::frmConfigAppIngresos();
             f->campo(QStringLiteral("ING_MENOR"))->setText(QStringLiteral("2.000,5"));
             return f;
         }},
        {"avanzado",
         [] {
             auto* f = new settings::FrmConfigAvanzado();
             f->MostrarConfiguracionCompleta = [](const std::function<bool()>&) { return true; };
             f->Salir = [] {};
             f->Form_Load();
             for (int i = 0; i < f->LstCfg->topLevelItemCount(); ++i) {
                 QTreeWidgetItem* fila = f->LstCfg->topLevelItem(i);
                 if (fila->text(1) != QLatin1String("NOMBRE")) continue;
                 f->LstCfg->setCurrentItem(fila);
                 fila->setSelected(true);
                 f->LstCfg_Click();
                 f->TxtCfgValor->setPlainText(QStringLiteral("EMPRESA CAMBIADA S.A."));
             }
             return f;
         }},
        {"point",
         [] {
             auto* f = new kv::frmConfigPoint();
             f->txtfields0->setText(QStringLiteral("APP_USR-123"));
             f->chkObtenerAutomatico->setChecked(true);
             // To its last page, whose "Finalizar" saves.
             f->CmdSiguiente->click();
             f->CmdSiguiente->click();
             return f;
         }},
        {"ejercicio",
         [] {
             auto* w = new accounting::WizEjercicio();
             w->pNoHabilitarFdesde = true;
             w->pFecha_Desde = QStringLiteral("01/01/2027");
             w->pFecha_Hasta = QStringLiteral("14/01/2027");
             w->Form_Load();
             w->caja(QStringLiteral("NOMBRE"))->setText(QStringLiteral("EJERCICIO 2027"));
             w->CmdSiguiente->click();
             return w;
         }},
    };
}

// A point of `objetivo` inside `ventana` where a click reaches it; none when it is hidden or covered.
std::optional<QPoint> puntoDe(QWidget& ventana, QWidget& objetivo) {
    if (!objetivo.isVisible() || !objetivo.isEnabled()) return std::nullopt;
    const QPoint p = objetivo.mapTo(&ventana, objetivo.rect().center());
    QWidget* alcanzado = ventana.childAt(p);
    if (alcanzado != &objetivo && !objetivo.isAncestorOf(alcanzado)) return std::nullopt;
    return p;
}

// A click as the window system gives it: to the platform window, at the widget's place.
void clic(QWidget& ventana, QWidget& objetivo) {
    const std::optional<QPoint> p = puntoDe(ventana, objetivo);
    ASSERT_TRUE(p) << objetivo.objectName().toStdString() << " cannot be clicked";
    QTest::mouseClick(ventana.windowHandle(), Qt::LeftButton, {}, *p);
}

// Every other window that shows is noted and closed once the event loop runs: a dialog a probed button
// opens and waits on, a window it opens beside.
// The texts of the form's notices, boxes of their own that the closer below closes as they show.
class AvisosMostrados : public QObject {
public:
    AvisosMostrados() { qApp->installEventFilter(this); }
    ~AvisosMostrados() override { qApp->removeEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("FrmMsgBox"))
            if (const auto* texto = watched->findChild<QLabel*>(QStringLiteral("LblMensaje")))
                textos << texto->text();
        return false;
    }
};

class Cerrador : public QObject {
public:
    Cerrador() { qApp->installEventFilter(this); }
    ~Cerrador() override { qApp->removeEventFilter(this); }
    QSet<const QWidget*> propias;
    QStringList abiertas;
    // The boxes that wait are closed here, by the test's own means.
    const testsupport::Contestador propio;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || propias.contains(w) || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Popup)
            return false;
        abiertas << (w->objectName().isEmpty() ? w->windowTitle() : w->objectName());
        QPointer<QWidget> cerrar(w);
        QTimer::singleShot(0, w, [cerrar] {
            if (!cerrar) return;
            if (auto* d = qobject_cast<QDialog*>(cerrar.data()))
                d->reject();
            else
                cerrar->close();
        });
        return false;
    }
};

// The roads a person takes to a handler, through the window.
enum class Camino { Raton, Mnemonico, Espacio, Enter, PorDefecto, Tecla };
constexpr Camino kCaminosDeBoton[] = {Camino::Mnemonico, Camino::Espacio, Camino::Enter, Camino::PorDefecto};
const char* nombreDe(Camino c) {
    switch (c) {
        case Camino::Raton: return "mouse";
        case Camino::Mnemonico: return "mnemonic";
        case Camino::Espacio: return "Space";
        case Camino::Enter: return "Enter on the button";
        case Camino::PorDefecto: return "Enter, default button";
        case Camino::Tecla: return "shortcut key";
    }
    return "";
}

// A handler that writes: a window's button, or a key of the window (F2, F5), and one road that reaches it.
struct Escritor {
    size_t ventana;
    QString boton; // empty for a key of the window
    int tecla = 0;
    Camino camino = Camino::Raton;
    std::string nombre() const {
        return std::string(ventanas()[ventana].nombre) + " " +
               (boton.isEmpty() ? QKeySequence(tecla).toString().toStdString() : boton.toStdString());
    }
};

// The letter of a button's mnemonic ("&Aceptar": A), or none.
std::optional<Qt::Key> letraDe(const QAbstractButton& b) {
    const QString texto = b.text();
    for (qsizetype i = texto.indexOf(u'&'); i >= 0 && i + 1 < texto.size(); i = texto.indexOf(u'&', i + 2)) {
        if (texto[i + 1] == u'&') continue;
        const QChar letra = texto[i + 1].toUpper();
        if (letra >= u'A' && letra <= u'Z') return Qt::Key(Qt::Key_A + (letra.unicode() - u'A'));
    }
    return std::nullopt;
}

// The box Enter is pressed in for the default button: the first the operator can click and type into.
QLineEdit* cajaDe(QWidget& ventana) {
    for (QLineEdit* c : ventana.findChildren<QLineEdit*>())
        if (!c->isReadOnly() && puntoDe(ventana, *c)) return c;
    return nullptr;
}

// The window's own close button, shown and enabled where a click reaches it; none when it has none.
QPushButton* botonDeCierre(QWidget& ventana) {
    for (QPushButton* b : ventana.findChildren<QPushButton*>()) {
        const QString texto = b->text().remove(u'&');
        if ((texto == QLatin1String("Cerrar") || texto == QLatin1String("Cancelar") ||
             texto == QLatin1String("Salir")) &&
            puntoDe(ventana, *b))
            return b;
    }
    return nullptr;
}

// A key pressed and released as the window system delivers them, one after the other, with nothing between
// them and after them: QTest's own click runs the pending events after each, and on a slow machine (the
// sanitizers' build, a loaded one) that let Qt's late click come within the key, before the instant the
// operator's next action is tried in.
void darTecla(QWindow& ventana, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    const char ascii = QTest::keyToAscii(tecla);
    const QString texto = ascii ? QString(QChar::fromLatin1(ascii)) : QString();
    const bool alt = modificadores.testFlag(Qt::AltModifier);
    const QPointer<QWindow> sigue(&ventana);
    if (alt) qt_handleKeyEvent(&ventana, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    if (sigue) qt_handleKeyEvent(&ventana, QEvent::KeyPress, tecla, modificadores, texto);
    if (sigue) qt_handleKeyEvent(&ventana, QEvent::KeyRelease, tecla, modificadores, texto);
    if (alt && sigue) qt_handleKeyEvent(&ventana, QEvent::KeyRelease, Qt::Key_Alt, modificadores);
}

// Gives the road into the handler through the window. Its handler has run when `llegado` says so (a
// mnemonic's click comes from a timer, a while after the key); false when the road reached nothing.
// `hueco`, when given, runs right after the key while Qt's late click for it is still to come (the button
// held down, its handler not run): the operator's next action in that instant.
bool dar(QWidget& ventana, const Escritor& e, const std::function<bool()>& llegado,
         const std::function<void()>& hueco = {}) {
    QWindow* plataforma = ventana.windowHandle();
    auto* b = e.boton.isEmpty() ? nullptr : ventana.findChild<QPushButton*>(e.boton);
    if (!e.boton.isEmpty() && (!b || !puntoDe(ventana, *b))) return false;
    switch (e.camino) {
        case Camino::Raton: clic(ventana, *b); break;
        case Camino::Mnemonico: {
            const std::optional<Qt::Key> letra = letraDe(*b);
            if (!letra) return false;
            darTecla(*plataforma, *letra, Qt::AltModifier);
            // Qt holds the button down and clicks it from a timer.
            if (!b->isDown() && !llegado()) return false;
            if (hueco && b->isDown() && !llegado()) hueco();
            return QTest::qWaitFor(llegado, 20000);
        }
        case Camino::Espacio:
        case Camino::Enter:
            b->setFocus();
            if (QApplication::focusWidget() != b) return false;
            QTest::keyClick(plataforma, e.camino == Camino::Espacio ? Qt::Key_Space : Qt::Key_Return);
            break;
        case Camino::PorDefecto: {
            QLineEdit* caja = cajaDe(ventana);
            if (!caja) return false;
            caja->setFocus();
            darTecla(*plataforma, Qt::Key_Return);
            // A default button pressed so may be clicked a moment later too.
            if (!b->isDown()) return llegado();
            if (hueco && !llegado()) hueco();
            return QTest::qWaitFor(llegado, 20000);
        }
        case Camino::Tecla: QTest::keyClick(plataforma, Qt::Key(e.tecla)); break;
    }
    return llegado();
}

// What the operator does at the handler's first statement, through the windows.
enum class Accion { OtraGrabacion, Cerrar, Cruz, Escape, Teclear, Consulta };
constexpr Accion kAcciones[] = {Accion::OtraGrabacion, Accion::Cerrar,  Accion::Cruz,
                                Accion::Escape,        Accion::Teclear, Accion::Consulta};
const char* nombreDe(Accion a) {
    switch (a) {
        case Accion::OtraGrabacion: return "other save";
        case Accion::Cerrar: return "own Cerrar";
        case Accion::Cruz: return "close box";
        case Accion::Escape: return "Esc";
        case Accion::Teclear: return "click+keys in a box";
        case Accion::Consulta: return "click+F5 in a lookup box";
    }
    return "";
}

// When the operator acts: at the handler's first statement, or right after the key that presses its
// button, before the click Qt gives for that key a moment later.
enum class Momento { PrimeraSentencia, Hueco };

// A box of the window with a lookup (F5 opens it), where a click reaches it; none when it has none.
QLineEdit* cajaConConsulta(QWidget& ventana) {
    for (QLineEdit* c : ventana.findChildren<QLineEdit*>())
        if (!c->isReadOnly() && !c->property("Tag").toString().trimmed().isEmpty() && puntoDe(ventana, *c))
            return c;
    return nullptr;
}

// What a run left.
struct Resultado {
    QString base;
    QStringList mensajes;
    QStringList abiertas;
    std::optional<int> fin;
    bool llego = false; // the road reached the handler
    bool sigue = false; // the window is still there
    bool hecho = false; // the action was given during the handler
    bool hueco = false; // the road's key left a late click to come
    QStringList fallas; // what the holds and the focus broke, one line each: the first few
    int masFallas = 0;  // and how many more
    void falla(const QString& que) {
        if (fallas.size() < 3)
            fallas << que;
        else
            ++masFallas;
    }
};

class EntradaMientrasTrabaja : public wizardtest::AsistenteFixture {
protected:
    EntradaMientrasTrabaja() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        station::setLauncher([](const QString&, const QStringList&) { return false; });
        http::setTransport([](const http::Request&) { return http::Response{}; });
        QString cadena;
        kv::VerificaConexion(false, kDemo, cadena, 3);
    }
    ~EntradaMientrasTrabaja() override {
        ado::refuseReads({});
        core::setClock({});
        kv::gParametroAdicional.clear();
    }

    // Deleted at the end of the run unless a handler deleted it first.
    static QPointer<QWidget> mostrar(const Ventana& v, Cerrador& cerrador) {
        QPointer<QWidget> w(v.abrir());
        cerrador.propias.insert(w);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, testsupport::kEsperaLarga));
        return w;
    }

    static QSet<QWidget*> ventanasAbiertas() {
        const QList<QWidget*> todas = QApplication::topLevelWidgets();
        return QSet<QWidget*>(todas.begin(), todas.end());
    }

    // Closes and deletes the windows that stayed besides the fixture's.
    static void cerrarRestos(const QSet<QWidget*>& antes) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!antes.contains(w) && w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // One try of the window `v` on a fresh copy of the database: `probar` acts on the shown window.
    template <typename Probar>
    void probarVentana(size_t v, const QString& original, Probar&& probar) {
        const QSet<QWidget*> antes = ventanasAbiertas();
        testsupport::copiarBase(original, db_.path());
        ui::ScriptedInteraction guion;
        const ui::ScopedInteraction instalado(guion);
        Cerrador cerrador;
        QPointer<QWidget> w = mostrar(ventanas()[v], cerrador);
        probar(*w);
        delete w.data();
        cerrarRestos(antes);
    }

    // Whether what `dar` starts writes.
    bool escribe(size_t v, const Escritor& e, const QString& original) {
        bool escribe = false;
        probarVentana(v, original, [&](QWidget& w) {
            std::optional<testsupport::TrazaDeSentencias> traza(std::in_place);
            dar(w, e, [] { return true; });
            escribe = !testsupport::escriturasDeLaTraza(traza->sentencias()).isEmpty();
        });
        return escribe;
    }

    // The handlers that write, each with every road that reaches it: each button of each window clicked
    // through the window and each of its keys pressed, traced; then each other road tried on the buttons
    // that write, kept where it clicks that button. A road that a person would take to such a button (its
    // letter, when its caption has one; Space and Enter, when it takes the focus; Enter in a box, when it
    // is its window's default button) and that reaches nothing fails: the cases of that road would
    // otherwise pass with nothing tried.
    std::vector<Escritor> escritores(const QString& original) {
        std::vector<Escritor> e;
        const std::vector<Ventana> todas = ventanas();
        for (size_t v = 0; v < todas.size(); ++v) {
            QStringList botones;
            QHash<QString, QList<Camino>> esperados;
            probarVentana(v, original, [&](QWidget& w) {
                for (QPushButton* b : w.findChildren<QPushButton*>()) {
                    if (b->objectName().isEmpty() || !puntoDe(w, *b)) continue;
                    botones << b->objectName();
                    QList<Camino>& caminos = esperados[b->objectName()];
                    if (letraDe(*b)) caminos << Camino::Mnemonico;
                    if (b->focusPolicy() & Qt::TabFocus) caminos << Camino::Espacio << Camino::Enter;
                    if (b->isDefault()) caminos << Camino::PorDefecto;
                }
            });
            for (const QString& boton : botones) {
                const Escritor raton{v, boton, 0, Camino::Raton};
                if (!escribe(v, raton, original)) continue;
                e.push_back(raton);
                for (const Camino camino : kCaminosDeBoton) {
                    const Escritor otro{v, boton, 0, camino};
                    bool alcanza = false;
                    probarVentana(v, original, [&](QWidget& w) {
                        QString pulsado;
                        QObject contexto;
                        for (QPushButton* b : w.findChildren<QPushButton*>())
                            QObject::connect(b, &QAbstractButton::clicked, &contexto, [&pulsado, b] {
                                if (pulsado.isEmpty()) pulsado = b->objectName();
                            });
                        dar(w, otro, [&] { return !pulsado.isEmpty(); });
                        alcanza = pulsado == boton;
                    });
                    if (alcanza) e.push_back(otro);
                    EXPECT_TRUE(alcanza || !esperados.value(boton).contains(camino))
                        << raton.nombre() << ": " << nombreDe(camino) << " reaches nothing";
                }
            }
            for (const int tecla : {int(Qt::Key_F2), int(Qt::Key_F5)}) {
                const Escritor porTecla{v, {}, tecla, Camino::Tecla};
                if (escribe(v, porTecla, original)) e.push_back(porTecla);
            }
        }
        return e;
    }

    // The handler started through its window by its road; at its first statement, `accion` (none: a clean
    // run) with `otro`'s window shown beside it.
    Resultado correr(const Escritor& escritor, const Escritor& otro, const QString& original,
                     std::optional<Accion> accion, Momento momento = Momento::PrimeraSentencia) {
        const QSet<QWidget*> antes = ventanasAbiertas();
        testsupport::copiarBase(original, db_.path());
        ui::ScriptedInteraction guion;
        const ui::ScopedInteraction instalado(guion);
        Cerrador cerrador;
        const std::vector<Ventana> todas = ventanas();
        QPointer<QWidget> otra = mostrar(todas[otro.ventana], cerrador);
        QPointer<QWidget> w = mostrar(todas[escritor.ventana], cerrador);
        const QPointer<QWidget> ventana = w;
        const qsizetype mensajesAntes = guion.messages().size();
        Resultado r;
        QPointer<QLineEdit> caja;
        QString textoDeLaCaja;
        QPointer<QWidget> foco, focoDeLaVentana;
        // Armed once the road is given: the statements before it are the windows' own.
        bool armado = false;
        const auto actuar = [&] {
            r.hecho = true;
            // What the program itself showed before this statement (a progress notice) settles first, as
            // the statement's own pumping of events would let it: only the operator's input is the action's.
            QCoreApplication::processEvents();
            foco = QApplication::focusWidget();
            focoDeLaVentana = w->focusWidget();
            switch (*accion) {
                case Accion::OtraGrabacion: {
                    auto* b = otra ? otra->findChild<QPushButton*>(otro.boton) : nullptr;
                    if (!b || !puntoDe(*otra, *b)) {
                        r.falla(QStringLiteral("the other window's save cannot be pressed"));
                        return;
                    }
                    clic(*otra, *b);
                    break;
                }
                case Accion::Cerrar:
                    if (QPushButton* b = botonDeCierre(*w))
                        clic(*w, *b);
                    else
                        r.falla(QStringLiteral("its close button cannot be pressed"));
                    break;
                case Accion::Cruz: testsupport::cerrarConLaCruz(*w); break;
                case Accion::Escape: QTest::keyClick(w->windowHandle(), Qt::Key_Escape); break;
                case Accion::Teclear:
                    for (QLineEdit* c : w->findChildren<QLineEdit*>()) {
                        if (c->isReadOnly() || !puntoDe(*w, *c)) continue;
                        caja = c;
                        textoDeLaCaja = c->text();
                        clic(*w, *c);
                        for (const char k : {'9', '9', '9'}) QTest::keyClick(w->windowHandle(), k);
                        break;
                    }
                    if (!caja) r.falla(QStringLiteral("no box to type into"));
                    break;
                case Accion::Consulta:
                    if (QLineEdit* c = cajaConConsulta(*w)) {
                        clic(*w, *c);
                        QTest::keyClick(w->windowHandle(), Qt::Key_F5);
                    } else {
                        r.falla(QStringLiteral("no box with a lookup"));
                    }
                    break;
            }
            if (!w) {
                r.falla(QStringLiteral("the window was deleted under its handler"));
                return;
            }
            if (QApplication::focusWidget() != foco || w->focusWidget() != focoDeLaVentana)
                r.falla(QStringLiteral("the focus moved"));
            if (caja && caja->text() != textoDeLaCaja) r.falla(QStringLiteral("the box took the keys"));
        };
        // The statements of a transaction, up to its COMMIT, go with the input held.
        bool enTransaccion = false;
        ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [&](const QString& sql) {
            const QString t = sql.trimmed().toUpper();
            if (enTransaccion && !ui::inputHeld())
                r.falla(QStringLiteral("input not held at: ") + sql.left(60));
            if (t.startsWith(QLatin1String("BEGIN TRAN"))) enTransaccion = true;
            if (t.startsWith(QLatin1String("COMMIT")) || t.startsWith(QLatin1String("ROLLBACK")))
                enTransaccion = false;
            if (armado && accion && momento == Momento::PrimeraSentencia && !r.hecho && ventana) actuar();
            return false;
        });
        guion.setProcessEventsHook([&] {
            if (const std::optional<int> fin = guion.endedWith()) throw ui::ProgramEnded{*fin};
            if (kv::gDB().ProfundidadTransaccion() > 0 && !ui::inputHeld())
                r.falla(QStringLiteral("input not held in the transaction"));
        });
        // Reached once its button's click is over (connected after the program's own handler) or, for a
        // key, once the key was given. Armed as the button is released, just before Qt runs its click,
        // whichever road pressed it: what runs before (the focus leaving a box) is not the handler.
        bool llegado = escritor.boton.isEmpty();
        armado = escritor.boton.isEmpty();
        QObject contexto;
        if (auto* b = w->findChild<QPushButton*>(escritor.boton)) {
            QObject::connect(b, &QAbstractButton::released, &contexto, [&] { armado = true; });
            QObject::connect(b, &QAbstractButton::clicked, &contexto, [&] { llegado = true; });
        }
        const auto enElHueco = [&] {
            r.hueco = true;
            if (accion && momento == Momento::Hueco && ventana) actuar();
        };
        r.llego = dar(
            *w, escritor, [&] { return llegado; }, enElHueco);
        armado = false;
        guion.setProcessEventsHook({});
        ado::refuseReads({});
        r.base = baseDeDatos();
        for (qsizetype i = mensajesAntes; i < guion.messages().size(); ++i)
            r.mensajes << guion.messages()[i].text;
        r.abiertas = cerrador.abiertas;
        r.fin = guion.endedWith();
        r.sigue = ventana && ventana->isVisible();
        delete w.data();
        delete otra.data();
        cerrarRestos(antes);
        return r;
    }
};

TEST_F(EntradaMientrasTrabaja, NadaDelOperadorLlegaAUnManejadorQueEscribe) {
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(db_.path(), original);
    const std::vector<Escritor> todos = escritores(original);
    // At least the saves of the settings form and of the windows beside it.
    ASSERT_GE(todos.size(), 2u) << "too few handlers that write were found";
    // Every road reaches some handler that writes (Enter in a box wherever a writing button is its window's
    // default, which escritores checks button by button): one that reaches none would pass with nothing
    // tried.
    for (const Camino camino : {Camino::Raton, Camino::Mnemonico, Camino::Espacio, Camino::Enter,
                                Camino::PorDefecto, Camino::Tecla}) {
        const auto n =
            std::count_if(todos.begin(), todos.end(), [&](const Escritor& e) { return e.camino == camino; });
        std::printf("road %s: %d handlers that write\n", nombreDe(camino), int(n));
        if (camino != Camino::PorDefecto) {
            EXPECT_GT(n, 0) << "no handler that writes is reached by " << nombreDe(camino);
        }
    }
    // Every window that has its own close button offers that action.
    // A modal window keeps every other one from the operator by itself: no other window's save is a road.
    // A window with no box to type into where it saves (the Point window's last page) offers no typing.
    // A window with no box with a lookup offers no F5.
    std::vector<bool> conCierre, modal, conCaja, conConsulta;
    for (size_t v = 0; v < ventanas().size(); ++v)
        probarVentana(v, original, [&](QWidget& w) {
            conCierre.push_back(botonDeCierre(w) != nullptr);
            conCaja.push_back(cajaDe(w) != nullptr);
            conConsulta.push_back(cajaConConsulta(w) != nullptr);
            modal.push_back(w.isModal());
        });
    std::string tabla = "handler | road | when | action | result\n";
    int casos = 0;
    for (size_t i = 0; i < todos.size(); ++i) {
        const Escritor& escritor = todos[i];
        // Another window's save: the next handler of another window that a click reaches.
        const Escritor* otro = nullptr;
        for (size_t k = 1; k <= todos.size() && !otro; ++k) {
            const Escritor& candidato = todos[(i + k) % todos.size()];
            if (candidato.ventana != escritor.ventana && candidato.camino == Camino::Raton &&
                !modal[candidato.ventana])
                otro = &candidato;
        }
        ASSERT_NE(otro, nullptr);
        const Resultado limpio = correr(escritor, *otro, original, std::nullopt);
        EXPECT_TRUE(limpio.llego) << escritor.nombre() << ", " << nombreDe(escritor.camino) << ", clean";
        EXPECT_EQ(limpio.fallas, QStringList())
            << escritor.nombre() << ", " << nombreDe(escritor.camino) << ", clean";
        // A key that Qt answers with a late click (a mnemonic, Enter on a default button) leaves an instant
        // before the handler: the operator's next action is tried there too.
        std::vector<Momento> momentos = {Momento::PrimeraSentencia};
        if (limpio.hueco) momentos.push_back(Momento::Hueco);
        for (const Momento momento : momentos)
            for (const Accion accion : kAcciones) {
                if (accion == Accion::Cerrar && !conCierre[escritor.ventana]) continue;
                if (accion == Accion::OtraGrabacion && modal[escritor.ventana]) continue;
                if (accion == Accion::Teclear && !conCaja[escritor.ventana]) continue;
                if (accion == Accion::Consulta && !conConsulta[escritor.ventana]) continue;
                ++casos;
                const char* cuando = momento == Momento::Hueco ? "before the late click" : "first statement";
                const std::string caso = escritor.nombre() + ", " + nombreDe(escritor.camino) + ", " +
                                         cuando + ", " + nombreDe(accion);
                const Resultado r = correr(escritor, *otro, original, accion, momento);
                QStringList mal = r.fallas;
                if (r.masFallas > 0) mal << QStringLiteral("and %1 more").arg(r.masFallas);
                // Every case gives its action while the handler works, or fails.
                if (!r.llego) mal << QStringLiteral("the road did not reach the handler");
                if (!r.hecho)
                    mal << (momento == Momento::Hueco
                                ? QStringLiteral("the action was never given: no late click came")
                                : QStringLiteral(
                                      "the action was never given: the handler sent no statement"));
                if (r.base != limpio.base) mal << QStringLiteral("database not as the clean run's");
                if (r.mensajes != limpio.mensajes)
                    mal << QStringLiteral("messages: ") + r.mensajes.join(QStringLiteral(" / "));
                if (r.abiertas != limpio.abiertas)
                    mal << QStringLiteral("windows: ") + r.abiertas.join(QStringLiteral(" / "));
                if (r.fin != limpio.fin) mal << QStringLiteral("the program's end differs");
                if (r.sigue != limpio.sigue) mal << QStringLiteral("the window's fate differs");
                EXPECT_EQ(mal, QStringList()) << caso;
                tabla += escritor.nombre() + " | " + nombreDe(escritor.camino) + " | " + cuando + " | " +
                         nombreDe(accion) + " | " +
                         (mal.isEmpty() ? std::string("ok") : mal.join(QStringLiteral("; ")).toStdString()) +
                         "\n";
            }
    }
    std::printf("%s%d cases\n", tabla.c_str(), casos);
    // "Configurar Point"'s save, which no list names, is found by its trace.
    EXPECT_TRUE(std::any_of(todos.begin(), todos.end(), [](const Escritor& e) {
        return std::string(ventanas()[e.ventana].nombre) == "point";
    })) << "the Point window's save was not found";
}

// A window whose save reads its boxes is never closed under that running save by what no hold keeps out:
// the program's own close() (its close event), and the payment methods' "Cerrar" pressed by the program (a
// queued call, a timer). Either is given at the save's first statement; the window stays, nothing is asked,
// and the save stores what a clean one does and then leaves the window as a clean one does.
TEST_F(EntradaMientrasTrabaja, NingunaSeCierraBajoSuGrabacion) {
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(db_.path(), original);
    const std::vector<Ventana> todas = ventanas();
    const auto indice = [&](const std::string& nombre) {
        for (size_t i = 0; i < todas.size(); ++i)
            if (todas[i].nombre == nombre) return i;
        ADD_FAILURE() << "no window " << nombre;
        return size_t(0);
    };
    // Each window with its save: what leads to it, and the press that starts it.
    const struct {
        const char* ventana;
        std::function<void(QWidget&)> antes;
        std::function<void(QWidget&)> grabar;
    } guardadas[] = {
        {"medios de pago",
         {},
         [](QWidget& w) { qobject_cast<images::FrmMPMasUsados*>(&w)->cmdAceptar->click(); }},
        {"segunda pc", {}, [](QWidget& w) { qobject_cast<kv::FrmSegundaPcFCE*>(&w)->CmdAceptar->click(); }},
        {"ingresos", {}, [](QWidget& w) { qobject_cast<kv::frmConfigAppIngresos*>(&w)->cmdGrabar->click(); }},
        {"point", {}, [](QWidget& w) { qobject_cast<kv::frmConfigPoint*>(&w)->CmdSiguiente->click(); }},
        // To the last page, whose "Terminar" creates the year.
        {"ejercicio", [](QWidget& w) { qobject_cast<accounting::WizEjercicio*>(&w)->CmdSiguiente->click(); },
         [](QWidget& w) { qobject_cast<accounting::WizEjercicio*>(&w)->CmdSiguiente->click(); }},
    };
    // Each close, true when it closed the window.
    const struct {
        const char* nombre;
        std::function<bool(QWidget&)> cerrar;
        const char* solo = nullptr; // the one window it is given in
    } cierres[] = {
        {"none", {}},
        {"close()", [](QWidget& w) { return w.close(); }},
        {"Cerrar",
         [](QWidget& w) {
             const bool visible = w.isVisible();
             qobject_cast<images::FrmMPMasUsados*>(&w)->CmdCerrar->click();
             return visible && !w.isVisible();
         },
         "medios de pago"},
    };
    for (const auto& g : guardadas) {
        QString limpia;
        bool limpiaSigue = false;
        for (const auto& c : cierres) {
            if (c.solo && std::string(c.solo) != g.ventana) continue;
            const std::string caso = std::string(g.ventana) + ", " + c.nombre;
            const QSet<QWidget*> antes = ventanasAbiertas();
            testsupport::copiarBase(original, db_.path());
            ui::ScriptedInteraction guion;
            const ui::ScopedInteraction instalado(guion);
            Cerrador cerrador;
            QPointer<QWidget> w = mostrar(todas[indice(g.ventana)], cerrador);
            ASSERT_TRUE(w) << caso;
            if (g.antes) g.antes(*w);
            bool armado = false, dado = false, cerrada = false;
            qsizetype mensajes = 0;
            ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [&](const QString&) {
                if (!armado || dado || !c.cerrar) return false;
                dado = true;
                const qsizetype antesDelCierre = guion.messages().size();
                cerrada = c.cerrar(*w) || !w;
                mensajes = guion.messages().size() - antesDelCierre;
                return false;
            });
            armado = true;
            g.grabar(*w);
            armado = false;
            ado::refuseReads({});
            const QString base = baseDeDatos();
            const bool queda = w && w->isVisible();
            if (!c.cerrar) {
                limpia = base;
                limpiaSigue = queda;
                EXPECT_NE(base, QString()) << caso;
            } else {
                EXPECT_TRUE(dado) << caso << ": the save sent no statement";
                EXPECT_FALSE(cerrada) << caso << ": the window was closed under its save";
                EXPECT_EQ(mensajes, 0) << caso << ": something was asked in the middle of the save";
                EXPECT_EQ(base, limpia) << caso;
                EXPECT_EQ(queda, limpiaSigue)
                    << caso << ": the save left the window otherwise than a clean one";
            }
            delete w.data();
            cerrarRestos(antes);
        }
    }
}

// "Configurar Point"'s save stores its settings together or not at all: each of its writes refused in turn
// leaves every setting as stored, is said once as the form says a failed save, and the window stays open
// with what the operator chose.
TEST_F(EntradaMientrasTrabaja, PointGrabaTodoONada) {
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(db_.path(), original);
    const size_t point = 6;
    ASSERT_EQ(std::string(ventanas()[point].nombre), "point");
    qsizetype escrituras = 0;
    probarVentana(point, original, [&](QWidget& w) {
        const testsupport::TrazaDeSentencias traza;
        qobject_cast<kv::frmConfigPoint*>(&w)->CmdSiguiente_Click();
        escrituras = testsupport::escriturasDeLaTraza(traza.sentencias()).size();
    });
    ASSERT_GE(escrituras, 5) << "the save writes its five settings";
    for (qsizetype k = 0; k < escrituras; ++k) {
        probarVentana(point, original, [&](QWidget& w) {
            const QString antes = baseDeDatos();
            const ui::ScriptedInteraction& guion = static_cast<ui::ScriptedInteraction&>(ui::interaction());
            const qsizetype mensajesAntes = guion.messages().size();
            AvisosMostrados avisos;
            ado::injectAtWrites(1, int(k), ado::InjectedFault::ProviderError);
            qobject_cast<kv::frmConfigPoint*>(&w)->CmdSiguiente_Click();
            ado::injectConnectionLoss(0);
            EXPECT_EQ(baseDeDatos(), antes) << "write " << k << " refused: part of the save was stored";
            EXPECT_EQ(guion.messages().size(), mensajesAntes) << "write " << k;
            EXPECT_EQ(
                avisos.textos,
                QStringList{QStringLiteral("No se pudo guardar la configuración de Mercado Pago Point.")})
                << "write " << k;
            EXPECT_TRUE(w.isVisible()) << "write " << k << ": the window closed on a refused save";
        });
    }
}

} // namespace
