#include "support/ProgramDb.h"

#include "config/Cfg.h"
#include "config/Programa.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"

namespace {

class Configuracion : public testsupport::ProgramDb {
protected:
    Configuracion() {
        ejecutar(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
            "('DATOS', 'CLAVEA', 'valorA', 'auxA'),"
            "('Mercado_Pago', 'MPKEY', 'mp', 'mpaux'),"
            "('OTRO', 'SOLOOTRO', 'x', NULL),"
            "('DATOS', 'NULO', NULL, NULL),"
            "('DATOS', 'O''HARA', 'con comilla', NULL)");
    }
};

TEST_F(Configuracion, LecturasPorClaveYGrupo) {
    struct Caso {
        QString clave;
        QString grupo;
        QString valor;
        QString aux;
    };
    const Caso casos[] = {
        {"CLAVEA", "DATOS", "valorA", "auxA"},
        {"  clavea ", "DATOS", "valorA", "auxA"}, // trimmed, any case
        {"CLAVEA", "datos", "valorA", "auxA"},    // "datos" is the default group too
        {"SOLOOTRO", "DATOS", "x", ""},           // DATOS finds a key of any group
        {"MPKEY", "Mercado_Pago", "mp", "mpaux"},
        {"CLAVEA", "Mercado_Pago", " ", ""}, // another group: key and group
        {"NOEXISTE", "DATOS", " ", ""},      // missing: one blank
        {"NULO", "DATOS", "", ""},
        {"O'HARA", "DATOS", "con comilla", ""}, // a quote neither breaks nor changes the read
        {"X' OR '1'='1", "DATOS", " ", ""},
        {"[fecha desde]", "DATOS", "01/01/2026", ""},
        {"THEME", "DATOS", "1", ""}, // missing THEME reads "1"
    };
    for (const Caso& c : casos) {
        QString aux = "previo";
        EXPECT_EQ(kv::Cfg(c.clave, aux, c.grupo), c.valor)
            << c.clave.toStdString() << " / " << c.grupo.toStdString();
        EXPECT_EQ(aux, c.aux) << c.clave.toStdString();
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(kv::gTablaConfiguracion, "TA_CONFIGURACION");
}

TEST_F(Configuracion, ThemeVacioLeeUno) {
    ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'THEME', '  ')");
    EXPECT_EQ(kv::Cfg("THEME"), "1");
    EXPECT_EQ(kv::Cfg("theme"), "1");
    ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'THEME'");
    EXPECT_EQ(kv::Cfg("THEME"), "3");
}

TEST_F(Configuracion, SinConexionLeeVacioSinSentencia) {
    kv::gDB().gOpenFlag = false;
    QString aux = "intacto";
    EXPECT_EQ(kv::Cfg("CLAVEA", aux), "");
    EXPECT_EQ(aux, "intacto");
    EXPECT_TRUE(kv::gTablaConfiguracion.isEmpty()); // nothing was even prepared
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A read the database refuses is reported once, by its refusal: the closed recordset it leaves behind is
// no second question. Retry in that box reads again.
TEST_F(Configuracion, UnaLecturaRechazadaSeInformaUnaVez) {
    kv::gTablaConfiguracion = "TABLA_QUE_NO_EXISTE";
    ui_.queueMessageAnswer(core::kAbort); // the data layer's box for the failed opening
    EXPECT_EQ(kv::Cfg("CLAVEA"), "");
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("no such table: TABLA_QUE_NO_EXISTE"))
        << ui_.messages()[0].text.toStdString();

    ui_.queueMessageAnswer(core::kIgnore);
    EXPECT_EQ(kv::CfgAux("CLAVEA"), "");
    EXPECT_EQ(ui_.messages().size(), 2);

    // Refused once: Retry in the data layer's box reads the value.
    kv::gTablaConfiguracion = "TA_CONFIGURACION";
    int veces = 0;
    ado::refuseReads("TA_CONFIGURACION",
                     [&veces](const QString& sql) { return sql.contains("'CLAVEA'") && veces++ == 0; });
    ui_.queueMessageAnswer(core::kRetry);
    EXPECT_EQ(kv::Cfg("CLAVEA"), "valorA");
    ASSERT_EQ(ui_.messages().size(), 3);
    EXPECT_TRUE(ui_.messages()[2].text.contains("Se denegó el permiso de lectura"));
    for (const ui::MessageShown& m : ui_.messages())
        EXPECT_FALSE(m.text.contains("3704")) << m.text.toStdString();
}

// A setting refused inside a transaction's body is no box of its own and no empty value the body goes
// on with: the body stops there, nothing it wrote is kept, and its owner has the one refusal to tell,
// naming the setting.
TEST_F(Configuracion, LecturaRechazadaEnUnaTransaccionLaDetieneSinPreguntar) {
    ado::refuseReads("TA_CONFIGURACION", [](const QString& sql) { return sql.contains("'CLAVEA'"); });
    bool siguio = false;
    try {
        kv::EjecutarEnTransaccion(kv::gDB(), "Prueba", [&siguio](kv::Transaccion&) {
            kv::GrabaCfg("NUEVA", "1");
            kv::Cfg("CLAVEA");
            siguio = true;
        });
        ADD_FAILURE() << "the refusal did not reach the owner";
    } catch (const core::AppError& e) {
        EXPECT_TRUE(e.description().startsWith("La base de datos rechazó una lectura durante Prueba"))
            << e.description().toStdString();
        // The setting it could not read is named, and the owner is told that nothing was stored.
        EXPECT_TRUE(e.description().contains("No se pudo leer la opción CLAVEA."))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(kv::NadaGrabado())) << e.description().toStdString();
    }
    ado::refuseReads({});
    EXPECT_FALSE(siguio);
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.messages()[0].text.toStdString();
    EXPECT_TRUE(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA'").isEmpty());
    EXPECT_EQ(kv::Cfg("CLAVEA"), "valorA");
}

// During a load a refused read shows nothing: the key is noted, the reader gives an empty text, and the
// load tells it once, naming the key and the database's reason. A load inside another tells nothing of
// its own; the outer one tells what both could not read.
TEST_F(Configuracion, UnaCargaAnotaLoQueNoPudoLeerYAvisaUnaVez) {
    ado::refuseReads("TA_CONFIGURACION", [](const QString& sql) {
        return sql.contains("'CLAVEA'", Qt::CaseInsensitive) || sql.contains("'MPKEY'");
    });
    {
        kv::CargaCfg carga;
        EXPECT_TRUE(carga.Externa());
        EXPECT_EQ(kv::Cfg("clavea "), "");
        EXPECT_EQ(kv::Cfg("SOLOOTRO"), "x");
        {
            kv::CargaCfg interna;
            EXPECT_FALSE(interna.Externa());
            EXPECT_EQ(kv::CfgAux("MPKEY"), "");
            EXPECT_TRUE(interna.NoLeida("mpkey"));
            EXPECT_TRUE(kv::CfgNoLeida("CLAVEA"));
        }
        EXPECT_EQ(carga.NoLeidas(), QStringList({"CLAVEA", "MPKEY"}));
        EXPECT_FALSE(carga.NoLeida("SOLOOTRO"));
        EXPECT_TRUE(ui_.messages().isEmpty());
        carga.Avisar();
        ASSERT_EQ(ui_.messages().size(), 1);
        const QString aviso = ui_.messages()[0].text;
        EXPECT_TRUE(aviso.contains("2 opciones de la configuración: CLAVEA, MPKEY.")) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains("Motivo: Se denegó el permiso de lectura")) << aviso.toStdString();
    }
    EXPECT_FALSE(kv::CfgNoLeida("CLAVEA"));
}

