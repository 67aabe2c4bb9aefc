#pragma once

#include <string_view>

namespace tamsor::platform {

// The engine's own log: one line per event on the error stream, for failures that
// have no row, status text or dialog to show them (a worker that threw, a journal that
// could no longer be written). Without Qt, so that a program without a window logs
// the same way.
//
// Lines below warnings are left out unless TAMSOR_LOG asks for more: a level for
// every category ("debug"), or category=level pairs ("journal=debug,operation=info"),
// or both ("warning,journal=debug"). An unknown word is passed over.
enum class LogLevel { kDebug, kInfo, kWarning, kError };

// Whether a line of `category` at `level` would be written.
bool LogEnabled(std::string_view category, LogLevel level);

// "tamsor: <level> <category>: <message>", written in one call so that lines of
// several threads do not interleave.
void Log(std::string_view category, LogLevel level, std::string_view message);

// Reads the setting again from `setting` (as TAMSOR_LOG would hold it), where the
// environment gives it once per process; and where the lines go, an open descriptor
// (the error stream unless told otherwise). For tests.
void SetLogSetting(std::string_view setting);
void SetLogDescriptor(int fd);

}  // namespace tamsor::platform
