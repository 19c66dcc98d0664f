#include "settings/DisposicionColumnas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <iterator>

namespace settings {

namespace {

int alturaPara(QLayoutItem* item, int ancho) {
    if (item->hasHeightForWidth()) return std::max(item->heightForWidth(ancho), item->minimumSize().height());
    return item->sizeHint().height();
}

constexpr int kFlagsTexto = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr int kFlagsMedida = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

DisposicionColumnas::DisposicionColumnas(QWidget* padre, int anchoColumna)
    : QLayout(padre), anchoColumna_(anchoColumna) {}

DisposicionColumnas::~DisposicionColumnas() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void DisposicionColumnas::agregarCampo(QWidget* campo) {
    addChildWidget(campo);
    elementos_.append({new QWidgetItem(campo), false});
    invalidate();
}

void DisposicionColumnas::agregarFilaEntera(QWidget* w) {
    addChildWidget(w);
    elementos_.append({new QWidgetItem(w), true});
    invalidate();
}

void DisposicionColumnas::agregarCampo(QLayout* campo) {
    addChildLayout(campo);
    elementos_.append({campo, false});
    invalidate();
}

void DisposicionColumnas::agregarFilaEntera(QLayout* campo) {
    addChildLayout(campo);
    elementos_.append({campo, true});
    invalidate();
}

void DisposicionColumnas::addItem(QLayoutItem* item) { elementos_.append({item, false}); }

int DisposicionColumnas::count() const { return int(elementos_.size()); }

QLayoutItem* DisposicionColumnas::itemAt(int index) const {
    return index >= 0 && index < elementos_.size() ? elementos_[index].item : nullptr;
}

QLayoutItem* DisposicionColumnas::takeAt(int index) {
    if (index < 0 || index >= elementos_.size()) return nullptr;
    return elementos_.takeAt(index).item;
}

Qt::Orientations DisposicionColumnas::expandingDirections() const { return {}; }

bool DisposicionColumnas::hasHeightForWidth() const { return true; }

int DisposicionColumnas::heightForWidth(int ancho) const {
    // Asked again and again for the same widths while a page settles: kept until the layout changes.
    for (const Medida& m : medidas_)
        if (m.ancho == ancho) return m.alto;
    Medida& nueva = medidas_[proximaMedida_];
    proximaMedida_ = (proximaMedida_ + 1) % int(std::size(medidas_));
    nueva.alto = disponer(QRect(0, 0, ancho, 0), false);
    nueva.ancho = ancho;
    return nueva.alto;
}

void DisposicionColumnas::invalidate() {
    for (Medida& m : medidas_) m.ancho = -1;
    QLayout::invalidate();
}

QSize DisposicionColumnas::sizeHint() const {
    // Two columns when nothing says otherwise; the page gives the real width.
    const QMargins m = contentsMargins();
    const int ancho = 2 * anchoColumna_ + spacing() + m.left() + m.right();
    return {ancho, heightForWidth(ancho)};
}

QSize DisposicionColumnas::minimumSize() const {
    const QMargins m = contentsMargins();
    int ancho = 0;
    for (const Elemento& e : elementos_)
        if (!e.item->isEmpty()) ancho = std::max(ancho, e.item->minimumSize().width());
    ancho = std::min(ancho, anchoColumna_) + m.left() + m.right();
    return {ancho, m.top() + m.bottom()};
}

void DisposicionColumnas::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    disponer(rect, true);
}

int DisposicionColumnas::columnasPara(int ancho) const {
    const int paso = anchoColumna_ + spacing();
    return std::max(1, (ancho + spacing()) / std::max(1, paso));
}

int DisposicionColumnas::disponer(const QRect& rect, bool aplicar) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int hueco = std::max(0, spacing());
    const int columnas = columnasPara(area.width());
    const int anchoCelda = std::max(1, (area.width() - (columnas - 1) * hueco) / columnas);

    int y = area.top();
    int columna = 0;
    int altoFila = 0;
    auto cerrarFila = [&] {
        if (columna == 0) return;
        y += altoFila + hueco;
        columna = 0;
        altoFila = 0;
    };
    // A row's cells share its height, so the row is placed once it is complete.
    QList<QLayoutItem*> fila;
    auto ubicarFila = [&] {
        for (int i = 0; i < fila.size(); ++i)
            fila[i]->setGeometry(QRect(area.left() + i * (anchoCelda + hueco), y, anchoCelda, altoFila));
        fila.clear();
    };
    for (const Elemento& e : elementos_) {
        if (e.item->isEmpty()) continue;
        if (e.filaEntera) {
            if (aplicar) ubicarFila();
            cerrarFila();
            const int alto = alturaPara(e.item, area.width());
            if (aplicar) e.item->setGeometry(QRect(area.left(), y, area.width(), alto));
            y += alto + hueco;
            continue;
        }
        altoFila = std::max(altoFila, alturaPara(e.item, anchoCelda));
        if (aplicar) fila << e.item;
        if (++columna == columnas) {
            if (aplicar) ubicarFila();
            cerrarFila();
        }
    }
    if (aplicar) ubicarFila();
    cerrarFila();
    if (y > area.top()) y -= hueco;
    return y - rect.top() + m.bottom();
}