// A form fed by several loads keeps what any of them could not read, each key once, until its next load
// starts anew; a load that read everything takes nothing away.
TEST(ClavesQueNoSeLeyeron, SeSumanEntreCargasHastaVaciarlas) {
    const QString motivo = QStringLiteral("Se denegó el permiso de lectura");
    kv::ClavesNoLeidas claves;
    {
        kv::CargaCfg primera;
        primera.Anotar(" cuit ", motivo);
        primera.Anotar("Nombre", motivo);
        claves.Agregar(primera);
    }
    {
        kv::CargaCfg segunda;
        segunda.Anotar("NOMBRE", motivo);
        segunda.Anotar("actividad", motivo);
        claves.Agregar(segunda);
    }
    {
        const kv::CargaCfg limpia;
        claves.Agregar(limpia);
    }
    EXPECT_EQ(claves.Ordenadas(), QStringList({"ACTIVIDAD", "CUIT", "NOMBRE"}));
    EXPECT_TRUE(claves.Contiene(" Cuit"));
    EXPECT_FALSE(claves.Contiene("CUI"));

    claves.Vaciar();
    EXPECT_TRUE(claves.Vacia());
    EXPECT_FALSE(claves.Contiene("CUIT"));
    EXPECT_TRUE(claves.Ordenadas().isEmpty());
}

