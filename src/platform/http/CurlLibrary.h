#pragma once

// Internal to platform/http: the HTTP transfer library (libcurl), loaded at the first request rather than
// with the program (core::loadLibraryFunctions). Only the online services send requests; every start of
// the program would otherwise map it and the dozens of libraries it needs in turn.

#include <QString>

#include <curl/curl.h>

namespace http {

// Every libcurl function the requests call, each typed as curl.h declares it.
#define KV_CURL_FUNCTIONS(X)    \
    X(curl_easy_cleanup)        \
    X(curl_easy_getinfo)        \
    X(curl_easy_init)           \
    X(curl_easy_setopt)         \
    X(curl_global_init)         \
    X(curl_multi_add_handle)    \
    X(curl_multi_cleanup)       \
    X(curl_multi_info_read)     \
    X(curl_multi_init)          \
    X(curl_multi_perform)       \
    X(curl_multi_poll)          \
    X(curl_multi_remove_handle) \
    X(curl_slist_append)        \
    X(curl_slist_free_all)

struct CurlApi {
#define KV_CURL_POINTER(name) decltype(&::name) name = nullptr;
    KV_CURL_FUNCTIONS(KV_CURL_POINTER)
#undef KV_CURL_POINTER
};

// The system's libcurl, loaded and initialised at the first call and kept for the life of the process;
// null, with the operator's description of what is missing in *error, when it cannot be loaded.
const CurlApi* curlApi(QString* error);

} // namespace http
