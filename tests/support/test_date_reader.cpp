// A photo date reader for the tests: it reads and answers as the real one does (the
// same code, without the confinement), but misbehaves on purpose on a path whose name
// says so, to stand for what a hostile file or a stalled mount does to a reader:
//   delay-<ms>-...   waits that many milliseconds before reading the photo (a slow disk)
//   stall-look...    waits forever before looking at the item (a look on a stalled mount)
//   stall-read...    waits forever before reading the photo (a read on a stalled mount)
//   crash...         dies (SIGABRT) before reading the photo
//   garbage-length.. writes a message longer than any answer, then answers on as usual
//   garbage-kind...  writes a message of a kind that does not exist, then answers on
//   garbage-date...  answers with a date that is not one
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "date_reader/serve.h"
#include "platform/photo_date_protocol.h"

namespace {

using tamsor::date_reader::Stage;

bool Named(std::string_view path, std::string_view start) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.starts_with(start);
}

void Write(int fd, const std::string& bytes) {
  (void)!::write(fd, bytes.data(), bytes.size());
}

void Misbehave(std::string_view path, Stage stage, int answersFd) {
  if (stage == Stage::kLook && Named(path, "stall-look")) {
    while (true)
      ::pause();
  }
  if (stage != Stage::kRead)
    return;
  if (Named(path, "delay-")) {
    const std::size_t at = path.rfind("delay-") + 6;
    const std::chrono::milliseconds delay(std::stoi(std::string(path.substr(at))));
    std::this_thread::sleep_for(delay);
  }
  if (Named(path, "stall-read")) {
    while (true)
      ::pause();
  }
  if (Named(path, "crash")) {
    ::prctl(PR_SET_DUMPABLE, 0);  // no core file of a crash made on purpose
    std::abort();
  }
  if (Named(path, "garbage-length"))
    Write(answersFd, std::string("\xFF\xFF\xFF\x7F\x03", 5));
  if (Named(path, "garbage-kind"))
    Write(answersFd, std::string("\x09\x00\x00\x00\x09", 5) + std::string(8, '\0'));
  if (Named(path, "garbage-date")) {
    std::string answer;
    tamsor::platform::photo_protocol::AppendTaken(answer, 0, "2019:13:45 99:99:99");
    Write(answersFd, answer);
    while (true)
      ::pause();
  }
}

}  // namespace

int main() {
  return tamsor::date_reader::Serve(STDIN_FILENO, STDOUT_FILENO, 0, &Misbehave);
}
