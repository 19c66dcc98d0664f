// The generic save of the settings form, driven through the real widgets of a form loaded from a fresh
// demo database: what reaches TA_CONFIGURACION, the workstation INI, the budget files and the menu.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/HandedFile.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWIni.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/DestinosValores.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabacionFixture.h"
#include "settings/GrabarCfg.h"
#include "settings/GrillasPrueba.h"
#include "settings/Menus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

using settings::FormularioConfiguracion;

class GrabarCfgTest : public settingstest::GrabacionFixture {
protected:
    // A form as the operator finds it: built and loaded.
    std::unique_ptr<FormularioConfiguracion> formulario() {
        auto f = std::make_unique<FormularioConfiguracion>();
        f->CargarCfg();
        return f;
    }

    QString ini(const QString& seccion, const QString& clave) {
        return qinw::iniFile().LeerClaveIni(kv::kArchivoIniPuesto, seccion, clave,
                                            QStringLiteral("<ninguno>"));
    }
};

TEST_F(GrabarCfgTest, CadaClaseDeControlVaYVuelve) {
    ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'IBX_TC', 'FC')");
    {
        auto f = formulario();
        escribir(f->txt("CALLE"), "Av. Santa Fe");
        f->chk("UsaPreFactura")->setChecked(true);
        f->cboIBXTC->setCurrentIndex(2);
        ASSERT_TRUE(settings::Aceptar(*f));
    }
    EXPECT_EQ(fila("CALLE"), QStringList{"DATOS|CALLE|Av. Santa Fe"});
    EXPECT_EQ(fila("UsaPreFactura"), QStringList{"DATOS|USAPREFACTURA|SI"});
    EXPECT_EQ(fila("IBX_TC"), QStringList{"DATOS|IBX_TC|TKFC"});
    EXPECT_TRUE(ui_.messages().isEmpty());

    auto f = formulario();
    EXPECT_EQ(f->txt("CALLE")->text(), "Av. Santa Fe");
    EXPECT_TRUE(f->chk("UsaPreFactura")->isChecked());
    EXPECT_EQ(f->cboIBXTC->currentText(), "TKFC");

    // Unchecked and grayed boxes both store "NO".
    f->chk("UsaPreFactura")->setCheckState(Qt::PartiallyChecked);
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(fila("UsaPreFactura"), QStringList{"DATOS|USAPREFACTURA|NO"});
}

