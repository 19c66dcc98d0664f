#include "platform/qinw/QinWUtil.h"
#include "support/Guardias.h"

#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace {

using qinw::util;

// Numbers as the screens write them in Argentina: the point groups thousands, the comma marks decimals; a
// point that cannot group thousands is the decimal mark.
TEST(QinWUtilNumbers, ThePointGroupsThousands) {
    struct Case {
        QString text;
        bool numeric;
        double amount;
        qint64 whole;
    };
    const Case cases[] = {
        {"1.234,56", true, 1234.56, 1235},
        {"1.500", true, 1500, 1500},
        {"1.234", true, 1234, 1234},
        {"12.500", true, 12500, 12500},
        {"100.000", true, 100000, 100000},
        {"-1.500", true, -1500, -1500},
        {"1.234.567", true, 1234567, 1234567},
        {"1.234.567,891", true, 1234567.891, 1234568},
        // No grouping can be read there, so the point is the decimal mark.
        {"1234.56", true, 1234.56, 1235},
        {"1.5", true, 1.5, 2},
        {"1.50", true, 1.5, 2},
        {"1.2345", true, 1.2345, 1},
        {"1234.567", true, 1234.567, 1235},
        {"0.500", true, 0.5, 1}, // a grouping never starts with 0
        {".500", true, 0.5, 1},
        {"1.", true, 1, 1},
        {"12,5", true, 12.5, 13},
        {"1,500", true, 1.5, 2}, // the comma only ever marks decimals
        {"-12,5", true, -12.5, -13},
        {"  $ 10 ", true, 10, 10},
        {"-$3,25", true, -3.25, -3},
        {",5", true, 0.5, 1},
        {"0,123456", true, 0.1235, 0},
        {"42", true, 42, 42},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-", false, 0, 0},
        {"$", false, 0, 0},
        {".", false, 0, 0},
        {"--5", false, 0, 0}, // one sign at most
        {"-+5", false, 0, 0},
        {"$$5", false, 0, 0},
        {"$-5", true, -5, -5},
        {"1 500", false, 0, 0}, // a blank inside
        {"abc", false, 0, 0},
        {"12a", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"1.234,5,6", false, 0, 0}, // two decimal marks
        {"1,234.56", false, 0, 0},  // a point after the decimal comma
        {"1.5.2", false, 0, 0},     // points that group nothing
        {"12.34.567", false, 0, 0},
        {"1.50,5", false, 0, 0},
        {"0.500,5", false, 0, 0},
        {"1e5", false, 0, 0},
        {"99999999999999999999999", true, 1e23, 0}, // does not fit a whole number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(util().EsNumerico(c.text), c.numeric);
        EXPECT_DOUBLE_EQ(util().TextoAMoneda(c.text), c.amount);
        EXPECT_EQ(util().TextoAEntero(c.text), c.whole);
    }
    EXPECT_TRUE(util().EsNumerico(QVariant(3.5)));
    EXPECT_TRUE(util().EsNumerico(QVariant(QString("7,5"))));
    EXPECT_FALSE(util().EsNumerico(QVariant()));
    EXPECT_FALSE(util().EsNumerico(QVariant(QDate(2024, 1, 1))));
}

// The amount as the currency type holds it, to the last of its four decimals, over its whole range; a fifth
// decimal and beyond is rounded half to even; one ten-thousandth past either end does not fit.
TEST(QinWUtilNumbers, AmountsAreWholeTenThousandths) {
    using Reading = qinw::QinWUtil::AmountReading;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        const char* text;
        Reading::Status status;
        qint64 tenThousandths;
    };
    const Case cases[] = {
        {"922.337.203.685.477,5807", Reading::Amount, kMax},
        {"922337203685477,5807", Reading::Amount, kMax},
        {"-922.337.203.685.477,5808", Reading::Amount, kMin},
        {"900.000.000.000.000,01", Reading::Amount, 9000000000000000100},
        {"12.345.678.901.234,56", Reading::Amount, 123456789012345600},
        {"000000000000000000001,5", Reading::Amount, 15000}, // leading zeros are no size
        {"0,0001", Reading::Amount, 1},
        {"0,00005", Reading::Amount, 0}, // a half goes to the even neighbour
        {"0,00015", Reading::Amount, 2},
        {"0,000050001", Reading::Amount, 1},
        {"-0,00015", Reading::Amount, -2},
        {"922.337.203.685.477,58074", Reading::Amount, kMax},
        {"922.337.203.685.477,5808", Reading::Overflow, 0},
        {"922.337.203.685.477,58075", Reading::Overflow, 0}, // rounds up past the end
        {"-922.337.203.685.477,5809", Reading::Overflow, 0},
        {"1.000.000.000.000.000", Reading::Overflow, 0},
        {"99999999999999999999999", Reading::Overflow, 0},
        {"1,234.56", Reading::NotANumber, 0},
        {"", Reading::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const Reading r = util().readTypedAmount(QString::fromLatin1(c.text));
        EXPECT_EQ(r.status, c.status) << c.text;
        if (c.status == Reading::Amount) {
            EXPECT_EQ(r.tenThousandths, c.tenThousandths) << c.text;
        }
    }
}

