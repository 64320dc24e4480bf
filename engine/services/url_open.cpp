// url_open.cpp -- classification of url_open's text; the opening itself is
// the platform's (one argument to the handler, no shell).
#include "engine/services/url_open.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/platform/os_services.h"

namespace {

// Sorts a text into web or mail address, local file name or refusal, and starts the platform's
// handler for what passes. UrlOpen does the sorting and turns a file name into a URI through
// FileOfName and FileUriOf. Open starts the handler and records it in s_pending, the state shared
// with UrlOpen_Step, which has to be called repeatedly so that ended handlers are dropped and
// their late failures reported.
constexpr size_t kPathSize = 4096;

// prefix must be lower case, since only text is lowered. A text shorter than prefix fails at its
// zero byte, so nothing past its end is read.
bool StartsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  return true;
}

bool HasControlChars(const char* text) {
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}

bool Under(const std::string& path, const char* root) {
  // A null or empty root matches nothing, and a path equal to root fails because no file name
  // follows it.
  size_t n = root ? strlen(root) : 0;
  return n > 0 && path.compare(0, n, root) == 0 && path.size() > n;
}

// The real path of a saved or bundled file of that name, "" when none.
std::string FileOfName(const char* name) {
  char path[kPathSize];
  if (LoadSave::SaveFileExists(name)) {
    LoadSave::_GetSaveFileName(path, sizeof path, name);
    if (Under(path, GetSavePrePend()) && Os().IsRegularFile(path)) return path;
    // A save-area copy that fails the check ends the search; the bundle copy is not tried in its
    // place.
    return "";
  }
  if (LoadSave::BundleFileExists(name)) {
    LoadSave::_GetBundleFileName(path, sizeof path, name);
    if (Under(path, GetFilePrePend()) && Os().IsRegularFile(path)) return path;
  }
  return "";
}

// The handlers started and not yet ended: their address and what a failure
// of theirs reports.
struct Pending {
  std::string url;
  std::string lateFailure;
};
std::vector<Pending> s_pending;

UrlOpenOutcome Open(const std::string& url, const char* lateFailure) {
  if (!Os().OpenUrl(url)) return UrlOpenOutcome::kHandlerFailed;
  // Recorded only after a successful start. An empty lateFailure means that a failed end goes
  // unreported.
  s_pending.push_back({url, lateFailure ? lateFailure : ""});
  return UrlOpenOutcome::kOpened;
}

}  // namespace

const char* UrlOpen_Message(UrlOpenOutcome outcome) {
  switch (outcome) {
    case UrlOpenOutcome::kOpened: return nullptr;
    case UrlOpenOutcome::kHandlerFailed: return "url_open: the system could not open the URL.";
    case UrlOpenOutcome::kNoProtocol:
      return "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included "
             "file.";
    case UrlOpenOutcome::kFileUriRefused: return "file URI protocol not support.";
    case UrlOpenOutcome::kSchemeRefused: return "url_open: only http, https and mailto URLs are opened.";
    case UrlOpenOutcome::kControlChars: return "url_open: the URL contains control characters.";
  }
  return nullptr;
}

std::string FileUriOf(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    if (isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: a space, 0x20, gives the digits 2 and 0, so "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

UrlOpenOutcome UrlOpen(const char* text) { return UrlOpen(text, UrlOpen_Message(UrlOpenOutcome::kHandlerFailed)); }

void UrlOpen_Step() {
  for (const OsServices::UrlHandlerEnd& end : Os().EndedUrlHandlers()) {
    for (auto p = s_pending.begin(); p != s_pending.end(); ++p) {
      if (p->url != end.url) continue;
      if (!end.succeeded && !p->lateFailure.empty()) Error_Report(p->lateFailure.c_str());
      // One end removes one entry, the oldest with that URL, so an address opened twice needs two
      // ends. The loop must stop here because erase invalidates p.
      s_pending.erase(p);
      break;
    }
  }
}

UrlOpenOutcome UrlOpen(const char* text, const char* lateFailure) {
  if (!text) text = "";
  if (HasControlChars(text)) return UrlOpenOutcome::kControlChars;
  const char* colon = strchr(text, ':');
  // "C:\a.txt" has its colon at index 1 and counts as a file name; ":a" has it at index 0 and goes
  // on to the scheme tests, where it is refused.
  if (!colon || colon - text == 1) {
    std::string path = text[0] ? FileOfName(text) : "";
    if (path.empty()) return UrlOpenOutcome::kNoProtocol;
    return Open(FileUriOf(path), lateFailure);
  }
  if (StartsNoCase(text, "file:/")) return UrlOpenOutcome::kFileUriRefused;
  if (StartsNoCase(text, "http:") || StartsNoCase(text, "https:") || StartsNoCase(text, "mailto:"))
    return Open(text, lateFailure);
  return UrlOpenOutcome::kSchemeRefused;
}
