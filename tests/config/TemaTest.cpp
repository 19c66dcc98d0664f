/*
 * Tests the theming layer: the colour helpers, the per-style palettes and button roles, then
 * kv::AplicarEstilo and kv::AsignarIcono on a form whose children the tests build. The Tema
 * fixture gives the testsupport::Entorno members a temporary program folder for KV000MN_DIR and
 * ana for USERNAME, names the database demo, and keeps a scripted interaction in scope, so an INI
 * that escribirIni writes is the one theming reads. Each test adds named children under forma_
 * with agregar, calls the theming function, and reads colours back through color(). BarraDePrueba
 * records what theming reaches by name, its Theme and StyleBar properties and ApplyColorStyle, so
 * those calls can be counted and checked.
 */
#include "config/Programa.h"
#include "config/Tema.h"

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Stands in for the navigation bar: the two members theming reaches by name.
class BarraDePrueba : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ theme WRITE setTheme)
    Q_PROPERTY(int StyleBar READ styleBar WRITE setStyleBar)

public:
    using QWidget::QWidget;
    int theme() const { return theme_; }
    // Each write is counted, whether direct or through the Theme property, so a test can tell that
    // one AplicarEstilo call sets Theme once: two calls leave escriturasTheme at 2.
    void setTheme(int t) {
        theme_ = t;
        ++escriturasTheme;
    }
    int styleBar() const { return styleBar_; }
    void setStyleBar(int s) { styleBar_ = s; }
    // Q_INVOKABLE lets theming call this by name through the meta-object; aplicado keeps the last
    // style given, and -1 means it was never called.
    Q_INVOKABLE void ApplyColorStyle(int estilo) { aplicado = estilo; }

    int aplicado = -1;
    int escriturasTheme = 0;

private:
    int theme_ = 0;
    // Starts at -1 so an AsignarIcono test can tell a bar left alone from one given the 0 or 1 of
    // kv::gFlatToolbars.
    int styleBar_ = -1;
};

// Reads the role from the widget's own palette and packs it as kv does, so results compare
// directly with kv::Rgb values, where red sits in the low byte.
qint32 color(const QWidget* w, QPalette::ColorRole rol) { return kv::ColorRgb(w->palette().color(rol)); }

// A program folder without INI unless a test writes one; this user and database.
class Tema : public ::testing::Test {
protected:
    // ui_ is declared before scoped_, so it exists when scoped_ is built from it. With the user
    // ana and the database demo, INI sections carry the prefix ANA_DEMO, as in [ANA_DEMOStyles].
    Tema() : scoped_(ui_) { kv::gDB().gDBName = "demo"; }
    // Runs after every test's body, so program-wide settings changed by one test, such as the
    // executable name, are handed to testsupport::reiniciarPrograma before the next test.
    ~Tema() override { testsupport::reiniciarPrograma(); }