// The company's IVA condition is a text box, designed with "   1": the load shows the stored value
// trimmed (empty when absent), and the save stores the trimmed text under its key, in DATOS, and under
// "CONDIVA".
TEST_F(GrabarCfgTest, LaCondicionDeIvaEsUnaCajaQueTambienGuardaCondiva) {
    const auto valor = [this](const char* clave) {
        return filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave));
    };
    {
        settings::FormularioConfiguracion diseno;
        ASSERT_NE(diseno.txt("CONDIVAEMPRESA"), nullptr);
        EXPECT_EQ(diseno.txt("CONDIVAEMPRESA")->text(), QStringLiteral("   1"));
        EXPECT_EQ(diseno.cbo("CONDIVAEMPRESA"), nullptr);
    }
    const struct {
        const char* guardado; // nullptr: absent
        const char* escrito;  // nullptr: left as loaded
        const char* mostrado;
        const char* grabado;
    } casos[] = {
        {"5", nullptr, "5", "5"},
        {" 3 ", " 6  ", "3", "6"},
        {"99", nullptr, "99", "99"},
        {nullptr, "4", "", "4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mostrado);
        if (c.guardado)
            guardar("CONDIVAEMPRESA", QString::fromLatin1(c.guardado));
        else
            borrar("CONDIVAEMPRESA");
        borrar("CONDIVA");
        auto f = formulario();
        QLineEdit* caja = f->txt("CONDIVAEMPRESA");
        EXPECT_EQ(caja->text(), QString::fromLatin1(c.mostrado));
        if (c.escrito) caja->setText(QString::fromLatin1(c.escrito));
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(fila("CONDIVAEMPRESA"), QStringList{QStringLiteral("DATOS|CONDIVAEMPRESA|") + c.grabado});
        EXPECT_EQ(valor("CONDIVA"), QStringList{QString::fromLatin1(c.grabado)});
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(GrabarCfgTest, UnaClaveNuevaSeGuardaComoSeEscribio) {
    ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('PISO', 'UsaPreFactura')");
    auto f = formulario();
    escribir(f->txt("PISO"), "abc Dpto");
    escribir(f->txt("CALLE"), "Av. Santa Fe");
    f->chk("UsaPreFactura")->setChecked(false);
    core::setClock([] { return QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 123)); });
    const bool grabado = settings::Aceptar(*f);
    core::setClock({});
    ASSERT_TRUE(grabado);
    // The program's clock, stored in the one form of the file database's dates.
    EXPECT_EQ(filas("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE IN ('PISO', 'CALLE')"
                    " AND fechahora_grabacion = '2026-05-06 07:08:09'"),
              QStringList{"PISO"});
    EXPECT_EQ(filas("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE IN ('PISO', 'CALLE')"
                    " AND FechaHora_Modificacion = '2026-05-06 07:08:09'"),
              QStringList{"CALLE"});
    EXPECT_EQ(
        filas(
            "SELECT GRUPO, CLAVE, VALOR, DESCRIPCION, fechahora_grabacion IS NOT NULL FROM TA_CONFIGURACION "
            "WHERE CLAVE = 'PISO'"),
        QStringList{"DATOS|PISO|abc Dpto|.|1"});
    EXPECT_EQ(filas("SELECT CLAVE, VALOR, DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = 'UsaPreFactura'"),
              QStringList{"USAPREFACTURA|NO|<null>"});
}

TEST_F(GrabarCfgTest, ElGrupoSaleDelTag) {
    struct Caso {
        QString clave;
        QString tag; // the Tag the catalogue gives the control
        QString grupo;
    };
    const Caso casos[] = {
        {"IBX_FechaDesde", "FECHA", "FECHA"},
        {"UsaFacturacionPorLote", "VENTAS-FACTURACION", "VENTAS-FACTURACION"},
        {"CALLE", "", "DATOS"},
    };
    // Rows filed under another group are found by key and moved to the control's group.
    ejecutar("UPDATE TA_CONFIGURACION SET GRUPO = 'VIEJO' WHERE CLAVE = 'CALLE'");
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'IBX_FechaDesde', "
        "'01/01/2026')");
    auto f = formulario();
    ASSERT_TRUE(settings::Aceptar(*f));
    for (const Caso& c : casos) {
        ASSERT_FALSE(f->controlesDeClave(c.clave).isEmpty()) << c.clave.toStdString();
        EXPECT_EQ(f->controlesDeClave(c.clave).first()->property("Tag").toString(), c.tag);
        const QStringList guardadas = fila(c.clave);
        ASSERT_EQ(guardadas.size(), 1) << c.clave.toStdString();
        EXPECT_EQ(guardadas.first().section(u'|', 0, 0), c.grupo) << c.clave.toStdString();
    }
}

TEST_F(GrabarCfgTest, LasCasillasDelPuestoVanAlIni) {
    auto f = formulario();
    QCheckBox* costos = f->chkPuesto("USACCOSTO");
    QCheckBox* cerrado = f->chkPuesto("EJERCICIO_CERRADO");
    ASSERT_TRUE(costos && cerrado);
    costos->setChecked(true);
    cerrado->setChecked(false);
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(ini(kv::SeccionPuestoActual(), "USACCOSTO"), "1");
    EXPECT_EQ(ini(kv::SeccionPuestoActual(), "EJERCICIO_CERRADO"), "0");
    // A workstation box leaves no row behind.
    EXPECT_TRUE(fila("USACCOSTO").isEmpty());

    auto otra = formulario();
    EXPECT_TRUE(otra->chkPuesto("USACCOSTO")->isChecked());
}

