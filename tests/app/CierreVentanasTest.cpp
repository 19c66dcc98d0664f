// How every window ends, by its cancel button, its close box and Esc, with something typed in it: which
// question is asked, whether the program ends, whether the window goes and keeps what was typed, and that
// nothing typed is stored. Only "Cerrar" of the payment-methods form asks; an end of the program asks
// only while another shown window holds changes not saved.

#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "online/frmConfigPoint.h"
#include "platform/ado/Ado.h"
#include "platform/ado/InjectedFault.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/ProgramDb.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

enum class Final { Cancelar, Cruz, Esc };

const char* nombreDe(Final f) {
    switch (f) {
        case Final::Cancelar: return "Cancelar";
        case Final::Cruz: return "cruz";
        case Final::Esc: return "Esc";
    }
    return "";
}

// A window opened as the program opens it, with one value typed into it.
struct Abierta {
    std::unique_ptr<QWidget> duenio; // what owns the window (the window itself, or the settings form)
    QWidget* ventana = nullptr;
    QWidget* caja = nullptr;          // where the value was typed (Esc is pressed there)
    std::function<QString()> escrito; // what the box holds now
    std::function<void()> cancelar;   // its cancel button; unset where it has none
    QString clave;                    // the setting the value would be stored under
};

struct Resultado {
    int preguntas; // "Desea salir sin grabar?" asked (answered Yes)
    bool termina;  // the program ends
    bool visible;  // the window is still shown
};

struct Caso {
    const char* ventana;
    std::function<Abierta()> abrir;
    Final final;
    Resultado esperado;
    bool reabreConLoEscrito = false; // shown again, it still holds what was typed
};

