#pragma once

#include <cstdint>
#include <string_view>

namespace tamsor::date_reader {

// Where a look at an item has got to, for a reader made for tests that misbehaves on
// purpose at one of these points.
enum class Stage : std::uint8_t {
  kLook,  // before the item is looked at
  kRead,  // before a regular file is opened for its photo's date
};
using StageHook = void (*)(std::string_view path, Stage stage, int answersFd);

// Greets the program, then answers its questions (`platform/photo_date_protocol.h`) from
// `questionsFd` on `answersFd`, a few answers at a time and never holding one long, so
// that the program can tell when a reader stops answering. Returns 0 when the
// program closes its end, 1 when the answers cannot be written, 2 for a question that
// breaks the protocol. `landlockAbi` is what the greeting reports.
int Serve(int questionsFd, int answersFd, std::uint8_t landlockAbi, StageHook hook = nullptr);

}  // namespace tamsor::date_reader
