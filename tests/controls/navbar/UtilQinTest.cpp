/*
 * Exercises the bar's item model and input: the default and reports sets, slot growth, re-adding
 * keys, badges, attention marks, checkable buttons, clicks, hover, function keys, update locking
 * and focus loss. Each test starts from a bar sized 80 by 600 with its defaults loaded. It reads
 * the model through estado() and the computed cells through disposicion(), and both are indexed by
 * the position FindItem returns. Registro records the events and notices the bar emits while the
 * recorder exists.
 */
#include "controls/navbar/UtilQin.h"

#include "BarraFixture.h"
#include "BarraPrueba.h"

#include <QMetaObject>

using kv::UtilQin;
using testsupport::Registro;

namespace {

class UtilQinTest : public testsupport::BarraFixture {
protected:
    UtilQinTest() {
        barra_.resize(80, 600);
        barra_.InitProperties();
    }
    // Keys of the visible items, in index order.
    QStringList visibles() const {
        QStringList claves;
        for (int i = 0; i < barra_.estado().ItemCount; ++i)
            if (barra_.estado().items[size_t(i)].Visible) claves << barra_.estado().items[size_t(i)].Key;
        return claves;
    }
    // at() turns a missing key into std::out_of_range instead of a stray read, because its index
    // -1 becomes a huge size_t.
    const kv::barra::Item& item(const QString& clave) const {
        return barra_.estado().items.at(size_t(barra_.estado().FindItem(clave)));
    }
    const kv::barra::VistaItem& vista(const QString& clave) const {
        return barra_.disposicion().vistas.at(size_t(barra_.estado().FindItem(clave)));
    }

