/*
 * Filters log lines by category and level and writes those that pass to a descriptor. One
 * process-wide state holds the parsed setting and the descriptor; it is built on first use from
 * TAMSOR_LOG, and every public function takes its mutex before touching it. Log keeps that mutex
 * through the write, so neither setting nor descriptor can change halfway through a line.
 */
#include "platform/log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tamsor::platform {
namespace {

struct Setting {
  LogLevel all = LogLevel::kWarning;
  std::vector<std::pair<std::string, LogLevel>> categories;
};

// Leaves `level` untouched when the word is unknown, so callers may read it only after true.
bool LevelNamed(std::string_view word, LogLevel& level) {
  static constexpr std::pair<std::string_view, LogLevel> kNames[] = {
      {"debug", LogLevel::kDebug},
      {"info", LogLevel::kInfo},
      {"warning", LogLevel::kWarning},
      {"error", LogLevel::kError},
  };
  for (const auto& [name, named] : kNames) {
    if (word == name) {
      level = named;
      return true;
    }
  }
  return false;
}

// Starts from the defaults and cuts off one comma-separated word per turn. "warning,journal=debug"
// sets `all` to kWarning, then adds the pair journal and kDebug. A word with nothing before its
// equals sign is skipped, like one with an unknown level.
Setting Parse(std::string_view text) {
  Setting setting;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    LogLevel level;
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      if (LevelNamed(word, level))
        setting.all = level;
    } else if (equals > 0 && LevelNamed(word.substr(equals + 1), level)) {
      setting.categories.emplace_back(std::string(word.substr(0, equals)), level);
    }
  }
  return setting;
}

struct State {
  std::mutex mutex;
  Setting setting;
  int fd = STDERR_FILENO;
};

State& TheState() {
  static State* state = [] {
    auto* made = new State;  // never destroyed: threads may log while the process ends
    if (const char* text = std::getenv("TAMSOR_LOG"))
      made->setting = Parse(text);
    return made;
  }();
  return *state;
}

// The caller must hold the state's mutex. The scan does not stop at the first match, so of
// "journal=debug,journal=error" the later pair decides; a category's own level replaces `all` even
// where it is lower.
bool EnabledLocked(const Setting& setting, std::string_view category, LogLevel level) {
  LogLevel least = setting.all;
  for (const auto& [name, named] : setting.categories) {
    if (name == category)
      least = named;
  }
  return level >= least;
}

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kDebug:
      return "debug";
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  return "?";
}

}  // namespace

bool LogEnabled(std::string_view category, LogLevel level) {
  State& state = TheState();
  const std::lock_guard lock(state.mutex);
  return EnabledLocked(state.setting, category, level);
}

void Log(std::string_view category, LogLevel level, std::string_view message) {
  State& state = TheState();
  const std::lock_guard lock(state.mutex);
  if (!EnabledLocked(state.setting, category, level))
    return;
  std::string line = "tamsor: ";
  line.append(LevelName(level)).append(" ").append(category).append(": ").append(message);
  line.push_back('\n');
  // Errors here are not reported: there is nowhere left to report them.
  const int saved = errno;
  // A write may take only part of the line, so the rest is offered again. An interrupted write is
  // retried; any other failure drops what is left.
  std::string_view left = line;
  while (!left.empty()) {
    const ssize_t written = ::write(state.fd, left.data(), left.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      break;
    left.remove_prefix(static_cast<std::size_t>(written));
  }
  errno = saved;
}

void SetLogSetting(std::string_view setting) {
  State& state = TheState();
  const std::lock_guard lock(state.mutex);
  state.setting = Parse(setting);
}

void SetLogDescriptor(int fd) {
  State& state = TheState();
  const std::lock_guard lock(state.mutex);
  state.fd = fd;
}

}  // namespace tamsor::platform
