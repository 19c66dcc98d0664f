#include "einvoice/frmConfigAppIngresos.h"

#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Tema.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString kPrecio = QStringLiteral("PRECIO");
const QString kArticulos = QStringLiteral("V_MA_ARTICULOS");

frmConfigAppIngresos::Buscador& buscador() {
    static frmConfigAppIngresos::Buscador b;
    return b;
}

struct FilaIngreso {
    int index;
    const char* clave;
    const char* marco;
    const char* etiqueta;
    const char* tag;
};

// In the order the form shows them; each row names its box's index.
const FilaIngreso kFilas[] = {
    {7, "ING_MAYOR", "VISITANTES", "ADULTOS:", "PRECIO"},
    {6, "ING_MENOR", "VISITANTES", "MENORES:", "PRECIO"},
    {5, "ING_JUBILADO", "VISITANTES", "JUBILADOS:", "PRECIO"},
    {4, "ING_BAJADALANCHA", "VISITANTES", "BAJADA LANCHA:", "PRECIO"},
    {19, "ING_ADICIONAL", "VISITANTES", "ADICIONAL:", "PRECIO"},
    {25, "ING_MOTORHOME", "VISITANTES", "MOTORHOME:", "PRECIO"},
    {10, "INGD_MAYOR", "VISITANTES|Diurno", "ADULTOS:", "PRECIO"},
    {9, "INGD_MENOR", "VISITANTES|Diurno", "MENORES:", "PRECIO"},
    {8, "INGD_JUBILADO", "VISITANTES|Diurno", "JUBILADOS:", "PRECIO"},
    {3, "INGL_MAYOR", "LOCALES  - ACAMPE", "ADULTOS:", "PRECIO"},
    {2, "INGL_MENOR", "LOCALES  - ACAMPE", "MENORES:", "PRECIO"},
    {1, "INGL_JUBILADO", "LOCALES  - ACAMPE", "JUBILADOS:", "PRECIO"},
    {0, "INGL_BAJADALANCHA", "LOCALES  - ACAMPE", "BAJADA LANCHA:", "PRECIO"},
    {20, "INGL_ADICIONAL", "LOCALES  - ACAMPE", "ADICIONAL:", "PRECIO"},
    {24, "INGL_MOTORHOME", "LOCALES  - ACAMPE", "MOTORHOME:", "PRECIO"},
    {11, "INGLD_MAYOR", "LOCALES  - ACAMPE|Diurno", "ADULTOS:", "PRECIO"},
    {12, "INGLD_MENOR", "LOCALES  - ACAMPE|Diurno", "MENORES:", "PRECIO"},
    {13, "INGLD_JUBILADO", "LOCALES  - ACAMPE|Diurno", "JUBILADOS:", "PRECIO"},
    {23, "ING_ESTACIONAMIENTO", "IMPORTE PARA ESTACIONAMIENTO", "ESTACIONAMIENTO:", "PRECIO"},
    {16, "INGCod_MAYOR", "Codigo de Articulos", "ADULTOS:", "V_MA_ARTICULOS"},
    {15, "INGCod_MENOR", "Codigo de Articulos", "MENORES:", "V_MA_ARTICULOS"},
    {14, "INGCod_JUBILADO", "Codigo de Articulos", "JUBILADOS:", "V_MA_ARTICULOS"},
    {17, "INGCod_BAJADALANCHA", "Codigo de Articulos", "BAJADA LANCHA:", "V_MA_ARTICULOS"},
    {18, "INGCod_Excedentes", "Codigo de Articulos", "DIAS EXCEDENTES:", "V_MA_ARTICULOS"},
    {22, "INGCod_Adicional", "Codigo de Articulos", "ADICIONAL:", "V_MA_ARTICULOS"},
    {21, "HOTEL_CANTHAB", "Cantidad de Parcelas", "PARCELAS:", ""},
    {26, "ingEmail_Parques", "Email Para Parques nacionales", "", ""},
    {27, "ING_CLAVEVaciarBase", "Contraseña Para Vaciar Base", "", ""},
};

// The description labels, by index, and the article-code box each belongs to.
const char* const kDescripciones[6] = {"INGCod_MAYOR",        "INGCod_MENOR",      "INGCod_JUBILADO",
                                       "INGCod_BAJADALANCHA", "INGCod_Excedentes", "INGCod_Adicional"};

QString texto(const char* s) { return QString::fromUtf8(s); }

