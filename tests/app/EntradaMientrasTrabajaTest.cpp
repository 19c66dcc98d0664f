// What the operator does while a handler of the program works. The handlers that write are found from
// what they run: every button of every window that edits data is clicked through its window with the
// statements traced, and those whose trace writes are kept. Each is started again as the window system
// gives a click and, when it first lets the event loop run (its first read, before any transaction), the
// operator acts through the windows as the window system gives it: another window's save, the window's
// own close button, its close box, Esc, a click into one of its boxes and keys typed there. The handler
// runs as a clean run does: the database holds what the clean run stored, the operator reads what it
// showed, no window opens that it did not open, the program ends (or goes on) as it did, the box typed
// into is unchanged and the focus stayed where it was. Whenever a transaction is open on the data layer,
// up to and including its COMMIT, the input is held.

#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ado/Ado.h"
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
#include "wizard/AsistenteFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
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
class Cerrador : public QObject {
public:
    Cerrador() { qApp->installEventFilter(this); }
    ~Cerrador() override { qApp->removeEventFilter(this); }
    QSet<const QWidget*> propias;
    QStringList abiertas;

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

// A handler that writes: a window's button.
struct Escritor {
    size_t ventana;
    QString boton;
    std::string nombre() const { return std::string(ventanas()[ventana].nombre) + " " + boton.toStdString(); }
};

// What the operator does at the handler's first read, through the windows.
enum class Accion { OtraGrabacion, Cerrar, Cruz, Escape, Teclear };
constexpr Accion kAcciones[] = {Accion::OtraGrabacion, Accion::Cerrar, Accion::Cruz, Accion::Escape,
                                Accion::Teclear};
const char* nombreDe(Accion a) {
    switch (a) {
        case Accion::OtraGrabacion: return "other save";
        case Accion::Cerrar: return "own Cerrar";
        case Accion::Cruz: return "close box";
        case Accion::Escape: return "Esc";
        case Accion::Teclear: return "click+keys in a box";
    }
    return "";
}

// What a run left.
struct Resultado {
    QString base;
    QStringList mensajes;
    QStringList abiertas;
    std::optional<int> fin;
    bool sigue = false; // the window is still there
    bool hecho = false; // the action was done during the handler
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

    // The handlers that write: each button of each window clicked through the window, traced.
    std::vector<Escritor> escritores(const QString& original) {
        std::vector<Escritor> e;
        const std::vector<Ventana> todas = ventanas();
        for (size_t v = 0; v < todas.size(); ++v) {
            QStringList botones;
            {
                testsupport::copiarBase(original, db_.path());
                ui::ScriptedInteraction guion;
                const ui::ScopedInteraction instalado(guion);
                Cerrador cerrador;
                QPointer<QWidget> w = mostrar(todas[v], cerrador);
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (!b->objectName().isEmpty() && puntoDe(*w, *b)) botones << b->objectName();
                delete w.data();
            }
            for (const QString& boton : botones) {
                const QSet<QWidget*> antes = ventanasAbiertas();
                testsupport::copiarBase(original, db_.path());
                ui::ScriptedInteraction guion;
                const ui::ScopedInteraction instalado(guion);
                Cerrador cerrador;
                QPointer<QWidget> w = mostrar(todas[v], cerrador);
                auto* b = w->findChild<QPushButton*>(boton);
                std::optional<testsupport::TrazaDeSentencias> traza(std::in_place);
                if (b && puntoDe(*w, *b)) clic(*w, *b);
                const QStringList sentencias = traza->sentencias();
                traza.reset();
                if (!testsupport::escriturasDeLaTraza(sentencias).isEmpty()) e.push_back({v, boton});
                delete w.data();
                cerrarRestos(antes);
            }
        }
        return e;
    }

