/*
 * Tests for frmConfigPoint, a three-tab wizard. It stores an access token and payment methods in
 * TA_CONFIGURACION under kGrupo, and assigns terminals, fetched over HTTPS, to cash boxes. The
 * fixture seeds accounts and a box, trusts the test CA, and points Point_Api_Url at a local
 * HttpsTestServer that answers every request with respuesta_. VigiaMensajes accepts each message
 * box the form opens and records its text, title and image. The tests call the form's handlers
 * directly or switch tabs, then check widgets, stored settings, the requests the server received
 * and the messages shown.
 */
#include "online/frmConfigPoint.h"

#include "online/VigiaMensajes.h"
#include "platform/ado/Ado.h"
#include "platform/http/Http.h"
#include "platform/http/HttpsTestServer.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <optional>

using namespace kv;
using testhttp::HttpsTestServer;
using testhttp::ReceivedRequest;
using testhttp::Reply;

namespace {

// The group that every setting the form writes is stored under; the tests store their own settings
// under it too.
const QString kGrupo = QStringLiteral("Mercado_Pago");

// Joins each top-level row's cells with '|'. Empty cells keep their separator, so a four-column
// row with only two values reads "B2|STANDALONE||".
QStringList filasDe(const QTreeWidget* lista) {
    QStringList filas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList celdas;
        for (int c = 0; c < lista->columnCount(); ++c) celdas << lista->topLevelItem(i)->text(c);
        filas << celdas.join(u'|');
    }
    return filas;
}

// Column-0 text of the checked rows, in list order.
QStringList marcados(const QTreeWidget* lista) {
    QStringList m;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->checkState(0) == Qt::Checked) m << lista->topLevelItem(i)->text(0);
    return m;
}

class frmConfigPointTest : public testsupport::ProgramDb {
protected:
    // Only accounts with a CodigoOpcional reach ListView1; 'SIN CODIGO' is missing from the
    // expected rows. The box id '   2' is shown trimmed as "2". The server has to exist before its
    // URL can be stored, and its CA file is stored so the client accepts its certificate.
    void SetUp() override {
        ejecutar(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) VALUES "
                           "('111010010', 'MERCADO PAGO TARJETA', 'MP', 'TJ'), ('111010011', 'QR MERCADO "
                           "PAGO', 'QR', 'DC'), "
                           "('111010012', 'SIN CODIGO', '', 'TJ')"));
        ejecutar(
            QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   2', 'CAJA BARRA')"));
        guardar(QStringLiteral("HTTP_ARCHIVO_CA"), testhttp::Certificates::shared().caFile);
        // The lambda reads respuesta_ at the moment each request arrives, so a test changes the
        // reply by assigning respuesta_ before it opens the form.
        servidor_ = std::make_unique<HttpsTestServer>([this](const ReceivedRequest&) { return respuesta_; });
        guardar(QStringLiteral("Point_Api_Url"), servidor_->url() + u'/', kGrupo);
    }
    void TearDown() override { servidor_.reset(); }

    // Matches the key case-insensitively. "<ausente>" tells a missing key apart from an empty
    // value, and several matching rows are joined with ';'.
    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ausente>") : f.join(u';');
    }
    // Opens the form on the third tab with a token, the box given selected.
    std::unique_ptr<frmConfigPoint> enTerminales(const QString& caja = QStringLiteral("1")) {
        auto f = std::make_unique<frmConfigPoint>();
        f->txtfields0->setText(QStringLiteral("TOKEN-1"));
        f->SSTab1->setCurrentIndex(2);
        for (int i = 0; i < f->lvCajas->topLevelItemCount(); ++i)
            if (f->lvCajas->topLevelItem(i)->text(0) == caja)
                f->lvCajas_ItemClick(f->lvCajas->topLevelItem(i));
        return f;
    }
    // Selects the row with that id and deselects every other row.
    static void elegirTerminal(frmConfigPoint& f, const QString& id) {
        for (int i = 0; i < f.lvPoint->topLevelItemCount(); ++i)
            f.lvPoint->topLevelItem(i)->setSelected(f.lvPoint->topLevelItem(i)->text(0) == id);
    }

    // The default reply lists two devices. A1 carries the POS fields and B2 is standalone;
    // "paging" is not used for the rows the tests check.
    Reply respuesta_{200,
                     {{"Content-Type", "application/json"}},
                     R"({"devices":[{"id":"A1","operating_mode":"PDV","external_pos_id":"CAJA1","pos_id":7},
                                    {"id":"B2","operating_mode":"STANDALONE"}],"paging":{"total":2}})"};
    std::unique_ptr<HttpsTestServer> servidor_;
    // Its zero-interval timer fires inside each message box's own event loop, so handlers that
    // open a box return without a user.
    testonline::VigiaMensajes vigia_;
};

