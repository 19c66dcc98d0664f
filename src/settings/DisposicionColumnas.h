#pragma once

// How the pages of the settings form lay out their fields so that a page never needs sideways
// scrolling: fields fill as many equal columns as the width holds, row after row, and grow
// downwards instead (the page scrolls vertically); frames, grids and long texts take a whole row.
// Captions wrap, check boxes included.

#include "settings/MedidaTexto.h"

#include <QCheckBox>
#include <QLayout>
#include <QScrollArea>

#include <climits>
#include <optional>

class QLabel;

namespace settings {

class DisposicionColumnas : public QLayout {
public:
    // `anchoColumna`: the narrowest a column may become before the fields take one column less.
    explicit DisposicionColumnas(QWidget* padre, int anchoColumna);
    ~DisposicionColumnas() override;

    void agregarCampo(QWidget* campo);  // one cell
    void agregarFilaEntera(QWidget* w); // a row of its own, the whole width
    // A row of its own that also takes the room the page leaves below its fields (a grid's list shows
    // more of its rows); rows of this kind share that room.
    void agregarFilaQueCrece(QWidget* w);
    // The same for a caption and its box: they stay children of the container's own widget.
    void agregarCampo(QLayout* campo);
    void agregarFilaEntera(QLayout* campo);

    void addItem(QLayoutItem* item) override; // as a cell
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

    // The width sizeHint() asks for (two columns), and the height for a width where only heights up
    // to `tope` matter: past it the answer is some height above `tope`, found without measuring the
    // rest of the fields.
    int anchoPreferido() const;
    int alturaHasta(int ancho, int tope) const;
    // At most the height for a width, found without wrapping any caption (the boxes beside the
    // captions, the check boxes' own box); stops once past `tope`.
    int alturaMinima(int ancho, int tope) const;

private:
    struct Elemento {
        QLayoutItem* item;
        bool filaEntera;
        bool crece = false;
    };
    // How disponer() takes each item's height: as the layout will give it, or only as much as is
    // known without wrapping any caption (never more than the real height).
    enum class Altura { Exacta, Minima };
    int columnasPara(int ancho) const;
    // The height the items need; with a `tope`, stops once the height is past it.
    // `sobra`: the room below the fields that the growing rows share when the items are placed.
    int disponer(const QRect& rect, bool aplicar, int tope = INT_MAX, Altura altura = Altura::Exacta,
                 int sobra = 0) const;

    QList<Elemento> elementos_;
    int anchoColumna_;
    // Heights measured per width, until the layout changes. A page is asked for two widths in turn
    // (its preferred width and the width it is given), so one remembered width would not do.
    struct Medida {
        int ancho = -1; // -1 when none is known
        int alto = 0;
    };
    mutable Medida medidas_[3];
    mutable int proximaMedida_ = 0;
};

// A check box whose caption wraps within the width it is given.
class CasillaAjustable : public QCheckBox {
public:
    explicit CasillaAjustable(const QString& texto, QWidget* padre = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    // What heightForWidth() answers at least, whatever the width: the box and its margin.
    int alturaMinima() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    bool hitButton(const QPoint& punto) const override;
    void changeEvent(QEvent* evento) override;

private:
    int anchoIndicador() const; // the box and the gap before the text
    int medirAlto(int ancho) const;
    void vigentes() const; // forgets the sizes when the caption changed since they were measured

    // Laying out a page asks the same sizes many times over; wrapping a caption is costly, so the
    // sizes are kept until the caption, the font or the style changes.
    mutable QString textoMedido_;
    mutable int indicador_ = -1;                // anchoIndicador(), -1 when not measured
    mutable int anchoNatural_ = -1;             // the width of the caption on one line, -1 when not measured
    mutable std::optional<MedidaTexto> medida_; // the caption shaped once, for its heights
    struct Alto {
        int ancho = -1;
        int alto = 0;
    };
    mutable Alto altos_[4];
    mutable int proximoAlto_ = 0;
};

// The scrolling page of a settings tab. Its size hint is the scroll area's own, which never exceeds a
// screenful: the tab control asks every page for it when the form is shown, so a page laid out in
// columns measures its fields only as far as that bound, not the captions of a whole hidden page.
class AreaDePagina : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

// A caption and its value box side by side, the caption wrapping when the cell is narrow; for a
// field that takes a whole row the value gets the larger share.
QLayout* campoConEtiqueta(QLabel* etiqueta, QWidget* valor, int anchoValor, bool filaEntera = false);

} // namespace settings
