// The windows that edit data besides the settings form and the wizard, each with every table and view of
// the database refused in turn (the link stays up), once while the window loads and once while it saves
// (loaded cleanly, one value changed), the boxes answered Abort and then Ignore. Whatever was refused: no
// table holds anything but what it held before or what a clean load and save store (a save that is all
// or nothing leaves the whole database as before or as the clean save), no message says something that
// did not happen, the load speaks at most once, the save at most once, and the program goes on.

#include "settings/GrabacionFixture.h"

#include "accounting/MarcoEjercicio.h"
#include "accounting/WizEjercicio.h"
#include "data/DB_Dll.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/qinw/QinWParametros.h"
#include "platform/ui/Interaction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GruposDepositos.h"
#include "settings/GruposStock.h"
#include "settings/Menus.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/Barridos.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The phases of one run, marked by the window as it goes: the sweep refuses the table (or the reads it is
// given) in one of them, or for good from the load on; or it traces what the load runs.
class Fases {
public:
    enum Fase { Carga, Grabacion, Ninguna, Persistente, Traza };
    Fases(Fase rechazada, QString tabla, std::function<qsizetype()> mensajes)
        : Fases(
              rechazada, [tabla] { ado::refuseReads(tabla); }, std::move(mensajes)) {}
    Fases(Fase rechazada, std::function<void()> rechazar, std::function<qsizetype()> mensajes)
        : rechazada_(rechazada), rechazar_(std::move(rechazar)), mensajes_(std::move(mensajes)) {}
    ~Fases() { ado::refuseReads({}); }

    void carga() {
        alCargar_ = mensajes_();
        if (rechazada_ == Carga || rechazada_ == Persistente) rechazar_();
        if (rechazada_ == Traza) traza_.emplace();
    }
    // The load is over; the value changed by hand runs on a readable database.
    void cambio() {
        if (traza_) {
            sentencias_ = traza_->sentencias();
            traza_.reset();
        }
        if (rechazada_ != Persistente) ado::refuseReads({});
        alCambiar_ = mensajes_();
    }
    void grabacion() {
        alGrabar_ = mensajes_();
        if (rechazada_ == Grabacion) rechazar_();
    }
    void fin() {
        ado::refuseReads({});
        alTerminar_ = mensajes_();
    }
    // What the load ran, when traced.
    const QStringList& sentencias() const { return sentencias_; }

    qsizetype alCargar_ = 0, alCambiar_ = 0, alGrabar_ = 0, alTerminar_ = 0;

private:
    Fase rechazada_;
    std::function<void()> rechazar_;
    std::function<qsizetype()> mensajes_;
    std::optional<testsupport::TrazaDeSentencias> traza_;
    QStringList sentencias_;
};

class LecturasRechazadasVentanas : public settingstest::GrabacionFixture {
protected:
    LecturasRechazadasVentanas() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        qinw::parametros().Limpiar();
        // What the windows show and change: a stock group with its deposit and business unit, two
        // payment methods, a user menu entry.
        guardar("Stock_Grupo1_Nombre", "NORTE");
        guardar("STOCK_GRUPO1_DEPOSITOS", "1");
        ejecutar("UPDATE V_TA_DEPOSITO SET grupo = 'NORTE'");
        ejecutar("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'NORTE'");
        guardar("MpMasUtilizados0", "EF");
        guardar("MpMasUtilizados1", "CHT");
        ejecutar(
            "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES "
            "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'), "
            "('KOVO', 'D96', 'D96001', 'Planilla', 'Utilidades', 'planilla.exe', 1, 'D9601')");
    }
    ~LecturasRechazadasVentanas() override {
        ado::refuseReads({});
        accounting::MarcoEjercicio::setPresentador({});
        qinw::parametros().Limpiar();
        core::setClock({});
    }