    // The handler started through its window; at its first run of the event loop, `accion` (none: a clean
    // run) with `otro`'s window shown beside it.
    Resultado correr(const Escritor& escritor, const Escritor& otro, const QString& original,
                     std::optional<Accion> accion) {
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
        // The statements of a transaction, up to its COMMIT, go with the input held.
        bool enTransaccion = false;
        ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [&](const QString& sql) {
            const QString t = sql.trimmed().toUpper();
            if (enTransaccion && !ui::inputHeld())
                r.falla(QStringLiteral("input not held at: ") + sql.left(60));
            if (t.startsWith(QLatin1String("BEGIN TRAN"))) enTransaccion = true;
            if (t.startsWith(QLatin1String("COMMIT")) || t.startsWith(QLatin1String("ROLLBACK")))
                enTransaccion = false;
            return false;
        });
        QPointer<QLineEdit> caja;
        QString textoDeLaCaja;
        QPointer<QWidget> foco, focoDeLaVentana;
        guion.setProcessEventsHook([&] {
            if (const std::optional<int> fin = guion.endedWith()) throw ui::ProgramEnded{*fin};
            if (kv::gDB().ProfundidadTransaccion() > 0 && !ui::inputHeld())
                r.falla(QStringLiteral("input not held in the transaction"));
            if (!accion || r.hecho || !ventana) return;
            r.hecho = true;
            foco = QApplication::focusWidget();
            focoDeLaVentana = w->focusWidget();
            switch (*accion) {
                case Accion::OtraGrabacion:
                    if (auto* b = otra->findChild<QPushButton*>(otro.boton)) clic(*otra, *b);
                    break;
                case Accion::Cerrar:
                    for (QPushButton* b : w->findChildren<QPushButton*>()) {
                        const QString texto = b->text().remove(u'&');
                        if ((texto == QLatin1String("Cerrar") || texto == QLatin1String("Cancelar") ||
                             texto == QLatin1String("Salir")) &&
                            puntoDe(*w, *b)) {
                            clic(*w, *b);
                            break;
                        }
                    }
                    break;
                case Accion::Cruz: testsupport::cerrarConLaCruz(*w); break;
                case Accion::Escape: QTest::keyClick(w->windowHandle(), Qt::Key_Escape); break;
                case Accion::Teclear:
                    for (QLineEdit* c : w->findChildren<QLineEdit*>()) {
                        if (c == focoDeLaVentana || c->isReadOnly() || !puntoDe(*w, *c)) continue;
                        caja = c;
                        textoDeLaCaja = c->text();
                        clic(*w, *c);
                        for (const char k : {'9', '9', '9'}) QTest::keyClick(w->windowHandle(), k);
                        break;
                    }
                    if (!caja) r.falla(QStringLiteral("no box to type into"));
                    break;
            }
            if (!w) {
                r.falla(QStringLiteral("the window was deleted under its handler"));
                return;
            }
            if (QApplication::focusWidget() != foco || w->focusWidget() != focoDeLaVentana)
                r.falla(QStringLiteral("the focus moved"));
            if (caja && caja->text() != textoDeLaCaja) r.falla(QStringLiteral("the box took the keys"));
        });
        if (auto* b = w->findChild<QPushButton*>(escritor.boton)) clic(*w, *b);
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
    std::string tabla = "handler | action | result\n";
    int alcanzados = 0;
    for (size_t i = 0; i < todos.size(); ++i) {
        const Escritor& escritor = todos[i];
        // Another window's save: the next handler of another window.
        const Escritor* otro = nullptr;
        for (size_t k = 1; k <= todos.size() && !otro; ++k)
            if (todos[(i + k) % todos.size()].ventana != escritor.ventana)
                otro = &todos[(i + k) % todos.size()];
        ASSERT_NE(otro, nullptr);
        const Resultado limpio = correr(escritor, *otro, original, std::nullopt);
        EXPECT_EQ(limpio.fallas, QStringList()) << escritor.nombre() << ", clean";
        for (const Accion accion : kAcciones) {
            const std::string caso = escritor.nombre() + ", " + nombreDe(accion);
            const Resultado r = correr(escritor, *otro, original, accion);
            QStringList mal = r.fallas;
            if (r.masFallas > 0) mal << QStringLiteral("and %1 more").arg(r.masFallas);
            // A handler that never lets the event loop run cannot be reached while it works.
            const bool alcanzable = r.hecho;
            alcanzados += alcanzable ? 1 : 0;
            if (r.base != limpio.base) mal << QStringLiteral("database not as the clean run's");
            if (r.mensajes != limpio.mensajes)
                mal << QStringLiteral("messages: ") + r.mensajes.join(QStringLiteral(" / "));
            if (r.abiertas != limpio.abiertas)
                mal << QStringLiteral("windows: ") + r.abiertas.join(QStringLiteral(" / "));
            if (r.fin != limpio.fin) mal << QStringLiteral("the program's end differs");
            if (r.sigue != limpio.sigue) mal << QStringLiteral("the window's fate differs");
            EXPECT_EQ(mal, QStringList()) << caso;
            tabla += escritor.nombre() + " | " + nombreDe(accion) + " | " +
                     (!alcanzable     ? std::string("never lets the event loop run")
                      : mal.isEmpty() ? std::string("ok")
                                      : mal.join(QStringLiteral("; ")).toStdString()) +
                     "\n";
        }
    }
    std::printf("%s", tabla.c_str());
    EXPECT_GT(alcanzados, 0) << "no handler let the event loop run: nothing was tried";
}

} // namespace
