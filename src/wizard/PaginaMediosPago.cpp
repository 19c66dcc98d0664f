/*
 * Builds the wizard page with ten payment-method rows (code, description and type) and a picture
 * preview with its buttons. LoadMpMasUsados sets the picture folder, fills the rows from the
 * settings MpMasUtilizados0..9, then puts MA_CUENTAS accounts that have a payment type into the
 * free rows. GrabarMediosDePago writes each row's setting inside the wizard's transaction; a row
 * whose account does not exist gets a separate step that runs RegistrarMp. RegistrarMp numbers the
 * new account with ObtenerProxNro under the cash title. The code box that last had focus sets
 * filaActual_, and every picture button acts on that row. The event filter routes focus, keys and
 * clicks on the search icon.
 */
#include "wizard/PaginaMediosPago.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "images/ConsultaLista.h"
#include "images/Fotos.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "online/frmConfigPoint.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/ErroresGrabacion.h"

namespace wizard {

namespace {

// The row count sizes the default table, the setting keys and the three widget lists alike.
constexpr int kFilas = 10;
// Row i is stored under this prefix followed by i, from "MpMasUtilizados0" to "MpMasUtilizados9".
const QString kClaveFila = QStringLiteral("MpMasUtilizados");
const QString kTituloAviso = QStringLiteral("Aviso al operador");
// F5 search in Consultar lists every account that has a payment type, ordered by description.
const QString kSentenciaConsulta = QStringLiteral(
    "select descripcion, codigoopcional from ma_cuentas where mediodepago <> '' order by descripcion");

// MedioDePago by the index of the type list: "Efectivo", "Tarjeta", "Cheque", "Otros".
const QString kTipos[] = {QStringLiteral("EF"), QStringLiteral("TJ"), QStringLiteral("CH"),
                          QStringLiteral("DC")};

struct MedioPorDefecto {
    const char* codigo;
    const char* nombre;
};
// LoadMpDefault reads this table, so entry i is the suggestion for row i.
const MedioPorDefecto kMediosPorDefecto[kFilas] = {
    {"EF", "Efectivo"},         {"CHT", "Caja Cheques 3ros a depositar"},
    {"VICR", "Visa Credito"},   {"VIDE", "Visa Debito"},
    {"AE", "American Express"}, {"MAST", "Mastercard"},
    {"MA", "Maestro"},          {"MP", "MercadoPago"},
    {"QR", "Qr MercadoPago"},   {"NARA", "Tarjeta Naranja"},
};

// The digits of a number plus one, in as many digits; empty when they are not all digits or are all nines.
QString SiguienteDecimal(QString digitos) {
    // For example, "0199" sets the last two nines to 0 and raises the 1 to 2, giving "0200". "99"
    // runs out of digits and returns an empty text.
    if (digitos.isEmpty()) return {};
    for (const QChar c : digitos)
        if (c < u'0' || c > u'9') return {};
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != u'9') {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = u'0';
    }
    return {};
}

// The cash title as the operator knows it: its code and, when it is an account, its description.
QString tituloNombrado(const QString& titulo) {
    // The title is looked up as an account code in MA_CUENTAS. When the title has no description,
    // only its code appears in the message.
    const QString descripcion =
        kv::gDB().DatosTabla(QStringLiteral("MA_CUENTAS"), titulo, QStringLiteral("DESCRIPCION")).toString();
    return descripcion.trimmed().isEmpty() ? titulo
                                           : titulo + QStringLiteral(" (") + descripcion.trimmed() + u')';
}

// The type a code has when no row of the page carries it.
QString tipoPorDefecto(const QString& codigo) {
    // The default types cover only the codes of the default table. Any other code gets an empty
    // type, which RegistrarMp then stores as "EF".
    const QString c = codigo.trimmed().toUpper();
    if (c == u"EF") return QStringLiteral("EF");
    if (c == u"CHT") return QStringLiteral("CH");
    static const QStringList tarjetas = {QStringLiteral("VICR"), QStringLiteral("VIDE"),
                                         QStringLiteral("AE"),   QStringLiteral("MAST"),
                                         QStringLiteral("MA"),   QStringLiteral("NARA")};
    if (tarjetas.contains(c)) return QStringLiteral("TJ");
    if (c == u"MP" || c == u"QR") return QStringLiteral("DC");
    return {};
}

int indiceDeTipo(const QString& medioDePago) {
    const QString t = medioDePago.trimmed().toUpper();
    // Only EF, TJ and CH have their own entries. "DC", an empty type and any unknown type all show
    // as "Otros" (index 3).
    for (int i = 0; i < 3; ++i)
        if (t == kTipos[i]) return i;
    return 3;
}

// The name of a chosen file without its folder, whichever separator the path text uses.
QString nombreDeArchivo(const QString& ruta) {
    // With no separator, both searches give -1 and the whole text is returned. For example,
    // "C:\img\visa.jpg" gives "visa.jpg".
    const qsizetype corte = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    return ruta.mid(corte + 1);
}

// The Base role is the edit area's background, which the focus handling turns cyan and back to
// white.
void fondo(QWidget* caja, const QColor& color) {
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, color);
    caja->setPalette(paleta);
}

