/*
 * Searches a folder tree, or every mounted volume, for files whose title matches a name, filtered
 * by extension, size, attribute code and creation, modification and access dates. It also answers
 * drive, path, size and icon questions through Qt's file and storage classes. Find resets the
 * counters and the collected list, parses the pattern into extensiones_, emits InitSearch and
 * walks the tree through SearchFiles. SearchFiles applies pasaFiltros, then the extension list,
 * then AddFile's MatchFileName. Each match is counted, emitted with GetFile and appended to
 * colFiles_. StopSearch sets detener_, which SearchFiles checks between folders; the processEvents
 * calls let that request arrive during a search.
 */
#include "images/cFindFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QStorageInfo>
#include <algorithm>

#include "platform/qinw/QinWUtil.h"
#include "platform/station/DefaultApplication.h"
#include "platform/station/Mounts.h"
#include "platform/station/Station.h"
#include "platform/ui/FileTypes.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {

// A Windows path text or a native one, as the file system wants it.
QString nativa(const QString& ruta) {
    // A backslash or a drive letter marks a Windows text, which station::nativePath converts;
    // anything else is used as given.
    return ruta.contains(u'\\') || (ruta.size() >= 2 && ruta[1] == u':') ? station::nativePath(ruta) : ruta;
}

// The separator the caller's own text uses, so the paths handed back read like the one given.
QChar separadorDe(const QString& ruta) { return ruta.contains(u'/') && !ruta.contains(u'\\') ? u'/' : u'\\'; }

QString conSeparador(const QString& ruta) {
    const QChar sep = separadorDe(ruta);
    // Example: "/data/img" becomes "/data/img/" and "C:\Img" becomes "C:\Img\". A text holding
    // both separators gets a backslash.
    return ruta.endsWith(u'\\') || ruta.endsWith(u'/') ? ruta : ruta + sep;
}

// Entries in the order of their names compared ignoring case (exact order breaks ties).
QFileInfoList entradas(const QString& carpeta, QDir::Filters filtro, const QStringList& mascaras = {}) {
    QDir dir(carpeta);
    // Hidden and system entries are listed as well; "." and ".." never are.
    dir.setFilter(filtro | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (!mascaras.isEmpty()) dir.setNameFilters(mascaras);
    QFileInfoList lista = dir.entryInfoList(QDir::NoFilter, QDir::Unsorted);
    // Example: "a.jpg", "b.jpg" and "B.jpg" sort as "a.jpg", "B.jpg", "b.jpg", because the exact
    // comparison puts 'B' before 'b' when the case-insensitive one ties.
    std::sort(lista.begin(), lista.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return lista;
}

QDate creacion(const QFileInfo& info) {
    const QDateTime nacimiento = info.birthTime();
    // Where the file system records no birth time, the metadata change time stands in. The day is
    // taken in local time.
    return (nacimiento.isValid() ? nacimiento : info.metadataChangeTime()).toLocalTime().date();
}

bool fueraDe(const QDate& dia, const QDate& desde, const QDate& hasta) {
    // An invalid date leaves that end open, so two invalid dates accept every day.
    return (desde.isValid() && dia < desde) || (hasta.isValid() && dia > hasta);
}

QString unidad(QString sDrive) {
    // Example: "C" becomes "C:\". "C:\" and a native "/mnt" are kept as given.
    if (!sDrive.endsWith(QLatin1String(":\\")) && !sDrive.startsWith(u'/')) sDrive += QStringLiteral(":\\");
    return sDrive;
}

} // namespace

cFindFiles::cFindFiles(QObject* parent) : QObject(parent) {
    // Only valid, ready volumes are kept, sorted by text and with duplicate roots dropped. Find
    // therefore walks each root once, in that order.
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes())
        if (volumen.isValid() && volumen.isReady()) colDrives_ << volumen.rootPath();
    colDrives_.sort();
    colDrives_.removeDuplicates();
}

qint32 cFindFiles::AtributosDe(const QString& rutaNativa) {
    const QFileInfo info(rutaNativa);
    // The code is 16 for a folder or 32 otherwise, plus 1 when the owner cannot write and 2 for a
    // name starting with a dot. For example, a read-only ".x" file gives 35.
    qint32 valor = info.isDir() ? 16 : 32;
    if (!(info.permissions() & QFileDevice::WriteOwner)) valor += 1; // by its mode, whoever asks
    if (info.fileName().startsWith(u'.')) valor += 2;
    return valor;
}

