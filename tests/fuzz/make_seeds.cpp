// make_seeds DIR: writes what the fuzzers begin with, a folder per harness.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/fault_samples.h"
#include "fuzzed_item.h"
#include "support/bytes.h"
#include "support/flac_builder.h"
#include "support/icy_stream.h"
#include "support/id3_bytes.h"
#include "support/mpeg_bytes.h"
#include "support/wav_builder.h"

namespace {

using namespace quorin_test;

std::filesystem::path folder;

/// Of an input that a fuzzer is given; see run.sh.
constexpr size_t longest = 4096;  // bytes

void write(const std::string& harness, const std::string& name, const Bytes& input) {
  if (input.size() > longest) {
    throw std::length_error(harness + '/' + name + " would be cut, and its last bytes tell what it is");
  }
  const std::filesystem::path path = folder / harness / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

/// `value` as FuzzInput::number takes it from the end.
Bytes number(uint64_t value, unsigned count) { return littleEndian(value, count); }

/// An input of FuzzedItem; its parts are taken from the end, so the last of them stands first.
Bytes item(const Bytes& bytes, const std::deque<std::string>& header, bool live, const Bytes& hole = {}) {
  std::string lines;
  for (const std::string& line : header) {
    lines += line;
  }
  const unsigned parts = (live ? FuzzedItem::NotSeekable | FuzzedItem::SizeUnknown : 0U) |
                         (lines.empty() ? 0U : FuzzedItem::Header) | (hole.empty() ? 0U : FuzzedItem::Hole);
  const Bytes told = lines.empty() ? Bytes() : concat({text(lines), number(lines.size(), 2)});
  return concat({bytes, hole, told, number(parts, 1)});
}

/// `count` zeros between two parts, without the zeros.
Bytes around(const Bytes& before, size_t count, const Bytes& behind) {
  return item(concat({before, behind}), {}, false, concat({number(before.size(), 3), number(count, 3)}));
}

/// The item of a sample, a hole in the place of what lies in the middle of a long one.
Bytes itemOf(const FaultSample& sample) {
  constexpr size_t begin = 3000;  // bytes that are kept: short inputs are what a fuzzer is quick with
  constexpr size_t end = 300;
  if (sample.bytes.size() <= begin + end) {
    return item(sample.bytes, sample.header, sample.live);
  }
  const size_t length = sample.bytes.size() - begin - end;
  const Bytes ends =
      concat({head(sample.bytes, begin), slice(sample.bytes, static_cast<long long>(begin + length), end)});
  return item(ends, sample.header, sample.live, concat({number(begin, 3), number(length, 3)}));
}

void writeSamples() {
  for (const FaultSample& sample : faultSamples()) {
    const std::string format = sample.name.substr(0, sample.name.find('_'));
    const Bytes input = itemOf(sample);
    write("analyze", sample.name, input);
    if (sample.header.empty()) {
      write("sources", sample.name, input);
    }
    for (const char* const known : {"mp3", "adts", "flac", "wav"}) {
      if (format == known) {
        write(std::string("analyzer_") + known, sample.name, input);
      }
    }
    if (format == "dlna") {
      write("analyzer_dlna_pcm", sample.name, input);
    }
    if (sample.name.find("_tag") != std::string::npos) {
      write("id3v2", sample.name, input);
    }
  }
}

/// Covers beyond the cache: what lies in them is a hole.
void writeLargeItems() {
  constexpr size_t cover = 70000;
  const Bytes whole = Id3v2Tag().around(concat({id3v2Picture(3, filler(cover)), id3v2Picture(3, noise(20))}));
  const auto begin = std::search_n(whole.begin(), whole.end(), static_cast<int>(cover), 0) - whole.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(cover);
  const Bytes input = around(Bytes(whole.begin(), whole.begin() + begin), cover,
                             concat({Bytes(whole.begin() + end, whole.end()), mpegFrames(5), id3v1Tag()}));
  for (const char* const harness : {"analyze", "analyzer_mp3", "id3v2", "sources"}) {
    write(harness, "mp3_large_cover", input);
  }
  const Bytes beginOfFlac = flacMetadata({flacStreaminfo(), flacPadding(cover), {FlacVorbisComment, noise(50)}});
  const auto hole = std::search_n(beginOfFlac.begin(), beginOfFlac.end(), static_cast<int>(cover), 0);
  const Bytes flac = around(Bytes(beginOfFlac.begin(), hole), cover,
                            concat({Bytes(hole + static_cast<std::ptrdiff_t>(cover), beginOfFlac.end()), noise(200)}));
  for (const char* const harness : {"analyze", "analyzer_flac", "sources"}) {
    write(harness, "flac_large_padding", flac);
  }
}

void writePlaylists() {
  const std::array<std::string, 12> lists = {
      "#EXTM3U\r\n#EXTINF:9,A\r\nhttp://h/a.mp3\r\n",
      "#EXTM3U\n#EXTINF:9,A\n\nhttp://h/a.mp3\n",
      "#EXTM3U\nrtsp://h/a.mp3\r\n",
      "<asx version=\"3.0\"><title>t</title><entry><ref href=\"http://h/s\"/></entry></asx>",
      "<ASX><EntryRef HREF=\"http://h/list.asx\"/></ASX>",
      "<asx><entry><ref href='http://h/s'/></entry></asx>",
      "[Reference]\r\nRef1=http://h/s?MSWMExt=.asf\r\nRef2=http://h/t\r\n",
      "<Contents><ContentURL type=\"a\">http://h/s</ContentURL></Contents>",
      "<?xml?><Contents></Contents>",
      "http://h/\r\nhttp://i/\r\n",
      "MMSH://h/\n",
      "vdr2://01234567/a b.mp3",
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    write("playlists", "list_" + std::to_string(i), text(lists[i]));
  }
}

void writeHeadersAndUrls() {
  const std::array<std::string, 4> headers = {
      "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 1000\r\n\r\n",
      "HTTP/1.1 302 Found\r\nLocation: http://h/there\r\n\r\n",
      "ICY 200 OK\r\nicy-br: 128,128\r\nicy-metaint:16000\r\ncontent-type:audio/aacp\r\n\r\n",
      "HTTP/1.0 200 OK\ncontent-type\t: audio/L16;rate=44100;channels=2\nContent-Location: /x\n\n",
  };
  for (size_t i = 0; i < headers.size(); ++i) {
    write("http_header", "header_" + std::to_string(i), text(headers[i]));
  }
  const std::array<std::string, 9> urls = {
      "http://host/path?query#fragment",
      " HTTP://User:Pass@HOST:80/a b/\xc3\xa4%41%zz?x=[1]#a#b\r\n",
      "mms://[2001:DB8::1]:80/{a}|^`\\",
      "rtp://host",
      "file:///a b",
      "vdr2://01234567/a b",
      "httpx://host/a b",
      "https://a@b@c?d",
      "http:/host/a b",
  };
  for (size_t i = 0; i < urls.size(); ++i) {
    write("url_patch", "url_" + std::to_string(i), text(urls[i]));
  }
}

void writeStreams() {
  const Bytes stream = icyStream(noise(500), 100, {"StreamTitle='One';", "", "StreamTitle='Two';"});
  write("icy", "titles", concat({stream, number(99, 2)}));
  write("icy", "titles_in_pieces", concat({stream, repeat(number(6, 1), 90), number(99, 2)}));
  write("icy", "every_byte", concat({icyStream(noise(20), 1, {"a", "", "b"}), number(0, 2)}));
  const Bytes sync = {0xff, 0xe0, 0xff, 0xe0};
  const Bytes scan = concat({{0xe0, 0xe0, 0xff}, number(0, 1)});
  for (const unsigned limit : {5U, 2048U, 70000U}) {
    const Bytes where = concat({number(0, 2), number(0, 3), number(limit, 3), number(0, 2), scan});
    write("cache_scan", "limit_" + std::to_string(limit), concat({noise(2000), sync, noise(10), number(0, 1), where}));
  }
}

/// Texts in every encoding, headers; then the room that there is for the text.
void writeFields() {
  const std::array<std::string, 7> fields = {
      std::string("\0M\xfcnchen", 8),        std::string("\1\xff\xfeM\0\xfc\0", 7),
      std::string("\2\0M\xd8\x3d\xde\0", 7), std::string("\3M\xc3\xbcnchen\0more"),
      std::string("\x1fjust copied"),        std::string("ID3\4\0\x50\0\0\2\1", 10),
      std::string("\xff\xfb\x90\0", 4),
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    write("text_fields", "field_" + std::to_string(i), concat({text(fields[i]), number(i == 3 ? 6 : 60, 1)}));
  }
}

/// Answers of a server, form feeds between them; then where to jump, and behind which the connection stays open.
void writeResponses() {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n";
  const std::string part = "HTTP/1.1 206 Partial Content\r\nETag: \"1\"\r\nContent-Range: bytes ";
  const std::string audio(200, 'x');
  const std::array<std::string, 10> responses = {
      ok + "Content-Length: 200\r\n\r\n" + audio,
      ok + "\r\n" + audio,
      ok + "Transfer-Encoding: chunked\r\n\r\n64\r\n" + audio.substr(0, 100) + "\r\n0\r\n\r\n",
      part + "0-199/400\r\nContent-Length: 200\r\n\r\n" + audio + '\f' + part +
          "200-399/400\r\nContent-Length: 200\r\n\r\n" + audio,
      part + "0-199/*\r\nContent-Length: 200\r\nAccept-Ranges: bytes\r\n\r\n" + audio,
      "ICY 200 OK\r\nicy-metaint: 50\r\nicy-br:128\r\nContent-Type: audio/aacp\r\n\r\n" + audio,
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.0 404 Not Found\r\n\r\n",
      "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */0\r\nContent-Length: 0\r\n\r\n",
      ok + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08",
  };
  for (size_t i = 0; i < responses.size(); ++i) {
    write("http_response", "response_" + std::to_string(i), concat({text(responses[i]), number(250, 3), number(1, 2)}));
  }
}

}  // namespace

int main(int count, char** arguments) {
  if (count != 2) {
    std::fprintf(stderr, "make_seeds DIR\n");
    return 2;
  }
  folder = arguments[1];
  writeSamples();
  writeLargeItems();
  writePlaylists();
  writeHeadersAndUrls();
  writeStreams();
  writeFields();
  writeResponses();
  return 0;
}