// Every list of the form shows each of its column titles whole, on whichever tab it stands ("Cajas"'
// "Lectores asociados" was cut at the width the form sets).
TEST_F(frmConfigPointTest, CadaListaMuestraSusTitulosEnteros) {
    auto f = enTerminales();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    const QList<QTreeWidget*> listas = f->findChildren<QTreeWidget*>();
    ASSERT_GE(listas.size(), 3);
    for (QTreeWidget* lista : listas) {
        for (int i = 0; i < lista->columnCount(); ++i) {
            const QString titulo = lista->headerItem()->text(i);
            if (titulo.isEmpty()) continue;
            // What the title takes, measured by the header as it draws it.
            const int necesita = lista->fontMetrics().horizontalAdvance(titulo);
            EXPECT_GE(lista->header()->sectionSize(i), lista->header()->sectionSizeHint(i))
                << lista->objectName().toStdString() << " " << titulo.toStdString();
            EXPECT_GT(lista->header()->sectionSize(i), necesita)
                << lista->objectName().toStdString() << " " << titulo.toStdString();
        }
    }
}

TEST_F(frmConfigPointTest, CargaLosMediosYLaConfiguracionGuardada) {
    // The stored token has surrounding spaces and the stored methods are lowercase with spaces.
    // The assertions below show the form trims and uppercases them.
    guardar(QStringLiteral("Point_Token"), QStringLiteral(" SECRETO "), kGrupo);
    guardar(QStringLiteral("Point_Medios_Pago"), QStringLiteral("mp , qr"), kGrupo);
    guardar(QStringLiteral("Point_Medio_Pago_QR"), QStringLiteral("mp"), kGrupo);
    frmConfigPoint f;

    EXPECT_EQ(f.txtfields0->text(), QStringLiteral("SECRETO"));
    EXPECT_EQ(f.txtfields0->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.txtfields0->maxLength(), 100);
    // CHT and EF come from the program database rather than this fixture. The combo entries follow
    // the same order, which the index-based selections later rely on.
    EXPECT_EQ(
        filasDe(f.ListView1),
        (QStringList{QStringLiteral("CHT|CAJA CHEQUES DE TERCEROS|CH"), QStringLiteral("EF|CAJA EFECTIVO|EF"),
                     QStringLiteral("MP|MERCADO PAGO TARJETA|TJ"), QStringLiteral("QR|QR MERCADO PAGO|DC")}));
    EXPECT_EQ(marcados(f.ListView1), (QStringList{QStringLiteral("MP"), QStringLiteral("QR")}));
    EXPECT_EQ(f.cboMedioQR->currentText(), QStringLiteral("MP - MERCADO PAGO TARJETA"));
    EXPECT_EQ(f.cboMedioTarjeta->currentText(), QStringLiteral("MP - MERCADO PAGO TARJETA"));
    // With "same method" on, the card combo copies the QR method and is disabled, so the card
    // setting is saved as "MP".
    EXPECT_TRUE(f.chkMismoMedio->isChecked());
    EXPECT_FALSE(f.cboMedioTarjeta->isEnabled());
    // The QR and card methods are never shown, whether the method is obtained automatically or not.
    for (const bool automatico : {false, true, false}) {
        f.chkObtenerAutomatico->setChecked(automatico);
        for (QWidget* w : std::initializer_list<QWidget*>{f.lblMedioQR, f.cboMedioQR, f.chkMismoMedio,
                                                          f.lblMedioTarjeta, f.cboMedioTarjeta})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString() << " " << automatico;
    }

    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(f.CmdAnterior->isEnabled());
    EXPECT_EQ(f.CmdSiguiente->text(), QStringLiteral("Siguiente >"));

    f.SSTab1->setCurrentIndex(1);
    // From tab 1, Siguiente moves to the terminals tab and relabels itself "Finalizar".
    f.CmdSiguiente_Click(); // to the terminals (boxes and terminals load)
    EXPECT_EQ(f.CmdSiguiente->text(), QStringLiteral("Finalizar"));
    // Drops any message raised while loading, so only the messages from Finalizar are compared.
    vigia_.olvidar();
    f.CmdSiguiente_Click(); // Finalizar
    EXPECT_EQ(vigia_.textos(),
              QStringList{QStringLiteral("La configuracion de Mercado Pago Point se guardo correctamente.")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("Point_Token")), QStringLiteral("SECRETO"));
    EXPECT_EQ(valor(QStringLiteral("Point_Medios_Pago")), QStringLiteral("MP,QR"));
    EXPECT_EQ(valor(QStringLiteral("Point_Medio_Pago_QR")), QStringLiteral("MP"));
    EXPECT_EQ(valor(QStringLiteral("Point_Medio_Pago_Tarjeta")), QStringLiteral("MP"));
    EXPECT_EQ(valor(QStringLiteral("Point_Obtener_Medio_Pago_Automatico")), QStringLiteral("NO"));
    // filasConfig's first '|' field is the group, showing the setting was stored under kGrupo.
    EXPECT_EQ(filasConfig(QStringLiteral("POINT_MEDIO_PAGO_TARJETA")).value(0).section(u'|', 0, 0), kGrupo);
    // The token must never appear in any message.
    for (const testonline::Mensaje& m : vigia_.mensajes())
        EXPECT_FALSE(m.texto.contains(QStringLiteral("SECRETO")));
}

