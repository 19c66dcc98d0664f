#include "settings/DisposicionColumnas.h"

#include "platform/ui/Interaction.h"
#include "settings/MedidaTexto.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

namespace settings {

namespace {

int alturaPara(QLayoutItem* item, int ancho) {
    if (item->hasHeightForWidth()) return std::max(item->heightForWidth(ancho), item->minimumSize().height());
    return item->sizeHint().height();
}

// Whether the style lays the widget's item out on the widget's own rectangle, so that the item answers
// the widget's heights unchanged (some styles give some controls margins of their own around them).
bool itemSobreElWidget(QWidget* w, QStyle::SubElement elemento) {
    QStyleOption opcion;
    opcion.initFrom(w);
    opcion.rect.setRect(0, 0, 32768, 32768);
    const QRect rectItem = w->style()->subElementRect(elemento, &opcion, w);
    return !rectItem.isValid() || rectItem == opcion.rect;
}

// The columns of a frame whose item answers a height for a width as QWidgetItem works it out from the
// frame's layout: the layout's height for the width within the frame's margins (`margenes`), plus those
// margins, raised to the frame's least height. Null for anything else, a frame bounded in height
// included.
const DisposicionColumnas* columnasDeMarco(QLayoutItem* item, QMargins& margenes) {
    auto* caja = qobject_cast<QGroupBox*>(item->widget());
    auto* interno = caja ? dynamic_cast<DisposicionColumnas*>(caja->layout()) : nullptr;
    if (!interno || !item->hasHeightForWidth() || caja->maximumHeight() != QWIDGETSIZE_MAX ||
        !itemSobreElWidget(caja, QStyle::SE_GroupBoxLayoutItem))
        return nullptr;
    caja->ensurePolished();
    margenes = caja->contentsMargins();
    return interno;
}

// At most the height of a frame laid out in columns for a width, measured only until it passes
// `tope`; -1 when it cannot be known that way.
int cotaDeMarco(QLayoutItem* item, int ancho, int tope) {
    QMargins m;
    const DisposicionColumnas* interno = columnasDeMarco(item, m);
    if (!interno) return -1;
    const int verticales = m.top() + m.bottom();
    return interno->alturaHasta(ancho - m.left() - m.right(), tope - verticales) + verticales;
}

// At most what alturaPara answers for an item and a width, known without wrapping any caption: the
// height of an item that does not depend on its width, the tallest such box beside a caption, a wrapping
// check box's own box, a frame's rows of those (measured until past `tope`); 0 when nothing cheap is known.
int alturaMinimaDe(QLayoutItem* item, int ancho, int tope) {
    auto* caja = qobject_cast<QBoxLayout*>(item->layout());
    if (caja &&
        (caja->direction() == QBoxLayout::LeftToRight || caja->direction() == QBoxLayout::RightToLeft)) {
        // A row of items that wraps is at least as tall as each of its items; those that do not wrap
        // answer their size hint's height whatever the width. Whether it wraps is asked of its items:
        // the layout itself would measure everything it holds to answer.
        int alto = 0;
        bool ajusta = false;
        for (int i = 0; i < caja->count(); ++i) {
            QLayoutItem* hijo = caja->itemAt(i);
            if (hijo->layout()) return 0;
            if (hijo->hasHeightForWidth())
                ajusta = true;
            else if (!hijo->isEmpty())
                alto = std::max(alto, hijo->sizeHint().height());
        }
        return ajusta ? alto : item->sizeHint().height();
    }
    if (!item->hasHeightForWidth()) return item->sizeHint().height();
    QWidget* w = item->widget();
    if (!w) return 0;
    int alto = 0;
    QMargins m;
    if (const DisposicionColumnas* interno = columnasDeMarco(item, m)) {
        const int verticales = m.top() + m.bottom();
        alto = interno->alturaMinima(ancho - m.left() - m.right(), tope - verticales) + verticales;
    } else if (auto* casilla = dynamic_cast<CasillaAjustable*>(w);
               casilla && itemSobreElWidget(casilla, QStyle::SE_CheckBoxLayoutItem)) {
        alto = casilla->alturaMinima();
    } else {
        return 0;
    }
    // The widget's item keeps its answer within the widget's least and greatest heights.
    return std::min(std::max(alto, w->minimumHeight()), w->maximumHeight());
}

constexpr int kFlagsTexto = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr int kFlagsMedida = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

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

void DisposicionColumnas::agregarFilaQueCrece(QWidget* w) {
    addChildWidget(w);
    elementos_.append({new QWidgetItem(w), true, true});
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

int DisposicionColumnas::heightForWidth(int ancho) const try {
    // Asked again and again for the same widths while a page settles: kept until the layout changes.
    for (const Medida& m : medidas_)
        if (m.ancho == ancho) return m.alto;
    Medida& nueva = medidas_[proximaMedida_];
    proximaMedida_ = (proximaMedida_ + 1) % int(std::size(medidas_));
    nueva.alto = disponer(QRect(0, 0, ancho, 0), false);
    nueva.ancho = ancho;
    return nueva.alto;
} catch (const ui::ProgramEnded&) {
    return -1;
}

void DisposicionColumnas::invalidate() {
    for (Medida& m : medidas_) m.ancho = -1;
    QLayout::invalidate();
}

int DisposicionColumnas::anchoPreferido() const {
    // Two columns when nothing says otherwise; the page gives the real width.
    const QMargins m = contentsMargins();
    return 2 * anchoColumna_ + spacing() + m.left() + m.right();
}

QSize DisposicionColumnas::sizeHint() const try {
    const int ancho = anchoPreferido();
    return {ancho, heightForWidth(ancho)};
} catch (const ui::ProgramEnded&) {
    return {};
}

int DisposicionColumnas::alturaHasta(int ancho, int tope) const {
    for (const Medida& m : medidas_)
        if (m.ancho == ancho) return m.alto;
    // A long page passes the bound on its boxes alone: then no caption needs wrapping to know it.
    const int minima = alturaMinima(ancho, tope);
    if (minima > tope) return minima;
    const int alto = disponer(QRect(0, 0, ancho, 0), false, tope);
    // Only a complete measure is the height for that width.
    if (alto <= tope) {
        Medida& nueva = medidas_[proximaMedida_];
        proximaMedida_ = (proximaMedida_ + 1) % int(std::size(medidas_));
        nueva.alto = alto;
        nueva.ancho = ancho;
    }
    return alto;
}

int DisposicionColumnas::alturaMinima(int ancho, int tope) const {
    return disponer(QRect(0, 0, ancho, 0), false, tope, Altura::Minima);
}

QSize DisposicionColumnas::minimumSize() const {
    const QMargins m = contentsMargins();
    // A cell wider than a column answers a column, the fields then taking one column less; a row of its
    // own answers all it needs (a denomination and its quantity side by side): answered narrower, the
    // frame that holds the row was made narrower than the row, and its right part was cut away.
    int ancho = 0;
    for (const Elemento& e : elementos_)
        if (!e.item->isEmpty()) {
            const int minimo = e.item->minimumSize().width();
            ancho = std::max(ancho, e.filaEntera ? minimo : std::min(minimo, anchoColumna_));
        }
    ancho += m.left() + m.right();
    return {ancho, m.top() + m.bottom()};
}

void DisposicionColumnas::setGeometry(const QRect& rect) try {
    QLayout::setGeometry(rect);
    // A page is at least as tall as its scrolling area shows: what its fields leave below goes to the
    // growing rows.
    const bool creciente =
        std::any_of(elementos_.begin(), elementos_.end(), [](const Elemento& e) { return e.crece; });
    disponer(rect, true, INT_MAX, Altura::Exacta,
             creciente ? std::max(0, rect.height() - heightForWidth(rect.width())) : 0);
} catch (const ui::ProgramEnded&) {}

int DisposicionColumnas::columnasPara(int ancho) const {
    const int paso = anchoColumna_ + spacing();
    return std::max(1, (ancho + spacing()) / std::max(1, paso));
}

int DisposicionColumnas::disponer(const QRect& rect, bool aplicar, int tope, Altura altura, int sobra) const {
    const QMargins m = contentsMargins();
    int crecen = 0;
    if (sobra > 0)
        for (const Elemento& e : elementos_) crecen += e.crece && !e.item->isEmpty() ? 1 : 0;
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
    // The final height is at least the rows placed so far (heights only grow).
    auto pasado = [&] { return y > area.top() && y - hueco - rect.top() + m.bottom() > tope; };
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
            const int hecho = y - rect.top() + m.bottom();
            if (tope != INT_MAX && altura == Altura::Exacta) {
                // A frame taller than what is left to the bound ends the measure without measuring it whole.
                const int cota = cotaDeMarco(e.item, area.width(), tope - hecho);
                if (cota > tope - hecho) return hecho + cota;
            }
            int alto = altura == Altura::Minima ? alturaMinimaDe(e.item, area.width(), tope - hecho)
                                                : alturaPara(e.item, area.width());
            if (e.crece && crecen > 0) {
                // Shared out evenly, the last growing row taking what the division leaves.
                const int parte = sobra / crecen--;
                alto += parte;
                sobra -= parte;
            }
            if (aplicar) e.item->setGeometry(QRect(area.left(), y, area.width(), alto));
            y += alto + hueco;
            if (pasado()) break;
            continue;
        }
        altoFila = std::max(altoFila, altura == Altura::Minima ? alturaMinimaDe(e.item, anchoCelda, tope)
                                                               : alturaPara(e.item, anchoCelda));
        if (aplicar) fila << e.item;
        if (++columna == columnas) {
            if (aplicar) ubicarFila();
            cerrarFila();
            if (pasado()) break;
        }
    }
    if (aplicar) ubicarFila();
    cerrarFila();
    if (y > area.top()) y -= hueco;
    return y - rect.top() + m.bottom();
}

QSize AreaDePagina::sizeHint() const try {
    QWidget* contenido = widget();
    auto* columnas = contenido ? dynamic_cast<DisposicionColumnas*>(contenido->layout()) : nullptr;
    if (!columnas || !widgetResizable() || verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        return QScrollArea::sizeHint();
    // What QScrollArea::sizeHint answers: the contents' size hint (as their layout gives it) and the
    // frame, bounded to 36 by 24 lines. Only the height up to the bound is measured.
    contenido->ensurePolished();
    const int marco = 2 * frameWidth();
    const int linea = fontMetrics().height();
    const QMargins margenes = contenido->contentsMargins();
    const int ancho = columnas->anchoPreferido() + margenes.left() + margenes.right();
    const int verticales = margenes.top() + margenes.bottom();
    const int alto = columnas->alturaHasta(ancho, 24 * linea - marco - verticales);
    return QSize(marco + ancho, marco + alto + verticales).boundedTo(QSize(36 * linea, 24 * linea));
} catch (const ui::ProgramEnded&) {
    return {};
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
    medida_.reset();
    for (Alto& a : altos_) a.ancho = -1;
}

void CasillaAjustable::changeEvent(QEvent* evento) try {
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) {
        indicador_ = -1;
        anchoNatural_ = -1;
        medida_.reset();
        for (Alto& a : altos_) a.ancho = -1;
    }
    QCheckBox::changeEvent(evento);
} catch (const ui::ProgramEnded&) {}

int CasillaAjustable::anchoIndicador() const {
    if (indicador_ >= 0) return indicador_;
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    indicador_ = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opcion, this) +
                 style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opcion, this) + 2;
    return indicador_;
}