CasillaAjustable::CasillaAjustable(const QString& texto, QWidget* padre) : QCheckBox(texto, padre) {
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

void CasillaAjustable::vigentes() const {
    if (textoMedido_ == text()) return;
    textoMedido_ = text();
    anchoNatural_ = -1;
    for (Alto& a : altos_) a.ancho = -1;
}

void CasillaAjustable::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) {
        indicador_ = -1;
        anchoNatural_ = -1;
        for (Alto& a : altos_) a.ancho = -1;
    }
    QCheckBox::changeEvent(evento);
}

int CasillaAjustable::anchoIndicador() const {
    if (indicador_ >= 0) return indicador_;
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    indicador_ = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opcion, this) +
                 style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opcion, this) + 2;
    return indicador_;
}

bool CasillaAjustable::hasHeightForWidth() const { return true; }

int CasillaAjustable::heightForWidth(int ancho) const {
    vigentes();
    for (const Alto& a : altos_)
        if (a.ancho == ancho) return a.alto;
    Alto& nuevo = altos_[proximoAlto_];
    proximoAlto_ = (proximoAlto_ + 1) % int(std::size(altos_));
    nuevo.alto = medirAlto(ancho);
    nuevo.ancho = ancho;
    return nuevo.alto;
}

int CasillaAjustable::medirAlto(int ancho) const {
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const int indicador = style()->pixelMetric(QStyle::PM_IndicatorHeight, &opcion, this);
    const int anchoTexto = std::max(1, ancho - anchoIndicador());
    const QRect texto = fontMetrics().boundingRect(QRect(0, 0, anchoTexto, INT_MAX), kFlagsMedida, text());
    return std::max(indicador, texto.height()) + 2;
}

QSize CasillaAjustable::sizeHint() const {
    vigentes();
    if (anchoNatural_ < 0) anchoNatural_ = fontMetrics().horizontalAdvance(text());
    const int ancho = anchoIndicador() + anchoNatural_ + 2;
    return {ancho, heightForWidth(ancho)};
}

QSize CasillaAjustable::minimumSizeHint() const {
    // The height of one line: the layout asks heightForWidth for the height at the width it gives.
    const QSize preferido = sizeHint();
    return {std::min(preferido.width(), anchoIndicador() + 80), preferido.height()};
}

void CasillaAjustable::paintEvent(QPaintEvent*) {
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QRect indicador = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcion, this);
    QStyleOptionButton caja = opcion;
    caja.rect = QRect(indicador.left(), (height() - indicador.height()) / 2, indicador.width(),
                      indicador.height());
    pintor.drawPrimitive(QStyle::PE_IndicatorCheckBox, caja);
    const QRect texto = rect().adjusted(anchoIndicador(), 0, 0, 0);
    pintor.drawItemText(texto, kFlagsTexto, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect foco;
        foco.initFrom(this);
        foco.rect = texto;
        pintor.drawPrimitive(QStyle::PE_FrameFocusRect, foco);
    }
}

// The box and its caption answer a click, as with any check box; the empty rest of the cell does not.
bool CasillaAjustable::hitButton(const QPoint& punto) const {
    const QRect area = rect().adjusted(anchoIndicador(), 0, 0, 0);
    const QRect texto = fontMetrics().boundingRect(area, kFlagsTexto, text());
    return QRect(0, 0, anchoIndicador(), height()).contains(punto) || texto.contains(punto);
}

namespace {

// A caption's place in its field. Its box layout asks each item both its height and its least height for
// a width; a wrapping caption answers both with the same costly measure, which the item keeps only for
// the first. When nothing bounds the caption's height the two are one value: the kept one serves both.
class ItemEtiqueta : public QWidgetItemV2 {
public:
    using QWidgetItemV2::QWidgetItemV2;
    int minimumHeightForWidth(int ancho) const override {
        const QWidget* w = widget();
        if (w && !w->layout() && w->minimumHeight() == 0 && w->maximumHeight() == QWIDGETSIZE_MAX)
            return heightForWidth(ancho);
        return QWidgetItemV2::minimumHeightForWidth(ancho);
    }
};

class CapaCampo : public QHBoxLayout {
public:
    void agregarEtiqueta(QLabel* etiqueta, int estiramiento) {
        addChildWidget(etiqueta);
        addItem(new ItemEtiqueta(etiqueta));
        setStretch(count() - 1, estiramiento);
    }
};

}  // namespace

QLayout* campoConEtiqueta(QLabel* etiqueta, QWidget* valor, int anchoValor, bool filaEntera) {
    auto* capa = new CapaCampo;
    capa->setContentsMargins(0, 0, 0, 0);
    QSizePolicy ajustable(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ajustable.setHeightForWidth(true);
    etiqueta->setSizePolicy(ajustable);
    etiqueta->setWordWrap(true);
    valor->setMinimumWidth(anchoValor);
    valor->setSizePolicy(QSizePolicy::Expanding, valor->sizePolicy().verticalPolicy());
    // In a cell the caption keeps the larger share; across a whole row the value does.
    capa->agregarEtiqueta(etiqueta, filaEntera ? 1 : 3);
    capa->addWidget(valor, filaEntera ? 3 : 2);
    return capa;
}

}  // namespace settings