QPixmap lupa() {
    QPixmap imagen(20, 20);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.setPen(QPen(Qt::darkGray, 3));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    return imagen;
}

} // namespace

PaginaMediosPago::PaginaMediosPago(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaginaMediosPago"));

    Label6 = ui::named<QLabel>(this, "Label6",
                               QStringLiteral("Configure y seleccione los medios de pago más utilizados. Los "
                                              "mismos aparecerán al momento de facturar."));
    Label6->setWordWrap(true);
    Label12 = ui::named<QLabel>(this, "Label12",
                                QStringLiteral("Ingrese un codigo de hasta 4 caracteres y una descripcion"));
    Label13 = ui::named<QLabel>(
        this, "Label13",
        QStringLiteral("Para ver todos los medios de pago, ir al Menu Caja y Bancos -> Medios de Pago"));
    // Both break their lines where the page is narrower than they are long.
    Label12->setWordWrap(true);
    Label13->setWordWrap(true);

    filas_ = new QGridLayout;
    for (int i = 0; i < kFilas; ++i) {
        // Code boxes take at most four keys. They carry their row index, plus the field and table
        // tags that the wizard reads.
        auto* codigo = ui::named<QLineEdit>(this, ui::indexedName("TxtMp", i));
        codigo->setProperty(ui::kIndex, i);
        codigo->setProperty(ui::kDataField, QStringLiteral("MP"));
        codigo->setProperty(ui::kTag, QStringLiteral("MA_CUENTAS"));
        kv::LimitarTecleo(codigo, 4);
        codigo->setFixedWidth(70);
        codigo->installEventFilter(this);
        auto* descripcion = ui::named<QLineEdit>(this, ui::indexedName("TxtDesc", i));
        descripcion->setProperty(ui::kIndex, i);
        descripcion->installEventFilter(this);
        // A description as long as the box's own size reads whole however narrow the page: the page
        // scrolls rather than squeeze it to a few letters.
        descripcion->setMinimumWidth(descripcion->sizeHint().width());
        auto* tipo = ui::named<QComboBox>(this, ui::indexedName("CmbTipoMP", i));
        tipo->setProperty(ui::kIndex, i);
        // The order of the list is the order of kTipos, so the current index converts to and from
        // the stored type directly.
        tipo->addItems({QStringLiteral("Efectivo"), QStringLiteral("Tarjeta"), QStringLiteral("Cheque"),
                        QStringLiteral("Otros")});
        tipo->setCurrentIndex(0);
        tipo->installEventFilter(this);
        filas_->addWidget(codigo, i, 0);
        filas_->addWidget(descripcion, i, 2);
        filas_->addWidget(tipo, i, 3);
        TxtMp << codigo;
        TxtDesc << descripcion;
        CmbTipoMP << tipo;
    }
    ImgBusca = ui::named<QLabel>(this, "ImgBusca");
    ImgBusca->setPixmap(lupa());
    ImgBusca->setToolTip(QStringLiteral("F5 Buscar"));
    ImgBusca->setCursor(Qt::PointingHandCursor);
    ImgBusca->installEventFilter(this);
    // The search icon starts in row 0 and moves to the focused row's column 1 in TxtMp_GotFocus.
    filas_->addWidget(ImgBusca, 0, 1);

    LblActual = ui::named<QLabel>(this, "LblActual", QString());
    picMP = ui::named<QLabel>(this, "picMP");
    picMP->setFixedSize(200, 160);
    picMP->setFrameShape(QFrame::Box);
    picMP->setAlignment(Qt::AlignCenter);
    cmdBuscarImgMP = ui::named<QPushButton>(this, "cmdBuscarImgMP", QStringLiteral("Buscar"));
    cmdBorrarImgMP = ui::named<QPushButton>(this, "cmdBorrarImgMP", QStringLiteral("Qui&tar"));
    cmdPegarImgMP = ui::named<QPushButton>(this, "cmdPegarImgMP", QStringLiteral("PEGAR"));
    cmdConfigPoint = ui::named<QPushButton>(this, "cmdConfigPoint", QStringLiteral("Configurar Point"));

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Label6);
    // Its two columns go one above the other where the room is narrow (FrmAsistenteConfig::narrowTo).
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setObjectName(QStringLiteral("CuerpoPagina"));
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Label12);
    izquierda->addLayout(filas_);
    izquierda->addWidget(Label13);
    izquierda->addStretch(1);
    cuerpo->addLayout(izquierda, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(LblActual);
    derecha->addWidget(picMP);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdBuscarImgMP);
    botones->addWidget(cmdBorrarImgMP);
    botones->addWidget(cmdPegarImgMP);
    derecha->addLayout(botones);
    derecha->addWidget(cmdConfigPoint);
    derecha->addStretch(1);
    cuerpo->addLayout(derecha);
    capa->addLayout(cuerpo);

    ui::connect(cmdBuscarImgMP, &QPushButton::clicked, this, [this] { cmdBuscarImgMP_Click(); });
    ui::connect(cmdBorrarImgMP, &QPushButton::clicked, this, [this] { cmdBorrarImgMP_Click(); });
    ui::connect(cmdPegarImgMP, &QPushButton::clicked, this, [this] { cmdPegarImgMP_Click(); });
    ui::connect(cmdConfigPoint, &QPushButton::clicked, this, [this] { cmdConfigPoint_Click(); });
}

