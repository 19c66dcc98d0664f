/*
 * Checks Disponer, which turns an EstadoBarra and an inner width and height into a Disposicion of
 * one VistaItem per item slot. Each view holds a cell, caption, icon, badge and colours, plus an
 * optional separator band. A fixed text meter makes every expected coordinate computable by hand.
 * The cases cover vertical and horizontal stacking, automatic orientation, hidden items, group
 * gaps, caption fitting and wrapping, badges and dots, per-state cell colours, and the wrapped
 * chips of title-only mode.
 */
#include "controls/navbar/Disposicion.h"

#include <gtest/gtest.h>

using namespace kv::barra;

namespace {

// Every character 100 twips wide, every line 200 high, whatever the font.
class MedidorFijo : public MedidorTexto {
public:
    double ancho(const QString& texto, const FuenteTexto&) const override { return 100.0 * texto.size(); }
    double alto(const QString&, const FuenteTexto&) const override { return 200; }
};

// A bar of n visible items keyed A, B, C... with the properties of a new bar.
EstadoBarra barraDe(int n) {
    EstadoBarra e;
    // Eighteen slots are allocated but only n are filled. The rest keep their defaults, and the
    // layout still gives them views, which must stay hidden.
    e.EnsureCapacity(18);
    e.LoadedUpperBound = e.ItemUpperBound;
    e.ControlEnabled = true;
    e.ColorStyle = 1;
    e.NormalBackColor = ColorRGB(96, 138, 204);
    e.ActiveBackColor = ColorRGB(20, 78, 170);
    e.ItemHeight = 520;
    e.TopOffset = 10;
    e.ShowCaptions = true;
    e.AutoOrientacion = false;
    for (int i = 0; i < n; ++i) {
        Item& it = e.items[size_t(i)];
        it.Key = QString(QChar('A' + i));
        it.Caption = QStringLiteral("Item ") + it.Key;
        it.Visible = true;
    }
    e.ItemCount = n;
    return e;
}

std::vector<QRectF> celdas(const Disposicion& d, int n) {
    std::vector<QRectF> r;
    for (int i = 0; i < n; ++i) r.push_back(d.vistas[size_t(i)].celda);
    return r;
}

const MedidorFijo medidor;

TEST(Disposicion, BarraVertical) {
    struct Caso {
        const char* nombre;
        int items;
        bool titulos;
        float separacion;
        double altoInterior;
        std::vector<double> arriba; // tops of the cells
    };
    // With captions, each step is cell 520 + caption 400 + gap 20 = 940 (90, 1030, 1970). When too
    // tight, the gap shrinks to 10 (stride 930) or to 0 (stride 920), never below. Without
    // captions, the stride is 520 plus ItemGap: 520, 620, or 220 for -300.
    const Caso casos[] = {
        // Room to spare: the gap between items stays 20.
        {"one item", 1, true, 0, 9000, {90}},
        {"three items with room", 3, true, 0, 9000, {90, 1030, 1970}},
        // (3000 - 60 - 90 - 3*520 - 3*400) / 2 = 45 is not below 20: stays 20.
        {"fits exactly with 20", 3, true, 0, 3000, {90, 1030, 1970}},
        // (2500 - 60 - 90 - 2760) / 2 = -205: the gap is 0, never below.
        {"too tight: gap 0", 3, true, 0, 2500, {90, 1010, 1930}},
        // (2930 - 60 - 90 - 2760) / 2 = 10: the items close up to fit.
        {"gap shrinks below 20", 3, true, 0, 2930, {90, 1020, 1950}},
        {"without captions", 3, false, 0, 9000, {90, 610, 1130}},
        {"without captions and ItemGap 100", 3, false, 100, 9000, {90, 710, 1330}},
        {"ItemGap -300", 3, false, -300, 9000, {90, 310, 530}},
    };
    for (const Caso& c : casos) {
        EstadoBarra e = barraDe(c.items);
        e.ShowCaptions = c.titulos;
        e.ItemGap = c.separacion;
        Disposicion d;
        Disponer(e, 1020, c.altoInterior, medidor, d);
        const auto r = celdas(d, c.items);
        for (int i = 0; i < c.items; ++i) {
            // Every cell sits at left 120 and is 840 wide within the inner width of 1020.
            EXPECT_DOUBLE_EQ(r[size_t(i)].left(), 120) << c.nombre;
            EXPECT_DOUBLE_EQ(r[size_t(i)].top(), c.arriba[size_t(i)]) << c.nombre << " item " << i;
            EXPECT_EQ(r[size_t(i)].size(), QSizeF(840, 520)) << c.nombre;
        }
        EXPECT_FALSE(d.separador) << c.nombre; // inner width 1020 is not above 1020
    }
}

TEST(Disposicion, BarraHorizontalYOrientacionAutomatica) {
    EstadoBarra e = barraDe(3);
    e.Horizontal = true;
    e.ItemGap = 30;
    Disposicion d;
    Disponer(e, 4000, 900, medidor, d);
    const auto r = celdas(d, 3);
    // Horizontally, the cells step by 990 (120, 1110, 2100) and sit at top -50 in an inner height
    // of 900.
    EXPECT_EQ(r[0], QRectF(120, -50, 840, 520));
    EXPECT_EQ(r[1], QRectF(1110, -50, 840, 520));
    EXPECT_EQ(r[2], QRectF(2100, -50, 840, 520));
    EXPECT_FALSE(d.separador); // inner height 900 is not above 975

    // Once the inner height exceeds 975, a separator band fills the rest below 975 (1500 - 975 =
    // 525 high). It is coloured as the normal colour shaded by 28.
    Disponer(e, 4000, 1500, medidor, d);
    ASSERT_TRUE(d.separador);
    EXPECT_EQ(*d.separador, QRectF(0, 975, 4000, 525));
    EXPECT_EQ(d.colorSeparador, ShadeColor(ColorRGB(96, 138, 204), 28));

    e.Horizontal = false;
    e.AutoOrientacion = true;
    // With automatic orientation, a width equal to the height lays out horizontally. One twip
    // narrower goes vertical, with the separator covering everything right of the 1020 column
    // (2999 - 1020 = 1979 wide).
    Disponer(e, 3000, 3000, medidor, d); // square: horizontal
    EXPECT_DOUBLE_EQ(d.vistas[1].celda.top(), -50);
    Disponer(e, 2999, 3000, medidor, d);
    EXPECT_DOUBLE_EQ(d.vistas[1].celda.left(), 120);
    ASSERT_TRUE(d.separador);
    EXPECT_EQ(*d.separador, QRectF(1020, 0, 1979, 3000));
}

TEST(Disposicion, TamanoDeCeldaYSeparacionDeGrupo) {
    EstadoBarra e = barraDe(4);
    e.ShowCaptions = false;
    e.ItemHeight = 0;
    e.items[1].Visible = false; // hidden: takes no room
    e.GroupGap = 200;
    // Blanks and letter case in the tag do not stop it matching item C, per these expectations.
    e.GroupBreakAfterTag = QStringLiteral(" c ");
    Disposicion d;
    Disponer(e, 1020, 9000, medidor, d);
    // ItemHeight 0: the first cell's own height (720 in the design).
    EXPECT_EQ(d.vistas[0].celda, QRectF(120, 90, 840, 720));
    EXPECT_FALSE(d.vistas[1].celdaVisible);
    EXPECT_FALSE(d.vistas[1].tituloVisible);
    // Hidden B takes no room: C follows A directly at 90 + 720 = 810.
    EXPECT_DOUBLE_EQ(d.vistas[2].celda.top(), 810);
    EXPECT_DOUBLE_EQ(d.vistas[3].celda.top(), 1530 + 200); // the gap after C only
    for (size_t i = 4; i < d.vistas.size(); ++i) EXPECT_FALSE(d.vistas[i].celdaVisible) << i;

    // A tag that matches no item adds no group gap, so D sits right after C.
    e.GroupBreakAfterTag = QStringLiteral("ZZ");
    Disponer(e, 1020, 9000, medidor, d);
    EXPECT_DOUBLE_EQ(d.vistas[3].celda.top(), 1530);
}

TEST(Disposicion, TitulosRecortados) {
    const FuenteTexto f;
    struct Caso {
        const char* texto;
        double ancho;
        const char* esperado;
    };
    // The fit trims blanks and turns CRLF into two blanks. The "..." counts as 300. At 599 only
    // "Gr..." (500) fits, because "Gra..." would be 600. At 900, "Unidad..." is exactly 900. At
    // 350 only the ellipsis remains.
    const Caso casos[] = {
        {"Grabar", 600, "Grabar"},
        {"Grabar", 599, "Gr..."}, // 2 characters + "..." = 500
        {"  Grabar  ", 600, "Grabar"},
        {"Unidad\r\nde", 1000, "Unidad  de"},
        {"Unidad\r\nde", 900, "Unidad..."},
        {"Grabar", 350, "..."}, // not even one character fits
        {"", 100, ""},
        {"   ", 100, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FitCaption(QString::fromUtf8(c.texto), c.ancho, f, medidor), QString::fromUtf8(c.esperado))
            << c.texto << " in " << c.ancho;
    // "AB" measures 200 + 420 = 620, which is raised to the minimum of 780. "ABCDEF" is 600 + 420
    // = 1020.
    EXPECT_DOUBLE_EQ(MeasureItem("AB", f, medidor), 780); // 620 is below the minimum
    EXPECT_DOUBLE_EQ(MeasureItem("ABCDEF", f, medidor), 1020);
}

TEST(Disposicion, TituloBajoElIconoYDentroDeLaCelda) {
    EstadoBarra e = barraDe(2);
    e.items[1].HasIcon = true;
    e.items[1].Caption = QStringLiteral("Procesar con I.A.");
    Disposicion d;
    Disponer(e, 1020, 9000, medidor, d);
    const VistaItem& sinIcono = d.vistas[0];
    // An item without an icon writes its caption over the whole cell and wraps it, with blanks
    // made non-breaking so words stay together. An item with an icon gets a 400-high strip 10
    // below the cell, with no wrapping.
    EXPECT_EQ(sinIcono.titulo, sinIcono.celda);
    EXPECT_TRUE(sinIcono.ajusteLineas);
    EXPECT_EQ(sinIcono.textoTitulo, QStringLiteral("Item\u00A0A")); // blanks do not break
    const VistaItem& conIcono = d.vistas[1];
    EXPECT_EQ(conIcono.titulo, QRectF(120, conIcono.celda.bottom() + 10, 840, 400));
    EXPECT_FALSE(conIcono.ajusteLineas);
    EXPECT_EQ(conIcono.textoTitulo, QStringLiteral("Proce...")); // 820 wide: 5 characters and "..."
    EXPECT_TRUE(conIcono.iconoVisible);
    EXPECT_EQ(conIcono.cajaIcono, conIcono.celda);

    // Hiding captions removes only the icon item's caption; the item without an icon still shows
    // its text.
    e.ShowCaptions = false;
    Disponer(e, 1020, 9000, medidor, d);
    EXPECT_FALSE(d.vistas[1].tituloVisible);
    EXPECT_TRUE(d.vistas[0].tituloVisible);
}

TEST(Disposicion, InsigniaYPuntoDeAviso) {
    struct Caso {
        bool aviso;
        qint32 numero;
        bool insignia, punto;
        QRectF lugar; // relative to the cell
        qint32 fondo;
        const char* fuente;
    };
    const qint32 azul = ColorRGB(0, 120, 215), rojo = ColorRGB(220, 64, 64);
    // A count shows a badge 240 by 225 at offset (525, 75), blue normally or red when Attention is
    // set. Attention without a count shows a 180-square dot at (630, 60) in Arial instead. With
    // neither set, the badge rectangle is still placed.
    const Caso casos[] = {
        {false, 5, true, false, {525, 75, 240, 225}, azul, "MS Sans Serif"},
        {true, 5, true, false, {525, 75, 240, 225}, rojo, "MS Sans Serif"},
        {true, 0, false, true, {630, 60, 180, 180}, 0, "Arial"},
        {false, 0, false, false, {525, 75, 240, 225}, azul, "MS Sans Serif"},
    };
    for (const Caso& c : casos) {
        EstadoBarra e = barraDe(1);
        e.items[0].Attention = c.aviso;
        e.items[0].BadgeCount = c.numero;
        Disposicion d;
        Disponer(e, 1020, 9000, medidor, d);
        const VistaItem& v = d.vistas[0];
        EXPECT_EQ(v.insigniaVisible, c.insignia);
        EXPECT_EQ(v.punto, c.punto);
        EXPECT_EQ(v.insignia.translated(-v.celda.topLeft()), c.lugar);
        if (c.insignia) {
            EXPECT_EQ(v.fondoInsignia, c.fondo);
        }
        EXPECT_EQ(v.fuenteInsignia.nombre, QString::fromUtf8(c.fuente));
    }
}

TEST(Disposicion, ColoresDeCeldaPorEstado) {
    struct Caso {
        const char* nombre;
        int estilo;
        bool soloTitulo;
        int activo, encima;
        bool habilitado, marcable;
        qint32 esperado;
    };
    const ColoresEstilo azul = ColoresDeEstilo(1), itunes = ColoresDeEstilo(5);
    // In a normal bar, hover and active keep the normal colour; in title-only mode they take the
    // active colour. Checkable items ignore both. The iTunes style darkens the active cell by 20,
    // and a disabled item is shaded by -6.
    const Caso casos[] = {
        {"normal", 1, false, -1, -1, true, false, azul.normal},
        {"hover in a bar: normal colour", 1, false, -1, 0, true, false, azul.normal},
        {"active in a bar: normal colour", 1, false, 0, -1, true, false, azul.normal},
        {"hover in title-only mode", 1, true, -1, 0, true, false, azul.activo},
        {"active in title-only mode", 1, true, 0, -1, true, false, azul.activo},
        {"checkable: neither active nor hover", 1, true, 0, 0, true, true, azul.normal},
        {"iTunes active: 20 darker", 5, false, 0, -1, true, false, ShadeColor(itunes.normal, -20)},
        {"iTunes hover: normal", 5, true, -1, 0, true, false, itunes.normal},
        {"disabled", 1, false, 0, 0, false, false, ShadeColor(azul.normal, -6)},
    };
    for (const Caso& c : casos) {
        EstadoBarra e = barraDe(1);
        e.ColorStyle = c.estilo;
        e.NormalBackColor = ColoresDeEstilo(c.estilo).normal;
        e.ActiveBackColor = ColoresDeEstilo(c.estilo).activo;
        e.SoloTitulo = c.soloTitulo;
        e.ActiveIndex = c.activo;
        e.HoverIndex = c.encima;
        e.items[0].Enabled = c.habilitado;
        e.items[0].Checkable = c.marcable;
        VistaItem v;
        PaintItem(e, 0, v);
        EXPECT_EQ(v.colorCelda, c.esperado) << c.nombre;
        // Caption colour is grey 138 when disabled, 250 when active and not checkable, and white
        // otherwise.
        EXPECT_EQ(v.colorTitulo, !c.habilitado                    ? ColorRGB(138, 138, 138)
                                 : (c.activo == 0 && !c.marcable) ? ColorRGB(250, 250, 250)
                                                                  : ColorRGB(255, 255, 255))
            << c.nombre;
    }
}

TEST(Disposicion, FichasDeSoloTitulo) {
    EstadoBarra e = barraDe(4);
    e.SoloTitulo = true;
    e.ItemGap = 0;
    // A chip is the caption width plus 420, but at least 780. Rows start at x 90 with 90 between
    // chips and a row pitch of 290.
    e.items[0].Caption = QStringLiteral("Uno");             // 300 + 420 -> 780
    e.items[1].Caption = QStringLiteral("Un titulo largo"); // 1500 + 420 = 1920
    e.items[2].Caption = QString(40, QChar('x'));           // wider than a row: cut to avail - 90
    e.items[3].Caption = QStringLiteral("Fin");
    Disposicion d;
    Disponer(e, 3000, 2000, medidor, d);
    // avail = 2910; chip height 520 / 2 = 260; gap 90.
    EXPECT_EQ(d.vistas[0].titulo, QRectF(90, 45, 780, 260));
    EXPECT_EQ(d.vistas[1].titulo, QRectF(960, 45, 1920, 260));
    // 40 characters (4000) do not fit the row, so the chip is cut to 2910 - 90 = 2820 and opens a
    // new row at 45 + 290 = 335.
    EXPECT_EQ(d.vistas[2].titulo, QRectF(90, 335, 2820, 260)); // a new row
    EXPECT_EQ(d.vistas[3].titulo, QRectF(90, 625, 780, 260));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(d.vistas[size_t(i)].tituloVisible) << i;
        EXPECT_FALSE(d.vistas[size_t(i)].celdaVisible) << i;
        EXPECT_FALSE(d.vistas[size_t(i)].iconoVisible) << i;
        EXPECT_FALSE(d.vistas[size_t(i)].ajusteLineas) << i;
    }
    EXPECT_EQ(d.vistas[1].textoTitulo, QStringLiteral("Un\u00A0titulo\u00A0largo"));
    EXPECT_TRUE(d.vistas[2].textoTitulo.endsWith(QStringLiteral("...")));
    // anchoCelda0 records the first chip's width.
    EXPECT_DOUBLE_EQ(d.anchoCelda0, 780);

    struct Alto {
        float itemHeight;
        double chip;
    };
    // Per these cases, chip height is half of ItemHeight held between 255 and 420, while an
    // ItemHeight of 0 gives 300.
    for (const Alto& a : {Alto{0, 300}, Alto{400, 255}, Alto{1000, 420}, Alto{700, 350}}) {
        e.ItemHeight = a.itemHeight;
        Disponer(e, 3000, 2000, medidor, d);
        EXPECT_DOUBLE_EQ(d.vistas[0].titulo.height(), a.chip) << a.itemHeight;
    }
    // A narrow bar still lays its chips against a row of 690; the first chip of a row never moves down.
    e.ItemHeight = 520;
    // At width 500, each chip is cut to 690 - 90 = 600 and sits on its own row, since the next one
    // cannot fit beside it.
    Disponer(e, 500, 2000, medidor, d);
    EXPECT_EQ(d.vistas[0].titulo, QRectF(90, 45, 600, 260));
    EXPECT_EQ(d.vistas[1].titulo, QRectF(90, 335, 600, 260));
}

} // namespace