// What was stored is read in the stored format: no thousands separator, the point or the comma once as the
// decimal mark, as a workstation writes it. The same texts typed are read the operator's way.
TEST(QinWUtilNumbers, StoredTextsHaveOneDecimalMarkAndNoGrouping) {
    using Reading = qinw::QinWUtil::AmountReading;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        const char* text;
        Reading::Status stored;
        qint64 storedAmount;
        qint64 typedAmount; // -1: no amount when typed
    };
    const Case cases[] = {
        {"1.500", Reading::Amount, 15000, 15000000}, // one and a half stored, a thousand and a half typed
        {"150.000", Reading::Amount, 1500000, 1500000000},
        {"1,500", Reading::Amount, 15000, 15000},
        {"1500", Reading::Amount, 15000000, 15000000},
        {"1234.5678", Reading::Amount, 12345678, 12345678},
        {"1234,5678", Reading::Amount, 12345678, 12345678},
        {"1,00005", Reading::Amount, 10000, 10000}, // a fifth decimal is rounded half to even when read
        {"1.00015", Reading::Amount, 10002, 10002},
        {" -7,25 ", Reading::Amount, -72500, -72500},
        {"$ 3.5", Reading::Amount, 35000, 35000},
        {".5", Reading::Amount, 5000, 5000},
        {"5.", Reading::Amount, 50000, 50000},
        {"922337203685477.5807", Reading::Amount, kMax, kMax},
        {"-922337203685477,5808", Reading::Amount, kMin, kMin},
        {"922337203685477.5808", Reading::Overflow, 0, -1},
        {"1.234,56", Reading::NotANumber, 0, 12345600}, // grouping is no stored format
        {"1.234.567", Reading::NotANumber, 0, 12345670000},
        {"1,234.56", Reading::NotANumber, 0, -1},
        {"1,2,3", Reading::NotANumber, 0, -1},
        {"30abc", Reading::NotANumber, 0, -1},
        {"", Reading::NotANumber, 0, -1},
        {".", Reading::NotANumber, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const Reading stored = util().readStoredAmount(text);
        EXPECT_EQ(stored.status, c.stored);
        if (c.stored == Reading::Amount) {
            EXPECT_EQ(stored.tenThousandths, c.storedAmount);
            EXPECT_DOUBLE_EQ(util().GuardadoAMoneda(text), double(c.storedAmount) / 10000.0);
        }
        EXPECT_EQ(util().EsNumericoGuardado(text), c.stored != Reading::NotANumber);
        const Reading typed = util().readTypedAmount(text);
        if (c.typedAmount == -1) {
            EXPECT_NE(typed.status, Reading::Amount);
        } else {
            EXPECT_EQ(typed.status, Reading::Amount);
            EXPECT_EQ(typed.tenThousandths, c.typedAmount);
        }
    }
}

TEST(QinWUtilText, SmallTextRoutines) {
    EXPECT_EQ(util().QuitarCaracteres("20-12345678-9", "-"), "20123456789");
    EXPECT_EQ(util().QuitarCaracteres("abc", ""), "abc");
    EXPECT_EQ(util().Reemplazar("a'b'c", "'", "''"), "a''b''c");
    EXPECT_EQ(util().Reemplazar("Casa casa", "casa", "X"), "Casa X");
    EXPECT_EQ(util().Reemplazar("abc", "", "X"), "abc");
    EXPECT_EQ(util().CantidadPalabras("  uno  dos\ttres\r\ncuatro "), 4);
    EXPECT_EQ(util().CantidadPalabras("   "), 0);
    EXPECT_EQ(util().CortarTexto("Configuración", 6), "Config");
    EXPECT_EQ(util().CortarTexto("ab", 6), "ab");
    EXPECT_EQ(util().CortarTexto("ab", -1), "");
    EXPECT_EQ(util().AjustarAncho("ab", 4), "ab  ");
    EXPECT_EQ(util().AjustarAncho("abcdef", 4), "abcd");
    EXPECT_EQ(util().AjustarAncho("abc", 0), "");
    EXPECT_EQ(util().LimpiarTexto("  Razón\r\nsocial\t S.A.  "), "Razón social S.A.");
    EXPECT_EQ(util().AgregarBarra("C:\\Kovo"), "C:\\Kovo\\");
    EXPECT_EQ(util().AgregarBarra("C:\\Kovo\\\\"), "C:\\Kovo\\");
    EXPECT_EQ(util().AgregarBarra("Imagenes/"), "Imagenes\\");
    EXPECT_EQ(util().AgregarBarra(""), "");
}