// ---------------------------------------------------------------- rows

void PaginaMediosPago::LoadMpMasUsados() {
    // The picture folder is set only here, so the page must be loaded before any picture
    // operation.
    carpetaImagenes_ = images::kCarpetaMediosDePago;

    for (int i = 0; i < kFilas; ++i) {
        const QString valor = kv::Cfg(kClaveFila + QString::number(i));
        const bool libre = valor.trimmed().isEmpty();
        // Each stored row is previewed in turn, so after the load the preview shows the last
        // account examined, not row 0.
        if (!libre) MostrarImagen(valor, QString());
        // An absent setting reads as one blank; the box of a free row is left empty, not blank.
        TxtMp[i]->setText(libre ? QString() : valor);
        // Checking the code against MA_CUENTAS fills the description and the type from the
        // account.
        if (!libre) CampoValida(TxtMp[i]);
    }

    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(
        QStringLiteral(
            "SELECT CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO FROM MA_CUENTAS WHERE MEDIODEPAGO <> ''"),
        rs);
    // If the query does not open, the rows keep only what the settings gave.
    if (!rs || rs->state() != ado::adStateOpen) return;
    const qinw::QinWUtil& util = qinw::util();
    for (; !rs->eof(); rs->moveNext()) {
        int libre = -1;
        // The first row with an empty code box is used. Once all ten are filled, the remaining
        // accounts are skipped without a preview.
        for (int i = 0; i < kFilas && libre < 0; ++i)
            if (TxtMp[i]->text().trimmed().isEmpty()) libre = i;
        if (libre < 0) continue;
        const QString codigo = util.SinNulo(rs->fields(QStringLiteral("CodigoOpcional")).value());
        bool enLaPagina = false;
        // An account whose code already sits in some row is not added again.
        for (int j = 0; j < kFilas && !enLaPagina; ++j)
            enLaPagina = core::sameText(TxtMp[j]->text().trimmed(), codigo.trimmed());
        if (!enLaPagina) {
            TxtMp[libre]->setText(codigo);
            TxtDesc[libre]->setText(util.SinNulo(rs->fields(QStringLiteral("Descripcion")).value()));
            CampoValida(TxtMp[libre]);
        }
        // Every account that reaches here is previewed, whether it was added or was already shown.
        MostrarImagen(codigo, QString());
    }
    kv::gDB().CierraRecordset(rs);
}

// These are the ten setting keys the page owns, which the wizard can use to read and save them.
QStringList PaginaMediosPago::ClavesFilas() {
    QStringList claves;
    for (int i = 0; i < kFilas; ++i) claves << kClaveFila + QString::number(i);
    return claves;
}

