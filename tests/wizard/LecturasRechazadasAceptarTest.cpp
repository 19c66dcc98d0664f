// Every table of the database refused, one at a time, while the two windows that save the most accept
// (the settings form and the wizard, loaded cleanly on a readable database, with one box changed and
// with every box changed), the box of a refusal answered Abort or Ignore. Whatever was refused: no table
// holds anything but what it held before or what a clean Accept stores; an Accept that says it stored
// nothing stored nothing; no message says something that did not happen; the Accept speaks at most once
// more than a clean one does; and once the database reads again the same window accepts.

#include "AsistenteFixture.h"

#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Barridos.h"
#include "wizard/CatalogoAsistente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Loads the window cleanly, changes its boxes and returns its Accept.
using Preparar = std::function<std::function<bool()>()>;

struct Caso {
    const char* nombre;
    bool todo; // every box changed, else one
    Preparar preparar;
};

class LecturasRechazadasAceptar : public wizardtest::AsistenteFixture {
protected:
    LecturasRechazadasAceptar() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~LecturasRechazadasAceptar() override { core::setClock({}); }

    // Every bound control of the settings form given a value other than the loaded one.
    static void cambiarTodo(settings::FormularioConfiguracion& f) {
        int n = 0;
        for (QWidget* w : f.controlesEnOrden()) {
            if (!f.entrada(w)) continue;
            ++n;
            if (auto* caja = qobject_cast<QLineEdit*>(w))
                caja->setText(w->property("Numerico").toBool() ? QString::number(n % 90 + 1)
                                                               : QStringLiteral("B%1").arg(n));
            else if (auto* casilla = qobject_cast<QCheckBox*>(w))
                casilla->setChecked(!casilla->isChecked());
            else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() > 0)
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        }
        // The Accept stores only an account of the chart that takes postings: another one.
        if (f.TxtCtaCaja) f.TxtCtaCaja->setText(QStringLiteral("111020001"));
    }

    // Every bound control of the wizard changed, and a payment method the demo does not have.
    static void cambiarTodo(wizard::FrmAsistenteConfig& frm) {
        for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
            if (fila.tab == wizard::kMediosPago) continue; // the payment page fills its codes itself
            QWidget* w = frm.control(fila);
            if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
                casilla->setChecked(!casilla->isChecked());
            } else if (auto* caja = qobject_cast<QLineEdit*>(w)) {
                if (fila.key.startsWith(QLatin1String("PV_"), Qt::CaseInsensitive))
                    caja->setText(QStringLiteral("%1").arg(fila.order, 4, 10, QLatin1Char('0')));
                else if (fila.key.compare(QLatin1String("RUTA_CRT"), Qt::CaseInsensitive) != 0)
                    caja->setText(QStringLiteral("v%1").arg(fila.order));
            }
        }
        frm.CmbIva->setCurrentIndex((frm.CmbIva->currentIndex() + 1) % frm.CmbIva->count());
        frm.findChild<QLineEdit*>("TxtMp(9)")->setText("QR");
        frm.findChild<QLineEdit*>("TxtDesc(9)")->setText("Qr MercadoPago");
    }

public:
    std::function<bool()> formulario(bool todo) {
        auto f = std::make_shared<settings::FormularioConfiguracion>();
        f->CargarCfg();
        if (todo)
            cambiarTodo(*f);
        else
            escribir(f->txt(QStringLiteral("NOMBRE")), QStringLiteral("Otra Empresa"));
        return [f] { return settings::Aceptar(*f); };
    }
    std::function<bool()> asistenteCompleto(bool todo) {
        std::shared_ptr<wizard::FrmAsistenteConfig> frm = asistente();
        frm->ModoCompleto = true; // the Accept answers instead of ending the program
        if (todo)
            cambiarTodo(*frm);
        else
            escribir(frm->cajaDeClave(QStringLiteral("NOMBRE")), QStringLiteral("Otra Empresa"));
        return [frm] { return frm->CmdAceptar_Click(); };
    }
};

// Whether the statement names the table (a view it reads through is not looked for).
bool nombra(const QString& sql, const QString& tabla) {
    const QRegularExpression palabra("\\b" + QRegularExpression::escape(tabla) + "\\b",
                                     QRegularExpression::CaseInsensitiveOption);
    return sql.contains(palabra);
}