// Nothing is stored here, so automatic is off and no QR method is selected. Finalizar then shows a
// message, goes back to tab 1 and writes no setting.
TEST_F(frmConfigPointTest, FinalizarPideLosMediosCuandoNoSonAutomaticos) {
    frmConfigPoint f;
    f.txtfields0->setText(QStringLiteral("T"));
    f.SSTab1->setCurrentIndex(2);
    vigia_.olvidar();
    f.CmdSiguiente_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral("Seleccione el medio de pago para QR.")});
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_EQ(valor(QStringLiteral("Point_Medios_Pago")), QStringLiteral("<ausente>"));

    // Two different methods.
    f.cboMedioQR->setCurrentIndex(3);
    f.chkMismoMedio->setChecked(false);
    // Index -1 leaves the card combo empty, which triggers the card message.
    f.cboMedioTarjeta->setCurrentIndex(-1);
    f.SSTab1->setCurrentIndex(2);
    vigia_.olvidar();
    f.CmdSiguiente_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral("Seleccione el medio de pago para tarjeta.")});
    f.cboMedioTarjeta->setCurrentIndex(2);
    f.SSTab1->setCurrentIndex(2);
    f.CmdSiguiente_Click();
    EXPECT_EQ(valor(QStringLiteral("Point_Medio_Pago_QR")), QStringLiteral("QR"));
    EXPECT_EQ(valor(QStringLiteral("Point_Medio_Pago_Tarjeta")), QStringLiteral("MP"));

    // With the method obtained automatically none is needed; empty values are written empty.
    frmConfigPoint g;
    g.cboMedioQR->setCurrentIndex(-1);
    g.chkObtenerAutomatico->setChecked(true);
    g.SSTab1->setCurrentIndex(2);
    g.CmdSiguiente_Click();
    EXPECT_EQ(valor(QStringLiteral("Point_Obtener_Medio_Pago_Automatico")), QStringLiteral("SI"));
    EXPECT_EQ(g.result(), QDialog::Accepted);
}

// Without a token, neither Siguiente nor a direct tab change leaves tab 0, and no request is made.
// Each refusal shows its own information box titled ATENCION.
TEST_F(frmConfigPointTest, SinTokenNoSePasaDelPrimerPaso) {
    frmConfigPoint f;
    f.CmdSiguiente_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral("Por favor complete el access Token")});
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    f.SSTab1->setCurrentIndex(1); // a click on the tab
    EXPECT_EQ(vigia_.textos().value(1),
              QStringLiteral("No se encuentra configurado el token de Mercado Pago."));
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(servidor_->requests().isEmpty());
    for (const testonline::Mensaje& m : vigia_.mensajes()) {
        EXPECT_EQ(m.titulo, QStringLiteral("ATENCION"));
        EXPECT_EQ(m.imagen, 1);
    }
}

