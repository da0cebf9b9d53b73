#include "cover/picture_file.h"

#include <gtest/gtest.h>

namespace quorin_command {
namespace {

TEST(PictureName, IsTheLastPartOfThePath) {
  EXPECT_EQ(pictureName("/music/01 Opening.mp3"), "01 Opening");
  EXPECT_EQ(pictureName("http://host/a/my%20song.mp3?x=/y#z"), "my song");
}

TEST(PictureName, OfAUrlWithoutAPathTellsNeitherItsHostNorItsUser) {
  for (const char* const url : {"http://user:word@host", "http://user:word@host?a/b", "http://user:word@host/",
                                "http:", "http://user:word@host/a/", "http://user:a/b@host"}) {
    EXPECT_EQ(pictureName(url), "cover") << url;
  }
}

TEST(PictureName, DoesNotTellTheUserOfAUrlInThePath) {
  EXPECT_EQ(pictureName("http://host/http://user:word@inner.mp3"), "***@inner");
  EXPECT_EQ(pictureName("http://host/c@t.mp3"), "c@t");
}

}  // namespace
}  // namespace quorin_command
