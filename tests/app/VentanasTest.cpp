// Every window of the program on a 1366x768 screen (the offscreen platform set up so by this test's
// environment): it opens with its frame inside the screen, centred, with no button beyond the screen's
// edge, and keeps its size while its content changes.

#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "app/frmAcceso.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmDir.h"
#include "images/FrmMPMasUsados.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "online/frmConfigPoint.h"
#include "platform/qinw/LookupDialog.h"
#include "platform/qinw/LookupRows.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/ProgramDb.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

class VentanasTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    VentanasTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
    }

    // Shows the window and checks where it opened.
    void cabe(QWidget& w) {
        w.show();
        QApplication::processEvents();
        const QString nombre = w.objectName();
        ASSERT_EQ(w.screen()->geometry().size(), QSize(1366, 768)) << "the test's screen";
        const QRect pantalla = w.screen()->availableGeometry();
        const QRect conMarco = w.geometry().marginsAdded(ui::frameOf(w));
        EXPECT_TRUE(pantalla.contains(conMarco))
            << nombre.toStdString() << " opens at " << conMarco.x() << "," << conMarco.y() << " "
            << conMarco.width() << "x" << conMarco.height();
        const QPoint desvio = conMarco.center() - pantalla.center();
        EXPECT_LE(desvio.manhattanLength(), 2) << nombre.toStdString() << " is not centred";
        botonesEnPantalla(w);
    }

    // Buttons inside a scrolled page may lie beyond the page's edge; the others are all on the screen.
    static void botonesEnPantalla(QWidget& w) {
        const QRect pantalla = w.screen()->geometry();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->window() != &w) continue;
            bool desplazado = false;
            for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p)) desplazado = true;
            if (desplazado) continue;
            const QRect lugar(b->mapToGlobal(QPoint()), b->size());
            EXPECT_TRUE(pantalla.contains(lugar))
                << w.objectName().toStdString() << ": " << b->objectName().toStdString() << " "
                << b->text().toStdString();
        }
    }
};

TEST_F(VentanasTest, FormularioDeConfiguracion) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    cabe(frm);
}

TEST_F(VentanasTest, AsistenteConSusSeisPaginas) {
    wizard::FrmAsistenteConfig asistente;
    asistente.Form_Load();
    cabe(asistente);
    const QSize tamano = asistente.size();
    for (int i = 0; i < asistente.TabAsistente->count(); ++i) {
        asistente.TabAsistente->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(asistente.size(), tamano) << "page " << i;
        botonesEnPantalla(asistente);
    }
}

TEST_F(VentanasTest, EditorAvanzadoConSuListaALoAlto) {
    settings::FrmConfigAvanzado avanzado;
    avanzado.Form_Load();
    cabe(avanzado);
    const int alto = avanzado.LstCfg->sizeHintForRow(0);
    ASSERT_GT(alto, 0);
    EXPECT_GE(avanzado.LstCfg->viewport()->height() / alto, 15) << "rows shown";
}

TEST_F(VentanasTest, TrabajosProgramadosNoCambiaDeTamanoAlElegir) {
    FrmTareasProgrmadas trabajos;
    trabajos.Form_Load();
    cabe(trabajos);
    const QSize tamano = trabajos.size();
    for (QPushButton* b : trabajos.OptJobProg) {
        b->click();
        QApplication::processEvents();
        EXPECT_EQ(trabajos.size(), tamano) << b->text().toStdString();
    }
}

TEST_F(VentanasTest, SegundoPuesto) {
    FrmSegundaPcFCE f;
    f.Form_Load();
    cabe(f);
}

TEST_F(VentanasTest, AplicacionDeIngresos) {
    frmConfigAppIngresos f;
    cabe(f);
}

TEST_F(VentanasTest, TerminalesDePago) {
    frmConfigPoint f;
    cabe(f);
}

TEST_F(VentanasTest, MediosDePagoMasUsados) {
    images::FrmMPMasUsados f;
    cabe(f);
}

TEST_F(VentanasTest, AsistenteDeEjercicios) {
    accounting::WizEjercicio w;
    w.Form_Load();
    cabe(w);
}

TEST_F(VentanasTest, Acceso) {
    frmAcceso f;
    cabe(f);
}

TEST_F(VentanasTest, SelectorDeCarpetas) {
    images::FrmDir f;
    cabe(f);
}

TEST_F(VentanasTest, Consulta) {
    qinw::LookupRows filas;
    std::vector<QStringList> datos;
    for (int i = 0; i < 200; ++i) datos.push_back({QStringLiteral("Cuenta %1").arg(i), QString::number(i)});
    filas.setData({QStringLiteral("Descripcion"), QStringLiteral("Codigo")}, datos);
    qinw::LookupDialog f(filas, QStringLiteral("CUENTAS"));
    cabe(f);
}

} // namespace
