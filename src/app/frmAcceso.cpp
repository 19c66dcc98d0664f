/*
 * Builds and runs the login dialog: boxes for user, password, base, server, platform and port on
 * the left, and on the right the registered connections that LeerBases reads from RutaBases.
 * Picking an entry looks it up in the file, decrypts its password into actual_, and copies its
 * server, base and port into the boxes while clearing user and password. Conectar stores the typed
 * user and password in the globals, keeps the matching registered connection or else the typed
 * values, registers when no file exists yet, and accepts. Registrar tests the connection on
 * throw-away connections, asking through the login prompt until one opens or the user gives up,
 * then adds it to the file. The shortcut button writes a desktop entry that carries the parameter
 * string without the password.
 */
#include "app/frmAcceso.h"

#include "app/Acceso.h"
#include "app/Bases.h"
#include "app/Lanzador.h"
#include "app/Parametros.h"
#include "config/Errores.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

namespace kv {

namespace {

// Positions are designed in twips, 15 to a pixel.
QRect twips(int izquierda, int arriba, int ancho, int alto) {
    // Integer division drops remainders: 8775 twips give 585 pixels, and 255 give 17.
    return QRect(izquierda / 15, arriba / 15, ancho / 15, alto / 15);
}

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, const QRect& lugar) {
    auto* l = ui::named<QLabel>(padre, nombre, texto);
    l->setGeometry(lugar);
    return l;
}

// Every title shares the object name "Label1"; the index property tells them apart.
QLabel* titulo(QWidget* padre, int indice, const QString& texto, const QRect& lugar, const QString& fondo) {
    QLabel* l = etiqueta(padre, QStringLiteral("Label1"), texto, lugar);
    l->setProperty(ui::kIndex, indice);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setStyleSheet(
        QStringLiteral("QLabel { color: white; background-color: %1; font-weight: bold; }").arg(fondo));
    return l;
}

QLineEdit* caja(QWidget* padre, const QString& nombre, const QRect& lugar, const QString& ayuda) {
    auto* t = ui::named<QLineEdit>(padre, nombre);
    t->setGeometry(lugar);
    t->setToolTip(ayuda);
    return t;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QRect& lugar,
                   bool negrita) {
    auto* b = ui::named<QPushButton>(padre, nombre, texto);
    b->setGeometry(lugar);
    if (negrita) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

// One argument of a desktop entry's Exec line: quoted, with its reserved
// characters escaped, then escaped again as the entry's string values are.
QString argumentoExec(const QString& argumento) {
    // With the argument a"b% the quote gets a backslash, giving "a\"b%" once quoted. The "%" is
    // then doubled, and every backslash is doubled last, giving "a\\"b%%". Doubling last escapes
    // both the added backslashes and the original ones for the entry's string level.
    QString citado;
    // A line break would end the Exec key and start another.
    for (const QChar c : SinControles(argumento)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') citado += u'\\';
        citado += c;
    }
    citado = u'"' + citado + u'"';
    citado.replace(u'%', QStringLiteral("%%"));
    citado.replace(u'\\', QStringLiteral("\\\\"));
    return citado;
}

QString tituloAplicacion() {
    // Falls back to the executable's name when the application has no name.
    const QString titulo = QCoreApplication::applicationName().trimmed();
    return titulo.isEmpty() ? kExecutableName : titulo;
}

} // namespace

frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // 8685 by 4695 twips give 579 by 313 pixels.
    setFixedSize(8685 / 15, 4695 / 15);
    setModal(true);

