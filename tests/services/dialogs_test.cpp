// dialogs_test.cpp -- dialog requests through a scripted presenter: queue
// order, the answers' maps, logins and the blocking forms.
#include "engine/services/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/rvalue.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"

namespace {

// Records what is shown; answers only when the test says so.
class ScriptedPresenter : public DialogPresenter {
 public:
  std::vector<std::string> shown;  // "kind:id:text"
  // One entry is used up per Pump call. An empty queue stands for a presenter that can't answer
  // any more.
  std::deque<std::function<void()>> pumpAnswers;
  int pumps = 0;

  void ShowInput(int id, const char*, const char* label, const char* def) override {
    // Null texts are recorded as empty, since adding a null pointer to a std::string is undefined.
    // The caption isn't recorded, so no test here checks it for inputs.
    shown.push_back("input:" + std::to_string(id) + ":" + (label ? label : "") + "|" + (def ? def : ""));
  }
  void ShowQuestion(int id, const char* label) override {
    shown.push_back("question:" + std::to_string(id) + ":" + (label ? label : ""));
  }
  void ShowMessage(int id, const char* caption, const char* text) override {
    shown.push_back("message:" + std::to_string(id) + ":" + (caption ? caption : "") + "|" + (text ? text : ""));
  }
  void ShowLogin(int id, const char* user, const char* password) override {
    shown.push_back("login:" + std::to_string(id) + ":" + (user ? user : "") + "|" + (password ? password : ""));
  }
  // Goes into the same list as the shown dialogs, so a test can compare the order of both.
  void Withdraw(int id) override { shown.push_back("withdrawn:" + std::to_string(id)); }
  bool Pump() override {
    ++pumps;
    if (pumpAnswers.empty()) return false;
    // Copied out and popped before it runs, so the answer may itself change the queue.
    auto answer = pumpAnswers.front();
    pumpAnswers.pop_front();
    answer();
    return true;
  }
};

// A copy of one event's map, split by value kind. It outlives the map, so tests can look at it
// after the dispatch has returned.
struct Event {
  std::map<std::string, std::string> texts;
  std::map<std::string, double> numbers;
  bool Has(const char* key) const { return texts.count(key) || numbers.count(key); }
};
std::vector<Event> g_events;

// Looks the text up through a temporary string value, which is freed before the return. The result
// points into the map and must be read while the map still exists; a null map gives null.
const MapStore* Entry(CDS_Map* map, const char* key) {
  RValue k;
  RValue_SetUndefined(&k);
  QXCreateString(&k, key);
  const MapStore* found = map ? map->Find(&k) : nullptr;
  FREE_RValue(&k);
  return found;
}

// The callback given to AsyncRequests_Dispatch. It reads the map that g_HTTP_AsyncLoad names
// during the call and keeps a copy in g_events; events of other subtypes are passed over.
void Raise(int subtype) {
  if (subtype != kDialogEventSubtype) return;
  CDS_Map* map = GetDsMap(g_HTTP_AsyncLoad);
  Event e;
  for (const char* key : {"id", "result", "value", "status", "username", "password"}) {
    const MapStore* s = Entry(map, key);
    if (!s) continue;
    // Strings land in texts and everything else in numbers, so a test that reads a key from one of
    // them also checks the value's kind: at() throws if it is in the other.
    if (RValue_Kind(&s->m_value) == VALUE_STRING)
      e.texts[key] = QXGetString(&s->m_value, 0);
    else
      e.numbers[key] = s->m_value.val;
  }
  g_events.push_back(e);
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    AsyncRequests_Clear();
    Dialog_Reset();
    g_events.clear();
    previous_ = Dialog_InstallPresenter(&presenter_);
  }
  void TearDown() override {
    // The fixture's presenter is taken out first, because presenter_ dies with the fixture and the
    // global must not keep pointing at it. Requests dropped by the clear below therefore no longer
    // reach it.
    Dialog_InstallPresenter(previous_);
    AsyncRequests_Clear();
    Dialog_Reset();
  }
  ScriptedPresenter presenter_;
  DialogPresenter* previous_ = nullptr;
};

