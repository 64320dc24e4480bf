// store_cloud.cpp -- cloud files and the publish through shared files.
#include "engine/store/store_cloud.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/console.h"
#include "engine/store/store_client.h"

namespace {

// Wraps the client library's cloud table for file access and runs the publish of a workshop item
// as a chain of asynchronous steps. StoreCloud_PublishWorkshopFile shares the file and an optional
// preview, the last share to answer starts Publish, and OnPublished ends the chain. The steps pass
// their state through the statics below, so one publish runs at a time. StoreCloud_Init must come
// first, since Publish uses the listener it creates.
bool s_publishInProgress = false;
bool s_publishFailed = false;
int s_fileShareCount = 0;
// Copies, because Publish runs when the shares have answered, long after the caller's pointers may
// have gone.
std::string s_wsFilename, s_wsPreview, s_wsTitle, s_wsDesc;
std::unique_ptr<StoreCallResult> s_publishCallback;

StoreCloudApi* Cloud() { return g_StoreContext.cloud; }

bool LoggedOn() {
  StoreUserApi* u = g_StoreContext.user;
  return u && u->loggedOn();
}

// Returns 1 once the write itself succeeded; the results of the forget and of the platform setting
// are ignored. The platforms are set last, when the file exists, and -1 sets all bits of the mask.
int WriteBytes(const char* name, const void* data, int length) {
  StoreCloudApi* c = Cloud();
  if (!c) return 0;
  c->fileForget(name);
  if (!c->fileWrite(name, data, length)) return 0;
  c->setSyncPlatforms(name, -1);
  return 1;
}

void OnPublished(void* payload, bool ioFailure) {
  const auto* p = static_cast<StoreFilePublished*>(payload);
  if (p->result == 1 && !ioFailure) {
    dbg_csol->Output("workshop publish success\n");
  } else {
    dbg_csol->Output("Error publishing to workshop - error code %d\n", p->result);
  }
  s_publishInProgress = false;
}

void Publish() {
  StoreCloudApi* c = Cloud();
  StoreUtilsApi* u = g_StoreContext.utils;
  const uint32_t app = u ? u->appId() : 0;
  const uint64_t call =
      c ? c->publishFile(s_wsFilename.c_str(), s_wsPreview.c_str(), app, s_wsTitle.c_str(), s_wsDesc.c_str(), 0,
                         nullptr, 0)
        : 0;
  if (call == 0) {
    // No result will come: the publish failed and the next may start.
    dbg_csol->Output("Error publishing to workshop - error code %d\n", 0);
    // Drops a handle the listener might still await, so that an older result cannot end a later
    // publish.
    s_publishCallback->Cancel();
    s_publishInProgress = false;
    return;
  }
  s_publishCallback->Await(call);
}

void OnShareForPublish(void* payload, bool ioFailure) {
  const auto* p = static_cast<StoreFileShared*>(payload);
  if (ioFailure) {
    dbg_csol->Output("File share failed: IO Failure\n");
    s_publishFailed = true;
  } else if (p->result != 1) {
    dbg_csol->Output("File share failed with error: %d\n", p->result);
    s_publishFailed = true;
  } else {
    dbg_csol->Output("File share success\n");
  }
  // Counts answers, good or bad. With a preview the count goes 2, 1, 0: the first answer returns
  // here and the second goes on. The failure flag outlasts the first answer, so one failed share
  // stops the publish even if the other succeeds.
  if (--s_fileShareCount > 0) return;
  if (s_publishFailed) {
    s_publishInProgress = false;
    return;
  }
  Publish();
}

// Needs a cloud table, which the caller has checked. When fileShare returns 0, OnShareForPublish
// runs before this returns.
void ShareForPublish(const char* name) {
  StoreClient_AwaitOnce(Cloud()->fileShare(name), STORE_CB_FILE_SHARED, sizeof(StoreFileShared),
                        OnShareForPublish);
}

}  // namespace

int StoreCloud_IsCloudEnabledForApp() { return Cloud() && Cloud()->cloudEnabledForApp() ? 1 : 0; }
int StoreCloud_IsCloudEnabledForAccount() { return Cloud() && Cloud()->cloudEnabledForAccount() ? 1 : 0; }
int StoreCloud_FilePersisted(const char* name) { return Cloud() && Cloud()->filePersisted(name) ? 1 : 0; }

int StoreCloud_GetQuotaTotal() {
  int32_t total = 0, available = 0;
  if (Cloud()) Cloud()->quota(&total, &available);
  return total;
}

int StoreCloud_GetQuotaFree() {
  int32_t total = 0, available = 0;
  if (Cloud()) Cloud()->quota(&total, &available);
  return available;
}

int StoreCloud_FileWrite(const char* name, const char* text, int length) {
  // Never past the text: its bytes are all there is.
  const int size = static_cast<int>(strlen(text));
  // For the text "abc", a length of 10 writes 3 bytes and a length of -1 writes 0.
  return WriteBytes(name, text, std::clamp(length, 0, size));
}

