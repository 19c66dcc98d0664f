// The wizard's save checks each value it writes against every column it goes to: a payment method's
// description and code reach the account it registers as well as the row's setting. A box stops typing at
// the shortest of its columns; a longer value is refused before anything is written or asked, naming the
// box and its page. With every box holding a marker as long as it lets the operator make it, the save
// stores every value whole and no step of it is refused for a value too long.

#include "AsistenteFixture.h"

#include "config/LargosEnBase.h"
#include "platform/ado/Ado.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Barridos.h"
#include "support/LimitesDeCajas.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/PaginaMediosPago.h"

#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class DestinosValoresAsistenteTest : public wizardtest::AsistenteFixture {
protected:
    // The most the operator can type into the box.
    static int limite(const QLineEdit* caja) {
        const int largo = kv::LimiteDeTecleo(caja);
        return largo > 0 ? largo : 32767;
    }
};

// A new payment method whose description does not fit the accounts' column: refused with the page shown,
// before the save writes anything; typed, the box stops at the column.
TEST_F(DestinosValoresAsistenteTest, UnaDescripcionDeMedioDePagoMasLargaSeRechazaAntesDeGrabar) {
    auto frm = asistente();
    frm->ModoCompleto = true; // the Accept does not end the program
    QLineEdit* descripcion = frm->findChild<QLineEdit*>("TxtDesc(9)");
    ASSERT_NE(descripcion, nullptr);
    escribir(descripcion, QString(60, u'D'));
    EXPECT_EQ(descripcion->text().size(), 50);
    EXPECT_EQ(kv::LimiteDeTecleo(frm->findChild<QLineEdit*>("TxtMp(9)")), 4);

    frm->findChild<QLineEdit*>("TxtMp(9)")->setText("QR");
    descripcion->setText(QString(51, u'D'));
    const QString antes = baseDeDatos();
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    EXPECT_FALSE(frm->CmdAceptar_Click());
    ASSERT_EQ(operador.messages().size(), 1);
    EXPECT_EQ(operador.messages().first().title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(operador.messages().first().text,
              QStringLiteral("El campo \"Descripción del medio de pago 10\" de \"Medios de pago\" tiene 51 "
                             "caracteres: la base de datos admite hasta 50."));
    EXPECT_EQ(frm->findChild<QTabWidget*>()->currentIndex(), int(wizard::kMediosPago));
    EXPECT_EQ(baseDeDatos(), antes) << "nothing written";

    // Shortened to fit, it is registered whole.
    descripcion->setText(QString(50, u'D'));
    EXPECT_TRUE(frm->CmdAceptar_Click());
    EXPECT_EQ(operador.messages().size(), 1);
    EXPECT_EQ(filas("SELECT DESCRIPCION FROM MA_CUENTAS WHERE DESCRIPCION LIKE 'DDD%'"),
              QStringList{QString(50, u'D')});
}

// Every box of the wizard and every payment-method row with a marker as long as the box takes; the
// destinations are the columns the save's write statements assign.
TEST_F(DestinosValoresAsistenteTest, CadaValorQueEscribeLaGrabacionCabeEnSuColumna) {
    auto frm = asistente();
    frm->ModoCompleto = true;
    QList<QLineEdit*> cajas;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
        auto* caja = frm->findChild<QLineEdit*>(fila.nombreObjeto());
        if (caja && !fila.key.trimmed().isEmpty() && !cajas.contains(caja)) cajas << caja;
    }
    for (int i = 0; i < 10; ++i) {
        cajas << frm->findChild<QLineEdit*>(QStringLiteral("TxtMp(%1)").arg(i))
              << frm->findChild<QLineEdit*>(QStringLiteral("TxtDesc(%1)").arg(i));
    }
    QHash<QString, QLineEdit*> marcas;
    for (int i = 0; i < cajas.size(); ++i) {
        ASSERT_NE(cajas[i], nullptr);
        const QString m = testsupport::marcaDeLargo(i, limite(cajas[i]));
        if (m.isEmpty()) continue;
        cajas[i]->setText(m);
        marcas.insert(m, cajas[i]);
    }
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    QStringList sentencias;
    bool grabado = false;
    {
        testsupport::TrazaDeSentencias traza;
        grabado = frm->CmdAceptar_Click();
        sentencias = traza.sentencias();
    }
    int callados = 0, sobrepasados = 0, faltantes = 0;
    QStringList mensajes;
    for (const ui::MessageShown& m : operador.messages()) {
        mensajes << m.text;
        for (const QString& linea : m.text.split(u'\n'))
            if (linea.contains(QStringLiteral("truncated"))) ++callados;
    }
    EXPECT_TRUE(grabado) << mensajes.join(" / ").toStdString();
    EXPECT_EQ(callados, 0) << mensajes.join(" / ").toStdString();

    QSet<QString> destinos;
    QSet<QString> trazados;
    for (const testsupport::Escritura& e : testsupport::escriturasDeLaTraza(sentencias)) {
        for (const auto& [columna, expresion] : e.columnas) {
            destinos.insert(e.tabla.toUpper() + u'.' + columna.toUpper());
            long largo = 0;
            for (const ado::ColumnInfo& c : mirada_.columns(e.tabla))
                if (c.name.compare(columna, Qt::CaseInsensitive) == 0 && c.definedSize < 100000)
                    largo = c.definedSize;
            for (const QString& valor : testsupport::literales(expresion)) {
                if (!marcas.contains(valor)) continue;
                SCOPED_TRACE(marcas.value(valor)->objectName().toStdString() + " -> " +
                             e.tabla.toStdString() + "." + columna.toStdString());
                trazados.insert(valor);
                if (largo > 0 && valor.size() > largo) ++sobrepasados;
                EXPECT_FALSE(largo > 0 && valor.size() > largo) << valor.size() << " > " << largo;
                const bool entero = !filas(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = %3")
                                               .arg(e.tabla, columna, ado::quoteLiteral(valor)))
                                         .isEmpty();
                if (!entero) ++faltantes;
                EXPECT_TRUE(entero) << "reported stored without the value it wrote";
            }
        }
    }
    // The settings the bound values wrote hold every marker whole.
    for (auto m = marcas.cbegin(); m != marcas.cend(); ++m) {
        if (trazados.contains(m.key())) continue;
        if (!filas(QStringLiteral("SELECT 1 FROM TA_CONFIGURACION WHERE VALOR = %1")
                       .arg(ado::quoteLiteral(m.key())))
                 .isEmpty())
            trazados.insert(m.key());
    }
    std::printf(
        "%d cajas marcadas, %d valores trazados, %d destinos, %d valores más largos que su columna, %d pasos "
        "rechazados por largo, %d éxitos con un valor cortado o faltante\n",
        int(marcas.size()), int(trazados.size()), int(destinos.size()), sobrepasados, callados, faltantes);
    EXPECT_GT(trazados.size(), marcas.size() / 2);
}

