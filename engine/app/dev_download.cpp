// dev_download.cpp -- user defaults in the save area, the libcurl transfer
// of the development package (polled once a tick, never blocking), its
// SHA-1 check and the libzip unpacking with paths kept inside the folder.
#include "engine/app/dev_download.h"

#include <curl/curl.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/sha1.h"
#include "engine/data/ini_document.h"
#include "engine/data/path_containment.h"
#include "engine/datafile/data_file.h"

namespace {

// Fetches a game package over HTTP, checks it and unpacks it, in steps driven by the start-up
// state machine. The start step reads host and port from the defaults and opens the transfer, and
// the poll step advances it until it ends in the downloaded or the retry state. Verification and
// unpacking then work on paths given by the caller. The settings document and the single transfer
// are file-wide state, so only one download can run at a time.
constexpr const char* kSection = "defaults";
constexpr const char* kHostKey = "host_ip_address_preference";
constexpr const char* kPortKey = "host_port_preference";
constexpr const char* kDigestKey = "package_sha1_preference";

std::unique_ptr<IniFile> s_defaults;

struct Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  FILE* file = nullptr;
  std::string destination;
};
Transfer s_transfer;
bool s_curlReady = false;

std::string DefaultsPath() { return std::string(GetSavePrePend()) + "defaults.ini"; }

// The document is opened on first use and shared by the accessors until a reset drops it.
IniFile& Defaults() {
  if (!s_defaults) s_defaults = std::make_unique<IniFile>(DefaultsPath().c_str(), true);
  return *s_defaults;
}

// The easy handle is detached before either handle is cleaned up, and the file is closed last
// because the easy handle writes to it. Resetting the struct makes a second call harmless.
void CloseTransfer() {
  if (s_transfer.easy) {
    if (s_transfer.multi) curl_multi_remove_handle(s_transfer.multi, s_transfer.easy);
    curl_easy_cleanup(s_transfer.easy);
  }
  if (s_transfer.multi) curl_multi_cleanup(s_transfer.multi);
  if (s_transfer.file) fclose(s_transfer.file);
  s_transfer = Transfer{};
}

// Also serves a transfer that is only partly set up, since closing tests each handle for null.
void Fail(const char* reason) {
  dbg_csol->Output("Download Error : %s\n", reason);
  DevDownload_ShowMessage(reason);
  CloseTransfer();
  enterState(kStateRetry);
}

}  // namespace

std::string UserDefaults_Get(const char* key) { return Defaults().ReadString(kSection, key, ""); }

void UserDefaults_Set(const char* key, const char* value) { Defaults().SetKey(kSection, key, value); }

bool UserDefaults_Save() {
  char* text = Defaults().WriteIniFile();
  bool ok = text != nullptr;
  MEM_FREE(text);
  return ok;
}

// The next access builds the document again; changes not yet saved are lost with the old one.
void UserDefaults_Reset() { s_defaults.reset(); }

bool DevDownload_Enabled() {
  const char* v = getenv("TUFFET_DEV_DOWNLOAD");
  return v && strcmp(v, "1") == 0;
}

// Lower case matches the hex text that verification prints, so a digest entered in capitals
// compares equal.
std::string DevDownload_ExpectedDigest() {
  std::string d = UserDefaults_Get(kDigestKey);
  for (char& c : d) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return d;
}

// A message of the download is also the reason given if the program ends
// without a game.
void DevDownload_ShowMessage(const char* text) { DataFile_Error("%s\n", text); }
void DevDownload_HidePanel() {}

void DevDownload_StateStart() {
  if (!DevDownload_Enabled()) {
    DataFile_Error("No game data file found; the development download is off (TUFFET_DEV_DOWNLOAD=1 turns it on)\n");
    g_AppDelegate.exitStatus = 1;
    enterState(kStateQuit);
    return;
  }
  // A retry may arrive with handles of the last attempt still open; they go before new ones are
  // stored.
  CloseTransfer();
  std::string host = UserDefaults_Get(kHostKey), port = UserDefaults_Get(kPortKey);
  // With either setting missing, both are written with defaults and the call returns without a
  // state change, so no transfer starts in this call.
  if (host.empty() || port.empty()) {
    UserDefaults_Set(kHostKey, "127.0.0.1");
    UserDefaults_Set(kPortKey, "51268");
    UserDefaults_Save();
    rel_csol->Output("Development download settings: %s and %s in section [%s] of %s; %s names the package's SHA-1\n",
                     kHostKey, kPortKey, kSection, DefaultsPath().c_str(), kDigestKey);
    return;
  }
  std::string folder = std::string(GetSavePrePend()) + "game";
  std::error_code ec;
  // An error here is not tested; a missing folder shows up when the package file fails to open
  // below.
  std::filesystem::create_directories(folder, ec);
  s_transfer.destination = folder + "/GameAssetsMac.zip";
  std::string url = "http://" + host + ":" + port + "/GameAssetsMac.zip";
  rel_csol->Output("%s port %s\nConnecting...\n", host.c_str(), port.c_str());
  // The flag is set only on success, so a failed library set-up is tried again on the next start.
  if (!s_curlReady) s_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == 0;
  // Opening for writing empties a package left by an earlier attempt.
  s_transfer.file = fopen(s_transfer.destination.c_str(), "wb");
  s_transfer.multi = s_curlReady ? curl_multi_init() : nullptr;
  s_transfer.easy = s_curlReady ? curl_easy_init() : nullptr;
  if (!s_transfer.file || !s_transfer.multi || !s_transfer.easy) {
    Fail("The download could not be started");
    return;
  }
  curl_easy_setopt(s_transfer.easy, CURLOPT_URL, url.c_str());
  // No write callback is set, so libcurl writes the body to this FILE with fwrite.
  curl_easy_setopt(s_transfer.easy, CURLOPT_WRITEDATA, s_transfer.file);
  curl_easy_setopt(s_transfer.easy, CURLOPT_PROTOCOLS_STR, "http");
  // Makes a response status of 400 or above fail the transfer, so an error page is not taken for
  // the package.
  curl_easy_setopt(s_transfer.easy, CURLOPT_FAILONERROR, 1L);
  curl_multi_add_handle(s_transfer.multi, s_transfer.easy);
  enterState(kStateDownloading);
}