    titulo(this, 2, QStringLiteral("Control de Acceso"), twips(0, 0, 8775, 375), QStringLiteral("black"));
    QLabel* marca =
        etiqueta(this, QStringLiteral("Label7"), QStringLiteral("KOVO QIN"), twips(0, 360, 8775, 735));
    marca->setAlignment(Qt::AlignCenter);
    marca->setStyleSheet(
        QStringLiteral("QLabel { color: rgb(35,35,35); font-family: Tahoma; font-size: 24pt; "
                       "font-weight: bold; }"));
    Label8 = etiqueta(this, QStringLiteral("Label8"),
                      QStringLiteral("<a href=\"%1\" style=\"color: blue;\">%2</a>")
                          .arg(kSitioWeb, QString(kSitioWeb).remove(QStringLiteral("https://"))),
                      twips(0, 900, 8775, 255));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setCursor(Qt::UpArrowCursor);
    ui::connect(Label8, &QLabel::linkActivated, this, [this] { Label8_Click(); });
    titulo(this, 0, QStringLiteral("AUTENTICACION"), twips(240, 1200, 4575, 255),
           QStringLiteral("rgb(35,95,185)"));
    titulo(this, 1, QStringLiteral("Conexiones registradas"), twips(5040, 1200, 3375, 255),
           QStringLiteral("rgb(35,95,185)"));

    auto* marco = ui::named<QFrame>(this, "framAcceso");
    marco->setFrameShape(QFrame::NoFrame);
    marco->setGeometry(twips(120, 1440, 4695, 2340));
    etiqueta(marco, QStringLiteral("Label2"), QStringLiteral("Usuario"), twips(0, 240, 1425, 285));
    TxtUserId = caja(marco, QStringLiteral("TxtUserId"), twips(1440, 240, 3135, 285),
                     QStringLiteral("Ingrese el nombre de usuario"));
    etiqueta(marco, QStringLiteral("Label3"), QStringLiteral("Contraseña"), twips(0, 600, 1425, 285));
    TxtUserPassword = caja(marco, QStringLiteral("TxtUserPassword"), twips(1440, 600, 3135, 285),
                           QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    etiqueta(marco, QStringLiteral("Label4"), QStringLiteral("Base de datos"), twips(0, 960, 1425, 285));
    TxtDbName = caja(marco, QStringLiteral("TxtDbName"), twips(1440, 960, 3135, 285),
                     QStringLiteral("ingrese el nombre de la base de datos"));
    etiqueta(marco, QStringLiteral("Label5"), QStringLiteral("Servidor"), twips(0, 1320, 1425, 285));
    TxtServidor = caja(marco, QStringLiteral("TxtServidor"), twips(1440, 1320, 3135, 285),
                       QStringLiteral("ingrese el nombre del servidor e instancia"));
    etiqueta(marco, QStringLiteral("Label6"), QStringLiteral("Plataforma"), twips(0, 1890, 1425, 315));
    CboPlataformaDB = ui::named<QComboBox>(marco, "CboPlataformaDB");
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    CboPlataformaDB->setGeometry(twips(1425, 1890, 2190, 315));
    TxtPuerto = caja(marco, QStringLiteral("TxtPuerto"), twips(3840, 1920, 735, 285),
                     QStringLiteral("Ingrese el Puerto "));
    // The port box starts at 1433, the same value CmdRegistrar_Click falls back to.
    TxtPuerto->setText(QStringLiteral("1433"));
    // The four boxes are white with black text whatever the theme says.
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) {
        t->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; color: black; }"));
        // Through the filter, Enter moves the focus from user to password to base to server to
        // Conectar.
        t->installEventFilter(this);
    }

    lstBases = ui::named<QListWidget>(this, "lstBases");
    lstBases->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    lstBases->setGeometry(twips(5040, 1440, 3375, 1830));
    // A click, even on the entry already picked, and any key pressed in the
    // list copy the picked entry into the boxes again.
    ui::connect(lstBases, &QListWidget::currentRowChanged, this, [this] { AsignarDatosBase(); });
    ui::connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    lstBases->installEventFilter(this);
    // A double click copies the entry and then connects, exactly as Conectar does.
    ui::connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        bcAceptar_Click();
    });

    CmdRegistrar = boton(this, QStringLiteral("CmdRegistrar"), QStringLiteral("Registrar"),
                         twips(5040, 3480, 1095, 255), false);
    CmdLineaComando = boton(this, QStringLiteral("CmdLineaComando"), QStringLiteral("Crear Acceso Directo"),
                            twips(6360, 3480, 1950, 255), false);
    auto* linea = ui::named<QFrame>(this, "Line1");
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(twips(240, 3945, 8160, 30));
    bcAceptar = boton(this, QStringLiteral("bcAceptar"), QStringLiteral("Conectar"),
                      twips(2527, 4200, 1590, 375), true);
    bcCancelar = boton(this, QStringLiteral("bcCancelar"), QStringLiteral("Cancelar"),
                       twips(4567, 4200, 1590, 372), true);
    bcCancelar->setProperty("Cancel", true);
    ui::connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    ui::connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    ui::connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    ui::connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });

    // Load.
    qinw::util().PrepararFormulario(this);
    // The list is filled before the hints are set. Filling it picks the first entry, which copies
    // that entry into the boxes.
    llenarlist();
    // Hints are placeholders: a box never holds its hint as text. The two longer hints do not fit their
    // boxes; each is also the box's tooltip, where it reads whole.
    TxtUserId->setPlaceholderText(QStringLiteral("Ingrese el usuario"));
    TxtDbName->setPlaceholderText(QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor->setPlaceholderText(QStringLiteral("ingrese el nombre del servidor e instancia"));
    AplicarEstilo(this, true, -1);
}

