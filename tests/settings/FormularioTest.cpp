// The settings form built from the catalogue: the bound controls and their properties, the walking
// order, the option rules on every change of a check box, the grids the load relies on, the windows
// the form opens, and the picture helpers.

#include "einvoice/FrmSegundaPcFCE.h"
#include "images/FrmMPMasUsados.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Imagenes.h"
#include "settings/SettingsCatalogue.h"
#include "support/Entorno.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using namespace settings;

namespace {

QString texto(const QString& s) { return s; }

class FormularioTest : public ::testing::Test {
protected:
    FormularioConfiguracion f;
};

TEST_F(FormularioTest, CadaFilaDelCatalogoEsUnControlConSusPropiedades) {
    const auto& catalogo = settingsCatalogue();
    int textos = 0, casillas = 0, puestos = 0, combos = 0, ricos = 0;
    QList<QWidget*> enlazados;
    for (QWidget* w : f.controlesEnOrden())
        if (f.entrada(w)) enlazados << w;
    ASSERT_EQ(enlazados.size(), qsizetype(catalogo.size()));

    for (size_t i = 0; i < catalogo.size(); ++i) {
        const CatalogueEntry& e = catalogo[i];
        QWidget* w = enlazados[qsizetype(i)];
        SCOPED_TRACE(e.key.toStdString() + " / " + e.tag.toStdString());
        EXPECT_EQ(f.entrada(w), &e) << "definition order";
        EXPECT_EQ(w->property("DataField").toString(), e.key);
        EXPECT_EQ(w->property("Tag").toString(), e.tag);
        EXPECT_EQ(w->property("Numerico").toBool(), e.numeric);
        // Declared, not dynamic: the form sets and reads them for every control at each start.
        EXPECT_TRUE(w->dynamicPropertyNames().isEmpty());
        EXPECT_FALSE(w->objectName().isEmpty());
        const int indice = w->property("Index").toInt();
        switch (e.kind) {
            case ControlKind::TextBox: {
                ++textos;
                auto* caja = qobject_cast<QLineEdit*>(w);
                ASSERT_TRUE(caja);
                EXPECT_EQ(f.txtfields.value(indice), caja);
                EXPECT_EQ(caja->echoMode() == QLineEdit::Password, e.masked);
                EXPECT_EQ(caja->text(), e.designText);
                break;
            }
            case ControlKind::CheckBox:
                if (e.isWorkstation()) {
                    ++puestos;
                    EXPECT_EQ(f.ChkPuesto.value(indice), w);
                    EXPECT_EQ(f.chkPuesto(e.tag), w);
                } else {
                    ++casillas;
                    EXPECT_EQ(f.ChkFields.value(indice), w);
                }
                break;
            case ControlKind::ComboBox:
                ++combos;
                EXPECT_EQ(f.combos.value(indice), w);
                break;
            case ControlKind::RichText:
                ++ricos;
                EXPECT_EQ(f.txtfields2.value(indice), w);
                break;
        }
        // A control on no inner tab is loaded and saved but never shown.
        EXPECT_EQ(w->isHidden(), e.hidden);
    }
    EXPECT_EQ(textos, f.txtfields.size());
    EXPECT_EQ(casillas, f.ChkFields.size());
    EXPECT_EQ(puestos, f.ChkPuesto.size());
    EXPECT_EQ(combos, f.combos.size());
    EXPECT_EQ(ricos, f.txtfields2.size());
}

TEST_F(FormularioTest, LosContenedoresVanAntesQueLoQueContienen) {
    const QList<QWidget*> orden = f.controlesEnOrden();
    const QSet<QWidget*> enLista(orden.begin(), orden.end());
    EXPECT_EQ(enLista.size(), orden.size()) << "each control once";
    QSet<QWidget*> vistos;
    for (QWidget* w : orden) {
        for (QWidget* p = w->parentWidget(); p && p != &f; p = p->parentWidget()) {
            if (enLista.contains(p)) {
                EXPECT_TRUE(vistos.contains(p)) << w->objectName().toStdString();
            }
        }
        vistos.insert(w);
    }
}

TEST_F(FormularioTest, ControlesConNombrePropio) {
    EXPECT_EQ(f.TxtCtaCaja, f.txt("CUENTA_CAJA"));
    EXPECT_EQ(f.TxtCtaCaja->objectName(), texto("TxtCtaCaja"));
    ASSERT_EQ(f.TxtBilletes.size(), 12);
    ASSERT_EQ(f.TxtCantidad.size(), 12);
    EXPECT_EQ(f.TxtCantidad[11]->property("DataField").toString(), texto("Cantidad"));
    EXPECT_EQ(f.cboIBXTC->objectName(), texto("cboIBXTC"));
    EXPECT_EQ(f.cboIBXTC->count(), 3);
    EXPECT_EQ(f.cboIBXTC->currentIndex(), -1);
    EXPECT_EQ(f.CmbImportaMov, f.cbo("importamov"));
    EXPECT_EQ(f.ChkCerrado, f.chkPuesto("EJERCICIO_CERRADO"));
    EXPECT_EQ(f.rtf("TPV_MENSAJECAJERO"), f.txtfields2[2]);
    EXPECT_EQ(f.rtf("OBS_ENC"), f.txtfields2[0]);
    // The visible stock-difference boxes are the ones on "Compras" > "Otros"; their twins are hidden.
    ASSERT_EQ(f.controlesDeClave("CuentaDifMercaderia").size(), 2);
    EXPECT_FALSE(f.TxtCtaDifMercaderia->isHidden());
    EXPECT_TRUE(f.controlesDeClave("CuentaDifMercaderia")[1]->isHidden());
    EXPECT_FALSE(f.TxtCtaDifMercaderiaIVA->isHidden());
    EXPECT_EQ(f.controlesDeClave("CONVIERTE_AUTO_FPFC_CIERRE").size(), 2);
}

// The texts beside the reports grid and above the purchase imputations grid.
TEST_F(FormularioTest, TextosJuntoALasGrillasDeReportesYCompras) {
    EXPECT_EQ(f.chk("ReportesPorPCUsuario")->text(),
              texto("Si marca esta opcion los cambios no afectarán a otros usuario y/o terminales."));
    EXPECT_EQ(f.chk("ReportesPorPCUsuario")->parentWidget(), f.MSFlexGrid1->parentWidget());
    const auto* titulo = f.findChild<QLabel*>(QStringLiteral("LblImputacionCompras"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), texto("Imputación de Cuentas de Compras"));
    EXPECT_EQ(titulo->parentWidget(), f.MSFlexGrid5->parentWidget());
    const QList<QWidget*> orden = titulo->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(orden.indexOf(const_cast<QLabel*>(titulo)) + 1, orden.indexOf(f.MSFlexGrid5));
}

TEST_F(FormularioTest, PestanasDelFormulario) {
    ASSERT_EQ(f.SSTab1->count(), 17);
    EXPECT_EQ(f.SSTab1->tabText(1), texto("Gestión Contable"));
    EXPECT_EQ(f.SSTab1->tabText(16), texto("Produccion"));
    ASSERT_EQ(f.SSTab8->count(), 4);
    EXPECT_EQ(f.SSTab8->tabText(3), texto("FC Electronica"));
    EXPECT_EQ(f.tabInterno(9)->tabText(1), texto("Opciones "));
    EXPECT_EQ(f.tabInterno(7), nullptr);
    f.setTabEmpresaVisible(3, false);
    EXPECT_FALSE(f.tabEmpresaVisible(3));
    EXPECT_EQ(f.CmdAceptar->text(), texto("&Aceptar"));
    EXPECT_EQ(f.cmdCancelar->text(), texto("&Cancelar"));
    EXPECT_EQ(f.cmdAsisitente->text(), texto("Asistente"));
    EXPECT_EQ(f.CmdAvanzado->text(), texto("Avanzado"));
}

// The option rules hear every change of a box, whether code or a click made it: of the two exclusive
// offers, checking one unchecks the other.
TEST_F(FormularioTest, UnaCasillaCambiadaPorCodigoAplicaLasReglasComoUnClic) {
    QCheckBox* descuento = f.chk("OfertaPorDescuento");
    QCheckBox* cantidad = f.chk("OfertaCantidadPrecioUnitario");
    cantidad->setChecked(true);
    descuento->setChecked(true);
    EXPECT_FALSE(cantidad->isChecked());
    f.show();
    for (int t = 0; t < f.SSTab1->count(); ++t)
        if (f.SSTab1->widget(t)->isAncestorOf(cantidad)) f.SSTab1->setCurrentIndex(t);
    QTest::mouseClick(cantidad, Qt::LeftButton, {}, QPoint(5, cantidad->height() / 2));
    EXPECT_TRUE(cantidad->isChecked());
    EXPECT_FALSE(descuento->isChecked());
}

TEST_F(FormularioTest, LasGrillasQuedanConTitulosYUnaFilaVacia) {
    f.MSFlexGrid4->setRowCount(5);
    InicializaGrids(f);
    for (QTableWidget* grilla : {f.MSFlexGrid6, f.MSFlexGrid4, f.MSFlexGrid2, f.MSFlexGrid3, f.MSFlexGrid5}) {
        SCOPED_TRACE(grilla->objectName().toStdString());
        EXPECT_EQ(grilla->rowCount(), 2);
        EXPECT_EQ(grilla->item(1, 0), nullptr);
    }
    EXPECT_EQ(f.MSFlexGrid4->item(0, 1)->text(), texto("Descripción"));
    EXPECT_EQ(f.MSFlexGrid3->columnCount(), 3);
    EXPECT_EQ(f.MSFlexGrid6->item(0, 0)->text(), texto("Nombre"));
}

TEST_F(FormularioTest, QuitarElFondoVaciaAmbasRutas) {
    f.RutaFondo = "C:\\fondos\\viejo.jpg";
    f.quitarFondo();
    EXPECT_TRUE(f.RutaFondo.isEmpty());
    EXPECT_TRUE(f.RutaFondoNueva.isEmpty());
}

// The launch buttons sit on their tabs.
TEST_F(FormularioTest, BotonesDeLasPestanas) {
    const struct {
        QPushButton* boton;
        const char* texto;
        int tab;
    } casos[] = {
        {f.CmdConsulta, "F5 Consultar", 16},
        {f.CmdEscaneo, "Configuración Escaneo", 16},
        {f.CmdAsignarMPMasUsados, "Configurar Medios de Pago mas usados e imagenes", 4},
        {f.cmdConfigIngresos, "Configuracion APP Ingresos", 9},
    };
    for (const auto& c : casos) {
        ASSERT_NE(c.boton, nullptr) << c.texto;
        EXPECT_EQ(c.boton->text(), QString::fromUtf8(c.texto));
        EXPECT_TRUE(f.SSTab1->widget(c.tab)->isAncestorOf(c.boton)) << c.texto;
    }
}

// The windows the form opens itself, on a demo database: each button and tab opens its form, modal or
// not as the form is used; "FC Electronica" then goes back to "Datos" and other tabs open nothing.
class VentanasDelFormulario : public testsupport::ProgramDb {
protected:
    // The modal window the action opened ("" when none), closed again.
    static QString modalAbierto(const std::function<void()>& accion) {
        QString abierto;
        const testsupport::Contestador contestador([&abierto](QWidget&) {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                abierto = modal->objectName();
                modal->close();
            }
        });
        accion();
        QApplication::processEvents();
        return abierto;
    }
    // The top-level windows of the class now shown.
    template <class W>
    static QList<W*> abiertas() {
        QList<W*> ventanas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<W*>(w); v && v->isVisible()) ventanas << v;
        return ventanas;
    }

    FormularioConfiguracion f;
};

