// store_stats.cpp -- achievements, stats, leaderboards and their queue.
#include "engine/store/store_stats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/console.h"
#include "engine/core/mutex.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_native.h"
#include "engine/store/store_client.h"

namespace {

// Hands achievement, stat and leaderboard calls to the store client and turns its later answers
// into events. Stat changes are stored in batches: the setters raise a flag, and the step function
// clears it once the client accepts a store request. Leaderboard requests first turn a name into a
// handle; while a find is running, uploads and downloads wait in a shared queue that is sent or
// dropped when the find ends. A download also has a record in the asynchronous request list,
// filled under that list's lock and read back when its event map is built. Init comes first, since
// stat calls give 0 until the client has delivered the current stats.
constexpr int kMaxEntries = 100;
constexpr int kMaxDetails = 64;

// The data block of a download's request record. It must stay plain data: QueueDownload clears it
// with memset and others reach it by casting m_pData, so a member such as std::string would break
// both.
struct DownloadRecord {
  uint64_t leaderboard;
  char name[128];
  int32_t count;
  StoreLeaderboardEntry entries[kMaxEntries];
  struct {
    int32_t count;
    int32_t details[kMaxDetails];
  } details[kMaxEntries];
};

// While found is false a find is under way and handle means nothing. A failed find removes the
// entry, so no failure is remembered and a later request for the name tries again.
struct LeaderboardInfo {
  uint64_t handle = 0;
  std::string name;
  bool found = false;
  bool createRequested = false;
};

// A score request held until its leaderboard has a handle. An upload uses score, postId, force and
// details; a download uses type, start, end and requestId.
struct LBRequest {
  std::string name;
  bool isUpload = false;
  int32_t type = 0;  // 0 global, 1 around the user, 2 friends
  int32_t score = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t requestId = 0;  // a download's request record id
  int32_t postId = 0;
  bool force = false;
  std::vector<int32_t> details;
};

// Becomes true only in the listener of StoreStats_Init, when the client answers with success.
bool s_statsReady = false;
bool s_storeStats = false;
struct StatCallbacks {
  std::unique_ptr<StoreCallback> stored, achievement, received;
};
std::unique_ptr<StatCallbacks> s_callbacks;
std::vector<LeaderboardInfo> s_leaderboards;
std::list<LBRequest> s_queue;  // newest first
int32_t s_postId = 1;

class FindHandler;
// The finds still running, so that shutdown can delete handlers whose answer has not come; the
// others delete themselves.
std::set<FindHandler*>& FindHandlers() {
  static std::set<FindHandler*> handlers;
  return handlers;
}

StoreStatsApi* Stats() { return g_StoreContext.stats; }
uint32_t AppId() { return g_StoreContext.utils ? g_StoreContext.utils->appId() : 0; }
bool LoggedOn() { return g_StoreContext.user && g_StoreContext.user->loggedOn(); }

std::string LeaderboardName(uint64_t handle) {
  const char* n = Stats() && handle ? Stats()->leaderboardName(handle) : nullptr;
  return n ? std::string(n, strnlen(n, 128)) : std::string();
}

// The pointer leads into the vector and is good only until an entry is added or removed. As
// NameFits keeps names to 127 bytes, comparing the first 128 compares whole names.
LeaderboardInfo* FindEntry(const std::string& name) {
  for (LeaderboardInfo& e : s_leaderboards)
    if (e.name.compare(0, 128, name, 0, 128) == 0) return &e;
  return nullptr;
}

// A request record of the asynchronous list by id; taken under its lock.
HTTP_REQ_CONTEXT* FindRecord(int id) {
  // The function is checked as well as the id, so another kind of request is not taken for a
  // download and its data read with the wrong layout.
  for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r; r = r->m_pNext)
    if (r->m_id == id && r->m_pFunc == LeaderboardDownloadAsync) return r;
  return nullptr;
}

// Completes a download without data: the negative status makes LeaderboardDownloadAsync report
// "status" -1. An id that is not in the list is ignored.
void FailRecord(int id) {
  HTTP_Mutex().Lock();
  if (HTTP_REQ_CONTEXT* r = FindRecord(id)) {
    r->m_status = HTTP_COMPLETE;
    r->m_httpStatus = -1;
  }
  HTTP_Mutex().Unlock();
}

