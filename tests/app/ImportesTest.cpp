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
#include "support/Espera.h"
#include "support/ProgramDb.h"
#include "support/VentanasX.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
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

    // In front, with the keyboard: a real display's window system takes its time. The application's
    // active window is waited for as well as the window system's: focus events, which name a box that is
    // left, go only to the application's active window. A form hidden and shown again before the window
    // system tells the focus left it (offscreen always, on X within its focus-out delay) keeps the window
    // system's focus but is not the application's active window: a new form is shown instead.
    static void alFrente(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testsupport::kEsperaLarga));
        ASSERT_TRUE(testsupport::x11::conElTeclado(w)) << "the form never got the keyboard";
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
                    if (qinw::util().GuardadoAMoneda(valor(otra->property(ui::kDataField).toString())) !=
                        qinw::util().GuardadoAMoneda(guardado.value(otra)))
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

// 10 to the power e (1 for e up to 0).
quint64 Diez(int e) {
    quint64 p = 1;
    for (int i = 0; i < e; ++i) p *= 10;
    return p;
}

// The magnitude of an amount rounded to n decimals (n up to 4), halves to the even neighbour, in units of
// its n-th decimal.
quint64 MagnitudRedondeada(qint64 diezMilesimos, int n) {
    quint64 u = diezMilesimos < 0 ? 0 - quint64(diezMilesimos) : quint64(diezMilesimos);
    const quint64 paso = Diez(4 - n);
    const quint64 resto = u % paso;
    u /= paso;
    if (2 * resto > paso || (2 * resto == paso && u % 2 == 1)) ++u;
    return u;
}

// An amount with n decimals (n up to 4), halves to the even neighbour, written with "," and, when miles,
// "." between groups of three; "-" only before an amount that is not 0 at n decimals.
QString Escrito(qint64 diezMilesimos, int n, bool miles) {
    const quint64 u = MagnitudRedondeada(diezMilesimos, n);
    const quint64 divisor = Diez(n);
    QString entero = QString::number(u / divisor);
    if (miles)
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, u'.');
    QString texto = entero;
    if (n > 0) texto += u',' + QString::number(u % divisor).rightJustified(n, u'0');
    return diezMilesimos < 0 && u != 0 ? u'-' + texto : texto;
}

constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();
constexpr qint64 kMinimo = std::numeric_limits<qint64>::min();

// The amount rounded to n decimals as Escrito rounds it, when that rounding stays inside what the currency
// type holds: at 3 decimals the largest amount rounds up past it, and is refused.
std::optional<qint64> Redondeado(std::optional<qint64> diezMilesimos, int n) {
    if (!diezMilesimos) return std::nullopt;
    const bool negativo = *diezMilesimos < 0;
    const quint64 u = MagnitudRedondeada(*diezMilesimos, n);
    const quint64 paso = Diez(4 - n);
    const quint64 limite = negativo ? quint64(kMaximo) + 1 : quint64(kMaximo);
    if (u > limite / paso) return std::nullopt;
    return negativo ? qint64(0 - u * paso) : qint64(u * paso);
}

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
    {"10,125", 101250}, // a half at the last decimal kept goes to the even neighbour
    {"10,135", 101350},
    {"0,005", 50},
    {"-0,005", -50},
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

