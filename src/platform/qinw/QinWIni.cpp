/*
 * Reads and writes INI keys after resolving the file name. A bare name goes through
 * station::programFile, and a name holding a slash or backslash goes through station::nativePath.
 * Every public method resolves the name on each call before handing it to platform/ini.
 */
#include "platform/qinw/QinWIni.h"

#include "platform/ini/Ini.h"
#include "platform/station/Station.h"

namespace qinw {

QString QinWIni::resolve(const QString& file) {
    // The mapping runs inside ini::ReadOnce::path, which receives this mapper for the given file
    // text.
    return ini::ReadOnce::path(file, [](const QString& text) {
        if (!text.contains(u'\\') && !text.contains(u'/')) return station::programFile(text);
        return station::nativePath(text);
    });
}

QString QinWIni::LeerClaveIni(const QString& file, const QString& section, const QString& key,
                              const QString& defaultValue) const {
    return ini::readKey(resolve(file), section, key, defaultValue);
}

QString QinWIni::LeerClaveIni(const QString& file, const QString& section, const QString& key,
                              int defaultValue) const {
    // The integer default is turned into text, so 5 comes back as "5" when the key is missing.
    return LeerClaveIni(file, section, key, QString::number(defaultValue));
}

bool QinWIni::GrabarClaveIni(const QString& file, const QString& section, const QString& key,
                             const QString& value, QString* error) const {
    return ini::writeKey(resolve(file), section, key, value, error);
}

int QinWIni::GrabarClavesIni(const QString& file, const QString& section,
                             const QList<QPair<QString, QString>>& keysAndValues, QString* error) const {
    return ini::writeKeys(resolve(file), section, keysAndValues, error);
}

QinWIni& iniFile() {
    static QinWIni shared;
    return shared;
}

} // namespace qinw
