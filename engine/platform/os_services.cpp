// os_services.cpp -- the Linux backend of the host services: the locale from
// LC_ALL, LC_MESSAGES or LANG, the version from uname, the device identifier
// from a link-layer address, interfaces from getifaddrs and xdg-open started
// by posix_spawnp.
#include "engine/platform/os_services.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/memory_manager.h"
#include "engine/core/sha1.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/machine_id.h"

// Answers questions about the host through the OsServices object that Os() returns, by default
// g_linux. LinuxOsServices gathers raw facts from the environment, the kernel and SDL, and hands
// several to helpers such as Os_ParseLocale and Os_PackVersion, which work on their arguments
// alone. OpenUrl starts a handler process and keeps its pid; EndedUrlHandlers must be called now
// and then to reap it. The language and region are cached on first use, and Os_Install clears that
// cache whenever it swaps the services.
extern char** environ;

namespace {

constexpr int kDefaultDpi = 96;

// Asks about the first display only. Without SDL's video system there is nothing to ask, and the
// default stands in.
float DisplayDpi(bool horizontal) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kDefaultDpi;
  float diagonal = 0, h = 0, v = 0;
  int status = SDL_GetDisplayDPI(0, &diagonal, &h, &v);
  return Os_ReportedDpi(status, horizontal ? h : v);
}

const char* LocaleText() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    // An empty variable counts as unset: with LC_ALL empty and LC_MESSAGES unset, LANG decides.
    if (value && value[0]) return value;
  }
  return "";
}

class LinuxOsServices : public OsServices {
 public:
  std::string LanguageCode() override {
    std::string language, region;
    Os_ParseLocale(LocaleText(), &language, &region);
    return language;
  }
  std::string RegionCode() override {
    std::string language, region;
    Os_ParseLocale(LocaleText(), &language, &region);
    return region;
  }
  int32_t Version() override {
    struct utsname name {};
    if (uname(&name) != 0) return 0;
    return Os_PackVersion(name.release);
  }
  float DpiX() override { return DisplayDpi(true); }
  float DpiY() override { return DisplayDpi(false); }
  std::string DeviceIdentifier() override {
    struct ifaddrs* list = nullptr;
    std::string id;
    if (getifaddrs(&list) == 0) {
      for (struct ifaddrs* a = list; a && id.empty(); a = a->ifa_next) {
        // An interface can come without an address, so the pointer is tested before its family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
        if (link->sll_halen != 6) continue;
        static const unsigned char kNone[6] = {};
        if (memcmp(link->sll_addr, kNone, 6) == 0) continue;
        id = Os_DeviceIdentifierOfAddress(link->sll_addr);
      }
      freeifaddrs(list);
    }
    return id.empty() ? sha1(Platform_MachineIdentifier()) : id;
  }
  bool NetworkConnected() override {
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (struct ifaddrs* a = list; a && !up; a = a->ifa_next)
      up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
  }
  std::string LoopbackHostName() override { return "localhost"; }
  bool OpenUrl(const std::string& url) override {
    // The address is the handler's only argument; no shell reads it. The
    // handler may run the browser itself for as long as it is open: the
    // game never waits for it, EndedUrlHandlers reaps it once it ends.
    char program[] = "xdg-open";
    // argv wants writable text, so the constant url is copied; the copy must outlive the spawn
    // call.
    std::string copy = url;
    char* argv[] = {program, copy.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    handlers_.push_back({pid, url});
    return true;
  }
  std::vector<UrlHandlerEnd> EndedUrlHandlers() override {
    std::vector<UrlHandlerEnd> ended;
    // No step here: erasing moves the next handler into slot i, and only a running one advances
    // it.
    for (size_t i = 0; i < handlers_.size();) {
      int status = 0;
      const pid_t got = waitpid(handlers_[i].pid, &status, WNOHANG);
      if (got == 0 || (got < 0 && errno == EINTR)) {
        ++i;  // still running
        continue;
      }
      // Ended; one no longer ours to wait for (reaped elsewhere) is taken
      // as having opened its address.
      ended.push_back({handlers_[i].url, got < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)});
      handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return ended;
  }
  bool IsRegularFile(const std::string& path) override {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  std::vector<OsScreen> Screens() override {
    std::vector<OsScreen> screens;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return screens;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode{};
      if (SDL_GetDesktopDisplayMode(i, &mode) != 0) continue;
      float diagonal = 0, h = 0, v = 0;
      // One unusable value replaces both, so the pair stays consistent.
      if (SDL_GetDisplayDPI(i, &diagonal, &h, &v) != 0 || h < 1 || v < 1) h = v = kDefaultDpi;
      // Colour bits a channel: 24 and 32-bit modes carry 8.
      int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
      // A 16-bit mode gives 16 / 3 = 5.
      int sample = bits >= 24 ? 8 : bits / 3;
      screens.push_back({sample, static_cast<int>(h + 0.5f), static_cast<int>(v + 0.5f), mode.w, mode.h});
    }
    return screens;
  }

 private:
  struct Handler {
    pid_t pid;
    std::string url;
  };
  std::vector<Handler> handlers_;  // started by OpenUrl, not yet reaped
};

LinuxOsServices g_linux;
OsServices* g_services = &g_linux;

// The codes once asked for (empty optional: not asked yet).
std::optional<std::string> s_language, s_region;

}  // namespace

