#include "settings/FormularioConfiguracion.h"
#include "platform/ui/Interaction.h"

#include "accounting/MarcoEjercicio.h"
#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "platform/core/AppError.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWDialogo.h"
#include "platform/ui/Widgets.h"
#include "settings/BotonesLanzamiento.h"
#include "settings/ControlesVinculados.h"
#include "settings/DisposicionColumnas.h"
#include "settings/EdicionCampos.h"
#include "settings/EdicionGrillas.h"
#include "settings/Imagenes.h"
#include "settings/Menus.h"
#include "settings/ReglasOpciones.h"
#include "settings/Selectores.h"
#include "settings/SettingsCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>

namespace settings {

namespace {

// A window of the form's own still open: one closed is gone, or about to go (deleted on close).
bool abierta(const QWidget* ventana) { return ventana && ventana->isVisible(); }

// Shown, or brought forward with the keyboard when it is open already: it keeps what it loaded when it
// was made and what the operator typed in it since.
void mostrarAlFrente(QWidget* ventana) {
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

// The narrowest column before a page takes one column less: three columns at the default size.
constexpr int kAnchoColumna = 280;

// A container being filled: its column layout.
struct Caja {
    QWidget* widget = nullptr;
    DisposicionColumnas* columnas = nullptr;

    // A control in a cell of its own; beside its caption when it has one.
    void agregar(QWidget* control, QLabel* etiqueta = nullptr, int anchoValor = 0) {
        if (etiqueta)
            columnas->agregarCampo(campoConEtiqueta(etiqueta, control, anchoValor));
        else
            columnas->agregarCampo(control);
    }
    void agregarFilaEntera(QWidget* control) { columnas->agregarFilaEntera(control); }
    void agregarFilaQueCrece(QWidget* control) { columnas->agregarFilaQueCrece(control); }
    // A value as long as a path or an address: a row of its own, the box taking most of it.
    void agregarLargo(QWidget* control, QLabel* etiqueta) {
        columnas->agregarFilaEntera(campoConEtiqueta(etiqueta, control, 0, true));
    }
};

// Names, addresses, paths, e-mails, servers, legends and lists: values that need the page's width to be
// read whole ("EMPRESA DEMO S.A.", "CIUDAD AUTONOMA DE BUENOS AIRES").
bool valorLargo(const CatalogueEntry& e) {
    static const char* const kPalabras[] = {
        "ruta",  "url",         "pagina",      "carpeta",    "servidor", "basededatos", "leyenda",
        "email", "habilitados", "wsarticulos", "utilitario", "calle",    "domicilio",   "localidad"};
    // The company's name (the "Razón Social"), the second company's, the province and the country;
    // other keys that hold these words hold codes or short names (index titles, stock groups).
    static const char* const kNombres[] = {"nombre", "csec_nombre", "provincia", "pais"};
    // The keys are plain ASCII: lowered once, they are searched without folding each character per word.
    const QString clave = e.key.toLower();
    for (const char* palabra : kPalabras)
        if (clave.contains(QLatin1String(palabra))) return true;
    for (const char* nombre : kNombres)
        if (clave == QLatin1String(nombre)) return true;
    return false;
}

// Wide enough for the values the box holds: entry positions and digit counts are short numbers.
int anchoDeValor(const CatalogueEntry& e) {
    if (e.numeric || e.key.startsWith(QLatin1String("digitos"), Qt::CaseInsensitive) ||
        e.key.startsWith(QLatin1String("CC_digitos"), Qt::CaseInsensitive))
        return 60;
    if (core::sameText(e.lookupTag(), QLatin1String("FECHA"))) return 100;
    return 120;
}

const QStringList kTiposIBX = {QStringLiteral("FC"), QStringLiteral("TK"), QStringLiteral("TKFC")};

QTableWidget* nuevaGrilla(const QString& nombre, QWidget* padre) {
    auto* grilla = ui::named<QTableWidget>(padre, nombre);
    grilla->horizontalHeader()->setVisible(false);
    grilla->verticalHeader()->setVisible(false);
    grilla->horizontalHeader()->setStretchLastSection(true);
    grilla->setMinimumHeight(140);
    return grilla;
}

} // namespace

struct FormularioConfiguracion::Impl {
    FormularioConfiguracion* q = nullptr;
    QList<QWidget*> orden;
    QHash<const QWidget*, const CatalogueEntry*> entradas;
    QHash<QString, QList<QWidget*>> porClave; // lower-cased key
    QHash<QString, QCheckBox*> puestoPorTag;
    std::vector<QWidget*> paginas;            // main tab pages
    std::vector<QTabWidget*> internos;        // inner tab controls by main tab
    QHash<QString, QWidget*> paginasInternas; // inner tab pages by "tab|caption"
    std::map<QString, Caja> cajas;            // containers by path (references stay valid on insert)
    struct {
        int tab = -1;
        QString interno, exterior, marco;
        Caja* caja = nullptr;
    } ultimo; // the container contenedor() found last
    int marcos = 0;
    // While the catalogue's controls are built, their places wait here, per container, with their place
    // in reading order; a frame's place is the first of its contents'. colocarPendientes() lays them out.
    bool difiriendo = false;
    struct Pendiente {
        int lectura;
        std::function<void()> colocar;
    };
    std::map<QString, std::vector<Pendiente>> pendientes; // by container path
    QHash<QString, int> lecturaDeMarco;                   // frame path: its first place in reading order
    QHash<int, QLabel*> etiquetasCantidad;                // banknote row: its quantity's caption
    // The windows of their own the form shows, one each: made (and loaded) when first shown, shown again
    // while open, made anew once closed.
    QPointer<images::FrmMPMasUsados> mediosDePago;
    QPointer<kv::FrmSegundaPcFCE> segundaPc;

