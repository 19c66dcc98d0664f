#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "images/ConsultaLista.h"
#include "images/RutasImagenes.h"
#include "online/frmConfigPoint.h"
#include "support/Archivos.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "wizard/PaginaMediosPago.h"

using testsupport::leer;
using wizard::PaginaMediosPago;

namespace {

class PaginaMediosPagoTest : public testsupport::ProgramDb {
protected:
    PaginaMediosPagoTest() { QDir(db_.folder()).mkpath("IMAGENES/MediosdePago"); }
    ~PaginaMediosPagoTest() override { images::setConsulta({}); }

    // Code, description and type shown by row i.
    QString fila(int i) const {
        return pagina_.TxtMp[i]->text() + u'|' + pagina_.TxtDesc[i]->text() + u'|' +
               pagina_.CmbTipoMP[i]->currentText();
    }
    void escribirFila(int i, const QString& codigo, const QString& descripcion, int tipo = 0) {
        pagina_.TxtMp[i]->setText(codigo);
        pagina_.TxtDesc[i]->setText(descripcion);
        pagina_.CmbTipoMP[i]->setCurrentIndex(tipo);
    }
    // The page's part of the wizard's save, in a transaction of its own: the steps it left undone.
    QStringList grabarMedios() {
        QStringList incompletos;
        EXPECT_TRUE(kv::EjecutarEnTransaccion(
            kv::gDB(), "GrabarCfg", [&](kv::Transaccion& t) { pagina_.GrabarMediosDePago(t); },
            &incompletos));
        return incompletos;
    }
    // Leaves the chart with no payment-method account.
    void sinMediosDePago() { ejecutar("UPDATE MA_CUENTAS SET MedioDePago = NULL, CodigoOpcional = NULL"); }
    QString carpeta(const QString& archivo = {}) const {
        return db_.folder() + QStringLiteral("/IMAGENES/MediosdePago/") + archivo;
    }
    QString imagen(const QString& nombre, QColor color = Qt::red) {
        QImage i(QSize(40, 30), QImage::Format_RGB32);
        i.fill(color);
        const QString ruta = fuentes_.filePath(nombre);
        i.save(ruta, "PNG");
        return ruta;
    }
    QString cuenta(const QString& columnas, const QString& codigoOpcional) {
        const QStringList f =
            filas("SELECT " + columnas + " FROM MA_CUENTAS WHERE CodigoOpcional = '" + codigoOpcional + "'");
        return f.size() == 1 ? f.first() : f.join(" // ");
    }

    QTemporaryDir fuentes_;
    PaginaMediosPago pagina_;
};

TEST_F(PaginaMediosPagoTest, LasFilasGuardadasVanPrimeroYLasLibresSeLlenanConLasCuentas) {
    guardar("MpMasUtilizados0", "CHT");
    guardar("MPMASUTILIZADOS2", "ZZ"); // a code of no account: kept, with an empty description
    ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, CodigoOpcional, MedioDePago) VALUES "
        "('111010010', 'QR MERCADOPAGO', 0, 'QR', 'DC'), "
        "('111010011', 'SIN CODIGO', 0, '', 'EF'), "         // never added: a free row carries the empty code
        "('111010012', 'SIN MEDIO', 0, 'SM', NULL), "        // not a payment method
        "('111010013', 'CHEQUE OTRA VEZ', 0, 'cht', 'CH')"); // already on the page, in another case
    pagina_.TxtDesc[5]->setText("escrita a mano");
    pagina_.TxtMp[7]->setText("NUEV"); // typed, not saved: replaced by the stored rows
    pagina_.LoadMpMasUsados();
    EXPECT_EQ(fila(0), "CHT|CAJA CHEQUES DE TERCEROS|Cheque");
    EXPECT_EQ(fila(1), "EF|CAJA EFECTIVO|Efectivo");
    EXPECT_EQ(fila(2), "ZZ||Efectivo");
    EXPECT_EQ(fila(3), "QR|QR MERCADOPAGO|Otros");
    EXPECT_EQ(fila(4), "||Efectivo");
    EXPECT_EQ(fila(5), "|escrita a mano|Efectivo");
    for (int i = 6; i < 10; ++i) EXPECT_EQ(pagina_.TxtMp[i]->text(), "") << i;
}