void UploadEvent(const std::string& name, bool success, bool updated, int postId, int score) {
  const int map = dsMapCreate();
  dsMapAddString(map, "event_type", "leaderboard_upload");
  dsMapAddString(map, "lb_name", name.c_str());
  dsMapAddDouble(map, "success", success ? 1 : 0);
  dsMapAddDouble(map, "updated", success && updated ? 1 : 0);
  dsMapAddDouble(map, "post_id", postId);
  dsMapAddDouble(map, "score", score);
  StoreClient_QueueEvent(map);
}

// Sends the score and reports the outcome later through UploadEvent. The callback holds the handle
// and post id by value because it runs after this function has returned; the post id lets the game
// match the event to its call.
void Upload(uint64_t handle, int method, int score, const std::vector<int32_t>& details, int postId) {
  const uint64_t call =
      Stats()->uploadScore(handle, method, score, details.empty() ? nullptr : details.data(),
                           static_cast<int32_t>(details.size()));
  StoreClient_AwaitOnce(call, STORE_CB_SCORE_UPLOADED, sizeof(StoreScoreUploaded),
                        [handle, postId](void* payload, bool io) {
                          const auto* p = static_cast<StoreScoreUploaded*>(payload);
                          // A payload naming no board (a zeroed one) is taken
                          // as the board the score was sent to.
                          const std::string name = LeaderboardName(p->leaderboard ? p->leaderboard : handle);
                          const int shown = p->score;  // the payload's, also after an I/O failure
                          const bool success = !io && p->success;
                          if (io) {
                            dbg_csol->Output("IO Error uploading score %d to \"%s\"\n", shown, name.c_str());
                          } else if (success) {
                            dbg_csol->Output(p->changed ? "uploaded score %d to lb %s - score was updated\n"
                                                        : "uploaded score %d to lb %s - score was not updated\n",
                                             shown, name.c_str());
                          } else {
                            dbg_csol->Output("Failed to upload score %d to \"%s\"\n", shown, name.c_str());
                          }
                          UploadEvent(name, success, p->changed != 0, postId, shown);
                        });
}

// Fills the request record from the client's result. Only the id was kept while the call was
// running, so the record is looked up again. The lock stays held until the last entry is copied,
// so code that takes it cannot see a completed record with half its data.
void OnDownloaded(int requestId, void* payload, bool io) {
  const auto* p = static_cast<StoreScoresDownloaded*>(payload);
  HTTP_Mutex().Lock();
  HTTP_REQ_CONTEXT* record = FindRecord(requestId);
  if (!record) {
    HTTP_Mutex().Unlock();
    dbg_csol->Output("ERROR: failed to identify context for leaderboard download result\n");
    return;
  }
  record->m_status = HTTP_COMPLETE;
  if (io) {
    record->m_httpStatus = -1;
    HTTP_Mutex().Unlock();
    dbg_csol->Output("Download leaderboard scores: IO Failure\n");
    return;
  }
  record->m_httpStatus = 1;
  auto* d = reinterpret_cast<DownloadRecord*>(record->m_pData);
  // The arrays have room for 100 entries: a count of 250 is cut to 100, a negative one becomes 0.
  d->count = std::clamp(p->count, 0, kMaxEntries);
  d->leaderboard = p->leaderboard;
  const std::string name = LeaderboardName(p->leaderboard);
  snprintf(d->name, sizeof d->name, "%s", name.c_str());
  dbg_csol->Output("got scores for lb:%s %d entries\n", d->name, d->count);
  for (int i = 0; i < d->count; ++i) {
    // Reset first, so an entry the client cannot give still keeps its place in the list, with a
    // detail count of 0.
    d->entries[i] = StoreLeaderboardEntry{};
    d->details[i].count = 0;
    if (!Stats()->downloadedEntry(p->entries, i, &d->entries[i], d->details[i].details, kMaxDetails)) continue;
    // The entry may name more details than the 64 the client had room to copy.
    d->details[i].count = std::clamp(d->entries[i].details, 0, kMaxDetails);
  }
  HTTP_Mutex().Unlock();
}

void Download(uint64_t handle, int type, int start, int end, int requestId) {
  StoreClient_AwaitOnce(Stats()->downloadEntries(handle, type, start, end), STORE_CB_SCORES_DOWNLOADED,
                        sizeof(StoreScoresDownloaded),
                        [requestId](void* payload, bool io) { OnDownloaded(requestId, payload, io); });
}

