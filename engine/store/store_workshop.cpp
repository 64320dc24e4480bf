// store_workshop.cpp -- workshop items, their listeners and result events.
#include "engine/store/store_workshop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/console.h"
#include "engine/data/ds_native.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/load_save.h"
#include "engine/store/store_client.h"
#include "engine/store/store_user.h"

namespace {

// Passes workshop calls to the store client and reports their outcome as events. A call that is
// answered later returns a request id at once, and its one-time callback queues an event map with
// the same id, the result and further fields. Three standing listeners, held here from init to
// shutdown, report items of this app as subscribed, unsubscribed or installed, without a request
// id. Folders of installed items join the save whitelist at init, on installation and when install
// info is asked for. Updates and queries work by handle: get one, set its options, then submit or
// send it.
struct WorkshopCallbacks {
  std::unique_ptr<StoreCallback> subscribed, unsubscribed, installed;
};
std::unique_ptr<WorkshopCallbacks> s_callbacks;

StoreWorkshopApi* Ws() { return g_StoreContext.workshop; }
uint32_t AppId() { return g_StoreContext.utils ? g_StoreContext.utils->appId() : 0; }

// A status outside 0 to 5 gives "unknown" instead of a read past the table.
const char* StatusName(int status) {
  static const char* const kNames[6] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
  return status >= 0 && status < 6 ? kNames[status] : "unknown";
}

// Adds an item's folder to the save whitelist unless it is there already. For a legacy item the
// path names a file, so "a/b/c.dat" is cut to "a/b"; one without a slash becomes empty and is
// skipped.
void WhitelistFolder(std::string folder, uint32_t state) {
  if (state & 2) {  // a legacy item names its file
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  if (folder.empty() || IsDirectoryInWhitelist(g_pSaveWhitelist, folder.c_str())) return;
  dbg_csol->Output("Adding Workshop Item to whitelist: %s\n", folder.c_str());
  AddToWhiteList(&g_pSaveWhitelist, folder.c_str(), true);
}

// An item whose install info the client cannot give is passed over; the installed listener calls
// this again once the item is there.
void AddWorkshopItemToWhitelist(uint64_t item) {
  StoreWorkshopApi* w = Ws();
  if (!w) return;
  const uint32_t state = w->itemState(item);
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[1024] = {};
  if (!w->itemInstallInfo(item, &size, folder, sizeof folder, &stamp)) return;
  folder[sizeof folder - 1] = '\0';
  WhitelistFolder(folder, state);
}

// The id goes in as a 64-bit integer, because a double holds whole numbers exactly only up to 2^53
// and item ids may be larger.
void ItemEvent(const char* type, uint64_t item) {
  const int map = dsMapCreate();
  dsMapAddString(map, "event_type", type);
  dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(item));
  StoreClient_QueueEvent(map);
}

// Writes one item's details into a map the caller has created. The texts are fixed arrays, so each
// is read up to its zero or its size, whichever comes first, and a full array without a zero is
// not overrun.
void AddDetails(int map, const StoreItemDetails& d) {
  dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(d.item));
  dsMapAddDouble(map, "result", d.result);
  dsMapAddDouble(map, "file_type", d.fileType);
  dsMapAddDouble(map, "creator_app_id", d.creatorApp);
  dsMapAddDouble(map, "consumer_app_id", d.consumerApp);
  dsMapAddString(map, "title", std::string(d.title, strnlen(d.title, sizeof d.title)).c_str());
  dsMapAddString(map, "description",
                 std::string(d.description, strnlen(d.description, sizeof d.description)).c_str());
  dsMapAddInt64(map, "steam_id_owner", static_cast<int64_t>(d.owner));
  dsMapAddDouble(map, "time_created", d.created);
  dsMapAddDouble(map, "time_updated", d.updated);
  dsMapAddDouble(map, "time_added_to_user_list", d.addedToList);
  dsMapAddDouble(map, "visibility", d.visibility);
  dsMapAddDouble(map, "banned", d.banned ? 1 : 0);
  dsMapAddDouble(map, "accepted_for_use", d.accepted ? 1 : 0);
  dsMapAddDouble(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
  dsMapAddString(map, "tags", std::string(d.tags, strnlen(d.tags, sizeof d.tags)).c_str());
  dsMapAddInt64(map, "handle_file", static_cast<int64_t>(d.file));
  dsMapAddInt64(map, "handle_preview_file", static_cast<int64_t>(d.preview));
  dsMapAddString(map, "filename", std::string(d.fileName, strnlen(d.fileName, sizeof d.fileName)).c_str());
  dsMapAddDouble(map, "file_size", d.fileSize);
  dsMapAddDouble(map, "preview_file_size", d.previewSize);
  dsMapAddString(map, "url", std::string(d.url, strnlen(d.url, sizeof d.url)).c_str());
  dsMapAddDouble(map, "votes_up", d.votesUp);
  dsMapAddDouble(map, "votes_down", d.votesDown);
  dsMapAddDouble(map, "score", d.score);
  dsMapAddDouble(map, "num_children", d.children);
  // The low 32 bits of the owner's user id, cut the same way as in StoreUser_GetAccountId; they
  // fit a double exactly.
  dsMapAddDouble(map, "account_id_owner", static_cast<double>(static_cast<uint32_t>(d.owner & 0xFFFFFFFFu)));
}

// Starts the event of an answered call; the caller adds its own fields and queues the map. An I/O
// failure gives result 0, whatever the payload holds, so it cannot pass for a success, which is 1.
int ResultMap(const char* type, int id, int result, bool ioFailure) {
  const int map = dsMapCreate();
  dsMapAddString(map, "event_type", type);
  dsMapAddDouble(map, "id", id);
  dsMapAddDouble(map, "result", ioFailure ? 0 : result);
  return map;
}

int Flag(bool on) { return on ? 1 : 0; }

}  // namespace