TEST_F(PaginaMediosPagoTest, ElSiguienteCodigoDeCuentaQuedaBajoElTituloDeCajaYConSuAncho) {
    struct Caso {
        const char* titulo;  // nullptr: setting absent
        QStringList cuentas; // "T:" marks a title account
        const char* esperado;
    } casos[] = {
        {"11", {}, "110001"},
        {"11", {"T:11", "111", "112"}, "113"},
        {"11", {"11"}, "110001"},        // an account with the title's own code is not under it
        {"11", {"111", "T:112"}, "113"}, // a title holds its code too
        {"11", {"T:11", "119"}, "111"},  // past the last number of the width: the lowest free one
        {"11101", {"111010001", "111019999", "T:11102", "111020001"}, "111010002"}, // never under BANCOS
        {"1", {"11", "12", "13", "14", "15", "16", "17", "18", "19"}, "10"},        // the code ending in 0
        {"1", {"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}, ""},    // the range is full
        {" 11101 ", {"111010001", "111010002"}, "111010003"},
        {nullptr, {"012"}, "013"}, // leading zeros are kept
        {nullptr, {}, "0001"},
        {nullptr, {"99"}, "100"},      // no title: the chart's highest code plus one, however long
        {"1_", {"199"}, "1_0001"},     // "_" and "%" are no wildcards in the title's prefix
        {"1_", {"1_5", "199"}, "1_6"}, // ... but match themselves
        {"1%", {"1999"}, "1%0001"},
        {"1%", {"1%7", "1999"}, "1%8"},
        {"9", {"912345678901234"}, "912345678901235"}, // fifteen digits keep every digit
    };
    for (const Caso& c : casos) {
        ejecutar("DELETE FROM MA_CUENTAS");
        if (c.titulo)
            guardar("tituloCaja", c.titulo);
        else
            borrar("tituloCaja");
        for (const QString& cuenta : c.cuentas) {
            const bool titulo = cuenta.startsWith("T:");
            ejecutar(
                QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('%1', 'X', %2)")
                    .arg(titulo ? cuenta.mid(2) : cuenta)
                    .arg(titulo ? 1 : 0));
        }
        QString prefijo = "todos";
        EXPECT_EQ(pagina_.ObtenerProxNro(prefijo), c.esperado) << (c.titulo ? c.titulo : "(sin titulo)");
        EXPECT_EQ(prefijo, QString(c.titulo).trimmed());
    }
    QString prefijo = "119";
    EXPECT_EQ(pagina_.ObtenerProxNro(prefijo), "1190001"); // a prefix other than "TODOS" is used as given
    EXPECT_EQ(prefijo, "119");
}

TEST_F(PaginaMediosPagoTest, SinCodigosLibresBajoElTituloNoSeRegistraNadaYSeDiceCualEs) {
    sinMediosDePago();
    guardar("tituloCaja", "11101000");
    ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO) VALUES ('11101000', 'CAJA CHICA', 1), "
        "('111010000', 'X', 0), ('111010003', 'X', 0), ('111010004', 'X', 0), ('111010005', 'X', 0), "
        "('111010006', 'X', 0), "
        "('111010007', 'X', 0), ('111010008', 'X', 0), ('111010009', 'X', 0)");
    const QStringList antes = filas("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO");
    escribirFila(0, "MP", "MercadoPago", 3);
    EXPECT_EQ(grabarMedios(),
              QStringList{"Medio de pago MP - MercadoPago: No quedan códigos libres bajo el título de caja "
                          "11101000 (CAJA CHICA): no se registró el medio de pago MP - MercadoPago."});
    EXPECT_TRUE(ui_.messages().isEmpty()) << "the save's owner tells it after the commit";
    EXPECT_EQ(filas("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), antes);
    EXPECT_EQ(filasConfig("MpMasUtilizados0"), QStringList{"DATOS|MPMASUTILIZADOS0|MP|<null>"});
}

TEST_F(PaginaMediosPagoTest, AlAceptarLasFilasDescritasSinCuentaSeRegistranYLosDiezCodigosSeGuardan) {
    sinMediosDePago();
    ejecutar("UPDATE MA_CUENTAS SET MedioDePago = 'EF', CodigoOpcional = 'EF' WHERE CODIGO = '111010001'");
    guardar("tituloCaja", "11101");
    escribirFila(0, "EF", "Efectivo");          // exists: not registered again
    escribirFila(1, "VICR", "Visa Credito", 0); // the row's list wins over the code's default card type
    escribirFila(2, "VIDE", "Visa Debito", 1);
    escribirFila(3, "QR ", " D'Angelo QR ", 3); // a quote reaches SQL as text
    escribirFila(4, "SD", "");                  // a code without description: stored as free
    escribirFila(5, "", "Sin codigo", 2);       // looked for by description; registered without a code
    pagina_.CmbTipoMP[6]->setCurrentIndex(-1);
    escribirFila(6, "XX", "Lista sin eleccion", -1);

    EXPECT_TRUE(grabarMedios().isEmpty());
    EXPECT_TRUE(ui_.messages().isEmpty());

    const QString columnas =
        "CODIGO, DESCRIPCION, MedioDePago, NoPideDatosTarjeta, CajaYBanco, Moneda, TITULO, "
        "MANUAL_HABER";
    EXPECT_EQ(cuenta(columnas, "EF"), "111010001|CAJA EFECTIVO|EF|false|true|   1|false|<null>");
    EXPECT_EQ(cuenta(columnas, "VICR"), "111010003|Visa Credito|EF|false|true|   1|false|");
    EXPECT_EQ(cuenta(columnas, "VIDE"), "111010004|Visa Debito|TJ|true|true|   1|false|");
    EXPECT_EQ(cuenta(columnas, "QR"), "111010005|D'Angelo QR|DC|false|true|   1|false|");
    EXPECT_EQ(cuenta(columnas, "SD"), "");
    EXPECT_EQ(cuenta(columnas, ""), "111010006|Sin codigo|CH|false|true|   1|false|");
    EXPECT_EQ(cuenta(columnas, "XX"), "111010007|Lista sin eleccion|EF|false|true|   1|false|");

    const QStringList esperados = {"EF", "VICR", "VIDE", "QR", "", "", "XX", "", "", ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(filasConfig("MpMasUtilizados" + QString::number(i)),
                  QStringList{"DATOS|MPMASUTILIZADOS" + QString::number(i) + "|" + esperados[i] + "|<null>"})
            << i;
    // Accepting again registers nothing more.
    const QStringList antes = filas("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO");
    EXPECT_TRUE(grabarMedios().isEmpty());
    EXPECT_EQ(filas("SELECT CODIGO FROM MA_CUENTAS ORDER BY CODIGO"), antes);
}

TEST_F(PaginaMediosPagoTest, UnRegistroRechazadoSeInformaYLaFilaQuedaGuardada) {
    sinMediosDePago();
    esquema(
        "CREATE TRIGGER sin_altas BEFORE INSERT ON MA_CUENTAS BEGIN SELECT RAISE(ABORT, 'alta rechazada'); "
        "END");
    escribirFila(0, "MP", "MercadoPago", 3);
    const QStringList incompletos = grabarMedios();
    ASSERT_EQ(incompletos.size(), 1);
    EXPECT_TRUE(incompletos[0].startsWith(
        "Medio de pago MP - MercadoPago: No se pudo registrar el medio de pago MP - MercadoPago"))
        << incompletos[0].toStdString();
    EXPECT_TRUE(incompletos[0].contains("alta rechazada"));
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(cuenta("CODIGO", "MP"), "");
    EXPECT_EQ(filasConfig("MpMasUtilizados0"), QStringList{"DATOS|MPMASUTILIZADOS0|MP|<null>"});
}

TEST_F(PaginaMediosPagoTest, ElTipoDeUnCodigoSaleDeSuFilaODeLaTablaPorDefecto) {
    escribirFila(0, "VICR", "Visa", 0);
    escribirFila(1, "ef", "Efectivo", 2);
    const std::pair<const char*, const char*> casos[] = {
        {"vicr", "EF"}, {"EF ", "CH"},                // rows carrying the code
        {"CHT", "CH"},  {"nara", "TJ"}, {"AE", "TJ"}, // defaults of codes on no row
        {"mp", "DC"},   {"QR", "DC"},   {"OTRO", ""},
    };
    for (const auto& [codigo, tipo] : casos) EXPECT_EQ(pagina_.GetDatosMp(codigo), tipo) << codigo;
    QString nombre;
    EXPECT_EQ(pagina_.LoadMpDefault(9, nombre), "NARA");
    EXPECT_EQ(nombre, "Tarjeta Naranja");
    EXPECT_EQ(pagina_.LoadMpDefault(10, nombre), "");
}

TEST_F(PaginaMediosPagoTest, EnterEnUnCodigoTraeLaCuentaOVaciaLaDescripcionYPasaAlSiguiente) {
    ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, CodigoOpcional, MedioDePago) VALUES "
        "('111010020', 'VACIO', 0, '', 'TJ'), ('111010021', 'RARO', 0, 'RR', 'ZZ')");
    pagina_.show();
    pagina_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pagina_, testsupport::kEsperaLarga));
    QLineEdit* objetivo = nullptr;
    QObject::connect(&pagina_, &PaginaMediosPago::CampoActual, [&](QLineEdit* caja) { objetivo = caja; });

    struct Caso {
        QString codigo;
        QString esperado;
    } casos[] = {
        {"cht", "cht|CAJA CHEQUES DE TERCEROS|Cheque"},
        {"RR", "RR|RARO|Otros"},
        {"", "|VACIO|Tarjeta"}, // an empty code finds the account whose code is empty, not null
        {"NO", "NO||Tarjeta"},  // no account: the description empties, no message
    };
    for (const Caso& c : casos) {
        pagina_.TxtDesc[2]->setText("previa");
        pagina_.TxtMp[2]->setFocus();
        pagina_.TxtMp[2]->setText(c.codigo);
        QTest::keyClick(pagina_.TxtMp[2], Qt::Key_Return);
        EXPECT_EQ(fila(2), c.esperado);
        EXPECT_EQ(objetivo, pagina_.TxtMp[2]);
        EXPECT_EQ(pagina_.filaActual(), 2);
        EXPECT_FALSE(pagina_.TxtMp[2]->hasFocus());
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
    // The magnifier asks the wizard for its lookup.
    int consultas = 0;
    QObject::connect(&pagina_, &PaginaMediosPago::ImgBusca_Click, [&] { ++consultas; });
    QTest::mouseClick(pagina_.ImgBusca, Qt::LeftButton);
    EXPECT_EQ(consultas, 1);
    // The type list ignores keys.
    pagina_.CmbTipoMP[2]->setFocus();
    QTest::keyClick(pagina_.CmbTipoMP[2], Qt::Key_Down);
    EXPECT_EQ(pagina_.CmbTipoMP[2]->currentIndex(), 1);
}