TEST(QinWUtilText, FormatoCodigoGivesTheStoredForm) {
    const std::pair<QString, QString> cases[] = {
        {"1", "   1"},  {" 12 ", "  12"},   {"0001", "0001"}, {"EF", "EF  "},
        {"A1", "A1  "}, {"12345", "12345"}, {"", ""},         {"  ", ""},
    };
    for (const auto& [code, stored] : cases)
        EXPECT_EQ(util().FormatoCodigo(code, 4), stored) << code.toStdString();
    // One code in two spellings is one stored code.
    EXPECT_EQ(util().FormatoCodigo("7", 4), util().FormatoCodigo("   7 ", 4));
}

// The literal of the form each backend stores: ISO 8601 on a server (read the same whatever its date
// format), the stored text on the file database, so that no pass of the translation touches it.
TEST(QinWUtilDates, FechaSQLWritesTheFormEachBackendStores) {
    struct Case {
        const char* text;
        const char* server;
        const char* file;
    };
    const Case cases[] = {
        {"05/01/2024", "'2024-01-05T00:00:00'", "'2024-01-05 00:00:00'"},
        {"5/1/2024", "'2024-01-05T00:00:00'", "'2024-01-05 00:00:00'"},
        {" 31-12-2023 ", "'2023-12-31T00:00:00'", "'2023-12-31 00:00:00'"},
        {"29/02/2024 13:45", "'2024-02-29T13:45:00'", "'2024-02-29 13:45:00'"},
        {"01/06/2024 08:05:09", "'2024-06-01T08:05:09'", "'2024-06-01 08:05:09'"},
        {"2024-03-15", "'2024-03-15T00:00:00'", "'2024-03-15 00:00:00'"},
        {"2024-03-15T23:59:59", "'2024-03-15T23:59:59'", "'2024-03-15 23:59:59'"},
        {"29/02/2023", "NULL", "NULL"},
        {"31/04/2024", "NULL", "NULL"},
        {"01/13/2024", "NULL", "NULL"},
        {"01/01/2024 25:00", "NULL", "NULL"},
        {"", "NULL", "NULL"},
        {"ayer", "NULL", "NULL"},
        {"01/01/24", "NULL", "NULL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(util().FechaSQL(c.text, false), c.server) << c.text;
        EXPECT_EQ(util().FechaSQL(c.text, true), c.file) << c.text;
    }
}

TEST(QinWUtilValues, SinNuloGivesTextForEveryValue) {
    EXPECT_EQ(util().SinNulo(QVariant()), "");
    EXPECT_EQ(util().SinNulo(QVariant(QMetaType(QMetaType::QString))), "");
    EXPECT_EQ(util().SinNulo(QString("  x ")), "  x ");
    EXPECT_EQ(util().SinNulo(12), "12");
    EXPECT_EQ(util().SinNulo(1234.5), "1234.5");
    EXPECT_EQ(util().SinNulo(QDate(2024, 1, 5)), "05/01/2024");
    EXPECT_EQ(util().SinNulo(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "05/01/2024");
    EXPECT_EQ(util().SinNulo(QDateTime(QDate(2024, 1, 5), QTime(9, 3, 1))), "05/01/2024 09:03:01");
}

TEST(QinWUtilPaths, DividirRuta) {
    struct Case {
        QString path, folder, name, extension;
    };
    const Case cases[] = {
        {"C:\\Kovo\\Imagenes\\logo.bmp", "C:\\Kovo\\Imagenes\\", "logo", "bmp"},
        {"/tmp/a/b.tar.gz", "/tmp/a/", "b.tar", "gz"},
        {"archivo", "", "archivo", ""},
        {"C:\\Kovo\\", "C:\\Kovo\\", "", ""},
        {"\\\\srv\\x\\.config", "\\\\srv\\x\\", ".config", ""},
    };
    for (const Case& c : cases) {
        QString folder = "old", name = "old", extension = "old";
        util().DividirRuta(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(name, c.name) << c.path.toStdString();
        EXPECT_EQ(extension, c.extension) << c.path.toStdString();
    }
}

TEST(QinWUtilPasswords, EncriptarKnownValuesAndRoundTrip) {
    EXPECT_EQ(util().Encriptar("ADMIN"), "0A127D797E");
    EXPECT_EQ(util().Encriptar("DEMO"), "0F137D7F");
    EXPECT_EQ(util().Encriptar(""), "");
    EXPECT_EQ(util().Desencriptar("0A127D797E"), "ADMIN");
    EXPECT_EQ(util().Desencriptar("0a127d797e"), "ADMIN");

    const QString texts[] = {"ADMIN",   "Contraseña",           "ñandú,Ñ",
                             "a,b;c=d", "\"entre comillas\"",   "línea\r\notra",
                             "KV000MN", "12345678901234567890", " "};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString stored = util().Encriptar(text);
        EXPECT_FALSE(stored.contains(u','));
        EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n'));
        EXPECT_FALSE(stored.startsWith(u'"'));
        EXPECT_NE(stored, text);
        EXPECT_EQ(util().Desencriptar(stored), text);
    }
}

TEST(QinWUtilPasswords, DesencriptarKeepsValuesThatAreNotEncoded) {
    const QString plain[] = {"ADMIN", "clave secreta", "ABC", "0G12", ""};
    for (const QString& text : plain) EXPECT_EQ(util().Desencriptar(text), text) << text.toStdString();
    // Whole hex that does not decode to UTF-8 is kept as well.
    EXPECT_EQ(util().Desencriptar("CAFE"), "CAFE");
}

TEST(QinWUtilErrors, MostrarErrorAsksThroughTheInteraction) {
    ui::ScriptedInteraction scripted;
    ui::ScopedInteraction guard(scripted);
    scripted.queueMessageAnswer(core::kRetry);
    const core::AppError error(208, "Invalid object name 'TA_X'.", "ado");
    EXPECT_EQ(util().MostrarError(error, 0, "FrmConfiguracionPro.Form_Load"), core::kRetry);
    EXPECT_EQ(util().MostrarError(error, ui::kOkOnly | ui::kExclamation), core::kOk);
    EXPECT_EQ(util().MostrarError(error), core::kAbort); // unanswered: the first button

    ASSERT_EQ(scripted.messages().size(), 3);
    const ui::MessageShown& first = scripted.messages()[0];
    EXPECT_EQ(first.flags, ui::kAbortRetryIgnore | ui::kCritical);
    EXPECT_EQ(first.title, ui::defaultTitle());
    EXPECT_TRUE(first.text.contains("208"));
    EXPECT_TRUE(first.text.contains("Invalid object name 'TA_X'."));
    EXPECT_TRUE(first.text.contains("FrmConfiguracionPro.Form_Load"));
    EXPECT_EQ(scripted.messages()[1].flags, ui::kOkOnly | ui::kExclamation);
    EXPECT_FALSE(scripted.messages()[2].text.contains("Rutina"));
}

TEST(QinWUtilCalendar, ChosenDateIsWrittenBackAndCancelKeepsTheText) {
    QDate seen;
    std::optional<QDate> answer = QDate(2024, 7, 9);
    qinw::QinWUtil::setCalendarPicker([&](const QDate& initial) {
        seen = initial;
        return answer;
    });
    QString date = "3/2/2024";
    EXPECT_TRUE(util().MostrarCalendario(date));
    EXPECT_EQ(seen, QDate(2024, 2, 3));
    EXPECT_EQ(date, "09/07/2024");

    answer = std::nullopt;
    EXPECT_FALSE(util().MostrarCalendario(date));
    EXPECT_EQ(date, "09/07/2024");

    QString empty;
    answer = QDate(2025, 1, 1);
    EXPECT_TRUE(util().MostrarCalendario(empty));
    EXPECT_EQ(seen, core::today());
    qinw::QinWUtil::setCalendarPicker({});
}

TEST(QinWUtilCalendar, TheDialogStartsOnTheDateAndGivesTheChosenOne) {
    auto answerWith = [](bool accept) {
        testsupport::contestarLaProxima([accept](QWidget&) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* calendar = dialog->findChild<QCalendarWidget*>();
            ASSERT_NE(calendar, nullptr);
            EXPECT_EQ(calendar->selectedDate(), QDate(2024, 2, 3));
            calendar->setSelectedDate(QDate(2024, 2, 20));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    QString date = "03/02/2024";
    answerWith(false);
    EXPECT_FALSE(util().MostrarCalendario(date));
    EXPECT_EQ(date, "03/02/2024");
    answerWith(true);
    EXPECT_TRUE(util().MostrarCalendario(date));
    EXPECT_EQ(date, "20/02/2024");
}

TEST(QinWUtilWindows, WaitCursorDoesNotStack) {
    util().CursorEspera(true);
    util().CursorEspera(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    util().CursorEspera(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    util().CursorEspera(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QinWUtilWindows, PrepararFormularioCentresTheForm) {
    QWidget form;
    form.resize(300, 200);
    form.move(0, 0);
    util().PrepararFormulario(&form, 0);
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(form.frameGeometry().center().y() - screen.center().y()), 1);
    util().PrepararFormulario(nullptr);
}

} // namespace