TEST_F(GrabarCfgTest, LosTextosDelPresupuestoSeGrabanByteAByte) {
    auto f = formulario();
    f->rtf("OBS_ENC")->setPlainText(QStringLiteral("Señores:\nPresupuesto válido 15 días"));
    f->rtf("OBS_PP")->setPlainText(QString());
    ASSERT_TRUE(settings::Aceptar(*f));

    QFile encabezado(station::programFile("DADOZOV.ENC"));
    ASSERT_TRUE(encabezado.open(QIODevice::ReadOnly));
    EXPECT_EQ(encabezado.readAll(), QByteArray("Se\xF1ores:\r\nPresupuesto v\xE1lido 15 d\xED"
                                               "as\r\n"));
    QFile pie(station::programFile("DADOZOV.PDP"));
    ASSERT_TRUE(pie.open(QIODevice::ReadOnly));
    EXPECT_EQ(pie.readAll(), QByteArray("\r\n"));

    auto otra = formulario();
    EXPECT_EQ(otra->rtf("OBS_ENC")->toPlainText(), QStringLiteral("Señores:\nPresupuesto válido 15 días"));
}

TEST_F(GrabarCfgTest, DiscoLlenoConservaLosTextosDelPresupuestoYLoInforma) {
    const QString ruta = station::programFile("DADOZOV.ENC");
    {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("Encabezado anterior\r\n");
    }
    auto f = formulario();
    f->rtf("OBS_ENC")->setPlainText(QStringLiteral("Nuevo encabezado"));
    core::setAtomicFaultHook([](const QString& paso) {
        return paso == QLatin1String("flush") ? QStringLiteral("No queda espacio en el dispositivo")
                                              : QString();
    });
    // The rows are committed before the files: the Accept is stored, and the file it could not write named.
    EXPECT_TRUE(settings::Aceptar(*f));
    core::setAtomicFaultHook({});
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), QByteArray("Encabezado anterior\r\n"));
    ASSERT_FALSE(ui_.messages().isEmpty())
        << "the failure is told (the workstation INI may be the first to fail)";
    const QString aviso = ui_.messages().last().text;
    EXPECT_TRUE(aviso.startsWith("La configuración quedó grabada en la base de datos"))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("No se pudo grabar el archivo " + ruta)) << aviso.toStdString();
}