TEST_F(PaginaMediosPagoTest, LaConsultaEscribeElCodigoElegidoYValidaLaFila) {
    QString sentencia;
    images::setConsulta([&](const QString& sql, const QString& clave) {
        sentencia = sql;
        EXPECT_EQ(clave, "CodigoOpcional");
        return QStringLiteral(" EF ");
    });
    pagina_.Consultar(pagina_.TxtMp[4]);
    EXPECT_EQ(
        sentencia,
        "select descripcion, codigoopcional from ma_cuentas where mediodepago <> '' order by descripcion");
    EXPECT_EQ(fila(4), "EF|CAJA EFECTIVO|Efectivo");
}

TEST_F(PaginaMediosPagoTest, BuscarGuardaLaImagenYAnotaSuNombreEnLaCuentaExistente) {
    pagina_.LoadMpMasUsados(); // row 0: EF
    const QString visa = imagen("visa.png", Qt::blue);
    ui_.queueFile(visa);
    pagina_.cmdBuscarImgMP_Click();
    EXPECT_EQ(ui_.dialogs().back().title, "Buscar Archivos");
    EXPECT_EQ(leer(carpeta("EF.jpg")), leer(visa));
    EXPECT_EQ(cuenta("MANUAL_HABER", "EF"), "visa.png");
    // visa.png is not in the folder: the display falls back on the code's stored copy.
    pagina_.MostrarImagen("EF", QString());
    EXPECT_EQ(pagina_.picMP->toolTip(), images::RutaAbsoluta("Imagenes\\MediosdePago\\") + "EF.jpg");
    EXPECT_EQ(pagina_.imgMp.size(), QSize(40, 30));

    // Cancelled: nothing changes.
    ui_.queueFile(std::nullopt);
    pagina_.cmdBuscarImgMP_Click();
    EXPECT_EQ(cuenta("MANUAL_HABER", "EF"), "visa.png");
}