    void anotar(QWidget* w) { orden << w; }

    // Places a control (or a frame) in its container now, or in reading order once all are built.
    void colocar(const QString& ruta, int lectura, std::function<void()> accion) {
        if (difiriendo)
            pendientes[ruta].push_back({lectura, std::move(accion)});
        else
            accion();
    }

    // The frames' places: each the first place in reading order of anything it holds.
    void anotarLecturaDeMarcos() {
        for (const CatalogueEntry& e : settingsCatalogue()) {
            if (e.hidden) continue;
            const QString rutaBase = QString::number(e.tab) + QLatin1Char('|') + e.innerTab;
            QStringList rutas;
            if (!e.parentFrame.isEmpty()) {
                rutas << rutaBase + QLatin1Char('/') + e.parentFrame;
                if (!e.frame.isEmpty()) rutas << rutas.last() + QLatin1Char('/') + e.frame;
            } else if (!e.frame.isEmpty()) {
                rutas << rutaBase + QLatin1Char('/') + e.frame;
            }
            for (const QString& ruta : rutas) {
                auto it = lecturaDeMarco.find(ruta);
                if (it == lecturaDeMarco.end())
                    lecturaDeMarco.insert(ruta, e.reading);
                else
                    *it = std::min(*it, e.reading);
            }
        }
    }

    // Innermost containers first: a frame is complete, its focus chain in reading order, before it joins
    // its page.
    void colocarPendientes() {
        difiriendo = false;
        std::vector<std::pair<QString, std::vector<Pendiente>*>> rutas;
        for (auto& [ruta, lista] : pendientes) rutas.push_back({ruta, &lista});
        std::stable_sort(rutas.begin(), rutas.end(), [](const auto& a, const auto& b) {
            return a.first.count(QLatin1Char('/')) > b.first.count(QLatin1Char('/'));
        });
        for (auto& [ruta, lista] : rutas) {
            std::stable_sort(lista->begin(), lista->end(),
                             [](const Pendiente& a, const Pendiente& b) { return a.lectura < b.lectura; });
            for (Pendiente& p : *lista) p.colocar();
        }
        pendientes.clear();
    }

    // A framed picture box in its frame, where a picture is painted fitted.
    QLabel* cuadroDeImagen(Caja& caja, const QString& nombre) {
        auto* cuadro = ui::named<QLabel>(caja.widget, nombre);
        cuadro->setFixedSize(220, 140);
        cuadro->setAlignment(Qt::AlignCenter);
        cuadro->setFrameShape(QFrame::Box);
        caja.agregar(cuadro);
        anotar(cuadro);
        return cuadro;
    }

    // A button of a picture's frame (not a bound control).
    QPushButton* botonDeImagen(Caja& caja, const QString& nombre, const QString& texto) {
        auto* boton = ui::named<QPushButton>(caja.widget, nombre, texto);
        caja.agregar(boton);
        return boton;
    }

    // The scrolling page that holds the controls of a main tab or of one of its inner tabs.
    Caja& pagina(int tab, const QString& interno) {
        const QString ruta = QString::number(tab) + QLatin1Char('|') + interno;
        auto it = cajas.find(ruta);
        if (it != cajas.end()) return it->second;

        auto* scroll = new AreaDePagina;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The keyboard goes to the page's fields, never to the area that scrolls them.
        scroll->setFocusPolicy(Qt::NoFocus);
        auto* contenido = new QWidget;
        contenido->setObjectName(QStringLiteral("Pagina%1").arg(tab) +
                                 (interno.isEmpty() ? QString() : QLatin1Char('_') + interno.trimmed()));
        auto* columnas = new DisposicionColumnas(contenido, kAnchoColumna);
        scroll->setWidget(contenido);
        QWidget* destino = interno.isEmpty() ? paginas[size_t(tab)] : paginasInternas.value(ruta);
        destino->layout()->addWidget(scroll);
        anotar(contenido);
        return cajas.emplace(ruta, Caja{contenido, columnas}).first->second;
    }

