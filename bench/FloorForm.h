/*
 * Walks a live window once and turns it into a move-only tree of Nodes, then builds widgets again
 * from that tree. describe() records each widget's kind, values, look and children, and records
 * layouts as Items that point into the owning node's children by index. make() and makeLayout()
 * walk the same tree to create plain Qt widgets and re-add the children to the layouts at those
 * indexes. save() and load() stream the tree in one fixed field order, with palettes and fonts
 * kept in side tables that tables() exposes only while they run. buildToCompare() fills made_, and
 * colourDifferences() reads it and then empties it.
 */
#pragma once

// The floor of the settings-form benchmark: what any program showing the same form must do at least.
// A FloorForm is a description, taken once from the real window, of its widget tree (the same widget
// kinds in the same containers and layouts, with the captions, list items and values the real window
// shows once loaded); build() makes that tree again from plain Qt widgets, with none of the program's
// walking, binding or theming. build(true) also gives each widget the colours and font the window's
// own holds (its palette, a filled background, the grid line colour through one shared proxy style):
// what any program showing this form in these colours must do at least. A Replay is the list of SQL
// statements SQLite ran for one operation of the program, run again with raw sqlite3 (every row stepped,
// every text decoded as a hand-written reader would).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Move-only, like its Node and Item members (Item holds a unique_ptr), so load() hands its result
// back by move.
class FloorForm {
public:
    // Describes the window as it stands.
    explicit FloorForm(QWidget* window) : root_(describe(window)) {}

    // The description written to a stream and read back, for a floor built in another process
    // (bench_arranque_proceso): palettes and fonts keep which of their parts the widget set itself.
    // Each distinct palette and font is written once (the window's thousands of widgets share a few).
    void save(QDataStream& out) const {
        Tables t;
        // write() looks up each palette's and font's index through tables(), so the pointer must
        // aim at t for the whole walk and be cleared before t is destroyed.
        tables() = &t;
        collect(root_, t);
        out << quint32(t.palettes.size());
        // Each mask is written beside its palette and set again on load, so a loaded palette still
        // tells which roles the widget set itself.
        for (const QPalette& p : t.palettes) out << p << quint64(p.resolveMask());
        out << quint32(t.fonts.size());
        for (const QFont& f : t.fonts) out << f.toString() << quint32(f.resolveMask());
        write(out, root_);
        tables() = nullptr;
    }
    // Reads in save()'s order: the palette table, the font table, then the tree.
    static FloorForm load(QDataStream& in) {
        Tables t;
        tables() = &t;
        quint32 n = 0;
        in >> n;
        // The loops stop at the first stream error. A short stream then leaves fewer entries, and
        // an index past the end reads back as a default palette or font through QList::value.
        for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
            QPalette p;
            quint64 mask = 0;
            in >> p >> mask;
            p.setResolveMask(QPalette::ResolveMask(mask));
            t.palettes.append(p);
        }
        in >> n;
        for (quint32 k = 0; k < n && in.status() == QDataStream::Ok; ++k) {
            QString text;
            quint32 mask = 0;
            in >> text >> mask;
            QFont f;
            f.fromString(text);
            f.setResolveMask(mask);
            t.fonts.append(f);
        }
        // The private default constructor exists only here; read() fills root_ in place.
        FloorForm f;
        read(in, f.root_);
        tables() = nullptr;
        return f;
    }

    // The same tree, built, filled and not yet shown; with `colours`, coloured as the window is.
    std::unique_ptr<QWidget> build(bool colours = false) const {
        // The caller owns the root, and every other widget is parented beneath it. With no made
        // list, nothing is kept for comparison.
        return std::unique_ptr<QWidget>(make(root_, nullptr, colours, nullptr));
    }
    // The coloured tree, its widgets kept for colourDifferences (outside any timing).
    std::unique_ptr<QWidget> buildToCompare() const {
        // Cleared first so only this build's widgets are compared. An entry whose widget was since
        // deleted turns null through its QPointer and is skipped.
        made_.clear();
        return std::unique_ptr<QWidget>(make(root_, nullptr, true, &made_));
    }

    // What the coloured floor gives its widgets: own palettes, filled backgrounds, own fonts, grids
    // drawn with their line colour.
    struct Colouring {
        int palettes = 0, filled = 0, fonts = 0, grids = 0;
    };
    // Counts over the whole tree, table headers included. For example, a table with its own
    // palette whose two headers fill their backgrounds gives palettes 1 and filled 2.
    Colouring colouring() const {
        Colouring c;
        count(root_, c);
        return c;
    }

    // Widgets of the last buildToCompare() whose palette or font (every colour of every role and group)
    // differs from the window's widget it copies; 0 when the colours are the window's. `compared`
    // receives how many were compared.
    int colourDifferences(int* compared = nullptr) const {
        int differences = 0;
        if (compared) *compared = int(made_.size());
        for (const auto& [node, widget] : made_) {
            if (!widget) continue;
            // A widget may count twice: once here and once for its grid colour. Table headers are
            // coloured but never recorded in made_, so they are not compared.
            if (widget->palette() != node->look.resolved || widget->font() != node->look.resolvedFont)
                ++differences;
            // Only tables whose window style gave its own grid colour are checked. The style
            // hint's int is compared with the colour's rgba cast to int.
            if (node->look.gridColor.isValid() &&
                widget->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, widget) !=
                    int(node->look.gridColor.rgba()))
                ++differences;
        }
        // Emptied, so a second call without a new buildToCompare() reports 0 compared and 0
        // differences.
        made_.clear();
        return differences;
    }

