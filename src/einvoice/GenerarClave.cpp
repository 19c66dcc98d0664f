// The private key and certificate request of the electronic-invoicing form: its two labels, the checks
// before the run, finding the tool and running its two steps.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "einvoice/ClavePrivada.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "images/FrmDir.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace kv {

namespace {

const QString kAviso = QStringLiteral("Aviso al Operador");

// Where the run's files go when the tool was found on the PATH: the folder "OpenSSL" of the program
// folder, readable by its owner only. The PATH's folders are the system's (/usr/bin) and no place for a
// private key. Empty when it cannot be made; with the refusal in motivo when it is a symbolic link.
QString CarpetaPropia(QString& motivo) {
    const QString programa = station::programFolder();
    const QString propia = QDir(programa).filePath(QStringLiteral("OpenSSL"));
    if (!core::clearOfLinks(programa, propia, &motivo)) return {};
    // Made by descriptors from the program folder, its owner's alone from the start.
    if (QFileInfo(propia).isDir())
        QFile::setPermissions(propia,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    else if (!core::createFolderUnder(programa, propia, &motivo, 0700)) {
        // Only a link is the operator's to hear about; any other failure reads as no folder at all.
        if (motivo != core::symbolicLinkFolderRefusal(QDir::toNativeSeparators(propia))) motivo.clear();
        return {};
    }
    return QFileInfo(propia).isWritable() ? propia : QString();
}

} // namespace

void FrmSegundaPcFCE::LblAyudaOnLine_Click(int index) {
    ui::Interaction& ui = ui::interaction();
    if (index == 0) {
        qinw::estacion().EjecutarShell(kPaginaGuia);
        return;
    }
    // The wait lets the event loop run, so a second click must not start a second run over the first.
    if (index != 1 || generando_) return;
    QString mensajeError;
    QString rutaKey;
    generando_ = true;
    for (QLabel* l : LblAyudaOnLine) l->setEnabled(false);
    bool generado = false;
    try {
        generado = GenerarClave(&mensajeError, rutaKey);
    } catch (const core::AppError& e) {
        // A failure of the program's own on the way (a setting it could not store, say).
        gCartel().CartelCerrar();
        qinw::util().MostrarError(e);
    }
    for (QLabel* l : LblAyudaOnLine) l->setEnabled(true);
    generando_ = false;
    if (generado) {
        const int r =
            ui.messageBox(QStringLiteral("Se han generado los archivos CLAVE.CSR Y PRIVADA.KEY\r\n"
                                         "¿Desea ver el instructivo para obtener el Certificado CRT?"),
                          ui::kYesNo | ui::kInformation, QStringLiteral("Aviso al operador"));
        if (r == 6) qinw::estacion().EjecutarShell(kPaginaGuia);
        campo(QStringLiteral("RUTA_ARCHIVOPRIVADA"))->setText(rutaKey);
        GrabaCfg(QStringLiteral("RUTA_ARCHIVOPRIVADA"), rutaKey, {}, false, QStringLiteral("DATOS"), true,
                 false);
    } else if (!mensajeError.isEmpty()) {
        ui.messageBox(mensajeError, ui::kCritical, kAviso);
    }
}

bool FrmSegundaPcFCE::GenerarClave(QString* mensajeError, QString& RutaKey) {
    ui::Interaction& ui = ui::interaction();
    Dll_Display& cartel = gCartel();
    bool cancelado = false;
    const auto informar = [&](const QString& texto) {
        cartel.CartelCerrar();
        return core::failWith(mensajeError, texto);
    };
    cartel.CartelInicio(QStringLiteral("Cargando"), 0);
    const auto grabar = [](const QString& clave, const QString& valor) {
        GrabaCfg(clave, valor, {}, false, QStringLiteral("DATOS"), true, false);
    };
    QString cuit = Cfg(QStringLiteral("WSFE_CUIT"));
    if (cuit.contains(u'-')) {
        cuit.remove(u'-');
        grabar(QStringLiteral("WSFE_CUIT"), cuit);
    }
    cartel.CartelMostrar(cancelado, QStringLiteral("Verificando datos..."), QStringLiteral("Procesando"));

    const auto valida = [](const QString& texto) {
        QString copia = texto;
        return ValidarCuit(copia);
    };
    if (cuit.trimmed().isEmpty()) {
        const QString enCaja = campo(QStringLiteral("WSFE_CUIT"))->text().trimmed();
        if (enCaja.isEmpty()) return informar(QStringLiteral("Debe informar el CUIT"));
        if (!valida(enCaja)) return informar(QStringLiteral("El CUIT ingresado no es valido."));
        grabar(QStringLiteral("WSFE_CUIT"), QString(enCaja).remove(u'-'));
        cuit = Cfg(QStringLiteral("WSFE_CUIT"));
    } else if (!valida(cuit.trimmed())) {
        return informar(QStringLiteral("Debe informar el CUIT o CUIT Incorrecto"));
    }

    const struct {
        const char* clave;
        const char* mensaje;
    } direcciones[] = {{"WSAA_URL", "Debe informar la URL WSAA"}, {"WSFE_URL", "Debe informar la URL WSFE"}};
    for (const auto& d : direcciones) {
        const QString clave = QString::fromLatin1(d.clave);
        if (!Cfg(clave).trimmed().isEmpty()) continue;
        const QString enCaja = campo(clave)->text().trimmed();
        if (enCaja.isEmpty()) return informar(QString::fromLatin1(d.mensaje));
        grabar(clave, enCaja);
    }

    QString openssl;
    QString carpeta;
    if (ExisteOpenssl(openssl)) {
        QString motivo;
        carpeta = CarpetaPropia(motivo);
        if (!motivo.isEmpty()) return informar(motivo);
    } else {
        cartel.CartelCerrar();
        const int r = ui.messageBox(
            QStringLiteral(
                "No se encuentra OpenSSL instalado. Si lo instaló presione SI e indique la ruta. Si "
                "no lo instaló presione NO para Descargar.\r\nO Cancelar para anular el proceso. (Si "
                "cancela no podra obtener el certificado)."),
            ui::kYesNoCancel | ui::kInformation, QStringLiteral("Aviso"));
        if (r == 7) {
            ui.messageBox(
                QStringLiteral("Luego de descargar, instale el programa y vuelva a ejecutar el proceso."),
                ui::kInformation, kAviso);
            qinw::estacion().EjecutarShell(kPaginaDescarga);
            return false;
        }
        if (r != 6) return informar(QStringLiteral("Proceso Cancelado"));
        // A picker left without a folder is a folder without the tool, as any other.
        const QString elegida = images::ElegirCarpeta(this);
        openssl = elegida.trimmed().isEmpty() ? QString() : efactura::OpensslEnCarpeta(elegida);
        if (openssl.isEmpty())
            return informar(
                QStringLiteral("El archivo no existe en el directorio seleccionado. Se "
                               "cancelara el proceso."));
        // A folder the user chose for the tool is where its files go, as on the classic installations.
        if (!openssl.isEmpty()) carpeta = QFileInfo(openssl).absolutePath();
    }
    if (carpeta.trimmed().isEmpty())
        return informar(QStringLiteral("No se indico la ruta del OpenSSL. Se cancelara el proceso."));
    const QString carpetaNativa = QDir::toNativeSeparators(carpeta);
    const auto archivo = [&](const QString& nombre) { return QDir(carpeta).filePath(nombre); };

    // Key step. The outputs of an earlier run stay as they are until both new ones are complete.
    efactura::GeneracionClave generacion(openssl, carpeta);
    cartel.CartelMostrar(cancelado, QStringLiteral("Generando certificados."), QStringLiteral("privada.key"));
    CrearArchivo(archivo(QStringLiteral("GeneraKey.cmd")), QStringLiteral("cd ") + carpetaNativa, true);
    CrearArchivo(archivo(QStringLiteral("GeneraKey.cmd")), efactura::LineaGeneraKey(), false);
    QString error;
    if (!generacion.GenerarArchivoClave(&error)) return informar(error);

    // Request step; the subject's settings are read now, after the key step.
    cartel.CartelMostrar(cancelado, QStringLiteral("Generando certificados."), QStringLiteral("clave.csr"));
    const QString sujeto = efactura::SujetoSolicitud(
        efactura::OrganizacionSolicitud(Cfg(QStringLiteral("NOMBRE")), gDB().gDBName),
        efactura::NombreComunSolicitud(gDB().gUsuario), cuit.trimmed());
    CrearArchivo(archivo(QStringLiteral("GeneraCSR.cmd")), QStringLiteral("cd ") + carpetaNativa, true);
    CrearArchivo(archivo(QStringLiteral("GeneraCSR.cmd")), efactura::LineaGeneraCSR(sujeto), false);
    if (!generacion.GenerarArchivoSolicitud(sujeto, &error) || !generacion.Reemplazar(&error))
        return informar(error);
    RutaKey = QDir::toNativeSeparators(generacion.RutaClave());

    cartel.CartelCerrar();
    return true;
}

void FrmSegundaPcFCE::CrearArchivo(const QString& ruta, const QString& Dato, bool NoAgrega) {
    // A record that cannot be written is skipped: the run itself does not depend on it.
    // A record whose earlier lines cannot be read is skipped too: writing it would drop them.
    QByteArray contenido;
    if (!NoAgrega && QFileInfo::exists(ruta) &&
        !core::readHandedFile(ruta, contenido, {core::kTextFileBytes}))
        return;
    contenido += core::toWindows1252(Dato + core::kCrLf);
    core::writeFileAtomically(ruta, contenido);
    ui::interaction().processEvents();
}

bool FrmSegundaPcFCE::ExisteOpenssl(QString& RutaPath) {
    const QString hallado = efactura::OpensslEnPath();
    if (hallado.isEmpty()) return false;
    RutaPath = hallado;
    return true;
}

} // namespace kv
