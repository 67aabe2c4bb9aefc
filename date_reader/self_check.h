#pragma once

#include <string>

namespace tamsor::date_reader {

// The reader's self-check (`tamsor-date-reader --check-confinement FOLDER`): confines
// the process step by step as the reader does, and after Landlock and again after the
// system call filter tries what a reader taken over by a hostile file might try, on
// `folder` (which holds a file named "existing"), on the network and on other
// processes. Writes one line per attempt to `out`: "<stage> <attempt> allowed" or
// "<stage> <attempt> refused <errno name>", after "memory-limit yes|no" and
// "landlock-abi <n>". Returns 0 when every step of the confinement was taken.
int CheckConfinement(const std::string& folder, int out);

}  // namespace tamsor::date_reader