TEST_F(VentanasDelFormulario, BotonesYPestanasAbrenSusFormularios) {
    EXPECT_EQ(modalAbierto([&] { f.cmdConfigIngresos->click(); }), "frmConfigAppIngresos");
    EXPECT_EQ(modalAbierto([&] { f.SSTab1->setCurrentIndex(15); }), "FrmTareasProgrmadas");
    EXPECT_EQ(modalAbierto([&] { f.SSTab1->setCurrentIndex(13); }), "");

    f.CmdAsignarMPMasUsados->click();
    const auto medios = abiertas<images::FrmMPMasUsados>();
    ASSERT_EQ(medios.size(), 1);
    EXPECT_EQ(medios[0]->parentWidget(), nullptr) << "a window of its own";
    medios[0]->close();

    f.SSTab8->setCurrentIndex(1);
    EXPECT_TRUE(f.findChildren<kv::FrmSegundaPcFCE*>().isEmpty());
    f.SSTab8->setCurrentIndex(3);
    const auto segunda = f.findChildren<kv::FrmSegundaPcFCE*>();
    ASSERT_EQ(segunda.size(), 1);
    EXPECT_TRUE(segunda[0]->isVisible());
    EXPECT_FALSE(segunda[0]->isModal());
    EXPECT_EQ(f.SSTab8->currentIndex(), 0);
    segunda[0]->close();
}

} // namespace