TEST_F(Dialogs, ThreeRequestsAreShownOneAtATimeOldestFirst) {
  int a = InputQuery::InputAsync("Cap", "Name?", "Bob");
  int b = InputQuery::QuestionAsync("Cap", "Sure?");
  int c = InputQuery::ShowMessageASync("Cap", "Hello");
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0], "input:" + std::to_string(a) + ":Name?|Bob");
  AsyncRequests_Dispatch(Raise);
  EXPECT_TRUE(g_events.empty());  // nothing answered yet
  // Answers carry no id: they go to the dialog on screen, here the input request a.
  InputQuery::AnswerInput("Ann");
  EXPECT_EQ(presenter_.shown.size(), 1u);  // the next waits for the answer's event
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(presenter_.shown.size(), 2u);
  EXPECT_EQ(presenter_.shown[1], "question:" + std::to_string(b) + ":Sure?");
  InputQuery::AnswerQuestion(true);
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(presenter_.shown.size(), 3u);
  EXPECT_EQ(presenter_.shown[2], "message:" + std::to_string(c) + ":Cap|Hello");
  InputQuery::AnswerMessage();
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0].numbers.at("id"), a);
  EXPECT_EQ(g_events[0].texts.at("result"), "Ann");
  EXPECT_EQ(g_events[1].numbers.at("id"), b);
  EXPECT_EQ(g_events[2].numbers.at("id"), c);
  EXPECT_EQ(g_events[2].numbers.at("status"), 1);
  EXPECT_FALSE(g_events[2].Has("result"));  // a message's map holds id and status only
  EXPECT_EQ(g_pFirstDialog, nullptr);
}

TEST_F(Dialogs, AnswersGiveStatusResultAndValue) {
  struct Row {
    const char* what;
    std::function<void()> answer;
    double status;
    std::string result;
    double value;
  };
  const Row rows[] = {
      {"empty input", [] { InputQuery::AnswerInput(""); }, 0, "", 0},
      {"exit", [] { InputQuery::AnswerInput(nullptr); }, 0, "", 0},
      {"number", [] { InputQuery::AnswerInput("12.5"); }, 1, "12.5", 12.5},
      {"text", [] { InputQuery::AnswerInput("abc"); }, 1, "abc", 0},
      {"yes", [] { InputQuery::AnswerQuestion(true); }, 1, "1", 1},
      {"no", [] { InputQuery::AnswerQuestion(false); }, 0, "0", 0},
      {"question cancelled", [] { InputQuery::AnswerCancelled(); }, 0, "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    g_events.clear();
    // The row's result picks the dialog: "1" and "0" come only from questions. An empty result
    // fits both kinds, so the cancelled question is named. "12.5" and "abc" go to an input.
    if (r.result == "1" || r.result == "0" || std::string(r.what) == "question cancelled")
      InputQuery::QuestionAsync("", "q");
    else
      InputQuery::InputAsync("", "p", "d");
    r.answer();
    // Delivers the answer and takes the request off the queue, so the next row's dialog is shown
    // at once instead of waiting behind this one.
    AsyncRequests_Dispatch(Raise);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].numbers.at("status"), r.status);
    EXPECT_EQ(g_events[0].texts.at("result"), r.result);
    // For an input, value is its text read as a number: "12.5" gives 12.5, and "abc" gives 0
    // although its status is 1.
    EXPECT_EQ(g_events[0].numbers.at("value"), r.value);
  }
}

TEST_F(Dialogs, ALoginCompletesWithUserAndPasswordOrCancelsAndFreesTheQueue) {
  int login = InputQuery::LoginASync("bob", "");
  int after = InputQuery::ShowMessageASync("Cap", "next");
  EXPECT_EQ(presenter_.shown.back(), "login:" + std::to_string(login) + ":bob|");
  InputQuery::AnswerLogin("bob", "s3cret");
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].texts.at("username"), "bob");
  EXPECT_EQ(g_events[0].texts.at("password"), "s3cret");
  // "bob" is 3 characters, the separator 1 and "s3cret" 6, which makes 10, and one more gives 11.
  // A script can test the status for non-zero but not for 1.
  EXPECT_EQ(g_events[0].numbers.at("status"), 11);  // the answer's length + 1
  // The message queued behind the login is shown now.
  EXPECT_EQ(presenter_.shown.back(), "message:" + std::to_string(after) + ":Cap|next");
  InputQuery::AnswerMessage();
  AsyncRequests_Dispatch(Raise);

  g_events.clear();
  InputQuery::LoginASync("ann", "pw");
  // A null user and password cancel the login. The event is still raised, with both keys present
  // as empty texts.
  InputQuery::AnswerLogin(nullptr, nullptr);
  AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].numbers.at("status"), 0);
  EXPECT_EQ(g_events[0].texts.at("username"), "");
  EXPECT_EQ(g_events[0].texts.at("password"), "");
}

