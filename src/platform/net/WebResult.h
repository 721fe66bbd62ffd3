#pragma once
// The outcome of one web GET, delivered once to its caller on the main thread.
#include <string>
#include <string_view>

namespace zeph {

enum class WebError {
    none,             // the body arrived whole with a 2xx status (or the file was read)
    connection,       // refused, name not found, connect timeout, TLS handshake failed
    offline,          // the web area is set offline; callers treat it as a connection error
    httpStatus,       // the server answered with a status outside 2xx (`status` holds it)
    timeout,          // connected, but the transfer ran past its time limit
    tooLarge,         // the body went over the request's cap
    cutOff,           // the connection ended before the body was whole
    badScheme,        // the address (or a redirect) named a scheme the request may not use
    tooManyRedirects, // more redirects than the request allows
    failed,           // anything else (a certificate refused, a file that cannot be read...)
};

std::string_view webErrorName(WebError error);

struct WebResult {
    WebError error = WebError::none;
    long status = 0;     // HTTP status of the last response; 0 for files and when none arrived
    std::string body;    // the body, when error is none; empty otherwise
    std::string message; // what went wrong, for the log; empty on success

    bool ok() const { return error == WebError::none; }
    // The failures that mean the network could not be reached at all.
    bool connectionFailed() const { return error == WebError::connection || error == WebError::offline; }
};

} // namespace zeph
