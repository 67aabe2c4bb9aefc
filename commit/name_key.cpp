/*
 * Folds a folder's identity, then each byte of the name in lower case, into one hash.
 */
#include "commit/name_key.h"

#include "platform/ascii.h"

namespace tamsor {

std::uint64_t NameKey(const platform::ItemIdentity& folder, std::string_view name) {
  std::uint64_t key = platform::MixBits(folder.inode ^ platform::MixBits(folder.device));
  for (const char c : name) {
    const char lower = platform::LowerAscii(c);
    // Without the cast, a byte above 127 could sign-extend into the key's high bits.
    key = (key ^ static_cast<unsigned char>(lower)) * 0x100000001b3u;
  }
  return platform::MixBits(key);
}

}  // namespace tamsor