// A budget text the load could not read (larger than a text file is read, a named pipe, a folder) is left
// as it is by the Accept, whatever its box shows, and the Accept says so, and that what the operator typed
// into its box was not stored; the other text, read, is written as usual.
TEST_F(GrabarCfgTest, UnTextoDelPresupuestoQueNoSePudoLeerNoSeGraba) {
    const QString encabezado = station::programFile("DADOZOV.ENC");
    const QString pie = station::programFile("DADOZOV.PDP");
    const struct {
        const char* nombre;
        std::function<bool(const QString& ruta)> hacer;
    } clases[] = {
        {"16 MiB y un byte",
         [](const QString& ruta) {
             QFile f(ruta);
             return f.open(QIODevice::WriteOnly) && f.resize(core::kTextFileBytes + 1);
         }},
        {"tuberia",
         [](const QString& ruta) { return ::mkfifo(QFile::encodeName(ruta).constData(), 0644) == 0; }},
        {"carpeta", [](const QString& ruta) { return QDir().mkdir(ruta); }},
    };
    for (const auto& clase : clases) {
        SCOPED_TRACE(clase.nombre);
        for (const QString& ruta : {encabezado, pie}) {
            QFile::remove(ruta);
            QDir().rmdir(ruta);
        }
        ASSERT_TRUE(clase.hacer(encabezado));
        struct stat antes {};
        ASSERT_EQ(::stat(QFile::encodeName(encabezado).constData(), &antes), 0);
        const qsizetype dichos = ui_.messages().size();
        ui_.queueMessageAnswer(core::kIgnore); // the load's question on the step it could not do
        auto f = formulario();
        ASSERT_EQ(ui_.messages().size(), dichos + 1);
        EXPECT_TRUE(ui_.messages().last().text.contains("DADOZOV.ENC"))
            << ui_.messages().last().text.toStdString();
        EXPECT_EQ(f->rtf("OBS_ENC")->toPlainText(), QString());

        // Typed into the box that could not be read, or left empty (the folder's case).
        const bool tecleado = std::string(clase.nombre) != "carpeta";
        if (tecleado) f->rtf("OBS_ENC")->setPlainText(QStringLiteral("Nuevo encabezado"));
        f->rtf("OBS_PP")->setPlainText(QStringLiteral("Nuevo pie"));
        ASSERT_TRUE(settings::Aceptar(*f));
        struct stat despues {};
        ASSERT_EQ(::stat(QFile::encodeName(encabezado).constData(), &despues), 0);
        EXPECT_EQ(despues.st_ino, antes.st_ino) << "the file is the one that stood there";
        EXPECT_EQ(despues.st_mode, antes.st_mode);
        EXPECT_EQ(despues.st_size, antes.st_size);
        QFile escrito(pie);
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
        EXPECT_EQ(escrito.readAll(), QByteArray("Nuevo pie\r\n"));
        const QString aviso = ui_.messages().last().text;
        EXPECT_TRUE(
            aviso.contains("No se grabó el archivo DADOZOV.ENC: no se pudo leer al cargar la "
                           "configuración, y queda como estaba."))
            << aviso.toStdString();
        EXPECT_EQ(aviso.contains("Lo escrito en \"" + settings::NombreDeControl(*f, f->rtf("OBS_ENC")).first +
                                 "\" no se grabó."),
                  tecleado)
            << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(settings::NombreDeControl(*f, f->rtf("OBS_PP")).first))
            << aviso.toStdString();
    }
    QFile::remove(encabezado);
    QDir().rmdir(encabezado);
}

// Two boxes carry "CuentaDifMercaderia": the one the user changed is the one stored (the Accept also
// stores the visible box's key on its own, which writes the key in upper case).
TEST_F(GrabarCfgTest, UnaClaveDeDosControlesSeGrabaDesdeElQueCambio) {
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CuentaDifMercaderia', '5110')");
    for (int cambiado = 0; cambiado < 2; ++cambiado) {
        auto f = formulario();
        const QList<QWidget*> cajas = f->controlesDeClave("CuentaDifMercaderia");
        ASSERT_EQ(cajas.size(), 2);
        const QString nuevo = QStringLiteral("5120%1").arg(cambiado);
        escribir(qobject_cast<QLineEdit*>(cajas[cambiado]), nuevo);
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(fila("CuentaDifMercaderia"), QStringList{"DATOS|CUENTADIFMERCADERIA|" + nuevo})
            << "box " << cambiado;
    }
    // Nothing changed: the value stays.
    auto f = formulario();
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(fila("CuentaDifMercaderia"), QStringList{"DATOS|CUENTADIFMERCADERIA|51201"});
}

// A form filled by code without its load compares each control with what is stored instead.
TEST_F(GrabarCfgTest, SinCargarSeComparaConLoGuardado) {
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'CuentaDifMercaderia', '5110')");
    FormularioConfiguracion f;
    const QList<QWidget*> cajas = f.controlesDeClave("CuentaDifMercaderia");
    ASSERT_EQ(cajas.size(), 2);
    qobject_cast<QLineEdit*>(cajas[1])->setText("5110");
    qobject_cast<QLineEdit*>(cajas[0])->setText("51209");
    ASSERT_TRUE(settings::Aceptar(f));
    EXPECT_EQ(fila("CuentaDifMercaderia"), QStringList{"DATOS|CUENTADIFMERCADERIA|51209"});
}