QString PaginaMediosPago::LoadMpDefault(int Indice, QString& Nombre) {
    // An index outside 0..9 gives an empty code and leaves Nombre unchanged.
    if (Indice < 0 || Indice >= kFilas) return {};
    Nombre = QString::fromUtf8(kMediosPorDefecto[Indice].nombre);
    return QString::fromUtf8(kMediosPorDefecto[Indice].codigo);
}

void PaginaMediosPago::CampoValida(QLineEdit* caja) {
    const int indice = int(TxtMp.indexOf(caja));
    if (indice < 0) return;
    ado::RecordsetPtr rs;
    // A found code brings its description and type. An unknown code clears the description but
    // leaves the type as chosen.
    if (kv::gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), caja->text().trimmed(),
                                QStringLiteral("CodigoOpcional"), &rs, 8, {}, true)) {
        TxtDesc[indice]->setText(qinw::util().SinNulo(rs->fields(QStringLiteral("Descripcion")).value()));
        CmbTipoMP[indice]->setCurrentIndex(
            indiceDeTipo(qinw::util().SinNulo(rs->fields(QStringLiteral("MediodePago")).value())));
    } else {
        TxtDesc[indice]->clear();
    }
    kv::gDB().CierraRecordset(rs);
}

// ---------------------------------------------------------------- accounts

bool PaginaMediosPago::ExisteMpEnBase(QString& Descripcion, QString& CodigoMP, QString& Imagen,
                                      ado::RecordsetPtr* Rs) {
    QString columna;
    QString valor;
    // The code takes precedence over the description, and with both empty no query is made. When
    // found, CodigoMP and Descripcion are replaced by the stored values.
    if (!CodigoMP.trimmed().isEmpty()) {
        columna = QStringLiteral("CodigoOpcional");
        valor = CodigoMP.trimmed();
    } else if (!Descripcion.trimmed().isEmpty()) {
        columna = QStringLiteral("Descripcion");
        valor = Descripcion.trimmed();
    } else {
        return false;
    }
    ado::RecordsetPtr rs;
    const bool encontrada =
        kv::gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), valor, columna, &rs, 8, {}, true);
    if (encontrada) {
        const qinw::QinWUtil& util = qinw::util();
        CodigoMP = util.SinNulo(rs->fields(QStringLiteral("CodigoOpcional")).value());
        Descripcion = util.SinNulo(rs->fields(QStringLiteral("Descripcion")).value());
        const QString propia = util.SinNulo(rs->fields(QStringLiteral("manual_haber")).value()).trimmed();
        // The picture name is the one stored in manual_haber. Without one, it is the name of the
        // file found in the folder under the code.
        Imagen = propia.isEmpty() ? getImagenMp(CodigoMP) : propia;
    }
    // The recordset is handed over only when the account was found and the caller asked for it,
    // and the caller must then close it.
    if (encontrada && Rs)
        *Rs = rs;
    else
        kv::gDB().CierraRecordset(rs);
    return encontrada;
}

QString PaginaMediosPago::getImagenMp(const QString& CodigoMP) {
    const QString archivo = images::ArchivoDeCodigo(carpetaImagenes_, CodigoMP);
    return archivo.isEmpty() ? QString() : nombreDeArchivo(archivo);
}

bool PaginaMediosPago::AltaMpMasUsado(const QString& Descripcion, const QString& CodigoMP, QString& Imagen) {
    try {
        RegistrarMp(Descripcion, CodigoMP, Imagen);
        return true;
    } catch (const core::AppError& e) {
        // A transaction lost on the way is its owner's to ask about, not a refusal of this account (a read
        // in a lost transaction raises the loss).
        if (kv::gDB().linkLost(e)) throw;
        // The account is missing now: say so, or the operator would take the payment method as registered.
        ui::interaction().messageBox(e.description(), ui::kCritical | ui::kOkOnly, kTituloAviso);
        // False means the account was not created and the operator has been told why.
        return false;
    }
}

