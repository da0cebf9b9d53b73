#include "output/credentials.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "output/display_text.h"
#include "output/json_writer.h"

namespace quorin_command {
namespace {

TEST(Credentials, AreHiddenWithTheNameOfWhoHasThem) {
  EXPECT_EQ(credentialsHidden("http://user:word@host/a.mp3"), "http://***@host/a.mp3");
  EXPECT_EQ(credentialsHidden("HTTPS://user@host:8443/a.mp3"), "HTTPS://***@host:8443/a.mp3");
  EXPECT_EQ(credentialsHidden("socks5h://user:word@host:1080"), "socks5h://***@host:1080");
  EXPECT_EQ(credentialsHidden("mms://:word@host"), "mms://***@host");
  EXPECT_EQ(credentialsHidden("http://@host/"), "http://***@host/");
  EXPECT_EQ(credentialsHidden("http://user:word@"), "http://***@");
  EXPECT_EQ(credentialsHidden("http://user:word@[::1]:80/"), "http://***@[::1]:80/");
}

TEST(Credentials, EndAtTheLastSignInFrontOfPathQueryAndFragment) {
  EXPECT_EQ(credentialsHidden("http://user@example.org:wo@rd@host/a@b"), "http://***@host/a@b");
  EXPECT_EQ(credentialsHidden("http://user:word@host?a@b"), "http://***@host?a@b");
  EXPECT_EQ(credentialsHidden("http://user:word@host#a@b"), "http://***@host#a@b");
  EXPECT_EQ(credentialsHidden("http://user:a b\tc\nd\\e\"f'g<h>%40@host/"), "http://***@host/");
}

TEST(Credentials, WhatHasNoneStaysAsItIs) {
  for (const char* const text : {"",
                                 "@",
                                 "//",
                                 "://",
                                 "http://",
                                 "http://host",
                                 "http://host/a@b.mp3",
                                 "http://host?mail=a@b",
                                 "http://host#a@b",
                                 "http://host:8080/a@b",
                                 "http://host:/a@b",
                                 "http://[::1]:80/a@b",
                                 "http://[fe80::1%25eth0]/a@b",
                                 "/music/a@b.mp3",
                                 "/music//a@b.mp3",
                                 "../a@b/c",
                                 "file:/music/a@b.mp3",
                                 "file:///music/a@b.mp3",
                                 "file:////music/a@b.mp3",
                                 "vdr2://CARD/a@b.mp3",
                                 "mailto:a@b",
                                 "a@b//c",
                                 "me@home"}) {
    EXPECT_EQ(credentialsHidden(text), text);
  }
}

TEST(Credentials, AreHiddenInsideOfALongerText) {
  EXPECT_EQ(credentialsHidden("analyze 'http://user:word@host/a'."), "analyze 'http://***@host/a'.");
  EXPECT_EQ(credentialsHidden(" \r\n http://user:word@host/"), " \r\n http://***@host/");
  EXPECT_EQ(credentialsHidden("/home/me/ http://user:word@host/"), "/home/me/ http://***@host/");
  EXPECT_EQ(credentialsHidden("http://a:b@c/d -> http://e:f@g/h, http://i/j@k"),
            "http://***@c/d -> http://***@g/h, http://i/j@k");
  EXPECT_EQ(credentialsHidden("http://h\nhttp://h:80\nhttp://a:b@c\n"), "http://h\nhttp://h:80\nhttp://***@c\n");
  EXPECT_EQ(credentialsHidden("http://h/?u=http://a:b@c/d"), "http://h/?u=http://***@c/d");
  EXPECT_EQ(credentialsHidden("http://a:b@c/http://d:e@f"), "http://***@c/http://***@f");
}

TEST(Credentials, AreHiddenInAUrlWithoutScheme) {
  EXPECT_EQ(credentialsHidden("//user:word@host/a"), "//***@host/a");
  EXPECT_EQ(credentialsHidden("Location: //user:word@host/a"), "Location: //***@host/a");
  EXPECT_EQ(credentialsHidden("href=\"//user:word@host/a\""), "href=\"//***@host/a\"");
}

TEST(Credentials, AreHiddenBehindMistypedSlashes) {
  for (const char* const slashes : {"/", "///", "////", "\\\\", "\\", "/\\"}) {
    const std::string begin = std::string("http:") + slashes;
    EXPECT_EQ(credentialsHidden(begin + "user:word@host/a"), begin + "***@host/a");
    EXPECT_EQ(credentialsHidden("HTTPS" + begin.substr(4) + "user:word@host/a"),
              "HTTPS" + begin.substr(4) + "***@host/a");
  }
}

/// Such a URL cannot be opened, and the error tells it.
TEST(Credentials, AreHiddenWhenSomebodyForgotToEscapeThem) {
  EXPECT_EQ(credentialsHidden("http://user:wo/rd@host/a"), "http://***@host/a");
  EXPECT_EQ(credentialsHidden("http://user:wo?r#d@host/a"), "http://***@host/a");
  EXPECT_EQ(credentialsHidden("http://user:12x/rd@host/a"), "http://***@host/a");
  EXPECT_EQ(credentialsHidden("http://user:a://b@host/a"), "http://***@host/a");
  EXPECT_EQ(credentialsHidden(R"(http:\a@http:\b:\c#d@host)"), R"(http:\***@host)") << "or another pass hides more";
}

/// A secret, somewhere in the user information of a URL of odd characters, is never seen.
TEST(Credentials, AreHiddenWhateverStandsAroundThem) {
  const std::string odd = "htp:/\\@?# []%'\"\n.a1\xff";
  std::mt19937 dice(7);
  const auto some = [&](const std::string& of, size_t most) {
    std::string text;
    for (size_t count = dice() % (most + 1); count > 0; --count) {
      text += of[dice() % of.size()];
    }
    return text;
  };
  const std::string inUserInformation = "htp:\\@ []%'\"\n.a1\xff";
  for (int round = 0; round < 20000; ++round) {
    const std::string url =
        "x://" + some(inUserInformation, 6) + "SECRET" + some(inUserInformation, 6) + "@" + some(odd, 9);
    const std::string text = some(odd, 9) + "http" + url.substr(1);
    for (const std::string& whole : {url, text}) {
      const std::string hidden = credentialsHidden(whole);
      ASSERT_EQ(hidden.find("SECRET"), std::string::npos) << whole;
      ASSERT_EQ(credentialsHidden(hidden), hidden) << whole;
    }
    const std::string noise = some(odd, 24);
    ASSERT_EQ(credentialsHidden(credentialsHidden(noise)), credentialsHidden(noise)) << noise;
  }
}

TEST(Credentials, AreInNothingThatIsShown) {
  EXPECT_EQ(displayable("http://us\ner:word@host/\x1b", true), "http://***@host/\\x1b");
}

TEST(Credentials, AreInNoJson) {
  JsonWriter json;
  json.object([&] {
    json.member("message", std::string("no http://user:word@host/"));
    json.fileName("uri", "http://user:w\xff@host/");
    json.fileName("uri", "http://user:word@host/\xff");
  });
  EXPECT_EQ(json.text(), R"({"message":"no http://***@host/","uri":"http://***@host/",)"
                         R"("path_b64":"aHR0cDovLyoqKkBob3N0L/8="})");
}

}  // namespace
}  // namespace quorin_command