TEST_F(GrabarCfgTest, UnaCasillaDeDosControlesLlevaElGrupoDelQueCambio) {
    auto f = formulario();
    const QList<QWidget*> casillas = f->controlesDeClave("CONVIERTE_AUTO_FPFC_CIERRE");
    ASSERT_EQ(casillas.size(), 2);
    ASSERT_EQ(casillas[0]->property("Tag").toString(), "VENTAS-FACTURACION");
    qobject_cast<QCheckBox*>(casillas[0])->setChecked(true);
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(fila("CONVIERTE_AUTO_FPFC_CIERRE"),
              QStringList{"VENTAS-FACTURACION|CONVIERTE_AUTO_FPFC_CIERRE|SI"});
}

TEST_F(GrabarCfgTest, LosModulosPrendenYApaganSusEntradas) {
    struct Caso {
        QString titulo;  // what the box "TitVentas" holds
        QStringList d60; // CLAVE|HABILITADO of D60 and the rows under it afterwards
        QStringList d61;
    };
    const Caso casos[] = {
        // "Facturación Por Lote" sits under D60; its own box comes later in the pass and wins.
        {"D60", {"D60|1", "D6002|0", "D6003|1"}, {"D6101|1"}},
        {"D61", {"D60|1", "D6002|1", "D6003|1"}, {"D6101|0"}},
    };
    for (const Caso& c : casos) {
        ejecutar("DELETE FROM TA_MENU WHERE CLAVE = 'D6101'");
        ejecutar("UPDATE TA_MENU SET HABILITADO = 1");
        ejecutar(
            "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, HABILITADO) VALUES ('KOVO', 'D61', 'D6101', "
            "'x', 1)");
        auto f = formulario();
        escribir(f->txt("TitVentas"), c.titulo);
        f->chk("ModuloVenta")->setChecked(false);
        f->chk("UsaFacturacionPorLote")->setChecked(true);
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(filas("SELECT CLAVE, HABILITADO FROM TA_MENU WHERE CLAVE LIKE 'D60%' AND CLAVE <> 'D6000' "
                        "AND CLAVE <> 'D6001' "
                        "ORDER BY CLAVE"),
                  c.d60)
            << c.titulo.toStdString();
        EXPECT_EQ(filas("SELECT CLAVE, HABILITADO FROM TA_MENU WHERE CLAVE = 'D6101'"), c.d61);
    }
    // The batch invoicing box switches the entries named "... Por Lote" wherever they are.
    auto f = formulario();
    f->chk("UsaFacturacionPorLote")->setCheckState(Qt::PartiallyChecked);
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT HABILITADO FROM TA_MENU WHERE CLAVE = 'D6003'"), QStringList{"2"});
}

// Every save creates the restaurant tables entry when it is missing, or enables it, whichever way its
// box stands; the entry the save creates is granted to nobody.
TEST_F(GrabarCfgTest, LaEntradaDelRestauranteSeCreaOHabilitaEnCadaGrabacion) {
    ejecutar("DELETE FROM TA_MENU WHERE CLAVE = 'D6000'");
    ejecutar("DELETE FROM TA_TAREAS WHERE TAREA = 'D6000'");
    auto f = formulario();
    const struct {
        bool marcada;
        bool deshabilitadaAntes;
    } casos[] = {{false, false}, {false, true}, {true, true}, {true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.marcada) + "/" + std::to_string(c.deshabilitadaAntes));
        if (c.deshabilitadaAntes) ejecutar("UPDATE TA_MENU SET HABILITADO = 0 WHERE CLAVE = 'D6000'");
        f->chk("UsaModuloRestaurante")->setChecked(c.marcada);
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(filas("SELECT TITULO, NOMBRE, PROCESO, HABILITADO FROM TA_MENU WHERE CLAVE = 'D6000'"),
                  QStringList{"D60|Control de Mesas|SHELL:" + settings::programa::kControlMesas + "|1"});
        EXPECT_EQ(filas("SELECT COUNT(*) FROM TA_TAREAS WHERE TAREA = 'D6000'"), QStringList{"0"});
    }
}