bool CasillaAjustable::hasHeightForWidth() const { return true; }

int CasillaAjustable::heightForWidth(int ancho) const try {
    vigentes();
    for (const Alto& a : altos_)
        if (a.ancho == ancho) return a.alto;
    Alto& nuevo = altos_[proximoAlto_];
    proximoAlto_ = (proximoAlto_ + 1) % int(std::size(altos_));
    nuevo.alto = medirAlto(ancho);
    nuevo.ancho = ancho;
    return nuevo.alto;
} catch (const ui::ProgramEnded&) {
    return -1;
}

int CasillaAjustable::alturaMinima() const {
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    return style()->pixelMetric(QStyle::PM_IndicatorHeight, &opcion, this) + 2;
}

int CasillaAjustable::medirAlto(int ancho) const {
    const int anchoTexto = std::max(1, ancho - anchoIndicador());
    // Shaped once for all the widths asked (the caption wraps at every one the page tries); forgotten
    // with the other sizes when the caption, font or style changes (vigentes, changeEvent).
    if (!medida_) medida_.emplace(text(), font(), kFlagsMedida);
    const QRect texto = medida_->rectangulo(QRect(0, 0, anchoTexto, INT_MAX));
    return std::max(alturaMinima(), texto.height() + 2);
}

QSize CasillaAjustable::sizeHint() const try {
    vigentes();
    if (anchoNatural_ < 0) anchoNatural_ = fontMetrics().horizontalAdvance(text());
    const int ancho = anchoIndicador() + anchoNatural_ + 2;
    return {ancho, heightForWidth(ancho)};
} catch (const ui::ProgramEnded&) {
    return {};
}