void DoLBRequest(const LBRequest& r, uint64_t handle) {
  const std::string name = LeaderboardName(handle);
  if (r.isUpload) {
    dbg_csol->Output("Sending queued LB post: %s, %d \n", name.c_str(), r.score);
    Upload(handle, r.force ? 2 : 1, r.score, r.details, r.postId);
  } else {
    dbg_csol->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name.c_str(), r.requestId, r.type, r.start,
                     r.end);
    Download(handle, r.type, r.start, r.end, r.requestId);
  }
}

// Sends the requests whose leaderboards have handles and leaves the others waiting. New requests
// go to the front, so uploads queued as A then B go out as B then A.
void SendLBRequests() {
  for (auto it = s_queue.begin(); it != s_queue.end();) {
    LeaderboardInfo* e = FindEntry(it->name);
    if (!e || !e->found) {
      ++it;
      continue;
    }
    // Taken out of the list before sending, so the iterator already stands on the next request and
    // this one cannot go out twice.
    LBRequest r = std::move(*it);
    it = s_queue.erase(it);
    DoLBRequest(r, e->handle);
  }
}

// Drops the queued requests of a leaderboard that does not exist: an upload
// answers as failed, a download's record reports "status" -1.
void RemoveLBRequests(const std::string& name) {
  for (auto it = s_queue.begin(); it != s_queue.end();) {
    if (it->name != name) {
      ++it;
      continue;
    }
    if (!it->isUpload) FailRecord(it->requestId);
    it = s_queue.erase(it);
  }
}

// Moves the last entry into the gap instead of shifting the rest, so the order is not kept and
// pointers from FindEntry are stale afterwards.
void RemoveEntry(const std::string& name) {
  for (size_t i = 0; i < s_leaderboards.size(); ++i) {
    if (s_leaderboards[i].name != name) continue;
    if (s_leaderboards.size() > 1) s_leaderboards[i] = s_leaderboards.back();
    s_leaderboards.pop_back();
    return;
  }
}

// Leaves nothing of the name behind, so a later request starts a new find. The name must outlive
// the removal, which is why FindHandler passes a copy of its own.
void NotFound(const std::string& name) {
  dbg_csol->Output("Failed to find leaderboard \"%s\"\n", name.c_str());
  RemoveLBRequests(name);
  RemoveEntry(name);
}

uint64_t IssueFind(const std::string& name, bool create, int sort, int display) {
  StoreStatsApi* s = Stats();
  if (!s) return 0;
  return create ? s->findOrCreateLeaderboard(name.c_str(), sort, display) : s->findLeaderboard(name.c_str());
}

// One find (or find-or-create) request: retried a few times after an I/O
// failure; a request that gave no handle counts as not found.
class FindHandler {
 public:
  // Create it with new only: the handler deletes itself when the find ends. The listener captures
  // this, so the object must not be copied or moved.
  FindHandler(std::string name, bool create, int sort, int display)
      : m_name(std::move(name)),
        m_create(create),
        m_sort(sort),
        m_display(display),
        m_listener(STORE_CB_LEADERBOARD_FOUND, [this](void* p, bool io) { OnResult(p, io); }) {
    FindHandlers().insert(this);
  }
  ~FindHandler() { FindHandlers().erase(this); }

  // False when the client gave no handle (the handler is gone then).
  bool Start() {
    const uint64_t call = IssueFind(m_name, m_create, m_sort, m_display);
    if (call == 0) {
      const std::string name = m_name;
      delete this;
      NotFound(name);
      return false;
    }
    m_listener.Await(call);
    return true;
  }

 private:
  // Handles one answer. An I/O failure is retried up to 5 times, so a find goes out at most 6
  // times; an answer that the leaderboard does not exist is final at once.
  void OnResult(void* payload, bool io) {
    const auto* p = static_cast<StoreLeaderboardFound*>(payload);
    LeaderboardInfo* e = FindEntry(m_name);
    if (!e) {
      dbg_csol->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name.c_str());
      delete this;
      return;
    }
    if (io && m_retries < kStoreFindRetries) {
      dbg_csol->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name.c_str());
      ++m_retries;
      // Start deletes this handler when the client gives no handle, so nothing of it may be
      // touched after this call.
      Start();
      return;
    }
    // Copied because the name is needed after the delete; e stays valid, as it points into
    // s_leaderboards and not into the handler.
    const std::string name = m_name;
    delete this;
    if (!io && p->found) {
      dbg_csol->Output("found leaderboard: %s\n", name.c_str());
      // Both fields must be set before the queue is sent, because SendLBRequests looks the entry
      // up again and reads them.
      e->found = true;
      e->handle = p->leaderboard;
      SendLBRequests();
    } else {
      NotFound(name);
    }
  }

  std::string m_name;
  bool m_create;
  int m_sort;
  int m_display;
  int m_retries = 0;
  StoreCallResult m_listener;
};