TEST_F(frmConfigPointTest, ElTercerPasoGuardaElTokenYListaLasTerminales) {
    // The stored list is "a1" and the service id is "A1"; below, A1 is still marked "Si", so ids
    // match without regard to case.
    guardar(frmConfigPoint::ClaveLectoresCaja(QStringLiteral("1")), QStringLiteral("a1"), kGrupo);
    {
        auto f = enTerminales();
        // The token is stored on entering the tab, before Finalizar, and it stays stored after the
        // form closes unfinished.
        EXPECT_EQ(valor(QStringLiteral("Point_Token")), QStringLiteral("TOKEN-1"));
        ASSERT_EQ(servidor_->requests().size(), 1);
        const ReceivedRequest pedido = servidor_->requests().first();
        EXPECT_EQ(pedido.method, "GET");
        EXPECT_EQ(pedido.target, "/point/integration-api/devices");
        EXPECT_EQ(pedido.header("Authorization"), "Bearer TOKEN-1");
        EXPECT_EQ(pedido.header("Accept"), "application/json");

        // A box with no stored list shows "Sin asignar".
        EXPECT_EQ(filasDe(f->lvCajas), (QStringList{QStringLiteral("1|CAJA PRINCIPAL|a1"),
                                                    QStringLiteral("2|CAJA BARRA|Sin asignar")}));
        EXPECT_EQ(f->lblCajaSel->text(), QStringLiteral("   Caja seleccionada: 1 - CAJA PRINCIPAL"));
        EXPECT_EQ(filasDe(f->lvPoint),
                  (QStringList{QStringLiteral("A1|PDV|CAJA1|Si"), QStringLiteral("B2|STANDALONE||")}));

        // Entering the tab again loads nothing; "Actualizar terminales" loads the terminals once more.
        f->SSTab1->setCurrentIndex(1);
        f->SSTab1->setCurrentIndex(2);
        EXPECT_EQ(servidor_->requests().size(), 1);
        f->cmdActualizarTerminales_Click();
        EXPECT_EQ(servidor_->requests().size(), 2);
        EXPECT_EQ(filasDe(f->lvPoint).size(), 2);
        // Closed without Finalizar.
    }
    EXPECT_EQ(valor(QStringLiteral("Point_Token")), QStringLiteral("TOKEN-1"));
    EXPECT_TRUE(vigia_.mensajes().isEmpty());
}

// Box 1 starts with "A1,B2". Assigning before a box is chosen only shows a message.
TEST_F(frmConfigPointTest, AsignarYQuitarTerminales) {
    guardar(frmConfigPoint::ClaveLectoresCaja(QStringLiteral("1")), QStringLiteral("A1,B2"), kGrupo);
    auto f = std::make_unique<frmConfigPoint>();
    f->txtfields0->setText(QStringLiteral("TOKEN-1"));
    f->SSTab1->setCurrentIndex(2);

    // No box yet.
    elegirTerminal(*f, QStringLiteral("A1"));
    f->cmdAsignar_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral("Seleccione primero una caja.")});
    f->lvCajas_ItemClick(f->lvCajas->topLevelItem(0));

    // A double-click toggles the selected terminal: it removes an assigned one from the box's
    // list. The box row and the "Si" column update at once.
    f->lvPoint_DblClick(); // A1 is assigned: it is removed
    // The same key that ClaveLectoresCaja("1") produces; valor compares keys without case.
    const QString clave = QStringLiteral("POINT_LECTORES_CAJA_1");
    EXPECT_EQ(valor(clave), QStringLiteral("B2"));
    EXPECT_EQ(f->lvCajas->topLevelItem(0)->text(2), QStringLiteral("B2"));
    EXPECT_EQ(f->lvPoint->topLevelItem(0)->text(3), QString());
    EXPECT_EQ(f->lvPoint->topLevelItem(1)->text(3), QStringLiteral("Si"));

    elegirTerminal(*f, QStringLiteral("B2"));
    f->cmdQuitar_Click();
    EXPECT_EQ(valor(clave), QString());
    EXPECT_EQ(f->lvCajas->topLevelItem(0)->text(2), QStringLiteral("Sin asignar"));

    // Renaming the row to "a1" and assigning twice stores it once, in the spelling it was assigned
    // with.
    f->lvPoint->topLevelItem(0)->setText(0, QStringLiteral("a1")); // ids that differ in case are one
    elegirTerminal(*f, QStringLiteral("a1"));
    f->cmdAsignar_Click();
    f->cmdAsignar_Click();
    EXPECT_EQ(valor(clave), QStringLiteral("a1"));
    EXPECT_TRUE(frmConfigPoint::ListaContiene(valor(clave), QStringLiteral("A1")));

    f->lvPoint->clearSelection();
    vigia_.olvidar();
    // With no selection, a double-click does nothing silently, while Quitar shows a message.
    f->lvPoint_DblClick(); // no terminal: nothing
    f->cmdQuitar_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral("Seleccione una terminal.")});
    EXPECT_EQ(valor(clave), QStringLiteral("a1"));
}

