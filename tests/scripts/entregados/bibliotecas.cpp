// A file's name handed to a library, which opens it in the program's own process: each shape the check must
// refuse (the marked lines).
// clang-format off
#include <QFontDatabase>
#include <QLibrary>
#include <QLocale>
#include <QLockFile>
#include <QPdfWriter>
#include <QPluginLoader>
#include <QTextDocumentWriter>
#include <QTranslator>

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>

// The library's functions reached through pointers named as the functions, as a library loaded at the first
// request is.
struct Curl {
    decltype(&curl_easy_setopt) curl_easy_setopt;
    decltype(&curl_mime_filedata) curl_mime_filedata;
};

using Cerrojo = QLockFile;

void bibliotecas(const QString& ruta, const char* nombre, const QByteArray& bytes, CURL* e, curl_mimepart* parte,
                 const Curl& curl) {
    curl_easy_setopt(e, CURLOPT_CAINFO, bytes.constData()); // refused: library
    curl.curl_easy_setopt(e, CURLOPT_SSLCERT, nombre);                // refused: library
    curl.curl_easy_setopt(e, CURLOPT_SSLKEY, nombre);                 // refused: library
    curl.curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");                 // refused: library
    curl.curl_easy_setopt(e, CURLOPT_PROXY_CAPATH, nombre);           // refused: library
    const CURLoption opcion = CURLOPT_CRLFILE;              // refused: library
    curl.curl_easy_setopt(e, opcion, nombre);
    curl.curl_mime_filedata(parte, nombre);       // refused: library
    curl_mime_filedata(parte, nombre);  // refused: library
    QLockFile a(ruta);                  // refused: library
    Cerrojo b(                          // refused: library
        ruta);
    auto c = std::make_unique<QLockFile>(ruta);   // refused: library
    QPdfWriter d(ruta);                           // refused: library
    auto* f = new QTextDocumentWriter(ruta);      // refused: library
    f->setFileName(ruta);                         // refused: library
    QTranslator t;
    (void)t.load(ruta);                                        // refused: library
    (void)t.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"), ruta); // refused: library
    QFontDatabase::addApplicationFont(ruta);                   // refused: library
    QLibrary g(ruta);                                          // refused: library
    g.setFileNameAndVersion(ruta, 2);                          // refused: library
    QPluginLoader h;
    h.setFileName(ruta);                                       // refused: library
    void* i = dlopen(nombre, RTLD_NOW);                        // refused: library
    if (i) dlclose(i);
    delete f;
    (void)a.tryLock();
    (void)b.tryLock();
    (void)c->tryLock();
    (void)d.newPage();
}
