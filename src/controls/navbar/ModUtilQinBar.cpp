/*
 * Works out the bar's colour style from the suite's INI file. ResolveStyle fills in blank user and
 * database names. FindStylesSection then tries section names built from the user, computer and
 * database, through StylesKeyValue and LeerIni. The number found, or a default, is mapped by
 * MapSuiteStyle. The command line CommandLineValue reads is shared state: FijarLineaComandos pins
 * a text that replaces the application's arguments until it is cleared with an empty optional.
 */
#include "controls/navbar/ModUtilQinBar.h"

#include "platform/core/HandedFile.h"
#include "platform/core/Windows1252.h"
#include "platform/ini/Ini.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"
#include "platform/station/Station.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cmath>

namespace kv::ModUtilQinBar {
namespace {

std::optional<QString>& lineaFijada() {
    static std::optional<QString> linea;
    return linea;
}

// The arguments after the program name, joined by blanks; with no application object yet, the
// empty text.
QString lineaComandos() {
    if (lineaFijada()) return *lineaFijada();
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::arguments().mid(1).join(u' ');
}

// The leading number of a text, as the suite's programs read numbers in
// settings: blanks skipped, optional sign, digits, optional decimals and
// exponent; a text without a leading number reads as 0.
double valorInicial(const QString& texto) {
    const QString s = texto.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    const qsizetype inicioDigitos = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) ++i;
    }
    // A sign or a lone "." with no digits is not a number: "-", "-." and "abc" read 0, while "-.5"
    // reads -0.5 and "12.5abc" reads 12.5.
    if (i == inicioDigitos || (i == inicioDigitos + 1 && s[inicioDigitos] == u'.')) return 0;
    qsizetype fin = i;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
        const qsizetype digitos = j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) ++j;
        // The exponent counts only with digits after it, so "3e" and "3e+" read 3 while "3e2"
        // reads 300.
        if (j > digitos) fin = j;
    }
    bool ok = false;
    const double v = s.left(fin).toDouble(&ok);
    return ok ? v : 0;
}

// Rounded to a 16-bit integer, halves to even; empty when it does not fit.
std::optional<int> entero16(double v) {
    // Under the default rounding mode nearbyint takes halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || r < -32768 || r > 32767) return std::nullopt;
    return int(r);
}

QString mayusculas(const QString& s) { return s.trimmed().toUpper(); }

} // namespace

void FijarLineaComandos(std::optional<QString> linea) { lineaFijada() = std::move(linea); }

QString AddPathSeparator(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return {};
    return p.endsWith(u'/') || p.endsWith(u'\\') ? p : p + u'\\';
}

QString CurrentUserName() {
    const QString u = station::userName().trimmed();
    return u.isEmpty() ? QStringLiteral("DEFAULT") : u;
}

QString CurrentDbName() {
    const QString v = CommandLineValue(QStringLiteral("@dbname"));
    if (!v.trimmed().isEmpty()) return v;
    for (const char* nombre : {"QRV_DBNAME", "GDBNAME", "DBNAME"}) {
        const QString e = station::environment(QString::fromLatin1(nombre)).trimmed();
        if (!e.isEmpty()) return e;
    }
    return QStringLiteral("DEFAULT");
}

QString CommandLineValue(const QString& key) {
    const QString c = lineaComandos().trimmed();
    const QString k = mayusculas(key);
    if (c.isEmpty() || k.isEmpty()) return {};
    // Only the first case-insensitive occurrence of the key is examined. For "@dbname = "ALFA" ;
    // x", the text after "=" is cut at ";" and unquoted to ALFA. If that first occurrence is not
    // followed by "=", the result is empty.
    const qsizetype pos = c.indexOf(k, 0, Qt::CaseInsensitive);
    if (pos < 0) return {};
    const QString r = c.mid(pos + k.size()).trimmed();
    if (!r.startsWith(u'=')) return {};
    QString v = r.mid(1);
    const qsizetype puntoYComa = v.indexOf(u';');
    if (puntoYComa >= 0) v.truncate(puntoYComa);
    v = v.trimmed();
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') v = v.mid(1, v.size() - 2);
    return v.trimmed();
}

QString IniFilePath(const QString& file) {
    const QString nombre = file.trimmed();
    if (nombre.isEmpty()) return {};
    // A name with a slash or backslash is used as given; a bare name is taken from the program
    // folder.
    if (nombre.contains(u'/') || nombre.contains(u'\\')) return nombre;
    return station::programFile(nombre);
}

QString LeerIni(const QString& file, const QString& section, const QString& key,
                const QString& defaultValue) {
    const QString ruta = IniFilePath(file);
    if (ruta.isEmpty()) return defaultValue;
    // The private-profile call fills a buffer of 1024 characters.
    const QString valor = ini::readKey(station::nativePath(ruta), section, key, defaultValue).left(1023);
    return valor.isEmpty() ? defaultValue : valor;
}