void PaginaMediosPago::RegistrarMp(const QString& Descripcion, const QString& CodigoMP, QString& Imagen) {
    QString tipo = GetDatosMp(CodigoMP);
    // This is computed before the EF fallback, so a code with no known type is stored as not a
    // card. The value goes into NoPideDatosTarjeta.
    const int tarjeta = core::sameText(tipo, QStringLiteral("TJ")) ? 1 : 0;
    if (tipo.isEmpty()) tipo = QStringLiteral("EF");
    QString titulo = QStringLiteral("TODOS");
    const QString cuenta = ObtenerProxNro(titulo);
    const QString medio = CodigoMP.trimmed() + QStringLiteral(" - ") + Descripcion.trimmed();
    // For example, with title "11" and every 4-digit code under it taken, no code is given, and
    // the account is refused with that title named.
    if (cuenta.isEmpty())
        throw core::AppError(-1, QStringLiteral("No quedan códigos libres bajo el título de caja ") +
                                     tituloNombrado(titulo) +
                                     QStringLiteral(": no se registró el medio de pago ") + medio + u'.');
    // The name is written back through the reference, so the caller learns which picture the
    // account records.
    if (Imagen.isEmpty()) Imagen = getImagenMp(CodigoMP);

    // Every text value goes through quoteLiteral. The columns after the image are fixed: not a
    // title, cash-and-bank 1, currency '   1', and the rest 0.
    const QString sql =
        QStringLiteral(
            "INSERT INTO MA_CUENTAS (CODIGO,DESCRIPCION,MANUAL_HABER,TITULO,AJUSTE,INDICE,BLOQUEO,"
            "Libro_Iva_Compras,Libro_Iva_Ventas,Bienes,Dada_De_Baja,PideVencimiento,CajaYBanco,"
            "CodigoOpcional,MedioDePago,Moneda,NoPideDatosTarjeta,Terceros,usaCCostos) VALUES (") +
        ado::quoteLiteral(cuenta) + u',' + ado::quoteLiteral(Descripcion) + u',' + ado::quoteLiteral(Imagen) +
        QStringLiteral(",0,0,0,0,0,0,0,0,0,1,") + ado::quoteLiteral(CodigoMP) + u',' +
        ado::quoteLiteral(tipo) + QStringLiteral(",'   1',") + QString::number(tarjeta) +
        QStringLiteral(",0,0)");
    kv::DB_Dll& db = kv::gDB();
    if (db.EjecutaConsultaSQL(sql)) return;
    if (!db.gCnn || db.gCnn->errors().empty()) db.LanzarPrimerError(sql);
    // The database's numbers stay with the error: whoever catches it tells a lost link or transaction by
    // them and by the data layer's state, as a refused step's owner does.
    const ado::ErrorItem e = db.gCnn->errors().item(0);
    // The database's number, source, native error and SQL state are kept, and only the text is
    // prefixed with the payment method that failed.
    throw ado::Error(e.number,
                     QStringLiteral("No se pudo registrar el medio de pago ") + medio +
                         QStringLiteral(":\n") + e.description,
                     e.source, e.nativeError, e.sqlState);
}