class CierreVentanasTest : public testsupport::ProgramDb {
protected:
    CierreVentanasTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
        gUsuarioLogeado = QStringLiteral("ADMIN");
        gPrecarga.UNegocio = QStringLiteral("   1");
    }

    QString valor(const QString& clave) {
        const QStringList v =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = ") +
                  ado::quoteLiteral(clave.toUpper()));
        return v.isEmpty() ? QStringLiteral("<ninguno>") : v.join(u'|');
    }

    static void escribir(QLineEdit* caja, const QString& texto) { caja->setText(texto); }

    // The settings form as the program starts it with the additional parameter given, loaded and shown.
    static std::unique_ptr<FrmConfiguracionPro> formulario(const QString& parametro) {
        gParametroAdicional = parametro;
        auto frm = std::make_unique<FrmConfiguracionPro>();
        frm->show();
        frm->Form_Load();
        if (frm->OtroModo()) frm->hide();
        return frm;
    }
    static wizard::FrmAsistenteConfig* asistenteDe(FrmConfiguracionPro& frm) {
        return frm.findChild<wizard::FrmAsistenteConfig*>(QString(), Qt::FindDirectChildrenOnly);
    }

    Abierta completo() {
        Abierta a;
        auto frm = formulario(QString());
        QLineEdit* caja = frm->formulario().txt(QStringLiteral("PAIS"));
        escribir(caja, QStringLiteral("URUGUAY"));
        FrmConfiguracionPro* f = frm.get();
        a.ventana = f;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [f] { f->cmdCancelar_Click(); };
        a.clave = QStringLiteral("PAIS");
        a.duenio = std::move(frm);
        return a;
    }

    // The wizard of the start parameter "A", or opened by the form's "Asistente" button.
    Abierta asistente(bool modoDeInicio) {
        Abierta a;
        auto frm = formulario(modoDeInicio ? QStringLiteral("A") : QString());
        if (!modoDeInicio) frm->formulario().cmdAsisitente->click();
        wizard::FrmAsistenteConfig* w = asistenteDe(*frm);
        QLineEdit* caja = w->cajaDeClave(QStringLiteral("CALLE"));
        escribir(caja, QStringLiteral("Florida 1"));
        a.ventana = w;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [w] { w->cmdCancelar_Click(); };
        a.clave = QStringLiteral("CALLE");
        a.duenio = std::move(frm);
        return a;
    }

    Abierta mediosDePago() {
        Abierta a;
        QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
        auto f = std::make_unique<images::FrmMPMasUsados>();
        f->show();
        QLineEdit* caja = f->TxtMp[3];
        escribir(caja, QStringLiteral("CH"));
        images::FrmMPMasUsados* v = f.get();
        a.ventana = v;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [v] { v->CmdCerrar_Click(); };
        a.clave = QStringLiteral("MPMasUtilizados3");
        a.duenio = std::move(f);
        return a;
    }

    Abierta terminales() {
        Abierta a;
        auto f = std::make_unique<frmConfigPoint>();
        f->show();
        QLineEdit* caja = f->txtfields0;
        escribir(caja, QStringLiteral("TOKEN-NUEVO"));
        a.ventana = f.get();
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.clave = QStringLiteral("Point_Token");
        a.duenio = std::move(f);
        return a;
    }

    Abierta trabajos() {
        Abierta a;
        auto f = std::make_unique<FrmTareasProgrmadas>();
        f->Form_Load();
        f->show();
        f->OptJobProg[0]->click();
        QLineEdit* caja = f->txtHorario;
        escribir(caja, QStringLiteral("05:00"));
        a.ventana = f.get();
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.clave = QStringLiteral("JPSaldosAplic_JobProgTime");
        a.duenio = std::move(f);
        return a;
    }

    Abierta ejercicio() {
        Abierta a;
        auto w = std::make_unique<accounting::WizEjercicio>();
        w->pNoHabilitarFdesde = true;
        w->pFecha_Desde = QStringLiteral("01/01/2027");
        w->pFecha_Hasta = QStringLiteral("31/12/2027");
        w->Form_Load();
        w->show();
        QLineEdit* caja = w->caja(QStringLiteral("NOMBRE"));
        escribir(caja, QStringLiteral("EJERCICIO 2027"));
        accounting::WizEjercicio* v = w.get();
        a.ventana = v;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [v] { v->Cmdcancelar->click(); };
        a.clave = QStringLiteral("<ejercicio>");
        a.duenio = std::move(w);
        return a;
    }

    Abierta segundaPc() {
        Abierta a;
        auto f = std::make_unique<FrmSegundaPcFCE>();
        f->show();
        QLineEdit* caja = f->campo(QStringLiteral("CBU"));
        escribir(caja, QStringLiteral("0110000000000000000001"));
        FrmSegundaPcFCE* v = f.get();
        a.ventana = v;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [v] { v->CmdSalir->click(); };
        a.clave = QStringLiteral("CBU");
        a.duenio = std::move(f);
        return a;
    }

    Abierta appIngresos() {
        Abierta a;
        auto f = std::make_unique<frmConfigAppIngresos>();
        f->show();
        QLineEdit* caja = f->campo(QStringLiteral("HOTEL_CANTHAB"));
        escribir(caja, QStringLiteral("42"));
        frmConfigAppIngresos* v = f.get();
        a.ventana = v;
        a.caja = caja;
        a.escrito = [caja] { return caja->text(); };
        a.cancelar = [v] { v->cmdCancelar->click(); };
        a.clave = QStringLiteral("HOTEL_CANTHAB");
        a.duenio = std::move(f);
        return a;
    }

    Abierta avanzado() {
        Abierta a;
        guardar(QStringLiteral("ZZCLAVEA"), QStringLiteral("VALORB"));
        auto f = std::make_unique<settings::FrmConfigAvanzado>();
        f->show();
        f->Form_Load();
        const auto filas = f->LstCfg->findItems(QStringLiteral("ZZCLAVEA"), Qt::MatchFixedString, 1);
        if (!filas.isEmpty()) {
            f->LstCfg->setCurrentItem(filas.first());
            filas.first()->setSelected(true);
            f->LstCfg_Click();
        }
        QPlainTextEdit* caja = f->TxtCfgValor;
        caja->setPlainText(QStringLiteral("OTRO VALOR"));
        settings::FrmConfigAvanzado* v = f.get();
        a.ventana = v;
        a.caja = caja;
        a.escrito = [caja] { return caja->toPlainText(); };
        a.cancelar = [v] { v->CmdSalir_Click(); };
        a.clave = QStringLiteral("ZZCLAVEA");
        a.duenio = std::move(f);
        return a;
    }

    // Plays the ending; true when the program ended.
    // A button's procedure leaves as the end does; a close box's handler stops the end inside and returns
    // to Qt, the end asked for.
    bool terminar(Abierta& a, Final final) {
        try {
            switch (final) {
                case Final::Cancelar: a.cancelar(); break;
                case Final::Cruz: a.ventana->close(); break;
                case Final::Esc: QTest::keyClick(a.caja, Qt::Key_Escape); break;
            }
        } catch (const ui::ProgramEnded&) {
            return true;
        }
        return ui_.endedWith().has_value();
    }
};