namespace {

// The caption shown beside a control: the label whose buddy it is.
QLabel* etiquetaDe(QWidget* control) {
    for (QLabel* l : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == control) return l;
    return nullptr;
}

// The scrolling page that the tab control shows now, inner tabs followed down.
QScrollArea* paginaVisible(QTabWidget* tabs) {
    QWidget* actual = tabs->currentWidget();
    if (auto* interno = actual->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly))
        return paginaVisible(interno);
    return actual->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// At the window's first size every page fits its width: no sideways scrolling, no control beyond the
// right edge, captions wrapped instead.
TEST_F(FormularioTest, CadaPaginaCabeEnElAnchoInicial) {
    const QSignalBlocker sinPasos1(f.SSTab1);
    const QSignalBlocker sinPasos8(f.SSTab8);
    f.resize(kAnchoInicial, kAltoInicial);
    f.show();
    int paginas = 0;
    for (int t = 0; t < f.SSTab1->count(); ++t) {
        f.SSTab1->setCurrentIndex(t);
        QTabWidget* interno = f.tabInterno(t);
        const int internas = interno ? interno->count() : 1;
        for (int i = 0; i < internas; ++i) {
            if (interno) {
                interno->setTabVisible(i, true);
                interno->setCurrentIndex(i);
            }
            QApplication::processEvents();
            QScrollArea* pagina = paginaVisible(f.SSTab1);
            if (!pagina) continue; // "FC Electronica" holds nothing
            const QString donde = f.SSTab1->tabText(t) + (interno ? u'>' + interno->tabText(i) : QString());
            ++paginas;
            QWidget* vista = pagina->viewport();
            EXPECT_EQ(pagina->horizontalScrollBar()->maximum(), 0) << donde.toStdString();
            for (QWidget* w : pagina->widget()->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                const int derecha = w->mapTo(vista, QPoint(w->width(), 0)).x();
                EXPECT_LE(derecha, vista->width())
                    << donde.toStdString() << ": " << w->metaObject()->className() << " "
                    << w->objectName().toStdString() << " "
                    << w->property("DataField").toString().toStdString();
            }
        }
    }
    EXPECT_EQ(paginas, 33);
}

TEST_F(FormularioTest, CadaControlEnlazadoMuestraSuClave) {
    EXPECT_EQ(f.txt(QStringLiteral("MaxDto"))->toolTip(), QStringLiteral("MaxDto (VENTAS-FACTURACION)"));
    EXPECT_EQ(f.chk(QStringLiteral("AgenteDePercepcionIVA"))->toolTip(),
              QStringLiteral("AgenteDePercepcionIVA"));
    EXPECT_EQ(f.chkPuesto(QStringLiteral("USACCOSTO"))->toolTip(),
              QStringLiteral("USACCOSTO (INI del puesto)"));
    auto* etiqueta = etiquetaDe(f.txt(QStringLiteral("CUIT")));
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("CUIT"));
    EXPECT_EQ(etiqueta->toolTip(), QStringLiteral("CUIT"));

