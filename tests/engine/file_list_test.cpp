#include "core/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace tamsor {
namespace {

// The list against a plain vector of rows, through a long run of random changes: new
// names (some taken from other rows' bytes or from the row's own), renames that move a
// row (some to a new name with a '/'), folder moves that rewrite the start of paths,
// notes, swaps, new orders and deletions. Enough bytes are written that the list drops
// its dead bytes several times on the way.
TEST(FileList, KeepsEveryRowByteExactThroughChangesThatMoveItsBytes) {
  std::mt19937 random(2026);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto name = [&](std::size_t length) {
    static const std::string kBytes("ab/.\xFF\x80\x00Z", 8);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
      text += kBytes[pick(kBytes.size())];
    return text;
  };

  FileList list;
  std::vector<FileEntry> model;
  const auto add = [&] {
    FileEntry entry;
    entry.title = "t" + std::to_string(model.size()) + name(pick(40));
    entry.path = "/folder" + std::to_string(pick(5)) + "/" + entry.title;
    entry.newName = entry.title;
    entry.iconIndex = static_cast<std::int32_t>(model.size());
    entry.isFolder = pick(4) == 0;
    entry.item = {1, model.size() + 10};
    entry.folder = {1, pick(5) + 1};
    list.Append(entry);
    model.push_back(entry);
  };
  for (int i = 0; i < 3000; ++i)
    add();

  const std::vector<RowNotePtr> notes = {
      std::make_shared<const RowNote>(RowNote{RowProblem::kTakenOnDisk, 17, "x"}),
      std::make_shared<const RowNote>(RowNote{RowProblem::kItemGone, 2, "y"}), nullptr};
  const auto check = [&](int step) {
    ASSERT_EQ(list.size(), model.size()) << "step " << step;
    for (std::size_t i = 0; i < model.size(); ++i) {
      const FileEntry got = list.Entry(i);
      const FileEntry& want = model[i];
      ASSERT_EQ(got.title, want.title) << "step " << step << " row " << i;
      ASSERT_EQ(got.newName, want.newName) << "step " << step << " row " << i;
      ASSERT_EQ(got.path, want.path) << "step " << step << " row " << i;
      ASSERT_EQ(got.status, want.status) << "step " << step << " row " << i;
      ASSERT_EQ(got.iconIndex, want.iconIndex) << "step " << step << " row " << i;
      ASSERT_EQ(got.isFolder, want.isFolder) << "step " << step << " row " << i;
      ASSERT_EQ(got.item, want.item) << "step " << step << " row " << i;
      ASSERT_EQ(got.folder, want.folder) << "step " << step << " row " << i;
      ASSERT_EQ(got.note, want.note) << "step " << step << " row " << i;
      ASSERT_EQ(list[i].hasNewName(), want.newName != want.title) << "step " << step;
      ASSERT_EQ(list[i].folderPath(), want.path.substr(0, want.path.size() - want.title.size()))
          << "step " << step << " row " << i;
    }
  };

  for (int step = 0; step < 300000; ++step) {
    if (model.empty())
      add();
    const std::size_t i = pick(model.size());
    const std::size_t j = pick(model.size());
    const FileList::Row row = list[i];
    switch (pick(12)) {
      case 0:
      case 1: {  // a new name of its own, longer or shorter than the last
        const std::string text = name(pick(300));
        row.SetNewName(text);
        model[i].newName = text;
        break;
      }
      case 2: {  // another row's name, straight from the list's bytes
        model[i].newName = model[j].newName;
        row.SetNewName(list[j].newName());
        break;
      }
      case 3: {  // a part of its own new name
        const std::string_view own = row.newName();
        const std::size_t from = own.empty() ? 0 : pick(own.size());
        model[i].newName = std::string(own.substr(from));
        row.SetNewName(own.substr(from));
        break;
      }
      case 4:  // back to the title
        row.ResetNewName();
        model[i].newName = model[i].title;
        break;
      case 5: {  // renamed: the new name becomes its title, in its folder
        const std::string folder(row.folderPath());
        const std::string title = model[i].newName;
        row.SetPlace(folder, row.newName());
        model[i].path = folder + title;
        model[i].title = title;
        break;
      }
      case 6: {  // a folder above it renamed
        const std::size_t slash = model[i].path.find('/', 1);
        const std::string now = "/moved" + std::string(pick(200), 'm');
        row.ReplacePathStart(slash, now);
        model[i].path = now + model[i].path.substr(slash);
        break;
      }
      case 7: {
        const auto status = static_cast<RowStatus>(pick(5));
        row.SetStatus(status);
        model[i].status = status;
        break;
      }
      case 8: {
        const RowNotePtr& note = notes[pick(notes.size())];
        row.SetNote(note);
        model[i].note = note;
        break;
      }
      case 9:
        list.Swap(i, j);
        std::swap(model[i], model[j]);
        break;
      case 10: {
        if (pick(50) != 0)
          break;
        std::vector<std::uint32_t> order(model.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        list.Reorder(order);
        std::vector<FileEntry> reordered;
        for (const std::uint32_t from : order)
          reordered.push_back(model[from]);
        model = std::move(reordered);
        break;
      }
      case 11: {
        if (pick(50) != 0)
          break;
        std::vector<bool> keep(model.size());
        std::vector<FileEntry> kept;
        for (std::size_t k = 0; k < model.size(); ++k) {
          keep[k] = pick(10) != 0;
          if (keep[k])
            kept.push_back(model[k]);
        }
        list.KeepRows(keep);
        model = std::move(kept);
        for (int k = 0; k < 200; ++k)
          add();
        break;
      }
    }
    if (step % 25000 == 0)
      check(step);
    if (HasFatalFailure())
      return;
  }
  check(-1);
  const FileList copy = list;
  list.ShrinkToFit();
  check(-2);
  for (std::size_t i = 0; i < model.size(); ++i)
    ASSERT_EQ(copy[i].path(), list[i].path());
}

// A row's path must end with its title: the title is the end of the path, not a text
// of its own.
TEST(FileList, RefusesARowWhosePathDoesNotEndWithItsTitle) {
  FileList list;
  FileEntry entry;
  entry.title = "a.txt";
  entry.newName = "a.txt";
  entry.path = "/d/b.txt";
  EXPECT_THROW(list.Append(entry), std::invalid_argument);
  EXPECT_TRUE(list.empty());
  entry.path = "/d/a.txt";
  list.Append(entry);
  EXPECT_EQ(list[0].title(), "a.txt");
  EXPECT_EQ(list[0].folderPath(), "/d/");
  EXPECT_FALSE(list[0].hasNewName());
}

// Rows of one folder keep its identity once; a new name equal to the title keeps no
// bytes, so that a preview that changes nothing costs nothing.
TEST(FileList, KeepsAFolderOnceAndANewNameOnlyWhileItDiffers) {
  FileList list;
  for (int i = 0; i < 1000; ++i) {
    const std::string title = "IMG_" + std::to_string(i) + ".jpg";
    list.Append("/photos/" + title, title.size(), 0, false, {1, 100u + i}, {1, 7});
  }
  const std::size_t before = list.AllocatedBytes();
  for (const FileList::Row row : list)
    row.SetNewName(std::string(row.title()));
  EXPECT_EQ(list.AllocatedBytes(), before);
  for (const FileList::Row row : list) {
    EXPECT_FALSE(row.hasNewName());
    EXPECT_EQ(row.folder(), (platform::ItemIdentity{1, 7}));
  }
}

}  // namespace
}  // namespace tamsor