    // A captioned frame inside a container, made the first time it is named.
    Caja& marco(const QString& rutaPadre, Caja& padre, const QString& titulo) {
        const QString ruta = rutaPadre + QLatin1Char('/') + titulo;
        auto it = cajas.find(ruta);
        if (it != cajas.end()) return it->second;
        auto* caja = ui::named<QGroupBox>(nullptr, QStringLiteral("Frame%1").arg(++marcos), titulo);
        auto* columnas = new DisposicionColumnas(caja, kAnchoColumna);
        colocar(rutaPadre, lecturaDeMarco.value(ruta), [&padre, caja] { padre.agregarFilaEntera(caja); });
        anotar(caja);
        return cajas.emplace(ruta, Caja{caja, columnas}).first->second;
    }

    Caja& contenedor(const CatalogueEntry& e) {
        // The catalogue lists a container's entries together: the last container found serves the next
        // entries without building and looking up its path again.
        if (ultimo.caja && ultimo.tab == e.tab && ultimo.interno == e.innerTab &&
            ultimo.exterior == e.parentFrame && ultimo.marco == e.frame)
            return *ultimo.caja;
        Caja& caja = contenedorPorRuta(e);
        ultimo = {e.tab, e.innerTab, e.parentFrame, e.frame, &caja};
        return caja;
    }

    static QString rutaDe(const CatalogueEntry& e) {
        QString ruta = QString::number(e.tab) + QLatin1Char('|') + e.innerTab;
        if (!e.parentFrame.isEmpty()) ruta += QLatin1Char('/') + e.parentFrame;
        if (!e.frame.isEmpty()) ruta += QLatin1Char('/') + e.frame;
        return ruta;
    }

    Caja& contenedorPorRuta(const CatalogueEntry& e) {
        Caja& base = pagina(e.tab, e.innerTab);
        const QString rutaBase = QString::number(e.tab) + QLatin1Char('|') + e.innerTab;
        if (e.parentFrame.isEmpty()) return e.frame.isEmpty() ? base : marco(rutaBase, base, e.frame);
        Caja& exterior = marco(rutaBase, base, e.parentFrame);
        return e.frame.isEmpty() ? exterior
                                 : marco(rutaBase + QLatin1Char('/') + e.parentFrame, exterior, e.frame);
    }

    void construirPaginas() {
        const auto& tabs = settingsTabs();
        paginas.resize(tabs.size());
        internos.resize(tabs.size(), nullptr);
        for (const CatalogueTab& tab : tabs) {
            auto* pagina = new QWidget;
            pagina->setObjectName(QStringLiteral("Tab%1").arg(tab.index));
            auto* capa = new QVBoxLayout(pagina);
            capa->setContentsMargins(4, 4, 4, 4);
            q->SSTab1->addTab(pagina, tab.caption);
            paginas[size_t(tab.index)] = pagina;
            anotar(pagina);
            if (tab.innerTabs.isEmpty()) continue;
            auto* interno = ui::named<QTabWidget>(
                pagina,
                tab.index == 0 ? QStringLiteral("SSTab8") : QStringLiteral("SSTabInterno%1").arg(tab.index));
            capa->addWidget(interno);
            internos[size_t(tab.index)] = interno;
            anotar(interno);
            for (const QString& caption : tab.innerTabs) {
                auto* paginaInterna = new QWidget;
                auto* capaInterna = new QVBoxLayout(paginaInterna);
                capaInterna->setContentsMargins(2, 2, 2, 2);
                interno->addTab(paginaInterna, caption);
                paginasInternas.insert(QString::number(tab.index) + QLatin1Char('|') + caption,
                                       paginaInterna);
                anotar(paginaInterna);
            }
        }
    }

    void registrar(QWidget* control, const CatalogueEntry& e, const QString& nombre, int indice) {
        control->setObjectName(nombre);
        control->setProperty(ui::kDataField, e.key);
        control->setProperty(ui::kTag, e.tag);
        control->setProperty(ui::kIndex, indice);
        control->setToolTip(e.toolTip());
        if (e.numeric) control->setProperty("Numerico", true);
        entradas.insert(control, &e);
        if (!e.key.isEmpty()) porClave[e.key.toLower()] << control;
        anotar(control);
    }