QDateTime cFindFiles::GetFileDateTime(const QString& sPath, int lOptionDate) const {
    const QFileInfo info(nativa(sPath));
    if (!info.exists()) return {};
    QDateTime momento;
    // The remainder picks the timestamp: 0 is creation (the metadata change time when there is no
    // birth time), 1 is modification and 2 is last read. Negative options fall to last read.
    switch (lOptionDate % 3) {
        case 0: {
            const QDateTime n = info.birthTime();
            momento = n.isValid() ? n : info.metadataChangeTime();
            break;
        }
        case 1: momento = info.lastModified(); break;
        default: momento = info.lastRead();
    }
    momento = momento.toLocalTime();
    // Options 0 to 2 give the date at midnight. Options 3 to 5 give only hour and minute, on the
    // fixed date shown. Options 6 to 8 give date and time to the second. Any other value,
    // negatives included, gives an invalid QDateTime.
    if (lOptionDate >= 0 && lOptionDate <= 2) return QDateTime(momento.date(), QTime(0, 0));
    if (lOptionDate >= 3 && lOptionDate <= 5)
        return QDateTime(QDate(1899, 12, 30), QTime(momento.time().hour(), momento.time().minute()));
    if (lOptionDate >= 6 && lOptionDate <= 8)
        return QDateTime(momento.date(),
                         QTime(momento.time().hour(), momento.time().minute(), momento.time().second()));
    return {};
}

void cFindFiles::Find(const QString& sDirPath, const QString& sPattern, const QString& sFileName,
                      int lFindOption, QString& Archivo) {
    static const QString prohibidos = QStringLiteral("*|><?:/\\");
    for (QChar c : sFileName) {
        // The name is checked before any state changes. A refused name still emits EndSearch, so a
        // listener waiting for the end gets it.
        if (prohibidos.contains(c)) {
            ui::interaction().messageBox(
                QStringLiteral(
                    "El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > "),
                ui::kCritical, QStringLiteral("Error en nombre de archivo"));
            emit EndSearch();
            return;
        }
    }
    filesCount_ = 0;
    dirCount_ = 0;
    totalSize_ = 0;
    detener_ = false;
    nombreBuscado_ = sFileName;
    opcion_ = lFindOption;
    colFiles_.clear();

    QString patron = sPattern;
    // Example: "*.jpg;*.png" becomes "*.jpg;*.png;" and splits into "*.jpg", "*.png", "". The
    // empty last piece is dropped and the "*." prefixes removed, giving "jpg", "png". A single
    // "*.jpg" keeps its mask form, and an empty pattern becomes "*.*".
    if (!patron.endsWith(u';')) patron += u';';
    QStringList piezas = patron.split(u';');
    if (piezas.size() >= 2 && piezas.last().isEmpty()) piezas.removeLast();
    if (piezas.size() > 1)
        for (QString& p : piezas) p.remove(QStringLiteral("*."));
    if (piezas.size() == 1 && piezas.first().isEmpty()) piezas.first() = QStringLiteral("*.*");
    extensiones_ = piezas;

    emit InitSearch();
    // When a folder is given, only that tree is searched. Archivo receives the first match and
    // keeps its old value when nothing matched.
    if (!sDirPath.isEmpty()) {
        QString encontrado;
        SearchFiles(sDirPath, encontrado);
        if (!encontrado.isEmpty()) Archivo = encontrado;
        return;
    }
    // When no folder is given, every volume found at construction is searched, and matches are
    // reported only through GetFile and colFiles_.
    for (const QString& raiz : colDrives_) {
        ui::interaction().processEvents();
        QString descartado;
        SearchFiles(raiz, descartado);
    }
    ui::interaction().processEvents();
    emit EndSearch();
    detener_ = false;
}

void cFindFiles::StopSearch() {
    ui::interaction().processEvents();
    // This only sets the flag; the running search notices it at its next folder.
    detener_ = true;
}

