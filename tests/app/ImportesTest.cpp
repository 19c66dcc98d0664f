// Text typed where an amount goes, on every box the program formats as an amount, as a person types it:
// on the offscreen platform and on a virtual display with and without a window manager (support/
// con-pantalla). The boxes are found by what the program does to them (the load and the leaving rewrite
// an amount box's text in the amount format), not from a list kept here.

#include "config/Preload.h"
#include "config/Utilidades.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowPlacement.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>

using namespace kv;

namespace {

// Texts that are not amounts: letters, two separators, a sign alone or doubled, blanks inside, and an
// amount beyond what the currency holds.
const char* const kNoImportes[] = {
    "abc",   "12abc,5", "5x",    "12,,5", "1.234,5,6",
    "1,2,3", "1.5.2",   "-",     "+",     "$",
    "--5",   "-+5",     "1 500", "12 ,5", "99999999999999999999",
};

class ImportesTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    void SetUp() override {
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gPrecarga.CantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override { QLocale::setDefault(localeAnterior_); }

    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }

    // In front, with the keyboard: a real display's window system takes its time.
    static void alFrente(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 20000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 20000)) << "the form never got the keyboard";
    }

    // As a person does it: clicks into the box, empties it, types and leaves it with Tab.
    static void escribirYSalir(QLineEdit* caja, const QString& texto) {
        caja->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // The amount boxes of the form on screen, loaded with the texts `guardado` stored: those whose text the
    // load or the leaving rewrites as an amount. Each is left holding what it held.
    static QList<QLineEdit*> cajasDeImporte(frmConfigAppIngresos& f,
                                            const QHash<QLineEdit*, QString>& guardado) {
        QList<QLineEdit*> importes;
        for (QWidget* w : f.txtfields) {
            auto* caja = static_cast<QLineEdit*>(w);
            int ancho = 0;
            const bool alCargar = caja->text() != guardado.value(caja) &&
                                  caja->text() == FmtMoneda(guardado.value(caja), 2, true, ancho);
            const QString antes = caja->text();
            escribirYSalir(caja, QStringLiteral("7"));
            const bool alSalir = caja->text() == QStringLiteral("7,00");
            caja->setText(antes);
            if (alCargar || alSalir) importes << caja;
        }
        return importes;
    }

    // The keys of the amount boxes, found on a form of their own as above.
    QStringList clavesDeImporte() {
        frmConfigAppIngresos f;
        QHash<QLineEdit*, QString> guardado;
        for (QWidget* w : f.txtfields) {
            auto* caja = static_cast<QLineEdit*>(w);
            const QString v = QStringLiteral("%1,25").arg(1000 + caja->property(ui::kIndex).toInt());
            guardar(caja->property(ui::kDataField).toString(), v);
            guardado.insert(caja, v);
        }
        f.CargarCfg();
        alFrente(f);
        QStringList claves;
        for (QLineEdit* caja : cajasDeImporte(f, guardado))
            claves << caja->property(ui::kDataField).toString();
        f.hide();
        return claves;
    }

    // What names the box on the form: its label and the titles of the frames around it.
    static QStringList rotulos(QLineEdit* caja) {
        QStringList r;
        auto* grupo = qobject_cast<QGroupBox*>(caja->parentWidget());
        if (auto* grilla = grupo ? qobject_cast<QGridLayout*>(grupo->layout()) : nullptr) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            grilla->getItemPosition(grilla->indexOf(caja), &fila, &columna, &filas, &columnas);
            QLayoutItem* item = grilla->itemAtPosition(fila, 0);
            if (auto* etiqueta = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                QString texto = etiqueta->text();
                if (texto.endsWith(u':')) texto.chop(1);
                r << texto;
            }
        }
        for (QWidget* w = caja->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (auto* marco = qobject_cast<QGroupBox*>(w)) r << marco->title();
        return r;
    }

    QLocale localeAnterior_;
};