TEST_F(frmConfigPointTest, ListasSeparadasPorComas) {
    // Items are trimmed and compared without case, and only whole items match, so "A12" does not
    // contain "A1". A blank id matches nothing; ListaAgregar keeps the existing spelling, and
    // ListaQuitar drops every match and every empty item.
    EXPECT_TRUE(frmConfigPoint::ListaContiene(QStringLiteral("A1,b2"), QStringLiteral(" B2 ")));
    EXPECT_FALSE(frmConfigPoint::ListaContiene(QStringLiteral("A1,B2"), QStringLiteral("  ")));
    EXPECT_FALSE(frmConfigPoint::ListaContiene(QStringLiteral("A12"), QStringLiteral("A1")));
    EXPECT_EQ(frmConfigPoint::ListaAgregar(QString(), QStringLiteral(" A1 ")), QStringLiteral("A1"));
    EXPECT_EQ(frmConfigPoint::ListaAgregar(QStringLiteral("A1"), QStringLiteral("a1")), QStringLiteral("A1"));
    EXPECT_EQ(frmConfigPoint::ListaAgregar(QStringLiteral("A1"), QStringLiteral("C3")),
              QStringLiteral("A1,C3"));
    EXPECT_EQ(frmConfigPoint::ListaQuitar(QStringLiteral(" a1 , ,B2,A1 "), QStringLiteral("A1")),
              QStringLiteral("B2"));
    EXPECT_EQ(frmConfigPoint::ListaQuitar(QStringLiteral("  "), QStringLiteral("A1")), QString());
}

// One reply for the terminals request, with the rows and the message texts expected for it.
struct CasoDispositivos {
    const char* nombre;
    Reply respuesta;
    QStringList filas;
    QStringList mensajes;
};

