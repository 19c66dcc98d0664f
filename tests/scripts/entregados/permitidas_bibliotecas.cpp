// Shapes that hand a library no file's name and remove or rename no file: the check lets every line through.
// clang-format off
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QString>
#include <QTextDocumentWriter>
#include <QTranslator>

#include <algorithm>
#include <vector>

#include <curl/curl.h>
#include <dlfcn.h>

struct Curl {
    decltype(&curl_easy_setopt) curl_easy_setopt;
};

int permitidas(CURL* e, const Curl& curl, const QByteArray& bytes, QString texto, std::vector<int> numeros) {
    // The bytes the one place read, handed over as a blob; a file option cleared.
    curl_blob ca{const_cast<char*>(bytes.constData()), size_t(bytes.size()), CURL_BLOB_COPY};
    curl.curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &ca);
    curl.curl_easy_setopt(e, CURLOPT_SSLCERT_BLOB, &ca);
    curl.curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl.curl_easy_setopt(e, CURLOPT_URL, "https://example.com");
    // Writers and readers on a device, data, and Qt's own catalogues from Qt's own folder.
    QByteArray salida;
    QBuffer buffer(&salida);
    QPdfWriter pdf(&buffer);
    QTextDocumentWriter documento(&buffer, "plaintext");
    QTranslator catalogo;
    const bool cargado = catalogo.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    static const uchar datos[] = {0};
    const bool deDatos = catalogo.load(datos, 0);
    const int fuente = QFontDatabase::addApplicationFontFromData(bytes);
    // A library of the program's own, named by a fixed text.
    QLibrary biblioteca(QStringLiteral("curl"), 4);
    void* propia = dlopen("libcurl.so.4", RTLD_LAZY);
    if (propia) dlclose(propia);
    // Texts, lists and folders' questions, not files.
    texto.remove(u'-');
    numeros.erase(std::remove(numeros.begin(), numeros.end(), 0), numeros.end());
    const bool hay = QDir(texto).exists() && QDir().mkpath(texto);
    return int(cargado) + int(deDatos) + fuente + int(biblioteca.isLoaded()) + int(hay) + int(pdf.newPage()) +
           int(documento.supportedDocumentFormats().size());
}