// An installation whose settings keep VALOR in 40 characters: what the save works out itself for
// electronic invoicing (the production addresses, the forms folder it proposes) is checked as the boxes
// are, named after the box of its key, before anything is written or asked; what fits is stored whole.
class AjustesDerivadosTest : public wizardtest::AsistenteFixture {
protected:
    static constexpr int kValor = 40;

    AjustesDerivadosTest() {
        EXPECT_EQ(testsupport::cambiarTipos(
                      db_.path(), {{"TA_CONFIGURACION", "VALOR TEXT", "VALOR VARCHAR(40)"}},
                      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = substr(VALOR, 1, 40);")),
                  QString());
    }
};

TEST_F(AjustesDerivadosTest, LoQueLaGrabacionCalculaCabeEnSuColumnaOSeRechazaAntesDeEscribir) {
    const QString propuesta = station::programFolderText(QStringLiteral("RPTS_EFACTURA80MM\\"));
    struct Caso {
        const char* nombre;
        QString wsaa;     // on screen: blank asks for the production addresses
        int formato;      // the print-format option chosen
        QString carpeta;  // the forms folder on screen
        QString esperado; // the forms folder stored
        bool cabe;        // what the save works out fits VALOR
        QString nombra;   // the box the refusal names
    };
    const Caso casos[] = {
        {"production addresses", QString(), 3, QStringLiteral("C:\\F\\"), QStringLiteral("C:\\F\\"), false,
         QStringLiteral("\"WSAA_URL\"")},
        {"the forms folder proposed", QStringLiteral("X"), 2, QString(), propuesta,
         propuesta.size() <= kValor, QStringLiteral("\"RUTA_FORMULARIOS_EFACTURA\"")},
        {"what fits", QStringLiteral("X"), 3, QStringLiteral("C:\\F\\"), QStringLiteral("C:\\F\\"), true,
         QString()},
    };
    std::printf("carpeta propuesta de %d caracteres\n", int(propuesta.size()));
    int trazados = 0, sobrepasados = 0, escritos = 0, exitosConFaltantes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto frm = asistente();
        frm->ModoCompleto = true;
        frm->cajaDeClave("RUTA_CRT")->setText("C:\\CERT.CRT");
        frm->cajaDeClave("WSAA_URL")->setText(c.wsaa);
        frm->cajaDeClave("WSFE_URL")->setText(QStringLiteral("X"));
        frm->cajaDeClave("RUTA_FORMULARIOS_EFACTURA")->setText(c.carpeta);
        auto* opcion =
            frm->findChild<QRadioButton*>(QStringLiteral("optFormatoImpresion(%1)").arg(c.formato));
        ASSERT_NE(opcion, nullptr);
        opcion->setChecked(true);
        const QString antes = baseDeDatos();
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        QStringList sentencias;
        bool grabado = false;
        {
            testsupport::TrazaDeSentencias traza;
            grabado = frm->CmdAceptar_Click();
            sentencias = traza.sentencias();
        }
        QStringList mensajes;
        for (const ui::MessageShown& m : operador.messages()) mensajes << m.text;
        const QList<testsupport::Escritura> escrituras = testsupport::escriturasDeLaTraza(sentencias);
        for (const testsupport::Escritura& e : escrituras) {
            for (const auto& [columna, expresion] : e.columnas) {
                long largo = 0;
                for (const ado::ColumnInfo& col : mirada_.columns(e.tabla))
                    if (col.name.compare(columna, Qt::CaseInsensitive) == 0 && col.definedSize < 100000)
                        largo = col.definedSize;
                if (largo <= 0) continue;
                for (const QString& valor : testsupport::literales(expresion)) {
                    ++trazados;
                    if (valor.size() <= largo) continue;
                    ++sobrepasados;
                    ADD_FAILURE() << e.tabla.toStdString() << "." << columna.toStdString() << ": "
                                  << valor.size() << " > " << largo;
                }
            }
        }
        if (c.cabe) {
            EXPECT_TRUE(grabado) << mensajes.join(" / ").toStdString();
            EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" / ").toStdString();
            const bool entero = kv::Cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")) == c.esperado &&
                                kv::Cfg(QStringLiteral("WSAA_URL")) == c.wsaa;
            if (grabado && !entero) ++exitosConFaltantes;
            EXPECT_TRUE(entero);
            continue;
        }
        EXPECT_FALSE(grabado);
        if (grabado) {
            ++exitosConFaltantes;
            continue;
        }
        if (!escrituras.isEmpty()) ++escritos;
        EXPECT_TRUE(escrituras.isEmpty()) << sentencias.join(" / ").toStdString();
        EXPECT_EQ(baseDeDatos(), antes) << "nothing written";
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" / ").toStdString();
        EXPECT_TRUE(mensajes.first().startsWith(QStringLiteral("El campo ") + c.nombra) &&
                    mensajes.first().endsWith(QStringLiteral("admite hasta %1.").arg(kValor)))
            << mensajes.first().toStdString();
        EXPECT_EQ(frm->findChild<QTabWidget*>()->currentIndex(), 3) << "the page of the box";
    }
    std::printf(
        "%d valores trazados en columnas limitadas, %d más largos que su columna, %d rechazos después "
        "de escribir, %d éxitos con un valor cortado o faltante\n",
        trazados, sobrepasados, escritos, exitosConFaltantes);
}

// Every box of the wizard the save writes stops typing and pasting at its limit and keeps whole a text
// the program puts there.
TEST_F(AjustesDerivadosTest, ElLimiteDetieneTecleoYPegadoPeroNoCortaLoQuePoneElPrograma) {
    auto frm = asistente();
    QList<QLineEdit*> cajas;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
        auto* caja = frm->findChild<QLineEdit*>(fila.nombreObjeto());
        if (caja && !fila.key.trimmed().isEmpty() && !cajas.contains(caja)) cajas << caja;
    }
    for (int i = 0; i < 10; ++i)
        cajas << frm->findChild<QLineEdit*>(QStringLiteral("TxtMp(%1)").arg(i))
              << frm->findChild<QLineEdit*>(QStringLiteral("TxtDesc(%1)").arg(i));
    const testsupport::CajasAlLimite r = testsupport::probarLimitesDeCajas(cajas);
    std::printf(
        "%d cajas con límite, %d cortadas por el programa, %d tecleadas de más, %d pegadas de más, %d sin "
        "acortar\n",
        r.cajas, r.cortadas, r.tecleadasDeMas, r.pegadasDeMas, r.sinAcortar);
    EXPECT_GT(r.cajas, 40);
}

} // namespace
