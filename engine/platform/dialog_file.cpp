// dialog_file.cpp -- open and save panels through a zenity-compatible helper
// program: started without a shell, its answer read from a pipe while the
// caller's idle routine keeps the game window alive.
#include "engine/platform/dialog_file.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a panel request into a command line for an external file-selection program, runs that
// program and takes the path it prints. FileDialog_Run finds the program on PATH, has the request
// translated into arguments and passes them to RunHelper, which spawns the process, drains its
// output pipe and then collects its exit status. Filter text is cut up by one splitter for two
// uses: the helper's own filter options and the plain extension list. Nothing is remembered
// between calls except the replaceable panel pointer at the end.
extern char** environ;

namespace {

// The regular-file test matters because directories normally carry the execute bit too, so access
// alone would accept a directory named like the helper. stat follows symbolic links, so a link to
// a program passes.
bool IsExecutable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The parts of a filter between its "|" (none for an empty filter).
std::vector<std::string> FilterParts(const char* filter) {
  std::vector<std::string> parts;
  if (filter == nullptr || *filter == '\0') return parts;
  std::string part;
  // The terminator is handled as a last separator, so the text after the final "|" is stored as
  // well: "A|" gives "A" and an empty part.
  for (const char* p = filter;; ++p) {
    if (*p == '|' || *p == '\0') {
      parts.push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part.push_back(*p);
    }
  }
  return parts;
}

// Declared ahead because AddFilters calls it before its definition; both unnamed namespace blocks
// are the same namespace within one source file, so this names the function defined below.
std::vector<std::string> ParseFilter(const char* filter, FILE* log);

// "Name|*.a;*.b" pairs as the helper's filters "Name | *.a *.b"; a filter of
// patterns alone as one filter of the extensions it allows.
void AddFilters(const char* filter, std::vector<std::string>* args) {
  std::vector<std::string> parts = FilterParts(filter);
  if (parts.size() == 1) {
    std::string patterns;
    // "*.png;*.jpg" is parsed to png and jpg and rebuilt as "*.png *.jpg", with the original text
    // as the label. The null log keeps this pass silent. A filter that means every file yields no
    // extensions, so no option is added and the helper shows everything.
    for (const std::string& e : ParseFilter(filter, nullptr)) patterns += (patterns.empty() ? "*." : " *.") + e;
    if (!patterns.empty()) args->push_back("--file-filter=" + parts[0] + " | " + patterns);
    return;
  }
  // Names sit at even places and their patterns right after them. The i + 1 bound drops a trailing
  // name that has no patterns, and also covers the empty list.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (char c : parts[i + 1]) patterns.push_back(c == ';' ? ' ' : c);
    args->push_back("--file-filter=" + parts[i] + " | " + patterns);
  }
}

}  // namespace

