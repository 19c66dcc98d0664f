/*
 * Builds and runs the scheduled-jobs dialog: four auto-exclusive job buttons on the left, and on
 * the right the day boxes, the Agent-start box, the time box, the enable box, a status label and
 * "Guardar". Picking a job stores its tag on lblJPMsn and reads the job's settings under keys tag
 * + "_" + each control's DataField, keeping the unread keys in noLeidas_. "Guardar" takes the tag
 * back from the label and refuses when no job is picked, when a read failed or when the connection
 * is not SQL Server. Otherwise it writes every setting, and only when all writes succeed does it
 * hand Datos() to CrearTrabajoProgramado. The guardando_ flag allows one save at a time.
 */
#include "maintenance/FrmTareasProgrmadas.h"

#include "config/Cfg.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "maintenance/EnvioServidor.h"
#include "platform/qinw/QinWControles.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

const QString kTitulo = QStringLiteral("Aviso al Usuario");
const QString kHabilitado = QStringLiteral("Habilitado");
const QString kDeshabilitado = QStringLiteral("Deshabilitado");
// Key suffixes of the time and enable settings; the same strings are those controls' DataField,
// while the day and Agent boxes take their suffix from the property.
const QString kClaveHorario = QStringLiteral("JobProgTime");
const QString kClaveHabilitado = QStringLiteral("JPHabilitado");

// One job button: its caption and its tag, which starts every key of the job; for example, tag
// "JPSaldosStock" gives the Sunday key "JPSaldosStock_Dom".
struct BotonTrabajo {
    const char* caption;
    int blancos; // trailing blanks of the caption, which the label shows as they are
    const char* tag;
};
// A button's position in this array is its index, the value OptJobProg_Click receives.
const BotonTrabajo kBotones[4] = {
    {"Control de Saldos de Aplicación", 38, "JPSaldosAplic"},
    {"Control de Saldos de Stock", 45, "JPSaldosStock"},
    {"Reindexación de Tablas", 49, "JPReindexacion"},
    {"Acumulador para optimizar el Formulario Toma de Stock", 0, "JPAc_VentasFormTStock"},
};

// Per day, the box caption and its DataField; position 0 is Sunday, the same order Datos() copies
// into dias.
const char* const kDias[7][2] = {{"Domingo", "Dom"},    {"Lunes", "Lun"},  {"Martes", "Mar"},
                                 {"Miércoles", "Mier"}, {"Jueves", "Jue"}, {"Viernes", "Vie"},
                                 {"Sábado", "Sab"}};

QString dataField(const QWidget* w) { return w->property(ui::kDataField).toString(); }

// Any state but unchecked, a partial tick included, is stored as "SI".
QString siNo(const QCheckBox* casilla) {
    return casilla->checkState() != Qt::Unchecked ? QStringLiteral("SI") : QStringLiteral("NO");
}

// A box is ticked only by a key that holds exactly "SI".
void cargar(QCheckBox* casilla, const QString& clave) {
    casilla->setChecked(Cfg(clave) == QStringLiteral("SI"));
}

// Only the text colour of a copy of the label's palette changes, so the other colours set by the
// theme stay.
void ponerColor(QLabel* etiqueta, qint32 rgb) {
    QPalette p = etiqueta->palette();
    p.setColor(QPalette::WindowText, ColorQt(rgb));
    etiqueta->setPalette(p);
}

// All seven day boxes get the object name "chkJPDays"; the caller tells them apart with the kIndex
// property.
QCheckBox* casilla(const QString& caption, const QString& nombre, const QString& campo, QWidget* padre) {
    auto* c = ui::named<QCheckBox>(padre, nombre, caption);
    c->setProperty(ui::kDataField, campo);
    return c;
}

} // namespace

