#include "app/Inicio.h"

#include "app/Acceso.h"
#include "app/Consultas.h"
#include "app/Parametros.h"
#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "config/Preload.h"
#include "config/Programa.h"
#include "config/Tema.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "maintenance/ScriptTransaccion.h"
#include "maintenance/SentenciasSQL.h"
#include "platform/core/AppError.h"
#include "platform/core/Clock.h"
#include "platform/core/SharedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWReporte.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTime>

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <tuple>

namespace kv {

namespace {

constexpr long kArgumentoNoValido = 5; // invalid procedure call or argument

const QString kBaseEstadisticas = QStringLiteral("QZ_ESTADISTICAS");

// Defaults of the built-in credentials kept in the workstation INI's section
// "LoginSQL", beside the SQL logins of the data-access layer.
const QString kPasswordEstadisticasPorDefecto = QStringLiteral("DM_KSOTRUQVXGTB");
const QString kUltimoUsuarioPorDefecto = QStringLiteral("Quintor");
const QString kUltimaPasswordPorDefecto = QStringLiteral("brezalu");

// The SQL login that counts as the supervisor of the database server.
const QString kCuentaSupervisor = QStringLiteral("sa");

// The suite's main menu program: its entries are recorded by the menu itself.
const QString kProgramaMenuPrincipal = QStringLiteral("KV000MN");

[[noreturn]] void terminar(int codigo) {
    gCartel().CartelCerrar();
    ui::interaction().endProgram(codigo);
    Q_UNREACHABLE();
}

// Runs one step of the sequence under its failure rule: an invalid-argument
// failure closes the progress notice and the sequence goes on; any other
// failure closes it and ends the program.
template <typename F>
void paso(F&& cuerpo) {
    try {
        cuerpo();
    } catch (const core::AppError& e) {
        if (e.number() == kArgumentoNoValido) {
            gCartel().CartelCerrar();
            return;
        }
        terminar(1);
    } catch (const std::exception&) {
        terminar(1);
    }
}

// No statement can carry a NUL character (the drivers end a text there): a value holding one is refused
// with the data layer's reason before any statement is built with it, so that the login goes on instead
// of failing (at start-up, ending the program).
bool rechazaNulo(const QString& valor) {
    if (!valor.contains(QChar(u'\0'))) return false;
    ui::interaction().messageBox(ado::nulCharacterRefusal(), ui::kExclamation, ui::defaultTitle());
    return true;
}

QString leerIni(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return qinw::iniFile().LeerClaveIni(kArchivoIniPuesto, seccion, clave, porDefecto);
}

// A workstation setting holding an encoded password, with its default in clear.
QString passwordDeIni(const QString& seccion, const QString& clave, const QString& porDefecto) {
    const QString guardada = leerIni(seccion, clave, QString());
    return guardada.isEmpty() ? porDefecto : qinw::util().Desencriptar(guardada);
}

// The parameter string rebuilt from the last-connection section of the workstation INI.
QString lineaUltimaConexion() {
    const qinw::QinWEstacion& estacion = qinw::estacion();
    const qinw::QinWUtil& util = qinw::util();
    const QString seccion = SeccionUltimaConexion(estacion.NombrePC(), estacion.UsuarioWindows());
    const QString usuarioPorDefecto =
        leerIni(kSeccionLogin, kClaveUltimoUsuarioPorDefecto, kUltimoUsuarioPorDefecto);
    const QString passwordPorDefecto =
        passwordDeIni(kSeccionLogin, kClaveUltimaPasswordPorDefecto, kUltimaPasswordPorDefecto);
    const auto sinBarras = [&](const QString& v) { return util.QuitarCaracteres(v, QStringLiteral("|")); };
    const QString servidor = sinBarras(leerIni(seccion, kClaveServidor, QString()));
    const QString base = sinBarras(leerIni(seccion, kClaveDbName, QString()));
    const QString usuario =
        sinBarras(util.Desencriptar(leerIni(seccion, kClaveUsuario, util.Encriptar(usuarioPorDefecto))));
    const QString password = sinBarras(
        util.Desencriptar(leerIni(seccion, kClaveUserPassWord, util.Encriptar(passwordPorDefecto))));
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;") + kMarcaLanzamiento;
}

// What this start connects to: from the parameter string, then from the
// login form when the user picks another database or server.
struct Conexion {
    QString servidor;
    QString base;
    QString usuario;  // SQL user of the parameter string ("@Usuario")
    QString password; // "@Password" as given
    // Set only here, after the given password was found equal to the connection's SQL password: a
    // password text "* *" that comes from outside is an ordinary (wrong) password, never this state.
    bool tomarClaveGuardada = false;
};

// Reads the items of the parameter string into the run globals and the connection of this start.
Conexion leerParametros(const QString& linea) {
    Conexion c;
    const auto valor = [&](const char* nombre) { return ValorParametro(linea, QString::fromLatin1(nombre)); };
    gParametroAdicional = valor("@ParametroAdicional").value_or(QString());
    gMenu = valor("@Menu").value_or(QString());
    c.servidor = valor("@Server").value_or(QString());
    c.base = valor("@DbName").value_or(QString());
    c.usuario = valor("@Usuario").value_or(QString());
    gUsuarioLogeado = valor("@UsuarioLogeado").value_or(QString());
    if (gUsuarioLogeado.isEmpty()) gUsuarioLogeado = c.usuario.trimmed();
    // The login form then asks for the name.
    if (rechazaNulo(gUsuarioLogeado)) gUsuarioLogeado.clear();
    if (const auto password = valor("@Password")) {
        c.password = *password;
        // Only the connection's own SQL password, in any letter case, asks for the stored one.
        c.tomarClaveGuardada = !c.password.isEmpty() && core::sameText(c.password, sqlPasswordFor(c.base));
        gPassword = c.tomarClaveGuardada ? kClaveGuardada : c.password;
    }
    gCaja = valor("@Caja").value_or(QStringLiteral("1"));
    return c;
}

// A server written with "#" first is an Oracle server: the "#" goes, and unless the caller
// handed in a connection text, the Oracle one is built from the values of this start.
void prepararOracle(Conexion& c, bool cadenaDada, QString& cadenaConexion) {
    const QString servidor = c.servidor.trimmed();
    if (servidor.isEmpty() || !servidor.startsWith(u'#')) return;
    c.servidor = servidor.mid(1);
    if (cadenaDada) return;
    cadenaConexion = oracleConnectionString(c.base, c.usuario, c.password);
}

// Opens the connection of this start (through the login form when the server or the SQL
// user is missing) and the statistics one; ends the program when it cannot be opened.
void conectar(const Conexion& c, const QString& cadenaConexion, int cursorLocation) {
    DB_Dll& db = gDB();
    paso([&] {
        db.gDBName = c.base;
        db.gUsuario = sqlLoginFor(c.base);
        db.gUserPassWord = sqlPasswordFor(c.base);
        db.gServidor = ObtieneIP(c.servidor);
    });
    // Leaving the opener's login form is the user's way out, not a failure: the program ends with 0.
    bool formularioCancelado = false;
    paso([&] {
        const bool pideParametros = c.servidor.trimmed().isEmpty() || c.usuario.trimmed().isEmpty();
        setLoginPromptHook([&formularioCancelado](LoginPrompt& acceso) {
            MostrarAcceso(acceso);
            formularioCancelado = !acceso.Aceptar;
        });
        const std::unique_ptr<void, void (*)(void*)> restituir(&formularioCancelado,
                                                               [](void*) { InstalarFormularioAcceso(); });
        CargaCfg carga;
        db.OpenServerADODB(pideParametros, cursorLocation, cadenaConexion, true, true);
        if (const auto& rechazo = db.RechazoAdministrador())
            carga.Anotar(QStringLiteral("si el usuario es administrador"), rechazo->description(), false);
        if (carga.Externa()) carga.Avisar();
    });
    if (!db.gOpenFlag) terminar(formularioCancelado ? 0 : 1);
    paso([] {
        VerificaConexionQZ();
        gDB().gCnn->setCommandTimeout(gTimeOut);
        gDB().gCnn->setIsolationLevel(ado::adXactReadUncommitted);
    });
}

// Said once in a run: the wizard and the way back to the settings form run this sequence again, and the
// link they would find is the one already said (another one, or one that now leads elsewhere, is said).
void avisarEnlaceRoto(const QString& ruta) {
    static QSet<QString> dichos;
    const QString enlace = ruta + u'\n' + QFileInfo(ruta).symLinkTarget();
    if (dichos.contains(enlace)) return;
    dichos.insert(enlace);
    std::error_code causa;
    std::ignore =
        std::filesystem::status(std::filesystem::path(QFile::encodeName(ruta).toStdString()), causa);
    const QString que = causa == std::errc::too_many_symbolic_link_levels
                            ? QStringLiteral("vuelve sobre sí mismo (un ciclo de enlaces) y no lleva")
                            : QStringLiteral("no lleva");
    ui::interaction().messageBox(
        QStringLiteral("El archivo de consultas %1 es un enlace simbólico que %2 a ningún archivo: se deja "
                       "como está.")
            .arg(ruta, que),
        ui::kExclamation, ui::defaultTitle());
}

// Report printing, the lookup dialog and its definitions file, and the preload of settings.
void prepararServicios(const QString& carpeta) {
    DB_Dll& db = gDB();
    if (db.gDBName.isEmpty()) return;
    paso([&] {
        gConexionReportes = QStringLiteral("DSN=") + db.gDBName + QStringLiteral("; UID=") + db.gUsuario +
                            QStringLiteral("; PWD=") + db.gUserPassWord;
    });
    paso([&] { qinw::reporte().RutaAplicacion = carpeta; });
    paso([&] { db.gCnn->setDefaultDatabase(db.gDBName); });
    paso([&] {
        qinw::QinWConsulta& consulta = qinw::consulta();
        consulta.CadenaConexion = db.gConnString;
        consulta.Conexion = [] { return gDB().gCnn; };
        consulta.Habilitada = true;
        consulta.ArchivoConsultas = station::programFile(QStringLiteral("consultas.qzx"));
    });
    paso([] {
        const QString& ruta = qinw::consulta().ArchivoConsultas;
        if (QFileInfo::exists(ruta)) return;
        // A link that leads nowhere (or to itself) is something at the name, not a missing file: it is
        // left as it is, and the start goes on.
        if (core::isSymbolicLink(ruta)) {
            avisarEnlaceRoto(ruta);
            return;
        }
        CrearConsultasPorDefecto();
    });
    paso([&] { CfgMasUsadas(carpeta); });
}

// The marker "* *" takes the user's stored password from the user table.
void tomarClaveGuardada(Conexion& c) {
    if (!c.tomarClaveGuardada || gPassword != kClaveGuardada) return;
    // The state holds for the password of the parameter string only, not for one typed later.
    c.tomarClaveGuardada = false;
    DB_Dll& db = gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                          ado::quoteLiteral(gUsuarioLogeado),
                      rs);
    if (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
        gPassword =
            qinw::util().Desencriptar(qinw::util().SinNulo(rs->fields(QStringLiteral("Password")).value()));
    } else if (core::sameText(gUsuarioLogeado, db.gDBName)) {
        // The database name as user has no row: its password is the connection's SQL password, which
        // the one given matched.
        gPassword = sqlPasswordFor(db.gDBName);
    }
    db.CierraRecordset(rs);
}

// Up to three attempts in the login form. True when the user picked
// another database or server, which c then holds.
bool intentosDeAcceso(Conexion& c) {
    ui::Interaction& ui = ui::interaction();
    ui.messageBox(
        QStringLiteral("El usuario o clave en la base de datos es incorrecto!\nIntentelo nuevamente"),
        ui::kCritical, QStringLiteral("Atencion!"));
    DB_Dll& db = gDB();
    for (int intento = 1; intento <= 3; ++intento) {
        LoginPrompt acceso;
        acceso.TxtDbName = db.gDBName;
        acceso.TxtServidor = db.gServidor;
        acceso.TxtUserId = gUsuarioLogeado;
        acceso.TxtUserPassword = gPassword;
        acceso.CboPlataformaDB = 0;
        MostrarAcceso(acceso);
        if (!acceso.Aceptar) terminar(0);
        if (UsuarioValido(gUsuarioLogeado, gPassword)) {
            if (core::sameText(acceso.TxtDbName, db.gDBName) &&
                core::sameText(acceso.TxtServidor, db.gServidor)) {
                return false;
            }
            c.base = acceso.TxtDbName;
            c.servidor = acceso.TxtServidor;
            return true;
        }
        ui.messageBox(QStringLiteral("Usuario o Clave incorrecta"), ui::kInformation,
                      QStringLiteral("Atencion"));
        QString complemento = QStringLiteral("0");
        RegistraAccionCpte(QString(), QString(), complemento, true, false, false,
                           QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    }
    ui.messageBox(
        QStringLiteral(
            "Demasiados intentos para iniciar sesion!\nComuniquese con el administrador de sistemas"),
        ui::kCritical, QStringLiteral("Atencion!"));
    terminar(1);
}

} // namespace

void VerificaConexion(bool UltimoValor, const QString& Parametros, QString& CadenaConexion,
                      int CursorLocation) {
    InstalarFormularioAcceso();
    Dll_Display& cartel = gCartel();
    QString carpeta;
    QString linea;
    Conexion conexion;
    const bool cadenaDada = !CadenaConexion.isEmpty();

    paso([&] {
        cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), 0);
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, QStringLiteral("Iniciando Aplicacion"), NombreEjecutable(),
                             QStringLiteral("Espere por favor"));
    });
    paso([&] {
        carpeta = qinw::util().AgregarBarra(station::programFolder());
        gArchivoAyuda = station::programFolderText(QStringLiteral("htmlhelp\\zudarozivav.chm"));
    });
    paso([] {
        gPrecarga.CFondo = kBlanco;
        gPrecarga.CLetra = kNegro;
    });
    paso([&] {
        linea = Parametros.isEmpty() ? QCoreApplication::arguments().mid(1).join(u' ') : Parametros;
        if (linea.trimmed().isEmpty() && UltimoValor) linea = lineaUltimaConexion();
    });
    paso([] {
        SeccionPuesto = SeccionPuestoActual();
        gFlatToolbars = int(ValorNumerico(qinw::iniFile().LeerClaveIni(
            kArchivoIniPuesto, SeccionPuesto, kClaveFlatToolbars, QStringLiteral("1"))));
    });

    bool conectarAhora = !gDB().gOpenFlag;
    if (conectarAhora) {
        paso([&] {
            conexion = leerParametros(linea);
            prepararOracle(conexion, cadenaDada, CadenaConexion);
        });
    }
    for (;;) {
        if (conectarAhora) conectar(conexion, CadenaConexion, CursorLocation);
        prepararServicios(carpeta);
        paso([&] { tomarClaveGuardada(conexion); });
        bool aceptado = false;
        paso([&] { aceptado = UsuarioValido(gUsuarioLogeado, gPassword); });
        if (aceptado) break;
        bool otraConexion = false;
        paso([&] { otraConexion = intentosDeAcceso(conexion); });
        if (!otraConexion) break;
        // Another database or server: connect again and check the user anew.
        // A connection text built for the first server no longer applies.
        if (!cadenaDada) CadenaConexion.clear();
        conectarAhora = true;
    }
    paso([] { RegistraIngresoTarea(QString()); });
    cartel.CartelCerrar();
}