    // The writing-mode box: the form's text beside it and its own.
    QCheckBox* modo = f.chkPuesto(QStringLiteral("ESCRIBE_SOLO_MAYUSCULAS"));
    EXPECT_EQ(modo->text(), QStringLiteral("Mayúsculas/Minúsculas"));
    auto* alLado = etiquetaDe(modo);
    ASSERT_NE(alLado, nullptr);
    EXPECT_EQ(alLado->text(), QStringLiteral("Modo de Escritura"));
}

// A long caption wraps inside its cell, and a click on its last line still checks the box.
TEST_F(FormularioTest, LasCasillasDeTextoLargoSeAjustanYResponden) {
    const QSignalBlocker sinPasos(f.SSTab1);
    f.resize(kAnchoInicial, kAltoInicial);
    f.show();
    f.SSTab1->setCurrentIndex(11);
    QApplication::processEvents();
    QCheckBox* larga = f.chk(QStringLiteral("SS_Confidencialidad"));
    QCheckBox* corta = f.chk(QStringLiteral("SS_BloqueoActivo"));
    ASSERT_TRUE(larga->isVisible());
    EXPECT_GT(larga->height(), 2 * larga->fontMetrics().height()) << "the caption wraps onto several lines";
    EXPECT_LT(larga->width(), larga->fontMetrics().horizontalAdvance(larga->text()));

    const bool antes = larga->isChecked();
    QTest::mouseClick(larga, Qt::LeftButton, {}, QPoint(40, larga->height() - 4));
    EXPECT_NE(larga->isChecked(), antes);
    const bool cortaAntes = corta->isChecked();
    QTest::mouseClick(corta, Qt::LeftButton, {}, QPoint(corta->width() - 2, corta->height() / 2));
    EXPECT_EQ(corta->isChecked(), cortaAntes) << "the empty end of the cell is not the box";
}

