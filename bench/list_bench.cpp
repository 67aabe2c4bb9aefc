// List figures: header-click sorts and row moves in the offscreen main window with a
// large list. Each click is timed whole (sort state, arrows, the rows' sort, the view's
// selection carried along) beside the engine's sort alone and a plain std::stable_sort
// of the same keys in the same order; "view" is the view catching up afterwards, and
// "ratio" is the click against the plain sort.
//
//   list_bench [rows = 1000000]
//
// The rows are put into the list directly (the drop benchmark measures adding them),
// each with its own ImageList1 entry, as a drop gives them.
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/list_order.h"
#include "ui/file_list_model.h"
#include "ui/forms.h"
#include "ui/main_form.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "RESULT CHECK FAILED: %s\n", what.c_str());
  std::exit(1);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a large drop of photos looks like after a preview and a partial apply.
tamsor::FileList MakeRows(int count, std::int32_t firstIcon) {
  static const char* const kStatuses[] = {"", "Ready", "Success", "Fail", "Skip"};
  std::mt19937 random(2024);
  tamsor::FileList rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string title = "IMG_" + std::to_string(10000000 + random() % 90000000) + ".jpg";
    rows.push_back({title, "2024-07 " + title, kStatuses[random() % 5],
                    "/home/user/Pictures/holiday/" + title, firstIcon + i});
  }
  return rows;
}

bool SortedBy(const tamsor::FileList& rows, int column, int direction) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const int order = tamsor::CompareBytes(tamsor::ColumnText(rows[i - 1], column),
                                           tamsor::ColumnText(rows[i], column));
    if (order * direction > 0)
      return false;
  }
  return true;
}

// Lets the view catch up (layout, a paint of what shows) and says how long that took.
double SettleSeconds() {
  const auto start = Clock::now();
  QCoreApplication::processEvents();
  MainForm->ListView1->viewport()->repaint();
  return SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (count < 3)
    Fail("at least three rows");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  CreateForms();
  MainForm->show();
  QCoreApplication::processEvents();

  tamsor::Workspace& workspace = MainForm->workspace();
  tamsor::ui::FileListModel& model = MainForm->model();
  QTableView* list = MainForm->ListView1;
  {
    const auto firstIcon = static_cast<std::int32_t>(workspace.icons.size());
    const tamsor::IconHandle picture = workspace.icons.back();
    workspace.icons.resize(workspace.icons.size() + static_cast<std::size_t>(count), picture);
    tamsor::FileList rows = MakeRows(count, firstIcon);
    model.ChangeRows([&] { workspace.fileList = std::move(rows); });
  }
  SettleSeconds();
  // One picked row, as when the user clicked one before sorting.
  list->selectionModel()->setCurrentIndex(
      model.index(count / 3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  SettleSeconds();
  const std::string picked = workspace.fileList[static_cast<std::size_t>(count / 3)].path;

  std::printf("rows: %d\n\n", count);
  std::printf("%-20s %9s %9s %9s %9s %7s\n", "header click", "click s", "engine s", "view s",
              "plain s", "ratio");
  const char* const names[] = {"title", "new name", "status", "path"};
  const int clicks[] = {0, 1, 2, 3, 3};
  for (const int column : clicks) {
    // The same keys in the same order as the rows hold them now.
    std::vector<std::string> keys;
    keys.reserve(workspace.fileList.size());
    for (const tamsor::FileEntry& row : workspace.fileList)
      keys.push_back(tamsor::ColumnText(row, column));
    const bool again = MainForm->listSort().column == column;
    const auto plainStart = Clock::now();
    if (again)
      std::stable_sort(keys.begin(), keys.end(), std::greater<>());
    else
      std::stable_sort(keys.begin(), keys.end());
    const double plain = SecondsSince(plainStart);

    // The engine's share: the same sort on a copy of the rows.
    // The copy is freed only after the click: freed just before it, the click's sort
    // measured up to three times slower, an effect of the allocator, not of the window.
    double engine = 0;
    tamsor::FileList copy = workspace.fileList;
    {
      const auto engineStart = Clock::now();
      tamsor::SortRows(copy, column, again ? -MainForm->listSort().direction : +1);
      engine = SecondsSince(engineStart);
    }

    const auto clickStart = Clock::now();
    MainForm->ListView1ColumnClick(column);
    const double click = SecondsSince(clickStart);
    const double view = SettleSeconds();

    const int direction = MainForm->listSort().direction;
    if (!SortedBy(workspace.fileList, column, direction))
      Fail(std::string("not sorted by ") + names[column]);
    const int pickedRow = list->selectionModel()->currentIndex().row();
    if (pickedRow < 0 || workspace.fileList[static_cast<std::size_t>(pickedRow)].path != picked ||
        list->selectionModel()->selectedRows().size() != 1)
      Fail("the picked row did not follow the sort");
    const std::string label =
        std::string(names[column]) + (direction > 0 ? " ascending" : " descending");
    std::printf("%-20s %9.3f %9.3f %9.3f %9.3f %6.2fx\n", label.c_str(), click, engine, view, plain,
                click / plain);
  }

  // Moves in the middle of the list, by the keys, as the user presses them.
  std::printf("\n%-24s %12s %12s\n", "move", "key ms", "view ms");
  const int middle = count / 2;
  // Times one key on the row at `from`, which must end at `to`.
  const auto timeMove = [&](const char* what, int key, int from, int to) {
    const std::string moving = workspace.fileList[static_cast<std::size_t>(from)].path;
    const tamsor::FileEntry* data = workspace.fileList.data();
    const auto start = Clock::now();
    MainForm->ListView1KeyDown(key, Qt::NoModifier);
    const double keySeconds = SecondsSince(start);
    const double view = SettleSeconds();
    if (workspace.fileList.data() != data)
      Fail(std::string(what) + ": the list was copied");
    if (workspace.fileList[static_cast<std::size_t>(to)].path != moving)
      Fail(std::string(what) + ": the row is not where it should be");
    std::printf("%-24s %12.3f %12.3f\n", what, keySeconds * 1e3, view * 1e3);
  };
  const auto pick = [&](int row) {
    list->selectionModel()->setCurrentIndex(
        model.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->verticalScrollBar()->setValue(0);
    SettleSeconds();
  };
  pick(middle);
  timeMove("W, row in the middle", Qt::Key_W, middle, middle - 1);
  timeMove("S, back down", Qt::Key_S, middle - 1, middle);
  pick(count - 1);
  timeMove("S on the last row", Qt::Key_S, count - 1, count - 1);

  // Every row selected: only the first moves, but the view carries the whole selection.
  list->selectAll();
  SettleSeconds();
  timeMove("S, all rows selected", Qt::Key_S, 0, 1);

  DestroyForms();
  return 0;
}