FrmTareasProgrmadas::FrmTareasProgrmadas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTareasProgrmadas"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);
    resize(667, 322); // 10005 x 4830 twips

    auto* trabajos = ui::named<QFrame>(this, "FrameTrabajos");
    trabajos->setFrameShape(QFrame::StyledPanel);
    auto* columnaTrabajos = new QVBoxLayout(trabajos);
    // The four buttons share the name "OptJobProg" and the frame as parent; being auto-exclusive
    // within that parent, checking one unchecks the others.
    for (int i = 0; i < 4; ++i) {
        auto* b = ui::named<QPushButton>(
            trabajos, "OptJobProg",
            QString::fromUtf8(kBotones[i].caption) + QString(kBotones[i].blancos, QLatin1Char(' ')));
        b->setProperty(ui::kIndex, i);
        b->setProperty(ui::kTag, QString::fromLatin1(kBotones[i].tag));
        b->setProperty("TypeName", QStringLiteral("OptionButton"));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        // i is captured by value, so each button passes its own position.
        ui::connect(b, &QPushButton::clicked, this, [this, i] { OptJobProg_Click(i); });
        columnaTrabajos->addWidget(b);
        OptJobProg[i] = b;
    }

    auto* ajustes = ui::named<QFrame>(this, "FrameAjustes");
    ajustes->setFrameShape(QFrame::StyledPanel);
    auto* rejilla = new QGridLayout(ajustes);
    for (int i = 0; i < 7; ++i) {
        chkJPDays[i] = casilla(QString::fromUtf8(kDias[i][0]), QStringLiteral("chkJPDays"),
                               QString::fromLatin1(kDias[i][1]), ajustes);
        chkJPDays[i]->setProperty(ui::kIndex, i);
        // Four days per row: i / 4 gives the row and i % 4 the column, so Viernes (i = 5) lands in
        // row 1, column 1, and the Agent box can start at row 2.
        rejilla->addWidget(chkJPDays[i], i / 4, i % 4);
    }
    chkJobProdSQLAgent =
        casilla(QStringLiteral("Ejecutar al Iniciar el Agent SQL Server"),
                QStringLiteral("chkJobProdSQLAgent"), QStringLiteral("JPAutoAgent"), ajustes);
    rejilla->addWidget(chkJobProdSQLAgent, 2, 0, 1, 4);
    Label34 = ui::named<QLabel>(ajustes, "Label34", QStringLiteral("Horario de Ejecución:"));
    rejilla->addWidget(Label34, 3, 0, 1, 2);
    txtHorario = ui::named<QLineEdit>(ajustes, "txtfields", QStringLiteral(" "));
    txtHorario->setProperty(ui::kIndex, 285);
    txtHorario->setProperty(ui::kDataField, kClaveHorario);
    txtHorario->setMaxLength(100);
    // txtfields holds only the time box; cajaHorario finds it again by its DataField.
    txtfields << txtHorario;
    rejilla->addWidget(txtHorario, 3, 2, 1, 2);
    chkJPHabilitar =
        casilla(QStringLiteral("Habilitar"), QStringLiteral("chkJPHabilitar"), kClaveHabilitado, ajustes);
    // clicked comes only from the user, not from setChecked, which is why OptJobProg_Click calls
    // this handler itself after loading.
    ui::connect(chkJPHabilitar, &QCheckBox::clicked, this, [this] { chkJPHabilitar_Click(); });
    rejilla->addWidget(chkJPHabilitar, 4, 0, 1, 4);
    lblJPMsn = ui::named<QLabel>(ajustes, "lblJPMsn", QStringLiteral("..."));
    QFont negrita = lblJPMsn->font();
    negrita.setBold(true);
    lblJPMsn->setFont(negrita);
    ponerColor(lblJPMsn, Rgb(0, 0, 255));
    // The job's name with its state changes at every pick: it wraps within the room it has, and the
    // window keeps its size.
    lblJPMsn->setWordWrap(true);
    lblJPMsn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rejilla->addWidget(lblJPMsn, 5, 0, 1, 4);
    cmdGuardarJP = ui::named<QPushButton>(ajustes, "cmdGuardarJP", QStringLiteral("Guardar"));
    ui::connect(cmdGuardarJP, &QPushButton::clicked, this, [this] { cmdGuardarJP_Click(); });
    rejilla->addWidget(cmdGuardarJP, 6, 3);

    auto* fila = new QHBoxLayout(this);
    fila->addWidget(trabajos);
    // The settings frame takes the stretch, so extra width goes to it rather than to the job
    // column.
    fila->addWidget(ajustes, 1);

    // The job buttons from the last to the first, "Habilitar", "Guardar", the Agent box, the time box,
    // and the days from Saturday back to Sunday.
    QList<QWidget*> orden = {OptJobProg[3],  OptJobProg[2], OptJobProg[1],      OptJobProg[0],
                             chkJPHabilitar, cmdGuardarJP,  chkJobProdSQLAgent, txtHorario};
    for (int i = 6; i >= 0; --i) orden << chkJPDays[i];
    // Chaining each widget to the next one sets the whole tab sequence from the order of the list.
    for (int i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
}