TEST_F(CierreVentanasTest, CadaVentanaTerminaComoDiceSinPreguntasDeMas) {
    using F = Final;
    const std::function<Abierta()> completo = [this] { return this->completo(); };
    const std::function<Abierta()> asistenteA = [this] { return asistente(true); };
    const std::function<Abierta()> asistenteBoton = [this] { return asistente(false); };
    const std::function<Abierta()> medios = [this] { return mediosDePago(); };
    const std::function<Abierta()> point = [this] { return terminales(); };
    const std::function<Abierta()> tareas = [this] { return trabajos(); };
    const std::function<Abierta()> wizEjercicio = [this] { return ejercicio(); };
    const std::function<Abierta()> segunda = [this] { return segundaPc(); };
    const std::function<Abierta()> ingresos = [this] { return appIngresos(); };
    const std::function<Abierta()> modoAvanzado = [this] { return avanzado(); };
    const Caso casos[] = {
        // The settings form: Cancelar and the close box end the program at once; Esc is no ending.
        {"FrmConfiguracionPro", completo, F::Cancelar, {0, true, false}},
        {"FrmConfiguracionPro", completo, F::Cruz, {0, true, false}},
        {"FrmConfiguracionPro", completo, F::Esc, {0, false, true}},
        // The wizard the program started in: the same; opened by "Asistente", its close box only closes it.
        {"FrmAsistenteConfig A", asistenteA, F::Cancelar, {0, true, true}},
        {"FrmAsistenteConfig A", asistenteA, F::Cruz, {0, true, false}},
        {"FrmAsistenteConfig A", asistenteA, F::Esc, {0, false, true}},
        {"FrmAsistenteConfig Asistente", asistenteBoton, F::Cancelar, {0, true, true}},
        {"FrmAsistenteConfig Asistente", asistenteBoton, F::Cruz, {0, false, false}},
        {"FrmAsistenteConfig Asistente", asistenteBoton, F::Esc, {0, false, true}},
        // The payment methods: "Cerrar" asks (Yes closes); the close box closes unasked.
        {"FrmMPMasUsados", medios, F::Cancelar, {1, false, false}},
        {"FrmMPMasUsados", medios, F::Cruz, {0, false, false}},
        {"FrmMPMasUsados", medios, F::Esc, {0, false, true}},
        // The terminals and the scheduled jobs close only by their close box.
        {"frmConfigPoint", point, F::Cruz, {0, false, false}},
        {"frmConfigPoint", point, F::Esc, {0, false, true}},
        {"FrmTareasProgrmadas", tareas, F::Cruz, {0, false, false}},
        {"FrmTareasProgrmadas", tareas, F::Esc, {0, false, true}},
        // The fiscal-year wizard: "&Cerrar" and the close box.
        {"WizEjercicio", wizEjercicio, F::Cancelar, {0, false, false}},
        {"WizEjercicio", wizEjercicio, F::Cruz, {0, false, false}},
        {"WizEjercicio", wizEjercicio, F::Esc, {0, false, true}},
        // The second e-invoicing workstation: "&Salir" and the close box.
        {"FrmSegundaPcFCE", segunda, F::Cancelar, {0, false, false}},
        {"FrmSegundaPcFCE", segunda, F::Cruz, {0, false, false}},
        {"FrmSegundaPcFCE", segunda, F::Esc, {0, false, true}},
        // The entrance fees: every way out hides the form, which shows the edits when opened again.
        {"frmConfigAppIngresos", ingresos, F::Cancelar, {0, false, false}, true},
        {"frmConfigAppIngresos", ingresos, F::Cruz, {0, false, false}, true},
        {"frmConfigAppIngresos", ingresos, F::Esc, {0, false, false}, true},
        // The advanced editor: "&Salir" and the close box end the program; Esc is no ending.
        {"FrmConfigAvanzado", modoAvanzado, F::Cancelar, {0, true, false}},
        {"FrmConfigAvanzado", modoAvanzado, F::Cruz, {0, true, false}},
        {"FrmConfigAvanzado", modoAvanzado, F::Esc, {0, false, true}},
    };
    for (const Caso& c : casos) {
        const std::string caso = std::string(c.ventana) + ", " + nombreDe(c.final);
        SCOPED_TRACE(caso);
        ui_ = ui::ScriptedInteraction();
        Abierta a = c.abrir();
        const QString guardado = valor(a.clave);
        const QString escrito = a.escrito();
        ASSERT_TRUE(ui_.messages().isEmpty()) << ui_.messages().first().text.toStdString();
        for (int i = 0; i < c.esperado.preguntas; ++i) ui_.queueMessageAnswer(core::kYes);
        const bool termino = terminar(a, c.final);
        EXPECT_EQ(termino, c.esperado.termina);
        ASSERT_EQ(ui_.messages().size(), c.esperado.preguntas);
        for (const ui::MessageShown& m : ui_.messages()) {
            EXPECT_EQ(m.text, QStringLiteral("Desea salir sin grabar?"));
            EXPECT_EQ(m.title, QStringLiteral("Atencion"));
        }
        if (!termino) {
            EXPECT_EQ(a.ventana->isVisible(), c.esperado.visible);
            if (c.esperado.visible) {
                EXPECT_EQ(a.escrito(), escrito) << "what was typed stays";
            }
        }
        EXPECT_EQ(valor(a.clave), guardado) << "nothing typed is stored";
        if (c.reabreConLoEscrito) {
            a.ventana->show();
            EXPECT_EQ(a.escrito(), escrito) << "opened again, the form shows the edits";
        }
    }
}