int StoreCloud_FileWriteFile(const char* name, const char* localFile) {
  char path[1024];
  if (!StoreClient_LocalFile(localFile, path, sizeof path)) {
    dbg_csol->Output("Failed to find local file %s\n", localFile);
    return 0;
  }
  FILE* f = fopen(path, "rb");
  if (!f) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return 0;
  }
  // Only the whole file is sent: a folder, or a file that cannot be read to
  // its end, is refused rather than replacing the cloud copy with less.
  std::vector<char> data;
  struct stat st;
  bool whole = false;
  if (fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode) && fseek(f, 0, SEEK_END) == 0) {
    const long size = ftell(f);
    // The cloud table takes 32-bit signed lengths, so a size of 0x7FFFFFFF or more is refused
    // before the cast to int below. An empty file passes: 0 bytes read equals size 0.
    if (size >= 0 && size < 0x7FFFFFFF && fseek(f, 0, SEEK_SET) == 0) {
      data.resize(static_cast<size_t>(size));
      whole = fread(data.data(), 1, data.size(), f) == data.size();
    }
  }
  fclose(f);
  if (!whole) {
    dbg_csol->Output("ERROR!!! :: Failed to read file: %s\n", path);
    return 0;
  }
  // An empty vector may give a null data pointer, so an empty file is sent as a valid pointer with
  // length 0.
  return WriteBytes(name, data.empty() ? "" : data.data(), static_cast<int>(data.size()));
}

std::optional<std::string> StoreCloud_FileRead(const char* name) {
  StoreCloudApi* c = Cloud();
  if (!c || !c->fileExists(name)) {
    dbg_csol->Output("File read failed: file does not exist\n");
    return std::nullopt;
  }
  const int size = c->fileSize(name);
  // An empty file gives no value, just as a missing one does, but without a message.
  if (size <= 0) return std::nullopt;
  std::vector<char> block(static_cast<size_t>(size) + 1, 0);
  if (c->fileRead(name, block.data(), size) != size) return std::nullopt;
  // The text ends at the first zero byte, and the extra byte in block guarantees there is one: the
  // stored bytes a, b, 0, c come back as "ab".
  return std::string(block.data());
}

int StoreCloud_FileDelete(const char* name) { return Cloud() && Cloud()->fileDelete(name) ? 1 : 0; }
int StoreCloud_FileExists(const char* name) { return Cloud() && Cloud()->fileExists(name) ? 1 : 0; }
int StoreCloud_FileSize(const char* name) { return Cloud() ? Cloud()->fileSize(name) : 0; }

// A 1 means the share was started, not that it succeeded; the outcome is only printed when the
// result arrives.
int StoreCloud_FileShare(const char* name) {
  StoreCloudApi* c = Cloud();
  if (!LoggedOn()) {
    dbg_csol->Output("File share failed: must be logged on\n");
    return 0;
  }
  if (!c || !c->fileExists(name)) {
    dbg_csol->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return 0;
  }
  dbg_csol->Output("Uploading %s to cloud...\n", name);
  const uint64_t call = c->fileShare(name);
  if (call == 0) {
    // Nothing was sent and no result will come.
    dbg_csol->Output("File share failed : no call handle\n");
    return 0;
  }
  StoreClient_AwaitOnce(call, STORE_CB_FILE_SHARED, sizeof(StoreFileShared), [](void* payload, bool ioFailure) {
    const auto* p = static_cast<StoreFileShared*>(payload);
    if (ioFailure) {
      dbg_csol->Output("File share failed : IO Failure\n");
    } else if (p->result == 1) {
      dbg_csol->Output("File share success\n");
    } else {
      dbg_csol->Output("File share failed with error: %d\n", p->result);
    }
  });
  return 1;
}

int StoreCloud_PublishWorkshopFile(const char* file, const char* preview, const char* title,
                                   const char* description) {
  StoreCloudApi* c = Cloud();
  if (s_publishInProgress) {
    dbg_csol->Output("Workshop publish already in progress...\n");
    return 0;
  }
  if (!c || !c->fileExists(file)) {
    dbg_csol->Output("Write file \"%s\" to remote storage first\n", file);
    return 0;
  }
  // An empty preview means none, so the pointer itself must not be null.
  const bool withPreview = preview[0] != '\0';
  if (withPreview && !c->fileExists(preview)) {
    dbg_csol->Output("Write file \"%s\" to remote storage first\n", preview);
    return 0;
  }
  if (!LoggedOn()) {
    dbg_csol->Output("Workshop publish error - user must be logged on\n");
    return 0;
  }
  dbg_csol->Output("workshop publish - uploading to cloud...\n");
  s_publishInProgress = true;
  s_publishFailed = false;
  s_wsFilename = file;
  s_wsPreview = preview;
  s_wsTitle = title;
  s_wsDesc = description;
  // Has to be set before the first share, which can answer at once. If it still held 0, that
  // answer would take it to -1 and count as the last one.
  s_fileShareCount = withPreview ? 2 : 1;
  // A share without a call handle answers as a failed share at once (0
  // here); the publish ends, not published, with the last share's answer.
  ShareForPublish(file);
  // Shared even when the first share has already failed: its answer brings the count to 0, which
  // clears the in-progress flag.
  if (withPreview) ShareForPublish(preview);
  // Reports only failures known by now. If the file's share failed at once while the preview's is
  // pending, this returns 0 and the publish stays in progress until the preview answers.
  return s_publishFailed ? 0 : 1;
}

bool StoreCloud_PublishInProgress() { return s_publishInProgress; }

void StoreCloud_Init() {
  s_publishCallback = std::make_unique<StoreCallResult>(STORE_CB_FILE_PUBLISHED, OnPublished);
  s_publishInProgress = false;
  s_publishFailed = false;
  s_fileShareCount = 0;
}

// Destroys the publish listener, so StoreCloud_Init has to run again before another publish.
void StoreCloud_Shutdown() {
  s_publishCallback.reset();
  s_wsFilename.clear();
  s_wsPreview.clear();
  s_wsTitle.clear();
  s_wsDesc.clear();
  s_publishInProgress = false;
}