double Timer() { return QTime(0, 0).msecsTo(core::now().time()) / 1000.0; }

double SegundosTranscurridos(double Inicio, double Ahora) {
    double segundos = Ahora - Inicio;
    if (segundos < 0) segundos += 86400;
    return std::abs(segundos) < 0.01 ? 0 : segundos;
}

bool UsuarioValido(const QString& Usuario, const QString& Clave) {
    // A name or password no statement can carry is a wrong one: the login goes on.
    if (rechazaNulo(Usuario) || rechazaNulo(Clave)) return false;
    DB_Dll& db = gDB();
    if (core::sameText(Usuario, db.gDBName)) {
        gUsuarioLogeado = Usuario;
        return Clave == sqlPasswordFor(db.gDBName);
    }
    ado::RecordsetPtr rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") +
                          ado::quoteLiteral(Usuario.trimmed()) +
                          QStringLiteral(" AND (SISTEMA = 'kv000mn' OR SISTEMA = 'KOVO')"),
                      rs);
    if (!rs || rs->state() != ado::adStateOpen) {
        throw core::AppError(ado::err::kClosed, QStringLiteral("No se pudo leer la tabla de usuarios"),
                             QStringLiteral("UsuarioValido"));
    }
    bool valido = false;
    // A group row (EsGrupo = 1) names a group of users, not a user: it never logs in.
    const auto esGrupo = [&] {
        const ado::Field grupo = rs->fields(QStringLiteral("EsGrupo"));
        return !grupo.isNull() && grupo.toDouble() != 0;
    };
    if (!rs->eof() && !esGrupo()) {
        const qinw::QinWUtil& util = qinw::util();
        gUsuarioLogeado = Usuario;
        const QString guardada =
            util.Desencriptar(util.SinNulo(rs->fields(QStringLiteral("Password")).value()));
        valido = core::sameText(Clave, guardada);
        const ado::Field administrador = rs->fields(QStringLiteral("Administrador"));
        db.gEsAdmin = !administrador.isNull() && administrador.toDouble() != 0;
    }
    db.CierraRecordset(rs);
    return valido;
}