// With kPending a find is running and the caller must queue its request. With kMissing the find
// could not even start, and the caller must deal with the request itself.
enum class Lookup { kFound, kPending, kMissing };

Lookup GetLeaderboardHandle(const std::string& name, uint64_t* handle) {
  if (LeaderboardInfo* e = FindEntry(name)) {
    if (!e->found) return Lookup::kPending;
    *handle = e->handle;
    return Lookup::kFound;
  }
  // The entry must be in place before Start, because the answer is stored in it and a failed start
  // removes it again.
  s_leaderboards.push_back(LeaderboardInfo{0, name, false, false});
  return (new FindHandler(name, false, 0, 0))->Start() ? Lookup::kPending : Lookup::kMissing;
}

// A name of 127 bytes passes and one of 128 is refused; with its ending zero the longest name just
// fills the name field of DownloadRecord.
bool NameFits(const char* name) {
  if (strlen(name) <= static_cast<size_t>(kStoreLeaderboardNameMax)) return true;
  dbg_csol->Output("Leaderboard name longer than %d bytes refused: %.40s...\n", kStoreLeaderboardNameMax, name);
  return false;
}

// Shared by the three kinds of download. The id returned is that of the request record, and the
// event built from the record repeats it, also when the download fails.
int QueueDownload(const char* name, int type, int start, int end) {
  if (!LoggedOn()) {
    dbg_csol->Output("Download scores failed: must be logged on\n");
    return -1;
  }
  if (!NameFits(name)) return -1;
  auto* record = new HTTP_REQ_CONTEXT(nullptr, static_cast<int>(sizeof(DownloadRecord)), LeaderboardDownloadAsync,
                                      nullptr, nullptr, false);
  HTTP_Mutex().Lock();
  if (record->m_pData) memset(record->m_pData, 0, sizeof(DownloadRecord));
  record->m_httpStatus = 0;
  const int id = record->m_id;
  HTTP_Mutex().Unlock();
  uint64_t handle = 0;
  switch (GetLeaderboardHandle(name, &handle)) {
    case Lookup::kFound:
      Download(handle, type, start, end, id);
      break;
    case Lookup::kPending: {
      LBRequest r;
      r.name = name;
      r.type = type;
      r.start = start;
      r.end = end;
      r.requestId = id;
      s_queue.push_front(std::move(r));
      break;
    }
    case Lookup::kMissing:
      // The failed start cleared the queue before this request could be put in it, so the record
      // has to be failed here.
      FailRecord(id);
      break;
  }
  return id;
}

bool StatsUsable() { return s_statsReady && Stats(); }

int Stored(bool ok) {
  if (!ok) return 0;
  s_storeStats = true;
  return 1;
}

