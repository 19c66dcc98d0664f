#include "settings/SettingsCatalogue.h"

#include "platform/core/Text.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace settings {

std::vector<CatalogueEntry> catalogueRows(); // SettingsCatalogueRows.cpp

namespace {

// The tables here are plain constants, ready whenever the catalogue is first asked for.

// The main tab control's tabs by index, each with its inner tabs in order, separated by "|".
const char* const kTabs[][2] = {
    {"Empresa", "Datos|Modulos|Ret. IIBB - OnLine / Padron|FC Electronica"},
    {"Gestión Contable", "General|Ejercicio"},
    {"Compras", "General|Secuencia|Otros"},
    {"Ventas", "Varios|Facturación|Otros|Secuencia"},
    {"Caja y Bancos", "Movimientos de Caja y Bancos|Cierre de Caja|Otros"},
    {"Stock", "Stock|Otros"},
    {"Presupuesto", "Textos|Otros"},
    {"Ordenes de Trabajo", ""},
    {"Pantalla", ""},
    {"Otros Parámetros", "General|Opciones |Nombres|Impuestos"},
    {"Reportes", ""},
    {"Seguridad", ""},
    {"Articulos", "Articulos|Otros"},
    {"Rubro de Negocio", ""},
    {"Estadísticas", ""},
    {"Trabajos Programados", ""},
    {"Produccion", ""},
};

std::vector<CatalogueTab> buildTabs() {
    std::vector<CatalogueTab> tabs;
    for (const auto& [caption, innerTabs] : kTabs) {
        tabs.push_back({int(tabs.size()), QString::fromUtf8(caption),
                        QString::fromUtf8(innerTabs).split(QLatin1Char('|'), Qt::SkipEmptyParts)});
    }
    return tabs;
}

// Passwords and keys of other services and of the cashier: never shown in clear.
const char* const kMaskedKeys[] = {
    "COT_PASS",      "web_password",   "SAT_Password",      "IBX_Password",
    "IBX_Password2", "PasswordRentas", "TPV_ClaveCancelar",
};

// Controls that the form names on their own rather than as elements of its arrays.
struct NamedControl {
    const char* key; // empty for a workstation check box, found by its Tag
    const char* tag;
    const char* name;
};
const NamedControl kNamedControls[] = {
    {"CUENTA_CAJA", "", "TxtCtaCaja"},
    {"Denominacion", "", "TxtBilletes"},
    {"Cantidad", "", "TxtCantidad"},
    {"ValidaCantidadPañol", "", "ChkValidastkPañol"},
    {"IBX_TC", "", "cboIBXTC"},
    {"ImportaMov", "", "CmbImportaMov"},
    {"", "EJERCICIO_CERRADO", "ChkCerrado"},
};

struct KeyNumber {
    const char* key;
    int number;
};

// Array indexes the form's handlers rely on.
const KeyNumber kKnownIndexes[] = {
    {"cfondo", 141}, {"cletra", 142}, {"OBS_ENC", 0}, {"OBS_PP", 1}, {"TPV_MENSAJECAJERO", 2},
};

// The fiscal-year boxes: its name and its dates.
const KeyNumber kMaxLengths[] = {
    {"DESCRIPCION", 50},    {"[FECHA DESDE]", 10},  {"[FECHA Hasta]", 10},
    {"FECHAOPERDESDE", 10}, {"FECHAOPERHasta", 10},
};

template <size_t N>
int numberFor(const KeyNumber (&table)[N], const QString& key, int otherwise) {
    for (const KeyNumber& row : table)
        if (key == QString::fromUtf8(row.key)) return row.number;
    return otherwise;
}

bool isMasked(const CatalogueEntry& e) {
    if (e.kind != ControlKind::TextBox) return false;
    for (const char* key : kMaskedKeys)
        if (e.key == QString::fromUtf8(key)) return true;
    return false;
}

QString defaultName(const CatalogueEntry& e) {
    switch (e.kind) {
        case ControlKind::TextBox: return QStringLiteral("txtfields");
        case ControlKind::CheckBox: return e.isWorkstation() ? QString() : QStringLiteral("ChkFields");
        case ControlKind::RichText: return QStringLiteral("txtfields2");
        case ControlKind::ComboBox: return QString();
    }
    return QString();
}

QString controlName(const CatalogueEntry& e) {
    for (const NamedControl& named : kNamedControls) {
        const bool match =
            e.isWorkstation() ? e.tag == QString::fromUtf8(named.tag) : e.key == QString::fromUtf8(named.key);
        if (match) return QString::fromUtf8(named.name);
    }
    return defaultName(e);
}

// The company's identity as the wizard's first page asks for it; the rest of the page follows.
const char* const kIdentidadEmpresa[] = {
    "NOMBRE",
    "CALLE",
    "NUMERO",
    "PISO",
    "DEPARTAMENTO",
    "CPOSTAL",
    "localidad",
    "PROVINCIA",
    "pais",
    "TELEFONO",
    "CONDIVAEMPRESA",
    "CUIT",
    "NroIngresosBrutos",
    "AgenteDeRetencion",
    "AgenteDeRetencionGan",
    "INICIOACTIVIDADES",
    "TPV_Sucursal",
    "UNEGOCIO",
    "NroGanancias",
    "NroIGJ",
    "SAGPyA",
    "Pagina_Configurada",
};

// Levels whose keys carry the level's name instead of its number.
const KeyNumber kNivelesConNombre[] = {
    {"digitos_capitulo", 1}, {"digitos_subcapitulo", 2}, {"digitos_rubro", 3},
    {"digitos_subrubro", 4}, {"digitos_cuenta", 5},      {"digitos_subcuenta", 6},
};

// A numbered level: the key with its number taken out (the kind of level) and the number; nothing for
// other keys. The number is the key's last run of digits, wherever it stands ("Stock_Grupo4_nombre").
std::optional<std::pair<QString, int>> nivel(const QString& key) {
    for (const KeyNumber& row : kNivelesConNombre)
        if (core::sameText(key, QLatin1String(row.key)))
            return std::pair{QStringLiteral("digitos_#"), row.number};
    qsizetype fin = key.size();
    while (fin > 0 && !key[fin - 1].isDigit()) --fin;
    qsizetype inicio = fin;
    while (inicio > 0 && key[inicio - 1].isDigit()) --inicio;
    if (inicio == fin || (inicio == 0 && fin == key.size())) return std::nullopt;
    return std::pair{(key.left(inicio) + u'#' + key.mid(fin)).toLower(),
                     key.mid(inicio, fin - inicio).toInt()};
}

// The identity first, in the wizard's order.
void identidadPrimero(std::vector<const CatalogueEntry*>& lista) {
    std::stable_sort(lista.begin(), lista.end(), [](const CatalogueEntry* a, const CatalogueEntry* b) {
        const auto rango = [](const CatalogueEntry* e) {
            const auto* it = std::find_if(std::begin(kIdentidadEmpresa), std::end(kIdentidadEmpresa),
                                          [&](const char* key) { return e->key == QLatin1String(key); });
            return int(it - std::begin(kIdentidadEmpresa));
        };
        return rango(a) < rango(b);
    });
}

// Numbered levels read level by level: the lower level first, and the boxes of one level (its name and
// its digits; a database's server, name and user) beside each other, in the order their kinds first
// appear. A key without a number whose numbered siblings share its container is their first level
// ("DepositoDefault" before "DepositoDefault2"). Kinds whose boxes interleave or follow each other make
// one run; a run whose kinds each ascend and do not interleave stays as the form defines it, any other
// is gathered level by level at the place of its first box.
void nivelesJuntos(std::vector<const CatalogueEntry*>& lista) {
    struct Nivel {
        QString tipo;
        int numero = 0;
    };
    std::vector<std::optional<Nivel>> niveles(lista.size());
    QHash<QString, QList<int>> numeros;
    for (size_t i = 0; i < lista.size(); ++i) {
        if (const auto n = nivel(lista[i]->key)) {
            niveles[i] = Nivel{n->first, n->second};
            numeros[n->first] << n->second;
        }
    }
    for (size_t i = 0; i < lista.size(); ++i) {
        const QString tipo = lista[i]->key.toLower() + u'#';
        if (!niveles[i] && numeros.contains(tipo))
            niveles[i] = Nivel{tipo, numeros[tipo].contains(1) ? 0 : 1};
    }
    // Each kind of two boxes or more: where its boxes begin and end, and whether its numbers ascend.
    struct Tipo {
        QString nombre;
        size_t primero = 0, ultimo = 0;
        int miembros = 0;
        bool ascendente = true;
        int numero = -1;
    };
    std::vector<Tipo> tipos;
    QHash<QString, size_t> indice;
    for (size_t i = 0; i < lista.size(); ++i) {
        if (!niveles[i]) continue;
        auto it = indice.constFind(niveles[i]->tipo);
        if (it == indice.constEnd()) {
            it = indice.insert(niveles[i]->tipo, tipos.size());
            tipos.push_back({niveles[i]->tipo, i, i});
        }
        Tipo& t = tipos[*it];
        t.ultimo = i;
        ++t.miembros;
        t.ascendente = t.ascendente && niveles[i]->numero > t.numero;
        t.numero = niveles[i]->numero;
    }
    // Runs of kinds, each gathered at the place of its first box: the first place -> the boxes in order.
    std::map<size_t, std::vector<const CatalogueEntry*>> reunidos;
    std::vector<bool> movido(lista.size(), false);
    for (size_t k = 0; k < tipos.size();) {
        if (tipos[k].miembros < 2) {
            ++k;
            continue;
        }
        std::vector<size_t> corrida{k};
        size_t ultimo = tipos[k].ultimo;
        bool ordenada = tipos[k].ascendente;
        size_t j = k + 1;
        for (; j < tipos.size() && tipos[j].primero <= ultimo + 1; ++j) {
            if (tipos[j].miembros < 2) continue;
            ordenada = ordenada && tipos[j].ascendente && tipos[j].primero > ultimo;
            ultimo = std::max(ultimo, tipos[j].ultimo);
            corrida.push_back(j);
        }
        k = j;
        if (ordenada) continue;
        std::vector<std::pair<std::pair<int, size_t>, size_t>> cajas; // (number, kind), place
        for (size_t i = tipos[corrida.front()].primero; i <= ultimo; ++i) {
            if (!niveles[i]) continue;
            const size_t tipo = indice.value(niveles[i]->tipo);
            if (std::find(corrida.begin(), corrida.end(), tipo) == corrida.end()) continue;
            cajas.push_back({{niveles[i]->numero, tipo}, i});
            movido[i] = true;
        }
        std::stable_sort(cajas.begin(), cajas.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const CatalogueEntry*>& destino = reunidos[tipos[corrida.front()].primero];
        for (const auto& caja : cajas) destino.push_back(lista[caja.second]);
    }
    if (reunidos.empty()) return;
    std::vector<const CatalogueEntry*> nueva;
    nueva.reserve(lista.size());
    for (size_t i = 0; i < lista.size(); ++i) {
        if (const auto it = reunidos.find(i); it != reunidos.end())
            nueva.insert(nueva.end(), it->second.begin(), it->second.end());
        if (!movido[i]) nueva.push_back(lista[i]);
    }
    lista = std::move(nueva);
}

// A range's "desde" right before its "hasta" when the form defines it after.
void desdeAntesQueHasta(std::vector<const CatalogueEntry*>& lista) {
    for (size_t h = 0; h < lista.size(); ++h) {
        const QString clave = lista[h]->key;
        const qsizetype at = clave.indexOf(QLatin1String("hasta"), 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        const QString desde = clave.left(at) + QStringLiteral("desde") + clave.mid(at + 5);
        for (size_t d = h + 1; d < lista.size(); ++d) {
            if (!core::sameText(lista[d]->key, desde)) continue;
            const CatalogueEntry* entrada = lista[d];
            lista.erase(lista.begin() + qsizetype(d));
            lista.insert(lista.begin() + qsizetype(h), entrada);
            ++h;
            break;
        }
    }
}

std::vector<CatalogueEntry> buildCatalogue() {
    std::vector<CatalogueEntry> entries = catalogueRows();
    const std::vector<CatalogueTab>& tabs = settingsTabs();
    QHash<QString, int> elementsSoFar; // arrays whose elements share one key: index by occurrence
    for (size_t i = 0; i < entries.size(); ++i) {
        CatalogueEntry& e = entries[i];
        e.order = int(i);
        e.name = controlName(e);
        e.index = numberFor(kKnownIndexes, e.key, -1);
        if (e.name == QLatin1String("TxtBilletes") || e.name == QLatin1String("TxtCantidad")) {
            e.index = elementsSoFar[e.name]++;
        }
        if (e.caption.isEmpty()) e.caption = writtenCaption(e.key);
        if (e.caption.isEmpty()) e.caption = captionFromKey(e.key);
        e.masked = isMasked(e);
        e.hidden = !tabs[size_t(e.tab)].innerTabs.isEmpty() && e.innerTab.isEmpty();
        e.multiline = e.kind == ControlKind::RichText;
        e.numeric = e.kind == ControlKind::TextBox &&
                    (e.key.startsWith(QLatin1String("CSec_")) || e.key.startsWith(QLatin1String("Sec_")));
        e.maxLength = numberFor(kMaxLengths, e.key, 0);
    }
    readingOrder(entries);
    return entries;
}

bool isUpperWord(const QString& word) {
    bool letters = false;
    for (QChar c : word) {
        if (c.isLower()) return false;
        letters = letters || c.isLetter();
    }
    return letters;
}

} // namespace

void readingOrder(std::vector<CatalogueEntry>& entries) {
    // The containers, each with its entries in definition order.
    std::map<std::tuple<int, QString, QString, QString>, std::vector<const CatalogueEntry*>> contenedores;
    for (const CatalogueEntry& e : entries)
        contenedores[{e.tab, e.innerTab, e.parentFrame, e.frame}].push_back(&e);
    std::vector<int> lectura(entries.size());
    for (auto& [clave, lista] : contenedores) {
        std::vector<int> lugares;
        for (const CatalogueEntry* e : lista) lugares.push_back(e->order);
        if (std::get<0>(clave) == 0 && std::get<1>(clave) == QLatin1String("Datos")) identidadPrimero(lista);
        nivelesJuntos(lista);
        desdeAntesQueHasta(lista);
        for (size_t i = 0; i < lista.size(); ++i) lectura[size_t(lista[i]->order)] = lugares[i];
    }
    for (CatalogueEntry& e : entries) e.reading = lectura[size_t(e.order)];
}

QString CatalogueEntry::group() const {
    if (isWorkstation()) return QString();
    const QString trimmed = tag.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("DATOS") : trimmed.toUpper();
}

QString CatalogueEntry::toolTip() const {
    if (isWorkstation()) return tag + QStringLiteral(" (INI del puesto)");
    const QString g = group();
    return g == QLatin1String("DATOS") ? key : key + QStringLiteral(" (") + g + QLatin1Char(')');
}

QString CatalogueEntry::lookupTag() const {
    if (kind != ControlKind::TextBox || tag.trimmed().isEmpty()) return QString();
    return tag;
}

const std::vector<CatalogueTab>& settingsTabs() {
    static const std::vector<CatalogueTab> tabs = buildTabs();
    return tabs;
}

const std::vector<CatalogueEntry>& settingsCatalogue() {
    static const std::vector<CatalogueEntry> catalogue = buildCatalogue();
    return catalogue;
}

QString captionFromKey(const QString& key) {
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) words << word;
        word.clear();
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == QLatin1Char('_') || c.isSpace()) {
            flush();
            continue;
        }
        if (!word.isEmpty()) {
            const QChar prev = word.back();
            const bool nextIsLower = i + 1 < key.size() && key[i + 1].isLower();
            if ((prev.isLower() && c.isUpper()) || (prev.isUpper() && c.isUpper() && nextIsLower) ||
                (prev.isLetter() && c.isDigit()) || (prev.isDigit() && c.isLetter()))
                flush();
        }
        word += c;
    }
    flush();
    if (words.isEmpty()) return QString();

    // An all-capitals key reads as plain words; inside a mixed-case key a run of capitals is an acronym.
    const bool allCapitals = isUpperWord(key);
    for (QString& w : words) {
        if (allCapitals || !isUpperWord(w) || w.size() < 2) w = w.toLower();
    }
    words.first()[0] = words.first()[0].toUpper();
    return words.join(QLatin1Char(' '));
}

} // namespace settings