// The listeners are registered before the workshop interface is checked, so they are in place even
// when init stops there. Items subscribed already are whitelisted at the end.
void StoreWorkshop_Init() {
  s_callbacks = std::make_unique<WorkshopCallbacks>();
  s_callbacks->subscribed = std::make_unique<StoreCallback>(STORE_CB_ITEM_SUBSCRIBED, [](void* payload) {
    const auto* p = static_cast<StoreItemEvent*>(payload);
    if (p->appId != AppId()) return;
    dbg_csol->Output("Steam UGC - an item was subscribed (%ld)\n", static_cast<long>(p->item));
    ItemEvent("ugc_item_subscribed", p->item);
  });
  s_callbacks->unsubscribed = std::make_unique<StoreCallback>(STORE_CB_ITEM_UNSUBSCRIBED, [](void* payload) {
    const auto* p = static_cast<StoreItemEvent*>(payload);
    if (p->appId != AppId()) return;
    dbg_csol->Output("Steam UGC - an item was unsubscribed (%ld)\n", static_cast<long>(p->item));
    ItemEvent("ugc_item_unsubscribed", p->item);
  });
  s_callbacks->installed = std::make_unique<StoreCallback>(STORE_CB_ITEM_INSTALLED, [](void* payload) {
    const auto* p = static_cast<StoreItemEvent*>(payload);
    if (p->appId != AppId()) return;
    dbg_csol->Output("SteamUGC - an item was installed (%x)\n", static_cast<unsigned>(p->item));
    // The folder is whitelisted before the event is queued, so the game can open the files as soon
    // as it hears of them.
    AddWorkshopItemToWhitelist(p->item);
    ItemEvent("ugc_item_installed", p->item);
  });
  if (StoreUserApi* u = g_StoreContext.user; u && u->loggedOn())
    dbg_csol->Output("Logged in steam user id %ld\n", static_cast<long>(u->userId()));
  StoreWorkshopApi* w = Ws();
  if (!w) {
    dbg_csol->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  const uint32_t n = w->numSubscribedItems();
  dbg_csol->Output("Found %d subscribed items\n", static_cast<int>(n));
  if (n == 0) return;
  std::vector<uint64_t> ids(n);
  // The number of ids written can differ from the count asked for before, so the loop below stops
  // at the smaller of the two.
  const uint32_t got = w->subscribedItems(ids.data(), n);
  for (uint32_t i = 0; i < got && i < n; ++i) AddWorkshopItemToWhitelist(ids[i]);
}

void StoreWorkshop_Shutdown() { s_callbacks.reset(); }

// Several creations can run at once: the game matches the "ugc_create_item" event to its call by
// the id returned here. The id of the new item itself comes only with the event.
int StoreWorkshop_CreateItem(uint32_t app, int fileType) {
  const int id = StoreClient_NextRequestId();
  StoreClient_AwaitOnce(Ws()->createItem(app, fileType), STORE_CB_ITEM_CREATED, sizeof(StoreItemCreated),
                        [id](void* payload, bool io) {
                          const auto* p = static_cast<StoreItemCreated*>(payload);
                          const int map = ResultMap("ugc_create_item", id, p->result, io);
                          dsMapAddDouble(map, "legal_agreement_required", Flag(p->needsAgreement));
                          dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(p->item));
                          StoreClient_QueueEvent(map);
                        });
  return id;
}