namespace {

// The filter's extensions; each step on log when it is not null.
std::vector<std::string> ParseFilter(const char* filter, FILE* log) {
  static const char kRule[] = "-------------------------------";  // 31
  std::vector<std::string> extensions;
  if (log) fprintf(log, "%s\nfilters - original %s\n", kRule, filter ? filter : "");
  std::vector<std::string> parts = FilterParts(filter);
  std::vector<std::string> taken;
  if (parts.empty()) {
    if (log) fprintf(log, "WARNING: No file filters found '%s'\n", filter ? filter : "");
  } else if (parts.size() == 1) {
    const std::string& p = parts[0];
    // The whole part is compared, so only a filter that is nothing but a match-all form is
    // dropped: "*.*;*.png" passes and ends as "*" and "png".
    if (p != "*" && p != "*." && p != "*.*" && p != ".*") taken.push_back(p);
  } else {
    for (size_t i = 1; i < parts.size(); i += 2) taken.push_back(parts[i]);
  }
  // Taken by value because the text is edited in place before it is split.
  for (std::string text : taken) {
    // Each search starts again from the front, so a "*." that forms when its neighbours close up
    // goes as well: "**.." becomes "*." and then empty. Only the pair is removed, so "*.tar.gz"
    // keeps "tar.gz".
    for (size_t at; (at = text.find("*.")) != std::string::npos;) text.erase(at, 2);
    size_t start = 0;
    // Empty pieces are kept: "png;" gives "png" and an empty extension, and an empty pattern text
    // gives one empty extension.
    for (;;) {
      size_t end = text.find(';', start);
      std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      extensions.push_back(piece);
      if (log) fprintf(log, "filter extension=%s\n", piece.c_str());
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (log) fprintf(log, "%s\n", kRule);
  return extensions;
}

}  // namespace

std::vector<std::string> FileDialog_ParseFilter(const char* filter) { return ParseFilter(filter, stderr); }

// The literal "(null)" is substituted here because handing a null pointer to %s is undefined.
void FileDialog_LogAnswer(bool save, const char* path) {
  fprintf(stderr, "%s return = %s\n", save ? "QXGetSaveFileName" : "QXGetOpenFileName", path ? path : "(null)");
}

namespace {

// Returns true only if the helper exited normally with status 0 and printed something besides line
// ends; on every other path *out is left as it was. The call blocks until the helper has closed
// its output and exited, with idle called between waits.
bool RunHelper(const std::vector<std::string>& args, std::string* out, void (*idle)()) {
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the helper, and out of other programs
  // started meanwhile. The copy that dup2 makes on standard output does not inherit the flag, so
  // the helper can still write to it.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // The pointers refer into the strings of args, which therefore must stay unchanged until the
  // spawn returns. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so the first argument has to be a usable path, such as the
  // one FileDialog_FindHelper gives.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end: while it is open, read never reports end of file and
  // the loop below would not finish.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  std::string answer;
  char buffer[512];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The 50 ms timeout sets the pace of idle. A timeout or an interrupting signal falls through
    // to the idle call.
    int ready = poll(&p, 1, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        // A path longer than any the file layer takes is not an answer.
        if (answer.size() < 65536) answer.append(buffer, static_cast<size_t>(n));
        // Waiting output is drained before idle gets another turn. Bytes beyond the size limit are
        // still read and then dropped, so the helper cannot stall on a full pipe.
        continue;
      }
      // Zero bytes means the helper's output is closed, the normal way out of the loop.
      if (n == 0 || errno != EINTR) break;
    }
    if (idle) idle();
  }
  close(fds[0]);
  int status = 0;
  // Reaps the child so that it does not stay behind as a zombie; a signal only restarts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit status 0 means a file was chosen; anything else is a cancel.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  // A successful exit that printed nothing but line ends counts as a cancel.
  if (answer.empty()) return false;
  *out = answer;
  return true;
}

}  // namespace

std::vector<std::string> FileDialog_HelperArguments(const char* program, const FileDialogRequest& r) {
  std::vector<std::string> args = {program, "--file-selection"};
  if (r.save) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  }
  // Option and value share one argument, and no shell splits it, so spaces or quotes in a title
  // need no escaping.
  if (r.title && *r.title) args.push_back(std::string("--title=") + r.title);
  std::string start;
  if (r.folder && *r.folder) {
    start = r.folder;
    // Without the slash the name would run into the folder: "/tmp" and "a.sav" would give
    // "/tmpa.sav". With no name, the option carries just the folder and its slash.
    if (start.back() != '/') start.push_back('/');
  }
  if (r.name && *r.name) start += r.name;
  if (!start.empty()) args.push_back("--filename=" + start);
  AddFilters(r.filter, &args);
  return args;
}

std::string FileDialog_FindHelper() {
  const char* path = getenv("PATH");
  if (path == nullptr) return {};
  // The program name is the outer loop, so zenity in the last PATH directory still wins over qarma
  // in the first.
  for (const char* program : {"zenity", "qarma"}) {
    const char* p = path;
    while (true) {
      const char* end = strchr(p, ':');
      std::string dir(p, end ? static_cast<size_t>(end - p) : strlen(p));
      // An empty PATH entry, which by convention stands for the current directory, is skipped.
      if (!dir.empty()) {
        std::string candidate = dir + "/" + program;
        if (IsExecutable(candidate)) return candidate;
      }
      if (!end) break;
      p = end + 1;
    }
  }
  return {};
}

// PATH is searched anew on each call, so a helper installed while the game runs is found the next
// time.
bool FileDialog_Run(const FileDialogRequest& request, std::string* out, void (*idle)()) {
  std::string helper = FileDialog_FindHelper();
  if (helper.empty()) return false;
  return RunHelper(FileDialog_HelperArguments(helper.c_str(), request), out, idle);
}

bool (*g_pFileDialogRun)(const FileDialogRequest&, std::string*, void (*)()) = FileDialog_Run;
