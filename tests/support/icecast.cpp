#include "support/icecast.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/loopback.h"

namespace quorin_test {

namespace {

constexpr char configuration[] = R"(<icecast>
  <limits><clients>50</clients><sources>4</sources><burst-size>65535</burst-size></limits>
  <authentication><source-password>hackme</source-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>@PORT@</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <mount type="normal"><mount-name>/station</mount-name><charset>UTF-8</charset>
    <mp3-metadata-interval>@INTERVAL@</mp3-metadata-interval></mount>
  <fileserve>0</fileserve>
  <paths><basedir>@DIR@</basedir><logdir>@DIR@</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
</icecast>
)";

constexpr char credentials[] = "Authorization: Basic c291cmNlOmhhY2ttZQ==\r\n";  // source:hackme
constexpr std::chrono::milliseconds feedInterval(20);
constexpr size_t feedPiece = 4096;  // 200 KiB/s: much faster than it plays, so that tests need not wait
constexpr std::chrono::seconds patience(3);
constexpr int attempts = 6;

std::string filledIn(std::string text, const std::string& mark, const std::string& value) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace

Icecast::Icecast(const Bytes& bytes, const std::string& contentType, Bitrate bitrate) {
  // Icecast makes a line of each way in which the station tells it.
  std::string lines = bitrate == UNSAID ? "" : "Ice-Bitrate: 128\r\n";
  lines += bitrate == SAID_TWICE ? "Ice-Audio-Info: bitrate=128;samplerate=44100;channels=2\r\n" : "";
  const std::string hello =
      request("PUT", "/station",
              "Content-Type: " + contentType + "\r\n" + lines + "Ice-Name: Test station\r\nIce-Public: 0\r\n");
  // On a busy machine Icecast now and then hangs while its threads start, and then never answers anybody.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    start(hello, bytes);
    if (plays()) {
      return;
    }
    stop();
  }
  throw std::runtime_error("the station does not play");
}

Icecast::~Icecast() { stop(); }

void Icecast::start(const std::string& hello, const Bytes& bytes) {
  port_ = freePort();
  std::string text = filledIn(configuration, "@PORT@", std::to_string(port_));
  text = filledIn(text, "@INTERVAL@", std::to_string(metadataInterval));
  text = filledIn(text, "@DIR@", folder_.path());
  const std::string path = folder_.write("icecast.xml", text);
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"icecast2", "-c", path}, folder_ / "output");
  waitForListener(port_, *process_);
  ending_ = false;
  feeder_ = std::thread([this, hello, bytes] { feed(hello, bytes); });
}

void Icecast::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  ended_.notify_all();
  if (process_) {
    process_->endNow();  // before the feeder, who may be waiting for an answer; asked to end it would take 1.5 s
  }
  if (feeder_.joinable()) {
    feeder_.join();
  }
}

std::string Icecast::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/station"; }

void Icecast::setTitle(const std::string& title) const {
  askServer(port_, request("GET", "/admin/metadata?mount=/station&mode=updinfo&charset=UTF-8&song=" + title, ""));
}

std::string Icecast::request(const std::string& method, const std::string& path, const std::string& extraLines) const {
  return method + ' ' + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + credentials + extraLines + "\r\n";
}

void Icecast::feed(const std::string& hello, const Bytes& bytes) {
  const int connection = connectToLoopback(port_);
  char answer[256];
  bool open = connection >= 0 && sendAll(connection, hello) && recv(connection, answer, sizeof answer, 0) > 0;
  size_t at = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (open && !ending_) {
    std::string piece;
    while (piece.size() < feedPiece) {
      piece += static_cast<char>(bytes[at]);
      at = (at + 1) % bytes.size();
    }
    lock.unlock();
    open = sendAll(connection, piece);
    lock.lock();
    ended_.wait_for(lock, feedInterval, [this] { return ending_; });
  }
  close(connection);
}

bool Icecast::plays() const {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (askServer(port_, "GET /station HTTP/1.0\r\n\r\n", 1).find(" 200 ") == std::string::npos) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace quorin_test
