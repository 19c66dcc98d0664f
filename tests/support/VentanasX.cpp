/*
 * Reads what the X server and the window manager hold of a window through the application's own
 * xcb connection, taken from Qt's X11 native interface, so without an X display every reader
 * returns nullopt, an empty list or false and nothing is sent. Property reads go through `leer`,
 * which interns the property name and fetches it, so the public readers differ only in how they
 * decode its 32-bit values. `conElTeclado` and `trasElGestor` make a request, flush it and then
 * wait in the event loop with QTest::qWaitFor. They rely on the server answering a client's
 * requests in order, and `AvisoDePropiedad` is a native event filter that lives only for one such
 * wait.
 */
#include "support/VentanasX.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace testsupport::x11 {

namespace {

// Null when there is no application object or Qt is not on the xcb platform; every public function
// checks this first.
xcb_connection_t* conexion() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// One round trip to the server. An only_if_exists of 0 creates the atom if the server lacks it. On
// a failed reply the result is XCB_ATOM_NONE. The reply is malloc'd by xcb, hence std::free.
xcb_atom_t atomo(xcb_connection_t* x, const char* nombre) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(nombre)), nombre), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The name in the reply is not NUL-terminated, so its length is passed along. A failed reply gives
// an empty string.
QString nombreDe(xcb_connection_t* x, xcb_atom_t a) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(x, xcb_get_atom_name(x, a), nullptr);
    QString nombre;
    if (r) nombre = QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
    std::free(r);
    return nombre;
}

// XCB_WINDOW_NONE while the widget has no native window yet.
xcb_window_t idDe(const QWidget& ventana) {
    const QWindow* w = ventana.windowHandle();
    return w ? xcb_window_t(w->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

// The root of the first screen listed in the connection setup.
xcb_window_t raiz(xcb_connection_t* x) { return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root; }

// The length argument counts 32-bit units, so at most 64 values are read, while the value length
// is in bytes, hence the /4. For example, _NET_FRAME_EXTENTS has 16 bytes, which gives 4 values.
// An absent property, or one in 8- or 16-bit format, gives nullopt.
std::optional<std::vector<uint32_t>> leer(xcb_connection_t* x, xcb_window_t w, const char* nombre) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x, xcb_get_property(x, 0, w, atomo(x, nombre), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::optional<std::vector<uint32_t>> valores;
    if (r && r->type != XCB_ATOM_NONE && r->format == 32) {
        const auto* datos = static_cast<const uint32_t*>(xcb_get_property_value(r));
        valores.emplace(datos, datos + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return valores;
}

} // namespace

bool enX() { return conexion() != nullptr; }

// Empty when the variable is unset.
QString gestor() { return qEnvironmentVariable("KV_CON_GESTOR"); }

std::optional<std::vector<uint32_t>> propiedad(const QWidget& ventana, const char* nombre) {
    xcb_connection_t* x = conexion();
    if (!x || idDe(ventana) == XCB_WINDOW_NONE) return std::nullopt;
    return leer(x, idDe(ventana), nombre);
}

// Each atom's name costs a round trip; for example _NET_WM_ACTION_MOVE becomes "MOVE".
std::optional<QStringList> accionesPermitidas(const QWidget& ventana) {
    const auto valores = propiedad(ventana, "_NET_WM_ALLOWED_ACTIONS");
    if (!valores) return std::nullopt;
    QStringList acciones;
    for (const uint32_t a : *valores)
        acciones << nombreDe(conexion(), a).remove(QLatin1String("_NET_WM_ACTION_"));
    return acciones;
}

// _NET_FRAME_EXTENTS is left, right, top, bottom, while QMargins takes left, top, right, bottom,
// hence indices 0, 2, 1, 3. For example, {2, 2, 24, 2} gives QMargins(2, 24, 2, 2).
std::optional<QMargins> marco(const QWidget& ventana) {
    const auto valores = propiedad(ventana, "_NET_FRAME_EXTENTS");
    if (!valores || valores->size() != 4) return std::nullopt;
    return QMargins(int((*valores)[0]), int((*valores)[2]), int((*valores)[1]), int((*valores)[3]));
}

// get_geometry's x and y are relative to the parent, which is the frame when the manager
// reparents, so the position comes from translating the origin to root coordinates instead. The
// frame margins are then added outward. _NET_WORKAREA's first four values are x, y, width and
// height.
std::optional<EnPixeles> enPixeles(const QWidget& ventana) {
    xcb_connection_t* x = conexion();
    const auto bordes = marco(ventana);
    if (!x || !bordes) return std::nullopt;
    const xcb_window_t id = idDe(ventana);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, id), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, id, raiz(x), 0, 0), nullptr);
    std::optional<EnPixeles> medida;
    if (g && t) {
        const xcb_screen_t* pantalla = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        QRect sitio(0, 0, pantalla->width_in_pixels, pantalla->height_in_pixels);
        if (const auto area = leer(x, raiz(x), "_NET_WORKAREA"); area && area->size() >= 4)
            sitio = QRect(int((*area)[0]), int((*area)[1]), int((*area)[2]), int((*area)[3]));
        medida = EnPixeles{QRect(t->dst_x, t->dst_y, g->width, g->height).marginsAdded(*bordes), sitio};
    }
    std::free(g);
    std::free(t);
    return medida;
}