// The handle returned goes to the setters below and finally to StoreWorkshop_SubmitItemUpdate;
// until then the changes are only collected.
uint64_t StoreWorkshop_StartItemUpdate(uint32_t app, uint64_t item) { return Ws()->startItemUpdate(app, item); }
int StoreWorkshop_SetItemTitle(uint64_t update, const char* title) { return Flag(Ws()->setItemTitle(update, title)); }
int StoreWorkshop_SetItemDesc(uint64_t update, const char* text) {
  return Flag(Ws()->setItemDescription(update, text));
}
int StoreWorkshop_SetItemVis(uint64_t update, int visibility) {
  return Flag(Ws()->setItemVisibility(update, visibility));
}

int StoreWorkshop_SetItemTags(uint64_t update, const std::vector<const char*>& tags) {
  std::vector<const char*> texts = tags;
  // The array holds pointers into texts, and the strings stay the caller's, so both must last
  // until setItemTags returns.
  StoreStringArray array{texts.data(), static_cast<int32_t>(texts.size())};
  return Flag(Ws()->setItemTags(update, &array));
}

// A folder in the save area hides one of the same name in the bundle. The result is 0 when neither
// place has the folder or the client refuses the path.
int StoreWorkshop_SetItemContent(uint64_t update, const char* folder) {
  char path[1024];
  std::error_code ec;
  LoadSave::_GetSaveFileName(path, sizeof path, folder);
  // With an error code argument is_directory gives false on a file system error instead of
  // throwing, so an unreadable path just leads on to the bundle.
  if (!path[0] || !std::filesystem::is_directory(path, ec)) {
    LoadSave::_GetBundleFileName(path, sizeof path, folder);
    if (!path[0] || !std::filesystem::is_directory(path, ec)) {
      dbg_csol->Output("ERROR:failed to find content directory %s\n", folder);
      return 0;
    }
  }
  dbg_csol->Output("Found content directory: %s\n", path);
  const int result = Flag(Ws()->setItemContent(update, path));
  dbg_csol->Output("SetItemContent result=%d\n", result);
  return result;
}

// Searches like StoreWorkshop_SetItemContent but for a single file, with the lookup left to
// StoreClient_LocalFile.
int StoreWorkshop_SetItemPreview(uint64_t update, const char* file) {
  char path[1024];
  if (!StoreClient_LocalFile(file, path, sizeof path)) {
    dbg_csol->Output("ERROR:failed to find preview file %s\n", file);
    return 0;
  }
  dbg_csol->Output("found preview file: %s\n", path);
  const int result = Flag(Ws()->setItemPreview(update, path));
  dbg_csol->Output("SetItemPreview result=%d\n", result);
  return result;
}

// Sends the collected changes; the answer comes as "ugc_update_item". Until then
// StoreWorkshop_GetItemUpdateProgress can be asked with the same handle.
int StoreWorkshop_SubmitItemUpdate(uint64_t update, const char* note) {
  const int id = StoreClient_NextRequestId();
  StoreClient_AwaitOnce(Ws()->submitItemUpdate(update, note), STORE_CB_ITEM_SUBMITTED, sizeof(StoreItemSubmitted),
                        [id](void* payload, bool io) {
                          const auto* p = static_cast<StoreItemSubmitted*>(payload);
                          const int map = ResultMap("ugc_update_item", id, p->result, io);
                          dsMapAddDouble(map, "legal_agreement_required", Flag(p->needsAgreement));
                          StoreClient_QueueEvent(map);
                        });
  return id;
}

