// http_transport.cpp -- the libcurl multi interface behind the HTTP
// built-ins: one easy handle per request, progress from the bytes counted,
// and completion with the last response's headers.
#include "engine/data/http_transport.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "engine/data/async_requests.h"

namespace {

// State of one request from start to release. curl holds its raw address as the callbacks' user
// pointer, so it lives behind a unique_ptr and must not move or be freed while the handle is
// attached.
struct Transfer {
  int id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::string responseHeaders;
  // -1 until the current response announces a length; passed on as it is with progress reports.
  int64_t contentLength = -1;
  bool tooLarge = false;
  // Body bytes already passed to httpProgress, so that a poll reports only the growth.
  int64_t reported = 0;
};

CURLM* s_multi = nullptr;
// Keyed by easy handle, because that is what curl hands back when a transfer completes.
std::map<CURL*, std::unique_ptr<Transfer>> s_transfers;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Checked before appending, so the body never exceeds the limit; this also covers replies that
  // announce no length.
  if (t->body.size() + n > kHttpMaxReply) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Each response of a redirect chain starts with its status line: only the
  // last response's headers are kept.
  if (n >= 5 && memcmp(data, "HTTP/", 5) == 0) {
    t->responseHeaders.clear();
    t->contentLength = -1;
  }
  t->responseHeaders.append(data, n);
  static const char kLength[] = "content-length:";
  if (n > sizeof kLength - 1 && strncasecmp(data, kLength, sizeof kLength - 1) == 0) {
    // The header data is not NUL-terminated, hence the copy for strtoll. "Content-Length: 512"
    // with its CR LF is 21 bytes; the 6 after the 15-byte name parse to 512.
    long long v = strtoll(std::string(data + sizeof kLength - 1, n - (sizeof kLength - 1)).c_str(), nullptr, 10);
    if (v >= 0) t->contentLength = v;
  }
  return n;
}

// Hands the outcome to httpResult. It needs the easy handle for the status and URL, so it must run
// before Release; the reply's strings live only for the duration of the call.
void Finish(Transfer* t, CURLcode code) {
  HttpReply reply{t->id, 0, {}, {}, {}, code != CURLE_OK};
  // A transfer that did not complete has no final response.
  if (!reply.failed) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &reply.status);
  char* url = nullptr;
  if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) reply.url = url;
  reply.headers = std::move(t->responseHeaders);
  if (reply.failed) {
    reply.body = t->tooLarge ? "reply too large" : curl_easy_strerror(code);
  } else {
    reply.body = std::move(t->body);
  }
  httpResult(reply.body.data(), static_cast<int>(reply.status), reply.failed ? "" : reply.headers.c_str(), reply.id,
             static_cast<int>(reply.body.size()), reply.url.empty() ? nullptr : reply.url.c_str());
}

// Detaches the handle from the multi before freeing it, and frees the header list only once curl
// no longer uses it. Erasing the entry destroys the Transfer. An unknown handle is ignored.
void Release(CURL* easy) {
  auto it = s_transfers.find(easy);
  if (it == s_transfers.end()) return;
  curl_multi_remove_handle(s_multi, easy);
  curl_slist_free_all(it->second->headers);
  curl_easy_cleanup(easy);
  s_transfers.erase(it);
}

}  // namespace

bool HttpTransport_IsMethod(const char* method) {
  if (!method || !*method) return false;
  for (const char* p = method; *p; ++p) {
    // isalnum is undefined for negative values, which a plain char above 127 may be.
    unsigned char c = static_cast<unsigned char>(*p);
    if (!isalnum(c) && !strchr("!#$%&'*+-.^_`|~", c)) return false;
  }
  return true;
}

bool HttpTransport_Start(int id, const char* url, const char* method, const char* headers, const char* body,
                         size_t length) {
  if (!url || !HttpTransport_IsMethod(method)) return false;
  // Created on first use, and again if a request starts after a shutdown.
  if (!s_multi) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s_multi = curl_multi_init();
    if (!s_multi) return false;
  }
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url);
  // Only web schemes, also after a redirect; certificate checks stay on.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kHttpMaxRedirects));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kHttpMaxReply));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
  if (strcmp(method, "GET") == 0) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (strcmp(method, "HEAD") == 0) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (strcmp(method, "POST") != 0) {
    // Replaces only the method word curl sends.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
  }
  if (body) {
    // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; otherwise
    // curl would stop at the first NUL. The caller's body is not needed afterwards.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body);
    if (strcmp(method, "POST") != 0 && strcmp(method, "GET") != 0) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
  } else if (strcmp(method, "POST") == 0) {
    // A POST without a body still needs post fields, since they are what makes curl send a POST.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, "");
  }
  // Header lines; a line holding a lone CR or LF never reaches the request.
  if (headers) {
    std::string text = headers;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // For "A: 1" and "B: 2", each with CR LF, the line ends are found at 4 and 10, so at goes 0,
      // 6, 12 and the loop stops.
      at = end == std::string::npos ? text.size() : end + 2;
      if (line.empty() || line.find_first_of("\r\n") != std::string::npos) continue;
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  }
  // On failure the Transfer goes with its unique_ptr, but the curl objects have to be freed by
  // hand.
  if (curl_multi_add_handle(s_multi, easy) != CURLM_OK) {
    curl_slist_free_all(t->headers);
    curl_easy_cleanup(easy);
    return false;
  }
  // Moving the unique_ptr leaves the Transfer's address unchanged, so the pointers given to curl
  // stay valid.
  s_transfers.emplace(easy, std::move(t));
  return true;
}

void HttpTransport_Poll(int waitMs) {
  if (!s_multi || s_transfers.empty()) return;
  int running = 0;
  curl_multi_perform(s_multi, &running);
  // Waits only while something is running; the second perform handles what the wait woke up for.
  if (waitMs > 0 && running > 0) {
    curl_multi_poll(s_multi, nullptr, 0, waitMs, nullptr);
    curl_multi_perform(s_multi, &running);
  }
  // Progress goes out before completions are read, because Finish moves the body away. With 1000
  // bytes reported and 2500 received, 1500 are reported now.
  for (auto& [easy, t] : s_transfers) {
    int64_t received = static_cast<int64_t>(t->body.size());
    if (received > t->reported) {
      int64_t more = received - t->reported;
      httpProgress(t->id, more > INT32_MAX ? INT32_MAX : static_cast<int>(more), t->contentLength);
    }
    t->reported = received;
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(s_multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Copied out first: curl's message is no longer valid once Release removes the handle.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = s_transfers.find(easy);
    if (it != s_transfers.end()) Finish(it->second.get(), code);
    Release(easy);
  }
}

// A finished transfer still counts until a poll has released it.
int HttpTransport_Active() { return static_cast<int>(s_transfers.size()); }

void HttpTransport_Shutdown() {
  while (!s_transfers.empty()) Release(s_transfers.begin()->first);
  // Comes after the easy handles have been detached and freed.
  if (s_multi) curl_multi_cleanup(s_multi);
  s_multi = nullptr;
}