    QWidget* construirControl(const CatalogueEntry& e) {
        // The container first, so that it comes before its contents in the walking order.
        Caja* destino = e.hidden ? nullptr : &contenedor(e);
        QWidget* padreOculto = e.hidden ? paginas[size_t(e.tab)] : nullptr;
        QWidget* control = nullptr;
        QLabel* etiqueta = nullptr;
        switch (e.kind) {
            case ControlKind::TextBox: {
                auto* caja = new CajaVinculada(e.designText, padreOculto);
                if (e.masked) caja->setEchoMode(QLineEdit::Password);
                if (e.maxLength > 0) kv::LimitarTecleo(caja, e.maxLength);
                registrar(caja, e, e.name, int(q->txtfields.size()));
                q->txtfields << caja;
                if (e.name == QLatin1String("TxtCtaCaja")) q->TxtCtaCaja = caja;
                if (e.name == QLatin1String("TxtBilletes")) q->TxtBilletes << caja;
                if (e.name == QLatin1String("TxtCantidad")) q->TxtCantidad << caja;
                control = caja;
                // The banknote rows share their keys: the caption numbers the row.
                etiqueta = new QLabel(e.name == QLatin1String("TxtBilletes") ||
                                              e.name == QLatin1String("TxtCantidad")
                                          ? e.caption + QLatin1Char(' ') + QString::number(e.index + 1)
                                          : e.caption);
                break;
            }
            case ControlKind::CheckBox: {
                auto* casilla = new CasillaVinculada(e.caption, padreOculto);
                if (e.isWorkstation()) {
                    registrar(casilla, e, e.name.isEmpty() ? QStringLiteral("ChkPuesto") : e.name,
                              int(q->ChkPuesto.size()));
                    q->ChkPuesto << casilla;
                    puestoPorTag.insert(e.tag, casilla);
                    if (e.name == QLatin1String("ChkCerrado")) q->ChkCerrado = casilla;
                } else {
                    const int indice = int(q->ChkFields.size());
                    registrar(casilla, e, e.name, indice);
                    q->ChkFields << casilla;
                    // A state set by code raises the rules exactly as a click does.
                    ui::connect(casilla, &QCheckBox::stateChanged, q,
                                [this, indice] { ChkFields_Click(*q, indice); });
                }
                control = casilla;
                if (!e.label.isEmpty()) etiqueta = new QLabel(e.label);
                break;
            }
            case ControlKind::ComboBox: {
                auto* combo = new ListaVinculada(padreOculto);
                QString nombre = e.name;
                if (core::sameText(e.key, QLatin1String("IBX_TC"))) {
                    combo->addItems(kTiposIBX);
                    combo->setCurrentIndex(-1);
                    q->cboIBXTC = combo;
                } else if (core::sameText(e.key, QLatin1String("IBX_TC2"))) {
                    combo->addItems(kTiposIBX);
                    combo->setCurrentIndex(-1);
                    nombre = QStringLiteral("cboIBXTC2");
                    q->cboIBXTC2 = combo;
                } else if (e.name == QLatin1String("CmbImportaMov")) {
                    // Shows any stored text, but only the listed layouts can be chosen.
                    combo->setEditable(true);
                    combo->lineEdit()->setReadOnly(true);
                    q->CmbImportaMov = combo;
                }
                registrar(combo, e, nombre, int(q->combos.size()));
                q->combos << combo;
                control = combo;
                etiqueta = new QLabel(e.caption);
                break;
            }
            case ControlKind::RichText: {
                auto* texto = new TextoVinculado(padreOculto);
                texto->setAcceptRichText(false);
                texto->setMinimumHeight(90);
                registrar(texto, e, e.name, int(q->txtfields2.size()));
                q->txtfields2 << texto;
                control = texto;
                // A long text that its frame does not already name gets its caption above it.
                if (e.frame.isEmpty()) etiqueta = new QLabel(e.caption);
                break;
            }
        }
        if (!destino) {
            control->hide();
            delete etiqueta;
            return control;
        }
        if (etiqueta) {
            etiqueta->setBuddy(control);
            etiqueta->setToolTip(control->toolTip());
        }
        // The quantity of a banknote row stands beside its denomination, in the denomination's row.
        if (e.name == QLatin1String("TxtCantidad")) {
            etiquetasCantidad.insert(e.index, etiqueta);
            return control;
        }
        colocar(rutaDe(e), e.reading, [this, &e, destino, control, etiqueta] {
            if (e.name == QLatin1String("TxtBilletes")) {
                auto* fila = new QHBoxLayout;
                fila->setContentsMargins(0, 0, 0, 0);
                fila->addLayout(campoConEtiqueta(etiqueta, control, anchoDeValor(e)));
                if (e.index >= 0 && e.index < q->TxtCantidad.size())
                    fila->addLayout(campoConEtiqueta(etiquetasCantidad.value(e.index),
                                                     q->TxtCantidad[e.index], anchoDeValor(e)));
                destino->columnas->agregarFilaEntera(fila);
            } else if (e.kind == ControlKind::RichText) {
                if (etiqueta) destino->agregarFilaEntera(etiqueta);
                destino->agregarFilaEntera(control);
            } else if (etiqueta && e.kind == ControlKind::TextBox && valorLargo(e)) {
                destino->agregarLargo(control, etiqueta);
            } else {
                destino->agregar(control, etiqueta, anchoDeValor(e));
            }
        });
        return control;
    }

