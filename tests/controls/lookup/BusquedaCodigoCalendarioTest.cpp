/*
 * Tests the date side of the lookup box. ClsDatosOk applies masked dd/mm/yyyy entry to a line edit
 * tagged Fecha and consumes a key by setting its code to 0. In calendar mode a clock fixed at 20
 * November 2024 picks the opening month, and the 42 day buttons show the almanaque grid. Clicking
 * a day writes the date into the text, while a double click or Enter delivers it to the host.
 */
#include "controls/lookup/Almanaque.h"

#include "Anfitrion.h"
#include "platform/core/Clock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

// A host's own date box tagged FECHA, fed key by key.
class Mascara : public ::testing::Test {
protected:
    Mascara() {
        // The mask acts only when Tag reads Fecha; 10 is the length of dd/mm/yyyy.
        caja_.setProperty("Tag", "Fecha");
        caja_.setMaxLength(10);
    }
    // Returns the key code left after the box's masked entry.
    qint16 tecla(qint16 k) {
        // ClsDatosOk changes k in place, so the value returned shows whether the key was consumed
        // (0) or passed through.
        anfitrion_.caja.ClsDatosOk(&caja_, k);
        return k;
    }
    testsupport::Anfitrion anfitrion_;
    QLineEdit caja_;
};

TEST_F(Mascara, OchoDigitosLlenanDiaMesYAnioSaltandoLasBarras) {
    caja_.setText("  /  /    ");
    caja_.setCursorPosition(0);
    // Each digit fills the next blank and the slashes are skipped. Once the box is full, any other
    // character is swallowed and the text is left unchanged.
    for (char c : std::string("15032024")) EXPECT_EQ(tecla(qint16(c)), 0);
    EXPECT_EQ(caja_.text(), "15/03/2024");
    EXPECT_EQ(caja_.cursorPosition(), 0);
    EXPECT_EQ(tecla('x'), 0);
    EXPECT_EQ(caja_.text(), "15/03/2024");
}

TEST_F(Mascara, BorrarTrasLaSegundaBarraBlanqueaElUltimoDigitoDelMes) {
    caja_.setText("15/03/2024");
    caja_.setCursorPosition(6);
    // Backspace (8) right after the second slash blanks the month's second digit at position 4 and
    // leaves the cursor there.
    EXPECT_EQ(tecla(8), 0);
    EXPECT_EQ(caja_.text(), "15/0 /2024");
    EXPECT_EQ(caja_.cursorPosition(), 4);
}

TEST_F(Mascara, EnterVaciaLoQueNoEsFecha) {
    caja_.setText("32/13/2024");
    // Enter (13) clears a text that is not a valid date (day 32, month 13), and leaves a valid one
    // as it was.
    EXPECT_EQ(tecla(13), 0);
    EXPECT_EQ(caja_.text(), "");
    caja_.setText("05/03/2024");
    EXPECT_EQ(tecla(13), 0);
    EXPECT_EQ(caja_.text(), "05/03/2024");
}

TEST_F(Mascara, TextoCortoOSinEtiquetaDejaPasarLaTecla) {
    caja_.setText("12/0");
    caja_.setCursorPosition(4);
    // With fewer than 10 characters, or with another tag, the mask does nothing and the key comes
    // back unchanged.
    EXPECT_EQ(tecla('5'), '5');
    EXPECT_EQ(caja_.text(), "12/0");
    caja_.setProperty("Tag", "V_TA_Rubros");
    caja_.setText("  /  /    ");
    EXPECT_EQ(tecla('x'), 'x');
}

// The box itself in calendar mode.
class Calendario : public ::testing::Test {
protected:
    Calendario() {
        core::setClock([] { return QDateTime(QDate(2024, 11, 20), QTime(10, 0)); });
    }
    ~Calendario() override { core::setClock({}); }

    int celdaDe(const QString& caption) {
        // Returns -1 when no cell shows the caption; elegida likewise returns -1 when no cell is
        // checked.
        for (int i = 0; i < 42; ++i)
            if (h_.dia(i)->text() == caption) return i;
        return -1;
    }
    int elegida() {
        for (int i = 0; i < 42; ++i)
            if (h_.dia(i)->isChecked()) return i;
        return -1;
    }
    void elegirMes(int indice) {
        h_.mes()->setCurrentIndex(indice);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's choice would emit it.
        emit h_.mes()->activated(indice);
    }

