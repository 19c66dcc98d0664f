/*
 * Installs the sales or purchase statistics on SQL Server. It reads the half's settings, checks
 * them, and fills the placeholders of the texts that ArmarScriptsEstadisticas builds.
 * SentenciasEstadisticas only builds the list of eleven texts, or a refusal, and sends nothing.
 * InstalarEstadisticas checks the connection, reads the settings under a CargaCfg, reports
 * refusals and server errors in a message box, and stops at the first failure. The settings of
 * both halves are read each time, because the trigger text takes the linked base of each half.
 */
#include "maintenance/Estadisticas.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/SqlText.h"
#include "maintenance/EnvioServidor.h"
#include "maintenance/ValoresScript.h"
#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

namespace kv {

namespace {

const QString kTitulo = QStringLiteral("Aviso al Usuario");

// The five settings of a half as stored, trimmed (a missing key reads as one blank).
struct Ajustes {
    QString horario;
    bool autoAgent = false;
    bool multiEmpresas = false;
    QString baseVinculada;
    QString unidad;
};

// A setting means yes only when it reads "SI". Any other text, a blank one included, means no.
bool esSi(const QString& valor) { return core::sameText(valor.trimmed(), QStringLiteral("SI")); }

Ajustes leer(MitadEstadisticas mitad) {
    const QString s = SufijoClavesMitad(mitad);
    Ajustes a;
    a.horario = Cfg(QStringLiteral("EstHorario") + s).trimmed();
    a.autoAgent = esSi(Cfg(QStringLiteral("EstAutoAgent") + s));
    a.multiEmpresas = esSi(Cfg(QStringLiteral("EstMultiEmpresas") + s));
    a.baseVinculada = Cfg(QStringLiteral("EstBaseVinculada") + s).trimmed();
    a.unidad = Cfg(QStringLiteral("EstUNegVinculada") + s).trimmed();
    return a;
}

QString deLaMitad(MitadEstadisticas mitad) { return NombreMitad(mitad).toLower(); }

QString noInstaladas(MitadEstadisticas mitad) {
    return QStringLiteral("No se instalaron las estadísticas de %1: ").arg(deLaMitad(mitad));
}

// The base the trigger copies a half's marks into: its linked base when multi-company is on and a base
// is given. A base that cannot stand in a script gives the refusal instead.
QString copiaDeMarcas(MitadEstadisticas mitad, const Ajustes& a, MitadEstadisticas instalando,
                      QString& rechazo) {
    // An empty result means there is no copy of marks for that half.
    if (!a.multiEmpresas || a.baseVinculada.isEmpty()) return {};
    // An invalid name is still returned, but with rechazo set. The caller decides by rechazo, not
    // by the result.
    if (!EsNombreDeBase(a.baseVinculada)) {
        rechazo = noInstaladas(instalando) +
                  QStringLiteral(
                      "la base de datos vinculada de las estadísticas de %1, \"%2\", no es un nombre de "
                      "base de datos válido.")
                      .arg(deLaMitad(mitad), a.baseVinculada);
    }
    return a.baseVinculada;
}

struct Paso {
    QString sql;
    QString accion; // what the statement does, for the failure message
};

} // namespace

EnvioEstadisticas SentenciasEstadisticas(MitadEstadisticas mitad, const QString& baseDeDatos) {
    EnvioEstadisticas envio;
    const Ajustes ventas = leer(MitadEstadisticas::Ventas);
    const Ajustes compras = leer(MitadEstadisticas::Compras);
    // The other half is read only for its linked base, which copiaDeMarcas needs.
    const Ajustes& a = mitad == MitadEstadisticas::Ventas ? ventas : compras;
    QString& rechazo = envio.rechazo;

    // HorarioAgente gives the time in the form the job text takes, or nothing when it rejects it.
    // The checks below run in order, and the first one that fails gives the only message.
    const std::optional<QString> horario = HorarioAgente(a.horario);
    if (!horario) {
        rechazo = noInstaladas(mitad) + QStringLiteral(
                                            "el horario de ejecución \"%1\" no es una hora válida "
                                            "(HH:MM o HH:MM:SS, de 00:00 a 23:59:59).")
                                            .arg(a.horario);
        return envio;
    }
    // For example, with multi-company on, the base set and the unit blank, the run stops here,
    // before the unit's format is checked.
    if (a.multiEmpresas && (a.baseVinculada.isEmpty() || a.unidad.isEmpty())) {
        rechazo = noInstaladas(mitad) + QStringLiteral(
                                            "las estadísticas multi-empresas necesitan la base de datos "
                                            "vinculada y la unidad de negocio.");
        return envio;
    }
    // A blank unit passes this check when multi-company is off, and is still quoted and filled in.
    if (!a.unidad.isEmpty() && !EsCodigoUnidad(a.unidad)) {
        rechazo = noInstaladas(mitad) + QStringLiteral(
                                            "la unidad de negocio \"%1\" no es un código válido (hasta "
                                            "4 letras o números).")
                                            .arg(a.unidad);
        return envio;
    }
    CopiasDeMarcas copias;
    // Compras is checked only when ventas gave no refusal, so a message names one base. It names
    // both the half being installed and the half whose base failed.
    copias.ventas = copiaDeMarcas(MitadEstadisticas::Ventas, ventas, mitad, rechazo);
    if (rechazo.isEmpty())
        copias.compras = copiaDeMarcas(MitadEstadisticas::Compras, compras, mitad, rechazo);
    if (!rechazo.isEmpty()) return envio;

    const TextosEstadisticas t = ArmarScriptsEstadisticas(mitad, copias);
    // Multi-company points the steps at the linked base, and otherwise at the current database.
    // Here the base is quoted as an identifier, while the job takes the current database as a
    // Unicode literal.
    const QString base = IdentificadorCitado(a.multiEmpresas ? a.baseVinculada : baseDeDatos);
    const QString unidad = ado::quoteLiteral(a.unidad);
    // The placeholders are matched in any case.
    auto rellenar = [](QString texto, const QString& marcador, const QString& valor) {
        return sqltext::replaceCI(std::move(texto), marcador, valor);
    };
    const QString paso1 =
        a.multiEmpresas ? rellenar(t.SqlCrearPaso1Vinculada, QStringLiteral("###BASE_VINCULADA###"), base)
                        : t.SqlCrearPaso1;
    QString paso2 = rellenar(t.SqlCrearPaso2, QStringLiteral("###BASE_VINCULADA###"), base);
    paso2 = rellenar(paso2, QStringLiteral("###UNEG###"), unidad);
    QString trabajo = rellenar(t.SqlTrabajo, QStringLiteral("###DATABASE###"), LiteralUnicode(baseDeDatos));
    trabajo = rellenar(trabajo, QStringLiteral("###HABILITADO###"),
                       a.autoAgent ? QStringLiteral("1") : QStringLiteral("0"));
    trabajo = rellenar(trabajo, QStringLiteral("###HORARIO###"), *horario);

    // This order must stay index for index with acciones in InstalarEstadisticas. Each drop comes
    // before its create, and the job is registered last.
    envio.sentencias = {t.SqlBorrarTrigger,
                        t.SqlCrearTrigger,
                        t.SqlBorrarPaso2,
                        paso2,
                        t.SqlBorrarPaso1,
                        paso1,
                        t.SqlBorrarMesPaso2,
                        t.SqlCrearMesPaso2,
                        t.SqlBorrarMesPaso1,
                        t.SqlCrearMesPaso1,
                        trabajo};
    return envio;
}

ResultadoEstadisticas InstalarEstadisticas(MitadEstadisticas mitad) {
    // This check comes before any setting is read, so a database that is not SQL Server gets its
    // own message.
    if (!ConexionEsSqlServer()) {
        ui::interaction().messageBox(
            noInstaladas(mitad) +
                QStringLiteral("se instalan en SQL Server y la base de datos actual no es de SQL "
                               "Server. El resto de la configuración se graba igual."),
            ui::kExclamation, kTitulo);
        return ResultadoEstadisticas::NoEsSqlServer;
    }
    EnvioEstadisticas envio;
    {
        // Settings the database refuses to give are not taken for blank ones: nothing is sent, in one
        // message.
        CargaCfg lectura;
        envio = SentenciasEstadisticas(mitad, gDB().gDBName);
        if (!lectura.Completa()) {
            ui::interaction().messageBox(
                noInstaladas(mitad) +
                    QStringLiteral("no se pudieron leer de la base de datos sus opciones ") +
                    lectura.NoLeidas().join(QStringLiteral(", ")) + QStringLiteral(".\r\n\r\nMotivo: ") +
                    lectura.Motivo(),
                ui::kExclamation, kTitulo);
            return ResultadoEstadisticas::NoLeidas;
        }
    }
    if (!envio.rechazo.isEmpty()) {
        ui::interaction().messageBox(envio.rechazo, ui::kExclamation, kTitulo);
        return ResultadoEstadisticas::DatoInvalido;
    }
    const QString trigger = QStringLiteral("del disparador FMT_ESTADISTICAFH");
    auto proc = [mitad](const char* paso) {
        return QStringLiteral("del procedimiento ") + ProcedimientoMitad(mitad, QString::fromLatin1(paso));
    };
    const QString borrado = QStringLiteral("el borrado ");
    const QString creacion = QStringLiteral("la creación ");
    // There is one label for each text of envio.sentencias, in the same order. A text added there
    // needs its label here.
    const QString acciones[] = {
        borrado + trigger,
        creacion + trigger,
        borrado + proc("PASO2"),
        creacion + proc("PASO2"),
        borrado + proc("PASO1"),
        creacion + proc("PASO1"),
        borrado + proc("MES_PASO2"),
        creacion + proc("MES_PASO2"),
        borrado + proc("MES_PASO1"),
        creacion + proc("MES_PASO1"),
        QStringLiteral("el registro del trabajo en el Agent SQL Server"),
    };
    // The loop stops at the first text the server rejects. Texts already sent stay applied, so a
    // failed create can leave its object dropped.
    for (int i = 0; i < envio.sentencias.size(); ++i) {
        if (const std::optional<FallaServidor> falla = EnviarAlServidor(envio.sentencias[i])) {
            ui::interaction().messageBox(
                QStringLiteral(
                    "No se pudieron instalar las estadísticas de %1: falló %2.\r\n\r\nError %3: %4")
                    .arg(deLaMitad(mitad), acciones[i], QString::number(falla->numero), falla->descripcion),
                ui::kCritical, kTitulo);
            return ResultadoEstadisticas::FallaDelServidor;
        }
    }
    return ResultadoEstadisticas::Instaladas;
}

ResultadoEstadisticas InstalarEstadisticasVentas() { return InstalarEstadisticas(MitadEstadisticas::Ventas); }

ResultadoEstadisticas InstalarEstadisticasCompras() {
    return InstalarEstadisticas(MitadEstadisticas::Compras);
}

} // namespace kv
