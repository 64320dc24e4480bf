// os_services.h -- what the platform-service built-ins ask of the host: the
// preferred language and region, the OS version, the display's dots per
// inch, the device identifier, network reachability, the loopback host name
// and handing a web address or file URI to the desktop's handler. The real
// backend asks Linux; tests install a recording one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One screen as the monitor description lists it.
struct OsScreen {
  int bitsPerSample;
  int dpiX, dpiY;
  int width, height;
};

class OsServices {
 public:
  virtual ~OsServices() = default;
  virtual std::string LanguageCode() = 0;   // two-letter language ("en")
  virtual std::string RegionCode() = 0;     // two-letter region ("GB"), "" when unknown
  // major * 2^24 + minor * 2^12 + patch of the running system.
  virtual int32_t Version() = 0;
  // The screen's density in dots an inch, as the system reports it.
  virtual float DpiX() = 0;
  virtual float DpiY() = 0;
  // The device identifier: that of the first network interface (other than
  // loopback) with a link-layer address; without one, the SHA-1 of the
  // system's machine identifier, as stable.
  virtual std::string DeviceIdentifier() = 0;
  virtual bool NetworkConnected() = 0;
  virtual std::string LoopbackHostName() = 0;
  // Starts the desktop's default handler with url as its one argument (no
  // shell) and returns at once: the handler is never waited for. False when
  // it could not be started.
  virtual bool OpenUrl(const std::string& url) = 0;
  // The handlers started by OpenUrl that have ended since the last call,
  // each with its address and whether it succeeded; never waits.
  struct UrlHandlerEnd {
    std::string url;
    bool succeeded;
  };
  virtual std::vector<UrlHandlerEnd> EndedUrlHandlers() { return {}; }
  // True for an existing regular file (not a folder, device or fifo).
  virtual bool IsRegularFile(const std::string& path) = 0;
  // The screens attached (none while no display is open).
  virtual std::vector<OsScreen> Screens() = 0;
};

// The services in use: the Linux backend unless a test installed another.
OsServices& Os();
// Installs services (null: back to the Linux backend); answers the previous.
// The language and region kept below are asked afresh of the new services.
OsServices* Os_Install(OsServices* services);

// The language and region codes: asked of the services on the first request
// and kept for the run, so a locale changed meanwhile changes neither.
const std::string& GetLanguageString();
const std::string& GetRegionString();

// Splits a locale text such as "de_AT.UTF-8" or "pt_BR@euro" into its
// language and region parts; "C", "POSIX" and "" give "en" and "".
void Os_ParseLocale(const char* locale, std::string* language, std::string* region);
// Packs "6.1.0-13-amd64" as major * 2^24 + minor * 2^12 + patch.
int32_t Os_PackVersion(const char* release);
// The density the system's query answered (status 0 and a value of at
// least 1), as it is; else 96.
float Os_ReportedDpi(int status, float value);

// The device identifier of a link-layer address: the SHA-1, as 40 lower-case
// hexadecimal digits, of its text "%02X:%02X:%02X:%02X:%02X:%02X".
std::string Os_DeviceIdentifierOfAddress(const unsigned char address[6]);

// The monitor description: the number of screens, then ",(bits, dpi x,
// dpi y, width, height)" for each.
std::string Os_MonitorInfo(const std::vector<OsScreen>& screens);
// The description of the screens in use as a new memory-manager text.
char* GetMonitorInfo();

// The GL vendor, renderer and version strings of the current context, each
// "" without one.
void Os_GLStrings(std::string* vendor, std::string* renderer, std::string* version);

// A null backend for headless runs and tests: fixed answers that the test
// may change, and every URL it was asked to open, in order.
class RecordingOsServices : public OsServices {
 public:
  std::string language = "en", region = "US", udid = "test-device";
  int32_t version = (6 << 24) | (1 << 12);
  float dpi = 96;
  bool network = false;
  bool openSucceeds = true;
  std::vector<std::string> opened;

  std::string LanguageCode() override { return language; }
  std::string RegionCode() override { return region; }
  int32_t Version() override { return version; }
  float DpiX() override { return dpi; }
  float DpiY() override { return dpi; }
  std::string DeviceIdentifier() override { return udid; }
  bool NetworkConnected() override { return network; }
  std::string LoopbackHostName() override { return "localhost"; }
  std::vector<UrlHandlerEnd> ended;  // handed out by the next EndedUrlHandlers
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return openSucceeds;
  }
  std::vector<UrlHandlerEnd> EndedUrlHandlers() override { return std::exchange(ended, {}); }
  bool IsRegularFile(const std::string& path) override;  // asks the file system
  std::vector<OsScreen> screens;
  std::vector<OsScreen> Screens() override { return screens; }
};