// Every amount box x every text, typed as a person types it and left with Tab, with the program's decimals
// at 2, 3 and 4: "&Grabar" stores the amount the text denotes with exactly those decimals (halves to even),
// without thousands separators. A text beyond the currency's range, or whose rounding to those decimals
// passes it, is named once per box when the box is left, and once more by the refused save, which stores
// nothing; the box the focus is in when "&Grabar" is clicked is not named a second time.
TEST_F(ImportesTest, CadaImporteTecleadoSeGuardaComoLoDenota) {
    const QStringList claves = clavesDeImporte();
    ASSERT_FALSE(claves.isEmpty());
    int casos = 0, distintos = 0, avisosDeMas = 0, avisosDeMenos = 0;
    for (int decimales : {2, 3, 4}) {
        gPrecarga.CantidadDecimales = QString::number(decimales);
        for (const Denotado& d : kTecleados) {
            SCOPED_TRACE(std::string(d.texto) + " con " + std::to_string(decimales) + " decimales");
            const std::optional<qint64> guardable = Redondeado(d.diezMilesimos, decimales);
            for (const QString& clave : claves) guardar(clave, QStringLiteral("1"));
            frmConfigAppIngresos f;
            alFrente(f);
            const qsizetype antes = ui_.messages().size();
            for (const QString& clave : claves) escribirYSalir(f.campo(clave), QString::fromLatin1(d.texto));
            const qsizetype alSalir = ui_.messages().size() - antes;
            const qsizetype vistos = ui_.messages().size();
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QApplication::processEvents();
            const qsizetype alGrabar = ui_.messages().size() - vistos;
            const qsizetype esperadosAlSalir = guardable ? 0 : claves.size();
            const qsizetype esperadosAlGrabar = guardable ? 0 : 1;
            avisosDeMas += int(qMax<qsizetype>(0, alSalir - esperadosAlSalir) +
                               qMax<qsizetype>(0, alGrabar - esperadosAlGrabar));
            avisosDeMenos += int(qMax<qsizetype>(0, esperadosAlSalir - alSalir) +
                                 qMax<qsizetype>(0, esperadosAlGrabar - alGrabar));
            EXPECT_EQ(alSalir, esperadosAlSalir) << "message boxes when the boxes were left";
            EXPECT_EQ(alGrabar, esperadosAlGrabar) << "message boxes when \"&Grabar\" was clicked";
            EXPECT_EQ(f.isVisible(), !guardable) << "a refused save keeps the form";
            for (const QString& clave : claves) {
                ++casos;
                const QString guardado = valor(clave);
                const QString esperado =
                    guardable ? Escrito(*guardable, decimales, false) : QStringLiteral("1");
                if (guardado != esperado) {
                    ++distintos;
                    ADD_FAILURE() << clave.toStdString() << " stored " << guardado.toStdString() << ", not "
                                  << esperado.toStdString();
                }
            }
        }
    }
    std::printf(
        "importes tecleados: %lld cajas, %zu textos, 2, 3 y 4 decimales, %d casos, %d guardados distintos "
        "de lo tecleado con esos decimales; avisos de mas %d, de menos %d\n",
        static_cast<long long>(claves.size()), std::size(kTecleados), casos, distintos, avisosDeMas,
        avisosDeMenos);
    EXPECT_EQ(distintos, 0);
}

// One message per refusal: a box left with a text that is no amount is named once; passing through it again
// unchanged names nothing; "&Grabar" clicked from it names it once, in the save's message, and typing into
// it again names it again.
TEST_F(ImportesTest, CadaRechazoSeDiceUnaVez) {
    const QStringList claves = clavesDeImporte();
    ASSERT_GE(claves.size(), 2);
    frmConfigAppIngresos f;
    alFrente(f);
    QLineEdit* caja = f.campo(claves.first());
    QLineEdit* otra = f.campo(claves.last());
    const qsizetype antes = ui_.messages().size();
    escribirYSalir(caja, QStringLiteral("12abc"));
    EXPECT_EQ(ui_.messages().size(), antes + 1);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        caja->setFocus(Qt::MouseFocusReason);
        otra->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    EXPECT_EQ(ui_.messages().size(), antes + 1) << "named again when passed through unchanged";
    caja->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(ui_.messages().size(), antes + 2) << "one click on \"&Grabar\", one message";
    EXPECT_TRUE(ui_.messages().constLast().text.startsWith(QStringLiteral("No se grabó ningún dato")));
    EXPECT_TRUE(f.isVisible());
    escribirYSalir(caja, QStringLiteral("12abc"));
    EXPECT_EQ(ui_.messages().size(), antes + 3) << "typed again, named again";

    // The mnemonic of "&Grabar" from a box just typed into: one message, the save's.
    caja->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(caja, QStringLiteral("x"));
    QTest::keyClick(caja, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ui_.messages().size() > antes + 3; }, testsupport::kEsperaLarga));
    QApplication::processEvents();
    EXPECT_EQ(ui_.messages().size(), antes + 4);
    EXPECT_TRUE(ui_.messages().constLast().text.startsWith(QStringLiteral("No se grabó ningún dato")));
}