// The end of a game drops its requests: the one on screen and unanswered
// leaves the screen; answered and waiting ones have nothing to take away.
TEST_F(Dialogs, DroppedRequestsWithdrawOnlyTheOneOnScreenAndUnanswered) {
  int shown = InputQuery::InputAsync("Cap", "Name?", "");
  // Waits behind the first and was never shown, so the clear must not withdraw it.
  InputQuery::InputAsync("Cap", "Later?", "");
  AsyncRequests_Clear();
  EXPECT_EQ(presenter_.shown, (std::vector<std::string>{"input:" + std::to_string(shown) + ":Name?|",
                                                         "withdrawn:" + std::to_string(shown)}));
  EXPECT_EQ(g_pFirstDialog, nullptr);
  presenter_.shown.clear();
  int answered = InputQuery::InputAsync("Cap", "Name?", "");
  // Answered but not yet dispatched: the request is still queued, yet its dialog has already left
  // the screen.
  InputQuery::AnswerInput("Ann");
  AsyncRequests_Clear();
  EXPECT_EQ(presenter_.shown, (std::vector<std::string>{"input:" + std::to_string(answered) + ":Name?|"}));
}

TEST_F(Dialogs, SetResultOfAnUnknownIdChangesNothing) {
  int id = InputQuery::InputAsync("", "p", "d");
  InputQuery::SetResult(id + 100, 1, "x");
  // The 3 counts user, zero byte and password together; the length is passed because the text
  // holds a zero in the middle.
  InputQuery::SetUserNamePassword(id + 100, 3, "a\0b");
  AsyncRequests_Dispatch(Raise);
  EXPECT_TRUE(g_events.empty());
  // The same call with the real id completes the request, which shows that the id alone made the
  // earlier calls do nothing.
  InputQuery::SetResult(id, 1, "x");
  AsyncRequests_Dispatch(Raise);
  EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(Dialogs, BlockingFormsPumpThePresenterUntilAnswered) {
  // Pump returns true for this empty answer, so the wait goes on to a second pump.
  presenter_.pumpAnswers.push_back([] {});  // the player takes a moment
  presenter_.pumpAnswers.push_back([] { InputQuery::AnswerQuestion(true); });
  EXPECT_TRUE(InputQuery::Question("Cap", "Quit?"));
  EXPECT_EQ(presenter_.pumps, 2);
  // A blocking dialog is shown with id -1, as it has no queued request behind it.
  EXPECT_EQ(presenter_.shown.back(), "question:-1:Quit?");

  presenter_.pumpAnswers.push_back([] { InputQuery::AnswerInput("typed"); });
  char* out = nullptr;
  EXPECT_TRUE(InputQuery::Input("Cap", "Name?", "dflt", &out));
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "typed");
  // The text handed out belongs to the caller and is released with free.
  free(out);

  // A presenter that can no longer answer ends the wait as a cancel.
  EXPECT_FALSE(InputQuery::Question("Cap", "Again?"));
  EXPECT_TRUE(g_events.empty());  // the blocking forms raise no event
}

TEST_F(Dialogs, WithoutAPresenterEveryDialogAnswersAsCancelled) {
  Dialog_InstallPresenter(nullptr);
  InputQuery::InputAsync("", "p", "d");
  InputQuery::QuestionAsync("", "q");
  InputQuery::ShowMessageASync("", "m");
  // The number of events per dispatch is left open. The limit of four passes lets a missing event
  // fail the assertion below rather than loop without end.
  for (int pass = 0; pass < 4 && g_events.size() < 3; ++pass) AsyncRequests_Dispatch(Raise);
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0].numbers.at("status"), 0);
  EXPECT_EQ(g_events[1].numbers.at("status"), 0);
  EXPECT_EQ(g_events[1].texts.at("result"), "") << "a question nobody saw is not answered no";
  EXPECT_EQ(g_events[2].numbers.at("status"), 0) << "a message nobody saw is not answered OK";
  // The blocking form must return here too, although there is nobody to pump.
  EXPECT_FALSE(InputQuery::Question("", "q"));
}

}  // namespace
