#pragma once

// How the forms make and mark their widgets. A widget is made with its name (its objectName, by which
// the program and the tests find it) in one call; an element of a control array is named "Name(i)";
// a control bound to a setting carries the setting's key, its tag and its place in its array in the
// properties named here, which every reader and writer of those properties uses.

#include <QString>

class QWidget;

namespace ui {

// The properties of a bound control: the setting's key, its tag (group, lookup source or INI key) and
// its index in its control array.
inline constexpr char kDataField[] = "DataField";
inline constexpr char kTag[] = "Tag";
inline constexpr char kIndex[] = "Index";

// A widget of type W, child of parent, named name.
template <class W>
W* named(QWidget* parent, const QString& name) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    return widget;
}

// A widget of type W showing text (a label, a button, a box's title), child of parent, named name.
template <class W>
W* named(QWidget* parent, const QString& name, const QString& text) {
    auto* widget = new W(text, parent);
    widget->setObjectName(name);
    return widget;
}

// The name of element index of the control array name: "Name(index)".
inline QString indexedName(const QString& name, int index) {
    return name + u'(' + QString::number(index) + u')';
}

} // namespace ui