public:
    // One run of a window: load, one value changed, save; true when the window says or shows that it
    // stored what it was given.
    using Corrida = std::function<bool(Fases&)>;

    // The settings form loaded as its load step loads it: the user menu, the deposit groups and the stock
    // groups are parts of it, loaded together.
    static std::unique_ptr<settings::FormularioConfiguracion> formulario() {
        auto f = std::make_unique<settings::FormularioConfiguracion>();
        f->CargarCfg();
        settings::CargarUnegGrupos(*f);
        return f;
    }
    // A save the Accept runs inside its own transaction, run here on its own: what it throws is shown as
    // the Accept's boundary shows it.
    static bool comoElAceptar(const std::function<bool()>& grabar) {
        try {
            return grabar();
        } catch (const core::AppError& error) {
            ui::interaction().messageBox(error.description(), ui::kOkOnly | ui::kCritical);
            return false;
        }
    }
    static bool menuUsuario(settings::FormularioConfiguracion& f, Fases& fases) {
        f.MSFlexGrid6->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Planilla nueva")));
        fases.grabacion();
        // As the Accept rebuilds it: a grid the load could not fill leaves the stored menu as it is.
        const bool grabado = f.MenuNoLeido ? false : comoElAceptar([&] {
            QList<settings::FilaMenuUsuario> filas;
            for (int i = 1; i < f.MSFlexGrid6->rowCount(); ++i) {
                const QTableWidgetItem* nombre = f.MSFlexGrid6->item(i, 0);
                const QTableWidgetItem* proceso = f.MSFlexGrid6->item(i, 1);
                if (nombre && !nombre->text().trimmed().isEmpty())
                    filas.append(
                        {i, nombre->text().trimmed(), proceso ? proceso->text().trimmed() : QString()});
            }
            return settings::GrabarMenuUsuario(filas);
        });
        fases.fin();
        return grabado;
    }
    static bool gruposDepositos(settings::FormularioConfiguracion& f, Fases& fases) {
        f.txt(QStringLiteral("Stock_Grupo2_nombre"))->setText(QStringLiteral("SUR"));
        for (int i = 0; i < f.lst_GRUPO[1]->count(); ++i) f.lst_GRUPO[1]->item(i)->setSelected(true);
        fases.grabacion();
        const bool grabado = settings::GrabarGruposDepositos(f);
        fases.fin();
        return grabado;
    }
    static bool gruposStock(settings::FormularioConfiguracion& f, Fases& fases) {
        f.txt(QStringLiteral("Stock_Grupo1_nombre"))->setText(QStringLiteral("CENTRO"));
        f.chk(QStringLiteral("Maderera"))->setCheckState(Qt::Checked);
        f.txt(QStringLiteral("MAD_P2"))->setText(QStringLiteral("P2"));
        fases.grabacion();
        kv::gDB().gCnn->errors().clear();
        const bool grabado = comoElAceptar([&] {
            settings::RenombrarGruposDepositos(f);
            settings::CrearUnidadesMaderera(f);
            return kv::gDB().gCnn->errors().empty();
        });
        fases.fin();
        // A setting the load could not read leaves the effects it decides undone: the Accept names them
        // as not done.
        return grabado && settings::EfectosNoHechos(settings::EfectosDeAceptar(), f.ClavesNoLeidas).isEmpty();
    }

    static bool avanzado(Fases& fases) {
        settings::FrmConfigAvanzado f;
        f.MostrarConfiguracionCompleta = [](const std::function<bool()>&) { return true; };
        f.Salir = [] {};
        fases.carga();
        f.Form_Load();
        fases.cambio();
        QTreeWidgetItem* nombre = nullptr;
        for (int i = 0; i < f.LstCfg->topLevelItemCount(); ++i)
            if (f.LstCfg->topLevelItem(i)->text(1) == QLatin1String("NOMBRE"))
                nombre = f.LstCfg->topLevelItem(i);
        if (nombre) {
            f.LstCfg->setCurrentItem(nombre);
            nombre->setSelected(true);
            f.LstCfg_Click();
            f.TxtCfgValor->setPlainText(QStringLiteral("EMPRESA CAMBIADA S.A."));
        }
        const bool fila = !f.TxtCfgClave->toPlainText().isEmpty();
        fases.grabacion();
        f.cmdGrabar_Click();
        fases.fin();
        // A stored row empties the boxes.
        return fila && f.TxtCfgClave->toPlainText().isEmpty();
    }

    static bool ejercicio(Fases& fases) {
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        QList<QWidget*> cajas;
        const char* const campos[] = {"PERIODO",       "DESCRIPCION",    "[FECHA Hasta]",
                                      "[FECHA DESDE]", "FECHAOPERDESDE", "FECHAOPERHasta"};
        const char* const valores[] = {"2",          "EJERCICIO 2026", "31/12/2026",
                                       "01/01/2026", "01/01/2026",     "31/12/2026"};
        for (int i = 0; i < 6; ++i) {
            auto* caja = new QLineEdit(QString::fromUtf8(valores[i]), &ventana);
            caja->setProperty("DataField", QString::fromLatin1(campos[i]));
            capa->addWidget(caja);
            cajas << caja;
        }
        auto* cerrado = new QCheckBox(&ventana);
        auto* slider = new QSlider(Qt::Horizontal, &ventana);
        auto* boton = new QPushButton(&ventana);
        accounting::MarcoEjercicio marco(cajas, cerrado, slider, boton);
        bool creado = false;
        accounting::MarcoEjercicio::setPresentador([&](accounting::WizEjercicio& w) {
            w.Form_Load();
            fases.cambio();
            if (w.pPedirNroEjercicioInicial) {
                w.caja("NRO_PERIODO")->setText("3");
                w.CmdSiguiente->click();
            }
            w.caja("NOMBRE")->setText("EJERCICIO 2027");
            w.CmdSiguiente->click();
            w.caja("FECHA_DESDE")->setText("01/01/2027");
            w.caja("FECHA_HASTA")->setText("31/12/2027");
            fases.grabacion();
            w.CmdSiguiente->click();
            creado = w.pNuevo_Ejercicio != 0;
        });
        fases.carga();
        boton->click();
        fases.fin();
        return creado;
    }

    // The electronic invoicing of a second workstation: its boxes loaded by key, one changed, accepted.
    static bool segundaPc(Fases& fases) {
        fases.carga();
        kv::FrmSegundaPcFCE f;
        fases.cambio();
        f.show();
        f.campo(QStringLiteral("CBU"))->setText(QStringLiteral("0110599520000001234567"));
        fases.grabacion();
        f.CmdAceptar_Click();
        fases.fin();
        return !f.isVisible();
    }

    // The entrance-fees application's settings: loaded on creation, one fee changed, stored.
    static bool appIngresos(Fases& fases) {
        fases.carga();
        kv::frmConfigAppIngresos f;
        fases.cambio();
        f.show();
        f.campo(QStringLiteral("ING_MENOR"))->setText(QStringLiteral("2.000,5"));
        fases.grabacion();
        f.cmdGrabar_Click();
        fases.fin();
        return !f.isVisible();
    }

    static bool mediosDePago(Fases& fases) {
        fases.carga();
        images::FrmMPMasUsados f;
        fases.cambio();
        f.show();
        f.TxtMp[1]->setText(QStringLiteral("EF"));
        f.TxtMp[2]->setText(QStringLiteral("CHT"));
        fases.grabacion();
        f.CmdAceptar_Click();
        fases.fin();
        // Stored, the window closes.
        return !f.isVisible();
    }
};