OsServices& Os() { return *g_services; }

std::string Os_DeviceIdentifierOfAddress(const unsigned char address[6]) {
  // Six pairs of digits and five colons make 17 characters, and the terminator fills the 18th.
  char text[18];
  snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
           address[4], address[5]);
  return sha1(text);
}

std::string Os_MonitorInfo(const std::vector<OsScreen>& screens) {
  std::string text = std::to_string(screens.size());
  for (const OsScreen& s : screens) {
    char item[96];
    snprintf(item, sizeof item, ",(%d, %d, %d, %d, %d)", s.bitsPerSample, s.dpiX, s.dpiY, s.width, s.height);
    text += item;
  }
  return text;
}

char* GetMonitorInfo() {
  std::string text = Os_MonitorInfo(Os().Screens());
  // One more than the length, so the copy takes the terminator along. The caller owns the block.
  auto* copy = static_cast<char*>(MEM_ALLOC(text.size() + 1));
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Nothing is deleted here: the previous services are only returned, so a test can put them back.
OsServices* Os_Install(OsServices* services) {
  OsServices* previous = g_services;
  g_services = services ? services : &g_linux;
  s_language.reset();
  s_region.reset();
  return previous;
}

// The reference points into the cache, so it holds only until the next Os_Install.
const std::string& GetLanguageString() {
  if (!s_language) s_language = Os().LanguageCode();
  return *s_language;
}

const std::string& GetRegionString() {
  if (!s_region) s_region = Os().RegionCode();
  return *s_region;
}

void Os_ParseLocale(const char* locale, std::string* language, std::string* region) {
  language->clear();
  region->clear();
  if (!locale) locale = "";
  // For "de_AT.UTF-8" n is 2, giving "de"; the region then runs from "AT" to the dot. "de@euro"
  // has no underscore, so its region stays empty.
  size_t n = strcspn(locale, "_.@");
  language->assign(locale, n);
  if (locale[n] == '_') {
    const char* r = locale + n + 1;
    region->assign(r, strcspn(r, ".@"));
  }
  // "C.UTF-8" has been cut to "C" by now and so falls here too.
  if (language->empty() || *language == "C" || *language == "POSIX") {
    *language = "en";
    region->clear();
  }
}

float Os_ReportedDpi(int status, float value) {
  return status == 0 && value >= 1.0f ? value : static_cast<float>(kDefaultDpi);
}

int32_t Os_PackVersion(const char* release) {
  int part[3] = {0, 0, 0};
  const char* p = release ? release : "";
  for (int i = 0; i < 3; ++i) {
    // strtol would accept leading spaces and a sign, so a digit is required first.
    // "6.1.0-13-amd64" gives 6, 1 and 0, then stops at the dash.
    if (*p < '0' || *p > '9') break;
    long v = strtol(p, const_cast<char**>(&p), 10);
    // Each lower part has 12 bits, so 4095 is the most that does not spill into its neighbour.
    part[i] = static_cast<int>(v < 0 ? 0 : (v > 4095 ? 4095 : v));
    if (*p != '.') break;
    ++p;
  }
  // Above 127 the shift by 24 would reach the sign bit.
  if (part[0] > 127) part[0] = 127;
  return (part[0] << 24) | (part[1] << 12) | part[2];
}

// Goes straight to g_linux, since Os() may be this very object.
bool RecordingOsServices::IsRegularFile(const std::string& path) { return g_linux.IsRegularFile(path); }

void Os_GLStrings(std::string* vendor, std::string* renderer, std::string* version) {
  auto text = [](GLenum which) -> std::string {
    // Both tests come before the call: the function pointer may not be loaded yet, and GL answers
    // only with a current context.
    if (!g_GL.GetString || !GLContext_IsCurrent()) return "";
    const GLubyte* s = g_GL.GetString(which);
    return s ? reinterpret_cast<const char*>(s) : "";
  };
  *vendor = text(GL_VENDOR);
  *renderer = text(GL_RENDERER);
  *version = text(GL_VERSION);
}
