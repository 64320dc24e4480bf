// http_transport.h -- HTTP requests carried out by libcurl without blocking:
// started with an id, advanced once per frame, finished with the reply's
// bytes, status, header text and final URL. Only http and https are spoken
// (redirects included), certificates are verified, redirects are limited and
// a reply body is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kHttpMaxRedirects = 10;
constexpr size_t kHttpMaxReply = 64u << 20;

struct HttpReply {
  int id;
  long status;          // the last response's status code; 0 when none came or the transfer failed
  std::string body;     // the reply bytes, or the error text of a failure
  std::string headers;  // header lines of the last response
  std::string url;      // the final URL
  bool failed;          // the transfer did not complete
};

// True when text is an HTTP method token (letters, digits and the token
// punctuation; no blanks or line ends).
bool HttpTransport_IsMethod(const char* method);

// Starts a request; header text is lines ending in CR LF. A body is sent when
// given (its bytes up to length). False when the request could not start.
bool HttpTransport_Start(int id, const char* url, const char* method, const char* headers, const char* body,
                         size_t length);
// Moves every transfer on without waiting longer than waitMs for the network,
// reports progress and completes finished requests.
void HttpTransport_Poll(int waitMs);
// Requests still running.
int HttpTransport_Active();
// Drops every request without completing it.
void HttpTransport_Shutdown();