// How the form shows an amount: two decimals, thousands grouped.
QString FormatoMostrado(qint64 diezMilesimos) {
    int ancho = 0;
    return FmtDiezMilesimos(diezMilesimos, 2, true, ancho);
}

// How a typed amount is stored: exactly the program's decimals ("CantidadDecimales", else the locale's
// currency decimals), halves to even as the amount formatter rounds, no thousands separator. Throws for an
// amount that those decimals would carry past the currency's range.
QString FormatoGuardado(qint64 diezMilesimos) {
    int ancho = 0;
    return FmtDiezMilesimos(diezMilesimos, -1, false, ancho);
}

// The amount a text denotes, read by the rule of where it comes from (the stored setting or the operator's
// typing); nothing for a text that is no amount, which the box then keeps as it is instead of turning it
// into 0, nor for a typed one that the stored decimals would carry past the currency's range: it could not
// be stored. A stored one the save leaves as it was loaded.
std::optional<qint64> Importe(const QString& valor, bool guardado) {
    try {
        const qint64 importe = guardado ? DiezMilesimosGuardados(valor) : DiezMilesimosTecleados(valor);
        if (!guardado) FormatoGuardado(importe);
        return importe;
    } catch (const core::AppError&) {
        return std::nullopt;
    }
}

// The box as the operator finds it on the form: its label and its frames ("JUBILADOS (LOCALES  - ACAMPE,
// Diurno)"); the same label stands in several frames.
QString NombreDeCaja(const QLineEdit* caja) {
    const int indice = caja->property(ui::kIndex).toInt();
    for (const FilaIngreso& f : kFilas) {
        if (f.index != indice) continue;
        QString etiqueta = texto(f.etiqueta);
        if (etiqueta.endsWith(u':')) etiqueta.chop(1);
        return etiqueta + QStringLiteral(" (") + texto(f.marco).replace(u'|', QStringLiteral(", ")) + u')';
    }
    return caja->property(ui::kDataField).toString();
}

// A focus that leaves for another window (a message box included) is not the operator leaving the box.
bool SalidaVerdadera(const QEvent* evento) {
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(evento)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

void AvisarAlOperador(const QString& mensaje) {
    ui::interaction().messageBox(mensaje, ui::kOkOnly | ui::kExclamation,
                                 QStringLiteral("Aviso al Operador"));
}

QColor ColorDe(qint32 rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

void Pintar(QLineEdit* caja, const QColor& fondo, const QColor& letra) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

// The list of articles F5 shows when no other lookup is installed.
std::optional<QString> ListaArticulos(QWidget* padre, const QString& tabla, const QString& columnaClave,
                                      const QString& condicion) {
    QDialog dialogo(padre);
    dialogo.setWindowTitle(QStringLiteral("Consulta"));
    auto* capa = new QVBoxLayout(&dialogo);
    auto* lista = new QListWidget(&dialogo);
    capa->addWidget(lista);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    capa->addWidget(botones);
    ui::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    ui::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    ui::connect(lista, &QListWidget::itemActivated, &dialogo, &QDialog::accept);
    ado::RecordsetPtr rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT ") + columnaClave + QStringLiteral(", DESCRIPCION FROM ") +
                             tabla + QStringLiteral(" WHERE") + condicion + QStringLiteral(" ORDER BY ") +
                             columnaClave,
                         rs);
    while (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
        const QString clave = qinw::util().SinNulo(rs->fields(0).value()).trimmed();
        auto* item = new QListWidgetItem(clave + QStringLiteral(" - ") +
                                         qinw::util().SinNulo(rs->fields(1).value()).trimmed());
        item->setData(Qt::UserRole, clave);
        lista->addItem(item);
        rs->moveNext();
    }
    if (dialogo.exec() != QDialog::Accepted || !lista->currentItem()) return std::nullopt;
    return lista->currentItem()->data(Qt::UserRole).toString();
}

} // namespace

void frmConfigAppIngresos::setBuscador(Buscador b) { buscador() = std::move(b); }

frmConfigAppIngresos::frmConfigAppIngresos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConfigAppIngresos"));
    setWindowTitle(QStringLiteral("Configuracion App Kovo Infresos"));
    ui::withoutMinimiseOrMaximise(*this);
    setModal(true);
    construir();
    AsignarIcono(this);
    qinw::util().PrepararFormulario(this, 0);
    CargarCfg();
    AplicarEstilo(this, true);
}

