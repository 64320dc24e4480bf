// http_builtins_test.cpp -- HTTP requests against a server the test runs on
// the loopback address: each reply arrives as its asynchronous event with
// its map (GET and POST with headers, a 404, a redirect, a held reply with
// its progress events, a refused connection), and requests that must not be
// made are refused before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/http_transport.h"
#include "file_fixture.h"
#include "http_server.h"

namespace {

using dstest::V;

// What an event's map held, copied out before the map is destroyed.
struct Event {
  int subtype;
  std::map<std::string, std::string> text;
  std::map<std::string, double> number;
  std::map<std::string, std::string> headers;
};

std::vector<Event> g_events;

std::string ValueText(const RValue& v) { return v.pRefString && v.pRefString->m_thing ? v.pRefString->m_thing : ""; }

// The asynchronous pass raises an event: what async_load holds is kept.
void Record(int subtype) {
  const int map = g_HTTP_AsyncLoad;
  Event e{subtype, {}, {}, {}};
  CDS_Map* m = themaps.Get(map);
  ASSERT_NE(m, nullptr);
  for (MapStore* s = m->FindFirst(); s; s = m->FindNext(&s->m_key)) {
    std::string key = ValueText(s->m_key);
    if (RValue_Kind(&s->m_value) == VALUE_STRING) {
      e.text[key] = ValueText(s->m_value);
    } else {
      e.number[key] = s->m_value.val;
    }
    if (key == "response_headers") {
      CDS_Map* h = themaps.Get(static_cast<int>(s->m_value.val));
      for (MapStore* x = h ? h->FindFirst() : nullptr; x; x = h->FindNext(&x->m_key))
        e.headers[ValueText(x->m_key)] = ValueText(x->m_value);
    }
  }
  g_events.push_back(e);
}

class Http : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    g_events.clear();
    ASSERT_GT(server.Port(), 0);
  }
  void TearDown() override {
    server.Release();
    FileTest::TearDown();
  }
  // Moves the requests on until a final event (not a progress event) of id
  // has arrived; the network decides how many rounds that takes.
  const Event* Await(int id) {
    for (int round = 0; round < 3000; ++round) {
      for (const Event& e : g_events)
        if (e.number.count("id") && e.number.at("id") == id && e.number.count("http_status")) return &e;
      Pump();
    }
    ADD_FAILURE() << "no reply for request " << id;
    return nullptr;
  }
  // One frame: the transfers wait up to 20 ms for the network, then the
  // asynchronous pass runs.
  static void Pump() {
    HttpTransport_Poll(20);
    AsyncRequests_Dispatch(Record);
  }
  static int LiveMaps() {
    int n = 0;
    for (int i = 0; i < themaps.numb; ++i) n += themaps.slots[i] != nullptr;
    return n;
  }

  TestHttpServer server;
};

TEST_F(Http, GetAndPostWithHeaders) {
  int get = static_cast<int>(Call("http_get", {server.Url("/hello").c_str()}).Real());
  ASSERT_GE(get, 0);
  const Event* e = Await(get);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->subtype, 62);
  EXPECT_EQ(e->text.at("result"), "Hello");
  EXPECT_EQ(e->text.at("url"), server.Url("/hello"));
  EXPECT_EQ(e->number.at("http_status"), 200);
  EXPECT_EQ(e->number.at("status"), 0);
  EXPECT_EQ(e->headers.at("X-Test"), "yes");
  EXPECT_EQ(e->headers.at("Content-Length"), "5");

  int post = static_cast<int>(Call("http_post_string", {server.Url("/echo").c_str(), "a=1&b=2"}).Real());
  EXPECT_EQ(post, get + 1);
  e = Await(post);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text.at("result"), "POST|a=1&b=2");
  EXPECT_NE(server.Requests().back().head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);

  int headers = static_cast<int>(Call("ds_map_create").Real());
  Call("ds_map_add", {headers, "X-Game", "tuffet"});
  Call("ds_map_add", {headers, "Content-Length", "4"});
  // A value with a line end would make a header of its own: it is left out.
  Call("ds_map_add", {headers, "X-Sneaky", "1\r\nX-Injected: 2"});
  Call("ds_map_add", {headers, "X-Bad\nKey", "3"});
  int put = static_cast<int>(Call("http_request", {server.Url("/echo").c_str(), "PUT", headers, "body"}).Real());
  e = Await(put);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text.at("result"), "PUT|body");
  const std::string head = server.Requests().back().head;
  EXPECT_NE(head.find("\r\nX-Game: tuffet"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nContent-Length: 4"), std::string::npos) << head;
  EXPECT_EQ(head.find("Injected"), std::string::npos) << head;
  EXPECT_EQ(head.find("Sneaky"), std::string::npos) << head;
  EXPECT_EQ(head.find("X-Bad"), std::string::npos) << head;

  // Every event map went with its request, response headers included.
  EXPECT_EQ(LiveMaps(), 1);  // the script's own header map
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(Http, NotFoundRedirectAndRefusedConnection) {
  int missing = static_cast<int>(Call("http_get", {server.Url("/missing").c_str()}).Real());
  const Event* e = Await(missing);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("http_status"), 404);
  EXPECT_EQ(e->text.at("result"), "not here");
  EXPECT_EQ(e->number.at("status"), 0);

  int moved = static_cast<int>(Call("http_get", {server.Url("/redirect").c_str()}).Real());
  e = Await(moved);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("http_status"), 200);
  EXPECT_EQ(e->text.at("result"), "Hello");
  EXPECT_EQ(e->text.at("url"), server.Url("/hello"));

  const std::string closed = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/x";
  int refused = static_cast<int>(Call("http_get", {closed.c_str()}).Real());
  ASSERT_GE(refused, 0);
  e = Await(refused);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("http_status"), 0);
  EXPECT_FALSE(e->text.at("result").empty());  // the error text
  EXPECT_EQ(e->number.at("status"), -1);        // a failure, not a reply
}

