#include "transforms/item_date.h"

#include <vector>

#include "core/workspace.h"
#include "platform/item_dates.h"
#include "transforms/add_text.h"

namespace tamsor {
namespace {

// What the status bar says once the dates are in.
std::string DateSummary(DateSource source, std::size_t rows, std::size_t fellBack,
                        std::size_t without) {
  std::string summary = source == DateSource::kPhoto ? "Add photo date" : "Add date modified";
  if (fellBack > 0) {
    summary += " - " + std::to_string(fellBack) + " of " + std::to_string(rows) +
               " had no photo date and took the date modified";
  }
  if (without > 0) {
    summary += (fellBack > 0 ? ", " : " - ") + std::to_string(without) + " of " +
               std::to_string(rows) + " had no date and were left as they were";
  }
  return summary;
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

OperationEnd PreviewAddItemDates(Workspace& workspace, const OperationWorker& worker,
                                 DateSource source) {
  WindowHost& host = workspace.host;
  FileList& rows = workspace.fileList;
  const std::string format = workspace.addedText->AddedTextNow();
  const bool photo = source == DateSource::kPhoto;
  host.SetStatusText("Reading dates...Please wait", true);
  host.ResetProgress(rows.size());
  std::size_t fellBack = 0;
  std::size_t without = 0;
  std::string name;
  for (std::size_t i = 0; i < rows.size() && !worker.stopRequested(); ++i) {
    const FileList::Row row = rows[i];
    const platform::ItemDates dates = platform::ReadItemDates(std::string(row.path()), photo);
    const std::optional<std::tm>& date = photo && dates.taken ? dates.taken : dates.modified;
    if (photo && !dates.taken && dates.modified)
      ++fellBack;
    if (date) {
      name.assign(row.newName());
      AddTail(name, FormatDate(*date, format), workspace.codePage);
      row.SetNewName(name);
    } else {
      ++without;
    }
    row.SetStatus(row.newName() == row.title() ? RowStatus::kNone : RowStatus::kReady);
    host.StepProgress();
  }
  host.SetStatusText(DateSummary(source, rows.size(), fellBack, without), false);
  host.RepaintList();
  return OperationEnd::kFinished;
}

}  // namespace tamsor
