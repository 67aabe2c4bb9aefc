#pragma once

#include <cstdint>
#include <string_view>

#include "platform/item_identity.h"

namespace tamsor {

// A number for the name `name` in the folder `folder`, the same for every spelling of
// it that differs in the case of ASCII letters: two steps whose names get one number
// may name one entry where case is ignored, and the second is checked only after the
// first is taken. Numbers of different names may meet now and then; that only ends a
// batch early.
std::uint64_t NameKey(const platform::ItemIdentity& folder, std::string_view name);

// Whether two sets hold an element in common.
template <typename Set>
bool ShareAny(const Set& a, const Set& b) {
  const Set& smaller = a.size() <= b.size() ? a : b;
  const Set& larger = a.size() <= b.size() ? b : a;
  for (const auto& element : smaller) {
    if (larger.contains(element))
      return true;
  }
  return false;
}

}  // namespace tamsor