TEST_F(Http, RedirectsAreLimitedRepliesBoundedAndSchemesWebOnly) {
  int loop = static_cast<int>(Call("http_get", {server.Url("/loop").c_str()}).Real());
  const Event* e = Await(loop);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("status"), -1);
  EXPECT_EQ(server.Requests().size(), static_cast<size_t>(kHttpMaxRedirects + 1));

  // A reply announced larger than a reply may be is refused, not reserved.
  int huge = static_cast<int>(Call("http_get", {server.Url("/huge").c_str()}).Real());
  e = Await(huge);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("status"), -1);
  EXPECT_EQ(e->text.at("result").find("start"), std::string::npos);

  int local = static_cast<int>(Call("http_get", {server.Url("/to-file").c_str()}).Real());
  e = Await(local);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("status"), -1);
  EXPECT_EQ(e->text.at("result").find("root:"), std::string::npos);
}

TEST_F(Http, HeldReplyBringsProgressBeforeItsEvent) {
  int slow = static_cast<int>(Call("http_get", {server.Url("/slow").c_str()}).Real());
  // Until the server lets the rest go, only progress events come.
  const Event* progress = nullptr;
  for (int round = 0; round < 3000 && !progress; ++round) {
    Pump();
    for (const Event& e : g_events)
      if (e.number.at("id") == slow && e.number.at("sizeDownloaded") == 5) progress = &e;
  }
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->number.at("status"), 1);
  EXPECT_EQ(progress->number.at("contentLength"), 10);
  EXPECT_EQ(progress->text.at("url"), server.Url("/slow"));
  for (const Event& e : g_events) EXPECT_EQ(e.number.count("http_status"), 0u);
  server.Release();
  const Event* done = Await(slow);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->text.at("result"), "first-last");
}

TEST_F(Http, DownloadToAFileOfTheSaveArea) {
  int id = static_cast<int>(Call("http_get_file", {server.Url("/hello").c_str(), "dl/pic.png"}).Real());
  ASSERT_GE(id, 0);
  // The folder is there before the reply.
  EXPECT_TRUE(std::filesystem::is_directory(save + "dl"));
  // The asynchronous pass alone moves the transfer on, as frames do.
  for (int frame = 0; frame < 1000000 && g_events.empty(); ++frame) AsyncRequests_Dispatch(Record);
  ASSERT_FALSE(g_events.empty());
  const Event* e = Await(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->text.at("result"), save + "dl/pic.png");
  EXPECT_EQ(e->number.at("status"), 0);
  EXPECT_EQ(Get(save + "dl/pic.png"), "Hello");
  EXPECT_EQ(Call("http_get_file", {server.Url("/hello").c_str(), "../outside/x"}).Real(), -1);
}

TEST_F(Http, BuffersCarryTheBodyOrTakeTheReply) {
  AllocBuffer_InitLock();
  int into = CreateBuffer(0, buffer_grow, 1);
  int id = static_cast<int>(Call("http_request", {server.Url("/hello").c_str(), "GET", -1, into}).Real());
  const Event* e = Await(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number.at("result"), 5);  // the cursor after the reply
  EXPECT_EQ(e->number.at("sizeDownloaded"), 5);
  EXPECT_EQ(e->number.at("contentLength"), 5);
  EXPECT_EQ(e->number.at("status"), 0);
  IBuffer* b = GetIBuffer(into);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->m_pData), 5), "Hello");

  // Written bytes (a zero byte among them) are the body.
  int body = CreateBuffer(0, buffer_grow, 1);
  GetIBuffer(body)->Write("a\0b", 1, 3);
  id = static_cast<int>(Call("http_request", {server.Url("/echo").c_str(), "POST", -1, body}).Real());
  e = Await(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(server.Requests().back().body, std::string("a\0b", 3));
  EXPECT_EQ(Call("http_request", {server.Url("/echo").c_str(), "POST", -1, 999}).Real(), -1);
  FreeAllBuffers();
}

TEST_F(Http, RequestsThatMustNotBeMadeAreRefused) {
  const char* urls[] = {"ftp://127.0.0.1/x", "HTTP://127.0.0.1/x", "file:///etc/passwd", "", " http://127.0.0.1/"};
  for (const char* url : urls) {
    EXPECT_EQ(Call("http_get", {url}).Real(), -1) << url;
    EXPECT_EQ(Call("http_post_string", {url, "x"}).Real(), -1) << url;
    EXPECT_EQ(Call("http_request", {url, "GET", -1, ""}).Real(), -1) << url;
    EXPECT_EQ(Call("http_get_file", {url, "f"}).Real(), -1) << url;
  }
  for (const char* method : {"GET /other HTTP/1.1\r\nX: y", "GE T", "", "PO\nST"})
    EXPECT_EQ(Call("http_request", {server.Url("/echo").c_str(), method, -1, ""}).Real(), -1) << method;
  EXPECT_EQ(HttpTransport_Active(), 0);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(g_events.empty());
}

}  // namespace
