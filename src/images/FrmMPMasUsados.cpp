#include "images/FrmMPMasUsados.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "config/Cfg.h"
#include "config/Tema.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "images/ConsultaLista.h"
#include "images/Fotos.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnsavedChanges.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

namespace images {

namespace {

constexpr int kFilas = 10;
const QString kTituloAviso = QStringLiteral("Aviso al operador...");
const QString kSentenciaConsulta = QStringLiteral(
    "Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago is not null AND "
    "mediodepago <> '')  "
    "order by CODIGO");

void fondo(QLineEdit* caja, const QColor& color) {
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, color);
    caja->setPalette(paleta);
}

} // namespace

FrmMPMasUsados::FrmMPMasUsados(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmMPMasUsados"));
    setWindowTitle(QStringLiteral("Medios de Pago mas usados - Asignacion de imagenes"));
    ui::withoutMinimiseOrMaximise(*this);

    cmdAceptar = ui::named<QPushButton>(this, "cmdAceptar", QStringLiteral("&Aceptar"));
    CmdConsultar = ui::named<QPushButton>(this, "CmdConsultar", QStringLiteral("F5-Consultar"));
    CmdCerrar = ui::named<QPushButton>(this, "CmdCerrar", QStringLiteral("Cerrar"));
    Label4 = ui::named<QLabel>(this, "Label4", QStringLiteral("Medios de Pago más utilizados"));

    auto* capa = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(cmdAceptar);
    arriba->addWidget(CmdConsultar);
    arriba->addWidget(CmdCerrar);
    arriba->addStretch(1);
    capa->addLayout(arriba);
    capa->addWidget(Label4);

    auto* cuerpo = new QHBoxLayout;
    auto* filas = new QGridLayout;
    for (int i = 0; i < kFilas; ++i) {
        auto* caja = ui::named<QLineEdit>(this, "TxtMp");
        caja->setProperty(ui::kIndex, i);
        caja->setProperty(ui::kTag, QStringLiteral("MA_CUENTAS"));
        caja->setProperty(ui::kDataField, QStringLiteral("MP"));
        caja->setFixedWidth(80);
        caja->installEventFilter(this);
        auto* desc = ui::named<QLabel>(this, "LblDesc", QStringLiteral("..."));
        desc->setProperty(ui::kIndex, i);
        desc->setMinimumWidth(220);
        filas->addWidget(caja, i, 0);
        filas->addWidget(desc, i, 1);
        TxtMp << caja;
        LblDesc << desc;
    }
    cuerpo->addLayout(filas);

    auto* derecha = new QVBoxLayout;
    LblActual = ui::named<QLabel>(this, "LblActual");
    PicLogo = ui::named<QLabel>(this, "PicLogo");
    PicLogo->setFixedSize(200, 160);
    PicLogo->setFrameShape(QFrame::Box);
    PicLogo->setAlignment(Qt::AlignCenter);
    CmdBuscarLogo = ui::named<QPushButton>(this, "CmdBuscarLogo", QStringLiteral("Buscar"));
    CmdQuitarLogo = ui::named<QPushButton>(this, "CmdQuitarLogo", QStringLiteral("Qui&tar"));
    CmdPegar = ui::named<QPushButton>(this, "CmdPegar", QStringLiteral("PEGAR"));
    derecha->addWidget(LblActual);
    derecha->addWidget(PicLogo);
    auto* botonesImagen = new QHBoxLayout;
    botonesImagen->addWidget(CmdBuscarLogo);
    botonesImagen->addWidget(CmdQuitarLogo);
    botonesImagen->addWidget(CmdPegar);
    derecha->addLayout(botonesImagen);
    derecha->addStretch(1);
    cuerpo->addLayout(derecha);
    capa->addLayout(cuerpo);

    ui::connect(cmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    ui::connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    ui::connect(CmdCerrar, &QPushButton::clicked, this, [this] { CmdCerrar_Click(); });
    ui::connect(CmdBuscarLogo, &QPushButton::clicked, this, [this] { CmdBuscarLogo_Click(); });
    ui::connect(CmdQuitarLogo, &QPushButton::clicked, this, [this] { CmdQuitarLogo_Click(); });
    ui::connect(CmdPegar, &QPushButton::clicked, this, [this] { CmdPegar_Click(); });
    // F5 anywhere in the form, whatever has the focus.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    ui::connect(f5, &QShortcut::activated, this, [this] { CmdConsultar_Click(); });

    Form_Load();
}

void FrmMPMasUsados::Form_Load() {
    qinw::util().PrepararFormulario(this);
    carpetaImagenes_ = kCarpetaMediosDePago;
    // What the database refuses to give is told once, at the end; a code that was not read is left as
    // stored by Aceptar.
    kv::CargaCfg carga;
    noLeidas_.clear();
    for (int i = 0; i < kFilas; ++i) {
        const QString clave = QStringLiteral("MpMasUtilizados") + QString::number(i);
        const QString valor = kv::Cfg(clave);
        if (carga.NoLeida(clave)) {
            noLeidas_.insert(i);
            continue;
        }
        if (!valor.trimmed().isEmpty()) MostrarImagen(valor);
        TxtMp[i]->setText(valor);
        filaActual_ = i;
        CampoValida(TxtMp[i]);
    }
    if (carga.Externa()) carga.Avisar();
    kv::AplicarEstilo(this, true);
    // Only a program's end asks about the codes typed here: the form's own exits do not.
    ui::rememberLoaded(*this);
}

void FrmMPMasUsados::CampoValida(QLineEdit* caja) {
    validacionFallida_ = false;
    const QString codigo = caja->text().trimmed();
    QLabel* desc = LblDesc.value(filaActual_);
    if (codigo.isEmpty()) {
        if (desc) desc->clear();
        return;
    }
    ado::RecordsetPtr rs;
    QString mensaje;
    bool existe = false;
    {
        // An account the database refuses to read is not an account that does not exist.
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        existe = kv::gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), codigo,
                                         QStringLiteral("CodigoOpcional"), &rs);
        if (const auto& rechazo = callados.Rechazo()) {
            kv::gDB().CierraRecordset(rs);
            // During a load it is noted there, and said with the rest; otherwise said now.
            if (!kv::AnotarNoLeido(QStringLiteral("las cuentas de los medios de pago"),
                                   rechazo->description(), false)) {
                validacionFallida_ = true;
                ui::interaction().messageBox(rechazo->description(), ui::kCritical | ui::kOkOnly,
                                             kTituloAviso);
            }
            return;
        }
    }
    if (existe) {
        if (rs->fields(QStringLiteral("Titulo")).toBool()) {
            mensaje = QStringLiteral("La Cuenta informada no es imputable");
        } else if (desc) {
            desc->setText(qinw::util().SinNulo(rs->fields(QStringLiteral("Descripcion")).value()).trimmed());
        }
    } else {
        mensaje = QStringLiteral("La cuenta informada no existe");
    }
    kv::gDB().CierraRecordset(rs);
    if (mensaje.isEmpty()) return;
    validacionFallida_ = true;
    ui::interaction().messageBox(mensaje, ui::kInformation | ui::kOkOnly, kTituloAviso);
    if (QLineEdit* actual = TxtMp.value(filaActual_)) actual->setFocus();
}