    // The file is KV000mn.INI in the temporary folder. ASSERT_TRUE in a void helper only leaves
    // this helper, so the test still runs on a failed open, with no INI.
    void escribirIni(const QByteArray& contenido) {
        QFile f(dir_.filePath("KV000mn.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // The child belongs to padre through Qt parenting, so nothing is freed by hand. Its object
    // name is what theming matches on: Cmd, Lbl, UtilQin1, TBarRep1 and so on.
    template <typename T>
    T* agregar(QWidget* padre, const QString& nombre) {
        T* w = new T(padre);
        w->setObjectName(nombre);
        return w;
    }

    // Declared before carpeta_, whose initializer reads dir_.path(); swapping them would read a
    // folder not yet made.
    QTemporaryDir dir_;
    testsupport::Entorno carpeta_{"KV000MN_DIR", dir_.path()};
    testsupport::Entorno usuario_{"USERNAME", "ana"};
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    // Declared last, so the form and its children are destroyed first, before the interaction
    // scope and the environment go.
    QWidget forma_;
};

// Both halves land on the even neighbour: 122.5 goes to 122, and 0 to 255 at 0.5 gives 127.5,
// which goes to 128. Factors 0 and 1 return a and b unchanged.
TEST(ColoresTema, MezclarColorYOscuridad) {
    struct Caso {
        qint32 a, b;
        float f;
        qint32 esperado;
    };
    const Caso casos[] = {
        {kv::Rgb(216, 229, 242), kv::kAcentoAceptar, 0.55f, kv::Rgb(122, 191, 146)}, // 122.5 goes to 122
        {kv::Rgb(216, 229, 242), kv::kAcentoCancelar, 0.55f, kv::Rgb(205, 134, 140)},
        {kv::Rgb(10, 20, 30), kv::Rgb(200, 100, 0), 0.0f, kv::Rgb(10, 20, 30)},
        {kv::Rgb(10, 20, 30), kv::Rgb(200, 100, 0), 1.0f, kv::Rgb(200, 100, 0)},
        {kv::Rgb(0, 0, 0), kv::Rgb(255, 255, 255), 0.5f, kv::Rgb(128, 128, 128)}, // 127.5 goes to 128
    };
    for (const Caso& c : casos) EXPECT_EQ(kv::MezclarColor(c.a, c.b, c.f), c.esperado);

    // A grey of 139 is dark and 140 is not, so the cut lies between them. Pure green is light, yet
    // magenta with full red and blue is dark.
    EXPECT_TRUE(kv::EsColorOscuro(kv::Rgb(0, 0, 0)));
    EXPECT_TRUE(kv::EsColorOscuro(kv::Rgb(139, 139, 139)));
    EXPECT_FALSE(kv::EsColorOscuro(kv::Rgb(140, 140, 140)));
    EXPECT_FALSE(kv::EsColorOscuro(kv::Rgb(0, 255, 0)));  // green weighs most
    EXPECT_TRUE(kv::EsColorOscuro(kv::Rgb(255, 0, 255))); // 104.5
    EXPECT_EQ(kv::ColorQt(kv::Rgb(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(kv::Rgb(255, 0, 0), 255); // red in the low byte
}

// Styles 0 to 4 give bar themes 1 to 5; style 5, 7, negative and large styles all give 2.
TEST(ColoresTema, TemaDeBarraPorEstilo) {
    const std::pair<int, int> casos[] = {{0, 1}, {1, 2}, {2, 3},  {3, 4}, {4, 5},
                                         {5, 2}, {7, 2}, {-1, 2}, {99, 2}};
    for (const auto& [estilo, tema] : casos) EXPECT_EQ(kv::TemaUtilQin(estilo), tema) << estilo;
}

// Only style 1 has a dark variant; asking style 0 for it returns its light background. The
// out-of-range styles -1 and 12 fall back to the same palette.
TEST(ColoresTema, PaletaPorEstilo) {
    EXPECT_EQ(kv::PaletaDeEstilo(4).fondoFormulario, kv::Rgb(235, 236, 238));
    EXPECT_EQ(kv::PaletaDeEstilo(1).fondoFormulario, kv::Rgb(205, 208, 211));
    EXPECT_EQ(kv::PaletaDeEstilo(1, true).fondoFormulario, kv::Rgb(38, 40, 42));
    EXPECT_EQ(kv::PaletaDeEstilo(0, true).fondoFormulario, kv::Rgb(239, 245, 250)); // only style 1 has two
    EXPECT_EQ(kv::PaletaDeEstilo(7).fondoFormulario, kv::Rgb(244, 245, 247));
    EXPECT_EQ(kv::PaletaDeEstilo(-1).baseBoton, kv::PaletaDeEstilo(12).baseBoton);
}

// Texts like Aceptar, Grabar, Conectar or cargar logo give role 1 and Salir, Cerrar or Eliminar
// give 2, with & and case ignored; other texts give 0. The Cancel property forces 2 even on
// Grabar, and a default button is 1 even when it reads Salir.
TEST(ColoresTema, PapelDeCadaBoton) {
    struct Caso {
        QString texto;
        bool cancel;
        bool porDefecto;
        int papel;
    };
    const Caso casos[] = {
        {"&Aceptar", false, false, 1},    {"Grabar", false, false, 1},    {"Conectar", false, false, 1},
        {"cargar logo", false, false, 1}, {"Salir", false, false, 2},     {"&Cerrar", false, false, 2},
        {"Eliminar", false, false, 2},    {"Registrar", false, false, 0}, {"Registrar", true, false, 2},
        {"Registrar", false, true, 1},    {"Grabar", true, false, 2},     {"Salir", false, true, 1},
    };
    for (const Caso& c : casos) {
        QPushButton boton(c.texto);
        boton.setProperty("Cancel", c.cancel);
        boton.setDefault(c.porDefecto);
        EXPECT_EQ(kv::TipoBoton(&boton), c.papel) << c.texto.toStdString();
    }
}

// No style argument and no INI give style 4: 235,236,238 is PaletaDeEstilo(4)'s form background.
// The grey field takes style 4's field background, which is white too.
TEST_F(Tema, SinIniElEstiloEs4YLasCajasBlancasQuedanBlancas) {
    auto* caja = agregar<QLineEdit>(&forma_, "TxtNombre");
    QPalette blanca = caja->palette();
    blanca.setColor(QPalette::Base, Qt::white);
    caja->setPalette(blanca);
    auto* gris = agregar<QLineEdit>(&forma_, "TxtGris");
    QPalette p = gris->palette();
    p.setColor(QPalette::Base, QColor(200, 200, 200));
    gris->setPalette(p);

    kv::AplicarEstilo(&forma_, true);

    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(235, 236, 238));
    EXPECT_EQ(color(caja, QPalette::Base), kv::kBlanco);
    EXPECT_EQ(color(gris, QPalette::Base), kv::Rgb(255, 255, 255)); // the field background of style 4
    EXPECT_EQ(color(gris, QPalette::Text), kv::Rgb(42, 44, 46));
    EXPECT_GE(ui_.processEventsCalls(), 1); // the status step lets the event loop run
}

// Style 0, flat. Grabar, in role 1, gets 122,191,146, the same value as the accept mix in
// MezclarColorYOscuridad. The Cancel button and Salir both get the cancel mix. Registrar, in role
// 0, keeps 216,229,242.
TEST_F(Tema, BotonesPlanosColoreadosPorSuPapel) {
    auto* grabar = agregar<QPushButton>(&forma_, "CmdGrabar");
    grabar->setText("Grabar");
    auto* cancelar = agregar<QPushButton>(&forma_, "CmdX");
    cancelar->setText("X");
    cancelar->setProperty("Cancel", true);
    auto* salir = agregar<QPushButton>(&forma_, "CmdSalir");
    salir->setText("Salir");
    auto* registrar = agregar<QPushButton>(&forma_, "CmdRegistrar");
    registrar->setText("Registrar");

    kv::AplicarEstilo(&forma_, true, 0);

    EXPECT_EQ(color(grabar, QPalette::Button), kv::Rgb(122, 191, 146));
    EXPECT_EQ(color(grabar, QPalette::ButtonText), kv::kNegro);
    EXPECT_EQ(color(cancelar, QPalette::Button), kv::Rgb(205, 134, 140));
    EXPECT_EQ(color(cancelar, QPalette::ButtonText), kv::kNegro);
    EXPECT_EQ(color(salir, QPalette::Button), kv::Rgb(205, 134, 140));
    EXPECT_EQ(color(registrar, QPalette::Button), kv::Rgb(216, 229, 242));
    EXPECT_TRUE(grabar->isFlat());
    EXPECT_TRUE(grabar->autoFillBackground());
}

// Without flat buttons only the text colour is set; the background read before the call is still
// there.
TEST_F(Tema, SinPlanoLosBotonesSoloTomanElColorDeTexto) {
    auto* boton = agregar<QPushButton>(&forma_, "CmdGrabar");
    boton->setText("Grabar");
    const qint32 fondoAntes = color(boton, QPalette::Button);
    kv::AplicarEstilo(&forma_, false, 0);
    EXPECT_EQ(color(boton, QPalette::ButtonText), kv::Rgb(28, 44, 60));
    EXPECT_EQ(color(boton, QPalette::Button), fondoAntes);
    EXPECT_FALSE(boton->isFlat());
}

// A button that cannot be pressed is drawn greyed in every style, flat or not, whatever its role, and
// takes the style's colour again once it is enabled.
TEST_F(Tema, UnBotonDeshabilitadoSeVeDeshabilitado) {
    // The loop covers 2 flat settings, 5 styles and 3 texts. A new form each pass keeps one
    // style's results out of the next.
    const char* const textos[] = {"Grabar", "Salir", "< Anterior"};
    for (bool plano : {true, false}) {
        for (int estilo = 0; estilo <= 4; ++estilo) {
            QWidget forma;
            std::vector<QPushButton*> botones;
            for (const char* texto : textos) {
                // Named Cmd0, Cmd1 and Cmd2, since the index is read before each push_back.
                auto* b = agregar<QPushButton>(&forma, QStringLiteral("Cmd%1").arg(botones.size()));
                b->setText(QString::fromUtf8(texto));
                b->setEnabled(false);
                botones.push_back(b);
            }
            kv::AplicarEstilo(&forma, plano, estilo);
            for (QPushButton* b : botones) {
                const QPalette& p = b->palette();
                const QColor habilitado = p.color(QPalette::Active, QPalette::ButtonText);
                const QColor deshabilitado = p.color(QPalette::Disabled, QPalette::ButtonText);
                EXPECT_NE(deshabilitado, habilitado)
                    << b->text().toStdString() << " style " << estilo << (plano ? " flat" : "");
                // Drawn nearer its face than the enabled text is: greyed, not just another colour.
                const QColor cara = p.color(QPalette::Disabled, QPalette::Button);
                // Distance is the sum of the absolute differences over the three channels; a
                // disabled text colour must be closer to the face than the enabled one is.
                const auto distancia = [](const QColor& a, const QColor& b) {
                    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                           std::abs(a.blue() - b.blue());
                };
                EXPECT_LT(distancia(deshabilitado, cara), distancia(habilitado, cara))
                    << b->text().toStdString() << " style " << estilo << (plano ? " flat" : "");
                // Once enabled, the current text colour must equal the Active text colour recorded
                // while it was disabled.
                b->setEnabled(true);
                EXPECT_EQ(kv::ColorRgb(b->palette().color(QPalette::ButtonText)), kv::ColorRgb(habilitado));
            }
        }
    }
}

// Before the form is named frmMDI and holds a UtilQin bar, style 1 uses its light background and
// flattens buttons. After both changes it takes the dark 38,40,42 and leaves the new button
// unflattened.
TEST_F(Tema, LaVentanaPrincipalTomaLaVarianteOscuraSinTocarSusControles) {
    auto* boton = agregar<QPushButton>(&forma_, "CmdOtro");
    kv::AplicarEstilo(&forma_, true, 1);
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(205, 208, 211));
    EXPECT_TRUE(boton->isFlat());

    auto* barra = agregar<BarraDePrueba>(&forma_, "UtilQin1");
    barra->setProperty("TypeName", "UtilQin");
    auto* otro = agregar<QPushButton>(&forma_, "CmdNuevo");
    forma_.setObjectName("frmMDI");
    kv::AplicarEstilo(&forma_, true, 1);
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(38, 40, 42));
    EXPECT_FALSE(otro->isFlat());
    // The bar gets TemaUtilQin(1), which is 2.
    EXPECT_EQ(barra->aplicado, 2); // its bars are themed all the same
}

// Style 0. A plain label takes the style's text colour and loses its fill. White text stays white
// on a dark fill but turns black on a light one. White on a transparent label gets a black fill.
// The label named lbltotal keeps its own colours and fill.
TEST_F(Tema, EtiquetasSegunSuColorYFondo) {
    auto ponerEtiqueta = [&](const QString& nombre, QColor texto, bool opaca, QColor fondo) {
        auto* e = agregar<QLabel>(&forma_, nombre);
        QPalette p = e->palette();
        p.setColor(QPalette::WindowText, texto);
        p.setColor(QPalette::Window, fondo);
        e->setPalette(p);
        e->setAutoFillBackground(opaca);
        return e;
    };
    auto* comun = ponerEtiqueta("LblComun", Qt::blue, true, Qt::yellow);
    auto* blancaOscura = ponerEtiqueta("LblA", Qt::white, true, QColor(20, 20, 20));
    auto* blancaClara = ponerEtiqueta("LblB", Qt::white, true, QColor(230, 230, 230));
    auto* blancaTransparente = ponerEtiqueta("LblC", Qt::white, false, Qt::yellow);
    auto* total = ponerEtiqueta("lbltotal", Qt::blue, true, Qt::yellow);

    kv::AplicarEstilo(&forma_, true, 0);

    EXPECT_EQ(color(comun, QPalette::WindowText), kv::Rgb(34, 48, 62));
    EXPECT_FALSE(comun->autoFillBackground());
    EXPECT_EQ(color(blancaOscura, QPalette::WindowText), kv::kBlanco);
    EXPECT_EQ(color(blancaClara, QPalette::WindowText), kv::kNegro);
    EXPECT_EQ(color(blancaTransparente, QPalette::WindowText), kv::kBlanco);
    EXPECT_EQ(color(blancaTransparente, QPalette::Window), kv::kNegro);
    EXPECT_TRUE(blancaTransparente->autoFillBackground());
    EXPECT_EQ(color(total, QPalette::WindowText), kv::ColorRgb(Qt::blue));
    EXPECT_TRUE(total->autoFillBackground());
}

// Style 2. Only controls inside a tab page take the application's button face; the same kinds of
// control outside one get the style's 242,241,225.
TEST_F(Tema, MarcosYCasillasDentroDeUnaSolapaTomanLaCaraDeBoton) {
    auto* suelto = agregar<QGroupBox>(&forma_, "FraSuelto");
    auto* solapas = agregar<QTabWidget>(&forma_, "SSTab1");
    auto* pagina = new QWidget;
    solapas->addTab(pagina, "Uno");
    auto* adentro = agregar<QGroupBox>(pagina, "FraAdentro");
    auto* casilla = agregar<QCheckBox>(adentro, "ChkAdentro");
    auto* casillaSuelta = agregar<QCheckBox>(&forma_, "ChkSuelta");

    kv::AplicarEstilo(&forma_, true, 2);

    const qint32 cara = kv::ColorRgb(QApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(kv::EstaEnSSTab(adentro));
    EXPECT_FALSE(kv::EstaEnSSTab(suelto));
    EXPECT_EQ(color(suelto, QPalette::Window), kv::Rgb(242, 241, 225));
    EXPECT_EQ(color(suelto, QPalette::WindowText), kv::Rgb(95, 92, 76));
    EXPECT_EQ(color(adentro, QPalette::Window), cara);
    EXPECT_EQ(color(casilla, QPalette::Window), cara);
    EXPECT_EQ(color(casillaSuelta, QPalette::Window), kv::Rgb(242, 241, 225));
    EXPECT_EQ(color(casilla, QPalette::WindowText), kv::Rgb(58, 56, 46));
}

// What a grid draws: its cells on the field background and its lines in the grid colour, again after
// another style.
TEST_F(Tema, GrillaConSusColoresFijos) {
    // Three rows and two columns at 300 by 200, so the cells and the first column line lie inside
    // the grab.
    auto* grilla = agregar<QTableWidget>(&forma_, "Grilla");
    grilla->setRowCount(3);
    grilla->setColumnCount(2);
    grilla->resize(300, 200);
    // Coordinates are in viewport terms and mapped to the table before sampling a full grab of it.
    const auto pixel = [grilla](int x, int y) {
        const QPoint en = grilla->viewport()->mapTo(grilla, QPoint(x, y));
        return kv::ColorRgb(grilla->grab().toImage().pixelColor(en));
    };
    // The last pixel of column 0 is where the line between the columns is drawn, and half the row
    // height is inside the first row; x = 4 falls inside the first cell.
    const int linea = grilla->columnWidth(0) - 1;
    const int celda = grilla->rowHeight(0) / 2;

    kv::AplicarEstilo(&forma_, true, 3);
    EXPECT_EQ(color(grilla, QPalette::Base), kv::Rgb(255, 255, 255));
    EXPECT_EQ(color(grilla, QPalette::Text), kv::Rgb(48, 48, 62));
    EXPECT_EQ(color(grilla->horizontalHeader(), QPalette::Button), kv::Rgb(222, 222, 232));
    EXPECT_EQ(pixel(linea, celda), kv::Rgb(210, 210, 222));
    EXPECT_EQ(pixel(4, celda), kv::Rgb(255, 255, 255));

    // A second call with style 1 must replace the grid and field colours, not keep style 3's.
    kv::AplicarEstilo(&forma_, true, 1);
    EXPECT_EQ(pixel(linea, celda), kv::Rgb(198, 202, 206));
    EXPECT_EQ(pixel(4, celda), kv::Rgb(242, 243, 244));
}

// Styles=0 in the user-and-database section selects style 0, whose background is 239,245,250.
TEST_F(Tema, ElEstiloSaleDelIniDelUsuarioYBase) {
    escribirIni("[ANA_DEMOStyles]\r\nStyles=0\r\n");
    kv::AplicarEstilo(&forma_, true);
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(239, 245, 250));
    kv::AplicarEstilo(&forma_, true, 2); // a style given replaces the INI's
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(242, 241, 225));
}

// Bars are found by the TypeName property, written UtilQinBar or utilqin, also inside a group box;
// a bar with no TypeName is left alone. Style 7 gives theme 2, and style 3 gives theme 4.
TEST_F(Tema, LasBarrasRecibenSuTema) {
    auto* barra = agregar<BarraDePrueba>(&forma_, "UtilQin1");
    barra->setProperty("TypeName", "UtilQinBar");
    auto* marco = agregar<QGroupBox>(&forma_, "Fra");
    auto* anidada = agregar<BarraDePrueba>(marco, "UtilQin2");
    anidada->setProperty("TypeName", "utilqin");
    auto* ajena = agregar<BarraDePrueba>(&forma_, "OtraCosa");

    escribirIni("[ANA_DEMOStyles]\r\nStyles=7\r\n");
    kv::AplicarEstilo(&forma_, true);
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(244, 245, 247));
    EXPECT_EQ(barra->theme(), 2);
    EXPECT_EQ(barra->aplicado, 2);
    EXPECT_EQ(anidada->aplicado, 2);
    EXPECT_EQ(ajena->aplicado, -1);

    kv::AplicarEstilo(&forma_, true, 3);
    EXPECT_EQ(barra->theme(), 4);
    EXPECT_EQ(barra->aplicado, 4);
    EXPECT_EQ(barra->escriturasTheme, 2);
}

// A widget with a bar's TypeName but no Theme property gets no dynamic property added, and the
// form is still styled.
TEST_F(Tema, UnaBarraSinLosMiembrosNoEstorba) {
    auto* barra = agregar<QWidget>(&forma_, "UtilQin1");
    barra->setProperty("TypeName", "UtilQin");
    kv::AplicarEstilo(&forma_, true, 0);
    EXPECT_FALSE(barra->property("Theme").isValid()); // nothing invented on the bar
    EXPECT_EQ(color(&forma_, QPalette::Window), kv::Rgb(239, 245, 250));
}

// The INI asks for Arial at 11 points. Fonts are left alone under the default executable name, but
// after setting KV000VT the ordinary label changes, while the Marlett label and the 14-point label
// keep their fonts.
TEST_F(Tema, FuentesSoloFueraDeEstePrograma) {
    escribirIni("[ANA_DEMOFont]\r\nFont=Arial\r\n[ANA_DEMOFontSize]\r\nFontSize=11\r\n");
    auto etiqueta = [&](const QString& nombre, const QString& familia, int puntos) {
        auto* e = agregar<QLabel>(&forma_, nombre);
        QFont f(familia);
        f.setPointSize(puntos);
        e->setFont(f);
        return e;
    };
    auto* comun = etiqueta("LblComun", "Courier", 10);
    auto* simbolos = etiqueta("LblSimbolos", "Marlett", 10);
    auto* grande = etiqueta("LblGrande", "Courier", 14);

    kv::AplicarEstilo(&forma_, true);
    EXPECT_EQ(comun->font().family(), "Courier"); // this program changes no font

    kv::setNombreEjecutable("KV000VT");
    kv::AplicarEstilo(&forma_, true);
    EXPECT_EQ(comun->font().family(), "Arial");
    EXPECT_EQ(comun->font().pointSize(), 11);
    EXPECT_EQ(simbolos->font().family(), "Marlett");
    EXPECT_EQ(grande->font().family(), "Courier");
    EXPECT_EQ(grande->font().pointSize(), 14);
}

// With gFlatToolbars at 0, the bar named TBarRep1 gets StyleBar 0 and the one named Otra keeps -1.
// The icon's cacheKey is unchanged, so the window icon was not replaced.
TEST_F(Tema, AsignarIconoPoneElEstiloDeLasBarras) {
    kv::gFlatToolbars = 0;
    auto* barra = agregar<BarraDePrueba>(&forma_, "TBarRep1");
    auto* otra = agregar<BarraDePrueba>(&forma_, "Otra");
    const qint64 iconoAntes = forma_.windowIcon().cacheKey();
    kv::AsignarIcono(&forma_);
    EXPECT_EQ(barra->styleBar(), 0);
    EXPECT_EQ(otra->styleBar(), -1);
    EXPECT_EQ(forma_.windowIcon().cacheKey(), iconoAntes); // no icon file: the designed one stays
}

// Where a name is carried twice, the bar styled is the one findChild finds: a direct child of the form
// before anything deeper, then the first child's whole tree before the next child's, however deep. Each of
// the three names is found on its own: one found early does not stop the search for the others.
TEST_F(Tema, AsignarIconoEligeLaBarraQueFindChildEncuentra) {
    kv::gFlatToolbars = 1;
    QWidget* primero = agregar<QWidget>(&forma_, "Primero");
    // Hondo sits two levels below Primero, through Medio, so a bar placed there is deep in the
    // first child's tree.
    QWidget* hondo = agregar<QWidget>(agregar<QWidget>(primero, "Medio"), "Hondo");
    QWidget* segundo = agregar<QWidget>(&forma_, "Segundo");
    // UtilQin1: deep in the first child's tree and shallow in the second's.
    auto* utilHonda = agregar<BarraDePrueba>(hondo, "UtilQin1");
    auto* utilSegunda = agregar<BarraDePrueba>(segundo, "UtilQin1");
    // TBarRep1: a direct child of the form, made after a deeper one.
    auto* repHonda = agregar<BarraDePrueba>(primero, "TBarRep1");
    auto* repDirecta = agregar<BarraDePrueba>(&forma_, "TBarRep1");
    // Util0011: only in the last child's tree.
    auto* util0011 = agregar<BarraDePrueba>(agregar<QWidget>(segundo, "Tercero"), "Util0011");
    kv::AsignarIcono(&forma_);
    EXPECT_EQ(utilHonda->styleBar(), 1);
    EXPECT_EQ(utilSegunda->styleBar(), -1);
    EXPECT_EQ(repDirecta->styleBar(), 1);
    EXPECT_EQ(repHonda->styleBar(), -1);
    EXPECT_EQ(util0011->styleBar(), 1);
    // For each of the three names, the bar that findChild returns is the one styled.
    for (const char* nombre : {"UtilQin1", "TBarRep1", "Util0011"})
        EXPECT_EQ(forma_.findChild<QWidget*>(nombre)->property("StyleBar").toInt(), 1) << nombre;
}

TEST(EstaEnSSTab, HastaQuinceContenedores) {
    QWidget forma;
    QTabWidget solapas(&forma);
    QWidget* pagina = new QWidget;
    solapas.addTab(pagina, "1");
    // From a control d levels below the page, the tab control is container d + 2
    // (the page, then the tab control's stacked widget, then the tab control).
    QWidget* actual = pagina;
    // Thirteen nested widgets under the page, so the tab control is container 13 + 2 = 15.
    for (int i = 0; i < 13; ++i) actual = new QWidget(actual);
    EXPECT_TRUE(kv::EstaEnSSTab(actual)); // the 15th container
    actual = new QWidget(actual);
    EXPECT_FALSE(kv::EstaEnSSTab(actual)); // the 16th is not looked at
}

} // namespace

#include "TemaTest.moc"