// "Cerrar" of the payment-methods form asks whether or not something was typed; No keeps the form and
// what was typed in it.
TEST_F(CierreVentanasTest, CerrarDeLosMediosDePagoPreguntaSiempre) {
    {
        QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
        images::FrmMPMasUsados sinCambios;
        sinCambios.show();
        ui_.queueMessageAnswer(core::kNo);
        sinCambios.CmdCerrar_Click();
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Desea salir sin grabar?"));
        EXPECT_TRUE(sinCambios.isVisible());
    }
    ui_ = ui::ScriptedInteraction();
    Abierta a = mediosDePago();
    ui_.queueMessageAnswer(core::kNo);
    a.cancelar();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Atencion"));
    EXPECT_TRUE(a.ventana->isVisible());
    EXPECT_EQ(a.escrito(), QStringLiteral("CH"));
}

// An end of the program while another shown window holds changes not saved asks first: the wizard's
// Cancelar and Aceptar with changes typed into the settings form that opened it, and the settings
// form's Cancelar, close box and Aceptar with changes typed into that wizard. No ends nothing and stores
// nothing; Yes goes on. A window without changes, or a wizard already closed, asks nothing.
TEST_F(CierreVentanasTest, TerminarConCambiosEnOtraVentanaPreguntaAntes) {
    enum class Accion {
        CancelarAsistente,
        AceptarAsistente,
        CancelarFormulario,
        CruzFormulario,
        AceptarFormulario
    };
    const struct {
        const char* caso;
        Accion accion;
        bool cambiaFormulario;
        bool cambiaAsistente;
        bool asistenteCerrado;
        std::optional<int> respuesta; // the answer to the question; none when no question is expected
        bool termina;
    } casos[] = {
        {"Cancelar del asistente, No", Accion::CancelarAsistente, true, false, false, core::kNo, false},
        {"Cancelar del asistente, Si", Accion::CancelarAsistente, true, false, false, core::kYes, true},
        {"Cancelar del asistente sin cambios", Accion::CancelarAsistente, false, true, false, std::nullopt,
         true},
        {"Aceptar del asistente, No", Accion::AceptarAsistente, true, true, false, core::kNo, false},
        {"Aceptar del asistente, Si", Accion::AceptarAsistente, true, true, false, core::kYes, true},
        {"Cancelar del formulario, No", Accion::CancelarFormulario, false, true, false, core::kNo, false},
        {"Cruz del formulario, Si", Accion::CruzFormulario, false, true, false, core::kYes, true},
        {"Aceptar del formulario, No", Accion::AceptarFormulario, true, true, false, core::kNo, false},
        {"Cancelar con el asistente cerrado", Accion::CancelarFormulario, true, true, true, std::nullopt,
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui_ = ui::ScriptedInteraction();
        auto frm = formulario(QString());
        frm->formulario().cmdAsisitente->click();
        wizard::FrmAsistenteConfig* w = asistenteDe(*frm);
        ASSERT_NE(w, nullptr);
        if (c.cambiaFormulario)
            frm->formulario().txt(QStringLiteral("PAIS"))->setText(QStringLiteral("URUGUAY"));
        if (c.cambiaAsistente) w->cajaDeClave(QStringLiteral("CALLE"))->setText(QStringLiteral("Florida 1"));
        if (c.asistenteCerrado) w->close();
        const QString pais = valor(QStringLiteral("PAIS"));
        const QString calle = valor(QStringLiteral("CALLE"));
        ASSERT_TRUE(ui_.messages().isEmpty());
        if (c.respuesta) ui_.queueMessageAnswer(*c.respuesta);
        bool termino = false;
        try {
            switch (c.accion) {
                case Accion::CancelarAsistente: w->cmdCancelar_Click(); break;
                case Accion::AceptarAsistente: w->CmdAceptar_Click(); break;
                case Accion::CancelarFormulario: frm->cmdCancelar_Click(); break;
                case Accion::CruzFormulario: frm->close(); break;
                case Accion::AceptarFormulario: frm->CmdAceptar_Click(); break;
            }
        } catch (const ui::ProgramEnded&) {
            termino = true;
        }
        termino = termino || ui_.endedWith().has_value();
        EXPECT_EQ(termino, c.termina);
        QStringList preguntas;
        for (const ui::MessageShown& m : ui_.messages())
            if (m.text == QLatin1String("Desea salir sin grabar?")) preguntas << m.title;
        EXPECT_EQ(preguntas, c.respuesta ? QStringList{QStringLiteral("Atencion")} : QStringList());
        if (!termino) {
            EXPECT_TRUE(frm->isVisible());
            EXPECT_TRUE(w->isVisible());
            if (c.cambiaFormulario) {
                EXPECT_EQ(frm->formulario().txt(QStringLiteral("PAIS"))->text(), QStringLiteral("URUGUAY"));
            }
            if (c.cambiaAsistente) {
                EXPECT_EQ(w->cajaDeClave(QStringLiteral("CALLE"))->text(), QStringLiteral("Florida 1"));
            }
        }
        // Only the window whose Aceptar went on stores what was typed in it.
        const bool asistenteGraba = c.accion == Accion::AceptarAsistente && termino;
        EXPECT_EQ(valor(QStringLiteral("CALLE")), asistenteGraba ? QStringLiteral("Florida 1") : calle);
        EXPECT_EQ(valor(QStringLiteral("PAIS")), pais);
        if (asistenteGraba) guardar(QStringLiteral("CALLE"), calle);
    }
}

// The payment-methods window, a window of its own that the settings form opens, counts as well.
TEST_F(CierreVentanasTest, LosMediosDePagoConCodigosEscritosTambienCuentan) {
    QDir(db_.folder()).mkpath(QStringLiteral("IMAGENES/MediosdePago"));
    auto frm = formulario(QString());
    frm->formulario().CmdAsignarMPMasUsados->click();
    QPointer<images::FrmMPMasUsados> medios;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<images::FrmMPMasUsados*>(w)) medios = m;
    ASSERT_TRUE(medios);
    medios->TxtMp[3]->setText(QStringLiteral("CH"));
    ui_.queueMessageAnswer(core::kNo);
    EXPECT_NO_THROW(frm->cmdCancelar_Click());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Desea salir sin grabar?"));
    EXPECT_TRUE(frm->isVisible());
    ui_.queueMessageAnswer(core::kYes);
    EXPECT_THROW(frm->cmdCancelar_Click(), ui::ProgramEnded);
    delete medios.data();
}

} // namespace