TEST_F(GrabarCfgTest, ElMenuDelUsuarioSeRehace) {
    ejecutar(
        "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN) VALUES "
        "('KOVO', 'D', 'D96', 'Usuario', 'Utilidades', '', 1, 'D96'),"
        "('KOVO', 'D96', 'D96001', 'Viejo', 'Utilidades', 'viejo.exe', 1, 'D9601'),"
        "('KOVO', 'D96', 'D96007', 'Sin proceso', 'Utilidades', '', 1, 'D9601')");
    auto f = formulario();
    QTableWidget* grilla = f->MSFlexGrid6;
    grilla->setRowCount(5);
    const QStringList nombres = {"Calculadora", "", "  Planilla de O'Brien ", "Notas"};
    const QStringList procesos = {"calc.exe", "x.exe", " planilla.exe ", "notas.exe"};
    for (int i = 0; i < nombres.size(); ++i) {
        grilla->setItem(i + 1, 0, new QTableWidgetItem(nombres[i]));
        grilla->setItem(i + 1, 1, new QTableWidgetItem(procesos[i]));
    }
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO, ORDEN FROM TA_MENU "
                    "WHERE CLAVE LIKE 'D96%' ORDER BY CLAVE"),
              (QStringList{"KOVO|D|D96|Usuario|Utilidades||1|D96",
                           "KOVO|D96|D96001|Calculadora|Utilidades|calc.exe|1|D9601",
                           "KOVO|D96|D96003|Planilla de O'Brien|Utilidades|planilla.exe|1|D9601",
                           "KOVO|D96|D96004|Notas|Utilidades|notas.exe|1|D9601"}));
    EXPECT_TRUE(ui_.messages().isEmpty());

    // A grid whose names are all blank (one that failed to load, say) leaves the stored menu as it is.
    const QStringList guardado = filas(
        "SELECT CLAVE, NOMBRE, PROCESO FROM TA_MENU WHERE CLAVE LIKE 'D96%' "
        "OR TITULO = 'D96' ORDER BY CLAVE");
    for (int i = 1; i < grilla->rowCount(); ++i) grilla->setItem(i, 0, new QTableWidgetItem(" "));
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT CLAVE, NOMBRE, PROCESO FROM TA_MENU WHERE CLAVE LIKE 'D96%' OR TITULO = 'D96' "
                    "ORDER BY CLAVE"),
              guardado);
    EXPECT_EQ(guardado.size(), 4);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(GrabarCfgTest, LasCuentasDeValesARendirSeReescriben) {
    ejecutar("INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES ('GS', 'VIEJA', 'x')");
    auto f = formulario();
    ASSERT_EQ(f->MSFlexGrid4->rowCount(), 2); // the old expense account, as loaded
    f->MSFlexGrid4->setItem(1, 0, new QTableWidgetItem(" 5101 "));
    f->MSFlexGrid4->setItem(1, 1, new QTableWidgetItem("Gastos de O'Higgins"));
    f->MSFlexGrid2->setRowCount(3);
    f->MSFlexGrid2->setItem(2, 0, new QTableWidgetItem("1150"));
    f->MSFlexGrid2->setItem(2, 1, new QTableWidgetItem("Anticipos"));
    escribir(f->TxtCtaCaja, "111010001");
    ejecutar(settingstest::CuentasDelFormularioImputables(*f));
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(
        filas("SELECT Tipo, Cuenta, Descripcion FROM V_TA_CUENTASCOMISION ORDER BY ID"),
        (QStringList{"GS|5101|Gastos de O'Higgins", "AN|1150|Anticipos", "CJ|111010001|CAJA EFECTIVO"}));
}