QString PaginaMediosPago::ObtenerProxNro(QString& Prefijo) {
    // An empty tituloCaja leaves the prefix empty, which the numbering below handles on its own
    // path.
    if (core::sameText(Prefijo, QStringLiteral("TODOS")))
        Prefijo = kv::Cfg(QStringLiteral("tituloCaja")).trimmed();
    const QString& prefijo = Prefijo;

    // Every code under the title, highest first: the highest account that is not a title gives the
    // width of the codes, and every code (titles too) is taken. The title code is matched literally, so
    // that it can never widen the search.
    ado::RecordsetPtr rs;
    // Rows come in descending string order, so the first non-title row longer than the prefix
    // holds the highest code.
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT CODIGO, TITULO FROM MA_CUENTAS WHERE CODIGO LIKE ") +
                                 ado::quoteLiteral(ado::likeLiteral(prefijo) + u'%') +
                                 QStringLiteral(" ORDER BY CODIGO DESC"),
                             rs);
    QSet<QString> ocupados;
    QString mayor;
    if (rs && rs->state() == ado::adStateOpen) {
        const qinw::QinWUtil& util = qinw::util();
        for (; !rs->eof(); rs->moveNext()) {
            const QString codigo = util.SinNulo(rs->fields(QStringLiteral("CODIGO")).value()).trimmed();
            // Codes are compared upper-cased, so a code stored in another case still counts as
            // taken.
            ocupados.insert(codigo.toUpper());
            const QVariant titulo = rs->fields(QStringLiteral("TITULO")).value();
            // A row counts as a title when TITULO is non-null and non-zero.
            const bool esTitulo = !titulo.isNull() && titulo.toDouble() != 0;
            if (mayor.isEmpty() && !esTitulo && codigo.size() > prefijo.size()) mayor = codigo;
        }
    }
    kv::gDB().CierraRecordset(rs);

    // The number after the highest code keeps its width; past the last number of that width (or when
    // taken), the lowest free one. Leaving the title's codes would number the account under the next
    // title, so a full range gives no code.
    const int ancho = mayor.isEmpty() ? 4 : int(mayor.size() - prefijo.size());
    const auto libre = [&](const QString& sufijo) {
        return sufijo.size() == ancho && !ocupados.contains((prefijo + sufijo).toUpper());
    };
    const QString despues =
        mayor.isEmpty() ? QStringLiteral("0001") : SiguienteDecimal(mayor.mid(prefijo.size()));
    // Without a title there is no range to stay in: the chart's highest code plus one, however long
    // (all nines gain a digit).
    if (prefijo.isEmpty() && !mayor.isEmpty()) {
        // With a leading zero prepended, all nines gain a digit: "999" becomes "0999", then
        // "1000". "0123" becomes "00124", and removing the one added zero gives "0124".
        QString mas = SiguienteDecimal(QStringLiteral("0") + mayor);
        if (mas.startsWith(u'0')) mas.remove(0, 1);
        if (!mas.isEmpty() && !ocupados.contains(mas.toUpper())) return mas;
    }
    if (libre(despues)) return prefijo + despues;
    // The numbers 1 to n + 1, where n is the count of taken codes, include at least one code not
    // taken, unless the padded number outgrows the width, which ends the search.
    for (qsizetype n = 1; n <= ocupados.size() + 1; ++n) {
        const QString sufijo = QString::number(n).rightJustified(ancho, u'0');
        if (sufijo.size() > ancho) break;
        if (libre(sufijo)) return prefijo + sufijo;
    }
    // The code that ends in 0 is under the title too ("1" with 11..19 taken gives "10").
    const QString cero = QString(ancho, u'0');
    if (libre(cero)) return prefijo + cero;
    return {};
}

QString PaginaMediosPago::GetDatosMp(const QString& CodigoMP) {
    const QString codigo = CodigoMP.trimmed();
    for (int i = 0; i < kFilas; ++i) {
        if (!core::sameText(TxtMp[i]->text().trimmed(), codigo)) continue;
        const int tipo = CmbTipoMP[i]->currentIndex();
        // A combo box with no selection (index -1) gives an empty type.
        return tipo >= 0 && tipo < 4 ? kTipos[tipo] : QString();
    }
    return tipoPorDefecto(codigo);
}

void PaginaMediosPago::GrabarMediosDePago(kv::Transaccion& transaccion, const kv::ClavesNoLeidas& noLeidas) {
    for (int i = 0; i < kFilas; ++i) {
        const QString clave = kClaveFila + QString::number(i);
        // A row whose setting was not read is skipped, so saving never overwrites a value the page
        // never showed.
        if (noLeidas.Contiene(clave)) continue;
        const QString descripcion = TxtDesc[i]->text().trimmed();
        const QString codigo = TxtMp[i]->text().trimmed();
        QString valor;
        // The row's setting is its code only when it has a description. A row without a
        // description is saved empty, even if it has a code.
        if (!descripcion.isEmpty()) {
            QString d = descripcion;
            QString c = codigo;
            QString imagen;
            // The lookup works on copies, so the stored spelling never replaces what the row
            // holds.
            if (!ExisteMpEnBase(d, c, imagen)) {
                // Not registered, the row's setting is still written: the account can be added later.
                transaccion.PasoAparte(
                    QStringLiteral("Medio de pago ") + codigo + QStringLiteral(" - ") + descripcion, [&] {
                        QString sinImagen;
                        // An empty picture name makes RegistrarMp record the file found in the
                        // folder under the code.
                        RegistrarMp(descripcion, codigo, sinImagen);
                    });
            }
            valor = codigo;
        }
        // The setting is written as its own part of the same transaction, whether or not the
        // account had to be registered.
        settings::GrabaCfgAparte(transaccion, clave, valor);
    }
}

// ---------------------------------------------------------------- pictures

