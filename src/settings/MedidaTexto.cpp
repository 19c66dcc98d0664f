#include "settings/MedidaTexto.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace settings {

namespace {

// The flags whose measure is reproduced: alignment, word wrap, tabs expanded and the flags that do
// not change a measure. Anything else (mnemonics, single line, wrapping anywhere, justification,
// right to left, trailing spaces, length variants...) is left to Qt.
constexpr int kFlagsPropias = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute |
                              Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap |
                              Qt::TextExpandTabs | Qt::TextDontClip | Qt::TextDontPrint |
                              Qt::TextForceLeftToRight;

// Text that bidirectional analysis could reorder or that changes the paragraph's direction: Qt's
// measure treats it in ways not reproduced here.
bool sinDireccionPropia(const QString& texto) {
    for (const char32_t c : QStringView(texto).toUcs4()) {
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirAN:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI: return false;
            default: break;
        }
    }
    return true;
}

// U+009C separates the variants of a text that has several lengths: Qt measures them one by one.
constexpr QChar kVariantes(0x9c);

} // namespace

MedidaTexto::MedidaTexto(const QString& texto, const QFont& fuente, int flags)
    : texto_(texto), fuente_(fuente), flags_(flags) {
    const int alineacion = QStyle::visualAlignment(Qt::LeftToRight, QFlag(flags));
    propia_ = (flags & ~kFlagsPropias) == 0 && !texto.contains(kVariantes) && sinDireccionPropia(texto);
    ajusta_ = flags & Qt::TextWordWrap;
    if (!propia_ || texto.isEmpty()) return;

    // The text as Qt hands it to its layout: carriage returns as spaces, new lines as line separators,
    // tabs as spaces unless they are expanded (left-aligned text only).
    const bool expandeTabs = (flags & Qt::TextExpandTabs) && (alineacion & Qt::AlignLeft);
    aMedir_ = texto;
    bool hayTabs = false;
    for (QChar& c : aMedir_) {
        if (c == u'\r') {
            c = u' ';
        } else if (c == u'\n') {
            c = QChar::LineSeparator;
        } else if (c == u'\t') {
            if (expandeTabs)
                hayTabs = true;
            else
                c = u' ';
        }
    }
    QTextOption opcion;
    if (hayTabs) opcion.setTabStopDistance(qRound(QFontMetricsF(fuente).horizontalAdvance(u'x') * 8));
    opcion.setTextDirection(Qt::LeftToRight);
    opcion.setAlignment(Qt::AlignLeft); // the box is aligned afterwards, not each line
    disposicion_ = std::make_unique<QTextLayout>(aMedir_, fuente);
    disposicion_->setCacheEnabled(true);
    disposicion_->setTextOption(opcion);
    // The layout stays open: each measure clears the lines and breaks them again, which keeps the
    // shaped text (a new layout pass would shape it all over again).
    disposicion_->beginLayout();
}

MedidaTexto::~MedidaTexto() = default;
MedidaTexto::MedidaTexto(MedidaTexto&&) noexcept = default;
MedidaTexto& MedidaTexto::operator=(MedidaTexto&&) noexcept = default;

bool MedidaTexto::esDe(const QString& texto, const QFont& fuente, int flags) const {
    return flags == flags_ && texto == texto_ && fuente == fuente_;
}

MedidaTexto::Lineas MedidaTexto::romper(int anchoLinea) const {
    for (const Lineas& l : lineas_)
        if (l.anchoLinea == anchoLinea) return l;
    Lineas nuevas;
    nuevas.anchoLinea = anchoLinea;
    const QFontMetricsF fm(fuente_);
    if (aMedir_.isEmpty()) {
        nuevas.alto = fm.height();
    } else {
        // As Qt does it: lines one leading apart, each placed on a whole pixel, as tall as its ascent
        // and descent; the box as wide as the widest line without its trailing spaces.
        const qreal leading = fm.leading();
        const qreal ancho = ajusta_ ? qreal(anchoLinea) : qreal(0x01000000);
        qreal alto = -leading;
        qreal masAncha = 0;
        disposicion_->clearLayout();
        for (QTextLine linea = disposicion_->createLine(); linea.isValid();
             linea = disposicion_->createLine()) {
            linea.setLineWidth(ancho);
            alto += leading;
            alto = std::ceil(alto);
            linea.setPosition(QPointF(0, alto));
            alto += linea.ascent() + linea.descent();
            masAncha = std::max(masAncha, linea.naturalTextWidth());
        }
        nuevas.ancho = masAncha;
        nuevas.alto = alto;
    }
    lineas_[proximas_] = nuevas;
    proximas_ = (proximas_ + 1) % int(std::size(lineas_));
    return nuevas;
}

QRect MedidaTexto::rectangulo(const QRect& rect) const {
    if (!propia_) return QFontMetrics(fuente_).boundingRect(rect, flags_, texto_);
    const QRectF r(rect);
    // Without wrapping every width gives the same lines: one measure serves them all.
    const Lineas l = romper(ajusta_ ? std::max(0, rect.width()) : 0);
    const int alineacion = QStyle::visualAlignment(Qt::LeftToRight, QFlag(flags_));
    qreal xoff = 0;
    qreal yoff = 0;
    if (alineacion & Qt::AlignBottom)
        yoff = r.height() - l.alto;
    else if (alineacion & Qt::AlignVCenter)
        yoff = (r.height() - l.alto) / 2;
    if (alineacion & Qt::AlignRight)
        xoff = r.width() - l.ancho;
    else if (alineacion & Qt::AlignHCenter)
        xoff = (r.width() - l.ancho) / 2;
    return QRectF(r.x() + xoff, r.y() + yoff, l.ancho, l.alto).toAlignedRect();
}