std::optional<int> StylesKeyValue(const QString& file, const QString& section) {
    // Three outcomes. Blank section, blank value or a number outside 0..99 gives -1; a number that
    // does not fit 16 bits gives nullopt; otherwise the number. "7 fast" reads 7 and "abc" reads
    // 0.
    if (section.trimmed().isEmpty()) return -1;
    const QString s = LeerIni(file, section, kClaveStyles, QString()).trimmed();
    if (s.isEmpty()) return -1;
    const std::optional<int> n = entero16(valorInicial(s));
    if (!n) return std::nullopt;
    return *n >= 0 && *n <= 99 ? *n : -1;
}

QString FirstStylesSection(const QString& file) {
    const QString ruta = IniFilePath(file);
    if (ruta.isEmpty()) return {};
    QByteArray bytes;
    if (!core::readHandedFile(station::nativePath(ruta), bytes, {core::kTextFileBytes})) return {};
    const QString texto = core::fromWindows1252(bytes);
    for (QString linea : texto.split(u'\n')) {
        linea = linea.trimmed();
        // A header is a trimmed line "[name]" with a non-empty name. The first whose name ends in
        // "styles" in any case wins, so "[ABC_XYZStyles]" gives ABC_XYZStyles.
        if (linea.size() < 3 || !linea.startsWith(u'[') || !linea.endsWith(u']')) continue;
        const QString nombre = linea.mid(1, linea.size() - 2);
        if (nombre.right(6).toUpper() == u"STYLES") return nombre;
    }
    return {};
}

QString FindStylesSection(const QString& file, const QString& user, const QString& db) {
    const QString u = mayusculas(user);
    const QString d = mayusculas(db);
    const QString pc = mayusculas(station::computerName());
    // Candidates are tried in order, each only when its parts are non-blank: USERStyles,
    // PC|USERStyles, USER_DBStyles, PC|USER_DBStyles, DB_DBStyles. The first with a value of 0..99
    // wins; otherwise the file's first Styles section is used.
    QStringList candidatas;
    if (!u.isEmpty()) candidatas << u + QStringLiteral("Styles");
    if (!u.isEmpty() && !pc.isEmpty()) candidatas << pc + u'|' + u + QStringLiteral("Styles");
    if (!u.isEmpty() && !d.isEmpty()) candidatas << u + u'_' + d + QStringLiteral("Styles");
    if (!u.isEmpty() && !d.isEmpty() && !pc.isEmpty())
        candidatas << pc + u'|' + u + u'_' + d + QStringLiteral("Styles");
    if (!d.isEmpty()) candidatas << d + u'_' + d + QStringLiteral("Styles");
    for (const QString& seccion : candidatas) {
        const std::optional<int> n = StylesKeyValue(file, seccion);
        if (!n) return {}; // a number too large ends the search without a section
        if (*n >= 0) return seccion;
    }
    return FirstStylesSection(file);
}

// Suite numbers become bar styles: 0 gives 1, 2 gives 3, 3 gives 4, 4 gives 5, and anything else,
// 1 included, gives 2.
int MapSuiteStyle(int n) {
    switch (n) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        default: return 2;
    }
}

int ResolveStyle(const QString& user, const QString& db) {
    QString u = mayusculas(user);
    if (u.isEmpty()) u = CurrentUserName().toUpper();
    QString d = mayusculas(db);
    if (d.isEmpty()) d = CurrentDbName().toUpper();
    const QString seccion = FindStylesSection(kArchivoIni, u, d);
    QString v;
    if (!seccion.trimmed().isEmpty()) v = LeerIni(kArchivoIni, seccion, kClaveStyles, QString()).trimmed();
    // When the found section gives no value, the Windows user's Styles section is read with a
    // default of "0". The UtilQinBar_ section of the database is read only if that still gives a
    // blank.
    if (v.isEmpty()) {
        const QString usuarioWindows = qinw::estacion().UsuarioWindows().toUpper();
        v = qinw::iniFile()
                .LeerClaveIni(kArchivoIni, usuarioWindows + QStringLiteral("Styles"), kClaveStyles,
                              QStringLiteral("0"))
                .trimmed();
        if (v.isEmpty())
            v = LeerIni(kArchivoIni, QStringLiteral("UtilQinBar_") + d, kClaveEstilo, QString()).trimmed();
    }
    // With nothing found, suite style 4 is used, which maps to 5. A value that does not fit 16
    // bits counts as 0 and maps to 1.
    if (v.isEmpty()) v = QStringLiteral("4");
    return MapSuiteStyle(entero16(valorInicial(v)).value_or(0));
}

} // namespace kv::ModUtilQinBar