bool cFindFiles::pasaFiltros(const QString& rutaNativa) const {
    const QFileInfo info(rutaNativa);
    const qint64 tamano = info.isDir() ? 0 : info.size();
    // A zero bound is no bound, and a folder counts as size 0.
    if (minFileSize_ != 0 && tamano < minFileSize_) return false;
    if (maxFileSize_ != 0 && tamano > maxFileSize_) return false;
    // The attribute code must equal AtributosDe exactly, not share bits: 32 accepts only a
    // writable file whose name does not start with a dot.
    if (attributes_ != 0 && attributes_ != AtributosDe(rutaNativa)) return false;
    if (fueraDe(creacion(info), creationFrom_, creationTo_)) return false;
    if (fueraDe(info.lastModified().toLocalTime().date(), modifiedFrom_, modifiedTo_)) return false;
    if (fueraDe(info.lastRead().toLocalTime().date(), accessFrom_, accessTo_)) return false;
    return true;
}

// Searches one folder: its files first, in name order; the first one that passes everything is
// collected and ends this folder. Otherwise its subfolders follow, in name order.
void cFindFiles::SearchFiles(const QString& carpeta, QString& encontrado) {
    if (detener_) return;
    ui::interaction().processEvents();
    const QString F = conSeparador(carpeta);
    const QString nativaF = nativa(F);

    QFileInfoList subcarpetas;
    if (searchSubDirs_) {
        subcarpetas = entradas(nativaF, QDir::Dirs);
        // Subfolders are counted when listed, before they are searched, so dirCount_ includes
        // folders that a stop or an early return never visits.
        dirCount_ += qint32(subcarpetas.size());
    }

    const bool variasExtensiones = extensiones_.size() >= 2;
    // With several extensions, every file is listed and checked against extensiones_ below. With
    // one, that piece is the name mask itself, and "*.*" is widened to "*" so names without a dot
    // pass.
    QString mascara = variasExtensiones ? QStringLiteral("*") : extensiones_.value(0);
    if (mascara == QLatin1String("*.*")) mascara = QStringLiteral("*");
    for (const QFileInfo& entrada : entradas(nativaF, QDir::Files, {mascara})) {
        if (!pasaFiltros(entrada.filePath())) continue;
        if (variasExtensiones) {
            const QString extension = GetExtension(entrada.fileName()).toLower();
            const bool aceptada = std::any_of(extensiones_.begin(), extensiones_.end(),
                                              [&](const QString& e) { return e.toLower() == extension; });
            if (!aceptada) continue;
        }
        const QString ruta = F + entrada.fileName();
        // The first file whose title matches ends this folder, and its subfolders are then
        // skipped. encontrado keeps only the first match of the whole walk.
        if (AddFile(ruta, entrada.size())) {
            if (encontrado.isEmpty()) encontrado = ruta;
            return;
        }
    }
    for (const QFileInfo& sub : subcarpetas) {
        if (detener_) return;
        // Subfolder paths keep the separator of the folder's own text.
        SearchFiles(F + sub.fileName() + separadorDe(F), encontrado);
    }
}

bool cFindFiles::MatchFileName(const QString& ruta) const {
    if (QFileInfo(nativa(ruta)).isDir()) return false;
    // The title is the name without its last extension, compared ignoring case. Option 1 wants the
    // searched name anywhere in the title, so "logo" matches "MiLogo2.png" and an empty name
    // matches every file. Any other option wants equality after trimming.
    QString titulo = GetFileName(ruta).toLower();
    const qsizetype punto = titulo.lastIndexOf(u'.');
    if (punto >= 0) titulo.truncate(punto);
    const QString buscado = nombreBuscado_.toLower();
    if (opcion_ == 1) return titulo.contains(buscado);
    return titulo.trimmed() == buscado.trimmed();
}

bool cFindFiles::AddFile(const QString& ruta, qint64 tamano) {
    if (!MatchFileName(ruta)) return false;
    totalSize_ += double(tamano);
    ++filesCount_;
    emit GetFile(ruta);
    colFiles_ << ruta;
    return true;
}

int cFindFiles::GetDiskFreeSpace(const QString& sDrive, qint64& FreeSpace, qint64& TotalSpace) const {
    // A wait cursor is shown while the volume is queried. An unknown volume reports zero for both
    // sizes, and the return value is always 0.
    qinw::util().CursorEspera(true);
    const QStorageInfo volumen(nativa(unidad(sDrive)));
    FreeSpace = volumen.isValid() ? volumen.bytesAvailable() : 0;
    TotalSpace = volumen.isValid() ? volumen.bytesTotal() : 0;
    qinw::util().CursorEspera(false);
    return 0;
}