MedidaEtiqueta::MedidaEtiqueta() = default;
MedidaEtiqueta::~MedidaEtiqueta() = default;

bool MedidaEtiqueta::reproducible(const QLabel& e) const {
    const QString& texto = e.text();
    if (texto != textoRevisado_ || e.textFormat() != formatoRevisado_) {
        textoRevisado_ = texto;
        formatoRevisado_ = e.textFormat();
        // An empty text may not even be a text label. A '&' may be a mnemonic, measured without it
        // once the label has (or has had) a buddy; without one a buddy changes nothing in the measure.
        // Rich text is laid out by a text document; right-to-left text mirrors the alignment.
        const bool plano = formatoRevisado_ == Qt::PlainText ||
                           (formatoRevisado_ == Qt::AutoText && !Qt::mightBeRichText(texto));
        textoPropio_ = !texto.isEmpty() && !texto.contains(u'&') && plano && !texto.isRightToLeft();
    }
    if (!textoPropio_ || !e.wordWrap()) return false;
    // Selectable or focusable text is laid out by a text document too.
    if (e.focusPolicy() != Qt::NoFocus ||
        (e.textInteractionFlags() &
         (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)))
        return false;
    // A label that once needed its document keeps it (a child of the label) until its text changes.
    for (const QObject* hijo : e.children())
        if (qstrcmp(hijo->metaObject()->className(), "QWidgetTextControl") == 0) return false;
    // A frame or an indent adds room measured from the font; QLabel keeps its hints while only its
    // least or greatest size changes, so a bounded label answers itself.
    if (e.frameWidth() != 0 || e.frameShape() != QFrame::NoFrame || e.indent() > 0) return false;
    return e.minimumSize() == QSize(0, 0) && e.maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool MedidaEtiqueta::vigente(const QLabel& e) const {
    if (!reproducible(e)) return false;
    // QLabel's own flags: its alignment, word wrap and tabs expanded, without centring (it only
    // wants the size).
    const int alineacion = QStyle::visualAlignment(
        Qt::LeftToRight, QFlag(int(e.alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs));
    const int flags = alineacion & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QFont fuente = e.font();
    const QMargins margenes = e.contentsMargins();
    if (!medida_ || !medida_->esDe(e.text(), fuente, flags)) {
        medida_.emplace(e.text(), fuente, flags);
        const QFontMetrics fm(fuente);
        anchoPromedio_ = fm.averageCharWidth();
        interlinea_ = fm.lineSpacing();
        pistas_.reset();
    }
    if (margenes != margenes_ || e.margin() != margen_) {
        margenes_ = margenes;
        margen_ = e.margin();
        pistas_.reset();
    }
    return true;
}

QSize MedidaEtiqueta::tamanoPara(int ancho) const {
    const QSize margenes(margenes_.left() + margenes_.right(), margenes_.top() + margenes_.bottom());
    const int extra = 2 * margen_;
    // With no width given it tries a line 80 average characters wide, then half and a quarter of it
    // while the text stays short of a few lines and still fills the narrower box.
    const bool probar = ancho < 0;
    if (probar) ancho = std::min(anchoPromedio_ * 80, QWIDGETSIZE_MAX);
    ancho -= extra + margenes.width();
    QRect br = medida_->rectangulo(QRect(0, 0, ancho, 2000));
    if (probar && br.height() < 4 * interlinea_ && br.width() > ancho / 2)
        br = medida_->rectangulo(QRect(0, 0, ancho / 2, 2000));
    if (probar && br.height() < 2 * interlinea_ && br.width() > ancho / 4)
        br = medida_->rectangulo(QRect(0, 0, ancho / 4, 2000));
    // No least size to expand to: a bounded label answers itself.
    return QSize(br.width() + extra, br.height() + extra) + margenes;
}

std::optional<QSize> MedidaEtiqueta::sizeHint(const QLabel& e) const {
    e.ensurePolished();
    if (!vigente(e)) return std::nullopt;
    if (!pistas_) pistas_ = medirPistas();
    return pistas_->preferida;
}

std::optional<QSize> MedidaEtiqueta::minimumSizeHint(const QLabel& e) const {
    e.ensurePolished();
    if (!vigente(e)) return std::nullopt;
    if (!pistas_) pistas_ = medirPistas();
    return pistas_->minima;
}

MedidaEtiqueta::Pistas MedidaEtiqueta::medirPistas() const {
    Pistas p;
    p.preferida = tamanoPara(-1);
    // One line's height (never more than the preferred one) and the widest word's width.
    p.minima =
        QSize(tamanoPara(0).width(), std::min(tamanoPara(QWIDGETSIZE_MAX).height(), p.preferida.height()));
    return p;
}

std::optional<int> MedidaEtiqueta::heightForWidth(const QLabel& e, int ancho) const {
    if (!vigente(e)) return std::nullopt;
    return tamanoPara(ancho).height();
}

} // namespace settings