// Bit 1 of the flags makes the functions field count, and bit 2 the decorations field. `da` is an
// exclusive or: when a value has bit 1 set, a listed bit excludes that item. For example,
// functions 9 (1|8) offers maximise but not minimise. With no hints, or fewer than three values,
// nothing is listed.
QStringList botonesMotif(const QWidget& ventana) {
    // Flags, functions, decorations: functions 8 minimise and 16 maximise, decorations 32 and 64 their
    // buttons; a function or decoration 1 means all but those given.
    QStringList ofrecidos;
    const auto motif = propiedad(ventana, "_MOTIF_WM_HINTS");
    if (!motif || motif->size() < 3) return ofrecidos;
    const uint32_t f = (*motif)[0], funciones = (*motif)[1], decoraciones = (*motif)[2];
    const auto da = [](uint32_t valor, uint32_t bit) { return ((valor & 1) != 0) != ((valor & bit) != 0); };
    if ((f & 1) && da(funciones, 8)) ofrecidos << QStringLiteral("minimise function");
    if ((f & 1) && da(funciones, 16)) ofrecidos << QStringLiteral("maximise function");
    if ((f & 2) && da(decoraciones, 32)) ofrecidos << QStringLiteral("minimise button");
    if ((f & 2) && da(decoraciones, 64)) ofrecidos << QStringLiteral("maximise button");
    return ofrecidos;
}

// Moving is function bit 4. With no hints, too few values, or the functions flag unset, moving
// counts as offered. For example, functions 5 (1|4) does not offer it.
std::optional<bool> motifOfreceMover(const QWidget& ventana) {
    if (!conexion() || idDe(ventana) == XCB_WINDOW_NONE) return std::nullopt;
    const auto motif = propiedad(ventana, "_MOTIF_WM_HINTS");
    if (!motif || motif->size() < 2 || !((*motif)[0] & 1)) return true;
    const uint32_t funciones = (*motif)[1];
    return ((funciones & 1) != 0) != ((funciones & 4) != 0);
}

// Walks up from the focus window, stopping at the root's child, at 32 levels, or at None and
// PointerRoot (0 and 1), which name no window.
bool tieneElTeclado(const QWidget& ventana) {
    xcb_connection_t* x = conexion();
    const xcb_window_t propia = idDe(ventana);
    if (!x || propia == XCB_WINDOW_NONE) return false;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    xcb_window_t foco = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(r);
    // The focus may sit on a window inside it; never on the frame around it.
    for (int profundidad = 0; foco > XCB_INPUT_FOCUS_POINTER_ROOT && profundidad < 32; ++profundidad) {
        if (foco == propia) return true;
        xcb_query_tree_reply_t* arbol = xcb_query_tree_reply(x, xcb_query_tree(x, foco), nullptr);
        const xcb_window_t padre = arbol ? arbol->parent : xcb_window_t(XCB_WINDOW_NONE);
        std::free(arbol);
        if (padre == raiz(x)) break;
        foco = padre;
    }
    return false;
}

namespace {

// Sees the application take in a change of one property of one window, as it takes in every event the
// server sends it: in the order the server sent them.
class AvisoDePropiedad : public QAbstractNativeEventFilter {
public:
    // The filter is registered by address for its whole life, hence no copies.
    AvisoDePropiedad(xcb_window_t ventana, xcb_atom_t propiedad) : ventana_(ventana), propiedad_(propiedad) {
        qApp->installNativeEventFilter(this);
    }
    ~AvisoDePropiedad() override { qApp->removeNativeEventFilter(this); }
    AvisoDePropiedad(const AvisoDePropiedad&) = delete;
    AvisoDePropiedad& operator=(const AvisoDePropiedad&) = delete;

    // Masking with 0x7f drops the bit that marks events sent by SendEvent. It always returns
    // false, so Qt still handles every event.
    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo != "xcb_generic_event_t") return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(mensaje);
        if ((evento->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* cambio = static_cast<const xcb_property_notify_event_t*>(mensaje);
        if (cambio->window == ventana_ && cambio->atom == propiedad_) visto = true;
        return false;
    }

    // Set during event dispatch on the main thread and read by the qWaitFor predicate there.
    bool visto = false;

private:
    xcb_window_t ventana_;
    xcb_atom_t propiedad_;
};

} // namespace