// A window of its own (correr: load, change, save), or a part of the settings form (grabarParte: change
// and save on a form loaded as the form loads).
struct Ventana {
    const char* nombre;
    LecturasRechazadasVentanas::Corrida correr;
    std::function<bool(settings::FormularioConfiguracion&, Fases&)> grabarParte;
    bool todoONada; // its save stores all of it or nothing
};

struct Cuentas {
    int corridas = 0, parciales = 0, falsos = 0, variosMensajes = 0;
    void sumar(const Cuentas& c) {
        corridas += c.corridas;
        parciales += c.parciales;
        falsos += c.falsos;
        variosMensajes += c.variosMensajes;
    }
};

// The windows are swept in kPartes cases, window i in case i % kPartes: the sweeps together run for
// minutes, each alone well under one.
constexpr int kPartes = 6;

class LecturasRechazadasPorVentana : public LecturasRechazadasVentanas,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(LecturasRechazadasPorVentana, NingunaGrabacionParcialNiMensajeFalso) {
    using V = LecturasRechazadasVentanas;
    const Ventana ventanas[] = {
        {"configuración avanzada", &V::avanzado, {}, false},
        {"menú del usuario", {}, &V::menuUsuario, true},
        {"grupos de depósitos", {}, &V::gruposDepositos, true},
        {"grupos de stock", {}, &V::gruposStock, false},
        {"ejercicio contable", &V::ejercicio, {}, true},
        {"medios de pago", &V::mediosDePago, {}, false},
    };
    const QStringList tablas = filas(testsupport::kTablasYVistas);
    ASSERT_FALSE(tablas.isEmpty());
    guardarEstado();
    const QString antes = baseDeDatos();
    const QMap<QString, QString> tablasAntes = testsupport::filasPorTabla(antes);
    const auto mensajes = [this] { return ui_.messages().size(); };

