/*
 * Checks that once ui::loadQtTranslations has loaded Qt's catalogues into the application, Qt's
 * own widgets show Spanish text. It also checks that Spain's "fichero" wording reaches the screen
 * as "archivo". The first test reads the button and label texts of a non-native QFileDialog. The
 * second passes pairs through ui::argentineWording and then asks QCoreApplication::translate for
 * an English source string.
 */
#include "platform/ui/Translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Qt's own file dialog, as the pickers show it, reads Spanish once the catalogues are loaded.
TEST(QtTranslations, TheFileDialogReadsSpanish) {
    // If loading fails the test stops here, instead of failing later on English button texts.
    ASSERT_TRUE(ui::loadQtTranslations(*qApp)) << "Qt's Spanish catalogues are not installed";
    QFileDialog dialogo(nullptr, QStringLiteral("Elegir"));
    // Only Qt's own dialog is built from widgets, so only it has a QDialogButtonBox and QLabels
    // for findChild to reach.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    auto* botones = dialogo.findChild<QDialogButtonBox*>();
    ASSERT_NE(botones, nullptr);
    QStringList textos;
    // Removing the mnemonic marker lets "&Abrir" compare equal to "Abrir".
    for (QAbstractButton* b : botones->buttons()) textos << b->text().remove(u'&');
    EXPECT_TRUE(textos.contains(QStringLiteral("Abrir"))) << textos.join(u',').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(u',').toStdString();
    QStringList etiquetas;
    for (QLabel* l : dialogo.findChildren<QLabel*>()) etiquetas << l->text().remove(u'&');
    // For labels only the absence of the English text is required, so any Spanish wording passes.
    EXPECT_FALSE(etiquetas.contains(QStringLiteral("Look in:"))) << etiquetas.join(u',').toStdString();
    EXPECT_FALSE(etiquetas.contains(QStringLiteral("File name:"))) << etiquetas.join(u',').toStdString();
}

// Qt's catalogue is Spain's; what reaches the screen says "archivo", a shortcut staying on its letter.
TEST(QtTranslations, SpainsFileIsArgentinasArchivo) {
    // The shortcut marker stays before the same letter: "fic&heros" becomes "arc&hivos". Upper
    // case stays upper ("FICHERO" becomes "ARCHIVO"), and text without the word, such as "Nueva
    // carpeta", comes back unchanged.
    const std::pair<const char*, const char*> casos[] = {
        {"&Nombre de fichero:", "&Nombre de archivo:"},
        {"Todos los ficheros (*)", "Todos los archivos (*)"},
        {"&Fichero de salida:", "&Archivo de salida:"},
        {"Mostrar los fic&heros ocultos", "Mostrar los arc&hivos ocultos"},
        {"%1\nFichero no encontrado.\nVerifique que el nombre del fichero es correcto.",
         "%1\nArchivo no encontrado.\nVerifique que el nombre del archivo es correcto."},
        {"FICHERO", "ARCHIVO"},
        {"Nueva carpeta", "Nueva carpeta"},
    };
    for (const auto& [espana, argentina] : casos)
        EXPECT_EQ(ui::argentineWording(QString::fromUtf8(espana)), QString::fromUtf8(argentina)) << espana;
    ASSERT_TRUE(ui::loadQtTranslations(*qApp));
    // The English source must come back already in Argentine wording, so the rewording applies to
    // what the loaded catalogue returns.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "All Files (*)"),
              QStringLiteral("Todos los archivos (*)"));
}

} // namespace