TEST_F(Configuracion, CfgAuxPorClaveYValor) {
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
        "('DATOS', 'MSG', 'v1', 'cuerpo1'), ('OTRO', 'MSG', 'v2', 'cuerpo2')");
    EXPECT_EQ(kv::CfgAux("MSG"), "cuerpo1");
    EXPECT_EQ(kv::CfgAux(" msg ", "v2"), "cuerpo2");
    EXPECT_EQ(kv::CfgAux("MSG", "v3"), " ");
    EXPECT_EQ(kv::CfgAux("NADA"), " ");
    EXPECT_EQ(kv::CfgAux("SOLOOTRO"), "");
}

TEST_F(Configuracion, GrabaCfgFilaEscrita) {
    struct Caso {
        QString clave;
        QVariant valor;
        QString aux;
        QString grupo;
        bool recortar;
        QString claveGuardada;
        QStringList filas; // GRUPO|CLAVE|VALOR|VALORAUX of every row of the stored key
    };
    const Caso casos[] = {
        {"MiClave ", " valor ", "", "DATOS", true, "MICLAVE", {"DATOS|MICLAVE|valor|<null>"}},
        {"SoloOtro", "nuevo", "", "DATOS", true, "SOLOOTRO", {"DATOS|SOLOOTRO|nuevo|<null>"}}, // group
                                                                                               // rewritten
        {"CLAVEA", "otro", "", "DATOS", true, "CLAVEA", {"DATOS|CLAVEA|otro|auxA"}},           // aux kept
        {"CLAVEA", "otro", " aux2 ", "DATOS", true, "CLAVEA", {"DATOS|CLAVEA|otro|aux2"}},
        {"Sin Recorte", "  a  ", " b ", "DATOS", false, "SIN RECORTE", {"DATOS|SIN RECORTE|  a  | b "}},
        {"MPKEY", "mp2", "", "Mercado_Pago", true, "MPKEY", {"Mercado_Pago|MPKEY|mp2|mpaux"}},
        {"CLAVEA",
         "mp",
         "",
         "Mercado_Pago",
         true,
         "CLAVEA",
         {"DATOS|CLAVEA|otro|aux2", "Mercado_Pago|CLAVEA|mp|<null>"}}, // a row of its own
        {"COLOR", 16774118, "", "DATOS", true, "COLOR", {"DATOS|COLOR|16774118|<null>"}},
        {"DECIMAL", 1.5, "", "DATOS", true, "DECIMAL", {"DATOS|DECIMAL|1.5|<null>"}},
        {"O'Brien", "it's", "", "DATOS", true, "O'BRIEN", {"DATOS|O'BRIEN|it's|<null>"}},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(kv::GrabaCfg(c.clave, c.valor, c.aux, false, c.grupo, c.recortar))
            << c.clave.toStdString();
        EXPECT_EQ(filasConfig(c.claveGuardada), c.filas) << c.clave.toStdString();
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Configuracion, GrabaCfgYCfgSeEncuentranConCualquierMayuscula) {
    ASSERT_TRUE(kv::GrabaCfg("MPMasUtilizados1", "EF"));
    EXPECT_EQ(kv::Cfg("MpMasUtilizados1"), "EF");
    ASSERT_TRUE(kv::GrabaCfg("mpmasutilizados1", "TC"));
    EXPECT_EQ(filasConfig("MPMASUTILIZADOS1"), QStringList{"DATOS|MPMASUTILIZADOS1|TC|<null>"});
    EXPECT_EQ(filas("SELECT typeof(PoliticaNegocio) || ':' || PoliticaNegocio FROM TA_CONFIGURACION WHERE "
                    "CLAVE = 'MPMASUTILIZADOS1'"),
              QStringList{"integer:0"});
}

TEST_F(Configuracion, BorrarQuitaLaFilaONoHaceNada) {
    EXPECT_TRUE(kv::GrabaCfg("CLAVEA", "", "", false, "DATOS", true, true));
    EXPECT_TRUE(filasConfig("CLAVEA").isEmpty());
    const QStringList antes = filas("SELECT * FROM TA_CONFIGURACION ORDER BY rowid");
    EXPECT_TRUE(kv::GrabaCfg("NOEXISTE", "", "", false, "DATOS", true, true));
    EXPECT_EQ(filas("SELECT * FROM TA_CONFIGURACION ORDER BY rowid"), antes);
    EXPECT_TRUE(kv::GrabaCfg("MPKEY", "", "", false, "OTRO", true, true)); // another group's row stays
    EXPECT_EQ(filasConfig("MPKEY").size(), 1);
}

TEST_F(Configuracion, UnaEscrituraFallidaSeInformaYNoCambiaNada) {
    const QStringList antes = filas("SELECT * FROM TA_CONFIGURACION ORDER BY rowid");
    kv::gTablaConfiguracion = "TABLA_QUE_NO_EXISTE";
    EXPECT_FALSE(kv::GrabaCfg("CLAVEA", "nuevo"));
    EXPECT_FALSE(kv::GrabaCfg("CLAVEA", "", "", false, "DATOS", true, true));
    EXPECT_EQ(filas("SELECT * FROM TA_CONFIGURACION ORDER BY rowid"), antes);
    for (const ui::MessageShown& m : ui_.messages()) EXPECT_FALSE(m.title.contains("GrabaCfg"));
}

// A write whose connection is lost outside a transaction is written once more after the reconnection,
// wherever among its operations the loss falls: one row with the value, and no one asked.
TEST_F(Configuracion, UnaEscrituraConLaConexionPerdidaSeHaceOtraVez) {
    constexpr int kMuchas = 1 << 30;
    for (const char* clave : {"CLAVEA", "NUEVA"}) {
        SCOPED_TRACE(clave);
        ado::injectConnectionLoss(1, kMuchas);
        ASSERT_TRUE(kv::GrabaCfg(clave, "medida"));
        const int total = kMuchas - ado::operationsBeforeInjectedLoss();
        ado::injectConnectionLoss(0);
        ASSERT_GT(total, 1);
        for (int k = 0; k < total; ++k) {
            SCOPED_TRACE(k);
            if (QLatin1String(clave) == QLatin1String("NUEVA"))
                ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA'");
            const QString valor = QStringLiteral("v%1").arg(k);
            ado::injectConnectionLoss(1, k);
            EXPECT_TRUE(kv::GrabaCfg(clave, valor));
            ado::injectConnectionLoss(0);
            EXPECT_EQ(
                filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(clave)),
                QStringList{valor});
        }
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The statistics database is another file; both objects stay apart.
class ConfiguracionEstadisticas : public testsupport::ProgramDb {
protected:
    ConfiguracionEstadisticas() { abrir(kv::gDBEstadisticas(), estadisticas_); }

    QStringList filasEstadisticas(const QString& clave) {
        ado::Connection cn;
        cn.open(estadisticas_.connectionString());
        QStringList resultado;
        ado::RecordsetPtr rs = cn.execute("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = " +
                                          ado::quoteLiteral(clave));
        for (; !rs->eof(); rs->moveNext())
            resultado << rs->fields(0).toString() + '|' + rs->fields(1).toString() + '|' +
                             rs->fields(2).toString();
        return resultado;
    }
    void ejecutarEstadisticas(const QString& sql) {
        ado::Connection cn;
        cn.open(estadisticas_.connectionString());
        cn.execute(sql);
    }

    testsupport::TestDb estadisticas_{false};
};

TEST_F(ConfiguracionEstadisticas, LeeYGrabaEnLaBaseDeEstadisticas) {
    ASSERT_TRUE(kv::GrabaCfgQZ("TimeOut", 30, "", false, "BaseDeDatos"));
    EXPECT_EQ(filasEstadisticas("TIMEOUT"), QStringList{"BaseDeDatos|TIMEOUT|30"});
    EXPECT_TRUE(filasConfig("TIMEOUT").isEmpty());
    QString aux = "x";
    EXPECT_EQ(kv::CfgQZ(" timeout ", aux), "30");
    EXPECT_EQ(aux, "");
    EXPECT_EQ(kv::CfgQZ("NOEXISTE", aux), " ");
    EXPECT_EQ(kv::CfgQZ("THEME", aux), "1");

    ASSERT_TRUE(kv::GrabaCfgQZ("timeout", 60, "", false, "DATOS")); // found by key alone
    EXPECT_EQ(filasEstadisticas("TIMEOUT"), QStringList{"DATOS|TIMEOUT|60"});
}

TEST_F(ConfiguracionEstadisticas, SinRecorteSoloElValorQuedaComoVino) {
    ASSERT_TRUE(kv::GrabaCfgQZ(" Mensaje ", "  a  ", " b ", false, "DATOS", false));
    ado::Connection cn;
    cn.open(estadisticas_.connectionString());
    ado::RecordsetPtr rs =
        cn.execute("SELECT CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'MENSAJE'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->fields(1).toString(), "  a  ");
    EXPECT_EQ(rs->fields(2).toString(), "b");
}

TEST_F(ConfiguracionEstadisticas, SoloCfgQZVuelveAIntentar) {
    ejecutarEstadisticas("DROP TABLE TA_CONFIGURACION");
    ui_.queueMessageAnswer(core::kAbort); // the data layer's box
    ui_.queueMessageAnswer(core::kRetry);
    ui_.queueMessageAnswer(core::kAbort);
    QString aux;
    EXPECT_EQ(kv::CfgQZ("TimeOut", aux), "");
    ASSERT_EQ(ui_.messages().size(), 3);
    EXPECT_TRUE(ui_.messages()[1].title.contains(" - CfgQZ "));
    EXPECT_TRUE(ui_.messages()[2].title.contains(" - CfgQZ "));
    EXPECT_FALSE(kv::GrabaCfgQZ("TimeOut", 30));
}

// In the suite's sales programs the whole table is read once into the cache.
class CacheDeVentas : public Configuracion {
protected:
    CacheDeVentas() { kv::setNombreEjecutable("kv000vt"); }
};

TEST_F(CacheDeVentas, RespondeDesdeLaCacheHastaQueSeGraba) {
    ejecutar(
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
        "('  ', 'SINGRUPO', 'sg', 'sgaux'), ('DATOS', 'LARGO', '" +
        QString(8001, 'x') + "', NULL)");
    kv::CfgCachePrecargarConfiguracion(true);
    ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'cambiado'");

    QString aux;
    EXPECT_EQ(kv::Cfg("clavea", aux), "valorA"); // from the cache
    EXPECT_EQ(aux, "auxA");
    EXPECT_EQ(kv::Cfg("SINGRUPO", aux), "sg"); // a blank group is cached as DATOS
    EXPECT_EQ(aux, "sgaux");
    EXPECT_EQ(kv::Cfg("LARGO"), "cambiado"); // over 8000 bytes: never cached
    EXPECT_EQ(kv::Cfg("MPKEY", "Mercado_Pago"), "mp");

    ASSERT_TRUE(kv::GrabaCfg("CLAVEA", "grabado"));
    EXPECT_EQ(kv::Cfg("CLAVEA"), "grabado");
    EXPECT_EQ(kv::ClaveCacheCfg(" theme ", "datos"), "TA_CONFIGURACION|DATOS|THEME");
}

TEST_F(CacheDeVentas, UnaLecturaQuedaEnLaCache) {
    EXPECT_EQ(kv::Cfg("NOEXISTE"), " ");
    ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'NOEXISTE', 'ya')");
    EXPECT_EQ(kv::Cfg("NOEXISTE"), " ");
    kv::CfgCacheInvalidar(" ", "DATOS"); // a blank key empties the cache
    EXPECT_EQ(kv::Cfg("NOEXISTE"), "ya");
}

TEST_F(Configuracion, EsteProgramaNoUsaLaCache) {
    kv::CfgCachePrecargarConfiguracion(true);
    EXPECT_EQ(kv::Cfg("CLAVEA"), "valorA");
    ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'CLAVEA'");
    EXPECT_EQ(kv::Cfg("CLAVEA"), "cambiado");
}

// ---- the settings read once ---------------------------------------------------------------------

class LecturaUnica : public Configuracion {
protected:
    LecturaUnica() {
        // A key in several groups, in any case and with trailing blanks, written out of order; accents.
        ejecutar(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
            "('ZETA', 'DUP', 'de zeta', 'az'),"
            "('alfa', 'dup  ', 'de alfa', 'aa'),"
            "('ALFA', 'Dup', 'de ALFA', NULL),"
            "('Beta ', 'DUP', 'de beta', 'ab'),"
            "('DATOS', 'Ñandú', 'con acento', 'x1'),"
            "('DATOS', 'ÑANDU', 'sin acento', 'x2'),"
            "('OTRO', 'THEME', '  ', NULL),"
            "('DATOS', '  ESPACIO', 'al frente', NULL)");
    }

    struct Respuesta {
        QString valor;
        QString aux;
        int mensajes = 0;
        bool operator==(const Respuesta&) const = default;
    };
    Respuesta leer(const QString& clave, const QString& grupo) {
        const qsizetype antes = ui_.messages().size();
        Respuesta r;
        r.aux = "previo";
        r.valor = kv::Cfg(clave, r.aux, grupo);
        r.mensajes = int(ui_.messages().size() - antes);
        return r;
    }
};

// Every reader gets from the one read exactly what its own statement finds: the first row of the key
// (by group, then as stored), key and group matched as the database's collation matches them.
TEST_F(LecturaUnica, RespondeComoLaSentenciaDeCadaLector) {
    const std::pair<QString, QString> lecturas[] = {
        {"DUP", "DATOS"},
        {" dup ", "datos"},
        {"DUP", "ZETA"},
        {"dup", "alfa"},
        {"DUP", "Alfa   "},
        {"DUP", "beta"},
        {"DUP", " beta"},
        {"DUP", "GAMMA"},
        {"ñandú", "DATOS"},
        {"ÑANDÚ ", "DATOS"},
        {"ñandu", "DATOS"},
        {"nandu", "DATOS"},
        {"THEME", "DATOS"},
        {"theme", "OTRO"},
        {"THEME", "ZETA"},
        {"[fecha desde]", "DATOS"},
        {"[FECHA DESDE]", "datos "},
        {"ESPACIO", "DATOS"},
        {"  ESPACIO", "DATOS"},
        {"NULO", "DATOS"},
        {"NOEXISTE", "DATOS"},
        {"O'HARA", "DATOS"},
        {"", "DATOS"},
        {"SOLOOTRO", "OTRO"},
        {QString("DU") + QChar(0) + "P", "DATOS"},
    };
    std::vector<Respuesta> esperadas;
    for (const auto& [clave, grupo] : lecturas) esperadas.push_back(leer(clave, grupo));
    EXPECT_EQ(esperadas[0].valor, "de alfa"); // the statement's own choice among the groups
    EXPECT_EQ(esperadas[0].aux, "aa");

    const kv::LecturaUnicaCfg lectura;
    for (size_t i = 0; i < std::size(lecturas); ++i) {
        const auto& [clave, grupo] = lecturas[i];
        const bool conNul = clave.contains(QChar(0));
        const unsigned long long antes = ado::operationCount();
        EXPECT_EQ(leer(clave, grupo), esperadas[i]) << clave.toStdString() << " / " << grupo.toStdString();
        if (!conNul) {
            EXPECT_EQ(ado::operationCount(), antes) << "answered without a statement";
        }
    }
    EXPECT_EQ(kv::CfgAux(" dup"), "aa");
    EXPECT_EQ(kv::CfgAux("NOEXISTE"), " ");
    EXPECT_EQ(kv::CfgAux("MSG", "v3"), " "); // a value to match: the statement
}

// Anything that runs on a connection after the read (a save, another program's connection) may have
// changed a setting: the readers go back to the table, and a new read serves again.
TEST_F(LecturaUnica, UnaSentenciaPosteriorVuelveALaTabla) {
    {
        const kv::LecturaUnicaCfg lectura;
        EXPECT_EQ(kv::Cfg("CLAVEA"), "valorA");
        ASSERT_TRUE(kv::GrabaCfg("CLAVEA", "grabado"));
        EXPECT_EQ(kv::Cfg("CLAVEA"), "grabado");
    }
    {
        const kv::LecturaUnicaCfg lectura;
        ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'de afuera' WHERE CLAVE = 'CLAVEA'");
        EXPECT_EQ(kv::Cfg("CLAVEA"), "de afuera");
        const kv::LecturaUnicaCfg interna; // nested: shares the outer read, which no longer serves
        EXPECT_EQ(kv::Cfg("CLAVEA"), "de afuera");
    }
    const kv::LecturaUnicaCfg otra;
    const unsigned long long antes = ado::operationCount();
    EXPECT_EQ(kv::Cfg("CLAVEA"), "de afuera");
    EXPECT_EQ(ado::operationCount(), antes);
}

// A read that cannot be taken leaves the readers as they are, errors reported as before.
TEST_F(LecturaUnica, SinLecturaLosLectoresSiguenIgual) {
    kv::gTablaConfiguracion = "TABLA_QUE_NO_EXISTE";
    const kv::LecturaUnicaCfg lectura;
    EXPECT_TRUE(ui_.messages().isEmpty()) << "the read itself shows nothing";
    ui_.queueMessageAnswer(core::kIgnore); // the refusal's box: the reader goes on to the THEME rule
    EXPECT_EQ(kv::Cfg("THEME"), "1");
    EXPECT_EQ(ui_.messages().size(), 1);
}

} // namespace