// Every box shown must use image 3. Error statuses name the code. Empty lists, a bare array or a
// blank body give no rows and no message, and non-JSON gives "could not interpret". Entries
// without an id or with a blank id, and non-objects, are skipped, while duplicates are kept.
// Numbers are shown as text, and key names are case-sensitive. A partly read body keeps the
// entries read so far and warns with the reader's messages; the unreadable "tru" appears as
// "false".
TEST_F(frmConfigPointTest, RespuestasDelPedidoDeTerminales) {
    const QString conectar =
        QStringLiteral("No se pudo conectar con Mercado Pago para obtener las terminales.\r\n");
    const std::vector<CasoDispositivos> casos = {
        {"401",
         {401, {}, "{\"message\":\"unauthorized\"}"},
         {},
         {QStringLiteral("Mercado Pago devolvio un error al consultar las terminales (HTTP 401).")}},
        {"500",
         {500, {}, {}},
         {},
         {QStringLiteral("Mercado Pago devolvio un error al consultar las terminales (HTTP 500).")}},
        {"vacia", {200, {}, "{\"devices\": []}"}, {}, {}},
        {"arreglo", {200, {}, "[]"}, {}, {}},
        {"cuerpo en blanco", {200, {}, "  \r\n"}, {}, {}},
        {"html",
         {200, {{"Content-Type", "text/html"}}, "<html><body>Error</body></html>"},
         {},
         {QStringLiteral("No se pudo interpretar la respuesta de Mercado Pago.")}},
        {"sin id y repetidos",
         {200,
          {},
          R"({"devices":[{"operating_mode":"PDV"},{"id":"   "},{"id":"C3"},{"id":"C3","external_pos_id":5},
                                  {"id":7,"operating_mode":null},"texto"]})"},
         {QStringLiteral("C3|||"), QStringLiteral("C3||5|"), QStringLiteral("7|||")},
         {}},
        {"nombres con otra letra",
         {200, {}, R"({"Devices":[{"id":"A1"}],"devices2":[{"ID":"B2"}]})"},
         {},
         {}},
        {"leida en parte",
         {200, {}, R"({"devices":[{"id":"A1"},{"id":"B2","operating_mode":tru}]})"},
         {QStringLiteral("A1|||"), QStringLiteral("B2|false||")},
         {QStringLiteral(
             "La respuesta de Mercado Pago no se pudo leer completa: la lista de terminales puede estar "
             "incompleta.\r\nInvalid Boolean at position 53 : tru}]}\r\nMissing '}': "
             "erating_mode\":tru}]}\r\n"
             "Missing ']': erating_mode\":tru}]}\r\nMissing '}': erating_mode\":tru}]}\r\n")}},
    };
    for (const CasoDispositivos& c : casos) {
        respuesta_ = c.respuesta;
        vigia_.olvidar();
        auto f = enTerminales();
        EXPECT_EQ(filasDe(f->lvPoint), c.filas) << c.nombre;
        EXPECT_EQ(vigia_.textos(), c.mensajes) << c.nombre;
        for (const testonline::Mensaje& m : vigia_.mensajes()) EXPECT_EQ(m.imagen, 3) << c.nombre;
    }

    // A reply cut short, and a server that never answers (the receive wait shortened).
    Reply cortada{200, {}, QByteArray(2000, ' ')};
    cortada.mode = Reply::Mode::Truncated;
    respuesta_ = cortada;
    vigia_.olvidar();
    enTerminales();
    ASSERT_EQ(vigia_.textos().size(), 1);
    EXPECT_TRUE(vigia_.textos()[0].startsWith(conectar + QStringLiteral("Se interrumpió la conexión")));

    // A reply past the largest one taken (the setting shortened).
    respuesta_ = Reply{200, {}, QByteArray(2000, ' ')};
    // A 2000-byte body over a 1000-byte limit is refused. The setting is removed afterwards so the
    // timeout case is not limited by it.
    guardar(QStringLiteral("HTTP_MAXIMO_RESPUESTA"), QStringLiteral("1000"));
    vigia_.olvidar();
    enTerminales();
    ASSERT_EQ(vigia_.textos().size(), 1);
    EXPECT_TRUE(vigia_.textos()[0].startsWith(conectar + QStringLiteral("La respuesta de ")));
    EXPECT_TRUE(
        vigia_.textos()[0].endsWith(QStringLiteral(" supera el tamaño máximo permitido (1000 bytes).")))
        << vigia_.textos()[0].toStdString();
    borrar(QStringLiteral("HTTP_MAXIMO_RESPUESTA"));

    guardar(QStringLiteral("HTTP_ESPERA_RECEPCION"), QStringLiteral("300"));
    // The body is still 2000 bytes, but the server never answers, so the shortened receive wait
    // ends the request.
    respuesta_.mode = Reply::Mode::Silent;
    vigia_.olvidar();
    enTerminales();
    ASSERT_EQ(vigia_.textos().size(), 1);
    EXPECT_TRUE(vigia_.textos()[0].startsWith(conectar +
                                              QStringLiteral("Se agotó el tiempo de espera de la respuesta")))
        << vigia_.textos()[0].toStdString();
}

TEST_F(frmConfigPointTest, CualquierFallaDelPedidoSeMuestraYElFormularioSigueUsable) {
    auto f = enTerminales();
    f->show();
    ASSERT_EQ(filasDe(f->lvPoint).size(), 2);
    // Any exception from the transport, here bad_alloc, becomes a message. The form stays open and
    // its terminal list is emptied.
    http::setTransport([](const http::Request&) -> http::Response { throw std::bad_alloc(); });
    vigia_.olvidar();
    QTest::mouseClick(f->cmdActualizarTerminales, Qt::LeftButton);
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral(
                                   "No se pudo conectar con Mercado Pago para obtener las terminales.\r\n"
                                   "No hay memoria suficiente para completar la operación.")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(filasDe(f->lvPoint).isEmpty());

    // The next try reaches the service again.
    http::setTransport({});
    vigia_.olvidar();
    QTest::mouseClick(f->cmdActualizarTerminales, Qt::LeftButton);
    EXPECT_EQ(filasDe(f->lvPoint).size(), 2);
    EXPECT_TRUE(vigia_.textos().isEmpty());
}

