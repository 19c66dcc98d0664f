// The scheduled jobs form: choosing a job loads its ten settings and shows its state in colour;
// "Guardar" refuses without a job and on a connection that is not SQL Server, and otherwise stores the
// ten settings and installs the job (an invalid time only keeps its weekly run off), reporting the
// server's failure instead of the success message.

#include "maintenance/FrmTareasProgrmadas.h"

#include "config/Tema.h"
#include "platform/ui/Interaction.h"

#include "ServidorSimulado.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kv;

namespace {

// Drives the scheduled-jobs form by clicks on the simulated-server fixture and checks three
// outputs: the messages captured in ui_, the batches captured in enviadas_, and the rows read back
// from TA_CONFIGURACION. Each test gets a fresh form_. Choosing an option loads that job's stored
// values into the boxes, so tests click the option first and set the boxes afterwards. kTags holds
// the Tag of each of the four options in OptJobProg order. guardados reads the keys back as the
// upper-cased TAG_SUFIJO.
const char* const kTags[4] = {"JPSaldosAplic", "JPSaldosStock", "JPReindexacion", "JPAc_VentasFormTStock"};
// Key suffixes in the order guardados returns them: seven days from Sunday, then the Agent-start
// flag, the time and the enabled flag, so index 8 is always the time.
const char* const kSufijos[10] = {"Dom", "Lun", "Mar",         "Mier",        "Jue",
                                  "Vie", "Sab", "JPAutoAgent", "JobProgTime", "JPHabilitado"};

class FrmTareasProgrmadasTest : public pruebasmantenimiento::ServidorSimulado {
protected:
    // Packs the label's text colour into one RGB value so it can be compared directly with
    // Rgb(...).
    qint32 colorEtiqueta() const { return ColorRgb(form_.lblJPMsn->palette().color(QPalette::WindowText)); }

    // The ten stored values of a job, in the order of kSufijos ("<none>" for a missing key).
    QStringList guardados(const QString& tag) {
        QStringList r;
        for (const char* sufijo : kSufijos) {
            // The key is upper-cased and quoted as a literal; a duplicated key would come back as
            // several rows joined by '|' and fail the comparison rather than hide.
            const QStringList v =
                filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ") +
                      ado::quoteLiteral((tag + QLatin1Char('_') + QLatin1String(sufijo)).toUpper()));
            r << (v.isEmpty() ? QStringLiteral("<none>") : v.join(QLatin1Char('|')));
        }
        return r;
    }

    FrmTareasProgrmadas form_;
};

// Walks the focus chain from the last option and keeps only tab-focusable widgets until 15 are
// collected. The options come in reverse order, then the enable box, save button, Agent box and
// time box, then the day boxes from Saturday back to Sunday.
TEST_F(FrmTareasProgrmadasTest, FormaYOrdenDeTabulacion) {
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Form1"));
    // The option caption carries 38 trailing spaces and is compared exactly.
    EXPECT_EQ(form_.OptJobProg[0]->text(),
              QStringLiteral("Control de Saldos de Aplicación") + QString(38, u' '));
    EXPECT_EQ(form_.OptJobProg[2]->property("Tag").toString(), QStringLiteral("JPReindexacion"));
    EXPECT_EQ(form_.chkJPDays[3]->text(), QStringLiteral("Miércoles"));
    EXPECT_EQ(form_.txtHorario->maxLength(), 100);
    QList<QWidget*> orden;
    for (QWidget* w = form_.OptJobProg[3]; orden.size() < 15; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) orden << w;
    EXPECT_EQ(orden.mid(0, 8), (QList<QWidget*>{form_.OptJobProg[3], form_.OptJobProg[2], form_.OptJobProg[1],
                                                form_.OptJobProg[0], form_.chkJPHabilitar, form_.cmdGuardarJP,
                                                form_.chkJobProdSQLAgent, form_.txtHorario}));
    EXPECT_EQ(orden[8], form_.chkJPDays[6]);
    EXPECT_EQ(orden[14], form_.chkJPDays[0]);
}

