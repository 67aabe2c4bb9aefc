// tamsor-date-reader: reads the dates of photos for Tamsor Renamer, in a process of its
// own, so that a file that makes the metadata library crash, loop or take all memory
// costs the program one photo's date and nothing else. The program starts it for a date
// preview, asks it about paths over its standard input and reads the answers from its
// standard output (`platform/photo_date_protocol.h`). Before it reads any path it
// confines itself: a memory limit, Landlock read-only rules where the kernel has them,
// and a system call filter that leaves it no way to write a file, reach the network or
// start a program.
#include <unistd.h>

#include <cstring>
#include <string>

#include "date_reader/confinement.h"
#include "date_reader/self_check.h"
#include "date_reader/serve.h"

int main(int argc, char** argv) {
  using namespace tamsor::date_reader;
  // Either way it ends without exit handlers: they would only free what the process is
  // about to give back, and under the filter a leak checker's could not run.
  if (argc == 3 && std::strcmp(argv[1], "--check-confinement") == 0)
    ::_exit(CheckConfinement(argv[2], STDOUT_FILENO));
  if (argc != 1) {
    static const char kUsage[] =
        "usage: tamsor-date-reader (started by tamsor-renamer)\n"
        "       tamsor-date-reader --check-confinement FOLDER\n";
    (void)!::write(STDERR_FILENO, kUsage, sizeof kUsage - 1);
    return 2;
  }
  Confinement confinement;
  if (!Confine(STDOUT_FILENO, confinement))
    return 3;
  ::_exit(Serve(STDIN_FILENO, STDOUT_FILENO, static_cast<std::uint8_t>(confinement.landlockAbi)));
}
