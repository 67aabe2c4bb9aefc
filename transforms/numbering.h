#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsor {

// "%d_" in front of the name: the row's place in the list, counted from 1.
std::string NumberedName(std::size_t number, std::string_view name);

}  // namespace tamsor