// The try around the whole filter swallows ui::ProgramEnded and reports the event as handled, so
// an end of the program raised while a key is handled does not escape Qt's event dispatch.
bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento) try {
    if (evento->type() == QEvent::KeyPress && objeto == lstBases) {
        AsignarDatosBase();
        // The copy runs before the list handles the key, so an arrow key first copies the entry
        // that was current. The currentRowChanged connection then copies the new one.
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == TxtUserId)
                TxtUserPassword->setFocus();
            else if (objeto == TxtUserPassword)
                TxtDbName->setFocus();
            else if (objeto == TxtDbName)
                TxtServidor->setFocus();
            else if (objeto == TxtServidor)
                bcAceptar->setFocus();
            else
                return QDialog::eventFilter(objeto, evento);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

// The list key is "BASE / SERVER" in upper case, without the port: base "empresa" and server
// "srv1:1433" give "EMPRESA / SRV1". Conectar and Registrar look the typed boxes up with it.
QString frmAcceso::claveDeCajas() const {
    QString servidor = TxtServidor->text().trimmed().toUpper();
    const qsizetype dosPuntos = servidor.indexOf(u':');
    if (dosPuntos >= 0) servidor = servidor.left(dosPuntos);
    return TxtDbName->text().trimmed().toUpper() + QStringLiteral(" / ") + servidor;
}

void frmAcceso::llenarlist() {
    // The fill runs as one error-reporter step named "FormLoad". Signals are blocked while entries
    // are added, so nothing is copied until the first entry is picked below; entries with a blank
    // key are skipped.
    const std::vector<core::Step> pasos = {[this] {
        lstBases->clear();
        const QString ruta = RutaBases();
        if (!QFile::exists(ruta)) return;
        QSignalBlocker bloqueo(lstBases);
        for (const ConexionRegistrada& registro : LeerBases(ruta)) {
            if (!registro.clave.trimmed().isEmpty()) lstBases->addItem(registro.clave);
        }
    }};
    core::runSteps(
        pasos, [](const core::AppError& e) { return TratamientoErrores(e, 18, QStringLiteral("FormLoad")); });
    // Selecting the first entry copies it into the boxes.
    if (lstBases->count() > 0) lstBases->setCurrentRow(0);
}

// Leaves actual_ untouched when the file is missing or no entry matches. Callers clear
// actual_.servidor first and test it afterwards. Keys are compared trimmed and with case, and the
// first match wins.
void frmAcceso::DatosBase(const QString& Nombre) {
    try {
        const QString ruta = RutaBases();
        if (!QFile::exists(ruta)) return;
        for (const ConexionRegistrada& registro : LeerBases(ruta)) {
            if (registro.clave.trimmed() != Nombre.trimmed()) continue;
            actual_.servidor = registro.servidor;
            actual_.base = registro.base;
            actual_.usuario = registro.usuario;
            // Only the stored password is decrypted; the other fields are kept exactly as read.
            actual_.password = qinw::util().Desencriptar(registro.password);
            return;
        }
    } catch (const core::AppError& e) {
        TratamientoErrores(e, 18, QStringLiteral("DatosBase"));
    }
}

void frmAcceso::AsignarDatosBase() {
    const QListWidgetItem* elegido = lstBases->currentItem();
    if (!elegido) return;
    DatosBase(elegido->text().trimmed());
    // A port after ":" moves into puerto_, and the server keeps the upper-cased part before it:
    // "srv1:1500" gives server "SRV1" and port "1500". Without ":", puerto_ keeps its earlier
    // value and the server stays as stored.
    const qsizetype dosPuntos = actual_.servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        puerto_ = actual_.servidor.mid(dosPuntos + 1);
        actual_.servidor = actual_.servidor.left(dosPuntos).toUpper().trimmed();
    }
    TxtServidor->setText(actual_.servidor);
    // User and password are cleared, so picking an entry never fills them in.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(actual_.base);
    TxtPuerto->setText(puerto_);
}

