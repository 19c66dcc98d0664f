#pragma once

// Keys of initialization files through the private-profile rules of
// platform/ini. A bare file name ("KV000mn.INI") is the file of that name in
// the program folder, found ignoring case; any other text is a Windows path
// text mapped to a native path.

#include <QString>

namespace qinw {

class QinWIni {
public:
    // The key's value, or defaultValue when the file, the section or the key is missing.
    QString LeerClaveIni(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue = {}) const;
    QString LeerClaveIni(const QString& file, const QString& section, const QString& key,
                         int defaultValue) const;
    // Writes the key, creating the file, section and key when missing. False when it could not (why in
    // error, when the file was the reason: ini::writeKey).
    bool GrabarClaveIni(const QString& file, const QString& section, const QString& key, const QString& value,
                        QString* error = nullptr) const;
    // Several keys of one section in one write of the file (ini::writeKeys): how many were written.
    int GrabarClavesIni(const QString& file, const QString& section,
                        const QList<QPair<QString, QString>>& keysAndValues, QString* error = nullptr) const;

    // The native path a file text stands for (see above).
    static QString resolve(const QString& file);
};

// The program's shared instance, created on first use.
QinWIni& iniFile();

} // namespace qinw