QSize CasillaAjustable::minimumSizeHint() const try {
    // The height of one line: the layout asks heightForWidth for the height at the width it gives.
    const QSize preferido = sizeHint();
    return {std::min(preferido.width(), anchoIndicador() + 80), preferido.height()};
} catch (const ui::ProgramEnded&) {
    return {};
}

void CasillaAjustable::paintEvent(QPaintEvent*) try {
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QRect indicador = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opcion, this);
    QStyleOptionButton caja = opcion;
    caja.rect =
        QRect(indicador.left(), (height() - indicador.height()) / 2, indicador.width(), indicador.height());
    pintor.drawPrimitive(QStyle::PE_IndicatorCheckBox, caja);
    const QRect texto = rect().adjusted(anchoIndicador(), 0, 0, 0);
    pintor.drawItemText(texto, kFlagsTexto, palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect foco;
        foco.initFrom(this);
        foco.rect = texto;
        pintor.drawPrimitive(QStyle::PE_FrameFocusRect, foco);
    }
} catch (const ui::ProgramEnded&) {}

// The box and its caption answer a click, as with any check box; the empty rest of the cell does not.
bool CasillaAjustable::hitButton(const QPoint& punto) const try {
    const QRect area = rect().adjusted(anchoIndicador(), 0, 0, 0);
    const QRect texto = fontMetrics().boundingRect(area, kFlagsTexto, text());
    return QRect(0, 0, anchoIndicador(), height()).contains(punto) || texto.contains(punto);
} catch (const ui::ProgramEnded&) {
    return false;
}

