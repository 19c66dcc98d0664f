#include "platform/qinw/QinWControles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using qinw::controles;

QLineEdit* boundBox(QWidget* parent, const QString& key) {
    auto* box = new QLineEdit(parent);
    box->setProperty("DataField", key);
    return box;
}

TEST(QinWControles, IndicePorCampoIgnoresCase) {
    QWidget form;
    QList<QWidget*> array{boundBox(&form, "NOMBRE"), nullptr, boundBox(&form, "Stock_Grupo1_nombre"),
                          new QLabel(&form), boundBox(&form, "Maderera")};
    EXPECT_EQ(controles().IndicePorCampo("Stock_Grupo1_Nombre", array), 2);
    EXPECT_EQ(controles().IndicePorCampo("maderera", array), 4);
    EXPECT_EQ(controles().IndicePorCampo("nombre", array), 0);
    EXPECT_EQ(controles().IndicePorCampo("NoExiste", array), -1);
    EXPECT_EQ(controles().IndicePorCampo("", array), 3); // the label carries no key
    EXPECT_EQ(controles().IndicePorCampo("x", {}), -1);
}

TEST(QinWControles, AdvanceKeyIsEnter) {
    EXPECT_TRUE(controles().EsTeclaAvance(Qt::Key_Return));
    EXPECT_TRUE(controles().EsTeclaAvance(Qt::Key_Enter));
    EXPECT_FALSE(controles().EsTeclaAvance(Qt::Key_Tab));
    EXPECT_FALSE(controles().EsTeclaAvance(13));
}

TEST(QinWControles, PasarAlSiguienteSkipsWhatTabSkips) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit;
    auto* disabled = new QLineEdit;
    auto* label = new QLabel("Nombre");
    auto* hidden = new QLineEdit;
    auto* last = new QLineEdit;
    disabled->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(first), static_cast<QWidget*>(disabled), static_cast<QWidget*>(label),
          static_cast<QWidget*>(hidden), static_cast<QWidget*>(last)})
        layout->addWidget(w);
    form.show();
    hidden->hide();
    QApplication::setActiveWindow(&form);
    first->setFocus();

    EXPECT_TRUE(controles().PasarAlSiguiente(first));
    EXPECT_TRUE(last->hasFocus());
    EXPECT_TRUE(controles().PasarAlSiguiente(last)); // wraps round the window
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(controles().PasarAlSiguiente(nullptr));
}

TEST(QinWControles, FiltrarTeclaInNumericBoxes) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(controles().SeparadorDecimal(), ",");

    QLineEdit numeric, text;
    numeric.setProperty("Numerico", true);
    struct Case {
        int typed;
        int numericResult;
    };
    const Case cases[] = {
        {'5', '5'}, {'-', '-'}, {'.', ','}, {',', ','}, {8, 8},
        {13, 13},   {'a', 0},   {' ', 0},   {0xF1, 0},  {Qt::Key_Delete, Qt::Key_Delete},
    };
    for (const Case& c : cases) {
        int key = c.typed;
        controles().FiltrarTecla(&numeric, key);
        EXPECT_EQ(key, c.numericResult) << c.typed;
        key = c.typed;
        controles().FiltrarTecla(&text, key);
        EXPECT_EQ(key, c.typed) << c.typed;
    }

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(controles().SeparadorDecimal(), ".");
    int key = ',';
    controles().FiltrarTecla(&numeric, key);
    EXPECT_EQ(key, '.');
    QLocale::setDefault(saved);
}

} // namespace