    testsupport::Anfitrion h_;
};

TEST_F(Calendario, AbreEnElMesDeHoyConHoyElegido) {
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("FECHA")));
    EXPECT_FALSE(h_.calendario()->isHidden());
    EXPECT_TRUE(h_.lista()->isHidden());
    EXPECT_EQ(h_.mes()->currentText(), "Noviembre");
    EXPECT_EQ(h_.anio()->currentText(), "2024");
    EXPECT_EQ(h_.mes()->count(), 12);
    EXPECT_EQ(h_.anio()->count(), 120);
    // 1 November 2024 falls in column 5, so cell 6 is Saturday 2 and red, and cell 8 is Monday 4
    // and blue.
    EXPECT_EQ(h_.dia(5)->text(), "1"); // 1 November 2024 is a Friday
    EXPECT_EQ(elegida(), celdaDe("20"));
    EXPECT_EQ(h_.dia(6)->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(h_.dia(8)->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    EXPECT_FALSE(h_.dia(0)->isEnabled());
    // IndCaption gives 0 for a caption that no cell shows.
    EXPECT_EQ(h_.caja.IndCaption(31), 0); // November has 30 days
    EXPECT_EQ(h_.eventos, 0);
}

TEST_F(Calendario, UnaFechaInicialAbreSuMes) {
    // Buscar, set before BusquedaDisponible, picks the opening date. 1 August 2023 is in column 2,
    // so the 15th lands in cell 16.
    h_.caja.Buscar = "15/08/2023";
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("fecha")));
    EXPECT_EQ(h_.mes()->currentText(), "Agosto");
    EXPECT_EQ(h_.anio()->currentText(), "2023");
    EXPECT_EQ(h_.texto()->text(), "15/08/2023");
    EXPECT_EQ(h_.dia(16)->text(), "15");
    EXPECT_EQ(elegida(), 16);
}

TEST_F(Calendario, ClicEnUnDiaEscribeLaFechaYDobleClicLaEntrega) {
    h_.caja.BusquedaDisponible(QStringLiteral("FECHA"));
    elegirMes(2); // Marzo
    EXPECT_EQ(h_.dia(5)->text(), "1");
    EXPECT_EQ(elegida(), -1); // a new month has no day chosen
    QTest::mouseClick(h_.dia(celdaDe("5")), Qt::LeftButton);
    // A click writes the date with the month unpadded and raises no event; the double click below
    // delivers "12/11/2024" and hides the calendar.
    EXPECT_EQ(h_.texto()->text(), "05/3/2024");
    EXPECT_EQ(elegida(), celdaDe("5"));
    EXPECT_EQ(h_.eventos, 0);

    elegirMes(10); // Noviembre
    QTest::mouseDClick(h_.dia(celdaDe("12")), Qt::LeftButton);
    EXPECT_EQ(h_.codigos, QStringList{"12/11/2024"});
    EXPECT_TRUE(h_.calendario()->isHidden());
}

TEST_F(Calendario, EnterEnUnDiaEntregaLaFecha) {
    h_.caja.Buscar = "03/02/2024";
    h_.caja.BusquedaDisponible(QStringLiteral("FECHA"));
    QTest::keyClick(h_.dia(celdaDe("3")), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"03/02/2024"});
}

TEST_F(Calendario, LaCajaTeclaLaFechaEnSuMascara) {
    h_.caja.BusquedaDisponible(QStringLiteral("FECHA"));
    h_.texto()->setText("  /  /    ");
    h_.texto()->setCursorPosition(0);
    // The stray 'x' is swallowed. The typed date moves the calendar to March and checks the 15th.
    QTest::keyClicks(h_.texto(), "1503x2024");
    EXPECT_EQ(h_.texto()->text(), "15/03/2024");
    EXPECT_EQ(h_.mes()->currentText(), "Marzo");
    EXPECT_EQ(elegida(), celdaDe("15"));
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"15/03/2024"});
}

} // namespace
} // namespace kv::busqueda
