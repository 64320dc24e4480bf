// dialogs.cpp -- dialog requests, their queue, the answers and the blocking
// forms.
#include "engine/services/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/mutex.h"
#include "engine/data/ds_map.h"

// Takes dialog requests, shows them one at a time and turns the answers into event maps. Queue
// links a request at the head and Kick shows the one at the tail. The presenter answers through
// InputQuery, which fills the record under the HTTP mutex and marks it complete. DialogDone, the
// completion handed to the base request, later builds the map, unlinks the record and calls Kick
// for the next. Input and Question bypass the queue: they park a BlockingWait in g_blocking and
// pump the presenter until it is answered.
DIALOG_REQ_CONTEXT* g_pFirstDialog = nullptr;
int g_idDialogShown = -1;

namespace {

// The copy is strdup memory, so the destructor releases it with free; null stays null and reaches
// the presenter as null.
char* Copy(const char* text) { return text ? strdup(text) : nullptr; }

// Answers every dialog at once as cancelled: nothing can be shown.
class CancellingPresenter : public DialogPresenter {
 public:
  // The answer is given before Show returns, so g_idDialogShown or g_blocking must already be set
  // when a Show call is made.
  void ShowInput(int, const char*, const char*, const char*) override { InputQuery::AnswerInput(nullptr); }
  void ShowQuestion(int, const char*) override { InputQuery::AnswerCancelled(); }
  void ShowMessage(int, const char*, const char*) override { InputQuery::AnswerCancelled(); }
  void ShowLogin(int, const char*, const char*) override { InputQuery::AnswerLogin(nullptr, nullptr); }
  // False makes Wait close a blocking form that is still open instead of looping on.
  bool Pump() override { return false; }
};

CancellingPresenter g_cancelling;
DialogPresenter* g_presenter = nullptr;

// The blocking form waiting for its answer, if any.
struct BlockingWait {
  DialogKind kind = DIALOG_INPUT;
  bool waiting = false;
  std::string text;
  bool yes = false;
};
BlockingWait* g_blocking = nullptr;

// Takes a request out of the dialog queue.
void Unqueue(DIALOG_REQ_CONTEXT* d) {
  // p points at the link leading to each record, so the head needs no special case. A record
  // already unlinked is simply not found, which lets both DialogDone and the destructor call this.
  for (DIALOG_REQ_CONTEXT** p = &g_pFirstDialog; *p; p = &(*p)->m_pNextDialog) {
    if (*p == d) {
      *p = d->m_pNextDialog;
      break;
    }
  }
  if (g_idDialogShown == d->m_id) g_idDialogShown = -1;
}

// Completion of a done request (the asynchronous pass): builds the kind's
// map, unqueues the request and shows the next one.
int DialogDone(HTTP_REQ_CONTEXT* record, void*, int* map) {
  auto* d = static_cast<DIALOG_REQ_CONTEXT*>(record);
  int length = d->m_dataLength;
  // Holds the length between 0 and the buffer's capacity, so that the copy below stays within
  // m_pData.
  if (length < 0) length = 0;
  if (length > d->m_capacity) length = d->m_capacity;
  std::string answer(length, '\0');
  if (length > 0 && d->m_pData) memcpy(answer.data(), d->m_pData, static_cast<size_t>(length));
  int id = DS_CreateMap();
  F_DsMapAdd_Internal(id, "id", static_cast<double>(d->m_id));
  switch (d->m_kind) {
    case DIALOG_INPUT:
    case DIALOG_QUESTION: {
      // Cuts the text at its first zero byte, dropping the terminator that m_dataLength counts. An
      // answer of "12" arrives as 3 bytes and gives result "12" and value 12; text with no leading
      // number gives value 0.
      std::string text = answer.c_str();
      F_DsMapAdd_Internal(id, "result", text.c_str());
      F_DsMapAdd_Internal(id, "value", strtod(text.c_str(), nullptr));
      break;
    }
    case DIALOG_LOGIN: {
      std::string user = answer.c_str();
      // The password starts after the zero byte that ends the user name. For "ann" and "pw" the
      // data is 7 bytes, user.size() is 3 and the password is read from offset 4. A cancelled
      // login has no bytes, so both strings are empty.
      std::string password = user.size() < answer.size() ? std::string(answer.c_str() + user.size() + 1) : "";
      F_DsMapAdd_Internal(id, "username", user.c_str());
      F_DsMapAdd_Internal(id, "password", password.c_str());
      break;
    }
    case DIALOG_MESSAGE:
      break;
  }
  F_DsMapAdd_Internal(id, "status", static_cast<double>(d->m_httpStatus));
  *map = id;
  // Must come before Kick: this record is complete, and while it stayed at the tail Kick would
  // return without showing anything.
  Unqueue(d);
  DIALOG_REQ_CONTEXT::Kick();
  return kDialogEventSubtype;
}

// The request of an id still listed, under "HttpMutex"; null when none.
DIALOG_REQ_CONTEXT* FindDialog(int id) {
  for (DIALOG_REQ_CONTEXT* d = g_pFirstDialog; d; d = d->m_pNextDialog)
    if (d->m_id == id) return d;
  return nullptr;
}

// Replaces the record's data with bytes (size bytes, which include the
// terminators) and marks it done.
void Complete(DIALOG_REQ_CONTEXT* d, int status, const char* bytes, int size, int length) {
  // The caller holds the HTTP mutex. size is what gets copied and length is what DialogDone reads,
  // so a cancelled login passes 1 and 0.
  MEM_FREE(d->m_pData);
  d->m_pData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size > 0 ? size : 1)));
  if (d->m_pData == nullptr) size = length = 0;  // an answer memory cannot hold arrives empty
  if (size > 0) memcpy(d->m_pData, bytes, static_cast<size_t>(size));
  d->m_capacity = size > 0 ? size : 1;
  d->m_dataLength = length;
  d->m_httpStatus = status;
  d->m_status = HTTP_COMPLETE;
}