TEST_F(PaginaMediosPagoTest, PegarRegistraLaCuentaConLaImagenTemporalQueQuitarNoBorra) {
    sinMediosDePago();
    QImage pegada(QSize(30, 20), QImage::Format_RGB32);
    pegada.fill(Qt::green);
    QApplication::clipboard()->setImage(pegada);
    escribirFila(0, "QR", "Qr MercadoPago", 3);
    pagina_.cmdPegarImgMP_Click();
    EXPECT_TRUE(leer(carpeta("TMP_QR.jpg")).startsWith("BM"));
    EXPECT_EQ(leer(carpeta("QR.jpg")), leer(carpeta("TMP_QR.jpg")));
    EXPECT_EQ(cuenta("DESCRIPCION, MedioDePago, MANUAL_HABER", "QR"), "Qr MercadoPago|DC|TMP_QR.jpg");

    pagina_.cmdBorrarImgMP_Click();
    EXPECT_TRUE(pagina_.imgMp.isNull());
    EXPECT_FALSE(QFile::exists(carpeta("QR.jpg")));
    EXPECT_TRUE(QFile::exists(carpeta("TMP_QR.jpg")));
    // The account still names the temporary file, which is shown again.
    pagina_.MostrarImagen("QR", QString());
    EXPECT_EQ(pagina_.picMP->toolTip(), images::RutaAbsoluta("Imagenes\\MediosdePago\\") + "TMP_QR.jpg");
    EXPECT_EQ(pagina_.LblActual->text(), ""); // the account's own picture leaves the label alone
}

