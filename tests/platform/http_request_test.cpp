// What an HTTP source says of itself and of its user, to whom.
#include <gtest/gtest.h>

#include <cstdlib>

#include "http_client.h"
#include "support/bytes.h"
#include "support/log_capture.h"
#include "support/loopback.h"
#include "support/nginx.h"
#include "support/raw_server.h"
#include "url/openers.h"

namespace quorin_test {
namespace {

using namespace md::host;

constexpr char emptyAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

std::string requestFor(const std::string& path, const HttpTexts& texts = HttpTexts()) {
  const RawServer server(emptyAnswer);
  EXPECT_EQ(openUrl(server.url(path), texts).code, OPEN_OK);
  return server.requests().at(0);
}

TEST(HttpRequest, AsksForTheFirstBytesAndForMetadataAndForNothingCompressed) {
  const std::string request = requestFor("/item");
  EXPECT_EQ(request.substr(0, request.find('\r')), "GET /item HTTP/1.1");
  EXPECT_EQ(headerOf(request, "Range"), "bytes=0-16383");
  EXPECT_EQ(headerOf(request, "Icy-MetaData"), "1");
  EXPECT_EQ(headerOf(request, "User-Agent").substr(0, 7), "quorin/");
  for (const char* absent : {"Accept-Encoding", "TE", "Cookie", "Authorization", "Referer", "Upgrade"}) {
    EXPECT_EQ(headerOf(request, absent), "") << absent;
  }
}

TEST(HttpRequest, SendsTheUrlAsItIsWithoutItsFragment) {
  const std::string path = "/a/./b/../c%2Fd//e;x=1?q=%7e&r=a+b";
  const std::string request = requestFor(path + "#part");
  EXPECT_EQ(request.substr(0, request.find('\r')), "GET " + path + " HTTP/1.1");
}

TEST(HttpRequest, SendsTheUserAgentAndTheHeaderLinesOfTheOptions) {
  HttpTexts texts;
  texts.userAgent = "Some player/1.0";
  texts.headerLines = "X-One: 1\nX-Empty:\nAccept: audio/*";
  const std::string request = requestFor("/item", texts);
  EXPECT_EQ(headerOf(request, "User-Agent"), "Some player/1.0");
  EXPECT_EQ(headerOf(request, "X-One"), "1");
  EXPECT_NE(request.find("\r\nX-Empty:"), std::string::npos);
  EXPECT_EQ(headerOf(request, "Accept"), "audio/*");
}

TEST(HttpRequest, EachLaterRequestSaysTheSame) {
  const RawServer server([](RawConnection& connection, const std::string& request, int) {
    return headerOf(request, "Range").empty() ? connection.send(emptyAnswer)
                                              : connection.send("HTTP/1.1 406 No\r\nContent-Length: 0\r\n\r\n");
  });
  HttpTexts texts;
  texts.headerLines = "X-One: 1";
  EXPECT_EQ(openUrl(server.url(), texts).code, OPEN_OK);
  ASSERT_EQ(server.requests().size(), 2U);
  EXPECT_EQ(headerOf(server.requests()[1], "X-One"), "1");
  EXPECT_EQ(headerOf(server.requests()[1], "Icy-MetaData"), "1");
}

TEST(HttpRequest, CredentialsOfTheUrlOpenWhatIsBehindAPassword) {
  const Nginx nginx;
  nginx.serve("item", testBytes(100000));
  const std::string url = "http://user:pass%20word@" + nginx.url("/secret/item").substr(7);
  const HttpOpened opened = openUrl(url);
  ASSERT_EQ(opened.code, OPEN_OK);
  EXPECT_EQ(readAt(*opened.url, 90000, 100).bytes.size(), 100U);
  EXPECT_EQ(openUrl("http://user:wrong@" + nginx.url("/secret/item").substr(7)).code, OPEN_PERMISSION_DENIED);
}

TEST(HttpRequest, CredentialsAreSentAsSuchAndLoggedNowhere) {
  const RawServer server(emptyAnswer);
  const LogCapture log;
  testing::internal::CaptureStderr();
  EXPECT_EQ(openUrl("http://user:secret@" + server.url().substr(7)).code, OPEN_OK);
  EXPECT_EQ(headerOf(server.requests().at(0), "Authorization"), "Basic dXNlcjpzZWNyZXQ=");
  EXPECT_EQ(server.requests().at(0).find("secret"), std::string::npos);
  EXPECT_EQ(openUrl("http://user:secret@127.0.0.1:" + std::to_string(freePort()) + "/").code, OPEN_CONNECTION_REFUSED);
  for (const char* const part : {"secret", "user", "dXNlcjpzZWNyZXQ"}) {
    EXPECT_EQ(log.countContaining(part), 0) << part;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(HttpRequest, CredentialsDoNotFollowARedirect) {
  const RawServer other(emptyAnswer);
  const RawServer server("HTTP/1.1 302 Found\r\nLocation: " + other.url() + "\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(openUrl("http://user:secret@" + server.url().substr(7)).code, OPEN_HTTP_REDIRECT);
  EXPECT_EQ(other.connections(), 0);
}

TEST(HttpRequest, InterimResponsesAreNotPartOfTheHeader) {
  const RawServer server(
      "HTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody");
  const auto source = openedUrl(server.url());
  EXPECT_EQ(headerLines(*source), (std::deque<std::string>{"HTTP/1.1 200 OK\r\n", "Content-Length: 4\r\n", "\r\n"}));
  EXPECT_EQ(textOf(readOn(*source).bytes), "body");
}

TEST(HttpRequest, TrailersAreNotPartOfTheHeader) {
  const RawServer server("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\nX-Trailer: 1\r\n\r\n");
  const auto source = openedUrl(server.url());
  const HttpRead read = readOn(*source);
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(textOf(read.bytes), "body");
  EXPECT_EQ(headerLines(*source).size(), 3U);
}

TEST(HttpRequest, LineEndsAreHandedOutAsTheyCame) {
  const RawServer server("HTTP/1.0 200 OK\nContent-Type: audio/mpeg\n\nbody");
  const auto source = openedUrl(server.url());
  EXPECT_EQ(headerLines(*source), (std::deque<std::string>{"HTTP/1.0 200 OK\n", "Content-Type: audio/mpeg\n", "\n"}));
  EXPECT_EQ(textOf(readOn(*source).bytes), "body");
}

TEST(HttpProxy, TheProxyOfTheOptionIsUsed) {
  Nginx nginx;
  const Bytes bytes = testBytes(300000);
  nginx.serve("item", bytes);
  HttpTexts texts;
  texts.proxy = nginx.proxyUrl();
  const auto source = openedUrl(nginx.url("/item"), texts);
  EXPECT_TRUE(isSeekable(*source));
  EXPECT_TRUE(readAt(*source, 200000, 1000).bytes == slice(bytes, 200000, 1000));
  int proxied = 0;
  for (const Nginx::Request& request : nginx.stop()) {
    proxied += request.proxied ? 1 : 0;
  }
  EXPECT_EQ(proxied, 2);
}

TEST(HttpProxy, TheEnvironmentIsNotAsked) {
  const RawServer server(emptyAnswer);
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  setenv("all_proxy", "http://127.0.0.1:1", 1);
  const int withoutOption = openUrl(server.url()).code;
  setenv("no_proxy", "*", 1);
  HttpTexts texts;
  texts.proxy = "http://127.0.0.1:1";
  const int withOption = openUrl(server.url(), texts).code;
  unsetenv("http_proxy");
  unsetenv("all_proxy");
  unsetenv("no_proxy");
  EXPECT_EQ(withoutOption, OPEN_OK);
  EXPECT_EQ(withOption, OPEN_CONNECTION_REFUSED);
}

TEST(HttpProxy, AProxyThatDoesNotResolveIsAnUnknownHost) {
  HttpTexts texts;
  texts.proxy = "http://no-such-proxy.invalid:3128";
  EXPECT_EQ(openUrl("http://127.0.0.1/item", texts).code, OPEN_NO_SUCH_HOST);
}

TEST(HttpProxy, ATunnelThatTheProxyRefusesIsARefusedConnection) {
  const RawServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  HttpTexts texts;
  texts.proxy = proxy.url("");
  EXPECT_EQ(openUrl("https://127.0.0.1/item", texts).code, OPEN_CONNECTION_REFUSED);
  EXPECT_EQ(proxy.requests().at(0).substr(0, 8), "CONNECT ");
}

}  // namespace
}  // namespace quorin_test