TEST_F(frmConfigPointTest, SinTokenGuardadoNoSeConsulta) {
    frmConfigPoint f;
    // Without a stored token, CargarTerminales shows an information box and sends nothing.
    f.CargarTerminales();
    EXPECT_EQ(
        vigia_.textos(),
        QStringList{QStringLiteral("No hay un access Token configurado para consultar las terminales.")});
    EXPECT_EQ(vigia_.mensajes()[0].imagen, 1);
    EXPECT_TRUE(servidor_->requests().isEmpty());
}

TEST_F(frmConfigPointTest, UnServidorDeAutoridadDesconocidaNoRecibeElToken) {
    // Its certificate is not from the trusted CA, so TLS fails before any request, and with it the
    // token, is sent.
    HttpsTestServer otro([](const ReceivedRequest&) { return Reply{}; },
                         HttpsTestServer::Identity::OtherAuthority);
    guardar(QStringLiteral("Point_Api_Url"), otro.url(), kGrupo);
    auto f = enTerminales();
    EXPECT_TRUE(otro.requests().isEmpty());
    ASSERT_EQ(vigia_.textos().size(), 1);
    EXPECT_TRUE(vigia_.textos()[0].startsWith(QStringLiteral(
        "No se pudo conectar con Mercado Pago para obtener las terminales.\r\nNo se pudo establecer "
        "una conexión segura")));

    // Nor does a host without TLS.
    guardar(QStringLiteral("Point_Api_Url"), QStringLiteral("http://127.0.0.1:1"), kGrupo);
    vigia_.olvidar();
    f->cmdActualizarTerminales_Click();
    EXPECT_EQ(vigia_.textos(), QStringList{QStringLiteral(
                                   "No se pudo conectar con Mercado Pago para obtener las terminales.\r\nLa "
                                   "dirección debe usar https: http://127.0.0.1:1")});
}

TEST_F(frmConfigPointTest, UnFalloAlGuardarSeInformaSinElMensajeDeExito) {
    // The trigger aborts only the insert of the QR method key; automatic mode is on so no method
    // check comes first. Finalizar must then show only the failure and leave the dialog not
    // accepted.
    esquema(
        QStringLiteral("CREATE TRIGGER sin_qr BEFORE INSERT ON TA_CONFIGURACION "
                       "WHEN NEW.CLAVE = 'POINT_MEDIO_PAGO_QR' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    frmConfigPoint f;
    f.txtfields0->setText(QStringLiteral("T"));
    f.chkObtenerAutomatico->setChecked(true);
    f.SSTab1->setCurrentIndex(2);
    vigia_.olvidar();
    f.CmdSiguiente_Click();
    EXPECT_EQ(vigia_.textos(),
              QStringList{QStringLiteral("No se pudo guardar la configuración de Mercado Pago Point.")});
    EXPECT_NE(f.result(), QDialog::Accepted);
}

TEST_F(frmConfigPointTest, LaTerceraSolapaDiceEnUnMensajeLoQueNoPudoGrabarNiLeer) {
    frmConfigPoint f;
    f.txtfields0->setText(QStringLiteral("TOKEN-2"));
    vigia_.olvidar();
    // Failures can also surface through ui_, so only its messages added after this point are
    // counted along with the boxes.
    const qsizetype antes = ui_.messages().size();
    // The settings refused while the step stores the token and reads the boxes' lists: one message says
    // both, the token not stored first.
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"));
    f.SSTab1->setCurrentIndex(2);
    ado::refuseReads({});
    QStringList mensajes = vigia_.textos();
    for (qsizetype i = antes; i < ui_.messages().size(); ++i) mensajes << ui_.messages()[i].text;
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
    EXPECT_TRUE(
        mensajes[0].startsWith(QStringLiteral("No se pudo guardar la configuración de Mercado Pago Point.")))
        << mensajes[0].toStdString();
    EXPECT_TRUE(mensajes[0].contains(QStringLiteral("POINT_TOKEN"))) << mensajes[0].toStdString();
    EXPECT_EQ(valor(QStringLiteral("Point_Token")), QStringLiteral("<ausente>"));
}

} // namespace