    // A part of the settings form runs on a form loaded before it (a clean load is loaded once).
    std::unique_ptr<settings::FormularioConfiguracion> cargado;
    const auto correr = [&](const Ventana& v, Fases& fases) {
        if (v.correr) return v.correr(fases);
        fases.carga();
        fases.cambio();
        return v.grabarParte(*cargado, fases);
    };

    Cuentas total;
    QElapsedTimer reloj;
    reloj.start();
    for (const Ventana& ventana : ventanas) {
        if ((&ventana - ventanas) % kPartes != GetParam()) continue;
        Cuentas cuentas;
        restaurarEstado();
        {
            if (!ventana.correr) cargado = formulario();
            Fases limpia(Fases::Ninguna, QString(), mensajes);
            const qsizetype alEmpezar = mensajes();
            ASSERT_TRUE(correr(ventana, limpia))
                << ventana.nombre << ": " << textos().join(" / ").toStdString();
            for (const QString& m : textos().mid(alEmpezar))
                ASSERT_TRUE(m.contains("con éxito")) << ventana.nombre << ": " << m.toStdString();
        }
        const QString limpio = baseDeDatos();
        ASSERT_NE(limpio, antes) << ventana.nombre;
        const QMap<QString, QString> tablasLimpio = testsupport::filasPorTabla(limpio);

        for (const Fases::Fase fase : {Fases::Carga, Fases::Grabacion}) {
            for (const QString& tabla : tablas) {
                bool preguntado = true;
                for (const int respuesta : {int(core::kAbort), int(core::kIgnore)}) {
                    // A run that showed nothing asked nothing: the other answer would run the same.
                    if (!preguntado) break;
                    const std::string caso = std::string(ventana.nombre) + " " + tabla.toStdString() +
                                             (fase == Fases::Carga ? " al cargar" : " al grabar") +
                                             (respuesta == core::kAbort ? " Abort" : " Ignore");
                    SCOPED_TRACE(caso);
                    restaurarEstado();
                    ++cuentas.corridas;
                    for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(respuesta);
                    Fases fases(fase, tabla, mensajes);
                    qsizetype alCargarFormulario = mensajes();
                    if (!ventana.correr && fase == Fases::Carga) {
                        // The form's load with the table refused; its part saved on a readable database.
                        ado::refuseReads(tabla);
                        cargado = formulario();
                        ado::refuseReads({});
                    }
                    const bool aceptado = correr(ventana, fases);
                    const QStringList todos = textos();
                    const qsizetype alCargar = ventana.correr ? fases.alCargar_ : alCargarFormulario;
                    const QStringList carga = todos.mid(alCargar, fases.alCambiar_ - alCargar);
                    const QStringList grabacion =
                        todos.mid(fases.alGrabar_, fases.alTerminar_ - fases.alGrabar_);
                    const QStringList vistos = todos.mid(alCargar);
                    preguntado = !vistos.isEmpty();

                    const bool variosMensajes =
                        fase == Fases::Carga ? carga.size() > 1 : grabacion.size() > 1;
                    if (variosMensajes) ++cuentas.variosMensajes;
                    EXPECT_FALSE(variosMensajes) << vistos.join(" / ").toStdString();

                    const QString despues = baseDeDatos();
                    QStringList mezcladas = testsupport::filasMezcladas(tablasAntes, tablasLimpio,
                                                                        testsupport::filasPorTabla(despues));
                    if (ventana.todoONada && despues != antes && despues != limpio)
                        mezcladas << "una parte de la grabación:" +
                                         QString::fromStdString(diferencia(limpio, despues));
                    if (!mezcladas.isEmpty()) ++cuentas.parciales;
                    EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

                    bool falso = false;
                    for (const QString& m : vistos) {
                        if (testsupport::hablaDeReconectar(m)) falso = true;
                        if ((m.contains("grabada") || m.contains("con éxito")) && despues == antes)
                            falso = true;
                    }
                    // A silent success that stored nothing.
                    if (aceptado && grabacion.isEmpty() && despues == antes) falso = true;
                    if (falso) ++cuentas.falsos;
                    EXPECT_FALSE(falso) << vistos.join(" / ").toStdString();
                    EXPECT_FALSE(ui_.endedWith().has_value());
                }
            }
            // The save sweep of a part starts from a clean load.
            if (!ventana.correr) {
                restaurarEstado();
                cargado = formulario();
            }
        }
        cargado.reset();
        std::printf("(%lld ms) ", static_cast<long long>(reloj.restart()));
        std::printf(
            "Lecturas rechazadas, %s: %d corridas, %d grabaciones parciales, %d mensajes falsos, "
            "%d cargas o grabaciones con más de un mensaje\n",
            ventana.nombre, cuentas.corridas, cuentas.parciales, cuentas.falsos, cuentas.variosMensajes);
        total.sumar(cuentas);
    }
    restaurarEstado();
    std::printf(
        "Lecturas rechazadas, en total: %d corridas, %d grabaciones parciales, %d mensajes falsos, "
        "%d cargas o grabaciones con más de un mensaje\n",
        total.corridas, total.parciales, total.falsos, total.variosMensajes);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, LecturasRechazadasPorVentana, ::testing::Range(0, kPartes));