// Opens and closes a throw-away connection. On failure, error gets the connection's first error
// when there is one, and otherwise an item built from the thrown error.
bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor, ado::ErrorItem* error) {
    // Oracle names its database as the data source and has no server item.
    const QString texto = Proveedor == kOracleProvider
                              ? oracleConnectionString(Dbname, Usuario, Password)
                              : QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";Server=") +
                                    connectionValue(Servidor) + QStringLiteral(";Database =") +
                                    connectionValue(Dbname) + QStringLiteral(";UId=") +
                                    connectionValue(Usuario) + QStringLiteral(";Pwd=") +
                                    connectionValue(Password) + u';';
    ado::Connection prueba;
    try {
        openSuiteDatabase(prueba, texto, Dbname);
        prueba.close();
        return true;
    } catch (const core::AppError& e) {
        if (error) {
            *error = prueba.errors().empty() ? ado::ErrorItem{e.number(), e.description(), e.source(), {}, 0}
                                             : prueba.errors()[0];
        }
        return false;
    }
}

// A registered entry found by the boxes' key wins over the typed server and base; only when none
// matches does actual_ take the four typed values. The typed user and password go to the globals
// either way.
void frmAcceso::bcAceptar_Click() {
    const QString clave = claveDeCajas();
    actual_.servidor.clear();
    DatosBase(clave);
    gUsuarioLogeado = TxtUserId->text();
    gPassword = TxtUserPassword->text();
    if (actual_.servidor.isEmpty()) {
        actual_ = {TxtServidor->text(), TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text()};
    }
    Aceptar = true;
    // Runs before the dialog is accepted, but registers only when no connections file exists yet.
    RegistrarBases();
    QDialog::accept();
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    QDialog::reject();
}

// Escape and closing the window both end here, so they report cancel like the button; a
// ProgramEnded thrown on the way is swallowed.
void frmAcceso::reject() try { bcCancelar_Click(); } catch (const ui::ProgramEnded&) {
}

void frmAcceso::RegistrarBases() {
    if (!QFile::exists(RutaBases())) CmdRegistrar_Click();
}

