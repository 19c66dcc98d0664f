#include "controls/lookup/Almanaque.h"

#include "Anfitrion.h"
#include "platform/core/Clock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

using Color = CeldaDia::Color;

// Each cell as "caption:colour", colour b blue, r red, n black (disabled).
QStringList comoTexto(const Celdas& celdas) {
    QStringList r;
    for (const CeldaDia& c : celdas) {
        const char color = c.color == Color::Azul ? 'b' : c.color == Color::Rojo ? 'r' : 'n';
        r << c.caption + ':' + color;
        EXPECT_EQ(c.habilitada, c.caption != ".");
    }
    return r;
}

TEST(Almanaque, LaGrillaDeUnMes) {
    struct {
        int mes, año;
        const char* semanas[6];
    } casos[] = {
        {3, 2024,
         {".:n .:n .:n .:n .:n 1:b 2:r", "3:r 4:b 5:b 6:b 7:b 8:b 9:r", "10:r 11:b 12:b 13:b 14:b 15:b 16:r",
          "17:r 18:b 19:b 20:b 21:b 22:b 23:r", "24:r 25:b 26:b 27:b 28:b 29:b 30:r", "31:r .:n .:n .:n .:n .:n .:n"}},
        {2, 2024,
         {".:n .:n .:n .:n 1:b 2:b 3:r", "4:r 5:b 6:b 7:b 8:b 9:b 10:r", "11:r 12:b 13:b 14:b 15:b 16:b 17:r",
          "18:r 19:b 20:b 21:b 22:b 23:b 24:r", "25:r 26:b 27:b 28:b 29:b .:n .:n", ".:n .:n .:n .:n .:n .:n .:n"}},
        // A month that begins on a Sunday.
        {9, 2024,
         {"1:r 2:b 3:b 4:b 5:b 6:b 7:r", "8:r 9:b 10:b 11:b 12:b 13:b 14:r", "15:r 16:b 17:b 18:b 19:b 20:b 21:r",
          "22:r 23:b 24:b 25:b 26:b 27:b 28:r", "29:r 30:b .:n .:n .:n .:n .:n", ".:n .:n .:n .:n .:n .:n .:n"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.año));
        const std::optional<Celdas> celdas = almanaque(c.mes, c.año);
        ASSERT_TRUE(celdas);
        const QStringList todas = comoTexto(*celdas);
        for (int semana = 0; semana < 6; ++semana)
            EXPECT_EQ(todas.mid(semana * 7, 7).join(' '), QString::fromUtf8(c.semanas[semana])) << "semana " << semana;
    }
    EXPECT_FALSE(almanaque(0, 2024));
    EXPECT_FALSE(almanaque(13, 2024));
}

TEST(Almanaque, DiasDelMesYNombres) {
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2023), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 1900), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2000), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(12, 2023), 31);
    EXPECT_EQ(CantidadDeDiasDelmes(4, 2023), 30);
    EXPECT_EQ(NombreMes(1), "Enero");
    EXPECT_EQ(NombreMes(9), "Septiembre");
    EXPECT_EQ(NombreMes(13), "");
    EXPECT_EQ(NombreMes(0), "");
    EXPECT_EQ(Nromes("marzo"), 3);
    EXPECT_EQ(Nromes("DICIEMBRE"), 12);
    EXPECT_EQ(Nromes("Marz"), 0);
}

// A host's own date box tagged FECHA, fed key by key.
class Mascara : public ::testing::Test {
protected:
    Mascara() {
        caja_.setProperty("Tag", "Fecha");
        caja_.setMaxLength(10);
    }
    // Returns the key code left after the box's masked entry.
    qint16 tecla(qint16 k) {
        anfitrion_.caja.ClsDatosOk(&caja_, k);
        return k;
    }
    testsupport::Anfitrion anfitrion_;
    QLineEdit caja_;
};

TEST_F(Mascara, OchoDigitosLlenanDiaMesYAñoSaltandoLasBarras) {
    caja_.setText("  /  /    ");
    caja_.setCursorPosition(0);
    for (char c : std::string("15032024")) EXPECT_EQ(tecla(qint16(c)), 0);
    EXPECT_EQ(caja_.text(), "15/03/2024");
    EXPECT_EQ(caja_.cursorPosition(), 0);
    EXPECT_EQ(tecla('x'), 0);
    EXPECT_EQ(caja_.text(), "15/03/2024");
}

TEST_F(Mascara, BorrarTrasLaSegundaBarraBlanqueaElUltimoDigitoDelMes) {
    caja_.setText("15/03/2024");
    caja_.setCursorPosition(6);
    EXPECT_EQ(tecla(8), 0);
    EXPECT_EQ(caja_.text(), "15/0 /2024");
    EXPECT_EQ(caja_.cursorPosition(), 4);
}