TEST_F(GrabarCfgTest, LasImputacionesDeVentasYComprasSeGuardan) {
    auto f = formulario();
    for (QTableWidget* grilla : {f->MSFlexGrid3, f->MSFlexGrid5}) {
        grilla->setColumnCount(3);
        grilla->setRowCount(3);
    }
    f->MSFlexGrid3->setItem(1, 0, new QTableWidgetItem("CuentaImpuestoInterno"));
    f->MSFlexGrid3->setItem(1, 2, new QTableWidgetItem(" 2130 "));
    f->MSFlexGrid5->setItem(1, 0, new QTableWidgetItem("CuentaCprasDefaultServ"));
    f->MSFlexGrid5->setItem(1, 2, new QTableWidgetItem("5140"));
    ejecutar(settingstest::CuentasDelFormularioImputables(*f));
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(kv::Cfg("CuentaImpuestoInterno"), "2130");
    EXPECT_EQ(kv::Cfg("CuentaCprasDefaultServ"), "5140");
}

TEST_F(GrabarCfgTest, ElMensajeDelCajeroVaEnValorAuxYSePuedeBorrar) {
    auto f = formulario();
    f->rtf("TPV_MENSAJECAJERO")->setPlainText("Cuente el cambio\nGracias");
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_MENSAJECAJERO'"),
              QStringList{"|Cuente el cambio\r\nGracias"});

    f->rtf("TPV_MENSAJECAJERO")->clear();
    ASSERT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(filas("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_MENSAJECAJERO'"),
              QStringList{""});
}

// Every save writes the background's path as the form holds it: nothing but "Qui&tar" gives it a value,
// an empty one, so a path left there by an earlier save (or by hand) goes.
TEST_F(GrabarCfgTest, LaImagenDeFondoSeGrabaEnCadaAceptar) {
    const QString clave = kv::ClaveImagenFondo("EMPRESA DEMO S.A.");
    for (const bool quitar : {false, true}) {
        SCOPED_TRACE(quitar ? "removed" : "untouched");
        qinw::iniFile().GrabarClaveIni(kv::kArchivoIniPuesto, kv::kSeccionInicio, clave, "fondo.jpg");
        auto f = formulario();
        if (quitar) f->quitarFondo();
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(ini(kv::kSeccionInicio, clave), "") << "written, empty";
        EXPECT_EQ(f->RutaFondo, "");
    }
}

// A change of confidentiality asks before the view is rebuilt; answered No, the setting goes back.
TEST_F(GrabarCfgTest, LaConfidencialidadPreguntaCuandoCambio) {
    struct Caso {
        bool alCargar;
        bool marcada;
        const char* guardada; // after the question is answered No
        bool pregunta;
    };
    const Caso casos[] = {{false, true, "NO", true},
                          {true, false, "SI", true},
                          {true, true, "SI", false},
                          {false, false, "NO", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.alCargar) + std::to_string(c.marcada));
        auto f = formulario();
        f->ConfidencialidadAlCargar = c.alCargar;
        f->chk("SS_Confidencialidad")->setChecked(c.marcada);
        const qsizetype antes = ui_.messages().size();
        if (c.pregunta) ui_.queueMessageAnswer(core::kNo);
        ASSERT_TRUE(settings::Aceptar(*f));
        EXPECT_EQ(ui_.messages().size() - antes, c.pregunta ? 1 : 0);
        if (c.pregunta) {
            EXPECT_EQ(ui_.messages().back().title, "Aviso al Operador!");
        }
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SS_Confidencialidad'"),
                  QStringList{c.guardada});
    }
}

