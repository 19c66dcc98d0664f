// A caption measured from one shaping must give exactly the sizes Qt's own measure gives: the text's
// bounding rectangle for any rectangle and flags, a plain label's hints and heights, and the layout
// item of a caption beside its box, for many texts, widths and two fonts, in whatever order asked.

#include "settings/DisposicionColumnas.h"
#include "settings/MedidaTexto.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QWidget>
#include <QWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

using settings::MedidaEtiqueta;
using settings::MedidaTexto;

namespace {

// Sizes compared as text, so that a failure shows them readably.
std::string aTexto(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}
std::string aTexto(const QSize& s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

const QStringList& textos() {
    static const QStringList t = {
        QStringLiteral("Código"),
        QStringLiteral("Una leyenda bastante larga que no cabe en una sola línea de una columna angosta"),
        QStringLiteral("Año fiscal: ¿ÁÉÍÓÚ ñandú pingüino? «comillas»"),
        QStringLiteral("Varios   espacios    entre  palabras   y al final   "),
        QStringLiteral("   espacios al comienzo"),
        QStringLiteral("Unapalabraextremadamentelargaquenocabeenningunanchoangosto y otra"),
        QStringLiteral("Primera línea\nsegunda línea algo más larga\n\ncuarta"),
        QStringLiteral("Con\ttabulador\ty\t\tdos"),
        QStringLiteral("Retorno\r\ndoble"),
        QStringLiteral("x"),
        QStringLiteral(" "),
        QString(),
        QStringLiteral("Importe máximo (en pesos) de la factura sin identificar al consumidor final"),
    };
    return t;
}

// The application's font and another family at a fractional size whose lines have a leading: lines
// placed on whole pixels only show there.
std::vector<QFont> fuentes() {
    QFont otra(QStringLiteral("DejaVu Math TeX Gyre"));
    otra.setPointSizeF(10.7);
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(12.3);
    serif.setItalic(true);
    return {QFont(), otra, serif};
}

std::vector<int> anchos(const QString& texto, const QFont& fuente) {
    std::vector<int> a = {-7, -1, 0, 1, 2, 3, 5, 8, 13, 2000, QWIDGETSIZE_MAX, INT_MAX / 2};
    const int natural = QFontMetrics(fuente).horizontalAdvance(texto);
    for (int w = 20; w < natural + 30; w += 7) a.push_back(w);
    return a;
}

// Widths asked in a shuffled order as well: a measure must not depend on the widths asked before it.
std::vector<int> barajados(std::vector<int> a) {
    std::vector<int> b = a;
    std::shuffle(b.begin(), b.end(), std::mt19937(7));
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string describir(const QString& texto, const QFont& fuente) {
    return "«" + texto.left(24).toStdString() + "» " + fuente.family().toStdString() + " " +
           std::to_string(fuente.pointSizeF());
}

TEST(MedidaTextoTest, DaElMismoRectanguloQueLaMedidaDeQt) {
    const int flags[] = {
        Qt::AlignLeft | Qt::TextWordWrap,
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextExpandTabs,
        Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap | Qt::TextExpandTabs,
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
        Qt::AlignLeft | Qt::AlignTop,
        Qt::AlignLeft | Qt::TextWordWrap | Qt::TextShowMnemonic, // measured by Qt itself
    };
    for (const QFont& fuente : fuentes()) {
        const QFontMetrics fm(fuente);
        for (const QString& texto : textos()) {
            for (int f : flags) {
                const MedidaTexto medida(texto, fuente, f);
                for (int w : barajados(anchos(texto, fuente))) {
                    for (const QRect& r :
                         {QRect(0, 0, w, 2000), QRect(3, -5, w, INT_MAX), QRect(-2, 7, w, 9)}) {
                        ASSERT_EQ(aTexto(medida.rectangulo(r)), aTexto(fm.boundingRect(r, f, texto)))
                            << describir(texto, fuente) << " flags " << f << " width " << w << " rect "
                            << r.x() << "," << r.y() << " h " << r.height();
                    }
                }
            }
        }
    }
}

// Plain labels as the settings pages hold them, and with the settings a label may carry.
const std::vector<std::pair<std::string, std::function<void(QLabel&)>>>& ajustes() {
    static const std::vector<std::pair<std::string, std::function<void(QLabel&)>>> a = {
        {"plain", [](QLabel&) {}},
        {"margin", [](QLabel& e) { e.setMargin(3); }},
        {"contents margins", [](QLabel& e) { e.setContentsMargins(2, 5, 7, 1); }},
        {"right bottom", [](QLabel& e) { e.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"centred", [](QLabel& e) { e.setAlignment(Qt::AlignCenter); }},
        {"indent 0", [](QLabel& e) { e.setIndent(0); }},
        {"buddy", [](QLabel& e) { e.setBuddy(e.parentWidget()); }},
        // Outside what is reproduced: the label must then answer itself.
        {"indent", [](QLabel& e) { e.setIndent(6); }},
        {"frame", [](QLabel& e) { e.setFrameStyle(QFrame::Box | QFrame::Plain); }},
        {"least width", [](QLabel& e) { e.setMinimumWidth(50); }},
        {"greatest width", [](QLabel& e) { e.setMaximumWidth(120); }},
        {"rich", [](QLabel& e) { e.setTextFormat(Qt::RichText); }},
        {"selectable", [](QLabel& e) { e.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
        {"no wrap", [](QLabel& e) { e.setWordWrap(false); }},
        {"had focus",
         [](QLabel& e) {
             // Its text set while it took focus: it keeps the document it then needed.
             const QString texto = e.text();
             e.setFocusPolicy(Qt::StrongFocus);
             e.clear();
             e.setText(texto);
             e.setFocusPolicy(Qt::NoFocus);
         }},
    };
    return a;
}

// A plain, wrapping caption in a parent, as on a page (its font comes from the parent).
QLabel* nuevaEtiqueta(QWidget& padre, const QString& texto, const QFont& fuente) {
    auto* e = new QLabel(texto, &padre);
    padre.setFont(fuente);
    e->setWordWrap(true);
    return e;
}

TEST(MedidaEtiquetaTest, DaLoQueLaEtiquetaMismaResponde) {
    int medidas = 0;
    for (const QFont& fuente : fuentes()) {
        for (const QString& texto : textos()) {
            for (const auto& [nombre, ajustar] : ajustes()) {
                QWidget padre;
                QLabel* e = nuevaEtiqueta(padre, texto, fuente);
                ajustar(*e);
                const std::string que = describir(texto, fuente) + " " + nombre;
                const MedidaEtiqueta medida;
                // Asked before the label measures itself, then after, then for heights in any order.
                const std::optional<QSize> preferida = medida.sizeHint(*e);
                const std::optional<QSize> minima = medida.minimumSizeHint(*e);
                EXPECT_EQ(preferida.has_value(), minima.has_value()) << que;
                if (preferida) {
                    ++medidas;
                    EXPECT_EQ(aTexto(*preferida), aTexto(e->sizeHint())) << que;
                    EXPECT_EQ(aTexto(*minima), aTexto(e->minimumSizeHint())) << que;
                }
                for (int w : barajados(anchos(texto, fuente))) {
                    if (const std::optional<int> alto = medida.heightForWidth(*e, w)) {
                        ASSERT_EQ(*alto, e->heightForWidth(w)) << que << " width " << w;
                    }
                }
            }
        }
    }
    EXPECT_GT(medidas, 100) << "the plain captions are measured here, not handed back to the label";
}

TEST(MedidaEtiquetaTest, LasEtiquetasComunesSeMidenAquiYLasDemasLasMideQt) {
    QWidget padre;
    QLabel* e = nuevaEtiqueta(padre, QStringLiteral("Código de cuenta"), QFont());
    const MedidaEtiqueta medida;
    for (const auto& [nombre, ajustar] : ajustes()) {
        QWidget otro;
        QLabel* f = nuevaEtiqueta(otro, e->text(), QFont());
        ajustar(*f);
        const bool propia = nombre == "plain" || nombre == "margin" || nombre == "contents margins" ||
                            nombre == "right bottom" || nombre == "centred" || nombre == "indent 0" ||
                            nombre == "buddy";
        EXPECT_EQ(medida.sizeHint(*f).has_value(), propia) << nombre;
        EXPECT_EQ(medida.heightForWidth(*f, 80).has_value(), propia) << nombre;
    }
    // A mnemonic with its buddy, an empty text: Qt's answers.
    e->setText(QStringLiteral("&Código"));
    e->setBuddy(&padre);
    EXPECT_FALSE(medida.sizeHint(*e));
    e->setText(QString());
    EXPECT_FALSE(medida.heightForWidth(*e, 80));
}

// The caption placed by campoConEtiqueta against Qt's own item for a twin caption, as the caption's
// text, font, margins and bounds change between measures.
TEST(MedidaEtiquetaTest, ElItemDeLaLeyendaRespondeComoElDeQt) {
    QWidget caja;
    auto* etiqueta = new QLabel(textos()[1]);
    QLayout* campo = settings::campoConEtiqueta(etiqueta, new QLineEdit, 60);
    caja.setLayout(campo);
    QLayoutItem* item = campo->itemAt(0);
    ASSERT_EQ(item->widget(), etiqueta);

    QWidget otraCaja;
    auto* gemela = new QLabel(&otraCaja);
    gemela->setSizePolicy(etiqueta->sizePolicy());
    auto comparar = [&](const std::string& que) {
        gemela->setText(etiqueta->text());
        gemela->setWordWrap(etiqueta->wordWrap());
        otraCaja.setFont(caja.font());
        QWidgetItemV2 comun(gemela);
        EXPECT_EQ(aTexto(item->sizeHint()), aTexto(comun.sizeHint())) << que;
        EXPECT_EQ(aTexto(item->minimumSize()), aTexto(comun.minimumSize())) << que;
        EXPECT_EQ(aTexto(item->maximumSize()), aTexto(comun.maximumSize())) << que;
        for (int w : {0, 1, 40, 90, 150, 300, 800, 5000}) {
            EXPECT_EQ(item->heightForWidth(w), comun.heightForWidth(w)) << que << " " << w;
            EXPECT_EQ(item->minimumHeightForWidth(w), comun.minimumHeightForWidth(w)) << que << " " << w;
        }
    };
    const std::vector<std::pair<std::string, std::function<void(QLabel&)>>> pasos = {
        {"start", [](QLabel&) {}},
        {"text", [](QLabel& e) { e.setText(textos()[6]); }},
        {"margins", [](QLabel& e) { e.setContentsMargins(4, 1, 2, 3); }},
        {"margin", [](QLabel& e) { e.setMargin(2); }},
        {"least height", [](QLabel& e) { e.setMinimumHeight(40); }},
        {"no least height", [](QLabel& e) { e.setMinimumHeight(0); }},
        {"greatest height", [](QLabel& e) { e.setMaximumHeight(20); }},
        {"no greatest height", [](QLabel& e) { e.setMaximumHeight(QWIDGETSIZE_MAX); }},
        {"empty", [](QLabel& e) { e.setText(QString()); }},
        {"long word", [](QLabel& e) { e.setText(textos()[5]); }},
        {"no wrap", [](QLabel& e) { e.setWordWrap(false); }},
        {"wrap", [](QLabel& e) { e.setWordWrap(true); }},
    };
    for (const QFont& fuente : fuentes()) {
        caja.setFont(fuente);
        for (const auto& [nombre, paso] : pasos) {
            paso(*etiqueta);
            paso(*gemela);
            comparar(nombre + " " + fuente.family().toStdString());
        }
        etiqueta->setContentsMargins(0, 0, 0, 0);
        gemela->setContentsMargins(0, 0, 0, 0);
        etiqueta->setMargin(0);
        gemela->setMargin(0);
    }
    etiqueta->hide();
    gemela->hide();
    comparar("hidden");
}

} // namespace