namespace {

// The least and the greatest size Qt's layout item gives a widget from its hints and bounds.
QSize tamanoMinimo(const QSize& preferido, const QSize& minimo, const QWidget& w) {
    const QSizePolicy politica = w.sizePolicy();
    QSize s(0, 0);
    if (politica.horizontalPolicy() != QSizePolicy::Ignored)
        s.setWidth(politica.horizontalPolicy() & QSizePolicy::ShrinkFlag
                       ? minimo.width()
                       : std::max(preferido.width(), minimo.width()));
    if (politica.verticalPolicy() != QSizePolicy::Ignored)
        s.setHeight(politica.verticalPolicy() & QSizePolicy::ShrinkFlag
                        ? minimo.height()
                        : std::max(preferido.height(), minimo.height()));
    s = s.boundedTo(w.maximumSize());
    if (w.minimumWidth() > 0) s.setWidth(w.minimumWidth());
    if (w.minimumHeight() > 0) s.setHeight(w.minimumHeight());
    return s.expandedTo(QSize(0, 0));
}

QSize tamanoMaximo(const QSize& preferido, const QWidget& w, Qt::Alignment alineacion) {
    if ((alineacion & Qt::AlignHorizontal_Mask) && (alineacion & Qt::AlignVertical_Mask))
        return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
    const QSizePolicy politica = w.sizePolicy();
    QSize s = w.maximumSize();
    const QSize hint = preferido.expandedTo(w.minimumSize());
    if (s.width() == QWIDGETSIZE_MAX && !(alineacion & Qt::AlignHorizontal_Mask) &&
        !(politica.horizontalPolicy() & QSizePolicy::GrowFlag))
        s.setWidth(hint.width());
    if (s.height() == QWIDGETSIZE_MAX && !(alineacion & Qt::AlignVertical_Mask) &&
        !(politica.verticalPolicy() & QSizePolicy::GrowFlag))
        s.setHeight(hint.height());
    if (alineacion & Qt::AlignHorizontal_Mask) s.setWidth(QLAYOUTSIZE_MAX);
    if (alineacion & Qt::AlignVertical_Mask) s.setHeight(QLAYOUTSIZE_MAX);
    return s;
}

// A caption's place in its field. Its box layout asks the caption for its sizes and for its height at
// every width it tries, and QLabel measures its wrapped text anew for each (shaping the whole text
// every time). This item answers what Qt's own item for the caption would, with the caption's sizes
// measured from one shaping of its text; a caption or a style it cannot measure that way is asked
// as usual.
class ItemEtiqueta : public QWidgetItemV2 {
public:
    explicit ItemEtiqueta(QLabel* etiqueta) : QWidgetItemV2(etiqueta) {}