void VerificaConexionQZ() {
    gTimeOut = 45;
    DB_Dll& estadisticas = gDBEstadisticas();
    core::runIgnoringFailure([&] {
        if (estadisticas.gCnn->state() == ado::adStateOpen) estadisticas.gCnn->close();
    });
    estadisticas.gOpenFlag = false;
    estadisticas.gProveedor = gDB().pSQLOLEDB();
    estadisticas.gServidor = gDB().gServidor;
    estadisticas.gDBName = kBaseEstadisticas;
    estadisticas.gUsuario = sqlLoginFor(kBaseEstadisticas);
    estadisticas.gUserPassWord = passwordDeIni(kSeccionLogin, kPrefijoPasswordSql + kBaseEstadisticas,
                                               kPasswordEstadisticasPorDefecto);
    core::runIgnoringFailure([&] {
        estadisticas.OpenServerADODB(false, 3, QString(), true, false);
        if (estadisticas.gOpenFlag) {
            estadisticas.gCnn->setDefaultDatabase(kBaseEstadisticas);
            QString aux;
            const double valor = RedondearPar(ValorNumerico(CfgQZ(QStringLiteral("TimeOut"), aux)));
            gTimeOut = (valor < 0 || valor > 32767) ? 45 : int(valor);
            if (gTimeOut == 0) {
                GrabaCfgQZ(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"),
                           true);
            }
        }
    });
    if (gTimeOut == 0) gTimeOut = 45;
}