// Every amount box x every text that is not an amount: the text stays as typed, leaving the box says so
// naming it, the save says so and keeps the form, and no stored amount (no stored setting at all) changes.
TEST_F(ImportesTest, LoQueNoEsUnImporteNoCambiaNingunImporteGuardado) {
    frmConfigAppIngresos f;
    // A distinct amount in every setting of the form, so that a value written over another shows.
    QHash<QLineEdit*, QString> guardado;
    for (QWidget* w : f.txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        const QString v = QStringLiteral("%1.25").arg(1000 + caja->property(ui::kIndex).toInt());
        guardar(caja->property(ui::kDataField).toString(), v);
        guardado.insert(caja, v);
    }
    f.CargarCfg();
    alFrente(f);

    const QList<QLineEdit*> importes = cajasDeImporte(f, guardado);
    ASSERT_FALSE(importes.isEmpty());
    const QStringList guardados =
        filas(QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION ORDER BY CLAVE"));

    int casos = 0, cambiados = 0, sinAvisoAlSalir = 0, sinAvisoAlGrabar = 0, textosPerdidos = 0;
    for (QLineEdit* caja : importes) {
        const QString clave = caja->property(ui::kDataField).toString();
        const QString mostrado = caja->text();
        for (const char* t : kNoImportes) {
            const QString texto = QString::fromLatin1(t);
            SCOPED_TRACE(clave.toStdString() + " <- " + t);
            ++casos;
            const qsizetype vistos = ui_.messages().size();
            escribirYSalir(caja, texto);
            if (caja->text() != texto) ++textosPerdidos;
            bool nombrada = ui_.messages().size() == vistos + 1;
            for (const QString& r : rotulos(caja))
                nombrada = nombrada && ui_.messages().constLast().text.contains(r);
            if (!nombrada || !ui_.messages().constLast().text.contains(texto)) ++sinAvisoAlSalir;

            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QApplication::processEvents();
            if (!f.isVisible() || ui_.messages().size() != vistos + 2 ||
                !ui_.messages().constLast().text.contains(texto))
                ++sinAvisoAlGrabar;
            const QStringList ahora = filas(
                QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION ORDER BY CLAVE"));
            if (ahora != guardados) {
                for (QLineEdit* otra : importes)
                    if (qinw::util().TextoAMoneda(valor(otra->property(ui::kDataField).toString())) !=
                        qinw::util().TextoAMoneda(guardado.value(otra)))
                        ++cambiados;
                ADD_FAILURE() << "stored settings changed";
                for (QLineEdit* otra : importes)
                    guardar(otra->property(ui::kDataField).toString(), guardado.value(otra));
            }
            // The box as it was, for the next text.
            caja->setText(mostrado);
            if (!f.isVisible()) alFrente(f);
        }
    }
    std::printf("importes: %lld cajas, %zu textos, %d casos, %d importes guardados cambiados\n",
                static_cast<long long>(importes.size()), std::size(kNoImportes), casos, cambiados);
    EXPECT_EQ(cambiados, 0);
    EXPECT_EQ(textosPerdidos, 0) << "the text typed is kept";
    EXPECT_EQ(sinAvisoAlSalir, 0) << "leaving the box names it and the text";
    EXPECT_EQ(sinAvisoAlGrabar, 0) << "the save says what it refused and keeps the form";

    // A valid amount still goes in, after all that.
    escribirYSalir(importes.first(), QStringLiteral("1.234,5"));
    QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(importes.first()->property(ui::kDataField).toString()), QStringLiteral("1234,50"));
}

// The amount a stored text holds, read apart from the program: the stored format is an optional "-",
// digits and an optional "," before up to four decimals, with no grouping. Nothing for any other text.
std::optional<qint64> DiezMilesimosGuardados(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(-?)([0-9]{1,15})(?:,([0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    quint64 unidades = 0;
    for (QChar c : m.captured(2) + m.captured(3).leftJustified(4, u'0'))
        unidades = unidades * 10 + quint64(c.unicode() - u'0');
    if (m.captured(1).isEmpty()) {
        if (unidades > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(unidades);
    }
    if (unidades > quint64(std::numeric_limits<qint64>::max()) + 1) return std::nullopt;
    return qint64(0 - unidades);
}

constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();
constexpr qint64 kMinimo = std::numeric_limits<qint64>::min();

// Texts as an operator in Argentina writes amounts, and the amount each denotes in ten-thousandths; nothing
// for an amount beyond what the currency type holds, which is refused.
struct Denotado {
    const char* texto;
    std::optional<qint64> diezMilesimos;
};
const Denotado kTecleados[] = {
    {"1.500", 15000000},
    {"1.234", 12340000},
    {"12.500", 125000000},
    {"100.000", 1000000000},
    {"1.234.567", 12345670000},
    {"1.500,75", 15007500},
    {"1.234.567,891", 12345678910},
    {"1500", 15000000},
    {"1500,5", 15005000},
    {"1234.56", 12345600}, // no grouping can be read: the point marks the decimals
    {"1.5", 15000},
    {"0,0001", 1},
    {"1234,5678", 12345678},
    {"-1.500", -15000000},
    {"-1.234,5678", -12345678},
    {"-7", -70000},
    {"900.000.000.000.000,01", 9000000000000000100},
    {"12.345.678.901.234,56", 123456789012345600},
    {"922.337.203.685.477,5807", kMaximo},
    {"-922.337.203.685.477,5808", kMinimo},
    {"922337203685477,5807", kMaximo},
    {"-922337203685477,5808", kMinimo},
    {"922.337.203.685.477,5808", std::nullopt},
    {"-922.337.203.685.477,5809", std::nullopt},
};

// Every amount box x every text, typed as a person types it and left with Tab, with the program's
// decimals at 2 and at 4: "&Grabar" stores the amount the text denotes, to its last decimal; a text
// beyond the currency's range is refused and stores nothing.
TEST_F(ImportesTest, CadaImporteTecleadoSeGuardaComoLoDenota) {
    const QStringList claves = clavesDeImporte();
    ASSERT_FALSE(claves.isEmpty());
    int casos = 0, distintos = 0;
    for (const char* decimales : {"2", "4"}) {
        gPrecarga.CantidadDecimales = QString::fromLatin1(decimales);
        frmConfigAppIngresos f;
        alFrente(f);
        for (const Denotado& d : kTecleados) {
            SCOPED_TRACE(std::string(d.texto) + " con " + decimales + " decimales");
            for (const QString& clave : claves) guardar(clave, QStringLiteral("1"));
            for (const QString& clave : claves) escribirYSalir(f.campo(clave), QString::fromLatin1(d.texto));
            const qsizetype vistos = ui_.messages().size();
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QApplication::processEvents();
            for (const QString& clave : claves) {
                ++casos;
                const QString guardado = valor(clave);
                const std::optional<qint64> leido =
                    d.diezMilesimos ? DiezMilesimosGuardados(guardado) : std::optional<qint64>(10000);
                if (leido != d.diezMilesimos.value_or(10000)) {
                    ++distintos;
                    ADD_FAILURE() << clave.toStdString() << " stored " << guardado.toStdString();
                }
            }
            if (!d.diezMilesimos) {
                EXPECT_TRUE(f.isVisible()) << "a refused save keeps the form";
                EXPECT_EQ(ui_.messages().size(), vistos + 1);
            }
            if (!f.isVisible()) alFrente(f);
        }
    }
    std::printf(
        "importes tecleados: %lld cajas, %zu textos, 2 y 4 decimales, %d casos, %d guardados distintos "
        "de lo tecleado\n",
        static_cast<long long>(claves.size()), std::size(kTecleados), casos, distintos);
    EXPECT_EQ(distintos, 0);
}

// Stored amounts in the forms they may have, and the amount each holds.
const Denotado kGuardados[] = {
    {"1234,5678", 12345678},
    {"1234.5678", 12345678},
    {"1.234", 12340000},
    {"1500", 15000000},
    {"-1.234,5", -12345000},
    {"0,0001", 1},
    {"12.345.678.901.234,56", 123456789012345600},
    {"900000000000000,01", 9000000000000000100},
    {"922337203685477,5807", kMaximo},
    {"-922337203685477,5808", kMinimo},
};

// A save that changes nothing changes no amount: with the program's decimals at 2 and at 4, every amount
// box loaded from a stored amount, passed through with the mouse and Tab but not typed into, and saved,
// stores the amount it loaded, to its last decimal.
TEST_F(ImportesTest, GrabarSinTocarNoCambiaNingunImporte) {
    const QStringList claves = clavesDeImporte();
    ASSERT_FALSE(claves.isEmpty());
    int casos = 0, distintos = 0;
    for (const char* decimales : {"2", "4"}) {
        gPrecarga.CantidadDecimales = QString::fromLatin1(decimales);
        for (const Denotado& d : kGuardados) {
            SCOPED_TRACE(std::string(d.texto) + " con " + decimales + " decimales");
            for (const QString& clave : claves) guardar(clave, QString::fromLatin1(d.texto));
            frmConfigAppIngresos f;
            alFrente(f);
            for (const QString& clave : claves) {
                QLineEdit* caja = f.campo(clave);
                caja->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
                QTest::keyClick(caja, Qt::Key_Tab);
            }
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(f.isVisible());
            for (const QString& clave : claves) {
                ++casos;
                const QString guardado = valor(clave);
                if (DiezMilesimosGuardados(guardado) != d.diezMilesimos) {
                    ++distintos;
                    ADD_FAILURE() << clave.toStdString() << " stored " << guardado.toStdString();
                }
            }
        }
    }
    std::printf(
        "importes sin tocar: %lld cajas, %zu importes guardados, 2 y 4 decimales, %d casos, %d "
        "cambiados\n",
        static_cast<long long>(claves.size()), std::size(kGuardados), casos, distintos);
    EXPECT_EQ(distintos, 0);
}

} // namespace
