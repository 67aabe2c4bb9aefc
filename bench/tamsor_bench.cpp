// The benchmark suite: the real main window under the offscreen platform, the real
// operations through the runner, a million rows. Every case checks its result and
// stops the suite when one is wrong; timings are reported, never asserted.
//
//   tamsor_bench [--smoke] [--runs N] [--disk-dir DIR]      the whole suite, one table
//   tamsor_bench --group NAME --rows N --runs R [...]        one case (what the suite runs)
//
// Each case runs in a process of its own, so that what one case allocated never
// shows in the memory figures of the next. This file is the suite (the options, the
// jobs, the table); each group of cases is a file of its own (groups.h).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/groups.h"
#include "platform/code_page.h"
#include "ui/text_codec.h"

extern char** environ;

namespace {

using namespace bench;

struct Group {
  const char* name;
  void (*run)(const Options& options);
  void (*prepare)();  // before Qt starts, or null
};

constexpr Group kGroups[] = {
    {"drop", DropGroup, nullptr},         {"scroll", ScrollGroup, nullptr},
    {"previews", PreviewsGroup, nullptr}, {"sort", SortGroup, nullptr},
    {"move", MoveGroup, nullptr},         {"apply", ApplyGroup, PrepareApplyGroup},
    {"memory", MemoryGroup, nullptr},     {"photo-date", PhotoDateGroup, nullptr},
    {"rollback", RollbackGroup, nullptr}, {"walk", WalkGroup, nullptr},
    {"select", SelectGroup, nullptr},     {"live", LivePreviewGroup, nullptr},
};

const Group* FindGroup(const std::string& name) {
  for (const Group& group : kGroups) {
    if (name == group.name)
      return &group;
  }
  return nullptr;
}

struct Job {
  std::string group;
  std::size_t rows;
  bool realFiles;
  std::string dir;
  std::string title;  // what the progress line says
};

std::vector<TableRow> RunJob(const Job& job, int runs) {
  std::vector<std::string> args = {
      "/proc/self/exe",         "--group", job.group,           "--rows",
      std::to_string(job.rows), "--runs",  std::to_string(runs)};
  if (job.realFiles)
    args.push_back("--real-files");
  if (!job.dir.empty()) {
    args.push_back("--dir");
    args.push_back(job.dir);
  }
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  Check(::pipe(pipeFds) == 0, "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  Check(posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0,
        "cannot start a case");
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);

  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      output.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "FAILED: %s\n", job.title.c_str());
    std::exit(1);
  }
  std::vector<TableRow> rows;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos)
      end = output.size();
    TableRow row;
    if (ParseRow(output.substr(start, end - start), row))
      rows.push_back(row);
    start = end + 1;
  }
  return rows;
}

void PrintTable(const std::vector<TableRow>& rows) {
  const std::vector<std::string> header = {"operation", "rows",        "median", "peak RSS",
                                           "reference", "ref. median", "ratio",  "target"};
  std::vector<std::vector<std::string>> cells;
  for (const TableRow& row : rows) {
    cells.push_back({row.operation, row.rows == 0 ? "-" : Grouped(row.rows), row.median, row.peak,
                     row.reference, row.referenceMedian, row.ratio, row.target});
  }
  std::vector<std::size_t> widths;
  for (const std::string& title : header)
    widths.push_back(title.size());
  for (const auto& line : cells) {
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], line[i].size());
  }
  const auto print = [&](const std::vector<std::string>& line) {
    std::printf("|");
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Counts and figures line up on the right.
      const bool right = i == 1 || i == 2 || i == 3 || i == 5 || i == 6;
      std::printf(right ? " %*s |" : " %-*s |", static_cast<int>(widths[i]), line[i].c_str());
    }
    std::printf("\n");
  };
  print(header);
  std::printf("|");
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const bool right = i == 1 || i == 2 || i == 3 || i == 5 || i == 6;
    std::printf("%s%s|", std::string(widths[i] + 1, '-').c_str(), right ? ":" : "-");
  }
  std::printf("\n");
  for (const auto& line : cells)
    print(line);
}