void frmConfigAppIngresos::construir() {
    for (int i = 0; i < 28; ++i) txtfields << nullptr;
    for (int i = 0; i < 6; ++i) {
        auto* l = ui::named<QLabel>(this, "Label26", QStringLiteral("..."));
        l->setProperty(ui::kIndex, i);
        l->setProperty(ui::kDataField, texto(kDescripciones[i]));
        Label26 << l;
    }
    auto* capa = new QVBoxLayout(this);
    // The frames three to a row, so that the form fits a 1366-pixel screen.
    auto* columnas = new QGridLayout;
    capa->addLayout(columnas);
    int marcosPuestos = 0;
    QHash<QString, QGridLayout*> marcos;
    QHash<QString, QGroupBox*> cajasMarco;
    auto marco = [&](const QString& nombre) -> QGridLayout* {
        if (QGridLayout* g = marcos.value(nombre)) return g;
        const QStringList partes = nombre.split(u'|');
        auto* grupo = new QGroupBox(partes.last(), this);
        auto* g = new QGridLayout(grupo);
        if (partes.size() > 1) {
            QGridLayout* exterior = marcos.value(partes.first());
            exterior->addWidget(grupo, exterior->rowCount(), 0, 1, 3);
        } else {
            columnas->addWidget(grupo, marcosPuestos / 3, marcosPuestos % 3, Qt::AlignTop);
            ++marcosPuestos;
        }
        marcos.insert(nombre, g);
        cajasMarco.insert(nombre, grupo);
        return g;
    };
    for (const FilaIngreso& f : kFilas) {
        QGridLayout* g = marco(texto(f.marco));
        auto* caja = ui::named<QLineEdit>(this, "txtfields");
        caja->setProperty(ui::kIndex, f.index);
        caja->setProperty(ui::kDataField, texto(f.clave));
        caja->setProperty(ui::kTag, texto(f.tag));
        if (f.index < 26) caja->setAlignment(Qt::AlignRight);
        // Safe form of a secret shown in the clear: the emptying password is masked as it is typed.
        if (f.index == 27) caja->setEchoMode(QLineEdit::Password);
        caja->installEventFilter(this);
        txtfields[f.index] = caja;
        const int fila = g->rowCount();
        if (*f.etiqueta) g->addWidget(new QLabel(texto(f.etiqueta)), fila, 0);
        g->addWidget(caja, fila, 1);
        if (texto(f.tag) == kArticulos) g->addWidget(descripcion(texto(f.clave)), fila, 2);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdGrabar = ui::named<QPushButton>(this, "cmdGrabar", QStringLiteral("&Grabar"));
    cmdCancelar = ui::named<QPushButton>(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    cmdGrabar->setAutoDefault(false);
    cmdCancelar->setAutoDefault(false);
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdCancelar);
    capa->addLayout(botones);
    ui::connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    ui::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

QLineEdit* frmConfigAppIngresos::campo(const QString& clave) const {
    const int i = qinw::controles().IndicePorCampo(clave, txtfields);
    return i < 0 ? nullptr : static_cast<QLineEdit*>(txtfields[i]);
}

QLabel* frmConfigAppIngresos::descripcion(const QString& clave) const {
    const int i = qinw::controles().IndicePorCampo(clave, Label26);
    return i < 0 ? nullptr : static_cast<QLabel*>(Label26[i]);
}

void frmConfigAppIngresos::refrescarDescripcion(QLineEdit* caja) {
    QLabel* etiqueta = descripcion(caja->property(ui::kDataField).toString());
    if (!etiqueta) return;
    const QString codigo = caja->text().trimmed();
    QString desc;
    if (!codigo.isEmpty())
        desc = qinw::util().SinNulo(gDB().DatosTabla(kArticulos, codigo, QStringLiteral("Descripcion"),
                                                     QStringLiteral("IdArticulo"), 8, {}, true, true));
    etiqueta->setText(desc);
}

bool frmConfigAppIngresos::muestraSuImporte(const QLineEdit* caja) const {
    const auto it = importes_.constFind(caja);
    return it != importes_.constEnd() && !caja->isModified() && caja->text() == it->mostrado;
}

bool frmConfigAppIngresos::sinTocar(const QLineEdit* caja) const {
    return muestraSuImporte(caja) && importes_.value(caja).cargado;
}

QString frmConfigAppIngresos::textoDe(const QLineEdit* caja) const {
    return muestraSuImporte(caja) ? importes_.value(caja).texto : caja->text();
}

void frmConfigAppIngresos::cargarImporte(QLineEdit* caja, const QString& valor) {
    // A stored value that is no amount is shown as stored, and stored again as it is while untouched.
    const std::optional<qint64> importe = Importe(valor, true);
    const QString mostrado = importe ? FormatoMostrado(*importe) : valor;
    importes_.insert(caja, {valor, true, mostrado});
    rechazados_.remove(caja);
    caja->setText(mostrado);
}

bool frmConfigAppIngresos::leerTecleado(QLineEdit* caja) {
    if (muestraSuImporte(caja)) return true;
    const QString tecleado = caja->text();
    const std::optional<qint64> importe = Importe(tecleado, false);
    if (!importe) {
        // Kept as it is, for the operator to see and mend; the amount held before is no longer the box's.
        importes_.remove(caja);
        return false;
    }
    const QString mostrado = FormatoMostrado(*importe);
    importes_.insert(caja, {tecleado, false, mostrado});
    rechazados_.remove(caja);
    caja->setText(mostrado);
    return true;
}

void frmConfigAppIngresos::CargarCfg() {
    // What the database refuses to give is said once, and those settings are left as stored by the save.
    CargaCfg carga;
    for (QWidget* w : txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        QString valor = Cfg(caja->property(ui::kDataField).toString());
        // A masked blank would read as a stored password.
        if (caja->echoMode() == QLineEdit::Password && valor.trimmed().isEmpty()) valor.clear();
        caja->setText(valor);
        const QString tag = caja->property(ui::kTag).toString();
        if (tag.isEmpty()) continue;
        if (tag == kPrecio) {
            cargarImporte(caja, valor);
        } else {
            const DB_Dll::RechazosCallados callados(gDB());
            refrescarDescripcion(caja);
            if (const auto& rechazo = callados.Rechazo())
                carga.Anotar(QStringLiteral("las descripciones de los artículos"), rechazo->description(),
                             false);
        }
    }
    noLeidas_ = ClavesNoLeidas(carga);
    if (carga.Externa()) carga.Avisar();
    cargado_ = true;
}

void frmConfigAppIngresos::cmdGrabar_Click() {
    // Pressed again while its save runs, it starts no second save inside the first.
    if (grabando_.running()) return;
    bool grabado = false;
    {
        const auto enCurso = grabando_.run();
        grabado = grabar();
    }
    // Hidden only once the save is over, as "&Cancelar" hides it.
    if (grabado) cmdCancelar_Click();
}

bool frmConfigAppIngresos::grabar() {
    // Every amount is read before anything is written: one that is not an amount stores nothing at all. A
    // box the operator did not type into stores the text it loaded, so a save never rewrites what nobody
    // changed; a typed amount is stored with exactly the program's decimals.
    QList<std::pair<QLineEdit*, QString>> valores;
    QSet<const QLineEdit*> importes;
    QStringList noSonImportes;
    for (QWidget* w : txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        if (noLeidas_.Contiene(caja->property(ui::kDataField).toString())) continue;
        if (caja->property(ui::kTag).toString() != kPrecio) {
            valores.append({caja, caja->text()});
            continue;
        }
        importes.insert(caja);
        if (sinTocar(caja))
            valores.append({caja, importes_.value(caja).texto});
        else if (const auto importe = Importe(textoDe(caja), false))
            valores.append({caja, FormatoGuardado(*importe)});
        else
            noSonImportes << NombreDeCaja(caja) + QStringLiteral(": ") + caja->text();
    }
    if (!noSonImportes.isEmpty()) {
        AvisarAlOperador(QStringLiteral("No se grabó ningún dato. Estos valores no son importes:") +
                         core::kCrLf + noSonImportes.join(core::kCrLf));
        return false;
    }

    // Every setting is stored, or none: a refusal or a lost link leaves them all as they were, and the form
    // stays open with what the operator typed.
    QList<std::pair<QString, QString>> opciones;
    for (const auto& [caja, valor] : valores)
        opciones.append({caja->property(ui::kDataField).toString(), valor});
    QString motivo;
    if (!GrabarOpcionesJuntas(QStringLiteral("Grabar ingresos"),
                              QStringLiteral("la configuración de la APP Ingresos"), opciones, motivo)) {
        // Left at the lost link's question, which said that nothing was stored.
        if (!motivo.isEmpty()) AvisarAlOperador(motivo);
        return false;
    }
    // Shown as the load shows a stored amount, so every opening looks the same.
    for (const auto& [caja, valor] : valores)
        if (importes.contains(caja)) cargarImporte(caja, valor.trimmed());
    // Settings left as stored are named.
    if (!noLeidas_.Vacia())
        AvisarAlOperador(QStringLiteral("No se grabaron estas opciones, que no se pudieron leer al cargar y "
                                        "conservan el valor guardado: ") +
                         noLeidas_.Ordenadas().join(QStringLiteral(", ")) + u'.');
    return true;
}

void frmConfigAppIngresos::cmdCancelar_Click() {
    // A save under way hides the form itself once stored.
    if (!grabando_.running()) hide();
}

void frmConfigAppIngresos::avisarNoImporte(QLineEdit* caja, const QEvent* salida) {
    // Only the operator leaving the box, not a window coming over it.
    if (!SalidaVerdadera(salida)) return;
    // One message per refusal: a text already named is not named again when the box is passed through
    // unchanged, and a click or the mnemonic on "&Grabar", which takes the focus before it saves, leaves the
    // naming to the save, which names every box.
    const QString texto = caja->text();
    const bool yaDicho = !caja->isModified() && rechazados_.value(caja) == texto;
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(salida)->reason();
    const bool alGrabar = QApplication::focusWidget() == cmdGrabar &&
                          (razon == Qt::MouseFocusReason || razon == Qt::ShortcutFocusReason);
    rechazados_.insert(caja, texto);
    caja->setModified(false);
    if (yaDicho || alGrabar) return;
    AvisarAlOperador(u'"' + texto + QStringLiteral("\" no es un importe válido para ") + NombreDeCaja(caja) +
                     u'.');
}

void frmConfigAppIngresos::BuscarArticulo() {
    if (CampoConFoco < 0 || CampoConFoco >= txtfields.size()) return;
    auto* caja = static_cast<QLineEdit*>(txtfields[CampoConFoco]);
    // Only the article codes have a lookup; price, plot, e-mail and password boxes have none.
    if (caja->property(ui::kTag).toString() != kArticulos) return;
    const QString condicion = QStringLiteral(" Presentacion = 'APP'");
    std::optional<QString> elegido =
        buscador() ? buscador()(kArticulos, QStringLiteral("IDARTICULO"), condicion)
                   : ListaArticulos(this, kArticulos, QStringLiteral("IDARTICULO"), condicion);
    caja->setText(elegido.value_or(QString()).trimmed());
    refrescarDescripcion(caja);
    qinw::controles().PasarAlSiguiente(caja);
}

void frmConfigAppIngresos::showEvent(QShowEvent* evento) try {
    // Loaded on the first opening only: every way out hides the form, and a later opening shows the boxes
    // as they were left, unsaved edits included.
    if (!evento->spontaneous() && !cargado_) CargarCfg();
    QDialog::showEvent(evento);
} catch (const ui::ProgramEnded&) {}

void frmConfigAppIngresos::keyPressEvent(QKeyEvent* evento) try {
    if (evento->key() == Qt::Key_Escape) {
        cmdCancelar_Click();
        return;
    }
    if (evento->key() == Qt::Key_F5) {
        BuscarArticulo();
        return;
    }
    QDialog::keyPressEvent(evento);
} catch (const ui::ProgramEnded&) {}

bool frmConfigAppIngresos::eventFilter(QObject* objeto, QEvent* evento) try {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (caja && txtfields.contains(caja)) {
        if (evento->type() == QEvent::FocusIn) {
            CampoConFoco = caja->property(ui::kIndex).toInt();
            Pintar(caja, ColorDe(gPrecarga.CFondo), ColorDe(gPrecarga.CLetra));
        } else if (evento->type() == QEvent::FocusOut) {
            Pintar(caja, Qt::white, Qt::black);
            if (caja->property(ui::kTag).toString() == kPrecio && !leerTecleado(caja))
                avisarNoImporte(caja, evento);
        } else if (evento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(evento);
            if (tecla->key() == Qt::Key_F5 || tecla->key() == Qt::Key_Escape) {
                keyPressEvent(const_cast<QKeyEvent*>(tecla));
                return true;
            }
            if (qinw::controles().EsTeclaAvance(tecla->key())) {
                qinw::controles().PasarAlSiguiente(caja);
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace kv