QString cFindFiles::CompactPath(const QString& sPath, int lMaxChar) const {
    // Example: "abcdefghijkl" with lMaxChar 10 may hold 9 characters: 3 from the left, "...", 3
    // from the right, giving "abc...jkl". With room for 3 or fewer, the text is cut from the left.
    const int cabe = lMaxChar - 1; // the terminator takes one place
    if (cabe <= 0) return QString();
    if (sPath.size() <= cabe) return sPath;
    if (cabe <= 3) return sPath.left(cabe);
    const int izquierda = (cabe - 3) / 2;
    const int derecha = cabe - 3 - izquierda;
    return sPath.left(izquierda) + QStringLiteral("...") + sPath.right(derecha);
}

bool cFindFiles::DrawIcon(const QString& SpathFile, QPainter* painter, int X, int Y, int lWidth,
                          int lHeight) const {
    // Nothing is painted for a null painter, a missing file or a type with no icon.
    if (!painter || !QFileInfo::exists(nativa(SpathFile))) return false;
    const QIcon icono = ui::FileTypes().icon(QFileInfo(nativa(SpathFile)));
    if (icono.isNull()) return false;
    icono.paint(painter, QRect(X, Y, lWidth, lHeight));
    return true;
}

void cFindFiles::GetDriveInfo(const QString& sDrive, qint32& lSerialNumber, QString& sLabel,
                              QString& sFileSystem) const {
    QString d = sDrive;
    // A bare letter "C" or "C:" becomes "C:\"; longer texts are used as given.
    if (d.size() == 1)
        d += QStringLiteral(":\\");
    else if (d.size() == 2)
        d += u'\\';
    const QStorageInfo volumen(nativa(d));
    if (!volumen.isValid() || !volumen.isReady()) {
        // For a volume that is not valid or not ready, the label and file system become 255 NUL
        // characters, and the serial number is left as the caller passed it.
        sLabel = QString(255, QChar(0));
        sFileSystem = QString(255, QChar(0));
        return;
    }
    lSerialNumber = qint32(station::fileSystemId(volumen.rootPath()));
    sLabel = volumen.name();
    sFileSystem = QString::fromLatin1(volumen.fileSystemType());
}

QString cFindFiles::GetExecutable(const QString& sPath) const {
    return station::defaultApplication(nativa(sPath));
}

bool cFindFiles::DriveIsReady(const QString& sDrive) const {
    QString d = sDrive;
    if (d.size() == 1)
        d += QStringLiteral(":\\");
    else if (d.size() == 2)
        d += u'\\';
    qinw::util().CursorEspera(true);
    const QString ruta = nativa(d);
    const QStorageInfo volumen(ruta);
    // Ready means the path is an existing folder on a valid volume that reports ready.
    const bool lista = QFileInfo(ruta).isDir() && volumen.isValid() && volumen.isReady();
    qinw::util().CursorEspera(false);
    return lista;
}

QPixmap cFindFiles::LoadIcon(int lIconSize, const QString& sFileName) const {
    const QIcon icono = ui::FileTypes().icon(QFileInfo(nativa(sFileName)));
    // A size of zero or less asks for 32 pixels.
    return icono.pixmap(lIconSize > 0 ? lIconSize : 32);
}

QString cFindFiles::GetDriveType(const QString& sDrive) const {
    const QString ruta = QDir::cleanPath(nativa(unidad(sDrive)));
    const QStorageInfo volumen(ruta);
    // Only a volume's own root counts as a drive. A folder inside a volume, or a missing path,
    // gives "DRIVE_NO_ROOT_DIR".
    if (!QFileInfo(ruta).isDir() || !volumen.isValid() || QDir::cleanPath(volumen.rootPath()) != ruta)
        return QStringLiteral("DRIVE_NO_ROOT_DIR");
    // The kind is chosen from the file-system name: NFS, CIFS, SMB and SSHFS are remote; ISO 9660
    // and UDF are CD-ROM; tmpfs and ramfs are RAM disks; FAT and exFAT are removable; anything
    // else is fixed.
    const QByteArray tipo = volumen.fileSystemType().toLower();
    if (tipo.startsWith("nfs") || tipo == "cifs" || tipo == "smbfs" || tipo.startsWith("fuse.sshfs"))
        return QStringLiteral("DRIVE_REMOTE");
    if (tipo == "iso9660" || tipo == "udf") return QStringLiteral("DRIVE_CDROM");
    if (tipo == "tmpfs" || tipo == "ramfs") return QStringLiteral("DRIVE_RAMDISK");
    if (tipo == "vfat" || tipo == "exfat") return QStringLiteral("DRIVE_REMOVABLE");
    return QStringLiteral("DRIVE_FIXED");
}