private:
    FloorForm() = default;

    // Written to streams as its int, so the saving and loading programs must agree on this order.
    enum class Kind {
        MainWindow,
        Tab,
        Scroll,
        Group,
        Table,
        List,
        TextEdit,
        Combo,
        LineEdit,
        Check,
        Radio,
        Button,
        Label,
        Slider,
        Frame,
        Widget
    };
    // Declared ahead because Layout holds a vector of Items and an Item can hold a Layout.
    struct Item; // an entry of a layout
    // A widget's colours and font as the window holds them: what it set itself (given again by the
    // coloured floor) and what it ends with (compared after a coloured build).
    struct Look {
        // Present only when the widget carries WA_SetPalette. The palette it ends with goes to
        // resolved either way.
        std::optional<QPalette> own;
        bool filled = false;
        std::optional<QFont> ownFont;
        // Invalid unless the table had a style other than the application's, and only a valid
        // colour makes applyLook() install the shared grid style.
        QColor gridColor; // a grid's line colour, as its style answers it
        QPalette resolved;
        QFont resolvedFont;
    };
    // None means the widget had no layout, and then none is built. Other is rebuilt as a box
    // layout in the stored direction, which defaults to top to bottom.
    struct Layout {
        enum class Type { None, Grid, Box, Other } type = Type::None;
        QBoxLayout::Direction direction = QBoxLayout::TopToBottom;
        QMargins margins;
        // Kept as the layout reported it; makeLayout() sets it only when it is zero or more.
        int spacing = -1;
        Qt::Alignment alignment;
        std::vector<Item> items;
    };
    struct Node {
        Kind kind = Kind::Widget;
        QString text;
        QRect geometry;
        QSize minimum, maximum;
        bool hidden = false;
        bool checked = false;
        // Also holds a slider's value.
        int current = -1;          // combo or tab index
        int rows = 0, columns = 0; // tables
        // For a table, holds rows times columns entries, row by row: a 3×2 table stores 6, and
        // cell (1,0) is entry 2.
        QStringList items;         // combo and list items, table cells row by row, tab captions
        // Parallel to a tab widget's captions in items and to its pages in children.
        std::vector<bool> tabVisible;
        bool resizable = false;                                  // scroll areas
        bool editable = false;                                   // combos
        bool popup = false;                                      // combos whose list was made
        int minimumValue = 0, maximumValue = 0, orientation = 0; // sliders
        int frameShape = -1;
        Look look;
        std::vector<Look> headers;  // a table's horizontal and vertical headers
        std::vector<Node> children; // tab pages, scroll content, or child widgets
        Layout layout;
        Node() = default;
        Node(Node&&) noexcept = default; // moved, never copied, when the vector grows
        Node& operator=(Node&&) noexcept = default;
    };
    struct Item {
        // Names a child of the node that owns the whole layout, sub-layouts included. When it is
        // -1 the entry is a sub-layout if sub is set, otherwise a spacer.
        int child = -1; // index into children, or -1
        std::unique_ptr<Layout> sub;
        QSize spacer;
        // Read only for spacers.
        QSizePolicy::Policy h = QSizePolicy::Minimum, v = QSizePolicy::Minimum;
        // Row, column and spans are used by grids, stretch by boxes.
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1, stretch = 0;
        Item() = default;
        Item(Item&&) = default;
        Item& operator=(Item&&) = default;
    };

    // The most derived classes are tested first. QScrollArea, QTableWidget, QListWidget, QTextEdit
    // and QLabel all derive from QFrame, so testing QFrame earlier would file them as plain
    // frames. Any other class becomes Kind::Widget and is rebuilt as a bare QWidget.
    static Kind kindOf(const QWidget* w) {
        if (qobject_cast<const QMainWindow*>(w)) return Kind::MainWindow;
        if (qobject_cast<const QTabWidget*>(w)) return Kind::Tab;
        if (qobject_cast<const QScrollArea*>(w)) return Kind::Scroll;
        if (qobject_cast<const QGroupBox*>(w)) return Kind::Group;
        if (qobject_cast<const QTableWidget*>(w)) return Kind::Table;
        if (qobject_cast<const QListWidget*>(w)) return Kind::List;
        if (qobject_cast<const QTextEdit*>(w)) return Kind::TextEdit;
        if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
        if (qobject_cast<const QLineEdit*>(w)) return Kind::LineEdit;
        if (qobject_cast<const QCheckBox*>(w)) return Kind::Check;
        if (qobject_cast<const QRadioButton*>(w)) return Kind::Radio;
        if (qobject_cast<const QPushButton*>(w)) return Kind::Button;
        if (qobject_cast<const QLabel*>(w)) return Kind::Label;
        if (qobject_cast<const QSlider*>(w)) return Kind::Slider;
        if (qobject_cast<const QFrame*>(w)) return Kind::Frame;
        return Kind::Widget;
    }

    // Sub-layouts recurse with the same kids, so every child index refers to the owning widget's
    // children.
    static Layout describeLayout(QLayout* l, const std::vector<QWidget*>& kids) {
        Layout out;
        if (!l) return out;
        out.margins = l->contentsMargins();
        out.spacing = l->spacing();
        out.alignment = l->alignment();
        auto* grid = qobject_cast<QGridLayout*>(l);
        auto* box = qobject_cast<QBoxLayout*>(l);
        out.type = grid ? Layout::Type::Grid : box ? Layout::Type::Box : Layout::Type::Other;
        if (box) out.direction = box->direction();
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* li = l->itemAt(i);
            Item item;
            // Index i is the same position that itemAt(i) gave.
            if (grid) grid->getItemPosition(i, &item.row, &item.column, &item.rowSpan, &item.columnSpan);
            if (box) item.stretch = box->stretch(i);
            if (QWidget* w = li->widget()) {
                const auto at = std::find(kids.begin(), kids.end(), w);
                // A layout widget that is not among the described children is dropped, and the
                // rebuilt layout goes without it.
                if (at == kids.end()) continue;
                item.child = int(at - kids.begin());
            } else if (QLayout* sub = li->layout()) {
                item.sub = std::make_unique<Layout>(describeLayout(sub, kids));
            } else if (QSpacerItem* s = li->spacerItem()) {
                item.spacer = s->sizeHint();
                item.h = s->sizePolicy().horizontalPolicy();
                item.v = s->sizePolicy().verticalPolicy();
            }
            out.items.push_back(std::move(item));
        }
        return out;
    }

    // Only what the widget set itself is kept for the coloured build; resolved and resolvedFont
    // hold what it shows.
    static Look lookOf(const QWidget* w) {
        Look l;
        if (w->testAttribute(Qt::WA_SetPalette)) l.own = w->palette();
        l.filled = w->autoFillBackground();
        if (w->testAttribute(Qt::WA_SetFont)) l.ownFont = w->font();
        l.resolved = w->palette();
        l.resolvedFont = w->font();
        return l;
    }

    static Node describe(QWidget* w) {
        Node n;
        n.kind = kindOf(w);
        n.look = lookOf(w);
        n.geometry = w->geometry();
        n.minimum = w->minimumSize();
        n.maximum = w->maximumSize();
        n.hidden = w->isHidden();
        // -1 for widgets that are not frames, and make() then leaves the shape alone.
        if (auto* f = qobject_cast<QFrame*>(w)) n.frameShape = int(f->frameShape());
        // The order in which widgets are pushed here becomes their index in children, which layout
        // Items refer to.
        std::vector<QWidget*> kids;
        switch (n.kind) {
            case Kind::MainWindow:
                // Only the central widget is described.
                if (QWidget* c = static_cast<QMainWindow*>(w)->centralWidget()) kids.push_back(c);
                break;
            case Kind::Tab: {
                auto* t = static_cast<QTabWidget*>(w);
                for (int i = 0; i < t->count(); ++i) {
                    kids.push_back(t->widget(i));
                    n.items << t->tabText(i);
                    n.tabVisible.push_back(t->isTabVisible(i));
                }
                n.current = t->currentIndex();
                break;
            }
            case Kind::Scroll:
                n.resizable = static_cast<QScrollArea*>(w)->widgetResizable();
                if (QWidget* c = static_cast<QScrollArea*>(w)->widget()) kids.push_back(c);
                break;
            case Kind::Table: {
                auto* t = static_cast<QTableWidget*>(w);
                // A grid colour is recorded only when the table has a style of its own, and then
                // it is the colour that style answers.
                if (t->style() != QApplication::style())
                    n.look.gridColor = QColor::fromRgba(
                        uint(t->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, t)));
                // Horizontal first, then vertical; make() applies them in that order and only when
                // there are exactly two.
                n.headers = {lookOf(t->horizontalHeader()), lookOf(t->verticalHeader())};
                n.rows = t->rowCount();
                n.columns = t->columnCount();
                for (int r = 0; r < n.rows; ++r)
                    for (int c = 0; c < n.columns; ++c)
                        n.items << (t->item(r, c) ? t->item(r, c)->text() : QString());
                break;
            }
            case Kind::List: {
                auto* l = static_cast<QListWidget*>(w);
                for (int i = 0; i < l->count(); ++i) n.items << l->item(i)->text();
                break;
            }
            case Kind::TextEdit: n.text = static_cast<QTextEdit*>(w)->toPlainText(); break;
            case Kind::Combo: {
                auto* c = static_cast<QComboBox*>(w);
                for (int i = 0; i < c->count(); ++i) n.items << c->itemText(i);
                n.current = c->currentIndex();
                n.editable = c->isEditable();
                // Records whether the combo already has an item view as a child; make() calls
                // view() for such combos.
                n.popup = c->findChild<QAbstractItemView*>() != nullptr;
                if (n.editable) n.text = c->currentText();
                break;
            }
            case Kind::Slider: {
                auto* s = static_cast<QSlider*>(w);
                n.minimumValue = s->minimum();
                n.maximumValue = s->maximum();
                n.current = s->value();
                n.orientation = int(s->orientation());
                break;
            }
            case Kind::LineEdit: n.text = static_cast<QLineEdit*>(w)->text(); break;
            case Kind::Check:
            case Kind::Radio:
            case Kind::Button:
                n.text = static_cast<QAbstractButton*>(w)->text();
                n.checked = static_cast<QAbstractButton*>(w)->isChecked();
                break;
            case Kind::Label: n.text = static_cast<QLabel*>(w)->text(); break;
            // A group's title is taken, then it falls through to collect children and layout like
            // a frame or plain widget.
            case Kind::Group: n.text = static_cast<QGroupBox*>(w)->title(); [[fallthrough]];
            case Kind::Frame:
            case Kind::Widget:
                for (QObject* o : w->children()) {
                    auto* c = qobject_cast<QWidget*>(o);
                    // Only direct widget children that are not separate windows are taken, in the
                    // order children() gives.
                    if (c && !c->isWindow()) kids.push_back(c);
                }
                n.layout = describeLayout(w->layout(), kids);
                break;
        }
        // Children are described after the switch, so a node's fields are set before its subtree
        // is walked.
        for (QWidget* k : kids) n.children.push_back(describe(k));
        return n;
    }

    // Builds a grid for Grid and a box for any other type. Sub-layouts get no owner and are added
    // to their parent as items. placed marks the children a layout took, and make() positions the
    // rest by hand.
    static QLayout* makeLayout(const Layout& d, QWidget* owner, const std::vector<QWidget*>& kids,
                               std::vector<bool>& placed) {
        QLayout* l = nullptr;
        auto* grid = d.type == Layout::Type::Grid ? new QGridLayout(owner) : nullptr;
        auto* box = d.type != Layout::Type::Grid ? new QBoxLayout(d.direction, owner) : nullptr;
        l = grid ? static_cast<QLayout*>(grid) : box;
        l->setContentsMargins(d.margins);
        if (d.spacing >= 0) l->setSpacing(d.spacing);
        if (d.alignment) l->setAlignment(d.alignment);
        for (const Item& item : d.items) {
            QLayoutItem* made = nullptr;
            QWidget* widget = nullptr;
            if (item.child >= 0) {
                // The index comes from the description and must lie within kids.
                widget = kids[size_t(item.child)];
                placed[size_t(item.child)] = true;
            } else if (item.sub) {
                made = makeLayout(*item.sub, nullptr, kids, placed);
            } else {
                made = new QSpacerItem(item.spacer.width(), item.spacer.height(), item.h, item.v);
            }
            if (grid) {
                if (widget)
                    grid->addWidget(widget, item.row, item.column, item.rowSpan, item.columnSpan);
                else
                    grid->addItem(made, item.row, item.column, item.rowSpan, item.columnSpan);
            } else if (widget) {
                // Only widgets get their stretch; spacers and sub-layouts are added to a box
                // without one.
                box->addWidget(widget, item.stretch);
            } else {
                box->addItem(made);
            }
        }
        return l;
    }

    // Serialisation of a description (save/load).
    struct Tables {
        QList<QPalette> palettes;
        QList<QFont> fonts;
    };
    // Set only while save() or load() runs; the indexOf, write and read helpers below rely on it
    // then.
    static Tables*& tables() {
        static Tables* current = nullptr;
        return current;
    }
    // A linear search that also compares resolve masks, so two palettes with equal colours but
    // different self-set roles stay separate entries.
    static qsizetype indexOf(const QPalette& p) {
        const QList<QPalette>& all = tables()->palettes;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i] == p && all[i].resolveMask() == p.resolveMask()) return i;
        return -1;
    }
    static qsizetype indexOf(const QFont& f) {
        const QList<QFont>& all = tables()->fonts;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i] == f && all[i].resolveMask() == f.resolveMask()) return i;
        return -1;
    }
    // Keeps the first of equal entries. For example, a thousand widgets sharing two palettes leave
    // a table of two.
    static void collect(const Look& l, Tables& t) {
        if (l.own && indexOf(*l.own) < 0) t.palettes.append(*l.own);
        if (l.ownFont && indexOf(*l.ownFont) < 0) t.fonts.append(*l.ownFont);
    }
    static void collect(const Node& n, Tables& t) {
        collect(n.look, t);
        for (const Look& h : n.headers) collect(h, t);
        for (const Node& c : n.children) collect(c, t);
    }
    // The index always exists, because collect() ran over the same tree before the write.
    static void write(QDataStream& o, const QPalette& p) { o << qint32(indexOf(p)); }
    static void read(QDataStream& i, QPalette& p) {
        qint32 k = 0;
        i >> k;
        p = tables()->palettes.value(k);
    }
    static void write(QDataStream& o, const QFont& f) { o << qint32(indexOf(f)); }
    static void read(QDataStream& i, QFont& f) {
        qint32 k = 0;
        i >> k;
        f = tables()->fonts.value(k);
    }
    static void write(QDataStream& o, const Look& l) {
        // Look's fields go out in a fixed order that read() below takes back in the same order.
        o << bool(l.own);
        if (l.own) write(o, *l.own);
        o << l.filled << bool(l.ownFont);
        if (l.ownFont) write(o, *l.ownFont);
        o << l.gridColor; // what the widget ends with is for colourDifferences only, not written
    }
    static void read(QDataStream& i, Look& l) {
        bool own = false, ownFont = false;
        i >> own;
        if (own) read(i, l.own.emplace());
        i >> l.filled >> ownFont;
        if (ownFont) read(i, l.ownFont.emplace());
        i >> l.gridColor;
    }
    // The field order here must match read() below exactly; sub-layouts are written in place,
    // depth first.
    static void write(QDataStream& o, const Layout& l) {
        o << int(l.type) << int(l.direction) << l.margins << l.spacing << int(l.alignment)
          << quint32(l.items.size());
        for (const Item& it : l.items) {
            o << it.child << bool(it.sub);
            if (it.sub) write(o, *it.sub);
            o << it.spacer << int(it.h) << int(it.v) << it.row << it.column << it.rowSpan << it.columnSpan
              << it.stretch;
        }
    }
    static void read(QDataStream& i, Layout& l) {
        int type = 0, direction = 0, alignment = 0;
        quint32 n = 0;
        i >> type >> direction >> l.margins >> l.spacing >> alignment >> n;
        l.type = Layout::Type(type);
        l.direction = QBoxLayout::Direction(direction);
        l.alignment = Qt::Alignment(alignment);
        // Items are default-made first and then filled, which their move-only type allows.
        l.items.resize(n);
        for (Item& it : l.items) {
            bool sub = false;
            int h = 0, v = 0;
            i >> it.child >> sub;
            if (sub) {
                it.sub = std::make_unique<Layout>();
                read(i, *it.sub);
            }
            i >> it.spacer >> h >> v >> it.row >> it.column >> it.rowSpan >> it.columnSpan >> it.stretch;
            it.h = QSizePolicy::Policy(h);
            it.v = QSizePolicy::Policy(v);
        }
    }
    // The field order must match read() below exactly. The look comes next, then the headers, the
    // children with their subtrees, and the layout.
    static void write(QDataStream& o, const Node& n) {
        o << int(n.kind) << n.text << n.geometry << n.minimum << n.maximum << n.hidden << n.checked
          << n.current << n.rows << n.columns << n.items
          << QList<bool>(n.tabVisible.begin(), n.tabVisible.end()) << n.resizable << n.editable << n.popup
          << n.minimumValue << n.maximumValue << n.orientation << n.frameShape;
        write(o, n.look);
        o << quint32(n.headers.size());
        for (const Look& h : n.headers) write(o, h);
        o << quint32(n.children.size());
        for (const Node& c : n.children) write(o, c);
        write(o, n.layout);
    }
    static void read(QDataStream& i, Node& n) {
        int kind = 0;
        QList<bool> tabs;
        i >> kind >> n.text >> n.geometry >> n.minimum >> n.maximum >> n.hidden >> n.checked >> n.current >>
            n.rows >> n.columns >> n.items >> tabs >> n.resizable >> n.editable >> n.popup >>
            n.minimumValue >> n.maximumValue >> n.orientation >> n.frameShape;
        n.kind = Kind(kind);
        // Travels as a QList<bool>, which QDataStream can stream, and is copied back into the
        // vector.
        n.tabVisible.assign(tabs.begin(), tabs.end());
        read(i, n.look);
        quint32 count = 0;
        i >> count;
        n.headers.resize(count);
        for (Look& h : n.headers) read(i, h);
        i >> count;
        n.children.resize(count);
        for (Node& c : n.children) read(i, c);
        read(i, n.layout);
    }

    // The one style every coloured grid shares: the application's, answering each grid's line colour.
    class GridStyle : public QProxyStyle {
    public:
        // Proxies a fresh instance of the application's style, made by name, and is parented to
        // qApp so it lives as long as the application.
        GridStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) { setParent(qApp); }
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* out) const override {
            // Only a widget carrying the floorGridColor property gets its own colour. Every other
            // hint or widget falls back to the proxied style.
            if (hint == SH_Table_GridLineColor && widget) {
                const QVariant colour = widget->property("floorGridColor");
                if (colour.isValid()) return int(colour.value<QColor>().rgba());
            }
            return QProxyStyle::styleHint(hint, option, widget, out);
        }
    };
    static QStyle* gridStyle() {
        // The QPointer turns null if the style is deleted, and the next call then makes a new one.
        static QPointer<GridStyle> style;
        if (!style) style = new GridStyle;
        return style;
    }

    // Applies only what the window's widget set itself. A background is only ever turned on, never
    // off.
    static void applyLook(const Look& l, QWidget* w) {
        if (l.own) w->setPalette(*l.own);
        if (l.filled) w->setAutoFillBackground(true);
        if (l.ownFont) w->setFont(*l.ownFont);
        if (l.gridColor.isValid()) {
            w->setProperty("floorGridColor", l.gridColor);
            w->setStyle(gridStyle());
        }
    }

    static void count(const Node& n, Colouring& c) {
        auto add = [&c](const Look& l) {
            c.palettes += l.own ? 1 : 0;
            c.filled += l.filled ? 1 : 0;
            c.fonts += l.ownFont ? 1 : 0;
            c.grids += l.gridColor.isValid() ? 1 : 0;
        };
        add(n.look);
        for (const Look& h : n.headers) add(h);
        for (const Node& k : n.children) count(k, c);
    }

    using Made = std::vector<std::pair<const Node*, QPointer<QWidget>>>;

    // Creates the widget, sets its frame shape, colours and size limits, then adds its children by
    // kind. Pages of tabs and scroll areas, and a main window's central widget, are made without a
    // parent and handed over by addTab, setWidget and setCentralWidget.
    static QWidget* make(const Node& n, QWidget* parent, bool coloured, Made* made) {
        QWidget* w = nullptr;
        switch (n.kind) {
            case Kind::MainWindow: w = new QMainWindow(parent); break;
            case Kind::Tab: w = new QTabWidget(parent); break;
            case Kind::Scroll: w = new QScrollArea(parent); break;
            case Kind::Group: w = new QGroupBox(n.text, parent); break;
            case Kind::Table: {
                auto* t = new QTableWidget(n.rows, n.columns, parent);
                for (int r = 0, i = 0; r < n.rows; ++r)
                    for (int c = 0; c < n.columns; ++c, ++i)
                        if (!n.items[i].isEmpty()) t->setItem(r, c, new QTableWidgetItem(n.items[i]));
                w = t;
                break;
            }
            case Kind::List: {
                auto* l = new QListWidget(parent);
                l->addItems(n.items);
                w = l;
                break;
            }
            case Kind::TextEdit: {
                auto* t = new QTextEdit(parent);
                t->setPlainText(n.text);
                w = t;
                break;
            }
            case Kind::Combo: {
                auto* c = new QComboBox(parent);
                c->setEditable(n.editable);
                c->addItems(n.items);
                // The items must be added before the index is set; an edit text set afterwards
                // overrides the text that index shows.
                c->setCurrentIndex(n.current);
                if (n.editable) c->setEditText(n.text);
                if (n.popup) c->view();
                w = c;
                break;
            }
            case Kind::Slider: {
                auto* s = new QSlider(Qt::Orientation(n.orientation), parent);
                s->setRange(n.minimumValue, n.maximumValue);
                // The range comes first because QSlider starts with 0 to 99. A value of 250 in a 0
                // to 1000 slider set before the range would be clamped to 99.
                s->setValue(n.current);
                w = s;
                break;
            }
            case Kind::LineEdit: w = new QLineEdit(n.text, parent); break;
            case Kind::Check: {
                auto* c = new QCheckBox(n.text, parent);
                c->setChecked(n.checked);
                w = c;
                break;
            }
            case Kind::Radio: {
                auto* r = new QRadioButton(n.text, parent);
                r->setChecked(n.checked);
                w = r;
                break;
            }
            case Kind::Button: w = new QPushButton(n.text, parent); break;
            case Kind::Label: w = new QLabel(n.text, parent); break;
            case Kind::Frame: w = new QFrame(parent); break;
            case Kind::Widget: w = new QWidget(parent); break;
        }
        if (auto* f = qobject_cast<QFrame*>(w); f && n.frameShape >= 0)
            f->setFrameShape(QFrame::Shape(n.frameShape));
        if (coloured) {
            applyLook(n.look, w);
            // Headers are coloured only when both were recorded.
            if (auto* t = qobject_cast<QTableWidget*>(w); t && n.headers.size() == 2) {
                applyLook(n.headers[0], t->horizontalHeader());
                applyLook(n.headers[1], t->verticalHeader());
            }
            // Widgets are recorded only in coloured builds, and never table headers.
            if (made) made->emplace_back(&n, w);
        }
        // Limits are set only when they differ from Qt's defaults: 0×0 and QWIDGETSIZE_MAX each
        // way.
        if (n.minimum != QSize(0, 0)) w->setMinimumSize(n.minimum);
        if (n.maximum != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) w->setMaximumSize(n.maximum);

        std::vector<QWidget*> kids;
        switch (n.kind) {
            case Kind::MainWindow:
                for (const Node& c : n.children)
                    static_cast<QMainWindow*>(w)->setCentralWidget(make(c, nullptr, coloured, made));
                // Only the top window takes its recorded size; widgets inside layouts are sized by
                // those layouts.
                w->resize(n.geometry.size());
                break;
            case Kind::Tab: {
                auto* t = static_cast<QTabWidget*>(w);
                for (size_t i = 0; i < n.children.size(); ++i) {
                    t->addTab(make(n.children[i], nullptr, coloured, made), n.items[qsizetype(i)]);
                    // Index i is both the page's tab and its caption and visibility entry.
                    t->setTabVisible(int(i), n.tabVisible[i]);
                }
                // Set after all pages exist, so the index can refer to any of them.
                t->setCurrentIndex(n.current);
                break;
            }
            case Kind::Scroll: {
                auto* s = static_cast<QScrollArea*>(w);
                s->setWidgetResizable(n.resizable);
                for (const Node& c : n.children) s->setWidget(make(c, nullptr, coloured, made));
                break;
            }
            case Kind::Group:
            case Kind::Frame:
            case Kind::Widget: {
                // Children are made with w as parent before the layout, which then re-adds them by
                // index.
                for (const Node& c : n.children) kids.push_back(make(c, w, coloured, made));
                std::vector<bool> placed(kids.size(), false);
                if (n.layout.type != Layout::Type::None) makeLayout(n.layout, w, kids, placed);
                for (size_t i = 0; i < kids.size(); ++i) {
                    // Children the layout did not take get their recorded geometry. Hidden
                    // children are hidden whether or not they were placed.
                    if (!placed[i]) kids[i]->setGeometry(n.children[i].geometry);
                    if (n.children[i].hidden) kids[i]->hide();
                }
                break;
            }
            default: break;
        }
        return w;
    }

    Node root_;
    // Mutable because buildToCompare() and colourDifferences() are const yet fill and empty it.
    mutable Made made_; // the widgets of the last buildToCompare()
};

