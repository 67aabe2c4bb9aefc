#include "transforms/item_date.h"

#include <vector>

#include "core/workspace.h"
#include "platform/item_dates.h"
#include "platform/photo_date_reader.h"
#include "transforms/add_text.h"

namespace tamsor {
namespace {

// Paths handed to the photo date reader ahead of the row being finished, so that the
// reader always has the next ones while this thread writes the rows.
constexpr std::size_t kAskAhead = 512;

// How the rows of one run came out, for the status bar.
struct DateCounts {
  std::size_t rows = 0;
  std::size_t fellBack = 0;  // had no photo date, took the date modified
  std::size_t stopped = 0;   // their reading was stopped, took the date modified
  std::size_t without = 0;   // had no date at all, left as they were
  std::size_t noReader = 0;  // not read: no photo date reader could be started
  std::size_t noText = 0;    // had a date, but the format made no text of it
};

std::string OfRows(std::size_t count, std::size_t rows) {
  return std::to_string(count) + " of " + std::to_string(rows);
}

// What the status bar says once the dates are in. A run in which every item read as
// it should says what it did and no more; each kind of row that did not get its own
// date adds what became of it.
std::string DateSummary(DateSource source, const DateCounts& counts) {
  std::string summary = source == DateSource::kPhoto ? "Add date taken" : "Add date modified";
  const std::size_t dated = counts.rows - counts.without - counts.noReader;
  if (dated > 0 && counts.noText == dated)
    return summary + " - the format gave no text, so no name was changed";
  std::string separator = " - ";
  const auto add = [&](std::size_t count, const std::string& what) {
    if (count == 0)
      return;
    summary += separator + OfRows(count, counts.rows) + what;
    separator = ", ";
  };
  add(counts.fellBack, " had no photo date and took the date modified");
  add(counts.stopped, " could not be read in time and took the date modified");
  add(counts.without, " had no date and were left as they were");
  add(counts.noReader, " were left as they were: the photo date reader could not be started");
  add(counts.noText, " got no text from the format and were left as they were");
  return summary;
}

// One row's date, in the format, before its new name's extension. A row without a date,
// or whose date the format makes no text of, keeps its new name.
void AddDate(FileList::Row row, const std::optional<std::tm>& date, const std::string& format,
             CodePage codePage, std::string& name, DateCounts& counts) {
  if (date) {
    const std::string text = FormatDate(*date, format);
    if (text.empty()) {
      ++counts.noText;
    } else {
      name.assign(row.newName());
      AddTail(name, text, codePage);
      row.SetNewName(name);
    }
  }
  row.SetStatus(row.newName() == row.title() ? RowStatus::kNone : RowStatus::kReady);
}

void AddModifiedDates(Workspace& workspace, RowsInScope& rows, const OperationWorker& worker,
                      const std::string& format, DateCounts& counts) {
  std::string name;
  for (auto at = rows.begin(); at != rows.end() && !worker.stopRequested(); ++at) {
    const FileList::Row row = *at;
    const std::optional<std::tm> modified = platform::ReadModifiedDate(std::string(row.path()));
    if (!modified)
      ++counts.without;
    AddDate(row, modified, format, workspace.codePage, name, counts);
    workspace.host.StepProgress();
  }
}

// The photos' dates come from the reader, a process of its own: the metadata library
// runs there, confined, and a file that makes it crash, loop or take all memory costs
// that file's date. While the reader is busy the window keeps showing its progress.
void AddPhotoDates(Workspace& workspace, RowsInScope& rows, const OperationWorker& worker,
                   const std::string& format, DateCounts& counts) {
  WindowHost& host = workspace.host;
  platform::PhotoDateReader reader(workspace.photoDateReader,
                                   [&host] { host.KeepShowingProgress(); });
  auto next = rows.begin();  // the next row to ask about
  std::size_t asked = 0;
  std::string name;
  std::size_t i = 0;
  for (auto at = rows.begin(); at != rows.end() && !worker.stopRequested(); ++at, ++i) {
    for (; next != rows.end() && asked < i + kAskAhead; ++next, ++asked)
      reader.Ask((*next).path());
    const platform::PhotoDateAnswer answer = reader.Next();
    const platform::ItemDates& dates = answer.dates;
    if (answer.noReader) {
      ++counts.noReader;
    } else if (!dates.modified && !dates.taken) {
      ++counts.without;
    } else if (!dates.taken) {
      ++(answer.stopped ? counts.stopped : counts.fellBack);
    }
    AddDate(*at, dates.taken ? dates.taken : dates.modified, format, workspace.codePage, name,
            counts);
    host.StepProgress();
  }
}

}  // namespace

std::string FormatDate(const std::tm& time, const std::string& format) {
  if (format.empty())
    return {};
  // strftime says 0 both when the text did not fit and when it is empty; the room grows
  // until the text must have been empty.
  constexpr std::size_t kMostRoom = 1 << 16;
  std::vector<char> text(64 + 4 * format.size());
  while (true) {
    const std::size_t length = std::strftime(text.data(), text.size(), format.c_str(), &time);
    if (length > 0)
      return std::string(text.data(), length);
    if (text.size() >= kMostRoom)
      return {};
    text.resize(text.size() * 4);
  }
}

void PreviewAddItemDates(Workspace& workspace, const OperationWorker& worker, DateSource source) {
  WindowHost& host = workspace.host;
  const std::string format = workspace.addedText->AddedTextNow();
  host.SetStatusText("Reading dates...Please wait", true);
  RowsInScope rows = workspace.ScopedRows();
  host.ResetProgress(rows.size());
  DateCounts counts;
  counts.rows = rows.size();
  if (source == DateSource::kPhoto) {
    AddPhotoDates(workspace, rows, worker, format, counts);
  } else {
    AddModifiedDates(workspace, rows, worker, format, counts);
  }
  host.SetStatusText(DateSummary(source, counts), false);
  host.RepaintList();
}

}  // namespace tamsor
