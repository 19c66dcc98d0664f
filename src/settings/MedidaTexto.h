#pragma once

// Measuring a caption for many widths at the cost of one. Qt measures a wrapped text by shaping it
// whole again for every width it is asked about, and a wrapping caption is asked about many widths
// while its page settles. Here the text is shaped once and only its lines are broken again per width,
// following the very rules Qt's own measure follows, so every size comes out exactly as Qt's would.

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QTextLayout;

namespace settings {

// One text in one font with one set of text flags: answers what
// QFontMetrics(fuente).boundingRect(rect, flags, texto) answers, from a single shaping of the text.
// Texts and flags whose measure is not reproduced here (mnemonics, right-to-left text, length
// variants, justification and the like) are measured by Qt itself each time.
class MedidaTexto {
public:
    MedidaTexto(const QString& texto, const QFont& fuente, int flags);
    ~MedidaTexto();
    MedidaTexto(MedidaTexto&&) noexcept;
    MedidaTexto& operator=(MedidaTexto&&) noexcept;

    QRect rectangulo(const QRect& rect) const;
    bool esDe(const QString& texto, const QFont& fuente, int flags) const;

private:
    struct Lineas {
        int anchoLinea = -1; // the width the lines were broken at; -1 when the slot is free
        double ancho = 0;    // the widest line's natural width
        double alto = 0;
    };
    Lineas romper(int anchoLinea) const;

    QString texto_;
    QFont fuente_;
    int flags_;
    bool propia_;    // whether this measure reproduces Qt's, or asks Qt each time
    bool ajusta_;    // the lines wrap within the width asked
    QString aMedir_; // the text as Qt lays it out: new lines as line separators, tabs as set
    std::unique_ptr<QTextLayout> disposicion_; // shaped once, broken into lines per width
    mutable Lineas lineas_[12];                // a label asks five widths for its hints, then a few more
    mutable int proximas_ = 0;
};

// The sizes a plain QLabel answers, from one shaping of its text: its size hint (trying a wide line,
// then half and a quarter of it, "the golden ratio"), its least size hint (one line's height, the widest
// word's width) and its height for a width, with its margins, as QLabel works them out. Empty when
// the label is one this does not reproduce exactly (rich or empty text, a picture, a frame, an
// indent, a mnemonic, no word wrap, a bounded size, selectable text...): then the label answers itself.
class MedidaEtiqueta {
public:
    MedidaEtiqueta();
    ~MedidaEtiqueta();

    std::optional<QSize> sizeHint(const QLabel& etiqueta) const;
    std::optional<QSize> minimumSizeHint(const QLabel& etiqueta) const;
    std::optional<int> heightForWidth(const QLabel& etiqueta, int ancho) const;

private:
    struct Pistas {
        QSize preferida;
        QSize minima;
    };
    bool reproducible(const QLabel& etiqueta) const;
    // Whether the label is reproduced, bringing what is kept up to its text, font and margins.
    bool vigente(const QLabel& etiqueta) const;
    QSize tamanoPara(int ancho) const; // what QLabel's own sizeForWidth gives
    Pistas medirPistas() const;

    // Kept while the label's text, font and margins stay: asked again and again while a page settles.
    mutable QString textoRevisado_;
    mutable Qt::TextFormat formatoRevisado_ = Qt::AutoText;
    mutable bool textoPropio_ = false; // whether textoRevisado_ is plain text measured here
    mutable std::optional<MedidaTexto> medida_;
    mutable int anchoPromedio_ = 0;
    mutable int interlinea_ = 0;
    mutable QMargins margenes_;
    mutable int margen_ = 0;
    mutable std::optional<Pistas> pistas_;
};

} // namespace settings