// The result is 1 in both cases, so the state must be read from the map. A negative map id writes
// nothing; otherwise the map is cleared first and holds no keys from an earlier call.
int StoreWorkshop_GetItemUpdateProgress(uint64_t update, int map) {
  uint64_t processed = 0, total = 0;
  const int status = Ws()->itemUpdateProgress(update, &processed, &total);
  if (map < 0) return 1;
  dsMapClear(map);
  dsMapAddDouble(map, "status_code", status);
  dsMapAddString(map, "status_string", StatusName(status));
  dsMapAddDouble(map, "bytes_processed", static_cast<double>(processed));
  dsMapAddDouble(map, "bytes_total", static_cast<double>(total));
  return 1;
}

namespace {
// Shared answer path of subscribing and unsubscribing. The callback keeps the pointer type and not
// a copy of the text, so the string must live until the answer comes; both callers pass literals.
int Subscription(uint64_t call, const char* type, int callbackId) {
  const int id = StoreClient_NextRequestId();
  StoreClient_AwaitOnce(call, callbackId, sizeof(StoreSubscribeResult), [id, type](void* payload, bool io) {
    const auto* p = static_cast<StoreSubscribeResult*>(payload);
    const int map = ResultMap(type, id, p->result, io);
    dsMapAddInt64(map, "published_file_id", static_cast<int64_t>(p->item));
    StoreClient_QueueEvent(map);
  });
  return id;
}
}  // namespace

// The "ugc_subscribe_item" event answers this call by its id. The "ugc_item_subscribed" event of
// the standing listener tells of the subscription itself and carries no id.
int StoreWorkshop_SubscribeItem(uint64_t item) {
  return Subscription(Ws()->subscribeItem(item), "ugc_subscribe_item", STORE_CB_SUBSCRIBE_RESULT);
}
int StoreWorkshop_UnsubscribeItem(uint64_t item) {
  return Subscription(Ws()->unsubscribeItem(item), "ugc_unsubscribe_item", STORE_CB_UNSUBSCRIBE_RESULT);
}

int StoreWorkshop_NumSubscribedItems() { return static_cast<int>(Ws()->numSubscribedItems()); }

// Gives the number of ids written. The list is cleared even when nothing is subscribed; a negative
// list id writes nothing and gives 0.
int StoreWorkshop_GetSubscribedItems(int list) {
  const uint32_t n = Ws()->numSubscribedItems();
  if (list < 0) return 0;
  dsListClear(list);
  if (n == 0) return 0;
  std::vector<uint64_t> ids(n);
  const uint32_t got = std::min(Ws()->subscribedItems(ids.data(), n), n);
  for (uint32_t i = 0; i < got; ++i) dsListAddInt64(list, static_cast<int64_t>(ids[i]));
  return static_cast<int>(got);
}

// Gives 1 when the client has install info for the item. The folder is then whitelisted even with
// a negative map id. A map that is given is emptied also on failure, so it cannot show an earlier
// item.
int StoreWorkshop_GetItemInstallInfo(uint64_t item, int map) {
  const uint32_t state = Ws()->itemState(item);
  uint64_t size = 0;
  uint32_t stamp = 0;
  char folder[512] = {};
  const bool ok = Ws()->itemInstallInfo(item, &size, folder, sizeof folder, &stamp);
  folder[sizeof folder - 1] = '\0';
  if (map >= 0) {
    dsMapClear(map);
    if (ok) {
      dsMapAddDouble(map, "size_on_disk", static_cast<double>(size));
      dsMapAddDouble(map, "legacy_item", Flag(state & 2));
      // For a legacy item this is the file's path as the client gave it; only the whitelist gets
      // the part before the last slash.
      dsMapAddString(map, "folder", folder);
    }
  }
  if (ok) WhitelistFolder(folder, state);
  return Flag(ok);
}