void FrmMPMasUsados::Escalar_Imagen(const QPixmap& imagen, QLabel* destino) {
    images::Escalar_Imagen(imagen, destino);
}

void FrmMPMasUsados::MostrarImagen(const QString& codigo) {
    MostrarFotoDeCodigo(carpetaImagenes_, codigo, imglogo, PicLogo);
    LblActual->setText(codigo);
}

void FrmMPMasUsados::AsignarFoto(const QString& ruta) { images::AsignarFoto(ruta, imglogo, PicLogo); }

void FrmMPMasUsados::GrabarImagen(const QString& origen, const QString& codigo) {
    GrabarFotoDeCodigo(carpetaImagenes_, origen, codigo);
}

void FrmMPMasUsados::BorrarImagen(const QString& codigo) {
    BorrarImagenYMiniaturas(carpetaImagenes_, codigo.trimmed(), 0);
}

void FrmMPMasUsados::CmdAceptar_Click() {
    // Pressed again while its save runs, it starts no second save inside the first.
    if (aceptando_.running()) return;
    bool grabado = false;
    {
        const auto enCurso = aceptando_.run();
        grabado = GrabarFilas();
    }
    // Closed (and deleted) only once the save is over: never under its own handler.
    if (grabado) close();
}

bool FrmMPMasUsados::GrabarFilas() {
    // Taken from the boxes before anything is written; a code the load could not read is left as stored.
    QList<std::pair<QString, QString>> filas;
    for (int i = 0; i < TxtMp.size(); ++i)
        if (!noLeidas_.contains(i))
            filas.append({QStringLiteral("MPMasUtilizados") + QString::number(i), TxtMp[i]->text()});
    // The ten rows are stored together or not at all: a refusal or a lost link leaves every one as it was.
    QString motivo;
    if (!kv::GrabarOpcionesJuntas(QStringLiteral("Grabar medios de pago"),
                                  QStringLiteral("la lista de medios de pago más usados"), filas, motivo)) {
        // Left at the lost link's question, which said that nothing was stored: the form keeps the codes.
        // A refusal is said once, and the form stays open so that nothing looks saved that is not.
        if (!motivo.isEmpty())
            ui::interaction().messageBox(motivo, ui::kCritical | ui::kOkOnly, kTituloAviso);
        return false;
    }
    if (!noLeidas_.isEmpty()) {
        QStringList claves;
        for (int i = 0; i < kFilas; ++i)
            if (noLeidas_.contains(i)) claves << QStringLiteral("MPMasUtilizados") + QString::number(i);
        ui::interaction().messageBox(
            QStringLiteral("No se grabaron los medios de pago que no se pudieron leer "
                           "al cargar; conservan el valor guardado: ") +
                claves.join(QStringLiteral(", ")) + u'.',
            ui::kExclamation | ui::kOkOnly, kTituloAviso);
    }
    return true;
}