TEST_F(PaginaMediosPagoTest, NingunNombreDeImagenSaleDeLaCarpeta) {
    // A code that cannot be part of a file name: the paste is refused and nothing is written.
    QImage pegada(QSize(10, 10), QImage::Format_RGB32);
    pegada.fill(Qt::green);
    QApplication::clipboard()->setImage(pegada);
    escribirFila(0, "../x", "Fuera");
    pagina_.cmdPegarImgMP_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(db_.folder() + "/IMAGENES/TMP_../x.jpg"));
    EXPECT_EQ(filas("SELECT CODIGO FROM MA_CUENTAS WHERE DESCRIPCION = 'Fuera'"), QStringList{});

    // An account naming a picture outside the folder is shown by its code's picture instead.
    QImage afuera(QSize(50, 50), QImage::Format_RGB32);
    afuera.fill(Qt::black);
    afuera.save(db_.folder() + "/IMAGENES/afuera.png", "PNG");
    imagen("propia.png");
    QFile::copy(fuentes_.filePath("propia.png"), carpeta("EF.jpg"));
    ejecutar("UPDATE MA_CUENTAS SET MANUAL_HABER = '..\\afuera.png' WHERE CodigoOpcional = 'EF'");
    pagina_.MostrarImagen("EF", QString());
    EXPECT_EQ(pagina_.imgMp.size(), QSize(40, 30));
    EXPECT_EQ(pagina_.LblActual->text(), "EF");
}

TEST_F(PaginaMediosPagoTest, ConfigurarPointAbreElFormularioDeTerminalesModal) {
    QString abierto;
    const testsupport::Contestador contestador([&](QWidget&) {
        QWidget* modal = QApplication::activeModalWidget();
        if (qobject_cast<kv::frmConfigPoint*>(modal)) abierto = modal->objectName();
        if (modal) modal->close();
    });
    QTest::mouseClick(pagina_.cmdConfigPoint, Qt::LeftButton);
    EXPECT_FALSE(abierto.isNull());
}

} // namespace