void frmAcceso::CmdRegistrar_Click() {
    ui::Interaction& ui = ui::interaction();
    QString servidor;
    try {
        const QString clave = claveDeCajas();
        // With actual_.servidor cleared first, an empty server after DatosBase means the key is
        // not registered yet.
        actual_.servidor.clear();
        DatosBase(clave);
        if (!actual_.servidor.trimmed().isEmpty()) {
            ui.messageBox(QStringLiteral("La conexion que intenta registrar ya existe "), ui::kInformation,
                          QStringLiteral("Atencion"));
            return;
        }
        const double puerto = qinw::util().TextoAMoneda(TxtPuerto->text());
        // A port that reads as 0 becomes 1433.
        puerto_ = QString::number(puerto == 0 ? 1433 : puerto);
        for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
            t->setText(t->text().trimmed());
        servidor = TxtServidor->text();
        const QString base = TxtDbName->text();
        const QString baseMayusculas = base.toUpper();
        // First with the suite's SQL login of the database, then with the
        // user and password typed in the form; both on a test connection.
        // Mends corrupted data: tried on the program's own connection, a registration during the login
        // attempts would leave the start-up on the typed database with the settings read from another.
        bool abre = ExisteBaseDeDatos(servidor, baseMayusculas, sqlLoginFor(baseMayusculas),
                                      sqlPasswordFor(baseMayusculas), QStringLiteral("SQLOLEDB"));
        // The typed values' failure is asked about with its detail, as the opening of the program's
        // connection asks, and Yes shows the login prompt as that opening does: what it confirms is
        // tried with the suite's SQL login of the chosen database. Every try is a test connection of its
        // own, so the program's connection stays as it is.
        QString servidorPrueba = servidor;
        QString basePrueba = base;
        QString usuario = TxtUserId->text();
        QString contrasena = TxtUserPassword->text();
        QString proveedor = QStringLiteral("SQLOLEDB");
        // Each pass makes one try. A success, a No, or a prompt left without accepting ends the
        // loop, and abre tells which way it ended.
        while (!abre) {
            ado::ErrorItem error;
            abre = ExisteBaseDeDatos(servidorPrueba, basePrueba, usuario, contrasena, proveedor, &error);
            if (abre) break;
            const int respuesta = ui.messageBox(
                connectionErrorText(error, servidorPrueba, usuario, basePrueba), ui::kYesNo | ui::kCritical,
                QStringLiteral(" Error de Conexion a Base de Datos"));
            if (respuesta != core::kYes) break;
            LoginPrompt acceso;
            acceso.TxtDbName = basePrueba;
            acceso.TxtServidor = servidorPrueba;
            // The prompt starts from the global user and password, not from the boxes.
            acceso.TxtUserId = gUsuarioLogeado;
            acceso.TxtUserPassword = gPassword;
            MostrarAcceso(acceso);
            if (!acceso.Aceptar) break;
            // The prompt's Oracle choice is tried as Oracle, and its server is written with the "#" that
            // marks an Oracle connection wherever a registered one is read, as the program's opening does.
            proveedor = QStringLiteral("SQLOLEDB");
            if (acceso.CboPlataformaDB > 0) {
                proveedor = kOracleProvider;
                if (!acceso.TxtServidor.contains(u'#')) acceso.TxtServidor.prepend(u'#');
            }
            // The prompt stands for this same form: the registration takes what was confirmed in it.
            TxtServidor->setText(acceso.TxtServidor);
            TxtDbName->setText(acceso.TxtDbName);
            TxtUserId->setText(acceso.TxtUserId);
            TxtUserPassword->setText(acceso.TxtUserPassword);
            servidorPrueba = acceso.TxtServidor;
            basePrueba = acceso.TxtDbName;
            usuario = sqlLoginFor(basePrueba);
            contrasena = sqlPasswordFor(basePrueba);
        }
        if (!abre) {
            ui.messageBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor +
                              QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                          ui::kInformation, QStringLiteral("AVISO AL OPERADOR"));
            return;
        }
        // The entry is added under the key computed before any prompt changed the boxes.
        AgregarBase(clave, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(), TxtServidor->text());
    } catch (const core::AppError& e) {
        // A non-negative error number gets a leading blank; a negative one shows its minus sign
        // instead.
        const QString numero =
            (e.number() >= 0 ? QStringLiteral(" ") : QString()) + QString::number(e.number());
        ui.messageBox(
            QStringLiteral("SQL Server start failed.  \nSQL-DMO error:  ") + numero + u' ' + e.description(),
            ui::kOkOnly);
    }
    // Runs after a registration or after a caught failure, but not after the early returns. The
    // tool starts only when its file is present, and gets server and base as one argument.
    const QString herramienta = station::programFile(QStringLiteral("ODBC.exe"));
    if (QFileInfo(herramienta).isFile()) {
        station::startProcess(herramienta, {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") +
                                            TxtDbName->text() + u';'});
    }
    llenarlist();
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto) {
    // The command text is split as a command line: its first word is the program and the rest are
    // its arguments. Events keep being processed while it runs; a failure sets ErrDevuelto and
    // returns false.
    QStringList argumentos = station::splitCommandLine(Archivo);
    const QString programa = argumentos.isEmpty() ? QString() : argumentos.takeFirst();
    if (!station::runProcess(programa, argumentos, [] { ui::interaction().processEvents(); })) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    return true;
}