int Queue(DialogKind kind, const char* first, const char* second, const char* third) {
  Mutex& lock = HTTP_Mutex();
  lock.Lock();
  auto* d = new DIALOG_REQ_CONTEXT(kind, first, second, third);
  bool wasEmpty = g_pFirstDialog == nullptr;
  d->m_pNextDialog = g_pFirstDialog;
  g_pFirstDialog = d;
  int id = d->m_id;
  lock.Unlock();
  // Called with the lock released, because a presenter may answer inside its Show call and
  // SetResult takes the same lock. If the queue was not empty, the request waits until DialogDone
  // has worked through the older ones.
  if (wasEmpty) DIALOG_REQ_CONTEXT::Kick();
  return id;
}

// Waits for a blocking form's answer, pumping the presenter.
void Wait(BlockingWait& wait) {
  while (wait.waiting) {
    // Pump may deliver the answer and still return false, so waiting is tested again before the
    // form is cancelled.
    if (!Dialog_Presenter().Pump() && wait.waiting) {
      wait.waiting = false;  // nothing can answer: a cancel
      wait.text.clear();
      wait.yes = false;
    }
  }
}

}  // namespace

DIALOG_REQ_CONTEXT::DIALOG_REQ_CONTEXT(DialogKind kind, const char* first, const char* second, const char* third)
    : HTTP_REQ_CONTEXT(nullptr, 0, DialogDone, nullptr, nullptr, true),
      m_kind(kind),
      m_pFirst(Copy(first)),
      m_pSecond(Copy(second)),
      m_pThird(Copy(third)) {}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
  // A request dropped without its event (the end of the game) leaves the
  // queue too, and the screen when it is shown and unanswered.
  if (g_idDialogShown == m_id && m_status != HTTP_COMPLETE) Dialog_Presenter().Withdraw(m_id);
  Unqueue(this);
  free(m_pFirst);
  free(m_pSecond);
  free(m_pThird);
}

void DIALOG_REQ_CONTEXT::Kick() {
  DIALOG_REQ_CONTEXT* last = g_pFirstDialog;
  if (!last) return;
  while (last->m_pNextDialog) last = last->m_pNextDialog;
  // An answered request keeps its place until DialogDone runs, with g_idDialogShown already back
  // at -1; the status test keeps it from being shown a second time.
  if (g_idDialogShown == last->m_id || last->m_status == HTTP_COMPLETE) return;  // already shown or answered
  // Set before the Show call, since the Answer functions find the request through this id and may
  // run inside that call.
  g_idDialogShown = last->m_id;
  DialogPresenter& p = Dialog_Presenter();
  switch (last->m_kind) {
    case DIALOG_INPUT: p.ShowInput(last->m_id, last->m_pFirst, last->m_pSecond, last->m_pThird); break;
    case DIALOG_QUESTION: p.ShowQuestion(last->m_id, last->m_pSecond); break;
    case DIALOG_MESSAGE: p.ShowMessage(last->m_id, last->m_pFirst, last->m_pSecond); break;
    case DIALOG_LOGIN: p.ShowLogin(last->m_id, last->m_pFirst, last->m_pSecond); break;
  }
}

DialogPresenter& Dialog_Presenter() { return g_presenter ? *g_presenter : g_cancelling; }