    Caja& marcoDe(int tab, const QString& interno, const QStringList& marcosAnidados) {
        Caja* caja = &pagina(tab, interno);
        QString ruta = QString::number(tab) + QLatin1Char('|') + interno;
        for (const QString& titulo : marcosAnidados) {
            caja = &marco(ruta, *caja, titulo);
            ruta += QLatin1Char('/') + titulo;
        }
        return *caja;
    }

    // The grids, lists, pictures and buttons that are not settings of their own.
    void construirComplementos() {
        // A grid takes the room its page leaves below the fields, so that it shows as many rows as fit.
        auto grillaEn = [this](Caja& caja, const QString& nombre) {
            QTableWidget* grilla = nuevaGrilla(nombre, caja.widget);
            caja.agregarFilaQueCrece(grilla);
            anotar(grilla);
            return grilla;
        };

        Caja& otrosCompras = pagina(2, QStringLiteral("Otros"));
        auto* tituloCompras = ui::named<QLabel>(otrosCompras.widget, "LblImputacionCompras",
                                                QStringLiteral("Imputación de Cuentas de Compras"));
        otrosCompras.agregarFilaEntera(tituloCompras);
        q->MSFlexGrid5 = grillaEn(otrosCompras, QStringLiteral("MSFlexGrid5"));
        q->MSFlexGrid3 = grillaEn(pagina(3, QStringLiteral("Varios")), QStringLiteral("MSFlexGrid3"));

        // "Vales a Rendir": the expense and advance grids on a small tab control beside the cash account.
        Caja& vales =
            marcoDe(4, QStringLiteral("Movimientos de Caja y Bancos"),
                    {QStringLiteral("Movimientos de Caja y  Bancos"), QStringLiteral("Vales a Rendir")});
        q->SSTabVales = ui::named<QTabWidget>(vales.widget, "SSTabVales");
        vales.agregarFilaEntera(q->SSTabVales);
        anotar(q->SSTabVales);
        q->MSFlexGrid4 = nuevaGrilla(QStringLiteral("MSFlexGrid4"), q->SSTabVales);
        q->MSFlexGrid2 = nuevaGrilla(QStringLiteral("MSFlexGrid2"), q->SSTabVales);
        q->SSTabVales->addTab(q->MSFlexGrid4, QStringLiteral("Cuentas de Gastos"));
        q->SSTabVales->addTab(q->MSFlexGrid2, QStringLiteral("Cuentas de Anticipos"));
        anotar(q->MSFlexGrid4);
        anotar(q->MSFlexGrid2);

        Caja& billetes =
            marcoDe(4, QStringLiteral("Cierre de Caja"),
                    {QStringLiteral("Ingrese la cantidad de Billetes a dejar en caja para CAMBIO")});
        q->LblEfectivo = ui::named<QLabel>(billetes.widget, "LblEfectivo");
        q->LblEfectivo->setText(QStringLiteral("EFECTIVO"));
        billetes.agregarFilaEntera(q->LblEfectivo);

        Caja& grupos =
            marcoDe(5, QStringLiteral("Otros"), {QStringLiteral("Configuracion de Grupos de Depositos")});
        auto* filaGrupos = new QWidget(grupos.widget);
        auto* capaGrupos = new QHBoxLayout(filaGrupos);
        capaGrupos->setContentsMargins(0, 0, 0, 0);
        for (int n = 1; n <= 4; ++n) {
            // Per group, its business units, shown only. Its deposits stay in a hidden list that carries
            // the membership as loaded to the save; the form offers no way to change it.
            auto* columna = new QVBoxLayout;
            capaGrupos->addLayout(columna);
            columna->addWidget(new QLabel(QStringLiteral("Grupo %1 :").arg(n), filaGrupos));
            auto* miembros = ui::named<QListWidget>(filaGrupos, QStringLiteral("lst_GRUPO%1").arg(n));
            miembros->setSelectionMode(QAbstractItemView::MultiSelection);
            miembros->setVisible(false);
            q->lst_GRUPO << miembros;
            anotar(miembros);
            auto* unidades = ui::named<QListWidget>(filaGrupos, QStringLiteral("lstUnegG%1").arg(n));
            unidades->setSelectionMode(QAbstractItemView::NoSelection);
            unidades->setMaximumHeight(90);
            columna->addWidget(unidades);
            q->lstUnegG << unidades;
            anotar(unidades);
        }
        grupos.agregarFilaEntera(filaGrupos);

        Caja& pantalla = pagina(8, QString());
        Caja& logo = marco(QStringLiteral("8|"), pantalla, QStringLiteral("Logo de la Empresa"));
        q->PicLogo = cuadroDeImagen(logo, QStringLiteral("PicLogo"));
        q->CmdBuscarLogo = botonDeImagen(logo, QStringLiteral("CmdBuscarLogo"), QStringLiteral("&Examinar"));
        q->CmdPegar = botonDeImagen(logo, QStringLiteral("CmdPegar"), QStringLiteral("PEGAR"));
        q->CmdQuitarLogo = botonDeImagen(logo, QStringLiteral("CmdQuitarLogo"), QStringLiteral("Qui&tar"));
        Caja& ubicacion =
            marco(QStringLiteral("8|"), pantalla, QStringLiteral("Elija la ubicacion de las imagenes"));
        const QStringList opciones = {QStringLiteral("Imagenes"), QStringLiteral("Imagenes1"),
                                      QStringLiteral("Imagenes2"), QStringLiteral("Imagenes3"),
                                      QStringLiteral("Nombre Base")};
        for (int i = 0; i < opciones.size(); ++i) {
            auto* opcion = ui::named<QRadioButton>(ubicacion.widget, "OptImagen", opciones[i]);
            opcion->setProperty(ui::kIndex, i);
            ubicacion.agregar(opcion);
            q->OptImagen << opcion;
            anotar(opcion);
        }
        q->OptImagen.first()->setChecked(true);
        Caja& fondo = marco(QStringLiteral("8|"), pantalla, QStringLiteral("Imagen de fondo"));
        q->Imagen1 = cuadroDeImagen(fondo, QStringLiteral("Imagen1"));
        q->CmdExaminar = botonDeImagen(fondo, QStringLiteral("CmdExaminar"), QStringLiteral("&Examinar"));
        q->CmdQuitar = botonDeImagen(fondo, QStringLiteral("CmdQuitar"), QStringLiteral("Qui&tar"));

        Caja& menu = marcoDe(9, QStringLiteral("General"), {QStringLiteral("Menú del Usuario ")});
        q->MSFlexGrid6 = grillaEn(menu, QStringLiteral("MSFlexGrid6"));
        q->MSFlexGrid1 = grillaEn(pagina(10, QString()), QStringLiteral("MSFlexGrid1"));

        // The example address of the article web service, beside its setting.
        Caja& articulos = pagina(12, QStringLiteral("Otros"));
        q->Text2 = ui::named<QLineEdit>(articulos.widget, "Text2");
        q->Text2->setReadOnly(true);
        articulos.agregarLargo(q->Text2, new QLabel(QStringLiteral("Ejemplo:")));
        anotar(q->Text2);

        // Tab 15 holds no controls; its page still gets its (empty) scrolling page.
        pagina(15, QString());

        auto botonEn = [this](Caja& caja, const QString& nombre, const QString& texto) {
            auto* b = ui::named<QPushButton>(caja.widget, nombre, texto);
            // A caption wider than a column takes a row of its own, at the button's own width.
            if (b->sizeHint().width() > kAnchoColumna) {
                caja.agregarFilaEntera(b);
                caja.columnas->setAlignment(b, Qt::AlignLeft);
            } else {
                caja.agregar(b);
            }
            anotar(b);
            return b;
        };
        q->CmdAsignarMPMasUsados =
            botonEn(pagina(4, QStringLiteral("Cierre de Caja")), QStringLiteral("CmdAsignarMPMasUsados"),
                    QStringLiteral("Configurar Medios de Pago mas usados e imagenes"));
        q->cmdConfigIngresos =
            botonEn(pagina(9, QStringLiteral("General")), QStringLiteral("cmdConfigIngresos"),
                    QStringLiteral("Configuracion APP Ingresos"));
        Caja& ejercicio = marcoDe(1, QStringLiteral("Ejercicio"), {QStringLiteral("Ejercicio contable")});
        q->SldrEjercicio = ui::named<QSlider>(ejercicio.widget, "SldrEjercicio", Qt::Horizontal);
        q->SldrEjercicio->setTickPosition(QSlider::TicksBelow);
        ejercicio.agregarFilaEntera(q->SldrEjercicio);
        anotar(q->SldrEjercicio);
        q->CmdCrearEjercicio = botonEn(ejercicio, QStringLiteral("CmdCrearEjercicio"),
                                       QStringLiteral("Asistente para crear nuevo &Ejercicio"));
        Caja& produccion = pagina(16, QString());
        q->CmdConsulta = botonEn(produccion, QStringLiteral("CmdConsulta"), QStringLiteral("F5 Consultar"));
        q->CmdEscaneo =
            botonEn(produccion, QStringLiteral("CmdEscaneo"), QStringLiteral("Configuración Escaneo"));
    }
};

FormularioConfiguracion::FormularioConfiguracion(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>()) {
    d->q = this;
    setObjectName(QStringLiteral("FormularioConfiguracion"));
    // Building hundreds of widgets is much cheaper while nothing is shown or laid out.
    setUpdatesEnabled(false);

    auto* capa = new QVBoxLayout(this);
    SSTab1 = ui::named<QTabWidget>(this, "SSTab1");
    SSTab1->setUsesScrollButtons(true);
    capa->addWidget(SSTab1, 1);
    d->anotar(SSTab1);
    d->construirPaginas();
    SSTab8 = d->internos[0];

    d->anotarLecturaDeMarcos();
    d->difiriendo = true;
    for (const CatalogueEntry& e : settingsCatalogue()) d->construirControl(e);
    d->colocarPendientes();
    // The rich-text boxes keep the array indexes the form's code names them by.
    std::stable_sort(txtfields2.begin(), txtfields2.end(),
                     [this](QTextEdit* a, QTextEdit* b) { return entrada(a)->index < entrada(b)->index; });
    for (int i = 0; i < txtfields2.size(); ++i) txtfields2[i]->setProperty(ui::kIndex, i);
    TxtCtaDifMercaderia = txt(QStringLiteral("CuentaDifMercaderia"));
    TxtCtaDifMercaderiaIVA = txt(QStringLiteral("CuentaDifMercaderiaIVA"));
    d->construirComplementos();
    MarcoEjercicio = new accounting::MarcoEjercicio({txtfields.cbegin(), txtfields.cend()}, ChkCerrado,
                                                    SldrEjercicio, CmdCrearEjercicio, this);

    auto* botones = new QHBoxLayout;
    auto boton = [&](const QString& nombre, const QString& texto) {
        auto* b = ui::named<QPushButton>(this, nombre, texto);
        botones->addWidget(b);
        d->anotar(b);
        return b;
    };
    cmdAsisitente = boton(QStringLiteral("cmdAsisitente"), QStringLiteral("Asistente"));
    CmdAvanzado = boton(QStringLiteral("CmdAvanzado"), QStringLiteral("Avanzado"));
    botones->addStretch(1);
    cmdCancelar = boton(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    CmdAceptar = boton(QStringLiteral("CmdAceptar"), QStringLiteral("&Aceptar"));
    capa->addLayout(botones);

    ui::connect(CmdConsulta, &QPushButton::clicked, this,
                [this] { EdicionCampos::de(*this)->CmdConsultar(); });
    ui::connect(CmdAsignarMPMasUsados, &QPushButton::clicked, this, [this] {
        // A window of its own over the form, without waiting (minimising the form takes it along); one at a
        // time, or two windows would edit the same settings and the later "Aceptar" would undo the first.
        if (!abierta(d->mediosDePago)) {
            d->mediosDePago = new images::FrmMPMasUsados(window());
            d->mediosDePago->setAttribute(Qt::WA_DeleteOnClose);
        }
        mostrarAlFrente(d->mediosDePago);
    });
    ui::connect(cmdConfigIngresos, &QPushButton::clicked, this, [this] {
        // Made on the first opening and kept: its exits only hide it.
        auto* ingresos =
            window()->findChild<kv::frmConfigAppIngresos*>(QString(), Qt::FindDirectChildrenOnly);
        if (!ingresos) ingresos = new kv::frmConfigAppIngresos(window());
        ingresos->exec();
    });
    ConectarBotonesPantalla(*this);
    ConectarSelectores(*this);
    ConectarBotonesLanzamiento(*this);
    ui::connect(SSTab1, &QTabWidget::currentChanged, this, &FormularioConfiguracion::SSTab1_Click);
    ui::connect(SSTab8, &QTabWidget::currentChanged, this, &FormularioConfiguracion::SSTab8_Click);
    // The editing of boxes and grids, F5's lookup and the box checks included; joined last, so that its
    // filters on the boxes see a key before any filter joined above.
    ConectarGrillas(*this);
    setUpdatesEnabled(true);
}

namespace {
// The tabs whose choice opens a window of their own.
constexpr int kPestanaTrabajosProgramados = 15; // of SSTab1
constexpr int kPestanaSegundaPc = 3;            // of SSTab8
} // namespace

bool FormularioConfiguracion::PestanaAbreVentana(const QTabWidget* pestanas, int indice) const {
    return (pestanas == SSTab1 && indice == kPestanaTrabajosProgramados) ||
           (pestanas == SSTab8 && indice == kPestanaSegundaPc);
}

void FormularioConfiguracion::SSTab1_Click(int tab) {
    // A tab change never stops on a failure.
    core::runIgnoringFailure([&] {
        if (tab == 8) {
            RutaImagenes = kv::Cfg(QStringLiteral("RutaImagenes"));
            imglogo = LogoDeCarpeta(RutaImagenes);
            Escalar_Imagen(imglogo, PicLogo);
        } else if (tab == kPestanaTrabajosProgramados) {
            kv::MostrarTareasProgramadas(window());
        }
    });
}

void FormularioConfiguracion::PExaminar(QString& ruta, const QString& filtro) {
    qinw::QinWDialogo& dialogo = qinw::dialogo();
    dialogo.TituloDialogo = QStringLiteral("Seleccionar la Base de Datos");
    dialogo.Filtro = filtro;
    dialogo.MostrarAbrir();
    ruta = dialogo.NombreArchivo;
}

void FormularioConfiguracion::SSTab8_Click(int tab) {
    if (tab != kPestanaSegundaPc) return;
    // One window, as the payment methods' (CmdAsignarMPMasUsados).
    if (!abierta(d->segundaPc)) {
        d->segundaPc = new kv::FrmSegundaPcFCE(window());
        d->segundaPc->setAttribute(Qt::WA_DeleteOnClose);
    }
    mostrarAlFrente(d->segundaPc);
    SSTab8->setCurrentIndex(0);
}

FormularioConfiguracion::~FormularioConfiguracion() = default;

int valorCasilla(const QCheckBox* casilla) {
    switch (casilla->checkState()) {
        case Qt::Unchecked: return 0;
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

void setValorCasilla(QCheckBox* casilla, int valor) {
    if (valor == 2) casilla->setTristate(true);
    casilla->setCheckState(valor == 1 ? Qt::Checked : valor == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QList<QWidget*> FormularioConfiguracion::controlesEnOrden() const { return d->orden; }

const CatalogueEntry* FormularioConfiguracion::entrada(const QWidget* control) const {
    return d->entradas.value(control, nullptr);
}

QList<QWidget*> FormularioConfiguracion::controlesDeClave(const QString& clave) const {
    return d->porClave.value(clave.toLower());
}

namespace {
template <typename T>
T* primero(const QList<QWidget*>& controles) {
    for (QWidget* w : controles)
        if (auto* t = qobject_cast<T*>(w)) return t;
    return nullptr;
}
} // namespace

QLineEdit* FormularioConfiguracion::txt(const QString& clave) const {
    return primero<QLineEdit>(controlesDeClave(clave));
}
QCheckBox* FormularioConfiguracion::chk(const QString& clave) const {
    return primero<QCheckBox>(controlesDeClave(clave));
}
QTextEdit* FormularioConfiguracion::rtf(const QString& clave) const {
    return primero<QTextEdit>(controlesDeClave(clave));
}
QComboBox* FormularioConfiguracion::cbo(const QString& clave) const {
    return primero<QComboBox>(controlesDeClave(clave));
}

QCheckBox* FormularioConfiguracion::chkPuesto(const QString& tag) const { return d->puestoPorTag.value(tag); }

QTabWidget* FormularioConfiguracion::tabInterno(int tab) const {
    return tab >= 0 && size_t(tab) < d->internos.size() ? d->internos[size_t(tab)] : nullptr;
}

void FormularioConfiguracion::setTabEmpresaVisible(int indice, bool visible) {
    SSTab8->setTabVisible(indice, visible);
}

bool FormularioConfiguracion::tabEmpresaVisible(int indice) const { return SSTab8->isTabVisible(indice); }

void FormularioConfiguracion::quitarFondo() {
    RutaFondoNueva.clear();
    RutaFondo.clear();
    Imagen1->clear();
}

bool FormularioConfiguracion::cargando() const { return cargando_; }

void FormularioConfiguracion::keyPressEvent(QKeyEvent* event) try {
    if (EdicionCampos::de(*this)->KeyAnalisis(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
} catch (const ui::ProgramEnded&) {}

} // namespace settings