void RegistraIngresoTarea(const QString& Programa) {
    const QString ejecutable = NombreEjecutable();
    const QString programa = Programa.isEmpty() ? ejecutable : Programa;
    DB_Dll& db = gDB();
    if (gUsuarioLogeado.isEmpty()) gUsuarioLogeado = db.gUsuario;

    QString tarea;
    ado::RecordsetPtr rs;
    core::runIgnoringFailure([&] {
        // Read as part of the start-up's load, which says once what it could not read; on its own, the
        // refusal has its box as any recordset's.
        const DB_Dll::RechazosCallados callados(db);
        // The blank after the user is the suite's; the comparison ignores trailing blanks.
        db.AbrirRecordset(
            QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                QStringLiteral(
                    " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + ado::quoteLiteral(gUsuarioLogeado + u' ') +
                QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
                ado::quoteLiteral(u'%' + ado::likeLiteral(programa) + u'%') + QStringLiteral(")"),
            rs);
        if (const auto& rechazo = callados.Rechazo()) {
            if (!AnotarNoLeido(QStringLiteral("la tarea del usuario para el registro de ingreso"),
                               rechazo->description(), false))
                qinw::util().MostrarError(*rechazo, 0, QStringLiteral("AbrirRecordset"));
        }
        if (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
            tarea = qinw::util().SinNulo(rs->fields(QStringLiteral("Nombre")).value());
        } else if (core::sameText(ejecutable, kProgramaMenuPrincipal)) {
            tarea = QStringLiteral("Menu Principal");
        } else if (core::sameText(db.gUsuario, db.gDBName) ||
                   core::sameText(db.gUsuario, kCuentaSupervisor)) {
            tarea = ejecutable;
        }
    });
    db.CierraRecordset(rs);
    if (core::sameText(ejecutable, kProgramaMenuPrincipal)) return;

    const QString ingreso = core::now().toString(FmtFecha() + u' ' + FmtHora());
    const QString comilla = QStringLiteral("'");
    AgregarCampoValor(QStringLiteral("Maquina"), qinw::estacion().NombrePC().trimmed().toUpper(), comilla,
                      true);
    AgregarCampoValor(QStringLiteral("Usuario"), gUsuarioLogeado.trimmed().toUpper(), comilla, false);
    AgregarCampoValor(QStringLiteral("Formulario"), programa.trimmed().toUpper(), comilla, false);
    AgregarCampoValor(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), comilla, false);
    AgregarCampoValor(QStringLiteral("Ingreso"), ingreso, comilla, false);
    AgregarCampoValor(QStringLiteral("NombreUsuario"), gUsuarioLogeado, comilla, false);
    QStringList sentencias;
    QString donde;
    ArmarSentenciaSQL(ParesCampoValor, sentencias, QStringLiteral("Control_Acceso"), false, donde, false);
    bool huboError = false;
    long numero = 0;
    QString script;
    QString textoError;
    GActualizarDatoScript(sentencias, huboError, numero, false, false, script, textoError, true);
}

} // namespace kv
