// url_open.h -- which texts url_open hands to the desktop's handler: web
// and mail addresses, and saved or bundled files as file:// URIs.
#pragma once

#include <string>

enum class UrlOpenOutcome {
  kOpened,          // handed to the handler
  kHandlerFailed,   // the handler could not be started
  kNoProtocol,      // no scheme and no saved or included file of that name
  kFileUriRefused,  // a "file:/" address written by the script
  kSchemeRefused,   // a scheme other than http, https and mailto
  kControlChars,    // control characters in the text
};

// The report of an outcome, or null for kOpened.
const char* UrlOpen_Message(UrlOpenOutcome outcome);

// Classifies text and, when it may be opened, opens it through Os(). A
// text with no colon (or its first colon second, as after a drive letter)
// names a file: the save-area copy, else the bundle copy, which must be a
// regular file inside the save area or the bundle.
UrlOpenOutcome UrlOpen(const char* text);
// The same; the handler started runs on its own, and when it later ends in
// failure lateFailure is reported (a run-time error the game goes on after)
// at the step that sees it. UrlOpen reports url_open's own text.
UrlOpenOutcome UrlOpen(const char* text, const char* lateFailure);
// Once a step: reaps the handlers that have ended and reports the failures.
void UrlOpen_Step();

// "file://" and the path with every byte outside the unreserved set and "/"
// percent-encoded.
std::string FileUriOf(const std::string& path);