    QSize sizeHint() const override try {
        if (isEmpty()) return QSize(0, 0);
        const std::optional<Pistas> p = pistas();
        if (!p) return QWidgetItemV2::sizeHint();
        const QWidget& w = *widget();
        QSize s = p->preferida.expandedTo(p->minima).boundedTo(w.maximumSize()).expandedTo(w.minimumSize());
        if (w.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) s.setWidth(0);
        if (w.sizePolicy().verticalPolicy() == QSizePolicy::Ignored) s.setHeight(0);
        return s;
    } catch (const ui::ProgramEnded&) {
        return {};
    }
    QSize minimumSize() const override try {
        if (isEmpty()) return QSize(0, 0);
        const std::optional<Pistas> p = pistas();
        return p ? tamanoMinimo(p->preferida, p->minima, *widget()) : QWidgetItemV2::minimumSize();
    } catch (const ui::ProgramEnded&) {
        return {};
    }
    QSize maximumSize() const override try {
        if (isEmpty()) return QSize(0, 0);
        const std::optional<Pistas> p = pistas();
        return p ? tamanoMaximo(p->preferida.expandedTo(p->minima), *widget(), alignment())
                 : QWidgetItemV2::maximumSize();
    } catch (const ui::ProgramEnded&) {
        return {};
    }
    int heightForWidth(int ancho) const override try {
        if (isEmpty()) return -1;
        const std::optional<int> alto = altoPara(ancho);
        return alto ? *alto : QWidgetItemV2::heightForWidth(ancho);
    } catch (const ui::ProgramEnded&) {
        return -1;
    }
    int minimumHeightForWidth(int ancho) const override try {
        if (isEmpty()) return -1;
        if (const std::optional<int> alto = altoPara(ancho)) return *alto;
        // A caption without a layout answers one height for both: Qt's item keeps the first.
        const QWidget* w = widget();
        if (!w->layout() && w->minimumHeight() == 0 && w->maximumHeight() == QWIDGETSIZE_MAX)
            return QWidgetItemV2::heightForWidth(ancho);
        return QWidgetItemV2::minimumHeightForWidth(ancho);
    } catch (const ui::ProgramEnded&) {
        return -1;
    }

private:
    struct Pistas {
        QSize preferida;
        QSize minima;
    };
    // Only where the item lies on the caption's own rectangle (no margins of the style's around it).
    // The label takes those margins from its style when the style changes: asked once per style.
    const QLabel* medible() const {
        auto* etiqueta = qobject_cast<QLabel*>(widget());
        if (!etiqueta || etiqueta->layout()) return nullptr;
        if (etiqueta->testAttribute(Qt::WA_LayoutUsesWidgetRect)) return etiqueta;
        if (etiqueta->style() != estiloRevisado_) {
            estiloRevisado_ = etiqueta->style();
            sobreLaEtiqueta_ = itemSobreElWidget(etiqueta, QStyle::SE_LabelLayoutItem) &&
                               itemSobreElWidget(etiqueta, QStyle::SE_FrameLayoutItem);
        }
        return sobreLaEtiqueta_ ? etiqueta : nullptr;
    }
    std::optional<Pistas> pistas() const {
        const QLabel* etiqueta = medible();
        if (!etiqueta) return std::nullopt;
        const std::optional<QSize> preferida = medida_.sizeHint(*etiqueta);
        const std::optional<QSize> minima = preferida ? medida_.minimumSizeHint(*etiqueta) : std::nullopt;
        if (!minima) return std::nullopt;
        return Pistas{*preferida, *minima};
    }
    // What Qt's item answers for the height at a width: the caption's, within its least and greatest.
    std::optional<int> altoPara(int ancho) const {
        const QLabel* etiqueta = medible();
        const std::optional<int> alto = etiqueta ? medida_.heightForWidth(*etiqueta, ancho) : std::nullopt;
        if (!alto) return std::nullopt;
        int h = std::min(*alto, etiqueta->maximumHeight());
        h = std::max(h, etiqueta->minimumHeight());
        return std::max(0, h);
    }

    MedidaEtiqueta medida_;
    mutable const QStyle* estiloRevisado_ = nullptr;
    mutable bool sobreLaEtiqueta_ = false;
};

class CapaCampo : public QHBoxLayout {
public:
    void agregarEtiqueta(QLabel* etiqueta, int estiramiento) {
        addChildWidget(etiqueta);
        addItem(new ItemEtiqueta(etiqueta));
        setStretch(count() - 1, estiramiento);
    }
};

} // namespace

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

} // namespace settings
