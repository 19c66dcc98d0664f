#include "platform/ui/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Qt's own file dialog, as the pickers show it, reads Spanish once the catalogues are loaded.
TEST(QtTranslations, TheFileDialogReadsSpanish) {
    ASSERT_TRUE(ui::loadQtTranslations(*qApp)) << "Qt's Spanish catalogues are not installed";
    QFileDialog dialogo(nullptr, QStringLiteral("Elegir"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    auto* botones = dialogo.findChild<QDialogButtonBox*>();
    ASSERT_NE(botones, nullptr);
    QStringList textos;
    for (QAbstractButton* b : botones->buttons()) textos << b->text().remove(u'&');
    EXPECT_TRUE(textos.contains(QStringLiteral("Abrir"))) << textos.join(u',').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(u',').toStdString();
    QStringList etiquetas;
    for (QLabel* l : dialogo.findChildren<QLabel*>()) etiquetas << l->text().remove(u'&');
    EXPECT_FALSE(etiquetas.contains(QStringLiteral("Look in:"))) << etiquetas.join(u',').toStdString();
    EXPECT_FALSE(etiquetas.contains(QStringLiteral("File name:"))) << etiquetas.join(u',').toStdString();
}

} // namespace