// Looks the time box up by field name in txtfields; it returns null when IndicePorCampo gives a
// negative index, and callers then skip the time.
QLineEdit* FrmTareasProgrmadas::cajaHorario() const {
    const int i = qinw::controles().IndicePorCampo(kClaveHorario, txtfields);
    return i < 0 ? nullptr : qobject_cast<QLineEdit*>(txtfields[i]);
}

void FrmTareasProgrmadas::Form_Load() { AplicarEstilo(this, true, -1); }

void FrmTareasProgrmadas::OptJobProg_Click(int Index) {
    QPushButton* boton = OptJobProg[Index];
    // Checked here too, so a call that does not come from a click still marks the button.
    boton->setChecked(true);
    const QString tag = boton->property(ui::kTag).toString();
    // The label restarts from the caption, trailing blanks included, so the previous job's state
    // suffix is gone before chkJPHabilitar_Click adds the new one.
    lblJPMsn->setText(boton->text());
    lblJPMsn->setProperty(ui::kTag, tag);
    const QString prefijo = tag + QLatin1Char('_');
    {
        // What the database refuses to give is said once; "Guardar" then neither stores nor installs a job
        // whose settings were not read.
        CargaCfg carga;
        for (QCheckBox* dia : chkJPDays) cargar(dia, prefijo + dataField(dia));
        cargar(chkJobProdSQLAgent, prefijo + dataField(chkJobProdSQLAgent));
        if (QLineEdit* caja = cajaHorario()) caja->setText(Cfg(prefijo + kClaveHorario).trimmed());
        cargar(chkJPHabilitar, prefijo + kClaveHabilitado);
        // The list replaces the previous pick's, so a later pick that reads everything clears an
        // earlier refusal.
        noLeidas_ = carga.NoLeidas();
        if (carga.Externa()) carga.Avisar();
    }
    chkJPHabilitar_Click();
}

// A ui::ProgramEnded thrown while the key is handled stops here rather than leaving the Qt event
// handler.
void FrmTareasProgrmadas::keyPressEvent(QKeyEvent* evento) try {
    // The form closes only with its close box: Esc leaves it, and what is typed in it, as they are.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
} catch (const ui::ProgramEnded&) {}

void FrmTareasProgrmadas::chkJPHabilitar_Click() {
    QString texto = lblJPMsn->text();
    const bool habilitado = chkJPHabilitar->checkState() != Qt::Unchecked;
    const QString quitar = habilitado ? kDeshabilitado : kHabilitado;
    const QString poner = habilitado ? kHabilitado : kDeshabilitado;
    // Example with the box ticked: the caption followed by " (Deshabilitado)" loses that suffix
    // and gains " (Habilitado)"; a second call in the same state finds " (Habilitado)" already
    // present and adds nothing.
    texto.remove(QStringLiteral(" (") + quitar + QLatin1Char(')'));
    // "Deshabilitado" holds "habilitado" in small letters only, so the case-sensitive search tells them
    // apart.
    if (!texto.contains(poner)) texto += QStringLiteral(" (") + poner + QLatin1Char(')');
    lblJPMsn->setText(texto);
    ponerColor(lblJPMsn, habilitado ? Rgb(0, 0, 255) : Rgb(255, 0, 0));
}

DatosTrabajo FrmTareasProgrmadas::Datos() const {
    DatosTrabajo d;
    // As in siNo, a partial tick counts as ticked, so the stored values and the installed values
    // agree.
    d.habilitado = chkJPHabilitar->checkState() != Qt::Unchecked;
    d.alIniciarAgent = chkJobProdSQLAgent->checkState() != Qt::Unchecked;
    if (QLineEdit* caja = cajaHorario()) d.horario = caja->text();
    for (int i = 0; i < 7; ++i) d.dias[i] = chkJPDays[i]->checkState() != Qt::Unchecked;
    return d;
}