void FrmMPMasUsados::CmdCerrar_Click() {
    // A save under way ends by itself: a question in the middle of it would leave it suspended.
    if (aceptando_.running()) return;
    if (ui::leaveWithoutSaving()) close();
}

void FrmMPMasUsados::CmdConsultar_Click() {
    const QString elegido = MostrarConsulta(kSentenciaConsulta, QStringLiteral("CodigoOpcional")).trimmed();
    QLineEdit* caja = TxtMp.value(filaActual_);
    if (!caja) return;
    caja->setText(elegido);
    CampoValida(caja);
}

void FrmMPMasUsados::CmdBuscarLogo_Click() {
    // The row is the one whose box last had the focus, which need not be the one whose code the preview
    // shows (after opening, the last row; after Enter, the next one): a free row's picture would be stored
    // as "Imagenes\MediosdePago\.jpg", the picture of no payment method.
    const QString codigo = TxtMp[filaActual_]->text().trimmed();
    const QString ruta = ElegirFoto();
    if (ruta.isEmpty() || !FilaConCodigo(codigo, filaActual_, TxtMp[filaActual_], kTituloAviso)) return;
    AsignarFoto(ruta);
    GrabarImagen(ruta, codigo);
}

void FrmMPMasUsados::CmdPegar_Click() {
    const QString codigo = TxtMp[filaActual_]->text().trimmed();
    if (!FilaConCodigo(codigo, filaActual_, TxtMp[filaActual_], kTituloAviso) || !ValidarNombre(codigo))
        return;
    core::runSteps(PasosPegarFotoDeCodigo(carpetaImagenes_, codigo, imglogo, PicLogo),
                   [](const core::AppError& error) { return qinw::util().MostrarError(error); });
}

void FrmMPMasUsados::CmdQuitarLogo_Click() {
    imglogo = QPixmap();
    BorrarImagen(TxtMp[filaActual_]->text());
}

void FrmMPMasUsados::TxtMp_GotFocus(int indice) {
    filaActual_ = indice;
    fondo(TxtMp[indice], Qt::cyan);
    MostrarImagen(TxtMp[indice]->text());
}

void FrmMPMasUsados::TxtMp_LostFocus(int indice) {
    fondo(TxtMp[indice], Qt::white);
    MostrarImagen(TxtMp[indice]->text());
}

bool FrmMPMasUsados::eventFilter(QObject* objeto, QEvent* evento) try {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    const int indice = caja ? int(TxtMp.indexOf(caja)) : -1;
    if (indice >= 0) {
        switch (evento->type()) {
            case QEvent::FocusIn: TxtMp_GotFocus(indice); break;
            case QEvent::FocusOut: TxtMp_LostFocus(indice); break;
            case QEvent::KeyPress: {
                const int tecla = static_cast<QKeyEvent*>(evento)->key();
                if (qinw::controles().EsTeclaAvance(tecla)) {
                    filaActual_ = indice;
                    CampoValida(caja);
                    if (!validacionFallida_) qinw::controles().PasarAlSiguiente(caja);
                    return true;
                }
                break;
            }
            default: break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace images
