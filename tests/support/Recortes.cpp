#include "support/Recortes.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>

namespace testsupport {

namespace {

QString nombre(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

QString falta(const QString& texto, int ancho, int lugar) {
    return ancho <= lugar ? QString()
                          : QStringLiteral("\"%1\" needs %2 px, has %3").arg(texto).arg(ancho).arg(lugar);
}

// Columns whose width the form sets whatever they hold: the report titles get 3000 twips, and the
// longest of them ("Control de Tareas Diarias (Por O. Trabajo)") does not fit in it.
bool anchoFijado(const QTableWidget& grilla, int columna) {
    return grilla.objectName() == QLatin1String("MSFlexGrid1") && columna == 0;
}

// The room a line box gives its text: its contents less its text margins and the two pixels it keeps each
// side.
int lugarDeCaja(const QLineEdit& caja) {
    QStyleOptionFrame opcion;
    opcion.initFrom(&caja);
    opcion.lineWidth = caja.hasFrame() ? caja.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margenes = caja.textMargins();
    return caja.style()->subElementRect(QStyle::SE_LineEditContents, &opcion, &caja).width() -
           margenes.left() - margenes.right() - 4;
}

// Parts of a widget the widget lays out itself (a list box's text, a number box's, a list's bars and
// headers, the tabs' scroll buttons): they are measured with the widget that holds them.
bool parteDeOtro(const QWidget& w, const QWidget& ventana) {
    for (const QWidget* p = w.parentWidget(); p && p != &ventana; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    if (qobject_cast<const QScrollBar*>(&w)) return true;
    // A scroll area's own parts: its viewport and the widgets that hold its bars.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget()))
        return area->viewport() != w.parentWidget();
    return false;
}

// Where the widget reaches past a widget that holds it and does not scroll; empty when nothing cuts it. A
// page that scrolls shows all of what it holds, a part at a time.
QString cortadoPorSuMarco(const QWidget& w, const QWidget& ventana) {
    QRect lugar = w.rect();
    // A label on one line is what its text covers of it, where its alignment puts the text.
    if (const auto* l = qobject_cast<const QLabel*>(&w); l && !l->wordWrap() && !l->text().isEmpty()) {
        const int ancho = std::min(l->sizeHint().width(), lugar.width());
        if (l->alignment() & Qt::AlignRight)
            lugar.setLeft(lugar.right() + 1 - ancho);
        else if (l->alignment() & Qt::AlignHCenter)
            lugar = QRect(lugar.center().x() - ancho / 2, lugar.top(), ancho, lugar.height());
        else
            lugar.setWidth(ancho);
    }
    const QWidget* desde = &w;
    for (const QWidget* p = w.parentWidget(); p; desde = p, p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p) return {};
        lugar.translate(desde->pos());
        if (!p->rect().contains(lugar)) {
            const QRect fuera = lugar.united(p->rect());
            return QStringLiteral("cut by %1 (%2x%3), which it passes by %4 px across and %5 down")
                .arg(nombre(*p))
                .arg(p->width())
                .arg(p->height())
                .arg(fuera.width() - p->width())
                .arg(fuera.height() - p->height());
        }
        if (p == &ventana) return {};
    }
    return {};
}

// The list columns that show narrower than their titles: each shown column's part inside the list's view.
// A list whose columns would not fit it even at their titles' widths, in a window that the screen leaves
// no room to grow by as much, scrolls sideways, as it must: it is measured by each column's own width.
QStringList columnasAngostas(const QHeaderView& cabecera) {
    QStringList angostas;
    int titulos = 0;
    for (int columna = 0; columna < cabecera.count(); ++columna)
        if (!cabecera.isSectionHidden(columna)) titulos += cabecera.sectionSizeHint(columna);
    const int visto = cabecera.viewport()->width();
    // Where the window could grow by what the list lacks, within its screen, the list had room for them.
    const QWidget& ventana = *cabecera.window();
    const bool sinLugar = !ventana.screen() || ventana.frameGeometry().width() + titulos - visto >
                                                   ventana.screen()->availableGeometry().width();
    const bool desplaza = titulos > visto && sinLugar;
    for (int columna = 0; columna < cabecera.count(); ++columna) {
        if (cabecera.isSectionHidden(columna)) continue;
        const QString titulo =
            cabecera.model() ? cabecera.model()->headerData(columna, Qt::Horizontal).toString() : QString();
        if (titulo.isEmpty()) continue;
        const int desde = cabecera.sectionViewportPosition(columna);
        const int ancho = desplaza
                              ? cabecera.sectionSize(columna)
                              : std::min(desde + cabecera.sectionSize(columna), visto) - std::max(desde, 0);
        const int necesita = cabecera.sectionSizeHint(columna);
        if (ancho < necesita)
            angostas << QStringLiteral("column \"%1\" shows %2 px of %3 px, its title needs %4")
                            .arg(titulo)
                            .arg(std::max(ancho, 0))
                            .arg(cabecera.sectionSize(columna))
                            .arg(necesita);
    }
    return angostas;
}

} // namespace

QString recorteDe(const QWidget& widget, bool celdas) {
    const QWidget* w = &widget;
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        const QString texto = QString(b->text()).remove(u'&');
        if (texto.isEmpty()) return {};
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        opcion.text = b->text();
        opcion.icon = b->icon();
        opcion.iconSize = b->iconSize();
        const int lugar = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, b).width();
        const int icono = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return falta(texto, fm.horizontalAdvance(texto) + icono, lugar);
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!qobject_cast<const QCheckBox*>(b) && !qobject_cast<const QRadioButton*>(b)) return {};
        const QString texto = QString(b->text()).remove(u'&');
        if (texto.isEmpty()) return {};
        // A caption that wraps needs its height at the width it has.
        if (b->hasHeightForWidth()) {
            const int alto = b->heightForWidth(b->width());
            return alto <= b->height() ? QString()
                                       : QStringLiteral("\"%1\" wraps to %2 px, has %3")
                                             .arg(texto)
                                             .arg(alto)
                                             .arg(b->height());
        }
        return falta(texto, b->sizeHint().width(), b->width());
    }
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // With a buddy, an ampersand marks the letter that goes to it and is not shown.
        QString texto = l->text();
        if (l->buddy())
            texto.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        if (texto.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(texto)) return {};
        if (l->wordWrap()) {
            const int alto = l->heightForWidth(l->width());
            return alto <= l->height() ? QString()
                                       : QStringLiteral("\"%1\" wraps to %2 px, has %3")
                                             .arg(texto)
                                             .arg(alto)
                                             .arg(l->height());
        }
        int ancho = 0;
        for (const QString& linea : texto.split(u'\n')) ancho = std::max(ancho, fm.horizontalAdvance(linea));
        return falta(texto, ancho, l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent()));
    }
    if (const auto* grilla = qobject_cast<const QTableWidget*>(w)) {
        if (!celdas) return {};
        if (grilla->horizontalScrollBar()->isVisible()) return QStringLiteral("scrolls sideways");
        for (int columna = 0; columna < grilla->columnCount(); ++columna) {
            if (grilla->isColumnHidden(columna) || anchoFijado(*grilla, columna)) continue;
            for (int fila = 0; fila < grilla->rowCount(); ++fila) {
                const QTableWidgetItem* celda = grilla->item(fila, columna);
                if (!celda || celda->text().isEmpty()) continue;
                // A cell keeps a few pixels each side of its text.
                const QString corte =
                    falta(celda->text(), QFontMetrics(celda->font()).horizontalAdvance(celda->text()) + 8,
                          grilla->columnWidth(columna));
                if (!corte.isEmpty()) return corte;
            }
        }
        return {};
    }
    if (const auto* caja = qobject_cast<const QLineEdit*>(w)) {
        if (caja->echoMode() != QLineEdit::Normal) return {};
        const bool direccion = caja->text().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
        // A hint that is also the box's tooltip reads whole there.
        const QString texto = direccion ? caja->text()
                              : caja->text().isEmpty() && caja->placeholderText() != caja->toolTip()
                                  ? caja->placeholderText()
                                  : caja->text();
        if (texto.isEmpty()) return {};
        const int ancho = fm.horizontalAdvance(texto);
        // A value longer than the box's own size (a path, a list of codes) is read by scrolling in it, as
        // every line box lets a person do; a shorter one (an amount, a code) shows whole.
        if (!direccion && texto == caja->text() && ancho > caja->sizeHint().width() - 4) return {};
        return falta(texto, ancho, lugarDeCaja(*caja));
    }
    if (const auto* lista = qobject_cast<const QComboBox*>(w)) {
        const QString texto = lista->currentText();
        if (texto.isEmpty() || lista->isEditable()) return {};
        QStyleOptionComboBox opcion;
        opcion.initFrom(lista);
        opcion.editable = false;
        opcion.currentText = texto;
        const int lugar =
            lista->style()
                ->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, lista)
                .width();
        const int icono = lista->itemIcon(lista->currentIndex()).isNull() ? 0 : lista->iconSize().width() + 4;
        return falta(texto, fm.horizontalAdvance(texto) + icono, lugar);
    }
    return {};
}

QStringList cortesDeLaVentana(QWidget& ventana) {
    QStringList cortes;
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != &ventana || parteDeOtro(*w, ventana)) continue;
        const QString texto = recorteDe(*w, false);
        if (!texto.isEmpty()) cortes << nombre(*w) + QStringLiteral(": ") + texto;
        const QString marco = cortadoPorSuMarco(*w, ventana);
        if (!marco.isEmpty()) cortes << nombre(*w) + QStringLiteral(": ") + marco;
        if (const auto* vista = qobject_cast<const QAbstractItemView*>(w))
            for (const QHeaderView* cabecera : vista->findChildren<QHeaderView*>())
                if (cabecera->orientation() == Qt::Horizontal && cabecera->isVisible())
                    for (const QString& c : columnasAngostas(*cabecera))
                        cortes << nombre(*w) + QStringLiteral(": ") + c;
    }
    return cortes;
}

} // namespace testsupport