// With no job chosen, the enable click still relabels in blue, but saving only warns: nothing is
// sent and none of the ten keys exists.
TEST_F(FrmTareasProgrmadasTest, GuardarSinTrabajoElegidoAvisa) {
    form_.chkJPHabilitar->click();
    EXPECT_EQ(form_.lblJPMsn->text(), QStringLiteral("... (Habilitado)"));
    EXPECT_EQ(colorEtiqueta(), Rgb(0, 0, 255));
    QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("Debe seleccionar algún control!!!"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kInformation);
    EXPECT_TRUE(enviadas_.isEmpty());
    EXPECT_EQ(guardados(QString::fromLatin1(kTags[0])), QStringList(10, QStringLiteral("<none>")));
}

// Each job's ten keys are written from the boxes and read back into them; the label names the job and
// ends in its state, blue when enabled and red when not.
TEST_F(FrmTareasProgrmadasTest, CargaYGuardaLasCuarentaClaves) {
    // For job j, a day box is ticked when d+j is even, the Agent box for odd j, the time is "
    // 1j:15 " with surrounding spaces, and only the last job is disabled.
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(kTags[j]);
        QTest::mouseClick(form_.OptJobProg[j], Qt::LeftButton);
        EXPECT_TRUE(form_.lblJPMsn->text().endsWith(QStringLiteral(" (Deshabilitado)")));
        EXPECT_EQ(colorEtiqueta(), Rgb(255, 0, 0));
        for (int d = 0; d < 7; ++d) form_.chkJPDays[d]->setChecked((d + j) % 2 == 0);
        form_.chkJobProdSQLAgent->setChecked(j % 2 == 1);
        form_.txtHorario->setText(QStringLiteral(" %1:15 ").arg(10 + j));
        form_.chkJPHabilitar->setChecked(j != 3);
        QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
        ASSERT_EQ(ui_.messages().size(), j + 1);
        EXPECT_EQ(ui_.messages().last().text, QStringLiteral("Trabajo Grabado con éxito"));
    }
    // One batch per save; the escaped underscore in LIKE matches a literal '_', and 40 = 4 jobs ×
    // 10 keys.
    EXPECT_EQ(enviadas_.size(), 4);
    EXPECT_EQ(
        filas(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'JP%\\_%' ESCAPE '\\'")),
        QStringList{QStringLiteral("40")});
    // j=1 ticks d=1,3,5 (Lun, Mier, Vie) and the Agent box; the time is stored trimmed as "11:15".
    EXPECT_EQ(guardados(QStringLiteral("JPSaldosStock")),
              (QStringList{"NO", "SI", "NO", "SI", "NO", "SI", "NO", "SI", "11:15", "SI"}));
    EXPECT_EQ(guardados(QStringLiteral("JPAc_VentasFormTStock")),
              (QStringList{"NO", "SI", "NO", "SI", "NO", "SI", "NO", "SI", "13:15", "NO"}));

    // A second form proves the boxes are filled from the stored keys, not from form_'s widgets.
    FrmTareasProgrmadas otra;
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(kTags[j]);
        QTest::mouseClick(otra.OptJobProg[j], Qt::LeftButton);
        for (int d = 0; d < 7; ++d) EXPECT_EQ(otra.chkJPDays[d]->isChecked(), (d + j) % 2 == 0);
        EXPECT_EQ(otra.chkJobProdSQLAgent->isChecked(), j % 2 == 1);
        // The time reads back already trimmed, since it was stored that way.
        EXPECT_EQ(otra.txtHorario->text(), QStringLiteral("%1:15").arg(10 + j));
        EXPECT_EQ(otra.chkJPHabilitar->isChecked(), j != 3);
        const QString estado = j != 3 ? QStringLiteral(" (Habilitado)") : QStringLiteral(" (Deshabilitado)");
        EXPECT_EQ(otra.lblJPMsn->text(), otra.OptJobProg[j]->text() + estado);
        EXPECT_EQ(ColorRgb(otra.lblJPMsn->palette().color(QPalette::WindowText)),
                  j != 3 ? Rgb(0, 0, 255) : Rgb(255, 0, 0));
    }
    // Clicking the box flips the state in place, never piling up suffixes.
    otra.chkJPHabilitar->click();
    otra.chkJPHabilitar->click();
    EXPECT_EQ(otra.lblJPMsn->text(), otra.OptJobProg[3]->text() + QStringLiteral(" (Deshabilitado)"));
}