void DevDownload_StatePoll() {
  // No open transfer, for instance after a cancel, leads to the retry state.
  if (!s_transfer.multi) {
    enterState(kStateRetry);
    return;
  }
  int running = 0;
  // Does the work that is ready now and returns; completion is reported through the message queue
  // read below.
  curl_multi_perform(s_transfer.multi, &running);
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(s_transfer.multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    if (m->data.result != CURLE_OK) {
      Fail(curl_easy_strerror(m->data.result));
      return;
    }
    // Buffered bytes may fail to reach the disk only at the flush, so this is tested while the
    // file is still open. Closing comes before the state change so that the next state finds a
    // closed file.
    bool written = fflush(s_transfer.file) == 0 && !ferror(s_transfer.file);
    CloseTransfer();
    if (!written) {
      Fail("The package could not be written");
      return;
    }
    enterState(kStateDownloaded);
    return;
  }
}

void DevDownload_Cancel() { CloseTransfer(); }

bool DevDownload_VerifyPackage(const char* path, std::string* error) {
  std::string expected = DevDownload_ExpectedDigest();
  // A SHA-1 digest is 20 bytes, thus 40 hex digits; an unset or cut value is refused before the
  // package is read.
  if (expected.size() != 40) {
    *error = std::string("No expected digest of the package: set ") + kDigestKey + " in " + DefaultsPath();
    return false;
  }
  FILE* f = fopen(path, "rb");
  if (!f) {
    *error = std::string("Cannot read the package ") + path;
    return false;
  }
  SHA1Context ctx;
  SHA1Reset(&ctx);
  unsigned char block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) SHA1Input(&ctx, block, static_cast<unsigned>(n));
  // A short read ends the loop both at the end of the file and on an error; only the error flag
  // tells them apart, and it must be read before closing.
  bool readOk = !ferror(f);
  fclose(f);
  if (!readOk || !SHA1Result(&ctx)) {
    *error = std::string("Cannot read the package ") + path;
    return false;
  }
  char hex[41];
  // Each word fills eight digits: word 2 starts at hex + 16. The size 9 includes a terminator that
  // the next word overwrites, and the last one lands in hex[40].
  for (int i = 0; i < 5; ++i) snprintf(hex + 8 * i, 9, "%08x", ctx.Message_Digest[i]);
  if (expected != hex) {
    *error = std::string("The package's SHA-1 ") + hex + " is not the expected " + expected + ", will retry...";
    return false;
  }
  return true;
}

// Returns -1 if the archive cannot be opened, otherwise the number of files written. Directories,
// refused entries and failed entries are not counted, and a failed entry does not stop the rest.
int DevDownload_Unpack(const char* zipPath, const char* folder) {
  int err = 0;
  zip_t* z = zip_open(zipPath, ZIP_RDONLY, &err);
  if (!z) return -1;
  std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
  int written = 0;
  zip_int64_t count = zip_get_num_entries(z, 0);
  std::vector<char> buffer(65536);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (!name || !name[0]) continue;
    // Normalising resolves ".." in the text before the test: with root "save/game", the name
    // "../x" becomes "save/x" and is refused. Joining an absolute name would replace the root,
    // hence the separate test for a leading slash.
    std::filesystem::path target = (root / name).lexically_normal();
    if (name[0] == '/' || !HasPathPrefix(target.string(), root.string())) {
      rel_csol->Output("Package entry outside the folder refused: %s\n", name);
      continue;
    }
    std::error_code ec;
    if (name[strlen(name) - 1] == '/') {
      std::filesystem::create_directories(target, ec);
      continue;
    }
    // An archive may list a file without an entry for its directory, so the parent is created
    // here.
    std::filesystem::create_directories(target.parent_path(), ec);
    zip_file_t* in = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    FILE* out = in ? fopen(target.c_str(), "wb") : nullptr;
    bool ok = in && out;
    zip_int64_t got = 0;
    while (ok && (got = zip_fread(in, buffer.data(), buffer.size())) > 0) {
      ok = fwrite(buffer.data(), 1, static_cast<size_t>(got), out) == static_cast<size_t>(got);
    }
    // A negative count is a read error and ends the loop just as the end of the entry does.
    if (ok && got < 0) ok = false;
    // Closing writes the last buffered bytes, so its failure also makes the entry count as not
    // unpacked.
    if (out && fclose(out) != 0) ok = false;
    if (in) zip_fclose(in);
    if (ok) {
      ++written;
    } else {
      rel_csol->Output("Could not unpack %s\n", name);
    }
  }
  zip_close(z);
  return written;
}
