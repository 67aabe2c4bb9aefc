#include "core/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace tamsor {
namespace {

using namespace std::string_literals;

TEST(NameTable, FindsEveryNameByItsBytesAndNothingElse) {
  NameTable table;
  EXPECT_EQ(table.Find("a"), NameTable::kNotFound);  // empty, before any slot exists
  // Names differ in one byte, by a prefix, in case, by a NUL or an undecodable byte.
  const std::vector<std::string> names = {
      "a", "ab", "A", "", "a\0b"s, "a\0c"s, "\xff\xfe.txt", "사진.jpg", std::string(255, 'x')};
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(table.Add(names[i]), i);
  EXPECT_EQ(table.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(table.Find(names[i]), i) << i;
    EXPECT_EQ(table.Name(static_cast<std::uint32_t>(i)), names[i]);
  }
  for (const std::string& absent : {"b"s, "a\0"s, "abc"s, std::string(254, 'x'), "\xff"s})
    EXPECT_EQ(table.Find(absent), NameTable::kNotFound) << absent;
}

TEST(NameTable, KeepsTheFirstIndexOfARepeatedNameAndEmptiesOnClear) {
  NameTable table;
  EXPECT_EQ(table.Add("x"), 0U);
  EXPECT_EQ(table.Add("y"), 1U);
  EXPECT_EQ(table.Add("x"), 0U);
  EXPECT_EQ(table.size(), 2U);
  table.Clear();
  EXPECT_EQ(table.size(), 0U);
  EXPECT_EQ(table.Find("x"), NameTable::kNotFound);
  EXPECT_EQ(table.Add("y"), 0U);
}

// Through many growths of the index, against a map that is known to be right.
TEST(NameTable, AgreesWithAMapThroughGrowth) {
  NameTable table;
  std::unordered_map<std::string, std::uint32_t> expected;
  for (std::uint32_t i = 0; i < 50000; ++i) {
    if (i == 20000)
      table.Reserve(80000, 1 << 20);  // room made with names in the table
    const std::string name = "IMG_" + std::to_string(i * 7919U % 100003U) + ".jpg";
    const auto [it, added] = expected.emplace(name, static_cast<std::uint32_t>(expected.size()));
    ASSERT_EQ(table.Add(name), it->second) << name;
  }
  ASSERT_EQ(table.size(), expected.size());
  for (const auto& [name, index] : expected)
    ASSERT_EQ(table.Find(name), index) << name;
  for (std::uint32_t i = 0; i < 1000; ++i)
    ASSERT_EQ(table.Find("DSC_" + std::to_string(i)), NameTable::kNotFound);
}

}  // namespace
}  // namespace tamsor
