// The values the Accept works out itself, rather than reads from a box, checked against the columns they
// are written into as the boxes' values are: a stock group's member list built from the deposits chosen
// (its setting, in a settings table whose VALOR takes 40 characters) and the cash account's description
// read from the accounts (in accounts whose descriptions take 100 characters, written where 50 fit).
// Each at its largest and at its column's size exactly. The columns each write assigns are taken from a
// trace of the Accept's statements: no value that reaches a write is longer than its column, and a value
// that would be is refused before any write, with the boxes' message naming the list or box it comes
// from; an Accept that reports success stores each of these values whole.

#include "settings/GrabacionFixture.h"

#include "config/Cfg.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrillasPrueba.h"
#include "support/Barridos.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

constexpr int kValor = 40;
constexpr int kDepositos = 15; // 4-character ids: 74 characters chosen all together
const QString kCuentaLarga = QStringLiteral("CJLARGA");
const QString kCuentaJusta = QStringLiteral("CJJUSTA");

class ValoresDerivadosTest : public settingstest::GrabacionFixture {
protected:
    ValoresDerivadosTest() {
        // Declared types change, the stored values (cut to fit) stay.
        EXPECT_EQ(
            testsupport::cambiarTipos(db_.path(),
                                      {{"TA_CONFIGURACION", "VALOR TEXT", "VALOR VARCHAR(40)"},
                                       {"TA_CONFIGURACION", "VALORAUX TEXT", "VALORAUX VARCHAR(40)"},
                                       {"MA_CUENTAS", "DESCRIPCION VARCHAR(50)", "DESCRIPCION VARCHAR(100)"}},
                                      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = substr(VALOR, 1, "
                                                     "40), VALORAUX = substr(VALORAUX, 1, 40);")),
            QString());
        for (int i = 1; i <= kDepositos; ++i)
            ejecutar(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, grupo) VALUES "
                                    "('D%1', 'DEPOSITO %1', '')")
                         .arg(i, 3, 10, QLatin1Char('0')));
        ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', '%2')")
                     .arg(kCuentaLarga, QString(100, u'L')));
        ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('%1', '%2')")
                     .arg(kCuentaJusta, QString(50, u'J')));
    }

    long tamano(const QString& tabla, const QString& columna) {
        for (const ado::ColumnInfo& c : mirada_.columns(tabla)) {
            if (c.name.compare(columna, Qt::CaseInsensitive) != 0) continue;
            const bool texto = c.type == ado::adVarChar || c.type == ado::adChar ||
                               c.type == ado::adVarWChar || c.type == ado::adWChar;
            return texto && c.definedSize > 0 && c.definedSize < 100000 ? c.definedSize : 0;
        }
        return 0;
    }
};

TEST_F(ValoresDerivadosTest, LoQueElAceptarCalculaCabeEnSuColumnaOSeRechazaAntesDeEscribir) {
    struct Caso {
        const char* nombre;
        int depositos;   // chosen in group 1, in list order
        QString cuenta;  // the cash account
        QString rechazo; // what the refusal names; empty: the Accept stores it all
    };
    const Caso casos[] = {
        {"every deposit chosen", kDepositos + 1, QString(), QStringLiteral("\"Depósitos del grupo 1\"")},
        {"the deposits that fit", 8, QString(), QString()},
        {"a cash account's long description", 0, kCuentaLarga,
         QStringLiteral("tiene 100 caracteres: la base de datos admite hasta 50.")},
        {"a cash account's description that fits", 0, kCuentaJusta, QString()},
    };
    int corridas = 0, trazados = 0, sobrepasados = 0, exitosConFaltantes = 0, sinAviso = 0, escritos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString antes = baseDeDatos();
        auto f = std::make_unique<FormularioConfiguracion>();
        settingstest::abrirFormulario(*f);
        QListWidget* grupo = f->lst_GRUPO.value(0);
        ASSERT_NE(grupo, nullptr);
        ASSERT_GE(grupo->count(), kDepositos + 1);
        QStringList ids;
        for (int i = 0; i < grupo->count(); ++i) {
            grupo->item(i)->setSelected(i < c.depositos);
            if (i < c.depositos) ids << grupo->item(i)->data(Qt::UserRole).toString().trimmed();
        }
        if (!c.cuenta.isEmpty()) f->TxtCtaCaja->setText(c.cuenta);

        ++corridas;
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        QStringList sentencias;
        bool aceptado = false;
        {
            testsupport::TrazaDeSentencias traza;
            aceptado = settings::Aceptar(*f);
            sentencias = traza.sentencias();
        }
        QStringList mensajes;
        for (const ui::MessageShown& m : operador.messages()) mensajes << m.text;

        // Every value a write assigns to a column of limited size fits it.
        const QList<testsupport::Escritura> escrituras = testsupport::escriturasDeLaTraza(sentencias);
        for (const testsupport::Escritura& e : escrituras) {
            for (const auto& [columna, expresion] : e.columnas) {
                const long largo = tamano(e.tabla, columna);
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
        if (c.rechazo.isEmpty()) {
            EXPECT_TRUE(aceptado) << mensajes.join(" / ").toStdString();
            // Reported stored: the worked-out values are there whole.
            const QString lista = ids.join(u',');
            const bool entero =
                (lista.isEmpty() || kv::Cfg(QStringLiteral("STOCK_GRUPO1_DEPOSITOS")) == lista) &&
                (c.cuenta.isEmpty() ||
                 filas(QStringLiteral("SELECT Descripcion FROM V_TA_CUENTASCOMISION WHERE Tipo = 'CJ'")) ==
                     filas(QStringLiteral("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '%1'")
                               .arg(c.cuenta)));
            if (aceptado && !entero) ++exitosConFaltantes;
            EXPECT_TRUE(entero);
        } else {
            EXPECT_FALSE(aceptado);
            if (aceptado) {
                ++exitosConFaltantes;
                continue;
            }
            // Refused before any write, in the boxes' words.
            if (!escrituras.isEmpty()) ++escritos;
            EXPECT_TRUE(escrituras.isEmpty()) << sentencias.join(" / ").toStdString();
            EXPECT_EQ(baseDeDatos(), antes) << "nothing written";
            const bool nombra = mensajes.size() == 1 &&
                                mensajes.first().startsWith(QStringLiteral("El campo \"")) &&
                                mensajes.first().contains(c.rechazo) &&
                                operador.messages().first().title == QStringLiteral("Aviso al operador");
            if (!nombra) ++sinAviso;
            EXPECT_TRUE(nombra) << mensajes.join(" / ").toStdString();
            EXPECT_TRUE(f->CampoInvalido);
        }
    }
    std::printf(
        "%d corridas, %d valores trazados en columnas limitadas, %d más largos que su columna, %d "
        "rechazos después de escribir, %d sin el aviso de las cajas, %d éxitos con un valor cortado o "
        "faltante\n",
        corridas, trazados, sobrepasados, escritos, sinAviso, exitosConFaltantes);
}

} // namespace