// Splits the item's state bits into separate keys. A state of 12 is 8 + 4, so needs_update and
// is_installed are 1 and the other flags 0. Without download info a given map is left empty and
// the result is 0.
int StoreWorkshop_GetItemUpdateInfo(uint64_t item, int map) {
  uint64_t done = 0, total = 0;
  const bool ok = Ws()->itemDownloadInfo(item, &done, &total);
  const uint32_t state = Ws()->itemState(item);
  if (map >= 0) {
    dsMapClear(map);
    if (ok) {
      dsMapAddDouble(map, "needs_update", Flag(state & 8));
      dsMapAddDouble(map, "is_downloading", Flag(state & 16));
      dsMapAddDouble(map, "bytes_downloaded", static_cast<double>(done));
      dsMapAddDouble(map, "bytes_total", static_cast<double>(total));
      dsMapAddDouble(map, "is_legacy", Flag(state & 2));
      dsMapAddDouble(map, "is_download_pending", Flag(state & 32));
      dsMapAddDouble(map, "is_installed", Flag(state & 4));
    }
  }
  return Flag(ok);
}

int StoreWorkshop_RequestItemDetails(uint64_t item, uint32_t maxAge) {
  const int id = StoreClient_NextRequestId();
  StoreClient_AwaitOnce(Ws()->requestDetails(item, maxAge), STORE_CB_DETAILS_RESULT, sizeof(StoreDetailsResult),
                        [id](void* payload, bool io) {
                          const auto* p = static_cast<StoreDetailsResult*>(payload);
                          const int map = ResultMap("ugc_item_details", id, p->details.result, io);
                          dsMapAddDouble(map, "cached_data", Flag(p->cached));
                          // Details are added only after a success; otherwise the event has just
                          // its type, id, result and cached flag.
                          if (!io && p->details.result == 1) AddDetails(map, p->details);
                          StoreClient_QueueEvent(map);
                        });
  return id;
}

// Asks with the current user's account id, creator app 0 and this app as the consumer. The Ex form
// takes all three from the caller.
uint64_t StoreWorkshop_CreateQueryUser(int list, int matching, int sort, uint32_t page) {
  return Ws()->createQueryUser(StoreUser_GetAccountId(), list, matching, sort, 0, AppId(), page);
}

uint64_t StoreWorkshop_CreateQueryUserEx(int list, int matching, int sort, uint32_t page, uint32_t account,
                                         uint32_t creatorApp, uint32_t consumerApp) {
  return Ws()->createQueryUser(account, list, matching, sort, creatorApp, consumerApp, page);
}

uint64_t StoreWorkshop_CreateQueryAll(int query, int matching, uint32_t page) {
  return Ws()->createQueryAll(query, matching, 0, AppId(), page);
}

uint64_t StoreWorkshop_CreateQueryAllEx(int query, int matching, uint32_t page, uint32_t creatorApp,
                                        uint32_t consumerApp) {
  return Ws()->createQueryAll(query, matching, creatorApp, consumerApp, page);
}

// This and the setters below change a query that has not been sent yet; each gives 1 when the
// client accepts the option.
int StoreWorkshop_QuerySetCloudFileFilter(uint64_t query, const char* name) {
  return Flag(Ws()->setCloudFileNameFilter(query, name));
}
int StoreWorkshop_QuerySetMatchAnyTag(uint64_t query, int any) { return Flag(Ws()->setMatchAnyTag(query, any != 0)); }
int StoreWorkshop_QuerySetSearchText(uint64_t query, const char* text) {
  return Flag(Ws()->setSearchText(query, text));
}
int StoreWorkshop_QuerySetRankedByTrendDays(uint64_t query, uint32_t days) {
  return Flag(Ws()->setRankedByTrendDays(query, days));
}
int StoreWorkshop_QueryAddRequiredTag(uint64_t query, const char* tag) {
  return Flag(Ws()->addRequiredTag(query, tag));
}
int StoreWorkshop_QueryAddExcludedTag(uint64_t query, const char* tag) {
  return Flag(Ws()->addExcludedTag(query, tag));
}
int StoreWorkshop_QuerySetReturnLongDesc(uint64_t query, int on) {
  return Flag(Ws()->setReturnLongDescription(query, on != 0));
}
int StoreWorkshop_QuerySetReturnTotalOnly(uint64_t query, int on) {
  return Flag(Ws()->setReturnTotalOnly(query, on != 0));
}
int StoreWorkshop_QuerySetAllowCachedResponse(uint64_t query, uint32_t maxAge) {
  return Flag(Ws()->setAllowCachedResponse(query, maxAge));
}