// Only "SI" exactly ticks a box on loading.
TEST_F(FrmTareasProgrmadasTest, SoloSiEnMayusculasMarcaLaCasilla) {
    // A key of another tag must not leak into this job's Monday, and the lower- or mixed-case
    // values must not tick anything.
    guardar(QStringLiteral("JPRECOSTEO_LUN"), QStringLiteral("SI"));
    guardar(QStringLiteral("JPREINDEXACION_LUN"), QStringLiteral("si"));
    guardar(QStringLiteral("JPREINDEXACION_JUE"), QStringLiteral("SI"));
    guardar(QStringLiteral("JPREINDEXACION_JPHABILITADO"), QStringLiteral("Si"));
    QTest::mouseClick(form_.OptJobProg[2], Qt::LeftButton);
    EXPECT_FALSE(form_.chkJPDays[1]->isChecked());
    EXPECT_TRUE(form_.chkJPDays[4]->isChecked());
    EXPECT_FALSE(form_.chkJPHabilitar->isChecked());
    // No time key was stored, so the box loads empty.
    EXPECT_EQ(form_.txtHorario->text(), QString());
}

// The job receives what the boxes hold: Monday and Thursday enabled at 03:30, read as 03:30:00.
TEST_F(FrmTareasProgrmadasTest, GuardarInstalaElTrabajoConLosValoresDelFormulario) {
    QTest::mouseClick(form_.OptJobProg[2], Qt::LeftButton);
    form_.chkJPDays[1]->setChecked(true);
    form_.chkJPDays[4]->setChecked(true);
    form_.chkJPHabilitar->setChecked(true);
    form_.txtHorario->setText(QStringLiteral("03:30"));
    QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
    ASSERT_EQ(enviadas_.size(), 1);
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("N') CONTROL DE INDICES'")));
    // In an Agent weekly schedule (freq_type 8) the days are a bitmask with Sunday=1 and Monday=2
    // up to Thursday=16. Monday plus Thursday gives 2+16=18, and 03:30 is sent as HHMMSS 033000.
    EXPECT_TRUE(
        enviadas_[0].contains(QStringLiteral("@name = N'PROG', @enabled = 1, @freq_type = 8, "
                                             "@active_start_date = 20051226, @active_start_time = 033000, "
                                             "@freq_interval = 18,")));
    // The Agent-start box was left unticked, so that schedule goes disabled.
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("@name = N'PROG_AUTOAGEN', @enabled = 0,")));
    EXPECT_EQ(guardados(QStringLiteral("JPReindexacion")),
              (QStringList{"NO", "SI", "NO", "NO", "SI", "NO", "NO", "NO", "03:30", "SI"}));
}

