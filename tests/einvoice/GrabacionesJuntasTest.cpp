// The saves of several settings that store them all or none (the payment methods' "Aceptar", the second
// workstation's "Aceptar", the entrance fees' "Grabar"), refused at each statement of their transaction
// that is no setting's (its opening, its commit) and at a setting: the one message names what the database
// refused, the save itself or that setting, never a setting that was not refused; nothing is stored and
// the window stays with what was typed.

#include "data/DB_Dll.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One save: its window opened and a value typed into its last box, then its button.
struct Grabacion {
    const char* nombre;
    const char* suNombre;  // how the message names the save
    const char* rechazada; // the setting refused in its own case: the one typed into
    std::function<std::shared_ptr<QWidget>()> abrir;
    std::function<QLineEdit*(QWidget&)> caja; // the box typed into
    std::function<void(QWidget&)> aceptar;
};

QLineEdit* cajaDeClave(QWidget& ventana, const char* clave) {
    for (auto* caja : ventana.findChildren<QLineEdit*>())
        if (core::sameText(caja->property(ui::kDataField).toString(), QLatin1String(clave))) return caja;
    return nullptr;
}

const Grabacion kGrabaciones[] = {
    {"medios de pago", "la lista de medios de pago más usados", "MPMasUtilizados9",
     [] { return std::make_shared<images::FrmMPMasUsados>(); },
     [](QWidget& v) { return static_cast<images::FrmMPMasUsados&>(v).TxtMp[9]; },
     [](QWidget& v) { static_cast<images::FrmMPMasUsados&>(v).CmdAceptar_Click(); }},
    {"segunda pc", "la configuración de facturación electrónica", "PC_EFC2",
     [] { return std::make_shared<kv::FrmSegundaPcFCE>(); },
     [](QWidget& v) { return static_cast<kv::FrmSegundaPcFCE&>(v).TxtNombrePC; },
     [](QWidget& v) { static_cast<kv::FrmSegundaPcFCE&>(v).CmdAceptar_Click(); }},
    {"ingresos", "la configuración de la APP Ingresos", "ingEmail_Parques",
     [] { return std::make_shared<kv::frmConfigAppIngresos>(); },
     [](QWidget& v) { return cajaDeClave(v, "ingEmail_Parques"); },
     [](QWidget& v) { static_cast<kv::frmConfigAppIngresos&>(v).cmdGrabar_Click(); }},
};

enum class Rechazo { Apertura, Confirmacion, Opcion };

class GrabacionesJuntasTest : public testsupport::ProgramDb {
protected:
    ~GrabacionesJuntasTest() override { testsupport::interceptarSentencias({}); }

    // The database refuses the statements `rechaza` picks, with the link up.
    static void rechazar(std::function<bool(const QString& sql)> rechaza) {
        testsupport::interceptarSentencias([rechaza](ado::Connection& cn, const QString& sql,
                                                     long* filas) -> ado::RecordsetPtr {
            if (!rechaza(sql)) return cn.execute(sql, filas);
            cn.errors().append({ado::err::kProvider, "rechazada por el servidor", "server", "42000", 3902});
            throw ado::Error(ado::err::kProvider, "rechazada por el servidor", "server", 3902);
        });
    }
};

TEST_F(GrabacionesJuntasTest, UnRechazoNombraLoQueSeRechazo) {
    const QString todo = QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE, VALOR");
    for (const Grabacion& g : kGrabaciones) {
        for (const Rechazo r : {Rechazo::Apertura, Rechazo::Confirmacion, Rechazo::Opcion}) {
            SCOPED_TRACE(std::string(g.nombre) + " " + std::to_string(int(r)));
            std::shared_ptr<QWidget> ventana = g.abrir();
            ventana->show();
            QLineEdit* caja = g.caja(*ventana);
            ASSERT_NE(caja, nullptr);
            caja->setText(QStringLiteral("QR"));
            const QString rechazada = QString::fromLatin1(g.rechazada);
            ui_ = ui::ScriptedInteraction();
            switch (r) {
                case Rechazo::Apertura:
                    rechazar([](const QString& sql) {
                        return sql.startsWith(QLatin1String("BEGIN TRANSACTION"));
                    });
                    break;
                case Rechazo::Confirmacion:
                    rechazar([](const QString& sql) {
                        return sql.startsWith(QLatin1String("COMMIT TRANSACTION"));
                    });
                    break;
                case Rechazo::Opcion:
                    esquema(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON TA_CONFIGURACION WHEN "
                                           "UPPER(NEW.CLAVE) = UPPER('%1') BEGIN SELECT RAISE(ABORT, "
                                           "'rechazada por el servidor'); END")
                                .arg(rechazada));
                    ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('%1')")
                                 .arg(rechazada));
                    break;
            }
            const QStringList antesDelRechazo = filas(todo);
            g.aceptar(*ventana);
            testsupport::interceptarSentencias({});
            if (r == Rechazo::Opcion) esquema(QStringLiteral("DROP TRIGGER rechazo"));

            const QString nombrado = r == Rechazo::Opcion ? rechazada : QString::fromUtf8(g.suNombre);
            ASSERT_EQ(ui_.messages().size(), 1);
            const QString dicho = ui_.messages()[0].text;
            EXPECT_TRUE(
                dicho.startsWith(QStringLiteral("No se pudo grabar ") + nombrado + QStringLiteral(": ")))
                << dicho.toStdString();
            EXPECT_TRUE(dicho.contains(QStringLiteral("rechazada por el servidor"))) << dicho.toStdString();
            EXPECT_TRUE(dicho.contains(kv::NadaGrabado())) << dicho.toStdString();
            EXPECT_EQ(filas(todo), antesDelRechazo);
            EXPECT_TRUE(ventana->isVisible());
            EXPECT_EQ(caja->text(), QStringLiteral("QR"));
            ventana->hide();
        }
    }
}

} // namespace