bool cFindFiles::IsDirectory(const QString& sPath) const { return QFileInfo(nativa(sPath)).isDir(); }

bool cFindFiles::FileExist(const QString& strFile) const {
    QString ruta = strFile;
    // A trailing separator is dropped only past three characters, so a root such as "C:\" keeps
    // it.
    if (ruta.size() > 3 && (ruta.endsWith(u'\\') || ruta.endsWith(u'/'))) ruta.chop(1);
    return !ruta.isEmpty() && QFileInfo::exists(nativa(ruta));
}

QString cFindFiles::GetFormatSize(double n_bytes) const {
    const QLocale local;
    // The thresholds are powers of 1024. Below 1024 the count is printed as it is; above, it is
    // printed with two decimals in the current locale, so 1536 gives "1.50 KB" in an English
    // locale.
    if (n_bytes < 1024) return QString::number(n_bytes, 'g', 15) + QStringLiteral(" bytes");
    if (n_bytes < 1048576) return local.toString(n_bytes / 1024, 'f', 2) + QStringLiteral(" KB");
    if (n_bytes < 1073741824) return local.toString(n_bytes / 1048576, 'f', 2) + QStringLiteral(" MB");
    return local.toString(n_bytes / 1073741824, 'f', 2) + QStringLiteral(" GB");
}

QString cFindFiles::GetFileType(const QString& sPath) const {
    return ui::FileTypes().type(QFileInfo(nativa(sPath)));
}

QString cFindFiles::BrowseForFolder(QWidget*, const QString& sTitle) const {
    return ui::interaction().folder(sTitle).value_or(QString());
}

QString cFindFiles::GetFileName(const QString& sPath) const {
    // The last separator of either kind ends the folder. With none, the index is -1 and the whole
    // text is the name.
    const qsizetype corte = std::max(sPath.lastIndexOf(u'\\'), sPath.lastIndexOf(u'/'));
    return sPath.mid(corte + 1);
}

QString cFindFiles::GetExtension(const QString& sPath) const {
    const QString nombre = GetFileName(sPath);
    const qsizetype punto = nombre.lastIndexOf(u'.');
    if (punto < 0) return QString();
    // Example: "a.tar.gz" gives "gz", while "a." and a name with no dot give an empty text.
    return nombre.mid(punto + 1).remove(u'.');
}

QString cFindFiles::GetDriveFromPath(const QString& sPath) const {
    // A drive letter gives "C:\". A UNC path gives "\\server\share" from its first two components,
    // or empty with fewer. A native absolute path gives its volume root, and anything else gives
    // empty.
    if (sPath.size() >= 2 && sPath[1] == u':') return sPath.left(2) + u'\\';
    if (sPath.startsWith(QLatin1String("\\\\"))) {
        const QStringList partes = sPath.mid(2).split(u'\\');
        if (partes.size() >= 2) return QStringLiteral("\\\\") + partes[0] + u'\\' + partes[1];
        return QString();
    }
    if (!sPath.startsWith(u'/')) return QString();
    const QStorageInfo volumen(sPath);
    return volumen.isValid() ? volumen.rootPath() : QString();
}

QStringList cFindFiles::ColExtensions() const {
    QStringList lista;
    for (const QString& e : extensiones_)
        if (!e.isEmpty()) lista << e;
    return lista;
}

void cFindFiles::setMaxFileSize(qint64 CurValue) {
    maxFileSize_ = CurValue;
    // Zero means no bound, so the clash is checked only when both bounds are set. After the
    // warning, the new maximum is reset to zero and the minimum kept.
    if (CurValue != 0 && minFileSize_ != 0 && CurValue < minFileSize_) {
        ui::interaction().messageBox(
            QStringLiteral(
                "El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize."),
            ui::kExclamation);
        maxFileSize_ = 0;
    }
}

void cFindFiles::setMinFileSize(qint64 CurValue) {
    minFileSize_ = CurValue;
    // After the warning, the new minimum is reset to zero, which leaves only the maximum in force.
    if (CurValue != 0 && maxFileSize_ != 0 && CurValue > maxFileSize_) {
        ui::interaction().messageBox(
            QStringLiteral(
                "El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize."),
            ui::kExclamation);
        minFileSize_ = 0;
    }
}

} // namespace images
