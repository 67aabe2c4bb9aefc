#include "core/file_list.h"

namespace tamsor {

std::string FileCountText(std::size_t rowCount) {
  std::string text(kFileCountPrefix);
  text += std::to_string(rowCount);
  return text;
}

}  // namespace tamsor