    UtilQin barra_;
};

// Slots exist before any item: an empty bar already reports an upper bound of 18, that is 19
// slots. Each default item i shows picture cell i.
TEST_F(UtilQinTest, UnaBarraNuevaTieneElJuegoPorDefecto) {
    UtilQin vacia;
    EXPECT_EQ(vacia.estado().ItemCount, 0);
    EXPECT_EQ(vacia.estado().ItemUpperBound, 18);

    EXPECT_EQ(barra_.estado().ItemCount, 19);
    EXPECT_EQ(visibles(),
              QStringList({"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"}));
    EXPECT_EQ(item("CAJERO").Caption, "Caja");
    EXPECT_EQ(item("PROCESARIA").ToolTip, "Procesar con inteligencia artificial");
    EXPECT_TRUE(barra_.ItemCheckable("IMPRESORA"));
    EXPECT_FALSE(barra_.ItemCheckable("COMPARTIR"));
    for (int i = 0; i < 19; ++i) EXPECT_EQ(barra_.estado().imagenCelda[size_t(i)], i) << i;
}

// The 20th key doubles the slots: the upper bound goes from 18 to 2*18+1 = 37, giving 38 slots
// matched by 38 layout cells. The 39th key takes it to 2*37+1 = 75. New slots keep empty keys.
// FindItem trims and ignores case, so " k38 " finds K38.
TEST_F(UtilQinTest, LasRanurasCrecenDuplicandoseMasUna) {
    barra_.ClearItems();
    for (int n = 0; n < 19; ++n) barra_.AddItem(QStringLiteral("K%1").arg(n), "x");
    EXPECT_EQ(barra_.estado().ItemUpperBound, 18);
    barra_.AddItem("K19", "veinte");
    EXPECT_EQ(barra_.estado().ItemUpperBound, 37);
    EXPECT_EQ(barra_.estado().ItemCount, 20);
    for (int i = 20; i <= 37; ++i) EXPECT_TRUE(barra_.estado().items[size_t(i)].Key.isEmpty()) << i;
    EXPECT_EQ(barra_.disposicion().vistas.size(), 38u);
    for (int n = 20; n < 39; ++n) barra_.AddItem(QStringLiteral("K%1").arg(n), "x");
    EXPECT_EQ(barra_.estado().ItemUpperBound, 75);
    EXPECT_EQ(barra_.estado().FindItem(" k38 "), 38);
}

// Re-adding an existing key, in any case and with spaces, rewrites that item in place. The key
// takes the new trimmed spelling and the caption, and a missing tooltip falls back to the caption.
// The enabled state and the badge count survive. Re-adding the hidden PLANILLA makes it visible,
// and a blank key is refused without adding anything.
TEST_F(UtilQinTest, AgregarUnaClaveExistenteLaActualiza) {
    barra_.SetItemEnabled("NUEVO", false);
    barra_.SetItemBadge("NUEVO", 3);
    EXPECT_TRUE(barra_.AddItem("  nuevo  ", "Otro", "", false));
    EXPECT_EQ(barra_.estado().ItemCount, 19);
    const int i = barra_.estado().FindItem("NUEVO");
    EXPECT_EQ(i, 0);
    EXPECT_EQ(item("NUEVO").Key, "nuevo");
    EXPECT_EQ(item("NUEVO").Caption, "Otro");
    EXPECT_EQ(item("NUEVO").ToolTip, "Otro"); // no tooltip: the caption
    EXPECT_FALSE(item("NUEVO").Enabled);
    EXPECT_EQ(item("NUEVO").BadgeCount, 3);
    EXPECT_TRUE(barra_.AddItem("PLANILLA", "Planilla", "Abrir"));
    EXPECT_TRUE(barra_.ItemVisible("planilla"));
    EXPECT_FALSE(barra_.AddItem("   ", "Nada"));
    EXPECT_EQ(barra_.estado().ItemCount, 19);
}

// The setters shown ignore unknown or empty keys, and the readers answer false for them.
TEST_F(UtilQinTest, SettersYLecturasConClavesDesconocidas) {
    barra_.SetItemVisible("NOEXISTE", true);
    barra_.SetItemBadge("", 4);
    EXPECT_FALSE(barra_.ItemVisible("NOEXISTE"));
    EXPECT_FALSE(barra_.ItemEnabled(""));
    EXPECT_FALSE(barra_.ItemAttention("NOEXISTE"));
    EXPECT_FALSE(barra_.ItemChecked("NOEXISTE"));
    EXPECT_FALSE(barra_.SetItemIcon("NOEXISTE", "x.png"));
}

// A negative count is stored as 0, which hides the badge. The stored count is never capped, but
// from 100 up the text reads 99+.
TEST_F(UtilQinTest, InsigniasYAvisos) {
    struct Caso {
        qint32 numero;
        qint32 guardado;
        const char* texto;
        bool visible;
    };
    const Caso casos[] = {{-5, 0, "", false},   {0, 0, "", false},       {1, 1, "1", true},
                          {99, 99, "99", true}, {100, 100, "99+", true}, {5000, 5000, "99+", true}};
    for (const Caso& c : casos) {
        barra_.SetItemBadge("NUEVO", c.numero);
        EXPECT_EQ(item("NUEVO").BadgeCount, c.guardado);
        // The number shows at once, not at the next repaint.
        EXPECT_EQ(vista("NUEVO").textoInsignia, QString::fromUtf8(c.texto)) << c.numero;
        EXPECT_EQ(vista("NUEVO").insigniaVisible, c.visible) << c.numero;
    }

    // Attention without a colour takes the default red. ItemAviso and ItemAttention read the same
    // mark, and the colour form stores the given value as it is.
    barra_.SetItemAttention("NUEVO", true);
    EXPECT_TRUE(barra_.ItemAviso("NUEVO"));
    EXPECT_EQ(item("NUEVO").AttentionColor, kv::barra::ColorRGB(220, 64, 64));
    barra_.SetItemAviso("NUEVO", true, 255);
    EXPECT_EQ(item("NUEVO").AttentionColor, 255);
    EXPECT_TRUE(barra_.ItemAttention("NUEVO"));
}

// Each click on a checkable button toggles it. The check event, which names the caption and the
// new state, comes before the plain click event, which names the key. Two clicks bring it back to
// unchecked, and the active index stays on it.
TEST_F(UtilQinTest, ClicEnUnBotonMarcable) {
    Registro r(barra_);
    barra_.SetItemVisible("IMPRESORA", true);
    testsupport::pulsarItem(barra_, "IMPRESORA");
    testsupport::pulsarItem(barra_, "IMPRESORA");
    EXPECT_EQ(r.eventos, QStringList({"CheckClick:Impresora:True", "click:IMPRESORA",
                                      "CheckClick:Impresora:False", "click:IMPRESORA"}));
    EXPECT_FALSE(barra_.ImpresoraChecked());
    EXPECT_EQ(barra_.estado().ActiveIndex, barra_.estado().FindItem("IMPRESORA"));
}

// A repeated click fires again each time. The event still names REPORTE after AddItem rewrote the
// key as reporte.
TEST_F(UtilQinTest, ClicEnUnBotonComunYRepetido) {
    Registro r(barra_);
    barra_.AddItem("reporte", "Reporte");
    testsupport::pulsarItem(barra_, "REPORTE");
    testsupport::pulsarItem(barra_, "REPORTE");
    EXPECT_EQ(r.eventos, QStringList({"click:REPORTE", "click:REPORTE"}));
    // Pressed on one item and released on another: no click.
    testsupport::arrastrar(barra_, testsupport::centroItem(barra_, 0), testsupport::centroItem(barra_, 1));
    EXPECT_EQ(r.eventos.size(), 2);
}

// Neither a disabled item nor a disabled bar emits anything, and the active item stays where it
// was. (79, 599) is the corner pixel of the 80 by 600 bar.
TEST_F(UtilQinTest, ClicSinEfectoEnBotonDeshabilitadoOBarraDeshabilitada) {
    Registro r(barra_);
    barra_.SetActive("GRABAR");
    const int activo = barra_.estado().ActiveIndex;
    barra_.SetItemEnabled("NUEVO", false);
    testsupport::pulsarItem(barra_, "NUEVO");
    barra_.setEnabledVar(false);
    testsupport::pulsarItem(barra_, "BORRAR");
    testsupport::pulsar(barra_, QPoint(79, 599)); // the bar's own surface
    EXPECT_TRUE(r.eventos.isEmpty());
    EXPECT_EQ(barra_.estado().ActiveIndex, activo);
}

// Hover follows the pointer and falls back to -1 over empty surface. It is never set while the bar
// is disabled.
TEST_F(UtilQinTest, ElPunteroMarcaElBotonDebajo) {
    const int borrar = barra_.estado().FindItem("BORRAR");
    testsupport::moverA(barra_, testsupport::centroItem(barra_, borrar));
    EXPECT_EQ(barra_.estado().HoverIndex, borrar);
    testsupport::moverA(barra_, QPoint(79, 599));
    EXPECT_EQ(barra_.estado().HoverIndex, -1);
    barra_.setEnabledVar(false);
    testsupport::moverA(barra_, testsupport::centroItem(barra_, borrar));
    EXPECT_EQ(barra_.estado().HoverIndex, -1);
}

// Turning checkable off clears the mark, for COMPARTIR and for other keys alike. A check request
// on an item that is not checkable is dropped, not remembered for later.
TEST_F(UtilQinTest, MarcasDeLosBotonesImpresoraYCompartir) {
    barra_.SetItemCheckable("COMPARTIR", true);
    barra_.SetItemChecked("COMPARTIR", true);
    EXPECT_TRUE(barra_.CompartirChecked());
    barra_.SetItemCheckable("COMPARTIR", false);
    EXPECT_FALSE(barra_.CompartirChecked());
    EXPECT_FALSE(barra_.CompartirCheckable());

    barra_.SetItemChecked("NUEVO", true); // not checkable: nothing
    EXPECT_FALSE(barra_.ItemChecked("NUEVO"));
    barra_.SetItemCheckable("NUEVO", true);
    barra_.SetItemChecked("NUEVO", true);
    EXPECT_TRUE(item("NUEVO").Checked);
    barra_.SetItemCheckable("NUEVO", false);
    EXPECT_FALSE(item("NUEVO").Checked);
}

// Key codes follow the numbering checked at the end: F10 is 121, so F2 is 113. Escape goes to
// CANCELAR, to CERRAR when CANCELAR is hidden, and to nothing when both are hidden. A key whose
// item is hidden or disabled fires nothing, and KeyAnalisis leaves the caller's code unchanged.
TEST_F(UtilQinTest, TeclasDeFuncion) {
    struct Caso {
        int codigo;
        QStringList ocultos;
        const char* esperado;
    };
    const Caso casos[] = {
        {27, {}, "click:CANCELAR"},
        {27, {"CANCELAR"}, "click:CERRAR"},
        {27, {"CANCELAR", "CERRAR"}, ""},
        {113, {}, "click:GRABAR"},
        {114, {}, "click:NUEVO"},
        {115, {}, "click:REPORTE"},
        {116, {}, "click:CONSULTAR"},
        {117, {}, ""}, // PLANILLA is hidden in the default set
        {121, {}, "click:BORRAR"},
        {121, {"BORRAR"}, ""},
        {118, {}, ""}, // F7
    };
    for (const Caso& c : casos) {
        // Reloading the defaults undoes the keys the previous case hid.
        barra_.LoadDefaultItems();
        for (const QString& k : c.ocultos) barra_.SetItemVisible(k, false);
        Registro r(barra_);
        int codigo = c.codigo;
        barra_.KeyAnalisis(codigo);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_EQ(r.eventos.join(','), QString::fromUtf8(c.esperado)) << c.codigo;
        // Drops every connection to the bar, so the next case's recorder sees only its own key.
        QObject::disconnect(&barra_, nullptr, nullptr, nullptr);
    }
    barra_.SetItemEnabled("GRABAR", false);
    Registro r(barra_);
    int f2 = 113;
    barra_.KeyAnalisis(f2);
    EXPECT_TRUE(r.eventos.isEmpty());
    // Keys outside the mapped set translate to 0.
    EXPECT_EQ(UtilQin::CodigoTecla(Qt::Key_F10), 121);
    EXPECT_EQ(UtilQin::CodigoTecla(Qt::Key_F7), 0);
}

// The reports set holds 5 items, and IMPRESORA's picture sits at cell 16. Loading the defaults
// afterwards must restore the default captions and pictures, not keep the reports ones.
TEST_F(UtilQinTest, ElJuegoPorDefectoDespuesDelDeReportesTomaSusPropiosTitulos) {
    barra_.LoadDefaultItemsReportes();
    EXPECT_EQ(barra_.estado().ItemCount, 5);
    EXPECT_EQ(visibles(), QStringList({"PANTALLA", "IMPRESORA", "CONSULTAR", "COMPARTIR", "CERRAR"}));
    EXPECT_EQ(barra_.estado().imagenCelda[1], 16);
    barra_.LoadDefaultItems();
    const char* const titulos[] = {"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(barra_.estado().items[size_t(i)].Caption, QString::fromUtf8(titulos[i])) << i;
        EXPECT_EQ(barra_.estado().imagenCelda[size_t(i)], i) << i;
    }
}

// A key without a built-in picture takes the one numbered like its index; past the last built-in
// picture (18) the cell keeps the picture it had.
TEST_F(UtilQinTest, UnaClaveSinImagenIncorporadaMuestraLaDeSuIndice) {
    // Worked trace: with CAJA at 25, that cell gets the CAJA picture 11. Reloading without CAJA
    // gives K0 to K18 the pictures 0 to 18 and K19 to K24 the value -1. Cell 25 keeps 11 from the
    // first load because K25 is past 18. A 27th item CAJA gets 11 again.
    const auto cargar = [this](int conCaja) {
        barra_.ClearItems();
        for (int n = 0; n < 26; ++n)
            barra_.AddItem(n == conCaja ? QStringLiteral("CAJA") : QStringLiteral("K%1").arg(n), "x");
    };
    cargar(25);
    EXPECT_EQ(barra_.estado().imagenCelda[25], 11);
    cargar(-1);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(barra_.estado().imagenCelda[size_t(i)], i) << i;
    for (int i = 19; i < 25; ++i) EXPECT_EQ(barra_.estado().imagenCelda[size_t(i)], -1) << i;
    EXPECT_EQ(barra_.estado().imagenCelda[25], 11);
    barra_.AddItem("CAJA", "Caja");
    EXPECT_EQ(barra_.estado().imagenCelda[26], 11);
}

// The sample replaces the items, and its captions and tooltips can differ from the keys.
TEST_F(UtilQinTest, MuestraDeEstiloOscuro) {
    barra_.LoadVSCodeSample();
    EXPECT_EQ(visibles(), QStringList({"FILES", "SEARCH", "GIT", "RUN", "EXT", "AI"}));
    EXPECT_EQ(item("GIT").Caption, "Source");
    EXPECT_EQ(item("RUN").ToolTip, "Run y debug");
}

// While locked, changes are stored but the cells are not laid out again. The first EndUpdate lays
// them out, which moves BORRAR up. A surplus EndUpdate leaves the count at 0 instead of taking it
// negative.
TEST_F(UtilQinTest, ElBloqueoPosponeLaDisposicion) {
    const QRectF antes = vista("BORRAR").celda;
    barra_.BeginUpdate();
    barra_.SetItemVisible("NUEVO", false);
    EXPECT_EQ(vista("BORRAR").celda, antes);
    barra_.EndUpdate();
    EXPECT_LT(vista("BORRAR").celda.top(), antes.top());
    barra_.EndUpdate();
    EXPECT_EQ(barra_.UpdateLockCount(), 0);
}

// Hiding the active item clears the active index, and SetActive refuses a hidden item. Losing
// focus also clears the active index.
TEST_F(UtilQinTest, PerderElFocoLimpiaActivoYEncima) {
    barra_.SetActive("GRABAR");
    EXPECT_EQ(barra_.estado().ActiveIndex, barra_.estado().FindItem("GRABAR"));
    barra_.SetItemVisible("GRABAR", false);
    EXPECT_EQ(barra_.estado().ActiveIndex, -1);
    barra_.SetActive("PLANILLA"); // hidden: nothing
    EXPECT_EQ(barra_.estado().ActiveIndex, -1);
    barra_.SetActive("NUEVO");
    QFocusEvent foco(QEvent::FocusOut);
    QApplication::sendEvent(&barra_, &foco);
    EXPECT_EQ(barra_.estado().ActiveIndex, -1);
}

// Form theming finds the bar by its type name and reaches two members by name.
TEST_F(UtilQinTest, ElTemaDeLosFormulariosAlcanzaLaBarra) {
    ini("[JUANStyles]\r\nStyles=2\r\n");
    Registro r(barra_);
    EXPECT_EQ(barra_.property("TypeName").toString(), "UtilQin");
    ASSERT_GE(barra_.metaObject()->indexOfProperty("Theme"), 0);
    EXPECT_TRUE(barra_.setProperty("Theme", 5));
    EXPECT_EQ(barra_.Theme(), 3); // the context's style, not the number written
    // invokeMethod reaches ApplyColorStyle and ActualizarBotones by name, so both must stay slots
    // or invokable. Only the Theme write is announced, and style 4 gives the background shown.
    EXPECT_TRUE(QMetaObject::invokeMethod(&barra_, "ApplyColorStyle", Q_ARG(int, 4)));
    EXPECT_EQ(barra_.Estilo(), 4);
    EXPECT_EQ(barra_.NormalBackColor(), kv::barra::ColorRGB(135, 133, 150));
    EXPECT_EQ(r.avisos, QStringList({"Theme"}));
    EXPECT_TRUE(QMetaObject::invokeMethod(&barra_, "ActualizarBotones"));
}

} // namespace