void AppendEscaped(std::string& out, const char* text) {
  for (const char* c = text; *c; ++c) {
    // Read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and end in
    // the control character case instead of passing unchanged.
    const unsigned char ch = static_cast<unsigned char>(*c);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (ch < 0x20) {
          char u[8];
          snprintf(u, sizeof u, "\\u%04x", ch);
          out += u;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
}

std::string EntriesText(const DownloadRecord& d) {
  std::string text = "{\n\"entries\": [\n";
  StoreFriendsApi* f = g_StoreContext.friends;
  for (int i = 0; i < d.count; ++i) {
    const StoreLeaderboardEntry& e = d.entries[i];
    const char* persona = f ? f->friendPersonaName(e.user) : nullptr;
    std::string name;
    AppendEscaped(name, persona ? persona : "");
    char numbers[96];
    snprintf(numbers, sizeof numbers, " , \"score\":%d , \"rank\":%d", e.score, e.rank);
    text += "{ \"name\":\"" + name + "\"" + numbers;
    const int count = d.details[i].count;
    if (count > 0) {
      std::vector<unsigned char> bytes(static_cast<size_t>(count) * 4);
      for (int k = 0; k < count; ++k) {
        const uint32_t v = static_cast<uint32_t>(d.details[i].details[k]);
        // Fixes the byte order whatever the platform: 0x01020304 is written as 04 03 02 01.
        for (int b = 0; b < 4; ++b) bytes[static_cast<size_t>(k) * 4 + b] = static_cast<unsigned char>(v >> (8 * b));
      }
      // Base64 makes 4 characters of each started group of 3 bytes. Two details are 8 bytes, so 3
      // groups, 12 characters and 1 more for the ending zero.
      std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
      base64_encode(bytes.data(), static_cast<uint32_t>(bytes.size()), encoded.data());
      text += ", \"data\":\"" + std::string(encoded.c_str()) + "\" }";
    } else {
      text += " }";
    }
    text += i + 1 < d.count ? ",\n" : "\n";
  }
  text += "]}";
  return text;
}

}  // namespace

// The current stats are requested last, so that the answer finds its listener and s_statsReady is
// not reset after it has been set.
void StoreStats_Init() {
  s_callbacks = std::make_unique<StatCallbacks>();
  s_callbacks->stored = std::make_unique<StoreCallback>(STORE_CB_STATS_STORED, [](void* payload) {
    const auto* p = static_cast<StoreStatsStored*>(payload);
    if (p->gameId != AppId()) return;
    if (p->result == 1) {
      dbg_csol->Output("StoreStats - success\n");
    } else if (p->result == 8) {
      dbg_csol->Output("StoreStats - some failed to validate\n");
    } else {
      dbg_csol->Output("Error storing stats\n");
    }
  });
  s_callbacks->achievement = std::make_unique<StoreCallback>(STORE_CB_ACHIEVEMENT_STORED, [](void* payload) {
    if (static_cast<StoreAchievementStored*>(payload)->gameId != AppId()) return;
    dbg_csol->Output("achievement store SUCCESS\n");
  });
  s_callbacks->received = std::make_unique<StoreCallback>(STORE_CB_STATS_RECEIVED, [](void* payload) {
    const auto* p = static_cast<StoreStatsReceived*>(payload);
    if (p->gameId != AppId()) return;
    if (p->result == 1) {
      dbg_csol->Output("Received stats and achievements from Steam\n");
      s_statsReady = true;
    } else {
      dbg_csol->Output("RequestStats - failed: %d\n", p->result);
    }
  });
  s_leaderboards.clear();
  s_leaderboards.reserve(64);
  s_statsReady = false;
  s_storeStats = false;
  s_postId = 1;  // the layer starts once a run
  if (Stats()) Stats()->requestCurrentStats();
}

// Several changes in one step cost a single store request. If the client refuses it, the flag
// stays set and the next step tries again.
void StoreStats_Process() {
  if (!s_storeStats || !s_statsReady || !Stats()) return;
  dbg_csol->Output("StoreStats called\n");
  if (Stats()->storeStats()) s_storeStats = false;
}

void StoreStats_Shutdown() {
  s_callbacks.reset();
  // The shared set is emptied first because each destructor erases its handler from it; looping
  // over that set directly would invalidate the iterator in use.
  std::set<FindHandler*> finds = std::exchange(FindHandlers(), {});
  for (FindHandler* h : finds) delete h;
  s_leaderboards.clear();
  s_queue.clear();
  s_statsReady = false;
  s_storeStats = false;
}

int StoreStats_SetAchievement(const char* name) { return StatsUsable() ? Stored(Stats()->setAchievement(name)) : 0; }
int StoreStats_ClearAchievement(const char* name) {
  return StatsUsable() ? Stored(Stats()->clearAchievement(name)) : 0;
}
int StoreStats_GetAchievement(const char* name) {
  bool achieved = false;
  return StatsUsable() && Stats()->getAchievement(name, &achieved) && achieved ? 1 : 0;
}
int StoreStats_SetStatInt(const char* name, int32_t value) {
  return StatsUsable() ? Stored(Stats()->setStatInt(name, value)) : 0;
}
int StoreStats_SetStatFloat(const char* name, double value) {
  return StatsUsable() ? Stored(Stats()->setStatFloat(name, static_cast<float>(value))) : 0;
}
int StoreStats_SetStatAvgRate(const char* name, double count, double span) {
  return StatsUsable() ? Stored(Stats()->updateAvgRateStat(name, static_cast<float>(count), span)) : 0;
}
int StoreStats_GetStatInt(const char* name) {
  int32_t v = 0;
  return StatsUsable() && Stats()->getStatInt(name, &v) ? v : 0;
}
double StoreStats_GetStatFloat(const char* name) {
  float v = 0;
  return StatsUsable() && Stats()->getStatFloat(name, &v) ? v : 0;
}
double StoreStats_GetStatAvgRate(const char* name) { return StoreStats_GetStatFloat(name); }
// The comma drops the client's result, so a reset counts as a change to store whatever the client
// answers.
int StoreStats_ResetAllStats() { return StatsUsable() ? Stored((Stats()->resetAllStats(false), true)) : 0; }
int StoreStats_ResetAllStatsAndAchievements() {
  return StatsUsable() ? Stored((Stats()->resetAllStats(true), true)) : 0;
}
int StoreStats_StatsReady() { return s_statsReady ? 1 : 0; }

// 1 means that the leaderboard is known or a request was made, not that it exists, as the result
// of Start is not passed on.
int StoreStats_CreateLeaderboard(const char* name, int sort, int display) {
  if (!LoggedOn()) return 0;
  if (!NameFits(name)) return 0;
  LeaderboardInfo* e = FindEntry(name);
  // An entry made by an upload or download passes this test while its find is running, since that
  // find does not create the leaderboard.
  if (e && (e->found || e->createRequested)) return 1;
  if (e) {
    e->createRequested = true;
  } else {
    s_leaderboards.push_back(LeaderboardInfo{0, name, false, true});
  }
  (new FindHandler(name, true, sort, display))->Start();
  return 1;
}

int StoreStats_UploadScore(const char* name, int score, int buffer, bool force) {
  if (!LoggedOn()) {
    dbg_csol->Output("Upload score failed: must be logged on\n");
    return -1;
  }
  if (!NameFits(name)) return -1;
  std::vector<int32_t> details;
  if (buffer >= 0) {
    IBuffer* b = GetIBuffer(buffer);
    if (!b) {
      dbg_csol->Output("buffer index %d does not exist - no data will be uploaded\n", buffer);
    } else {
      // The data to send end at the buffer's cursor, not at its size; the clamp keeps a cursor
      // outside the buffer from causing a read past it.
      int bytes = std::clamp(b->m_Cursor, 0, b->m_Size);
      if (bytes > 256) {
        dbg_csol->Output(
            "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", bytes);
        bytes = 256;
      }
      if (bytes > 0) {
        // Details are whole 32-bit numbers, and the zeroed block pads the last one: 5 bytes give
        // (5 + 3) / 4 = 2 numbers, so 8 bytes are copied and the last 3 are zero. The full 256
        // bytes give 64 numbers, as many as a download reads back.
        unsigned char block[256] = {};
        memcpy(block, b->m_pData, static_cast<size_t>(bytes));
        details.resize(static_cast<size_t>((bytes + 3) / 4));
        memcpy(details.data(), block, details.size() * 4);
      }
    }
  }
  const int postId = s_postId++;
  uint64_t handle = 0;
  switch (GetLeaderboardHandle(name, &handle)) {
    case Lookup::kFound:
      Upload(handle, force ? 2 : 1, score, details, postId);
      break;
    case Lookup::kPending: {
      LBRequest r;
      r.name = name;
      r.isUpload = true;
      r.score = score;
      r.postId = postId;
      r.force = force;
      r.details = std::move(details);
      s_queue.push_front(std::move(r));
      break;
    }
    case Lookup::kMissing:
      break;  // the leaderboard does not exist: dropped, as a queued upload would be
  }
  return postId;
}

int StoreStats_DownloadScores(const char* name, int first, int last) { return QueueDownload(name, 0, first, last); }
int StoreStats_DownloadScoresAroundUser(const char* name, int start, int end) {
  return QueueDownload(name, 1, start, end);
}
int StoreStats_DownloadFriendsScores(const char* name) { return QueueDownload(name, 2, 0, 0); }

// FindRecord recognises download records by this function, so QueueDownload must keep passing it
// when it creates them. On failure the name and the entries are the number 0, not strings.
int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* record, void*, int* map) {
  const int m = dsMapCreate();
  dsMapAddDouble(m, "id", record->m_id);
  dsMapAddString(m, "event_type", "leaderboard_download");
  const auto* d = reinterpret_cast<const DownloadRecord*>(record->m_pData);
  if (record->m_httpStatus >= 0 && d) {
    dsMapAddDouble(m, "status", 0);
    dsMapAddString(m, "lb_name", std::string(d->name, strnlen(d->name, sizeof d->name)).c_str());
    dsMapAddDouble(m, "num_entries", d->count);
    dsMapAddString(m, "entries", EntriesText(*d).c_str());
  } else {
    dsMapAddDouble(m, "status", -1);
    dsMapAddDouble(m, "lb_name", 0);
    dsMapAddDouble(m, "num_entries", 0);
    dsMapAddDouble(m, "entries", 0);
  }
  *map = m;
  return 69;
}