QString frmAcceso::RutaAccesoDirecto() {
    // The shortcut lives in the desktop folder, named after the application title with ".desktop".
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        .filePath(tituloAplicacion() + QStringLiteral(".desktop"));
}

void frmAcceso::CmdLineaComando_Click() {
    ui::Interaction& ui = ui::interaction();
    const QString archivo = RutaAccesoDirecto();
    // Only a file is a shortcut that exists: anything else at its name (a pipe, a folder) is the writer's
    // to refuse, saying what it is.
    if (QFileInfo(archivo).isFile()) {
        ui.messageBox(QStringLiteral("El acceso directo ya existe."), ui::kInformation,
                      QStringLiteral("Acceso Directo"));
        return;
    }
    // Only the three values written into the shortcut are checked.
    const QString rechazado = CampoNoTransportable({{QStringLiteral("Servidor"), TxtServidor->text()},
                                                    {QStringLiteral("Base"), TxtDbName->text()},
                                                    {QStringLiteral("Usuario"), TxtUserId->text()}});
    if (!rechazado.isEmpty()) {
        ui.messageBox(MensajeCampoNoTransportable(rechazado), ui::kCritical,
                      QStringLiteral("Acceso Directo"));
        return;
    }
    // The password is never written into the shortcut.
    const QString argumentos = QStringLiteral(" ; @server=") + TxtServidor->text() +
                               QStringLiteral("; @dbname=") + TxtDbName->text() +
                               QStringLiteral("; @usuario=") + TxtUserId->text() +
                               QStringLiteral("; @Password=; @ParametroAdicional=; ") + kMarcaLanzamiento +
                               QStringLiteral(" ; @UsuarioLogeado = ; @Caja=;");
    // The program path and the parameter string become two quoted Exec arguments, so a server with
    // blanks stays inside the second one.
    QString exec = argumentoExec(QCoreApplication::applicationFilePath()) + u' ' + argumentoExec(argumentos);
    // When KV000MN_DIR is set in this process, the shortcut runs through env with the same value,
    // so the program it starts sees that value too.
    const QString carpetaPrograma = station::environment(QStringLiteral("KV000MN_DIR"));
    if (!carpetaPrograma.isEmpty()) {
        exec = QStringLiteral("env ") + argumentoExec(QStringLiteral("KV000MN_DIR=") + carpetaPrograma) +
               u' ' + exec;
    }
    const QString contenido = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                              tituloAplicacion() + QStringLiteral("\nExec=") + exec +
                              QStringLiteral("\nTerminal=false\n");
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    // The file is written atomically. A failure shows the writer's text and leaves the permissions
    // unchanged.
    if (QString error; !core::writeFileAtomically(archivo, contenido.toUtf8(), {}, &error)) {
        ui.messageBox(QStringLiteral("Se ha producido un error: ") + error, ui::kCritical,
                      QStringLiteral("Error"));
        return;
    }
    // Adds owner execute to the file's current permissions; the result is not checked.
    QFile::setPermissions(archivo, QFile::permissions(archivo) | QFile::ExeOwner);
    ui.messageBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), ui::kInformation,
                  QStringLiteral("Acceso Directo"));
}

void frmAcceso::Label8_Click() { EjecutarArchivo(kSitioWeb, true); }

} // namespace kv
