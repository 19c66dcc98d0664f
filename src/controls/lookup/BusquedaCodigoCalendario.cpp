// The lookup box as a date box: the month calendar below the text box, its day cells and choosers, and
// the masked date entry.

#include "controls/lookup/Almanaque.h"
#include "controls/lookup/BusquedaCodigo.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kv {

namespace {

// Divides by 15 and rounds to turn the layout's twip figures into pixels, so 240 becomes 16 and
// 2775 becomes 185.
int tw(int twips) { return qRound(twips / 15.0); }

// Any colour other than blue or red paints the day black.
QColor colorDe(busqueda::CeldaDia::Color c) {
    switch (c) {
        case busqueda::CeldaDia::Color::Azul: return Qt::blue;
        case busqueda::CeldaDia::Color::Rojo: return Qt::red;
        default: return Qt::black;
    }
}

// Changes only the button-text role of the cell's own palette, so the other colours it already has
// stay as they are.
void pintar(QPushButton* celda, const QColor& color) {
    QPalette p = celda->palette();
    p.setColor(QPalette::ButtonText, color);
    celda->setPalette(p);
}

// Looks for the text as a whole item, ignoring case, and selects it. A text that is not in the
// list is written into the edit field instead, which works because both choosers are editable.
void mostrarEn(QComboBox* combo, const QString& texto) {
    const int i = combo->findText(texto, Qt::MatchFixedString);
    if (i >= 0)
        combo->setCurrentIndex(i);
    else
        combo->setEditText(texto);
}

} // namespace

// Builds the calendar frame hidden, below the text box. It holds a month chooser, a year chooser,
// seven day headings and 42 day cells in six rows of seven, with cell i in row i / 7 and column i
// % 7.
void BusquedaCodigo::construirCalendario() {
    Calendar = ui::named<QFrame>(this, "Calendar");
    Calendar->setFrameShape(QFrame::NoFrame);
    Calendar->setGeometry(0, tw(240), tw(2775), tw(3255));
    Calendar->setAutoFillBackground(true);
    QPalette blanco = Calendar->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    Calendar->setPalette(blanco);

    CmbMes = ui::named<QComboBox>(Calendar, "CmbMes");
    CmbMes->setEditable(true);
    CmbMes->setGeometry(tw(120), tw(240), tw(1335), tw(315));
    CmbAnio = ui::named<QComboBox>(Calendar, "CmbAño");
    CmbAnio->setEditable(true);
    CmbAnio->setGeometry(tw(1680), tw(240), tw(975), tw(315));

    // Index 6 heads the first column (Sunday), then Monday to Saturday.
    const char* const titulos[] = {"L", "Ma", "Mi", "J", "V", "S", "D"};
    // Each heading sits 120 twips inside its column's cell. Cell columns start at 120 + 360 ×
    // column, so the heading at 240 tops column 0 and the one at 600 tops column 1.
    const int izquierdas[] = {600, 960, 1320, 1680, 2040, 2400, 240};
    for (int i = 0; i < 7; ++i) {
        QLabel* l =
            ui::named<QLabel>(Calendar, QStringLiteral("LblDesc_%1").arg(i), QLatin1String(titulos[i]));
        l->move(tw(izquierdas[i]), tw(720));
        LblDesc[size_t(i)] = l;
    }

    // An exclusive group keeps at most one day cell checked at a time.
    auto* grupo = new QButtonGroup(Calendar);
    grupo->setExclusive(true);
    QFont negrita(QStringLiteral("Arial"));
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    for (int i = 0; i < 42; ++i) {
        auto* celda =
            ui::named<QPushButton>(Calendar, QStringLiteral("OptDia_%1").arg(i), QStringLiteral("."));
        celda->setCheckable(true);
        celda->setFont(negrita);
        celda->setGeometry(tw(120 + 360 * (i % 7)), tw(960 + 360 * (i / 7)), tw(360), tw(360));
        grupo->addButton(celda, i);
        OptDia[size_t(i)] = celda;
        ui::connect(celda, &QPushButton::clicked, this, [this, i] { OptDia_Click(i); });
    }
    ui::connect(CmbMes, &QComboBox::activated, this, [this] { CmbMes_Click(); });
    ui::connect(CmbAnio, &QComboBox::activated, this, [this] { CmbMes_Click(); });
    Calendar->hide();
}

// Replaces the list of matches with the calendar and caps the text at 10 characters, the length of
// dd/MM/yyyy. The caret goes to the smaller of the text length and SelStartInicial.
void BusquedaCodigo::CargarCalendario() {
    Calendar->show();
    LstBusqueda->hide();
    TxtBusqueda->setMaxLength(10);
    ponerTexto(Buscar);
    const int largo = int(TxtBusqueda->text().size());
    TxtBusqueda->setCursorPosition(largo < selStartInicial_ ? largo : selStartInicial_);

    // The month chooser has fewer than two items only before the first load. On that call the
    // choosers are filled once and the grid shows today's month with today's day checked.
    if (CmbMes->count() < 2) {
        const QDate hoy = core::today();
        CargarMesAnio();
        ArmarAlmanaque(hoy.month(), hoy.year());
        Seleccionar(IndCaption(hoy.day()), false);
        mostrarEn(CmbMes, busqueda::NombreMes(hoy.month()));
        mostrarEn(CmbAnio, QString::number(hoy.year()));
    }
    // Buscar moves the calendar only when it reads as a date and is exactly ten characters once
    // trimmed. Any other text stays in the box as typed and the grid is left as it was.
    const std::optional<QDate> fecha = busqueda::leerFecha(Buscar);
    if (fecha && Buscar.trimmed().size() == 10) {
        ArmarAlmanaque(fecha->month(), fecha->year());
        ponerTexto(fecha->toString(QStringLiteral("dd/MM/yyyy")));
        Seleccionar(IndCaption(fecha->day()), false);
        mostrarEn(CmbMes, busqueda::NombreMes(fecha->month()));
        mostrarEn(CmbAnio, QString::number(fecha->year()));
    }
    TxtBusqueda->setFocus();
}