void PaginaMediosPago::MostrarImagen(const QString& CodigoMP, const QString& Descripcion) {
    QString descripcion = Descripcion;
    QString codigo = CodigoMP;
    QString imagen;
    // The stored name is used only if the image module accepts it and the file exists in the
    // folder. Otherwise the preview falls back to the picture found by the code.
    if (ExisteMpEnBase(descripcion, codigo, imagen) && images::NombreSeguro(imagen)) {
        const QString ruta = qinw::util().AgregarBarra(images::RutaAbsoluta(carpetaImagenes_)) + imagen;
        if (!imagen.isEmpty() && kv::ExisteArchivoSinComillas(ruta)) {
            AsignarFoto(ruta);
            return;
        }
    }
    images::MostrarFotoDeCodigo(carpetaImagenes_, CodigoMP, imgMp, picMP);
    // The code label changes only on this fallback path.
    LblActual->setText(CodigoMP);
}

void PaginaMediosPago::AsignarFoto(const QString& Ruta) { images::AsignarFoto(Ruta, imgMp, picMP); }

void PaginaMediosPago::GrabarImagenMP(const QString& Origen, const QString& CodigoMP) {
    images::GrabarFotoDeCodigo(carpetaImagenes_, Origen, CodigoMP);
}

void PaginaMediosPago::BorrarImagen(const QString& CodigoMP) {
    // The code is trimmed here, so callers may pass a box's raw text.
    images::BorrarImagenYMiniaturas(carpetaImagenes_, CodigoMP.trimmed(), 0);
}

void PaginaMediosPago::registrarImagen(const QString& imagen) {
    QString descripcion = TxtDesc[filaActual_]->text().trimmed();
    QString codigo = TxtMp[filaActual_]->text().trimmed();
    QString encontrada;
    ado::RecordsetPtr rs;
    // A row whose account does not exist yet gets one, recording this picture name; a refusal is
    // shown there.
    if (!ExisteMpEnBase(descripcion, codigo, encontrada, &rs)) {
        QString nombre = imagen;
        AltaMpMasUsado(TxtDesc[filaActual_]->text().trimmed(), TxtMp[filaActual_]->text().trimmed(), nombre);
        return;
    }
    // The account is updated by its CODIGO, not by the payment code the operator typed.
    const QString cuenta = qinw::util().SinNulo(rs->fields(QStringLiteral("CODIGO")).value());
    kv::gDB().CierraRecordset(rs);
    // The picture's name is only a note on the account: a refused update leaves the stored picture,
    // which the display finds by the code, and its error goes no further.
    kv::DB_Dll& db = kv::gDB();
    if (!db.EjecutaConsultaSQL(QStringLiteral("UPDATE MA_CUENTAS SET MANUAL_HABER=") +
                               ado::quoteLiteral(imagen) + QStringLiteral(" WHERE codigo=") +
                               ado::quoteLiteral(cuenta)) &&
        db.gCnn)
        db.gCnn->errors().clear();
}

void PaginaMediosPago::cmdBuscarImgMP_Click() {
    // The row is the one whose code box last had the focus, which need not be the one whose picture the
    // preview shows (after a load, the first row while the preview shows the last account examined): a
    // row without a code gets nothing, neither a picture named ".jpg" nor an account without a code.
    try {
        // The file is chosen first. A cancelled dialog ends the click before the row's code is
        // checked.
        const QString codigo = TxtMp[filaActual_]->text().trimmed();
        const QString ruta = images::ElegirFoto();
        if (ruta.isEmpty() || !images::FilaConCodigo(codigo, filaActual_, TxtMp[filaActual_], kTituloAviso))
            return;
        // The order matters: show the picture, copy it under the code, then record its name on the
        // account.
        AsignarFoto(ruta);
        GrabarImagenMP(ruta, codigo);
        registrarImagen(nombreDeArchivo(ruta));
    } catch (const core::AppError&) {}
}

void PaginaMediosPago::cmdPegarImgMP_Click() {
    const QString codigo = TxtMp[filaActual_]->text().trimmed();
    // A paste needs a row with a code, and the code must be acceptable as a file name, because the
    // picture is stored under it.
    if (!images::FilaConCodigo(codigo, filaActual_, TxtMp[filaActual_], kTituloAviso) ||
        !images::ValidarNombre(codigo))
        return;
    std::vector<core::Step> pasos = images::PasosPegarFotoDeCodigo(carpetaImagenes_, codigo, imgMp, picMP);
    // The step that records the picture is appended last, so it runs after the paste steps. Any
    // failure is shown through MostrarError.
    pasos.push_back([this, codigo] { registrarImagen(images::NombreFotoPegada(codigo)); });
    core::runSteps(pasos, [](const core::AppError& error) { return qinw::util().MostrarError(error); });
}