// Sends the query and gathers its results into one event. This uses the handle up, because the
// callback releases it, so another page or a repeat needs a new query.
int StoreWorkshop_SendQuery(uint64_t query) {
  const int id = StoreClient_NextRequestId();
  StoreClient_AwaitOnce(Ws()->sendQuery(query), STORE_CB_QUERY_COMPLETED, sizeof(StoreQueryCompleted),
                        [id, query](void* payload, bool io) {
                          const auto* p = static_cast<StoreQueryCompleted*>(payload);
                          const int map = ResultMap("ugc_query", id, p->result, io);
                          dsMapAddDouble(map, "num_results", p->count);
                          dsMapAddDouble(map, "total_matching", p->total);
                          dsMapAddInt64(map, "ugc_query_handle", static_cast<int64_t>(query));
                          dsMapAddDouble(map, "cached_data", Flag(p->cached));
                          // Fetched again because the callback runs later, when the interface may
                          // be gone; the event is then still queued, but without a results list.
                          StoreWorkshopApi* w = Ws();
                          if (!io && p->result == 1 && p->count > 0 && w) {
                            const int list = dsListCreate();
                            for (uint32_t i = 0; i < p->count; ++i) {
                              auto details = std::make_unique<StoreItemDetails>();
                              // A result the client cannot give is skipped, so the list can be
                              // shorter than num_results: with 50 results and one failed read it
                              // holds 49.
                              if (!w->queryResult(query, i, details.get())) continue;
                              const int item = dsMapCreate();
                              AddDetails(item, *details);
                              dsListAddMap(list, item);
                            }
                            // The key exists only after a successful answer with a count above 0,
                            // so it cannot be counted on in each event.
                            dsMapAddList(map, "results_list", list);
                          }
                          // Released only after the results are copied, since queryResult reads
                          // them through the handle. The handle in the event therefore serves only
                          // to recognise the query.
                          if (w) w->releaseQuery(query);
                          StoreClient_QueueEvent(map);
                        });
  return id;
}

int StoreWorkshop_Download(uint64_t content, const char* fileName) {
  // The name goes through the save area's mapping: one that would leave it
  // (a parent step, an absolute path elsewhere) or does not fit is refused.
  char path[2048];
  LoadSave::_GetSaveFileName(path, sizeof path, fileName);
  if (!path[0]) {
    dbg_csol->Output("steam_ugc_download: \"%s\" is not a name in the save area\n", fileName);
    return -1;
  }
  const int id = StoreClient_NextRequestId();
  // The callback needs its own copy, as fileName may be gone when the answer arrives; at most 1023
  // bytes are kept. The event gives this name and not the full path in the save area.
  std::string name(fileName, strnlen(fileName, 1023));
  StoreCloudApi* c = g_StoreContext.cloud;
  const uint64_t call = c ? c->downloadToLocation(content, path, 0) : 0;
  StoreClient_AwaitOnce(call, STORE_CB_CONTENT_DOWNLOADED, sizeof(StoreContentDownloaded),
                        [id, name](void* payload, bool io) {
                          const auto* p = static_cast<StoreContentDownloaded*>(payload);
                          const int map = ResultMap("ugc_download", id, p->result, io);
                          dsMapAddString(map, "original_filename",
                                         std::string(p->fileName, strnlen(p->fileName, sizeof p->fileName)).c_str());
                          dsMapAddString(map, "dest_filename", name.c_str());
                          dsMapAddInt64(map, "ugc_handle", static_cast<int64_t>(p->file));
                          StoreClient_QueueEvent(map);
                        });
  return id;
}