void BusquedaCodigo::CargarMesAnio() {
    const QDate hoy = core::today();
    for (int m = 1; m <= 12; ++m) CmbMes->addItem(busqueda::NombreMes(m));
    mostrarEn(CmbMes, busqueda::NombreMes(hoy.month()));
    // The year chooser offers the 120 years from 1930 to 2049.
    for (int a = 1930; a <= 2049; ++a) CmbAnio->addItem(QString::number(a));
    mostrarEn(CmbAnio, QString::number(hoy.year()));
}

// When the helper gives no cells for this month and year, the grid is left untouched. The group's
// exclusivity is lifted while the cells change, because an exclusive group will not let its
// checked button be unchecked; it is restored once every cell is cleared.
void BusquedaCodigo::ArmarAlmanaque(int Mes, int anio) {
    const std::optional<busqueda::Celdas> celdas = busqueda::almanaque(Mes, anio);
    if (!celdas) return;
    QButtonGroup* grupo = OptDia[0]->group();
    grupo->setExclusive(false);
    for (size_t i = 0; i < OptDia.size(); ++i) {
        const busqueda::CeldaDia& c = (*celdas)[i];
        QPushButton* celda = OptDia[i];
        CalendarioListo = false;
        celda->setText(c.caption);
        celda->setEnabled(c.habilitada);
        pintar(celda, colorDe(c.color));
        celda->setChecked(false);
    }
    grupo->setExclusive(true);
    CalendarioListo = true;
}

// First repaints every cell showing "." in black. An index outside 0 to 41 stops there. With
// Asignar, a red day turns blue and a blue day turns red. CalendarioListo is false while the cell
// is checked so that OptDia_Click ignores it.
void BusquedaCodigo::Seleccionar(int DIA, bool Asignar) {
    for (QPushButton* celda : OptDia)
        if (celda->text() == u".") pintar(celda, Qt::black);
    if (DIA < 0 || DIA >= int(OptDia.size())) return;
    QPushButton* celda = OptDia[size_t(DIA)];
    if (Asignar) {
        const QColor actual = celda->palette().color(QPalette::ButtonText);
        if (actual == QColor(Qt::red))
            pintar(celda, Qt::blue);
        else if (actual == QColor(Qt::blue))
            pintar(celda, Qt::red);
    }
    CalendarioListo = false;
    celda->setChecked(true);
    CalendarioListo = true;
}

// Returns the first cell whose caption equals the text, or 0 when none does. For example, asking
// for day 31 in a 30-day month gives cell 0.
qint16 BusquedaCodigo::IndCaption(const QVariant& Caption) const {
    const QString texto = Caption.toString();
    for (size_t i = 0; i < OptDia.size(); ++i)
        if (OptDia[i]->text() == texto) return qint16(i);
    return 0;
}

QString BusquedaCodigo::NombreMes(qint16 Nromes) const { return busqueda::NombreMes(Nromes); }

qint16 BusquedaCodigo::Nromes(const QString& NombreMes) const { return qint16(busqueda::Nromes(NombreMes)); }

qint16 BusquedaCodigo::CantidadDeDiasDelmes(int Mes, int anio) const {
    return qint16(busqueda::CantidadDeDiasDelmes(Mes, anio));
}

// Pads the day to two digits but not the month number. A cell reading 7 under the third month
// gives "07/3/" followed by the year chooser's text.
QString BusquedaCodigo::fechaDeCelda(int indice) const {
    const QString dia = OptDia[size_t(indice)]->text();
    return dia.rightJustified(2, u'0') + u'/' + QString::number(busqueda::Nromes(CmbMes->currentText())) +
           u'/' + CmbAnio->currentText().trimmed();
}

// Clicks that arrive while the grid is being rebuilt or a cell is being checked are ignored.
void BusquedaCodigo::OptDia_Click(int indice) {
    if (!CalendarioListo) return;
    const QString dia = OptDia[size_t(indice)]->text();
    ponerTexto(fechaDeCelda(indice));
    Seleccionar(IndCaption(dia), false);
}

void BusquedaCodigo::OptDia_DblClick(int indice) {
    ponerTexto(fechaDeCelda(indice));
    ObtieneCodigo(false);
}

// Either chooser rebuilds the grid. A year text that is not a number reads as 0.
void BusquedaCodigo::CmbMes_Click() {
    ArmarAlmanaque(busqueda::Nromes(CmbMes->currentText()), CmbAnio->currentText().trimmed().toInt());
}

// Acts only on a text box whose tag is FECHA in any letter case. When the helper applies the key,
// any intermediate text is set before the final text, the caret is moved, and the key is consumed.
void BusquedaCodigo::ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii) {
    if (!Textos || !core::sameText(Textos->property(ui::kTag).toString(), QLatin1String("FECHA"))) return;
    busqueda::Tecla tecla;
    tecla.texto = Textos->text();
    tecla.caret = Textos->cursorPosition();
    tecla.largoMaximo = Textos->maxLength();
    tecla.keyAscii = KeyAscii;
    const busqueda::TeclaFecha r = busqueda::teclaFecha(tecla);
    if (!r.aplicada) return;
    if (r.textoIntermedio) Textos->setText(*r.textoIntermedio);
    Textos->setText(r.texto);
    Textos->setCursorPosition(r.caret);
    KeyAscii = 0;
}

} // namespace kv