// Keeps a value the compiler would otherwise drop as unused, as benchmark::DoNotOptimize does (whose
// header a floor program without the benchmark library cannot include).
template <class T>
inline void keep(T&& value) {
    // The empty asm takes the value's address as input and clobbers memory, so the compiler must
    // produce the value and cannot drop the work that computed it.
    asm volatile("" : : "g"(&value) : "memory");
}

// The statements SQLite ran for one operation, as text with their values in place.
struct Replay {
    std::vector<std::string> statements;

    // Runs every statement on the connection, stepping every row and decoding every text.
    void run(sqlite3* db) const {
        for (const std::string& sql : statements) {
            sqlite3_stmt* st = nullptr;
            // A statement that fails to prepare is skipped. A step that returns an error or
            // SQLITE_DONE ends that statement's rows.
            if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) continue;
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    // The default branch takes SQLITE_TEXT and SQLITE_BLOB, so blobs are also
                    // decoded as UTF-8 text. The text is fetched before the byte count so that the
                    // count measures that text.
                    switch (sqlite3_column_type(st, c)) {
                        case SQLITE_INTEGER: keep(sqlite3_column_int64(st, c)); break;
                        case SQLITE_FLOAT: keep(sqlite3_column_double(st, c)); break;
                        case SQLITE_NULL: break;
                        default: {
                            QString text =
                                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                  sqlite3_column_bytes(st, c));
                            keep(text);
                        }
                    }
                }
            }
            // Finalized whether stepping ended on done or on an error.
            sqlite3_finalize(st);
        }
    }
};

} // namespace bench