// Each window of its own, with every read its load makes (a trace of its statements: each setting by key,
// each other statement alone) refused in turn, at the load only and for good (its save refused the same
// read again), the boxes answered Abort and then Ignore: no table holds anything but what it held before
// or what a clean load and save store, no message says something that did not happen, and the load and
// the save speak at most once each.
TEST_F(LecturasRechazadasVentanas, CadaLecturaDeLaCargaSola) {
    using V = LecturasRechazadasVentanas;
    const Ventana ventanas[] = {
        {"configuración avanzada", &V::avanzado, {}, false},
        {"ejercicio contable", &V::ejercicio, {}, true},
        {"medios de pago", &V::mediosDePago, {}, false},
        {"factura electrónica de la segunda PC", &V::segundaPc, {}, false},
        {"aplicación de ingresos", &V::appIngresos, {}, false},
    };
    guardarEstado();
    const QString antes = baseDeDatos();
    const QMap<QString, QString> tablasAntes = testsupport::filasPorTabla(antes);
    const auto mensajes = [this] { return ui_.messages().size(); };
    for (const Ventana& ventana : ventanas) {
        restaurarEstado();
        QStringList traza;
        {
            Fases limpia(Fases::Traza, QString(), mensajes);
            ASSERT_TRUE(ventana.correr(limpia))
                << ventana.nombre << ": " << textos().join(" / ").toStdString();
            traza = limpia.sentencias();
        }
        const QString limpio = baseDeDatos();
        const QMap<QString, QString> tablasLimpio = testsupport::filasPorTabla(limpio);
        const QList<QList<testsupport::Lectura>> corridas = testsupport::corridasDeLecturas(
            testsupport::lecturasDeLaTraza(traza, [this](const QString& sql) { return filas(sql); }), {}, 0);
        ASSERT_FALSE(corridas.isEmpty()) << ventana.nombre;

        Cuentas cuentas;
        for (const Fases::Fase fase : {Fases::Carga, Fases::Persistente}) {
            for (const QList<testsupport::Lectura>& rechazadas : corridas) {
                bool preguntado = true;
                for (const int respuesta : {int(core::kAbort), int(core::kIgnore)}) {
                    if (!preguntado) break;
                    SCOPED_TRACE(std::string(ventana.nombre) +
                                 (fase == Fases::Carga ? " al cargar " : " persistente ") +
                                 (respuesta == core::kAbort ? "Abort: " : "Ignore: ") +
                                 rechazadas[0].nombre().left(160).toStdString());
                    restaurarEstado();
                    ++cuentas.corridas;
                    for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(respuesta);
                    Fases fases(
                        fase, [rechazadas] { testsupport::rechazarLecturas(rechazadas); }, mensajes);
                    const bool aceptado = ventana.correr(fases);
                    const QStringList todos = textos();
                    // A load that failed before the window came up reached neither the change nor the save.
                    const qsizetype alCambiar = fases.alCambiar_ > 0 ? fases.alCambiar_ : fases.alTerminar_;
                    const QStringList carga = todos.mid(fases.alCargar_, alCambiar - fases.alCargar_);
                    const QStringList grabacion =
                        fases.alGrabar_ > 0 ? todos.mid(fases.alGrabar_, fases.alTerminar_ - fases.alGrabar_)
                                            : QStringList();
                    const QStringList vistos = todos.mid(fases.alCargar_);
                    preguntado = !vistos.isEmpty();

                    const bool variosMensajes = carga.size() > 1 || grabacion.size() > 1;
                    if (variosMensajes) ++cuentas.variosMensajes;
                    EXPECT_FALSE(variosMensajes) << vistos.join(" / ").toStdString();

                    const QString despues = baseDeDatos();
                    QStringList mezcladas = testsupport::filasMezcladas(tablasAntes, tablasLimpio,
                                                                        testsupport::filasPorTabla(despues));
                    if (ventana.todoONada && despues != antes && despues != limpio)
                        mezcladas << "una parte de la grabación:" +
                                         QString::fromStdString(diferencia(limpio, despues));
                    if (!mezcladas.isEmpty()) ++cuentas.parciales;
                    EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

                    bool falso = false;
                    for (const QString& m : vistos) {
                        if (testsupport::hablaDeReconectar(m)) falso = true;
                        if ((m.contains("grabada") || m.contains("con éxito")) && despues == antes)
                            falso = true;
                        if (m.contains("conserva") && !mezcladas.isEmpty()) falso = true;
                    }
                    if (aceptado && grabacion.isEmpty() && despues == antes) falso = true;
                    if (falso) ++cuentas.falsos;
                    EXPECT_FALSE(falso) << vistos.join(" / ").toStdString();
                    EXPECT_FALSE(ui_.endedWith().has_value());
                }
            }
        }
        std::printf(
            "Lecturas de la carga rechazadas, %s: %d lecturas, %d corridas, %d grabaciones que cambiaron "
            "valores guardados, %d mensajes falsos, %d cargas o grabaciones con más de un mensaje\n",
            ventana.nombre, int(corridas.size()), cuentas.corridas, cuentas.parciales, cuentas.falsos,
            cuentas.variosMensajes);
    }
    restaurarEstado();
}

} // namespace