// Stored amounts in the forms a workstation writes them (the point or the comma as the decimal mark, 0 to 4
// decimals and more, the limits of the currency), texts in no stored format, and how the form shows each.
struct Guardado {
    const char* texto;
    const char* mostrado;
};
const Guardado kGuardados[] = {
    {"1500", "1.500,00"},
    {"1.5", "1,50"},
    {"1,5", "1,50"},
    {"1.500", "1,50"}, // one and a half, with three decimals
    {"150.000", "150,00"},
    {"1,00005", "1,00"},
    {"1234,5678", "1.234,57"},
    {"1234.5678", "1.234,57"},
    {"0,0001", "0,00"},
    {"0.0001", "0,00"},
    {"12,3", "12,30"},
    {"12.30", "12,30"},
    {"0", "0,00"},
    {"-7,25", "-7,25"},
    {"-1.234", "-1,23"},
    {"1234567,891", "1.234.567,89"},
    {"900000000000000,01", "900.000.000.000.000,01"},
    {"922337203685477,5807", "922.337.203.685.477,58"},
    {"922337203685477.5807", "922.337.203.685.477,58"},
    {"-922337203685477,5808", "-922.337.203.685.477,58"},
    {"-922337203685477.5808", "-922.337.203.685.477,58"},
    {"1.234,56", "1.234,56"}, // no stored format: shown as stored
    {"abc", "abc"},
};

// A save that changes nothing changes no stored text: with the program's decimals at 2 and at 4, every
// amount box loaded from a stored text, shown as the form shows amounts, passed through with the mouse and
// Tab but not typed into, and saved, stores the text it loaded.
TEST_F(ImportesTest, GrabarSinTocarNoCambiaNingunImporte) {
    const QStringList claves = clavesDeImporte();
    ASSERT_FALSE(claves.isEmpty());
    int casos = 0, cambiados = 0, malMostrados = 0;
    for (const char* decimales : {"2", "4"}) {
        gPrecarga.CantidadDecimales = QString::fromLatin1(decimales);
        for (const Guardado& g : kGuardados) {
            const QString guardadoAntes = QString::fromLatin1(g.texto);
            SCOPED_TRACE(std::string(g.texto) + " con " + decimales + " decimales");
            for (const QString& clave : claves) guardar(clave, guardadoAntes);
            frmConfigAppIngresos f;
            alFrente(f);
            for (const QString& clave : claves) {
                QLineEdit* caja = f.campo(clave);
                if (caja->text() != QString::fromUtf8(g.mostrado)) {
                    ++malMostrados;
                    ADD_FAILURE() << clave.toStdString() << " shows " << caja->text().toStdString();
                }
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
                if (guardado != guardadoAntes) {
                    ++cambiados;
                    ADD_FAILURE() << clave.toStdString() << " stored " << guardado.toStdString();
                }
            }
        }
    }
    std::printf(
        "importes sin tocar: %lld cajas, %zu textos guardados, 2 y 4 decimales, %d casos, %d cambiados, "
        "%d mal mostrados\n",
        static_cast<long long>(claves.size()), std::size(kGuardados), casos, cambiados, malMostrados);
    EXPECT_EQ(cambiados, 0);
    EXPECT_EQ(malMostrados, 0);
}

// The form shows its amounts the same way at every opening: two decimals, thousands grouped, at the first
// one and when it is opened again after "&Grabar" in the same run, whatever each amount is stored as.
TEST_F(ImportesTest, CadaAperturaMuestraLosImportesIgual) {
    const QStringList claves = clavesDeImporte();
    ASSERT_FALSE(claves.isEmpty());
    gPrecarga.CantidadDecimales = QStringLiteral("3");
    QStringList mostrados;
    for (qsizetype i = 0; i < claves.size(); ++i) {
        const Guardado& g = kGuardados[i % std::size(kGuardados)];
        guardar(claves[i], QString::fromLatin1(g.texto));
        mostrados << QString::fromUtf8(g.mostrado);
    }
    frmConfigAppIngresos f;
    alFrente(f);
    escribirYSalir(f.campo(claves.first()), QStringLiteral("1.234.567,891"));
    mostrados.first() = QStringLiteral("1.234.567,89");
    int malMostrados = 0;
    for (int apertura = 1; apertura <= 3; ++apertura) {
        SCOPED_TRACE("apertura " + std::to_string(apertura));
        for (qsizetype i = 0; i < claves.size(); ++i) {
            if (f.campo(claves[i])->text() != mostrados[i]) {
                ++malMostrados;
                ADD_FAILURE() << claves[i].toStdString() << " shows "
                              << f.campo(claves[i])->text().toStdString() << " for "
                              << valor(claves[i]).toStdString();
            }
        }
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_FALSE(f.isVisible());
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, testsupport::kEsperaLarga));
    }
    EXPECT_EQ(valor(claves.first()), QStringLiteral("1234567,891"));
    EXPECT_EQ(malMostrados, 0);
}

} // namespace