namespace {

settings::FrmConfigAvanzado* editorEnPantalla(FrmConfiguracionPro& frm) {
    for (auto* e : frm.findChildren<settings::FrmConfigAvanzado*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// The settings form hidden behind the advanced editor still holds what was typed on it: the editor's
// "&Salir" and close box, which end the program, ask first; No keeps the program, the editor and the
// typed value, Yes ends with nothing stored. Nothing typed, or the form loaded again by the editor's
// hand-over, asks nothing.
TEST_F(CierreVentanasTest, ElFormularioTrasElEditorAvanzadoCuentaAlTerminar) {
    const struct {
        const char* caso;
        bool escribe; // "URUGUAY" typed into PAIS before "Avanzado"
        bool vuelve;  // the editor handed back (Yes) and "Avanzado" pressed again before leaving
        Final final;
        std::optional<int> respuesta; // none when no question is expected
    } casos[] = {
        {"Salir con cambios, No", true, false, Final::Cancelar, core::kNo},
        {"Salir con cambios, Si", true, false, Final::Cancelar, core::kYes},
        {"cruz con cambios, No", true, false, Final::Cruz, core::kNo},
        {"cruz con cambios, Si", true, false, Final::Cruz, core::kYes},
        {"Salir sin cambios", false, false, Final::Cancelar, std::nullopt},
        {"cruz sin cambios", false, false, Final::Cruz, std::nullopt},
        {"Salir tras volver al formulario", true, true, Final::Cancelar, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui_ = ui::ScriptedInteraction();
        auto frm = formulario(QString());
        QLineEdit* pais = frm->formulario().txt(QStringLiteral("PAIS"));
        if (c.escribe) escribir(pais, QStringLiteral("URUGUAY"));
        frm->formulario().CmdAvanzado->click();
        if (c.vuelve) {
            ui_.queueMessageAnswer(core::kYes);
            editorEnPantalla(*frm)->CmdModoBasico->click();
            ASSERT_TRUE(frm->isVisible());
            frm->formulario().CmdAvanzado->click();
        }
        settings::FrmConfigAvanzado* editor = editorEnPantalla(*frm);
        ASSERT_NE(editor, nullptr);
        ASSERT_FALSE(frm->isVisible());
        const QString escrito = pais->text();
        const QString guardado = valor(QStringLiteral("PAIS"));
        const qsizetype antes = ui_.messages().size();
        if (c.respuesta) ui_.queueMessageAnswer(*c.respuesta);
        bool termino = false;
        try {
            if (c.final == Final::Cruz)
                editor->close();
            else
                editor->CmdSalir_Click();
        } catch (const ui::ProgramEnded&) {
            termino = true;
        }
        termino = termino || ui_.endedWith().has_value();
        const QList<ui::MessageShown> vistos = ui_.messages().mid(antes);
        ASSERT_EQ(vistos.size(), c.respuesta ? 1 : 0);
        for (const ui::MessageShown& m : vistos) {
            EXPECT_EQ(m.text, QStringLiteral("Desea salir sin grabar?"));
            EXPECT_EQ(m.title, QStringLiteral("Atencion"));
        }
        EXPECT_EQ(termino, c.respuesta != core::kNo);
        if (!termino) {
            EXPECT_TRUE(editor->isVisible());
            EXPECT_FALSE(frm->isVisible());
            EXPECT_EQ(pais->text(), escrito) << "the form keeps what was typed";
            // Kept once, still the operator's work: the next way out asks again.
            ui_.queueMessageAnswer(core::kYes);
            EXPECT_THROW(editor->CmdSalir_Click(), ui::ProgramEnded);
            EXPECT_EQ(ui_.messages().size(), antes + 2);
        }
        EXPECT_EQ(valor(QStringLiteral("PAIS")), guardado) << "nothing typed is stored";
    }
}

// An image-folder option is stored as it is clicked: neither the hand-overs nor the ends of the program
// ask for it, each option of the frame alike. A choice the database refused to store is still unsaved,
// and so is anything typed beside it.
TEST_F(CierreVentanasTest, LaCarpetaDeImagenesElegidaNoEsUnCambioSinGrabar) {
    enum class Salida { VueltaDelEditor, SalirDelEditor, CancelarDelAsistente };
    const struct {
        const char* nombre;
        Salida salida;
    } salidas[] = {
        {"vuelta del editor", Salida::VueltaDelEditor},
        {"Salir del editor", Salida::SalirDelEditor},
        {"Cancelar del asistente", Salida::CancelarDelAsistente},
    };
    const struct {
        const char* caso;
        bool rechazada; // the database refuses the store
        bool escribe;   // PAIS typed as well
    } casos[] = {
        {"grabada", false, false},
        {"no grabada", true, false},
        {"grabada con otro cambio", false, true},
    };
    const int opciones = int(formulario(QString())->formulario().OptImagen.size());
    ASSERT_EQ(opciones, 5);
    for (const auto& s : salidas) {
        for (const auto& c : casos) {
            for (int i = 1; i < opciones; ++i) {
                SCOPED_TRACE(std::string(s.nombre) + ", " + c.caso + ", opcion " + std::to_string(i));
                ui_ = ui::ScriptedInteraction();
                guardar(QStringLiteral("RutaImagenes"), QStringLiteral("Imagenes\\ImagenesWeb\\"));
                auto frm = formulario(QString());
                settings::FormularioConfiguracion& f = frm->formulario();
                ASSERT_TRUE(f.OptImagen[0]->isChecked());
                if (c.rechazada) ado::injectAtWrites(1, 0, ado::InjectedFault::DiskFull);
                f.OptImagen[i]->click();
                ado::injectConnectionLoss(0, 0, ado::InjectedFault::LostConnection);
                const QString ruta = valor(QStringLiteral("RutaImagenes"));
                EXPECT_EQ(ruta == QStringLiteral("Imagenes\\ImagenesWeb\\"), c.rechazada)
                    << ruta.toStdString();
                if (c.escribe) escribir(f.txt(QStringLiteral("PAIS")), QStringLiteral("URUGUAY"));
                const bool pregunta = c.rechazada || c.escribe;
                const qsizetype antes = ui_.messages().size();
                ui_.queueMessageAnswer(core::kNo);
                bool termino = false;
                try {
                    switch (s.salida) {
                        case Salida::VueltaDelEditor:
                            f.CmdAvanzado->click();
                            editorEnPantalla(*frm)->CmdModoBasico->click();
                            break;
                        case Salida::SalirDelEditor:
                            f.CmdAvanzado->click();
                            editorEnPantalla(*frm)->CmdSalir_Click();
                            break;
                        case Salida::CancelarDelAsistente:
                            f.cmdAsisitente->click();
                            asistenteDe(*frm)->cmdCancelar_Click();
                            break;
                    }
                } catch (const ui::ProgramEnded&) {
                    termino = true;
                }
                QStringList preguntas;
                for (const ui::MessageShown& m : ui_.messages().mid(antes))
                    if (m.text == QLatin1String("Desea salir sin grabar?")) preguntas << m.title;
                EXPECT_EQ(preguntas.size(), pregunta ? 1 : 0) << ui_.messages().size() - antes;
                termino = termino || ui_.endedWith().has_value();
                const bool hecho = s.salida == Salida::VueltaDelEditor ? frm->isVisible() : termino;
                EXPECT_EQ(hecho, !pregunta) << "No keeps everything as it was";
                delete editorEnPantalla(*frm);
            }
        }
    }
}

} // namespace
