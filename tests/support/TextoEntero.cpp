#include "support/TextoEntero.h"
#include "support/Espera.h"

#include "platform/ui/TextFit.h"
#include "platform/ui/WindowPlacement.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace testsupport {

namespace {

// The scroll area whose viewport holds the widget, if any.
const QScrollArea* areaDe(const QWidget& w) {
    const QWidget* visor = w.parentWidget();
    const QWidget* area = visor ? visor->parentWidget() : nullptr;
    const auto* desplazable = qobject_cast<const QScrollArea*>(area);
    return desplazable && desplazable->viewport() == visor ? desplazable : nullptr;
}

// Whether the whole rectangle, in the coordinates of `w`, is inside the window `w` belongs to.
bool dentroDeSuVentana(const QWidget& w, const QRect& rect) {
    const QWidget* ventana = w.window();
    const QRect enVentana(w.mapTo(ventana, rect.topLeft()), rect.size());
    return ventana->rect().contains(enVentana);
}

// A box whose text needs more than the room of its screen shows it in a text view in the label's place:
// the view holds the label's text, breaks its lines within its width (no sideways scrolling) and its bar
// reaches the last line.
QString recorteDeLaVista(const QLabel& etiqueta, const QTextEdit& vista) {
    QStringList faltas;
    if (vista.toPlainText() != QString(etiqueta.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        faltas << QStringLiteral("its view shows another text");
    if (vista.horizontalScrollBar()->maximum() > 0 || vista.horizontalScrollBar()->isVisible() ||
        vista.document()->size().width() > vista.viewport()->width() + 1)
        faltas << QStringLiteral("its view scrolls sideways");
    // The view lays a long text out a part at a time as the event loop runs, its bar following.
    (void)QTest::qWaitFor(
        [&] {
            return int(std::ceil(vista.document()->size().height())) - vista.viewport()->height() <=
                   vista.verticalScrollBar()->maximum();
        },
        testsupport::kEsperaLarga);
    const int alto = int(std::ceil(vista.document()->size().height()));
    if (alto - vista.viewport()->height() > vista.verticalScrollBar()->maximum())
        faltas << QStringLiteral("its last lines are beyond the view's scroll bar");
    if (!dentroDeSuVentana(vista, vista.rect())) faltas << QStringLiteral("its view leaves the window");
    if (vista.height() < vista.fontMetrics().lineSpacing())
        faltas << QStringLiteral("its view shows no line");
    return faltas.join(QStringLiteral("; "));
}

} // namespace

QString recorteDelTexto(const QLabel& etiqueta, bool partePalabras) {
    const QString texto = etiqueta.text();
    if (texto.isEmpty()) return {};
    if (const QWidget* padre = etiqueta.parentWidget(); padre && etiqueta.isHidden())
        if (const auto* vista = padre->findChild<QTextEdit*>(QStringLiteral("AreaMensaje")))
            return recorteDeLaVista(etiqueta, *vista);
    const int ancho = etiqueta.width();
    const int alto = partePalabras         ? ui::heightBreakingWords(etiqueta)
                     : etiqueta.wordWrap() ? etiqueta.heightForWidth(ancho)
                                           : etiqueta.sizeHint().height();
    // The widest word of a wrapping label, its one line otherwise.
    const int palabra = partePalabras         ? 0
                        : etiqueta.wordWrap() ? etiqueta.minimumSizeHint().width()
                                              : etiqueta.sizeHint().width();
    QStringList faltas;
    if (alto > etiqueta.height())
        faltas << QStringLiteral("its lines need %1 px, it has %2").arg(alto).arg(etiqueta.height());
    if (palabra > ancho) faltas << QStringLiteral("a word needs %1 px, it has %2").arg(palabra).arg(ancho);
    if (const QScrollArea* area = areaDe(etiqueta)) {
        // Scrolled: the area itself is what must lie inside the window, and its bars reach the label's ends.
        if (!dentroDeSuVentana(*area, area->rect()))
            faltas << QStringLiteral("its scroll area leaves the window");
        const QSize visible = area->viewport()->size();
        if (etiqueta.height() - visible.height() > area->verticalScrollBar()->maximum())
            faltas << QStringLiteral("its last lines are beyond the scroll bar");
        if (etiqueta.width() - visible.width() > area->horizontalScrollBar()->maximum())
            faltas << QStringLiteral("its right end is beyond the scroll bar");
    } else if (!dentroDeSuVentana(etiqueta, etiqueta.rect())) {
        const QRect en(etiqueta.mapTo(etiqueta.window(), QPoint()), etiqueta.size());
        faltas << QStringLiteral("it lies at %1,%2 %3x%4, outside its window of %5x%6")
                      .arg(en.x())
                      .arg(en.y())
                      .arg(en.width())
                      .arg(en.height())
                      .arg(etiqueta.window()->width())
                      .arg(etiqueta.window()->height());
    }
    return faltas.join(QStringLiteral("; "));
}

QString fueraDeLaPantalla(const QWidget& ventana) {
    const QScreen* pantalla = ventana.screen();
    if (!pantalla) return QStringLiteral("no screen");
    const QRect lugar = pantalla->availableGeometry();
    const QSize conMarco = ventana.size().grownBy(ui::frameOf(ventana));
    if (conMarco.width() <= lugar.width() && conMarco.height() <= lugar.height()) return {};
    return QStringLiteral("%1x%2 with its frame, the screen's room is %3x%4")
        .arg(conMarco.width())
        .arg(conMarco.height())
        .arg(lugar.width())
        .arg(lugar.height());
}

} // namespace testsupport