void FrmTareasProgrmadas::cmdGuardarJP_Click() {
    // Pressed again while the job is stored and installed (the reads let the event loop run), it would
    // store and install it a second time inside the first.
    if (guardando_) return;
    // Restores false on every return below, the early ones included.
    const QScopedValueRollback<bool> enCurso(guardando_, true);
    // Empty until a job is picked, since the constructor gives the label no tag.
    const QString tag = lblJPMsn->property(ui::kTag).toString().trimmed();
    if (tag.isEmpty()) {
        ui::interaction().messageBox(QStringLiteral("Debe seleccionar algún control!!!"), ui::kInformation,
                                     kTitulo);
        return;
    }
    if (!noLeidas_.isEmpty()) {
        ui::interaction().messageBox(
            QStringLiteral("No se pudieron leer de la base de datos las opciones del trabajo: ") +
                noLeidas_.join(QStringLiteral(", ")) +
                QStringLiteral(
                    ".\r\n\r\nNo se grabó ni se instaló nada: elija el trabajo otra vez para leerlas."),
            ui::kExclamation, kTitulo);
        return;
    }
    // The stored time and the installed values both come from this single read of the boxes.
    const DatosTrabajo datos = Datos();
    // Tested before any write, so on another engine the stored settings stay as they were.
    if (!ConexionEsSqlServer()) {
        ui::interaction().messageBox(
            QStringLiteral(
                "Los trabajos programados se instalan en el Agent de SQL Server y la base de datos "
                "actual no es de SQL Server: no se grabó ni se instaló nada."),
            ui::kExclamation, kTitulo);
        return;
    }
    const QString prefijo = tag + QLatin1Char('_');
    QStringList sinGrabar;
    {
        // A refused write is told once, below, not in a box of its own.
        const DB_Dll::RechazosCallados callados(gDB());
        // Each refused key is listed upper-case with its prefix, for example "JPSALDOSSTOCK_DOM";
        // the writes go on after a refusal, so the message names every key that was refused.
        auto grabar = [&prefijo, &sinGrabar](const QString& campo, const QString& valor) {
            if (!GrabaCfg(prefijo + campo, valor, QString(), false, QStringLiteral("DATOS"), true, false))
                sinGrabar << (prefijo + campo).toUpper();
        };
        for (QCheckBox* dia : chkJPDays) grabar(dataField(dia), siNo(dia));
        grabar(dataField(chkJobProdSQLAgent), siNo(chkJobProdSQLAgent));
        grabar(kClaveHorario, datos.horario);
        grabar(kClaveHabilitado, siNo(chkJPHabilitar));
    }
    // The job is installed from what is stored: with a setting not stored, it is not installed either.
    if (!sinGrabar.isEmpty()) {
        ui::interaction().messageBox(QStringLiteral("No se pudieron grabar los siguientes datos: ") +
                                         sinGrabar.join(QStringLiteral(", ")) +
                                         QStringLiteral(".\r\n\r\nEl trabajo no se instaló."),
                                     ui::kExclamation, kTitulo);
        return;
    }

    const ResultadoCreacion r = CrearTrabajoProgramado(tag, datos);
    if (r.estado == ResultadoTrabajo::Instalado) {
        // A job meant to run only at the Agent's start, or switched off, needs no time: only a weekly
        // run that the time alone keeps off is worth a word.
        const ProgramacionTrabajo p = ProgramacionDe(datos);
        // True when at least one day box is ticked.
        const bool hayDia = std::find(datos.dias.begin(), datos.dias.end(), true) != datos.dias.end();
        // Example: enabled, Monday ticked and the time "25:00" gives this warning instead of the
        // plain success message.
        if (datos.habilitado && hayDia && !p.horarioValido) {
            ui::interaction().messageBox(
                QStringLiteral("Trabajo Grabado con éxito\r\n\r\nEl horario de ejecución \"%1\" no es una "
                               "hora válida (HH:MM o HH:MM:SS, de 00:00 a 23:59:59): la ejecución diaria "
                               "queda desactivada.")
                    .arg(datos.horario.trimmed()),
                ui::kExclamation, kTitulo);
            return;
        }
        ui::interaction().messageBox(QStringLiteral("Trabajo Grabado con éxito"), ui::kInformation, kTitulo);
        return;
    }
    // Any other state: the settings are already stored, and the server's error text follows the
    // message.
    ui::interaction().messageBox(
        QStringLiteral("Los datos del trabajo se grabaron, pero el servidor no pudo instalarlo.\r\n\r\n") +
            r.error,
        ui::kCritical, kTitulo);
}

// The dialog lives on the stack; exec blocks until it closes, and Form_Load runs first so the
// dialog opens themed.
void MostrarTareasProgramadas(QWidget* parent) {
    FrmTareasProgrmadas formulario(parent);
    formulario.Form_Load();
    formulario.exec();
}

} // namespace kv
