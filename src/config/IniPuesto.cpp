/*
 * Reads and writes the workstation INI through the shared qinw INI object, every access naming
 * kArchivoIniPuesto. Section names are built by upper-casing the PC, user and database parts and
 * joining them with the suffixes and prefixes from the names header. The readers combine these
 * names with defaults. EstiloBarraNavegacion chains several sections as fallbacks until one yields
 * a usable style.
 */
#include "config/IniPuesto.h"

#include "platform/ini/Ini.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"

namespace kv {

namespace {

QString leer(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return qinw::iniFile().LeerClaveIni(kArchivoIniPuesto, seccion, clave, porDefecto);
}

// Accepts 0 to 99 after trimming: "12" passes, but "abc", "-1" and "100" do not, so the caller
// moves to its next source.
bool estiloValido(const QString& valor) {
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 99;
}

} // namespace

QString RutaIniPuesto() { return qinw::QinWIni::resolve(kArchivoIniPuesto); }

QString SeccionPuestoDe(const QString& pc, const QString& usuario) {
    const QString seccion = pc.toUpper() + u'|' + usuario.toUpper();
    // The cut is judged on the trimmed length but applied to the untrimmed text. For example, a
    // 48-character PC and a 10-character user give 59 characters, of which the first 50 are kept.
    return seccion.trimmed().size() > 50 ? seccion.left(50) : seccion;
}

QString SeccionUltimaConexion(const QString& pc, const QString& usuario) {
    return pc.toUpper() + u'|' + usuario.toUpper() + kSufijoUltimaConexion;
}

QString SeccionFuente(const QString& usuario, const QString& db) {
    return usuario.toUpper() + u'_' + db.toUpper() + kSufijoFuente;
}

QString SeccionTamanoFuente(const QString& usuario, const QString& db) {
    return usuario.toUpper() + u'_' + db.toUpper() + kSufijoTamanoFuente;
}

QString SeccionEstilos(const QString& usuario, const QString& db) {
    return usuario.toUpper() + u'_' + db.toUpper() + kSufijoEstilos;
}

QString SeccionEstilosUsuario(const QString& usuario) { return usuario.toUpper() + kSufijoEstilos; }

QString SeccionBarra(const QString& db) { return kPrefijoBarra + db.toUpper(); }

QString ClaveImagenFondo(const QString& nombreEmpresa) { return kPrefijoImagenFondo + nombreEmpresa; }

QString SeccionPuestoActual() {
    return SeccionPuestoDe(qinw::estacion().NombrePC(), qinw::estacion().UsuarioWindows());
}

std::optional<int> LeerCasillaPuesto(const QString& seccion, const QString& tag) {
    bool numero = false;
    const int valor = leer(seccion, tag, QStringLiteral("0")).trimmed().toInt(&numero);
    if (!numero || valor < 0 || valor > 2) return std::nullopt;
    return valor;
}

bool GrabarCasillaPuesto(const QString& seccion, const QString& tag, int valor) {
    return qinw::iniFile().GrabarClaveIni(kArchivoIniPuesto, seccion, tag, QString::number(valor));
}

int GrabarCasillasPuesto(const QString& seccion, const QList<std::pair<QString, int>>& valores,
                         QString* Error) {
    QList<QPair<QString, QString>> claves;
    claves.reserve(valores.size());
    // Values become their decimal text, in the given order, and go to a single GrabarClavesIni
    // call, so the file is written once.
    for (const auto& [tag, valor] : valores) claves.append({tag, QString::number(valor)});
    return qinw::iniFile().GrabarClavesIni(kArchivoIniPuesto, seccion, claves, Error);
}

EstiloUsuario LeerEstiloUsuario(const QString& usuario, const QString& db) {
    return {leer(SeccionFuente(usuario, db), kClaveFont, kFuentePorDefecto).trimmed(),
            leer(SeccionTamanoFuente(usuario, db), kClaveFontSize, kTamanoFuentePorDefecto).trimmed(),
            leer(SeccionEstilos(usuario, db), kClaveStyles, kEstiloPorDefecto).trimmed()};
}

bool GrabarEstiloUsuario(const QString& usuario, const QString& db, int estilo) {
    const QString valor = QString::number(estilo);
    // Both sections are written even when the first write fails; the result is true only if both
    // succeeded.
    const bool conBase =
        qinw::iniFile().GrabarClaveIni(kArchivoIniPuesto, SeccionEstilos(usuario, db), kClaveStyles, valor);
    const bool delUsuario = qinw::iniFile().GrabarClaveIni(kArchivoIniPuesto, SeccionEstilosUsuario(usuario),
                                                           kClaveStyles, valor);
    return conBase && delUsuario;
}

QString EstiloBarraNavegacion(const QString& pc, const QString& usuario, const QString& db) {
    const QString pcUsuario = pc.toUpper() + u'|' + usuario.toUpper();
    // The PC|USER forms are built inline rather than with SeccionPuestoDe, so they are never cut
    // at 50 characters; the last candidate, DB_DBStyles, comes from passing db as the user.
    const QString candidatas[] = {
        SeccionEstilosUsuario(usuario), pcUsuario + kSufijoEstilos,
        SeccionEstilos(usuario, db),    pcUsuario + u'_' + db.toUpper() + kSufijoEstilos,
        SeccionEstilos(db, db),
    };
    for (const QString& seccion : candidatas) {
        const QString valor = leer(seccion, kClaveStyles, QString());
        if (estiloValido(valor)) return valor.trimmed();
    }
    // Only the first section whose upper-cased name ends in the upper-cased styles suffix is
    // tried. If its value is invalid, the loop breaks instead of looking at later sections.
    for (const QString& seccion : ini::sections(RutaIniPuesto())) {
        if (seccion.toUpper().endsWith(kSufijoEstilos.toUpper())) {
            const QString valor = leer(seccion, kClaveStyles, QString());
            if (estiloValido(valor)) return valor.trimmed();
            break;
        }
    }
    // With the default "0", this read is empty only when the key exists with a blank value, the
    // one case that reaches UtilQinBar_DB. A missing key yields "0", returned unvalidated.
    QString valor =
        leer(SeccionEstilosUsuario(qinw::estacion().UsuarioWindows()), kClaveStyles, QStringLiteral("0"))
            .trimmed();
    if (valor.isEmpty()) valor = leer(SeccionBarra(db), kClaveEstilo, QString()).trimmed();
    return valor.isEmpty() ? kEstiloPorDefecto : valor;
}

} // namespace kv
