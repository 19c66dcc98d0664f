#include "config/Tema.h"

#include "config/IniPuesto.h"
#include "config/Programa.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kv {

namespace {

using core::sameText;

// How far up the walk may look for a tab control from a control (EstaEnSSTab).
constexpr int kContenedoresHastaSolapa = 15;
// A distance that never reaches a tab control.
constexpr int kSinSolapa = 1 << 20;

bool esSolapa(const QString& tipo) { return sameText(tipo, QStringLiteral("SSTab")); }

// Controls whose inner widgets are their own business, not controls of the form.
bool esControlCerrado(const QWidget* w, const QString& tipo) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || tipo.startsWith(QStringLiteral("UtilQin"));
}

// A control met by the walk: its kind, and whether a tab control holds it (as EstaEnSSTab says,
// known from the walk instead of looking up the containers again for each control).
struct Visita {
    QWidget* w;
    QString tipo;
    bool enSolapa;
};

// Steps from a container up to the nearest tab control (0: it is one), as EstaEnSSTab counts them:
// a window stops the search.
int distanciaASolapa(const QWidget* contenedor) {
    for (int pasos = 0; contenedor && pasos <= kContenedoresHastaSolapa; ++pasos) {
        if (contenedor->isWindow()) return kSinSolapa;
        if (esSolapa(TipoControl(contenedor))) return pasos;
        contenedor = contenedor->parentWidget();
    }
    return kSinSolapa;
}

// The controls of a form in the order the form holds them, containers before their contents.
// `distancia` is the container's distanciaASolapa.
template <typename Visitar>
void recorrerControles(QWidget* contenedor, int distancia, const Visitar& visitar) {
    for (QObject* hijo : contenedor->children()) {
        QWidget* w = qobject_cast<QWidget*>(hijo);
        if (!w || w->isWindow()) continue;
        const QString tipo = TipoControl(w);
        visitar(Visita{w, tipo, distancia + 1 <= kContenedoresHastaSolapa});
        if (!esControlCerrado(w, tipo))
            recorrerControles(w, esSolapa(tipo) ? 0 : qMin(distancia + 1, kSinSolapa), visitar);
    }
}

// The palette a control ends with, changed role by role and given to the control once: each
// setPalette spreads to everything the control holds, so one per control instead of one per role.
// A control that already holds its own palette with these colours and roles is left alone: giving
// it again would end in the same state, after working out the inherited palette for nothing.
class Colores {
public:
    explicit Colores(QWidget* w) : w_(w), paleta_(w->palette()) {}
    ~Colores() {
        if (!cambiada_) return;
        const QPalette& actual = w_->palette();
        if (w_->testAttribute(Qt::WA_SetPalette) && paleta_.resolveMask() == actual.resolveMask() &&
            paleta_ == actual)
            return;
        w_->setPalette(paleta_);
    }
    Colores(const Colores&) = delete;
    Colores& operator=(const Colores&) = delete;

    qint32 color(QPalette::ColorRole rol) const { return ColorRgb(paleta_.color(rol)); }
    void poner(QPalette::ColorRole rol, qint32 color) { poner(rol, ColorQt(color)); }
    void poner(QPalette::ColorRole rol, const QColor& color) {
        paleta_.setColor(rol, color);
        cambiada_ = true;
    }
    // The colour while the control is enabled; disabled, it keeps the greyed colour it inherits, so
    // that a button that cannot be pressed looks so.
    void ponerHabilitado(QPalette::ColorRole rol, qint32 color) {
        for (QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive})
            paleta_.setColor(grupo, rol, ColorQt(color));
        cambiada_ = true;
    }

private:
    QWidget* w_;
    QPalette paleta_;
    bool cambiada_ = false;
};

void ponerColor(QWidget* w, QPalette::ColorRole rol, qint32 color) { Colores(w).poner(rol, color); }

// The button face of the desktop's colour scheme.
QColor caraBoton() { return QApplication::palette().color(QPalette::Button); }

void fondoDeContenedor(QWidget* w, Colores& c, const Paleta& p, bool enSolapa) {
    if (enSolapa)
        c.poner(QPalette::Window, caraBoton());
    else
        c.poner(QPalette::Window, p.fondoFormulario);
    w->setAutoFillBackground(true);
}

