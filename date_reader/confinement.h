#pragma once

#include <cstdint>

namespace tamsor::date_reader {

// The most address space the reader may hold: far more than reading any photo's
// metadata takes, far less than a hostile file could make the library ask for.
inline constexpr std::uint64_t kMostMemory = std::uint64_t{512} << 20;

// What the confinement holds in this process once it is in place.
struct Confinement {
  bool memoryLimited = false;  // not in sanitizer builds, whose shadow memory needs terabytes
  int landlockAbi = 0;         // 0: the kernel has no Landlock; the system call filter holds
};

// The steps, in the order `Confine` takes them; each is its own function so that the
// reader's self-check can try what is refused after each.

// Closes every descriptor but the standard three, dies with the program that started
// it, dumps no core (a core file would be a write the filter cannot see), and takes the
// memory limit and no room for new files or descriptors. False when a step fails.
bool LimitResources(Confinement& confinement);

// No set-user-ID program or file capability can give this process or its children
// more rights: the kernel asks for this before Landlock or a filter is taken up.
bool RefuseNewPrivileges();

// Landlock: reading files and folders anywhere, nothing else on any file system (no
// writing, making, removing, renaming, truncating or executing), and no TCP where the
// kernel's Landlock knows it. True and an ABI of 0 where the kernel has no Landlock;
// false when it has one but the rules cannot be put in place.
bool RestrictFileSystem(Confinement& confinement);

// The system call filter (seccomp): what reading files and answering needs, with files
// opened only for reading and writes only to `answersFd` (and, in sanitizer builds, to
// the error stream, for the sanitizer's reports); every other call fails with EPERM,
// sockets and new processes among them.
bool FilterSystemCalls(int answersFd);

// All of the above, in order: false if any fails, and then nothing may be read.
bool Confine(int answersFd, Confinement& confinement);

}  // namespace tamsor::date_reader