// A box that holds a name, an address, a path or an e-mail takes its row's width and shows such a value
// whole; a box of a short value keeps its narrow width.
// The change float reads row by row: each banknote's denomination with its quantity beside it.
TEST_F(FormularioTest, CadaBilleteJuntoASuCantidad) {
    const QSignalBlocker sinPasos(f.SSTab1);
    f.resize(kAnchoInicial, kAltoInicial);
    f.show();
    f.SSTab1->setCurrentIndex(4);
    QTabWidget* interno = f.tabInterno(4);
    ASSERT_NE(interno, nullptr);
    for (int i = 0; i < interno->count(); ++i)
        if (interno->tabText(i) == QStringLiteral("Cierre de Caja")) interno->setCurrentIndex(i);
    QApplication::processEvents();
    ASSERT_EQ(f.TxtBilletes.size(), 12);
    ASSERT_EQ(f.TxtCantidad.size(), 12);
    const auto lugar = [&](const QWidget* w) { return QRect(w->mapTo(&f, QPoint()), w->size()); };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(f.TxtBilletes[i]->isVisible());
        ASSERT_TRUE(f.TxtCantidad[i]->isVisible());
        const QRect billete = lugar(f.TxtBilletes[i]);
        const QRect cantidad = lugar(f.TxtCantidad[i]);
        EXPECT_LE(std::abs(billete.center().y() - cantidad.center().y()), 2);
        EXPECT_GT(cantidad.left(), billete.right());
        if (i > 0) {
            EXPECT_GT(billete.top(), lugar(f.TxtBilletes[i - 1]).bottom());
        }
    }
}