bool conElTeclado(QWidget& ventana) {
    xcb_connection_t* x = conexion();
    if (!x) return QTest::qWaitForWindowActive(&ventana, 60000);
    if (!QTest::qWaitFor([&] { return tieneElTeclado(ventana); }, 60000)) return false;
    // The server has moved its focus: what it said of that comes before its answer to a change made
    // now, so once the application has taken that change in, it has taken in the focus too (and
    // processEvents, which ran until nothing was left, handed the focus on to the windows).
    const xcb_window_t id = idDe(ventana);
    // A property set only so that its change notice marks a point in the server's stream of
    // events.
    const xcb_atom_t marca = atomo(x, "_KV_PRUEBA_AL_DIA");
    // Installed before the change is sent, so the notice cannot be dispatched before anyone
    // watches for it.
    AvisoDePropiedad aviso(id, marca);
    const uint8_t valor = 1;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, marca, XCB_ATOM_CARDINAL, 8, 1, &valor);
    xcb_flush(x);
    if (!QTest::qWaitFor([&] { return aviso.visto; }, 60000)) return false;
    return QTest::qWaitForWindowActive(&ventana, 60000) && tieneElTeclado(ventana);
}

void teclearDondeEstaElTeclado(char letra) {
    xcb_connection_t* x = conexion();
    if (!x || letra < 'a' || letra > 'z') return;
    // The key that types the letter: its keysym is the letter's own code.
    const xcb_setup_t* setup = xcb_get_setup(x);
    // Every keycode from min to max. The mapping gives keysyms_per_keycode symbols per keycode,
    // and only the first, unshifted one is compared.
    const int cantidad = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapa = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(cantidad)), nullptr);
    xcb_keycode_t tecla = 0;
    if (mapa) {
        const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(mapa);
        for (int i = 0; i < cantidad && !tecla; ++i)
            if (simbolos[i * mapa->keysyms_per_keycode] == xcb_keysym_t(letra))
                tecla = xcb_keycode_t(setup->min_keycode + i);
    }
    std::free(mapa);
    if (!tecla) return;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const xcb_window_t foco = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    std::free(r);
    // None or PointerRoot: no single window to send to.
    if (foco <= XCB_INPUT_FOCUS_POINTER_ROOT) return;
    // Sent to whatever holds the keyboard, as the server hands a typed key to the focus window.
    for (const uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t evento{};
        evento.response_type = tipo;
        evento.detail = tecla;
        evento.time = XCB_CURRENT_TIME;
        evento.root = raiz(x);
        evento.event = foco;
        evento.child = XCB_WINDOW_NONE;
        evento.same_screen = 1;
        // With propagate 0 and the focus destination, the server hands the event to the focus
        // window only. Nothing is sent if the letter has no key.
        xcb_send_event(x, 0, XCB_SEND_EVENT_DEST_ITEM_FOCUS,
                       tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&evento));
    }
    xcb_flush(x);
}

// A window manager takes a client's requests in order: the window is asked to stay above the others, and
// then not, and once the manager says each of those on the window, the earlier ones are done (whatever
// the manager made of them, a refusal included, which says nothing).
bool trasElGestor(QWidget& ventana) {
    xcb_connection_t* x = conexion();
    if (!x) return false;
    const xcb_atom_t estado = atomo(x, "_NET_WM_STATE");
    const xcb_atom_t encima = atomo(x, "_NET_WM_STATE_ABOVE");
    // winId() creates a native window if the widget has none yet, unlike idDe.
    const auto id = xcb_window_t(ventana.winId());
    const auto estaEncima = [&] {
        const auto atomos = leer(x, id, "_NET_WM_STATE");
        return atomos && std::find(atomos->begin(), atomos->end(), encima) != atomos->end();
    };
    // Each request is sent to the root with both substructure masks, as EWMH asks of state
    // changes. The loop then waits up to 60 s for _NET_WM_STATE to show or lack ABOVE, and returns
    // false when it never does.
    for (const bool poner : {true, false}) {
        xcb_client_message_event_t pedido{};
        pedido.response_type = XCB_CLIENT_MESSAGE;
        pedido.format = 32;
        pedido.window = id;
        pedido.type = estado;
        pedido.data.data32[0] = poner ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        pedido.data.data32[1] = encima;
        pedido.data.data32[3] = 1; // from an application
        xcb_send_event(x, 0, raiz(x),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&pedido));
        xcb_flush(x);
        if (!QTest::qWaitFor([&] { return estaEncima() == poner; }, 60000)) return false;
    }
    // Lets the application take in the events that arrived during the waits before the caller goes
    // on.
    QApplication::processEvents();
    return true;
}

} // namespace testsupport::x11