void colorearEtiqueta(QLabel* etiqueta, Colores& c, const Paleta& p) {
    static const QStringList intocables{"LblDescAux", "LblTotal", "LblVuelto"};
    if (intocables.contains(etiqueta->objectName(), Qt::CaseInsensitive)) return;
    if (c.color(QPalette::WindowText) != kBlanco) {
        c.poner(QPalette::WindowText, p.texto);
        etiqueta->setAutoFillBackground(false);
    } else if (etiqueta->autoFillBackground()) {
        c.poner(QPalette::WindowText, EsColorOscuro(c.color(QPalette::Window)) ? kBlanco : kNegro);
    } else {
        c.poner(QPalette::Window, kNegro);
        etiqueta->setAutoFillBackground(true);
        c.poner(QPalette::WindowText, kBlanco);
    }
}

void colorearBoton(QPushButton* boton, Colores& c, const Paleta& p, bool plano) {
    if (!plano) {
        c.ponerHabilitado(QPalette::ButtonText, p.textoBoton);
        return;
    }
    boton->setFlat(true);
    boton->setAutoFillBackground(true);
    qint32 color = p.baseBoton;
    switch (TipoBoton(boton)) {
        case 1: color = MezclarColor(p.baseBoton, kAcentoAceptar, kFactorMezcla); break;
        case 2: color = MezclarColor(p.baseBoton, kAcentoCancelar, kFactorMezcla); break;
        default: break;
    }
    c.poner(QPalette::Button, color);
    c.ponerHabilitado(QPalette::ButtonText, EsColorOscuro(color) ? kBlanco : kNegro);
}

// The grid's GridColor, kept in the grid for the style that draws it.
constexpr char kColorLineas[] = "ColorLineasGrilla";

// A grid asks its style for the colour of its lines. One style serves every grid: the application's own,
// answering each grid's GridColor. A style sheet would say the same, but it would take over the drawing
// of everything the grid holds (headers, scroll bars, cell editor), and polishing them under it costs the
// start-up more than the rest of the grids' styling together.
class EstiloGrilla : public QProxyStyle {
public:
    EstiloGrilla() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) { setParent(qApp); }

    int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* widget,
                  QStyleHintReturn* respuesta) const override {
        if (hint == SH_Table_GridLineColor && widget) {
            const QVariant color = widget->property(kColorLineas);
            if (color.isValid()) return int(color.value<QColor>().rgba());
        }
        return QProxyStyle::styleHint(hint, opcion, widget, respuesta);
    }
};

QStyle* estiloGrilla() {
    static QPointer<EstiloGrilla> estilo;
    if (!estilo) estilo = new EstiloGrilla;
    return estilo;
}

void colorearGrilla(QTableView* grilla, Colores& c, const Paleta& p) {
    c.poner(QPalette::Base, p.fondoCampo);
    c.poner(QPalette::Text, p.texto);
    grilla->setProperty(kColorLineas, ColorQt(p.lineasGrilla));
    if (grilla->style() != estiloGrilla()) grilla->setStyle(estiloGrilla());
    grilla->update();
    for (QHeaderView* cabecera : {grilla->horizontalHeader(), grilla->verticalHeader()}) {
        Colores colores(cabecera);
        colores.poner(QPalette::Button, p.fondoFijoGrilla);
        colores.poner(QPalette::ButtonText, p.texto);
        colores.poner(QPalette::Mid, p.lineasFijasGrilla);
    }
}

void colorear(const Visita& v, const Paleta& p, bool plano) {
    QWidget* w = v.w;
    const QString& tipo = v.tipo;
    Colores c(w);
    if (tipo == u"Label") {
        if (auto* etiqueta = qobject_cast<QLabel*>(w)) colorearEtiqueta(etiqueta, c, p);
    } else if (tipo == u"Frame") {
        fondoDeContenedor(w, c, p, v.enSolapa);
        c.poner(QPalette::WindowText, p.textoMarco);
    } else if (tipo == u"TextBox") {
        if (c.color(QPalette::Base) != kBlanco) {
            c.poner(QPalette::Base, p.fondoCampo);
            c.poner(QPalette::Text, p.texto);
        }
        if (plano) {
            // Setting a frame, even the one a box has, makes the layouts around it measure it again.
            if (auto* linea = qobject_cast<QLineEdit*>(w)) {
                if (!linea->hasFrame()) linea->setFrame(true);
            } else if (auto* marco = qobject_cast<QFrame*>(w)) {
                marco->setFrameStyle(QFrame::Box | QFrame::Plain);
            }
        }
    } else if (tipo == u"ComboBox" || tipo == u"ListBox" || tipo == u"ListView") {
        c.poner(QPalette::Base, p.fondoCampo);
        c.poner(QPalette::Text, p.texto);
        if (plano && tipo == u"ComboBox") {
            if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->hasFrame()) combo->setFrame(true);
        }
    } else if (tipo == u"CheckBox" || tipo == u"OptionButton") {
        fondoDeContenedor(w, c, p, v.enSolapa);
        c.poner(QPalette::WindowText, p.texto);
    } else if (tipo == u"CommandButton") {
        if (auto* boton = qobject_cast<QPushButton*>(w)) colorearBoton(boton, c, p, plano);
    } else if (tipo == u"SSTab") {
        c.poner(QPalette::Window, caraBoton());
        c.poner(QPalette::WindowText, p.texto);
    } else if (tipo == u"MSFlexGrid") {
        if (auto* grilla = qobject_cast<QTableView*>(w)) colorearGrilla(grilla, c, p);
    }
}