// Only the pointer is kept, so the presenter must live as long as it is installed. The returned
// pointer may be null, and passing it back restores the earlier state.
DialogPresenter* Dialog_InstallPresenter(DialogPresenter* presenter) {
  DialogPresenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

void Dialog_Reset() {
  Mutex& lock = HTTP_Mutex();
  lock.Lock();
  // The records themselves are left untouched; an answer or completion that comes later for one of
  // them finds no match in the list.
  g_pFirstDialog = nullptr;
  g_idDialogShown = -1;
  lock.Unlock();
}

namespace InputQuery {

int InputAsync(const char* caption, const char* text, const char* defaultText) {
  return Queue(DIALOG_INPUT, caption, text, defaultText);
}
int QuestionAsync(const char* caption, const char* text) { return Queue(DIALOG_QUESTION, caption, text, nullptr); }
int ShowMessageASync(const char* caption, const char* text) { return Queue(DIALOG_MESSAGE, caption, text, nullptr); }
int LoginASync(const char* user, const char* password) { return Queue(DIALOG_LOGIN, user, password, nullptr); }

void SetResult(int id, int status, const char* text) {
  Mutex& lock = HTTP_Mutex();
  lock.Lock();
  // An answer for an id that is no longer queued changes nothing.
  if (DIALOG_REQ_CONTEXT* d = FindDialog(id)) {
    const char* t = text ? text : "";
    // The terminator is counted, so even an empty answer is one byte long.
    int size = static_cast<int>(strlen(t)) + 1;
    Complete(d, status, t, size, size);
  }
  lock.Unlock();
}

void SetUserNamePassword(int id, int n, const char* text) {
  Mutex& lock = HTTP_Mutex();
  lock.Lock();
  if (DIALOG_REQ_CONTEXT* d = FindDialog(id)) {
    if (n <= 0 || text == nullptr) {
      Complete(d, 0, "", 1, 0);
    } else {
      // The data covers the user name, its zero byte, the password and a
      // closing zero byte.
      std::string bytes(text, static_cast<size_t>(n));
      bytes.push_back('\0');
      // The status is the byte count, so an accepted login has a positive one: "ann" and "pw" give
      // n = 6 and status 7.
      Complete(d, n + 1, bytes.data(), n + 1, n + 1);
    }
  }
  lock.Unlock();
}

void AnswerInput(const char* text) {
  const char* t = text ? text : "";
  // A waiting input form takes the answer ahead of the queued dialog. The kind test leaves a
  // blocking question alone and lets the answer go to the queue.
  if (g_blocking && g_blocking->waiting && g_blocking->kind == DIALOG_INPUT) {
    g_blocking->text = t;
    g_blocking->waiting = false;
    return;
  }
  if (g_idDialogShown >= 0) {
    // Empty text gives status 0, the same as a closed dialog.
    SetResult(g_idDialogShown, t[0] != '\0' ? 1 : 0, t);
    g_idDialogShown = -1;  // answered; the next is shown when this one completes
  }
}

void AnswerQuestion(bool yes) {
  if (g_blocking && g_blocking->waiting && g_blocking->kind == DIALOG_QUESTION) {
    g_blocking->yes = yes;
    g_blocking->waiting = false;
    return;
  }
  if (g_idDialogShown >= 0) {
    SetResult(g_idDialogShown, yes ? 1 : 0, yes ? "1" : "0");
    g_idDialogShown = -1;
  }
}

void AnswerMessage() {
  // Messages have no blocking form, so g_blocking is not consulted.
  if (g_idDialogShown >= 0) {
    SetResult(g_idDialogShown, 1, "OK");
    g_idDialogShown = -1;
  }
}

void AnswerCancelled() {
  if (g_blocking && g_blocking->waiting && g_blocking->kind == DIALOG_QUESTION) {
    g_blocking->yes = false;
    g_blocking->waiting = false;
    return;
  }
  if (g_idDialogShown >= 0) {
    SetResult(g_idDialogShown, 0, "");
    g_idDialogShown = -1;
  }
}

void AnswerLogin(const char* user, const char* password) {
  if (g_idDialogShown < 0) return;
  if (user == nullptr) {
    SetUserNamePassword(g_idDialogShown, 0, nullptr);
  } else {
    std::string bytes = user;
    bytes.push_back('\0');
    bytes += password ? password : "";
    // The size leaves out the closing zero byte, which SetUserNamePassword adds. An empty user
    // name and password still make one byte, so they are not taken for a cancel.
    SetUserNamePassword(g_idDialogShown, static_cast<int>(bytes.size()), bytes.data());
  }
  g_idDialogShown = -1;
}

bool Input(const char* caption, const char* text, const char* defaultText, char** out) {
  BlockingWait wait;
  wait.kind = DIALOG_INPUT;
  wait.waiting = true;
  wait.text = defaultText ? defaultText : "";
  // Remembers an enclosing form, so that one opened while the presenter is pumping hands the wait
  // back when it ends. wait lives in this stack frame, so g_blocking must be restored before
  // returning.
  BlockingWait* outer = g_blocking;
  g_blocking = &wait;
  Dialog_Presenter().ShowInput(-1, caption, text, defaultText);
  Wait(wait);
  g_blocking = outer;
  // A cancelled form yields an empty string, not the default text, and the function returns true
  // either way.
  if (out) *out = strdup(wait.text.c_str());
  return true;
}

bool Question(const char*, const char* text) {
  BlockingWait wait;
  wait.kind = DIALOG_QUESTION;
  wait.waiting = true;
  BlockingWait* outer = g_blocking;
  g_blocking = &wait;
  Dialog_Presenter().ShowQuestion(-1, text);
  Wait(wait);
  g_blocking = outer;
  return wait.yes;
}

}  // namespace InputQuery
