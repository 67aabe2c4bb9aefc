// The list following the typing: a pattern with groups and its replacement typed into
// the find dialog one key at a time, and a case chosen in the case dialog, through the
// program's own window. Measured: the longest time the window's thread was busy at a
// stretch while the keys came (what a key waits for at worst), how long after the last
// key the list shows the final text's preview (and its counts), and at 10,000 rows how
// long each key's preview takes; beside the same preview run alone on the same rows.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_window.h"
#include "bench/groups.h"
#include "bench/preview_cases.h"
#include "ui/change_case_dialog.h"
#include "ui/file_list_model.h"
#include "ui/find_replace_dialog.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"

namespace bench {

using tamsor::FileList;
using tamsor::OperationCode;

namespace {

const char kPattern[] = "([a-z]+)_([0-9]+)";
const char kReplacement[] = "$2_$1";

// "IMG_00012345.jpg" becomes "00012345_IMG.jpg".
std::string Swapped(std::string_view title) {
  const std::size_t underscore = title.find('_');
  const std::size_t dot = title.rfind('.');
  return std::string(title.substr(underscore + 1, dot - underscore - 1)) + "_" +
         std::string(title.substr(0, underscore)) + std::string(title.substr(dot));
}

// What the window's thread did, stretch by stretch, while it was watched.
struct Watch {
  double longestBusy = 0;  // the longest stretch: an event handled, or a round of the loop
  void Busy(Clock::time_point start) { longestBusy = std::max(longestBusy, SecondsSince(start)); }
};

// Runs the window's event loop for `seconds`, as it runs between keys, timing each round.
void Idle(Watch& watch, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    const auto round = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    watch.Busy(round);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Runs the event loop until `done` holds; the seconds it took.
template <typename Done>
double PumpUntilDone(Watch& watch, Done done, const char* what) {
  const auto start = Clock::now();
  while (!done()) {
    Check(SecondsSince(start) < 60, std::string("the list never showed ") + what);
    const auto round = Clock::now();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    watch.Busy(round);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // What the last round posted (the repaint of the list) is taken too.
  const auto round = Clock::now();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  watch.Busy(round);
  return SecondsSince(start);
}

// One key, pressed and released on the field, as the keyboard sends it.
void Type(Watch& watch, QWidget* field, QChar key) {
  const auto start = Clock::now();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
  QCoreApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
  QCoreApplication::sendEvent(field, &release);
  watch.Busy(start);
}

struct Typed {
  double longestBusy = 0;
  double lastKeyToNames = 0;
  double lastKeyToCounts = 0;
  double slowestKeyToNames = 0;  // with `eachKey`: the slowest key's own preview
};

// Types the pattern and the replacement into the open find dialog, `cadence` seconds
// apart; with `eachKey`, each key's preview is waited for before the next key comes.
Typed TypeIntoFind(tamsor::ui::FindReplaceDialog& dialog, double cadence, bool eachKey) {
  tamsor::ui::LivePreview& live = DrivenWindow().livePreview();
  Watch watch;
  Typed typed;
  Clock::time_point lastKey;
  const auto typeInto = [&](QLineEdit* field, const char* text, bool last) {
    field->setFocus();
    for (const char* c = text; *c != '\0'; ++c) {
      lastKey = Clock::now();
      Type(watch, field, QChar::fromLatin1(*c));
      if (last && c[1] == '\0')
        return;  // the final text: timed below
      if (eachKey) {
        PumpUntilDone(
            watch, [&] { return live.namesShown() || live.settled(); }, "a key's preview");
        typed.slowestKeyToNames = std::max(typed.slowestKeyToNames, SecondsSince(lastKey));
      }
      Idle(watch, std::max(0.0, cadence - SecondsSince(lastKey)));
    }
  };
  typeInto(dialog.findEdit, kPattern, false);
  typeInto(dialog.replaceEdit, kReplacement, true);
  PumpUntilDone(
      watch, [&] { return live.namesShown(); }, "the final names");
  typed.lastKeyToNames = SecondsSince(lastKey);
  typed.slowestKeyToNames = std::max(typed.slowestKeyToNames, typed.lastKeyToNames);
  PumpUntilDone(
      watch, [&] { return live.settled(); }, "the counts");
  typed.lastKeyToCounts = SecondsSince(lastKey);
  typed.longestBusy = watch.longestBusy;
  return typed;
}

// The list shows the final text's preview in the cells that are drawn.
void CheckShown(const FileList& rows, const char* where) {
  for (const std::size_t i : {std::size_t{0}, rows.size() / 2, rows.size() - 1}) {
    const QString shown = CellText(static_cast<int>(i), tamsor::ui::FileListModel::kNewName);
    Check(shown == Shown(Swapped(rows[i].title())), std::string(where) + ": the list shows \"" +
                                                        shown.toStdString() + "\" in row " +
                                                        std::to_string(i));
  }
}

tamsor::ReplaceInputs FinalInputs() {
  tamsor::ReplaceInputs inputs{kPattern, kReplacement, false};
  inputs.groupReferences = true;
  return inputs;
}

// The pattern replace alone on the window's own rows, borrowed for a moment.
double OperationAlone(EngineAlone& alone, const tamsor::ReplaceInputs& inputs) {
  FileList& rows = alone.workspace.fileList;
  rows.swap(Window().fileList);
  for (const FileList::Row row : rows) {
    row.SetNewName(row.title());
    row.SetStatus(tamsor::RowStatus::kNone);
  }
  alone.inputs.replace = inputs;
  const double took = alone.Run({OperationCode::kPreviewRegexReplace});
  for (std::size_t i = 0; i < rows.size(); i += rows.size() / 7 + 1)
    Check(rows[i].newName() == Swapped(rows[i].title()), "the operation alone gave another name");
  rows.swap(Window().fileList);
  return took;
}

void EmitRow(const std::string& what, std::size_t rows, double median, double reference,
             const std::string& target, bool met) {
  TableRow row;
  row.operation = what;
  row.rows = rows;
  row.median = SecondsText(median);
  row.reference = "the operation alone";
  row.referenceMedian = SecondsText(reference);
  row.ratio = RatioText(median / reference);
  row.target = target.empty() ? "-" : Verdict(target, met);
  Emit(row);
}

}  // namespace

void LivePreviewGroup(const Options& options) {
  OpenWindows();
  FillWindow(options.rows);
  EngineAlone alone(Window().codePage);
  tamsor::ui::FindReplaceDialog& dialog = *DrivenWindow().findReplaceDialog();
  tamsor::ui::LivePreview& live = DrivenWindow().livePreview();
  const bool large = options.rows >= 1000000;
  // A brisk typist at a million rows, where a key comes after a computation began; at
  // 10,000 each key's preview is waited for.
  const double cadence = large ? 0.2 : 0.1;

  std::vector<double> busy, names, counts, eachKey, engine;
  for (int run = 0; run < options.runs; ++run) {
    RunOnWindow(OperationCode::kCancelPreview);
    dialog.usePatternCheck->setChecked(true);
    dialog.groupReferencesCheck->setChecked(true);
    dialog.recallCheck->setChecked(false);
    dialog.show();  // shown as its command shows it, but left to this loop to drive
    Watch opening;
    PumpUntilDone(
        opening, [&] { return live.settled(); }, "the empty find");
    const Typed typed = TypeIntoFind(dialog, cadence, !large);
    CheckShown(Window().fileList, "live preview");
    Check(Window().fileList[0].newName() == Window().fileList[0].title(),
          "the rows changed before OK");
    dialog.reject();
    PumpUntilIdle();
    busy.push_back(typed.longestBusy);
    names.push_back(typed.lastKeyToNames);
    counts.push_back(typed.lastKeyToCounts);
    eachKey.push_back(typed.slowestKeyToNames);
    engine.push_back(OperationAlone(alone, FinalInputs()));
  }
  LogRuns("live typing, longest busy stretch", busy);
  LogRuns("live typing, last key to names", names);
  LogRuns("live typing, last key to counts", counts);
  LogRuns("live typing, slowest key's preview", eachKey);
  LogRuns("pattern replace alone", engine);
  const double reference = Median(engine);
  const std::string typing = "live: typing ([a-z]+)_([0-9]+) -> $2_$1 key by key, ";
  EmitRow(typing + "longest stall of the window", options.rows, Median(busy), reference, "< 50 ms",
          Median(busy) < 0.05);
  if (large) {
    EmitRow(typing + "last key to the preview shown", options.rows, Median(names), reference,
            "<= 0.3 s", Median(names) <= 0.3);
  } else {
    EmitRow(typing + "each key to its preview shown (slowest)", options.rows, Median(eachKey),
            reference, "< 50 ms", Median(eachKey) < 0.05);
  }
  EmitRow(typing + "last key to the counts shown", options.rows, Median(counts), reference, "",
          true);

  // The case: a choice in the case dialog, to the list showing it.
  tamsor::ui::ChangeCaseDialog& caseDialog = *DrivenWindow().changeCaseDialog();
  std::vector<double> chosen, caseAlone;
  for (int run = 0; run < options.runs; ++run) {
    RunOnWindow(OperationCode::kCancelPreview);
    caseDialog.lowerRadio->setChecked(true);
    caseDialog.partCombo->setCurrentIndex(static_cast<int>(tamsor::CasePart::kNameAndExtension));
    caseDialog.show();
    Watch watch;
    PumpUntilDone(
        watch, [&] { return live.settled(); }, "the case dialog's first preview");
    const auto click = Clock::now();
    caseDialog.upperRadio->click();
    PumpUntilDone(
        watch, [&] { return live.namesShown(); }, "the upper case");
    chosen.push_back(SecondsSince(click));
    const FileList& rows = Window().fileList;
    for (const std::size_t i : {std::size_t{0}, rows.size() - 1}) {
      std::string upper(rows[i].title());
      for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      Check(CellText(static_cast<int>(i), tamsor::ui::FileListModel::kNewName) == Shown(upper),
            "the list does not show the upper case");
    }
    caseDialog.reject();
    PumpUntilIdle();
    FileList& borrowed = alone.workspace.fileList;
    borrowed.swap(Window().fileList);
    for (const FileList::Row row : borrowed) {
      row.SetNewName(row.title());
      row.SetStatus(tamsor::RowStatus::kNone);
    }
    alone.inputs.caseOptions = {tamsor::LetterCase::kUpper, tamsor::CasePart::kNameAndExtension,
                                false};
    caseAlone.push_back(alone.Run({OperationCode::kPreviewChangeCase}));
    borrowed.swap(Window().fileList);
  }
  LogRuns("live case, choice to names", chosen);
  LogRuns("case change alone", caseAlone);
  EmitRow("live: upper case chosen in the case dialog, to the preview shown", options.rows,
          Median(chosen), Median(caseAlone), large ? "<= 0.3 s" : "", Median(chosen) <= 0.3);
  CloseWindows();
}

}  // namespace bench