TEST_F(Mascara, EnterVaciaLoQueNoEsFecha) {
    caja_.setText("32/13/2024");
    EXPECT_EQ(tecla(13), 0);
    EXPECT_EQ(caja_.text(), "");
    caja_.setText("05/03/2024");
    EXPECT_EQ(tecla(13), 0);
    EXPECT_EQ(caja_.text(), "05/03/2024");
}

TEST_F(Mascara, TextoCortoOSinEtiquetaDejaPasarLaTecla) {
    caja_.setText("12/0");
    caja_.setCursorPosition(4);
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
        emit h_.mes()->activated(indice);
    }

    testsupport::Anfitrion h_;
};

TEST_F(Calendario, AbreEnElMesDeHoyConHoyElegido) {
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("FECHA")));
    EXPECT_FALSE(h_.calendario()->isHidden());
    EXPECT_TRUE(h_.lista()->isHidden());
    EXPECT_EQ(h_.mes()->currentText(), "Noviembre");
    EXPECT_EQ(h_.año()->currentText(), "2024");
    EXPECT_EQ(h_.mes()->count(), 12);
    EXPECT_EQ(h_.año()->count(), 120);
    EXPECT_EQ(h_.dia(5)->text(), "1");  // 1 November 2024 is a Friday
    EXPECT_EQ(elegida(), celdaDe("20"));
    EXPECT_EQ(h_.dia(6)->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(h_.dia(8)->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    EXPECT_FALSE(h_.dia(0)->isEnabled());
    EXPECT_EQ(h_.caja.IndCaption(31), 0);  // November has 30 days
    EXPECT_EQ(h_.eventos, 0);
}

TEST_F(Calendario, UnaFechaInicialAbreSuMes) {
    h_.caja.Buscar = "15/08/2023";
    EXPECT_TRUE(h_.caja.BusquedaDisponible(QStringLiteral("fecha")));
    EXPECT_EQ(h_.mes()->currentText(), "Agosto");
    EXPECT_EQ(h_.año()->currentText(), "2023");
    EXPECT_EQ(h_.texto()->text(), "15/08/2023");
    EXPECT_EQ(h_.dia(16)->text(), "15");
    EXPECT_EQ(elegida(), 16);
}

TEST_F(Calendario, ClicEnUnDiaEscribeLaFechaYDobleClicLaEntrega) {
    h_.caja.BusquedaDisponible(QStringLiteral("FECHA"));
    elegirMes(2);  // Marzo
    EXPECT_EQ(h_.dia(5)->text(), "1");
    EXPECT_EQ(elegida(), -1);  // a new month has no day chosen
    QTest::mouseClick(h_.dia(celdaDe("5")), Qt::LeftButton);
    EXPECT_EQ(h_.texto()->text(), "05/3/2024");
    EXPECT_EQ(elegida(), celdaDe("5"));
    EXPECT_EQ(h_.eventos, 0);

    elegirMes(10);  // Noviembre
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
    QTest::keyClicks(h_.texto(), "1503x2024");
    EXPECT_EQ(h_.texto()->text(), "15/03/2024");
    EXPECT_EQ(h_.mes()->currentText(), "Marzo");
    EXPECT_EQ(elegida(), celdaDe("15"));
    QTest::keyClick(h_.texto(), Qt::Key_Return);
    EXPECT_EQ(h_.codigos, QStringList{"15/03/2024"});
}

}  // namespace
}  // namespace kv::busqueda

namespace kv::busqueda {
namespace {

TEST(Acomodo, LaCajaYLasImagenesOcupanElAnchoYLaListaElResto) {
    testsupport::Anfitrion h;
    h.caja.resize(400, 300);
    QLineEdit* texto = h.texto();
    QToolButton* ok = h.imagen("IMGOK");
    QToolButton* mas = h.imagen("imgMas");
    QToolButton* x = h.imagen("ImgX");
    // The add image keeps its room while hidden.
    EXPECT_TRUE(mas->isHidden());
    EXPECT_EQ(texto->width(), 400 - (ok->width() + mas->width() + x->width() + 7));
    EXPECT_EQ(ok->x(), texto->width() + 1);
    EXPECT_EQ(mas->x(), ok->x() + ok->width() + 1);
    EXPECT_EQ(x->x(), mas->x() + mas->width() + 1);
    EXPECT_EQ(h.lista()->geometry(), QRect(1, texto->height() + 1, 397, 300));
    EXPECT_FALSE(h.lista()->isHidden());

    // As a date box the control takes the calendar's size and hides the list.
    h.caja.BusquedaDisponible(QStringLiteral("Fecha"));
    h.caja.resize(410, 310);
    EXPECT_EQ(h.caja.size(), QSize(h.calendario()->width(), h.calendario()->height() + texto->height()));
    EXPECT_TRUE(h.lista()->isHidden());
    EXPECT_FALSE(h.calendario()->isHidden());
    // Back to a table: the calendar goes at the next resize.
    h.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    h.caja.resize(300, 200);
    EXPECT_TRUE(h.calendario()->isHidden());
    EXPECT_FALSE(h.lista()->isHidden());
}

}  // namespace
}  // namespace kv::busqueda