TEST_F(FormularioTest, LasCajasDeNombresYDireccionesMuestranSuValor) {
    const QSignalBlocker sinPasos(f.SSTab1);
    f.resize(kAnchoInicial, kAltoInicial);
    f.show();
    f.SSTab1->setCurrentIndex(0);
    QApplication::processEvents();
    struct Caso {
        const char* clave;
        const char* valor;
    };
    const Caso largos[] = {{"NOMBRE", "EMPRESA DEMO S.A."},
                           {"localidad", "CIUDAD AUTONOMA DE BUENOS AIRES"},
                           {"CALLE", "AV. CORRIENTES"},
                           {"PROVINCIA", "CAPITAL FEDERAL"},
                           {"web_email", "administracion@empresademo.com.ar"}};
    for (const Caso& c : largos) {
        QLineEdit* caja = f.txt(QString::fromLatin1(c.clave));
        ASSERT_NE(caja, nullptr) << c.clave;
        ASSERT_TRUE(caja->isVisible()) << c.clave;
        caja->setText(QString::fromUtf8(c.valor));
        EXPECT_GT(caja->width(), caja->fontMetrics().horizontalAdvance(caja->text()) + 12) << c.clave;
        EXPECT_GT(caja->width(), 300) << c.clave;
    }
    EXPECT_LE(f.txt(QStringLiteral("CPOSTAL"))->width(), 160);
}

namespace {

// The keys of the bound controls in the order the layout places them, frames and fields alike, each
// frame's contents in their own order.
QStringList clavesEnPantalla(const QLayout* capa) {
    QStringList claves;
    for (int i = 0; capa && i < capa->count(); ++i) {
        QLayoutItem* item = capa->itemAt(i);
        if (const QLayout* sub = item->layout()) {
            claves << clavesEnPantalla(sub);
        } else if (QWidget* w = item->widget()) {
            if (!w->property("DataField").toString().isEmpty()) claves << w->property("DataField").toString();
            if (qobject_cast<QGroupBox*>(w)) claves << clavesEnPantalla(w->layout());
        }
    }
    return claves;
}

// A numbered level's kind and number ("TIT_PN_NIVEL10" gives "TIT_PN_NIVEL" and 10).
std::optional<std::pair<QString, int>> nivelDe(const QString& clave) {
    static const QRegularExpression numero(QStringLiteral("^(.*\\D)(\\d+)$"));
    const QRegularExpressionMatch m = numero.match(clave);
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1).toUpper(), m.captured(2).toInt()};
}

} // namespace