// A failing row undoes the whole pass, says why and leaves the form as the user left it.
// The notice names what is being saved, never a password's value, and is closed at the end.
TEST_F(GrabarCfgTest, ElAvisoDeLaGrabacion) {
    auto f = formulario();
    escribir(f->txt("COT_PASS"), "secreto9");
    QStringList titulos;
    // The notice paints and lets the event loop run at most every 50 ms: a clock that moves 50 ms at each
    // reading shows every line it is given.
    QDateTime reloj = QDateTime::currentDateTime();
    core::setClock([&reloj] { return reloj = reloj.addMSecs(50); });
    QStringList lineas;
    ui_.setProcessEventsHook([&] {
        if (QWidget* v = kv::gCartel().ventana()) {
            titulos << v->windowTitle();
            for (QLabel* l : v->findChildren<QLabel*>("LblCtrol")) lineas << l->text();
        }
    });
    ASSERT_TRUE(settings::Aceptar(*f));
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_TRUE(titulos.contains("Actualizando Datos"));
    for (const char* esperada : {"Actualizando Datos", "COT_PASS", "TextBox", "CheckBox",
                                 "Grabando Configuracion....", "Grabando Grupos de Depositos"})
        EXPECT_TRUE(lineas.contains(QString::fromUtf8(esperada))) << esperada;
    for (const QString& l : lineas) EXPECT_FALSE(l.contains("secreto")) << l.toStdString();
    EXPECT_EQ(kv::gCartel().ventana(), nullptr) << "closed at the end";
    EXPECT_EQ(fila("COT_PASS"), QStringList{"DATOS|COT_PASS|secreto9"});
}

TEST_F(GrabarCfgTest, UnErrorNoDejaLaConfiguracionAMedias) {
    esquema(
        "CREATE TRIGGER NoPiso BEFORE UPDATE ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = 'PISO' "
        "BEGIN SELECT RAISE(ABORT, 'El piso no se puede cambiar'); END");
    auto f = formulario();
    f->chk("Maderera")->setChecked(true); // opens the timber-yard frame for typing
    escribir(f->txt("MAD_M2"), "M2");     // a new row, saved before PISO in the pass
    escribir(f->txt("PISO"), "7");
    f->MSFlexGrid4->setItem(1, 0, new QTableWidgetItem("5101"));
    ejecutar(settingstest::CuentasDelFormularioImputables(*f));

    EXPECT_FALSE(settings::Aceptar(*f));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("El piso no se puede cambiar"));
    EXPECT_TRUE(fila("MAD_M2").isEmpty());
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|5"});
    EXPECT_EQ(filas("SELECT COUNT(*) FROM V_TA_CUENTASCOMISION WHERE Tipo = 'GS'"), QStringList{"0"});
    EXPECT_EQ(f->txt("MAD_M2")->text(), "M2");
    EXPECT_EQ(f->txt("PISO")->text(), "7");
    EXPECT_FALSE(f->CampoInvalido);
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);

    // Once the cause is gone the same form saves.
    esquema("DROP TRIGGER NoPiso");
    EXPECT_TRUE(settings::Aceptar(*f));
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|7"});
}

TEST_F(GrabarCfgTest, UnValorQueLaBaseNoConvierteNombraElCampo) {
    esquema(
        "CREATE TRIGGER PisoNumerico BEFORE UPDATE ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = 'PISO' "
        "BEGIN SELECT CONVERT('int', NEW.VALOR); END");
    auto f = formulario();
    escribir(f->txt("PISO"), "quinto");
    EXPECT_FALSE(settings::Aceptar(*f));
    ASSERT_EQ(ui_.messages().size(), 1);
    const ui::MessageShown& m = ui_.messages()[0];
    EXPECT_EQ(m.title, "Error en conversion de datos ");
    EXPECT_EQ(m.flags, ui::kCritical | ui::kOkOnly);
    EXPECT_TRUE(m.text.startsWith("Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras"));
    // Nothing of the save was stored, and the message says so.
    EXPECT_TRUE(m.text.endsWith("En el campo: /PISO\r\n\r\n" + kv::NadaGrabado())) << m.text.toStdString();
    EXPECT_TRUE(f->CampoInvalido);
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|5"});
}

} // namespace
