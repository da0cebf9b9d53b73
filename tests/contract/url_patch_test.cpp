#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "md/url.h"
#include "support/url_parts.h"

namespace {

using namespace std::string_literals;
using md::urlPatch;
using namespace quorin_test;

constexpr int generatedStrings = 40000;

std::string escape(Generator& draw) { return "%" + draw.characters("0123456789abcdefABCDEF", 2, 2); }

/// Characters of path, query or fragment, with escapes among them.
std::string wellFormedPart(Generator& draw, const std::string& alsoAllowed) {
  const std::string allowed = unreserved + subDelimiters + ":@/" + alsoAllowed;
  std::string text;
  for (size_t i = draw.below(20); i > 0; --i) {
    text += draw.chance(15) ? escape(draw) : draw.characters(allowed, 1, 1);
  }
  return text;
}

std::string wellFormedUrl(Generator& draw) {
  std::string text = draw.oneOf(allSchemes) + "://" + soundAuthority(draw, true);
  text += draw.chance(80) ? "/" + wellFormedPart(draw, "") : "";
  text += draw.chance(50) ? "?" + wellFormedPart(draw, "?") : "";
  text += draw.chance(30) ? "#" + wellFormedPart(draw, "?") : "";
  return text;
}

/// Anything, but often close to a URL.
std::string anyText(Generator& draw) {
  static const std::vector<std::string> starts = {"http",  "HTTPS", "Mms",  "mmsh",  "rtsp", "RTP",
                                                  "httpx", "ftp",   "file", " http", "",     "\t\r\nhttp"};
  static const std::vector<std::string> separators = {"://", "://", "://", "://", ":/", ":", "//", ""};
  static const std::vector<std::string> pieces = {
      "/",  "?",    "#",    "@",        ":", "[", "]",    "%",   "%4",      "%41", "%zz", "%aF",  " ",    "\t", "\r\n",
      "\\", "\x7F", "\x80", "\xC3\xA4", "A", "b", "0",    "\0"s, "..",      ";",   "=",   "&",    "'",    "\"", "<",
      ">",  "^",    "`",    "{",        "|", "}", "HOST", "://", "http://", "~",   "*",   "\x01", "\xFF", "+",  "!"};
  std::string text = draw.oneOf(starts) + draw.oneOf(separators) + draw.someOf(pieces, 16);
  if (draw.chance(20)) {
    text.insert(draw.below(text.size() + 1), 1, draw.byte());
  }
  return text;
}

TEST(UrlPatch, RepairsWhatMayNotStandThere) {
  const struct {
    std::string url;
    std::string repaired;
  } cases[] = {
      {"http://h/a b.mp3", "http://h/a%20b.mp3"},
      {"http://h/\xC3\xA4.mp3", "http://h/%C3%A4.mp3"},
      {"http://h/x?y=a|b", "http://h/x?y=a%7Cb"},
      {"http://h/100%", "http://h/100%25"},
      {"http://h/%4", "http://h/%254"},
      {"http://h/%%41", "http://h/%25%41"},
      {"http://h/%4g%", "http://h/%254g%25"},
      {"http://h/%A\x80", "http://h/%25A%80"},
      {"http://h/a[b].mp3", "http://h/a%5Bb%5D.mp3"},
      {"http://h/?a[b]", "http://h/?a%5Bb%5D"},
      {"http://h/{id}^`<>\"\\", "http://h/%7Bid%7D%5E%60%3C%3E%22%5C"},
      {"http://h/a\\b?c\\d#e\\f", "http://h/a%5Cb?c%5Cd#e%5Cf"},
      {"http://h/x#a#b##", "http://h/x#a%23b%23%23"},
      {"http://h#a#?b", "http://h#a%23?b"},
      {"http://h/\x7F\x1F\x01", "http://h/%7F%1F%01"},
      {"http://h/a\0b"s, "http://h/a%00b"},
      {"http://h/a\r\nb\tc", "http://h/a%0D%0Ab%09c"},
      {"http://h?a b", "http://h?a%20b"},
      {"http://h/\xFF\x80", "http://h/%FF%80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlPatch(c.url), c.repaired);
  }
}

TEST(UrlPatch, SchemeAndHostBecomeLowerCase) {
  const struct {
    const char* url;
    const char* repaired;
  } cases[] = {
      {"HTTP://Example/Path", "http://example/Path"},
      {"hTTps://EXAMPLE.org", "https://example.org"},
      {"MMS://H/A", "mms://h/A"},
      {"MMSH://H/A", "mmsh://h/A"},
      {"RTSP://H/A", "rtsp://h/A"},
      {"Rtp://H/A", "rtp://h/A"},
      {"HTTP://", "http://"},
      {"http://User:PassWord@HOST:80/A", "http://User:PassWord@host:80/A"},
      {"http://Us@ER:P@ss@HOST/A", "http://Us@ER:P@ss@host/A"},
      {"http://HOST?Q=A@B", "http://host?Q=A@B"},
      {"http://HOST#F@G", "http://host#F@G"},
      {"http://[FE80::AB]:8080/X", "http://[fe80::ab]:8080/X"},
      {"http://User@[FE80::AB", "http://User@[fe80::ab"},
      {"http://HOST:PORT/X", "http://host:PORT/X"},
      {"http://H\xC3\x84.ORG/", "http://h\xC3\x84.org/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlPatch(c.url), c.repaired);
  }
}

TEST(UrlPatch, BlanksAtBothEndsGo) {
  EXPECT_EQ(urlPatch(" \t\r\nhttp://h/a\r\n\t "), "http://h/a");
  EXPECT_EQ(urlPatch("http://h/a b \n"), "http://h/a%20b");
  EXPECT_EQ(urlPatch("http://h \n"), "http://h");
  EXPECT_EQ(urlPatch(" http://  "), "http://");
  EXPECT_EQ(urlPatch("http://h/a\v"), "http://h/a%0B") << "no blank, tab or line end";
  EXPECT_EQ(urlPatch("http://h/a\n\0"s), "http://h/a%0A%00");
}

TEST(UrlPatch, TheAuthorityIsOtherwiseLeftAlone) {
  for (const std::string url :
       {"http://a b/", "http:// h", "http://us er:p|w@h/", "http://h\\path/x", "http://%zz@h%/x",
        "http://\xC3\xA4\x01/x", "http://h:99999/", "http://[::1", "http://@/", "http://h:/x"}) {
    EXPECT_EQ(urlPatch(url), url);
  }
}

TEST(UrlPatch, AWellFormedUrlIsLeftAlone) {
  for (const std::string url :
       {"http://h", "http://h?x=1", "http://h/x?", "http://h/x#", "http://h:/x", "http:///x", "http://",
        "http://h:80/x", "http://h/a/../b/./c", "http://h/%7euser%2f%C3%a4", "http://h/-._~!$&'()*+,;=:@",
        "http://h/?a?b/c#d?e/f", "http://[::1]/x", "http://0x7f.1/x", "https://u:p@h/", "rtp://239.0.0.1:5004",
        "http://h//a//", "http://h/#"}) {
    EXPECT_EQ(urlPatch(url), url);
  }
}

TEST(UrlPatch, AnyOtherTextComesBackByteForByte) {
  for (const std::string& text : {""s,
                                  " "s,
                                  " \r\n"s,
                                  "httpfoo"s,
                                  "http:/x"s,
                                  "http:x"s,
                                  "HTTP"s,
                                  "http:"s,
                                  "http//x"s,
                                  " HTTP:/X Y "s,
                                  "ftp://H/a b"s,
                                  " FILE:///A b "s,
                                  "vdr2://U/a b"s,
                                  "/a b"s,
                                  "shttp://H/ "s,
                                  "httpss://H"s,
                                  "://H"s,
                                  "\vhttp://H/"s,
                                  "\0http://H/"s,
                                  "x http://H/a b"s,
                                  "h ttp://H"s,
                                  "http ://H"s,
                                  "rtmp://H/"s,
                                  "mmst://H/"s}) {
    EXPECT_EQ(urlPatch(text), text);
  }
}

TEST(UrlPatch, RepairingTwiceChangesNoMore) {
  Generator draw(1);
  for (int i = 0; i < generatedStrings; ++i) {
    const std::string text = anyText(draw);
    const std::string once = urlPatch(text);
    ASSERT_EQ(urlPatch(once), once) << testing::PrintToString(text);
  }
}

/// Whether `text` consists of what RFC 3986 lets stand in path, query and fragment, with at most one "#".
bool isWellFormedBehindTheAuthority(const std::string& text) {
  const std::string allowed = unreserved + subDelimiters + ":@/?#%";
  for (size_t i = 0; i < text.size(); ++i) {
    const bool isBrokenEscape =
        text[i] == '%' && (i + 2 >= text.size() || isxdigit(static_cast<unsigned char>(text[i + 1])) == 0 ||
                           isxdigit(static_cast<unsigned char>(text[i + 2])) == 0);
    if (allowed.find(text[i]) == std::string::npos || isBrokenEscape) {
      return false;
    }
  }
  return std::count(text.begin(), text.end(), '#') <= 1;
}

TEST(UrlPatch, WhateverFollowsTheAuthorityComesOutWellFormed) {
  Generator draw(2);
  for (int i = 0; i < generatedStrings; ++i) {
    std::string rest(1, "/?#"[draw.below(3)]);
    for (size_t length = draw.below(24); length > 0; --length) {
      rest += draw.chance(30) ? '%' : draw.byte();
    }
    const std::string start = "http://h";
    const std::string repaired = urlPatch(start + rest);
    ASSERT_EQ(repaired.substr(0, start.size()), start);
    ASSERT_TRUE(isWellFormedBehindTheAuthority(repaired.substr(start.size()))) << testing::PrintToString(rest);
  }
}

TEST(UrlPatch, GeneratedWellFormedUrlsAreLeftAlone) {
  Generator draw(3);
  for (int i = 0; i < generatedStrings; ++i) {
    const std::string url = wellFormedUrl(draw);
    ASSERT_EQ(urlPatch(url), url);
  }
}

TEST(UrlPatch, ALongTextIsDoneInOneGo) {
  const std::string blanks(1 << 20, ' ');
  EXPECT_EQ(urlPatch(blanks), blanks);
  EXPECT_EQ(urlPatch(blanks + "http://h/" + blanks + "x").size(), 9 + 3 * blanks.size() + 1);
}

}  // namespace
