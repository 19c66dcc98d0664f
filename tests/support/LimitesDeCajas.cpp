/*
 * Probes the length limit of each editable, enabled line edit through the clipboard and simulated
 * keys. Each breach is counted in CajasAlLimite and also fails the test, with the box's name and
 * Index in the trace.
 */
#include "support/LimitesDeCajas.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Any box that takes all 400 pasted characters counts as having no limit and is skipped.
constexpr int kPegado = 400;

} // namespace

CajasAlLimite probarLimitesDeCajas(const QList<QLineEdit*>& cajas) {
    CajasAlLimite r;
    QClipboard* portapapeles = QApplication::clipboard();
    for (QLineEdit* caja : cajas) {
        if (!caja || caja->isReadOnly() || !caja->isEnabled()) continue;
        const QVariant indice = caja->property("Index");
        SCOPED_TRACE(caja->objectName().toStdString() +
                     (indice.isValid() ? "(" + indice.toString().toStdString() + ")" : std::string()));
        caja->clear();
        caja->setFocus();
        portapapeles->setText(QString(kPegado, u'1'));
        caja->paste();
        // The box's limit is read from how much of the paste it kept.
        const int limite = int(caja->text().size());
        if (limite >= kPegado) continue; // no limit a picker's text would meet
        if (limite == 0) {
            ADD_FAILURE() << "a paste put nothing into the box";
            continue;
        }
        ++r.cajas;
        // With a limit of 32, the program sets texts of 33 and then 92 characters, and each must
        // stay whole.
        for (const int deMas : {1, 60}) {
            const QString largo = QString(limite + deMas, u'2');
            caja->setText(largo);
            if (caja->text() != largo) ++r.cortadas;
            EXPECT_EQ(caja->text().size(), largo.size()) << "the program's text cut";
        }
        const QString antes = caja->text();
        // The cursor goes to the end, so the key and the paste would append past the limit if the
        // box allowed it.
        caja->end(false);
        QTest::keyClick(caja, Qt::Key_3);
        if (caja->text() != antes) ++r.tecleadasDeMas;
        EXPECT_EQ(caja->text(), antes) << "typed past the limit";
        portapapeles->setText(QStringLiteral("44"));
        caja->paste();
        if (caja->text().size() > antes.size()) ++r.pegadasDeMas;
        EXPECT_EQ(caja->text(), antes) << "pasted past the limit";
        // From the over-long text, Backspace must remove exactly one character, letting the
        // operator shorten it.
        QTest::keyClick(caja, Qt::Key_Backspace);
        if (caja->text().size() != antes.size() - 1) ++r.sinAcortar;
        EXPECT_EQ(caja->text().size(), antes.size() - 1) << "Backspace";
        // From a text that fits, a paste keeps what fits of it.
        caja->setText(QString(limite - 1, u'5'));
        caja->end(false);
        portapapeles->setText(QStringLiteral("678"));
        caja->paste();
        if (caja->text().size() > limite) ++r.pegadasDeMas;
        // With a limit of 32: 31 fives plus the pasted "678" keep only the 6, giving 32
        // characters.
        EXPECT_EQ(caja->text(), QString(limite - 1, u'5') + u'6');
    }
    return r;
}

} // namespace testsupport