// Whether a control is coloured after every container around it: a caption and a text box choose their
// colours by the colours around them, and a grid holds a score of widgets of its own, which its colours
// then reach once instead of again with each container's.
bool despuesDeSusContenedores(const QString& tipo) {
    return tipo == u"Label" || tipo == u"TextBox" || tipo == u"MSFlexGrid";
}

void cambiarFuente(QWidget* w, const QString& tipo, const QString& fuente, double tamano) {
    static const QStringList tipos{"CommandButton", "Label",      "TextBox", "CheckBox",
                                   "OptionButton",  "ComboBox",   "ListBox", "SSTab",
                                   "ListView",      "MSFlexGrid", "Frame"};
    if (!tipos.contains(tipo) || tamano <= 0) return;
    QFont f = w->font();
    if (sameText(f.family(), QStringLiteral("Marlett")) || f.pointSizeF() > 12) return;
    f.setFamily(fuente);
    f.setPointSizeF(tamano);
    w->setFont(f);
}

// A member of a navigation bar reached by name at run time, called at once; a bar that lacks it is left
// alone.
void temaDeBarra(QWidget* barra, int tema) {
    if (barra->metaObject()->indexOfProperty("Theme") >= 0) barra->setProperty("Theme", tema);
    QMetaObject::invokeMethod(barra, "ApplyColorStyle", Qt::DirectConnection, Q_ARG(int, tema));
}

} // namespace

QColor ColorQt(qint32 rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

qint32 ColorRgb(const QColor& color) { return Rgb(color.red(), color.green(), color.blue()); }

Paleta PaletaDeEstilo(int estilo, bool ventanaPrincipal) {
    switch (estilo) {
        case 0:
            return {Rgb(239, 245, 250), Rgb(255, 255, 255), Rgb(34, 48, 62),
                    Rgb(78, 94, 110),   Rgb(216, 229, 242), Rgb(28, 44, 60),
                    Rgb(214, 228, 240), Rgb(210, 222, 234), Rgb(184, 202, 218)};
        case 1:
            if (ventanaPrincipal)
                return {Rgb(38, 40, 42),    Rgb(47, 50, 54), Rgb(238, 238, 238),
                        Rgb(190, 194, 198), Rgb(64, 67, 72), Rgb(245, 245, 245),
                        Rgb(52, 54, 58),    Rgb(70, 74, 80), Rgb(88, 92, 98)};
            return {Rgb(205, 208, 211), Rgb(242, 243, 244), Rgb(0, 0, 0),
                    Rgb(20, 20, 20),    Rgb(218, 220, 222), Rgb(0, 0, 0),
                    Rgb(184, 188, 192), Rgb(198, 202, 206), Rgb(170, 176, 182)};
        case 2:
            return {Rgb(242, 241, 225), Rgb(255, 255, 244), Rgb(58, 56, 46),
                    Rgb(95, 92, 76),    Rgb(224, 221, 205), Rgb(54, 52, 42),
                    Rgb(220, 218, 200), Rgb(212, 208, 188), Rgb(188, 184, 164)};
        case 3:
            return {Rgb(238, 238, 244), Rgb(255, 255, 255), Rgb(48, 48, 62),
                    Rgb(86, 86, 104),   Rgb(220, 220, 232), Rgb(42, 42, 56),
                    Rgb(222, 222, 232), Rgb(210, 210, 222), Rgb(188, 188, 206)};
        case 4:
            return {Rgb(235, 236, 238), Rgb(255, 255, 255), Rgb(42, 44, 46),
                    Rgb(88, 90, 92),    Rgb(218, 221, 224), Rgb(36, 38, 40),
                    Rgb(218, 220, 222), Rgb(210, 212, 214), Rgb(188, 192, 196)};
        default:
            return {Rgb(244, 245, 247), Rgb(255, 255, 255), Rgb(38, 42, 46),
                    Rgb(86, 90, 96),    Rgb(224, 229, 234), Rgb(34, 38, 42),
                    Rgb(232, 235, 239), Rgb(214, 219, 224), Rgb(190, 198, 206)};
    }
}

namespace {

// The control's "TypeName" property when it has one. Asking QObject::property first searches every
// declared property of the class by name; the walk asks for each control, so the search is made
// once per class and the dynamic properties are looked at directly.
QVariant nombreDeTipo(const QWidget* control) {
    thread_local QHash<const QMetaObject*, bool> declarada;
    const QMetaObject* clase = control->metaObject();
    auto it = declarada.constFind(clase);
    if (it == declarada.constEnd()) it = declarada.insert(clase, clase->indexOfProperty("TypeName") >= 0);
    if (*it || control->dynamicPropertyNames().contains(QByteArrayLiteral("TypeName")))
        return control->property("TypeName");
    return {};
}

// For each name, the widget findChild<QWidget*>(name) gives, found in one walk of the tree instead of one
// walk per name (a name no widget carries costs a walk of the whole form). findChild looks at an object's
// direct children before the tree of each child in turn; the walk meets the widgets in that same order,
// so the first it meets with a name is the one findChild gives. True once every name is found.
template <size_t N>
bool buscarPorNombre(const QObject* padre, const QString (&nombres)[N], QWidget* (&hallados)[N]) {
    for (QObject* hijo : padre->children()) {
        auto* w = qobject_cast<QWidget*>(hijo);
        if (!w) continue;
        const QString nombre = w->objectName();
        for (size_t i = 0; i < N; ++i)
            if (!hallados[i] && nombre == nombres[i]) hallados[i] = w;
    }
    if (std::all_of(std::begin(hallados), std::end(hallados), [](QWidget* w) { return w != nullptr; }))
        return true;
    for (QObject* hijo : padre->children())
        if (buscarPorNombre(hijo, nombres, hallados)) return true;
    return false;
}

} // namespace

QString TipoControl(const QWidget* control) {
    const QVariant declarado = nombreDeTipo(control);
    if (declarado.isValid() && !declarado.toString().isEmpty()) return declarado.toString();
    if (qobject_cast<const QPushButton*>(control)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QLabel*>(control)) return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
        qobject_cast<const QPlainTextEdit*>(control))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QCheckBox*>(control)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(control)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QComboBox*>(control)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QTableView*>(control)) return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const QTreeView*>(control)) return QStringLiteral("ListView");
    if (qobject_cast<const QListView*>(control)) return QStringLiteral("ListBox");
    if (qobject_cast<const QTabWidget*>(control)) return QStringLiteral("SSTab");
    if (qobject_cast<const QGroupBox*>(control)) return QStringLiteral("Frame");
    return QString::fromLatin1(control->metaObject()->className());
}

