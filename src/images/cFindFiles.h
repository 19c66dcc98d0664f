#pragma once

// File search: one folder tree, or every mounted volume, searched for files by a mask or a list of
// extensions, filtered by size, by creation, last-write and last-access day and by attributes, with the
// drive, volume, path, icon, file-type and size-format helpers around it.
//
// Entries of a folder are taken in the order of their names compared ignoring case, as the
// workstation's file system lists them. In each folder the first file that passes the filters and the
// name test is collected and ends the search of that folder (its subfolders are not searched); the
// caller's Archivo receives the first such file of the whole search. The name test compares the wanted
// name with the file's title without its last extension: to find "openssl.exe" ask for "openssl".

#include <QDate>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

namespace images {

class cFindFiles : public QObject {
    Q_OBJECT

public:
    explicit cFindFiles(QObject* parent = nullptr);

    // Options of GetFileDateTime: 0-2 the day of creation, last write, last access; 3-5 their time of day
    // (hours and minutes); 6-8 the full local date and time. Anything else, or no such entry: invalid.
    QDateTime GetFileDateTime(const QString& sPath, int lOptionDate) const;

    // sDirPath: the folder (a Windows path text or a native one); empty searches every mounted volume.
    // sPattern: one mask ("*.exe", "*.*") or extensions separated by ";" ("*.jpg;*.png", "jpg;png");
    // empty means every file. sFileName: the wanted name, without * | > < ? : / \ .
    // lFindOption 1: the title must contain the wanted name; otherwise it must equal it (both ignoring
    // case). Archivo receives the first file found; it is left as it was when none is found.
    void Find(const QString& sDirPath, const QString& sPattern, const QString& sFileName, int lFindOption,
              QString& Archivo);
    // Lets pending events run, then asks the running search to stop before its next folder.
    void StopSearch();

    // Free and total bytes of the volume holding the drive or folder; always 0.
    int GetDiskFreeSpace(const QString& sDrive, qint64& FreeSpace, qint64& TotalSpace) const;
    // The path shortened with an ellipsis in its middle to fit lMaxChar characters, terminator included.
    QString CompactPath(const QString& sPath, int lMaxChar) const;
    // Draws the file's icon (by its name and kind) at X, Y in lWidth x lHeight; false when it could not.
    bool DrawIcon(const QString& SpathFile, QPainter* painter, int X, int Y, int lWidth, int lHeight) const;
    // Serial number (the file system's identifier), label and file-system type of the volume holding the
    // drive or folder; when it cannot be read, both texts are 255 NUL characters and the serial is left.
    void GetDriveInfo(const QString& sDrive, qint32& lSerialNumber, QString& sLabel,
                      QString& sFileSystem) const;
    // The program the desktop opens the file with (the default application of its MIME type); empty
    // when there is none.
    QString GetExecutable(const QString& sPath) const;
    bool DriveIsReady(const QString& sDrive) const;
    // The file's icon at the given size in pixels, chosen by its name and kind.
    QPixmap LoadIcon(int lIconSize, const QString& sFileName) const;
    // "DRIVE_FIXED", "DRIVE_REMOTE", "DRIVE_CDROM", "DRIVE_RAMDISK", "DRIVE_REMOVABLE" for a volume's root,
    // "DRIVE_NO_ROOT_DIR" for anything else (":\" is appended unless the text ends in it).
    QString GetDriveType(const QString& sDrive) const;
    bool IsDirectory(const QString& sPath) const;
    bool FileExist(const QString& strFile) const;
    // "1023 bytes", "1,50 KB", "1,00 GB": the locale's decimal separator.
    QString GetFormatSize(double n_bytes) const;
    // The file type's description, as its name (extension) says: the file is not opened.
    QString GetFileType(const QString& sPath) const;
    // The folder picker of the interaction service; empty when cancelled.
    QString BrowseForFolder(QWidget* owner, const QString& sTitle) const;
    QString GetFileName(const QString& sPath) const;
    // The last extension without dots; empty when there is none.
    QString GetExtension(const QString& sPath) const;
    // The root of the volume holding the path; empty when it has none.
    QString GetDriveFromPath(const QString& sPath) const;

    const QStringList& ColFiles() const { return colFiles_; }
    // The mount points present when the object was made, in order.
    const QStringList& ColDrives() const { return colDrives_; }
    QStringList ColExtensions() const;
    qint32 FilesCount() const { return filesCount_; }
    qint32 DirCount() const { return dirCount_; }
    double TotalSize() const { return totalSize_; }

    bool SearchSubDirs() const { return searchSubDirs_; }
    void setSearchSubDirs(bool bvalue) { searchSubDirs_ = bvalue; }
    qint64 MaxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(qint64 CurValue); // below a non-zero minimum: a warning and 0
    qint64 MinFileSize() const { return minFileSize_; }
    void setMinFileSize(qint64 CurValue); // above a non-zero maximum: a warning and 0
    // Day limits; an invalid date is no limit. The time of day plays no part.
    QDate DateCreationTo() const { return creationTo_; }
    void setDateCreationTo(const QDate& d) { creationTo_ = d; }
    QDate DateCreationFrom() const { return creationFrom_; }
    void setDateCreationFrom(const QDate& d) { creationFrom_ = d; }
    QDate DateLastModifiedFrom() const { return modifiedFrom_; }
    void setDateLastModifiedFrom(const QDate& d) { modifiedFrom_ = d; }
    QDate DateLastModifiedTo() const { return modifiedTo_; }
    void setDateLastModifiedTo(const QDate& d) { modifiedTo_ = d; }
    QDate DateLastAccessTo() const { return accessTo_; }
    void setDateLastAccessTo(const QDate& d) { accessTo_ = d; }
    QDate DateLastAccessFrom() const { return accessFrom_; }
    void setDateLastAccessFrom(const QDate& d) { accessFrom_ = d; }
    // Windows attribute value an entry must have exactly (1 read-only, 2 hidden, 16 folder, 32 archive);
    // writing stores lValue + 32, reading returns what was stored; 0 means no attribute filter.
    qint32 Attributes() const { return attributes_; }
    void setAttributes(qint32 lValue) { attributes_ = lValue + 32; }

    // The attribute value this port gives an entry: 16 for a folder, 32 for a file, plus 1 when it
    // cannot be written and 2 when its name starts with ".".
    static qint32 AtributosDe(const QString& rutaNativa);

signals:
    void GetFile(const QString& ruta);
    void InitSearch();
    void EndSearch();

private:
    void SearchFiles(const QString& carpeta, QString& encontrado);
    bool MatchFileName(const QString& ruta) const;
    bool AddFile(const QString& ruta, qint64 tamano);
    bool pasaFiltros(const QString& rutaNativa) const;

    QStringList colFiles_;
    QStringList colDrives_;
    QStringList extensiones_;
    qint32 filesCount_ = 0;
    qint32 dirCount_ = 0;
    double totalSize_ = 0;
    bool searchSubDirs_ = true;
    qint64 maxFileSize_ = 0;
    qint64 minFileSize_ = 0;
    QDate creationFrom_, creationTo_, modifiedFrom_, modifiedTo_, accessFrom_, accessTo_;
    qint32 attributes_ = 0;
    bool detener_ = false;
    QString nombreBuscado_;
    int opcion_ = 0;
};

} // namespace images