// The pages read in the order a person fills them, while the load and the save keep the form's own
// order: the company's identity first, as on the wizard's first page; numbered levels ascending; a
// range's start before its end. Enter follows the same order.
TEST_F(FormularioTest, LasPaginasSeLeenEnElOrdenEnQueSeLlenan) {
    const QStringList identidad = {"NOMBRE",         "CALLE",     "NUMERO",           "PISO", "DEPARTAMENTO",
                                   "CPOSTAL",        "localidad", "PROVINCIA",        "pais", "TELEFONO",
                                   "CONDIVAEMPRESA", "CUIT",      "NroIngresosBrutos"};
    const QStringList datos = clavesEnPantalla(f.txt("NOMBRE")->parentWidget()->layout());
    EXPECT_EQ(datos.mid(0, identidad.size()), identidad) << datos.join(u' ').toStdString();

    const QStringList centros = clavesEnPantalla(f.txt("CC_NIVEL_1")->parentWidget()->layout());
    EXPECT_EQ(centros.mid(0, 8), (QStringList{"CC_NIVEL_1", "CC_digitos_1", "CC_NIVEL_2", "CC_digitos_2",
                                              "CC_NIVEL_3", "CC_digitos_3", "CC_NIVEL_4", "CC_digitos_4"}));
    const QStringList politicas = clavesEnPantalla(f.txt("PN_NIVEL1")->parentWidget()->layout());
    EXPECT_EQ(politicas.mid(0, 4), (QStringList{"TIT_PN_NIVEL1", "PN_NIVEL1", "TIT_PN_NIVEL2", "PN_NIVEL2"}));
    const QStringList ejercicio = clavesEnPantalla(f.txt("[FECHA DESDE]")->parentWidget()->layout());
    EXPECT_LT(ejercicio.indexOf("[FECHA DESDE]"), ejercicio.indexOf("[FECHA Hasta]"));
    const QStringList plan = clavesEnPantalla(f.txt("digitos_capitulo")->parentWidget()->layout());
    EXPECT_LT(plan.indexOf("digitos_capitulo"), plan.indexOf("digitos_subcapitulo"));
    EXPECT_LT(plan.indexOf("digitos_cuenta"), plan.indexOf("digitos_subcuenta"));

    // On every page, every kind of numbered level ascends and every "desde" comes before its "hasta".
    int paginas = 0;
    for (QWidget* pagina : f.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^Pagina\\d")))) {
        ++paginas;
        const QStringList claves = clavesEnPantalla(pagina->layout());
        const std::string donde = pagina->objectName().toStdString();
        QHash<QString, int> ultimo;
        for (const QString& clave : claves) {
            const auto nivel = nivelDe(clave);
            if (!nivel) continue;
            EXPECT_LT(ultimo.value(nivel->first, 0), nivel->second) << donde << ": " << clave.toStdString();
            ultimo[nivel->first] = nivel->second;
        }
        for (qsizetype i = 0; i < claves.size(); ++i) {
            const qsizetype hasta = claves[i].indexOf(QLatin1String("hasta"), 0, Qt::CaseInsensitive);
            if (hasta < 0) continue;
            QString desde = claves[i];
            desde.replace(hasta, 5, QStringLiteral("desde"));
            const qsizetype d = claves.indexOf(
                QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(desde) + u'$',
                                   QRegularExpression::CaseInsensitiveOption));
            if (d >= 0) {
                EXPECT_LT(d, i) << donde << ": " << claves[i].toStdString();
            }
        }
    }
    EXPECT_GT(paginas, 20);

    // Enter from the company's name goes to its street, as on the wizard.
    QWidget* siguiente = f.txt("NOMBRE")->nextInFocusChain();
    while (siguiente && siguiente->property("DataField").toString().isEmpty()) {
        siguiente = siguiente->nextInFocusChain();
    }
    ASSERT_NE(siguiente, nullptr);
    EXPECT_EQ(siguiente, f.txt("CALLE"));

    // Tab goes through numbered boxes the form defines out of order in their order too: the stock
    // groups, the default deposits, the first IBX database before the second.
    const auto siguienteCaja = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n && n != w && n->property("DataField").toString().isEmpty()) n = n->nextInFocusChain();
        return n;
    };
    const std::pair<const char*, const char*> pasos[] = {
        {"Stock_Grupo1_nombre", "Stock_Grupo2_nombre"},
        {"Stock_Grupo2_nombre", "Stock_Grupo3_nombre"},
        {"Stock_Grupo3_nombre", "Stock_Grupo4_nombre"},
        {"DepositoDefault", "DepositoDefault2"},
        {"DepositoDefault2", "DepositoDefault3"},
        {"IBX_Usuario", "IBX_Password"},
        {"IBX_Servidor", "IBX_ULTIMAFECHA"},
        {"IBX_Usuario2", "IBX_Password2"},
    };
    for (const auto& [desde, hacia] : pasos) {
        QWidget* n = siguienteCaja(f.txt(QString::fromLatin1(desde)));
        EXPECT_EQ(n, f.txt(QString::fromLatin1(hacia)))
            << desde << " goes on to " << (n ? n->property("DataField").toString().toStdString() : "nothing");
    }
}