void AplicarEstilo(QWidget* Frm, bool Plano, int Estilo) {
    if (!Frm) return;
    const EstiloUsuario ini = LeerEstiloUsuario(qinw::estacion().UsuarioWindows(), gDB().gDBName);
    const int estilo = Estilo >= 0 ? Estilo : int(RedondearPar(ValorNumerico(ini.estilo)));
    const int tema = TemaUtilQin(estilo);
    const bool esVentanaPrincipal = sameText(Frm->objectName(), QStringLiteral("FRMMDI"));
    const Paleta p = PaletaDeEstilo(estilo, esVentanaPrincipal);

    MostrarEstado(QStringLiteral("Aplicando estilo liviano..."), true);

    // Fonts and colours (not on the main window), and the navigation bars' theme, control by control in
    // the form's order.
    const bool colorea = !esVentanaPrincipal;
    const bool cambiaFuentes = colorea && !sameText(NombreEjecutable(), kExecutableName);
    const double tamano = ValorNumerico(ini.tamanoFuente);
    std::vector<Visita> controles;
    recorrerControles(Frm, distanciaASolapa(Frm), [&](const Visita& v) { controles.push_back(v); });

    // Each palette given spreads to everything the control holds. The colours that depend on nothing the
    // control inherits are given first, innermost controls first: each container's colours then reach
    // what it holds once, where the form's, every tab control's and every frame's around it would each
    // have reached it again. Captions and text boxes, whose colours depend on what they inherit, and
    // grids come after, in the form's order, with all their containers already coloured.
    if (colorea) {
        for (auto v = controles.rbegin(); v != controles.rend(); ++v)
            if (!despuesDeSusContenedores(v->tipo)) colorear(*v, p, Plano);
    }
    ponerColor(Frm, QPalette::Window, p.fondoFormulario);
    for (const Visita& v : controles) {
        if (colorea) {
            if (cambiaFuentes) cambiarFuente(v.w, v.tipo, ini.fuente, tamano);
            if (despuesDeSusContenedores(v.tipo)) colorear(v, p, Plano);
        }
        if (sameText(v.tipo, QStringLiteral("UtilQinBar")) || sameText(v.tipo, QStringLiteral("UtilQin")))
            temaDeBarra(v.w, tema);
    }
}

