#include "item/redirect_target.h"

#include <gtest/gtest.h>

namespace quorin_command {
namespace {

/// The examples of RFC 3986, section 5.4, that concern what a server is asked.
TEST(RedirectTarget, IsResolvedAsTheStandardsExamplesAre) {
  const std::string base = "http://a/b/c/d;p?q";
  const std::pair<const char*, const char*> examples[] = {
      {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},    {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},          {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
      {";x", "http://a/b/c/;x"},     {"g;x", "http://a/b/c/g;x"},  {"g;x?y", "http://a/b/c/g;x?y"},
      {".", "http://a/b/c/"},        {"./", "http://a/b/c/"},      {"..", "http://a/b/"},
      {"../", "http://a/b/"},        {"../g", "http://a/b/g"},     {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},  {"/./g", "http://a/g"},       {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},     {"..g", "http://a/b/c/..g"},  {"./../g", "http://a/b/g"},
      {"g/./h", "http://a/b/c/g/h"}, {"g/../h", "http://a/b/c/h"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
  };
  for (const auto& [target, meant] : examples) {
    EXPECT_EQ(resolved(base, target), meant) << target;
  }
}

TEST(RedirectTarget, WithASchemeStaysAsItIs) {
  for (const char* const target :
       {"http://h/a/../b", "HTTPS://H", "mms://h/s", "file:/music/a.mp3", "vdr2://CARD/a", "g:h", "http:g"}) {
    EXPECT_EQ(resolved("http://a/b", target), target);
  }
}

TEST(RedirectTarget, OfTheSameItemIsTheItem) {
  EXPECT_EQ(resolved("http://a/b?q", ""), "http://a/b?q");
  EXPECT_EQ(resolved("http://a/b?q", "#part"), "http://a/b?q");
}

TEST(RedirectTarget, LosesTheFragmentWhenItIsRelative) {
  EXPECT_EQ(resolved("http://a/b/c", "d#part"), "http://a/b/d");
  EXPECT_EQ(resolved("http://a/b/c#part", "d"), "http://a/b/d");
  EXPECT_EQ(resolved("http://a/b/c", "http://h/d#part"), "http://h/d#part");
}

TEST(RedirectTarget, KeepsServerPortAndWhoIsAsking) {
  EXPECT_EQ(resolved("https://user:word@host:444/a/b", "c"), "https://user:word@host:444/a/c");
  EXPECT_EQ(resolved("https://user:p%40w%2Fd@host:444/a/b", "/c?d"), "https://user:p%40w%2Fd@host:444/c?d");
  EXPECT_EQ(resolved("http://[::1]:80/a", "c"), "http://[::1]:80/c");
}

TEST(RedirectTarget, OnAnotherHostOrPortDoesNotSayWhoIsAsking) {
  const std::string base = "https://user:word@host:444/a/b";
  for (const char* const rest : {"other/c", "other:444/c", "host/c", "host:445/c", "host:444/c", "me:mine@other/c"}) {
    EXPECT_EQ(resolved(base, std::string("//") + rest), std::string("https://") + rest);
    EXPECT_EQ(resolved(base, std::string("http://") + rest), std::string("http://") + rest);
  }
}

TEST(RedirectTarget, IsRepairedWhenItIsRelative) {
  EXPECT_EQ(resolved("http://a/b/", "my song.mp3"), "http://a/b/my%20song.mp3");
  EXPECT_EQ(resolved("http://a/b/", "\xe4|.mp3"), "http://a/b/%E4%7C.mp3");
}

TEST(RedirectTarget, OfAServerIsNeverAPathOfThisMachine) {
  EXPECT_EQ(resolved("http://h/a", "/etc/a\x01"), "http://h/etc/a%01");
  for (const char* const target : {"//h:x/a", "//[/a", "//h h/a"}) {
    EXPECT_FALSE(isLocal(resolved("http://h/a", target))) << target;
  }
  EXPECT_EQ(resolved("http://h:99999/list.m3u", "/etc/a"), "http:/etc/a");
}

TEST(RedirectTarget, OfAPathStaysAsItIs) { EXPECT_EQ(resolved("/music/list.m3u", "song.mp3"), "song.mp3"); }

TEST(RedirectTarget, IsLocalWhenItIsAPathAFileOrOnAMedium) {
  for (const char* const uri : {"/music/a.mp3", "a.mp3", "file:/a", "FILE:///a", "vdr2://CARD/a", "Vdr2:a", ""}) {
    EXPECT_TRUE(isLocal(uri)) << uri;
  }
  for (const char* const uri : {"http://h/a", "HTTPS://h/a", "mms://h/a", "filed://h/a", "vdr2x:a"}) {
    EXPECT_FALSE(isLocal(uri)) << uri;
  }
}

TEST(RedirectTarget, HasTheSameOriginWhenSchemeHostAndPortAreTheSame) {
  EXPECT_TRUE(haveSameOrigin("http://host/a", "HTTP://Host:80/b?c"));
  EXPECT_TRUE(haveSameOrigin("https://user:word@host/a", "https://host:443/"));
  EXPECT_FALSE(haveSameOrigin("http://host/a", "https://host/a"));
  EXPECT_FALSE(haveSameOrigin("https://host:444/a", "http://host:444/a"));
  EXPECT_FALSE(haveSameOrigin("http://host/a", "http://host:8080/a"));
  EXPECT_FALSE(haveSameOrigin("http://host/a", "http://host.org/a"));
  EXPECT_FALSE(haveSameOrigin("http://host/a", "http://host@other/a"));
  EXPECT_FALSE(haveSameOrigin("/music/a.mp3", "/music/a.mp3")) << "has no server at all";
}

TEST(RedirectTarget, IsNotToldWhoIsAsking) {
  EXPECT_EQ(withoutCredentials("X-A: 1\nauthorization: x\nX-B: 2\nCOOKIE: z\nX-Cookie: 3"),
            "X-A: 1\nX-B: 2\nX-Cookie: 3");
  EXPECT_EQ(withoutCredentials("Authorization: x"), "");
  EXPECT_EQ(withoutCredentials("X-A: 1\nProxy-Authorization: x"), "X-A: 1");
  EXPECT_EQ(withoutCredentials(""), "");
}

}  // namespace
}  // namespace quorin_command