void PaginaMediosPago::cmdBorrarImgMP_Click() {
    // The loaded picture is dropped, and the files stored under the focused row's code are deleted
    // along with their miniatures.
    imgMp = QPixmap();
    BorrarImagen(TxtMp[filaActual_]->text());
}

void PaginaMediosPago::cmdConfigPoint_Click() {
    // The terminal setup opens as a modal dialog over the wizard window.
    kv::frmConfigPoint terminales(window());
    terminales.exec();
}

// ---------------------------------------------------------------- keys and focus

void PaginaMediosPago::Consultar(QLineEdit* destino) {
    if (!destino) return;
    // The text is set to the code chosen in the account list. A code box then acts as if Return
    // were pressed on it, which checks the code and moves on.
    destino->setText(images::MostrarConsulta(kSentenciaConsulta, QStringLiteral("CodigoOpcional")).trimmed());
    const int indice = int(TxtMp.indexOf(destino));
    if (indice >= 0) TxtMp_KeyDown(indice, Qt::Key_Return);
}

void PaginaMediosPago::TxtMp_KeyDown(int Index, int KeyCode) {
    // An index outside the rows is ignored.
    if (Index < 0 || Index >= kFilas) return;
    // Any key announces this box as the current field. Only advance keys check the code and move
    // the focus.
    emit CampoActual(TxtMp[Index]);
    if (!qinw::controles().EsTeclaAvance(KeyCode)) return;
    CampoValida(TxtMp[Index]);
    qinw::controles().PasarAlSiguiente(TxtMp[Index]);
}

void PaginaMediosPago::TxtMp_GotFocus(int Index) {
    emit CampoActual(TxtMp[Index]);
    // Adding the icon to another cell moves it there, so it always sits beside the focused row.
    filas_->addWidget(ImgBusca, Index, 1);
    filaActual_ = Index;
    fondo(TxtMp[Index], Qt::cyan);
    // On focus the preview looks the account up by code, or by description when the code is empty.
    MostrarImagen(TxtMp[Index]->text(), TxtDesc[Index]->text().trimmed());
}

void PaginaMediosPago::TxtMp_LostFocus(int Index) {
    fondo(TxtMp[Index], Qt::white);
    // On leaving a row, the preview is refreshed by code alone.
    MostrarImagen(TxtMp[Index]->text(), QString());
}

bool PaginaMediosPago::eventFilter(QObject* objeto, QEvent* evento) try {
    const QEvent::Type tipo = evento->type();
    if (objeto == ImgBusca) {
        // The page only emits the click signal; a handler outside this page runs the search.
        if (tipo == QEvent::MouseButtonRelease) emit ImgBusca_Click();
        return QWidget::eventFilter(objeto, evento);
    }
    const int tecla = tipo == QEvent::KeyPress ? static_cast<QKeyEvent*>(evento)->key() : 0;
    if (const int i = int(TxtMp.indexOf(qobject_cast<QLineEdit*>(objeto))); i >= 0) {
        if (tipo == QEvent::FocusIn) TxtMp_GotFocus(i);
        if (tipo == QEvent::FocusOut) TxtMp_LostFocus(i);
        if (tipo == QEvent::KeyPress) {
            TxtMp_KeyDown(i, tecla);
            // Advance keys are consumed after moving the focus, so the box does not act on them as
            // well.
            if (qinw::controles().EsTeclaAvance(tecla)) return true;
        }
    } else if (const int d = int(TxtDesc.indexOf(qobject_cast<QLineEdit*>(objeto))); d >= 0) {
        if (tipo == QEvent::FocusIn) fondo(TxtDesc[d], Qt::cyan);
        if (tipo == QEvent::FocusOut) fondo(TxtDesc[d], Qt::white);
        if (tipo == QEvent::KeyPress && qinw::controles().EsTeclaAvance(tecla)) {
            qinw::controles().PasarAlSiguiente(TxtDesc[d]);
            return true;
        }
    } else if (CmbTipoMP.contains(qobject_cast<QComboBox*>(objeto))) {
        // The type is chosen with the mouse: keys are dropped, apart from those that leave the list.
        if (tipo == QEvent::KeyPress && tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab) return true;
    }
    return QWidget::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace wizard
