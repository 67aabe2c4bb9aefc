#include "core/file_list.h"

#include "core/apply_record.h"

namespace tamsor {

std::string FileCountText(std::size_t rowCount) {
  std::string text(kFileCountPrefix);
  text += std::to_string(rowCount);
  return text;
}

std::size_t ApplyRecord::DoneCount() const {
  std::size_t done = 0;
  for (const ApplyStep& step : steps)
    done += step.result == 0;
  return done;
}

}  // namespace tamsor