// An empty or invalid time is stored as typed (trimmed) and the job installed with its weekly run off;
// the operator is told once, and only when the time alone keeps that run off.
TEST_F(FrmTareasProgrmadasTest, HorarioInvalidoSeGuardaYApagaLaEjecucionDiaria) {
    QTest::mouseClick(form_.OptJobProg[0], Qt::LeftButton);
    const struct {
        const char* horario;
        bool habilitado;
        bool dia;
        bool aviso;
    } casos[] = {
        {"", true, true, true},        {"  3:30 p.m. ", true, true, true}, {"25:00", true, true, true},
        {"03.30", false, true, false}, {" ", true, false, false},          {"03:30", true, true, false},
    };
    // The warning appears only when the time alone keeps the run off. "03.30" with the job
    // disabled and " " with no day ticked are already off, so neither warns; "03:30" is valid.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.horario);
        form_.chkJPDays[0]->setChecked(c.dia);
        form_.chkJobProdSQLAgent->setChecked(true);
        form_.chkJPHabilitar->setChecked(c.habilitado);
        form_.txtHorario->setText(QString::fromUtf8(c.horario));
        const qsizetype mensajes = ui_.messages().size();
        const qsizetype envios = enviadas_.size();
        QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
        ASSERT_EQ(ui_.messages().size(), mensajes + 1);
        ASSERT_EQ(enviadas_.size(), envios + 1);
        const QString tecleado = QString::fromUtf8(c.horario).trimmed();
        // The stored time is the trimmed text; an empty one compares equal to an empty string.
        EXPECT_EQ(guardados(QString::fromLatin1(kTags[0]))[8], tecleado.isEmpty() ? QString() : tecleado);
        const ui::MessageShown& m = ui_.messages().last();
        if (c.aviso) {
            EXPECT_EQ(m.text,
                      QStringLiteral("Trabajo Grabado con éxito\r\n\r\nEl horario de ejecución \"%1\" no "
                                     "es una hora válida (HH:MM o HH:MM:SS, de 00:00 a 23:59:59): la "
                                     "ejecución diaria queda desactivada.")
                          .arg(tecleado));
            EXPECT_EQ(m.flags, ui::kExclamation);
        } else {
            EXPECT_EQ(m.text, QStringLiteral("Trabajo Grabado con éxito"));
        }
        // Only the case typed exactly "03:30" is a valid time, sent as 033000; every other case
        // sends 000000.
        const bool valido = QString::fromUtf8(c.horario) == QStringLiteral("03:30");
        EXPECT_TRUE(enviadas_.last().contains(
            QStringLiteral("@active_start_time = %1,").arg(valido ? "033000" : "000000")));
        // The Agent-start schedule follows the enable box whatever the time holds.
        EXPECT_TRUE(enviadas_.last().contains(
            QStringLiteral("@name = N'PROG_AUTOAGEN', @enabled = %1,").arg(c.habilitado ? 1 : 0)));
    }
}

// On the file database nothing is stored or sent, and the form says why in one message.
TEST_F(FrmTareasProgrmadasTest, BaseDeArchivoNoGrabaNada) {
    QTest::mouseClick(form_.OptJobProg[0], Qt::LeftButton);
    form_.chkJPDays[0]->setChecked(true);
    form_.chkJPHabilitar->setChecked(true);
    form_.txtHorario->setText(QStringLiteral("03:30"));
    // Switches away from the simulated server after the job was loaded, so only the save runs on
    // the file database.
    sinServidor();
    grabarSentencias();
    QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(
        ui_.messages().last().text,
        QStringLiteral("Los trabajos programados se instalan en el Agent de SQL Server y la base de datos "
                       "actual no es de SQL Server: no se grabó ni se instaló nada."));
    // No statement at all, not even the key writes, reached the database.
    EXPECT_TRUE(sentencias_.isEmpty());
    EXPECT_EQ(guardados(QString::fromLatin1(kTags[0])), QStringList(10, QStringLiteral("<none>")));
}

// A batch the server rejects is reported with the server's words, never as a success.
TEST_F(FrmTareasProgrmadasTest, UnErrorDelServidorNoSeInformaComoExito) {
    // Every batch is rejected, so the install fails on its only send.
    rechazar_ = [](const QString&) { return true; };
    QTest::mouseClick(form_.OptJobProg[1], Qt::LeftButton);
    form_.txtHorario->setText(QStringLiteral("22:30"));
    QTest::mouseClick(form_.cmdGuardarJP, Qt::LeftButton);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              QStringLiteral("Los datos del trabajo se grabaron, pero el servidor no pudo "
                             "instalarlo.\r\n\r\nError 102: Incorrect syntax near 'GO'."));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);
    // The keys were written before the install failed, as the message says.
    EXPECT_EQ(guardados(QStringLiteral("JPSaldosStock"))[8], QStringLiteral("22:30"));
}

} // namespace