void MostrarEstado(const QString& Texto, bool PermitirEventos) {
    const QString texto = Texto.trimmed().isEmpty() ? QStringLiteral("...") : Texto.trimmed();
    for (QWidget* forma : QApplication::topLevelWidgets()) {
        const QString nombre = forma->objectName().toLower();
        if (nombre == u"frmsplash") {
            forma->setWindowTitle(QStringLiteral("KOVO GESTION - ") + texto);
            if (auto* version = forma->findChild<QLabel*>(QStringLiteral("lblVersion"))) {
                version->setText(texto);
                version->setVisible(true);
                version->repaint();
            }
            forma->repaint();
        } else if (nombre == u"frmmdi") {
            if (auto* leyenda = forma->findChild<QLabel*>(QStringLiteral("LblDescBotonera"))) {
                leyenda->setText(texto);
                leyenda->repaint();
            }
        }
    }
    if (PermitirEventos) ui::interaction().processEvents();
}

namespace {

// Every size the icon file holds, read as every file the program is handed is read (core/HandedFile.h).
QIcon iconoDe(const QString& ruta) {
    QIcon icono;
    QByteArray bytes;
    if (!core::readHandedFile(ruta, bytes, {core::kPictureBytes})) return icono;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    do {
        const QImage imagen = lector.read();
        if (!imagen.isNull()) icono.addPixmap(QPixmap::fromImage(imagen));
    } while (lector.jumpToNextImage());
    return icono;
}

} // namespace

void AsignarIcono(QWidget* Frm) {
    if (!Frm) return;
    const QString recurso = QStringLiteral(":/VUZAZERIDEZ");
    const QString archivo = station::programFile(QStringLiteral("quintor.ico"));
    if (QFile::exists(recurso))
        Frm->setWindowIcon(iconoDe(recurso));
    else if (QFile::exists(archivo))
        Frm->setWindowIcon(iconoDe(archivo));

    if (sameText(Frm->objectName(), QStringLiteral("FRMMDI"))) return;
    const QString nombres[] = {QStringLiteral("UtilQin1"), QStringLiteral("TBarRep1"),
                               QStringLiteral("Util0011")};
    QWidget* barras[std::size(nombres)] = {};
    buscarPorNombre(Frm, nombres, barras);
    for (QWidget* barra : barras) {
        if (barra && barra->metaObject()->indexOfProperty("StyleBar") >= 0)
            barra->setProperty("StyleBar", gFlatToolbars);
    }
    ui::interaction().processEvents();
}

bool EstaEnSSTab(const QWidget* Control) {
    const QWidget* contenedor = Control ? Control->parentWidget() : nullptr;
    for (int paso = 0; paso < 15 && contenedor; ++paso) {
        if (contenedor->isWindow()) return false;
        if (sameText(TipoControl(contenedor), QStringLiteral("SSTab"))) return true;
        contenedor = contenedor->parentWidget();
    }
    return false;
}

int TipoBoton(const QPushButton* Boton) {
    if (Boton->property("Cancel").toBool()) return 2;
    if (Boton->isDefault() || Boton->property("Default").toBool()) return 1;
    const QString texto = Boton->text().toUpper();
    auto contiene = [&](std::initializer_list<const char*> palabras) {
        for (const char* palabra : palabras) {
            if (texto.contains(QLatin1String(palabra))) return true;
        }
        return false;
    };
    if (contiene({"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"})) return 1;
    if (contiene({"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"})) return 2;
    return 0;
}

qint32 MezclarColor(qint32 a, qint32 b, float f) {
    auto canal = [](qint32 color, int desplazamiento) { return double((color >> desplazamiento) & 0xFF); };
    int canales[3];
    for (int i = 0; i < 3; ++i) {
        const double desde = canal(a, 8 * i);
        const double valor = desde + double(f) * (canal(b, 8 * i) - desde);
        canales[i] = int(std::clamp<qint64>(RedondearPar(valor), 0, 255));
    }
    return Rgb(canales[0], canales[1], canales[2]);
}

bool EsColorOscuro(qint32 color) {
    const float luminancia = 0.299f * float(color & 0xFF) + 0.587f * float((color >> 8) & 0xFF) +
                             0.114f * float((color >> 16) & 0xFF);
    return luminancia < 140.0f;
}

int TemaUtilQin(int estilo) { return estilo >= 0 && estilo <= 4 ? estilo + 1 : 2; }

} // namespace kv