// The cases below run in kPartes test cases, case i in test case i % kPartes: together they run for
// about a minute, each alone for a fraction of it.
constexpr int kPartes = 4;

class LecturasRechazadasAceptarPorCaso : public LecturasRechazadasAceptar,
                                         public ::testing::WithParamInterface<int> {};

TEST_P(LecturasRechazadasAceptarPorCaso, NingunaGrabacionParcialNiMensajeFalso) {
    auto* self = this;
    const Caso casos[] = {
        {"formulario, una caja", false, [self] { return self->formulario(false); }},
        {"formulario, todas las cajas", true, [self] { return self->formulario(true); }},
        {"asistente, una caja", false, [self] { return self->asistenteCompleto(false); }},
        {"asistente, todas las cajas", true, [self] { return self->asistenteCompleto(true); }},
    };
    const QStringList tablas = filas(testsupport::kTablasYVistas);
    ASSERT_FALSE(tablas.isEmpty());
    guardarEstado();
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(copiaDeLaBase(), original);

    int corridas = 0;
    int parciales = 0;
    int falsos = 0;
    int aceptarConVariosMensajes = 0;
    for (const Caso& caso : casos) {
        if ((&caso - casos) % kPartes != GetParam()) continue;
        // The window is loaded once, on the readable database, and accepted again after each run puts the
        // database back: each Accept is the one the operator's edits on that load give.
        testsupport::copiarBase(original, copiaDeLaBase());
        restaurarEstado();
        const std::function<bool()> aceptar = caso.preparar();
        guardarEstado(); // the load may write (a stored default): the state before the Accept
        const QStringList archivosAntes = archivos();
        const QString antesDeAceptar = baseDeDatos();
        const QMap<QString, QString> tablasAntesDeAceptar = testsupport::filasPorTabla(antesDeAceptar);
        for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(core::kAbort);
        qsizetype desde = textos().size();
        // The clean Accept, its statements noted (a refusal set to refuse none of them).
        QStringList sentencias;
        ado::refuseReads(QStringLiteral("sqlite_master"), [&](const QString& sql) {
            sentencias << sql;
            return false;
        });
        const bool aceptadoLimpio = aceptar();
        ado::refuseReads({});
        ASSERT_TRUE(aceptadoLimpio) << caso.nombre << ": " << textos().mid(desde).join(" / ").toStdString();
        const QStringList mensajesLimpio = textos().mid(desde);
        const QString limpio = baseDeDatos();
        const QMap<QString, QString> tablasLimpio = testsupport::filasPorTabla(limpio);
        ASSERT_NE(limpio, antesDeAceptar) << caso.nombre;

        // One refusal set by `rechazar` (and lifted after the Accept), answered Abort and then Ignore.
        const auto correr = [&](const std::string& que, const std::function<void()>& rechazar) {
            bool preguntado = true;
            for (const int respuesta : {int(core::kAbort), int(core::kIgnore)}) {
                // A run that showed only what a clean one shows asked nothing: the other answer runs the
                // same.
                if (!preguntado) break;
                SCOPED_TRACE(std::string(caso.nombre) + ", " + que +
                             (respuesta == core::kAbort ? " Abort" : " Ignore"));
                restaurarEstado();
                ++corridas;
                for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(respuesta);
                desde = textos().size();
                rechazar();
                const bool aceptado = aceptar();
                ado::refuseReads({});
                const QStringList mensajes = textos().mid(desde);
                preguntado = mensajes != mensajesLimpio;
                const QString despues = baseDeDatos();
                const QMap<QString, QString> tablasDespues = testsupport::filasPorTabla(despues);

                // Row by row, as a save that leaves a refused step undone stores; an Accept that says
                // nothing was stored stored nothing, the workstation files included.
                QStringList fuera =
                    testsupport::filasMezcladas(tablasAntesDeAceptar, tablasLimpio, tablasDespues);
                // A menu entry whose own step was refused may be added by a later step that adds it
                // with its grants, as that step does on any database without it: the grant of an entry
                // the menu holds is no stray row.
                const bool pasoIncompleto =
                    aceptado && mensajes.join(' ').contains(QStringLiteral("no se pudo completar"));
                // A setting the Accept says it could not put back keeps what the save stored.
                const bool confidencialidadSinVolver = mensajes.join(' ').contains(
                    QStringLiteral("No se pudo volver la opción SS_Confidencialidad"));
                fuera.removeIf([&](const QString& f) {
                    static const QString grant = QStringLiteral("[TA_TAREAS] + ");
                    if (confidencialidadSinVolver &&
                        f.startsWith(QStringLiteral("[TA_CONFIGURACION] + DATOS|SS_CONFIDENCIALIDAD|")))
                        return true;
                    return pasoIncompleto && f.startsWith(grant) &&
                           tablasDespues.value("[TA_MENU]").contains("|" + f.section('|', -1) + "|");
                });
                if (!aceptado && despues != antesDeAceptar)
                    fuera << "falló y grabó:" + QString::fromStdString(diferencia(antesDeAceptar, despues));
                if (!aceptado && archivos() != archivosAntes)
                    fuera << "falló y escribió los archivos del puesto";
                if (!fuera.isEmpty()) ++parciales;
                EXPECT_TRUE(fuera.isEmpty()) << fuera.mid(0, 8).join('\n').toStdString() << "\n"
                                             << mensajes.join(" / ").toStdString();

                bool falso = false;
                for (const QString& m : mensajes) {
                    if (testsupport::hablaDeReconectar(m)) falso = true;
                    if (m.contains("grabada") && despues == antesDeAceptar) falso = true;
                }
                // A success that says nothing more than a clean one stored what a clean Accept stores.
                if (aceptado && !preguntado && despues != limpio) falso = true;
                if (falso) ++falsos;
                EXPECT_FALSE(falso) << (aceptado ? "aceptado: " : "rechazado: ")
                                    << mensajes.join(" / ").toStdString() << diferencia(limpio, despues);

                if (mensajes.size() > mensajesLimpio.size() + 1) ++aceptarConVariosMensajes;
                EXPECT_LE(mensajes.size(), mensajesLimpio.size() + 1) << mensajes.join(" / ").toStdString();
                EXPECT_FALSE(ui_.endedWith().has_value());

                // The window stays usable: on a readable database the same Accept goes through, and after
                // a refused one it stores what a clean Accept stores.
                if (!aceptado || preguntado) {
                    for (int i = 0; i < 400; ++i) ui_.queueMessageAnswer(core::kAbort);
                    desde = textos().size();
                    EXPECT_TRUE(aceptar()) << "otra vez: " << textos().mid(desde).join(" / ").toStdString();
                    if (!aceptado) {
                        EXPECT_EQ(baseDeDatos(), limpio) << diferencia(limpio, baseDeDatos());
                    }
                }
            }
        };

        // Every table and view refused for the whole Accept.
        for (const QString& tabla : tablas) correr(tabla.toStdString(), [&] { ado::refuseReads(tabla); });

        // A table the Accept names refused in one statement only, a few spread over its statements: the
        // refusal falls in each part of the save (the reads that decide it, the transaction, what follows).
        // Only with every box changed, which runs every part the one box does: the sweep stays short.
        constexpr int kPuntos = 4;
        for (const QString& tabla : caso.todo ? tablas : QStringList()) {
            int cuantas = 0;
            for (const QString& sql : sentencias) cuantas += nombra(sql, tabla) ? 1 : 0;
            QList<int> puntos;
            for (int i = 0; i < std::min(cuantas, kPuntos); ++i) {
                const int k = int(qint64(i) * (cuantas - 1) / std::max(1, std::min(cuantas, kPuntos) - 1));
                if (!puntos.contains(k)) puntos << k;
            }
            for (const int k : puntos) {
                correr(tabla.toStdString() +
                           QStringLiteral(" (sentencia %1 de %2)").arg(k + 1).arg(cuantas).toStdString(),
                       [&, k] {
                           auto vistas = std::make_shared<int>(0);
                           ado::refuseReads(tabla, [tabla, k, vistas](const QString& sql) {
                               return nombra(sql, tabla) && (*vistas)++ == k;
                           });
                       });
            }
        }
    }
    testsupport::copiarBase(original, copiaDeLaBase());
    restaurarEstado();
    std::printf(
        "Lecturas rechazadas al aceptar: %d corridas, %d grabaciones parciales, %d mensajes falsos, "
        "%d aceptaciones con más de un mensaje\n",
        corridas, parciales, falsos, aceptarConVariosMensajes);
}

INSTANTIATE_TEST_SUITE_P(Casos, LecturasRechazadasAceptarPorCaso, ::testing::Range(0, kPartes));

} // namespace