int RunSuite(const Options& options) {
  const std::size_t million = options.smoke ? 10000 : 1000000;
  const std::size_t hundredThousand = options.smoke ? 10000 : 100000;
  const int runs = options.smoke ? 1 : options.runs;
  std::vector<Job> jobs = {
      {"drop", 10000, true, "/dev/shm", "drop of 10,000 files"},
      {"drop", hundredThousand, true, "/dev/shm", "drop of " + Grouped(hundredThousand) + " files"},
      {"drop", million, false, "", "drop of " + Grouped(million) + " paths"},
      {"scroll", million, false, "", "scrolling"},
      {"previews", million, false, "", "previews"},
      {"live", 10000, false, "", "the list following the typing, 10,000 rows"},
      {"live", million, false, "", "the list following the typing, " + Grouped(million) + " rows"},
      {"sort", million, false, "", "sorting"},
      {"move", million, false, "", "moving rows"},
      {"photo-date", 10000, true, "/dev/shm", "photo date of 10,000 JPEG files"},
      {"photo-date", million, false, "", "photo date of " + Grouped(million) + " paths"},
      {"apply", hundredThousand, false, "/dev/shm", "apply in /dev/shm"},
      {"apply", hundredThousand, false, options.diskDir, "apply in " + options.diskDir},
      {"rollback", hundredThousand, false, "/dev/shm", "roll-back in /dev/shm"},
      {"memory", million, false, "", "memory"},
      {"walk", million, false, "/dev/shm", "walk of a tree of " + Grouped(million) + " files"},
      {"select", million, false, "", "selecting by pattern"},
  };
  if (options.smoke)
    jobs.erase(jobs.begin() + 1, jobs.begin() + 3);  // one drop of 10,000 is enough

  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::fprintf(stderr, "Tamsor Renamer benchmark: %ld cores, load average %.2f at the start%s\n",
               sysconf(_SC_NPROCESSORS_ONLN), load[0],
               options.smoke ? " (smoke run: 10,000 rows, one run, no targets)" : "");
  std::vector<TableRow> table;
  for (const Job& job : jobs) {
    std::fprintf(stderr, "  %s ...\n", job.title.c_str());
    const auto start = Clock::now();
    for (TableRow& row : RunJob(job, runs)) {
      if (options.smoke)
        row.target = "-";
      table.push_back(std::move(row));
    }
    // Other work on the machine shows in the figures; the load says how much there was.
    getloadavg(load, 3);
    std::fprintf(stderr, "  %s: %.0f s, load average %.2f\n", job.title.c_str(),
                 SecondsSince(start), load[0]);
  }
  getloadavg(load, 3);
  std::printf("\n");
  PrintTable(table);
  std::printf("\nMedian of %d run%s per figure; load average %.2f at the end.\n", runs,
              runs == 1 ? "" : "s", load[0]);
  return 0;
}

[[noreturn]] void Usage() {
  std::fprintf(
      stderr,
      "usage: tamsor_bench [--smoke] [--runs N] [--disk-dir DIR]\n"
      "       tamsor_bench --group "
      "drop|scroll|previews|live|sort|move|apply|rollback|memory|photo-date|walk|select\n"
      "                    --rows N [--runs N] [--real-files] [--dir DIR] [--only TEXT]\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        Usage();
      return argv[++i];
    };
    if (arg == "--smoke") {
      options.smoke = true;
    } else if (arg == "--runs") {
      options.runs = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--disk-dir") {
      options.diskDir = value();
    } else if (arg == "--group") {
      options.group = value();
    } else if (arg == "--rows") {
      options.rows = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--real-files") {
      options.realFiles = true;
    } else if (arg == "--dir") {
      options.dir = value();
    } else if (arg == "--only") {
      options.only = value();
    } else {
      Usage();
    }
  }
  if (!options.group.empty() && options.rows == 0)
    Usage();
  return options;
}

void QuietQt(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  // The offscreen platform's notes about what it cannot do are no result.
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "Qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.group.empty())
    return RunSuite(options);
  const Group* group = FindGroup(options.group);
  if (group == nullptr)
    Usage();

  if (group->prepare != nullptr)
    group->prepare();
  // The window is drawn offscreen: the same code, with no display to wait for.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQt);
  // As the program starts: the names are shown in the locale's character set.
  std::setlocale(LC_ALL, "");
  const tamsor::CodePage codePage = tamsor::CodePageFromLocale();
  // Apply writes its journal as it does for a user, on the disk, in a folder that is
  // removed afterwards.
  // (A home without ~/.cache would make the folder fail, and the journals land in the
  // user's own state folder: it is made first, and the run stops if that fails.)
  QDir().mkpath(QDir::homePath() + QStringLiteral("/.cache"));
  QTemporaryDir state(QDir::homePath() + QStringLiteral("/.cache/tamsor-bench-state-XXXXXX"));
  bench::Check(state.isValid(), "cannot make a folder for the journals under ~/.cache");
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  // Settings there too: the window is measured as a first start shows it, and the
  // user's own settings are neither read nor written.
  qputenv("XDG_CONFIG_HOME", state.path().toUtf8() + "/config");
  QApplication application(argc, argv);
  tamsor::ui::SetDisplayCodePage(codePage);
  group->run(options);
  return 0;
}
