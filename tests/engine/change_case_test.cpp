/*
 * Checks changing the case of file names at two levels. Tables of names go straight through
 * ChangeCase and CaseChanger, once with the program's own choice of method and once with ICU
 * alone, and both must give the same bytes. Two wide comparisons then look for any name on which
 * the quicker paths and ICU differ. The last tests run the preview operation on a workspace, where
 * options, code page, row statuses and the host's progress come together.
 */
#include "transforms/change_case.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/engine_fixture.h"
#include "tests/support/listed_rows.h"

namespace tamsor::test {
namespace {

constexpr auto kUpper = LetterCase::kUpper;
constexpr auto kLower = LetterCase::kLower;
constexpr auto kTitle = LetterCase::kTitle;
constexpr auto kSentence = LetterCase::kSentence;
constexpr auto kName = CasePart::kName;
constexpr auto kExtension = CasePart::kExtension;
constexpr auto kBoth = CasePart::kNameAndExtension;
constexpr auto kUtf8 = CodePage::kUtf8;
constexpr auto kCp949 = CodePage::kCp949;
// The single-byte cases expect ISO-8859-1, where a byte's value is its code point: E9 is é and C9
// is É.
constexpr auto kLatin1 = CodePage::kSingleByte;

// Names and expected results are raw bytes in the case's code page. Options written with two
// members leave accent removal at its default, and the tables built that way expect accents to
// stay.
struct Case {
  const char* what;
  std::string name;
  CaseOptions options;
  CodePage codePage;
  std::string expected;
};

// Every case runs twice, so a wrong expectation fails on both lines while a fault in a shortcut
// fails on the first alone.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeCase(c.name, c.options, c.codePage), c.expected) << c.what;
    // The same through ICU alone, for the names the shortcut takes.
    std::string changed;
    CaseChanger(c.options, c.codePage, CaseMapping::kIcu).Change(c.name, changed);
    EXPECT_EQ(changed, c.expected) << c.what << " (ICU alone)";
  }
}

TEST(ChangeCase, UnicodeMappingsInTheRootLocale) {
  // A mapping may change the length of a name: İ goes from two bytes to three, i and a combining
  // dot, and ı from two bytes to one. Small sigma has two forms, ς at the end of a word and σ
  // elsewhere, so the result depends on where words end; separators such as '_', '-' and '.' must
  // count as ends.
  ExpectAll({
      {"sharp s goes up as two letters", "straße.txt", {kUpper, kBoth}, kUtf8, "STRASSE.TXT"},
      {"dotless i goes up as I", "kırmızı", {kUpper, kName}, kUtf8, "KIRMIZI"},
      {"dotted capital I goes down with its dot",
       "İstanbul",
       {kLower, kName},
       kUtf8,
       "i\xCC\x87stanbul"},
      {"final sigma", "ΟΔΟΣ", {kLower, kName}, kUtf8, "οδος"},
      {"final sigma before a separator",
       "ΟΔΟΣ_ΣΑΣ-ΟΔΟΣ ΟΔΟΣ",
       {kLower, kName},
       kUtf8,
       "οδος_σας-οδος οδος"},
      // ICU alone would read "ΟΔΟΣ.ΝΕΑ" as one word and keep σ.
      {"final sigma before a dot", "ΟΔΟΣ.ΝΕΑ.TXT", {kLower, kBoth}, kUtf8, "οδος.νεα.txt"},
      {"Greek up", "οδος", {kUpper, kName}, kUtf8, "ΟΔΟΣ"},
      {"Cyrillic", "Привет.TXT", {kUpper, kBoth}, kUtf8, "ПРИВЕТ.TXT"},
      {"a letter beyond the BMP", "\xF0\x90\x90\xA8", {kUpper, kName}, kUtf8, "\xF0\x90\x90\x80"},
      {"Hangul has no case", "사진 모음abc.jpg", {kUpper, kBoth}, kUtf8, "사진 모음ABC.JPG"},
      // 사진 in conjoining jamo: no whole-name normalisation puts them together.
      {"decomposed jamo come back byte for byte",
       "\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x8C\xE1\x85\xB5\xE1\x86\xAB"
       "abc",
       {kTitle, kName},
       kUtf8,
       "\xE1\x84\x89\xE1\x85\xA1\xE1\x84\x8C\xE1\x85\xB5\xE1\x86\xAB"
       "abc"},
      {"a decomposed accent stays where it is",
       "e\xCC\x81t\xC3\xA9",
       {kUpper, kName},
       kUtf8,
       "E\xCC\x81T\xC3\x89"},
  });
}

TEST(ChangeCase, TitleAndSentence) {
  // Title case raises the first character of each word and lowers the rest. A digit can be that
  // first character, so "2ND" becomes "2nd". A comma joins digits, as in "1,000", but parts
  // letters, so "a,b" becomes "A,B". The digraph ǆ has a title form, ǅ, that differs from its
  // upper case. Sentence case passes over a number standing alone and raises "Track" after "01 -
  // ", yet "2ND" is a word and uses up the capital.
  ExpectAll({
      {"an apostrophe inside a word", "don't STOP", {kTitle, kName}, kUtf8, "Don't Stop"},
      {"separators end words", "my_photo-01.JPG", {kTitle, kBoth}, kUtf8, "My_Photo-01.Jpg"},
      {"a dot inside the name",
       "notes.from.MEETING.txt",
       {kTitle, kName},
       kUtf8,
       "Notes.From.Meeting.txt"},
      {"a word that begins with a digit", "2ND place", {kTitle, kName}, kUtf8, "2nd Place"},
      {"brackets and symbols", "(hello) [x] $abc", {kTitle, kName}, kUtf8, "(Hello) [X] $Abc"},
      {"digits joined by a comma", "1,000 ITEMS;a,b", {kTitle, kName}, kUtf8, "1,000 Items;A,B"},
      {"title form of a digraph", "ǆemal", {kTitle, kName}, kUtf8, "ǅemal"},
      {"sharp s first", "ßtraße", {kTitle, kName}, kUtf8, "Sstraße"},
      {"Greek words", "ΟΔΟΣ ΣΑΣ", {kTitle, kName}, kUtf8, "Οδος Σας"},
      {"accented first letter", "éLAN vital", {kTitle, kName}, kUtf8, "Élan Vital"},
      {"Hangul then Latin is two words", "사진abc", {kTitle, kName}, kUtf8, "사진Abc"},
      {"sentence: the first letter of the name",
       "HELLO WORLD.TXT",
       {kSentence, kBoth},
       kUtf8,
       "Hello world.txt"},
      {"sentence: after a number",
       "01 - TRACK NAME.MP3",
       {kSentence, kName},
       kUtf8,
       "01 - Track name.MP3"},
      {"sentence: a word that begins with a digit",
       "2ND PLACE",
       {kSentence, kName},
       kUtf8,
       "2nd place"},
      {"sentence: accented", "éLAN VITAL", {kSentence, kName}, kUtf8, "Élan vital"},
      {"sentence: Hangul begins it", "사진 ABC", {kSentence, kName}, kUtf8, "사진 abc"},
      {"sentence of the extension alone is lower",
       "A.TXT",
       {kSentence, kExtension},
       kUtf8,
       "A.txt"},
  });
}

TEST(ChangeCase, ThePartItChanges) {
  // Only the last dot counts, so "A.B.C" has the extension "C". In ".BASHRC" that dot is the first
  // character: the name part is empty, and changing the name alone changes nothing.
  ExpectAll({
      {"name", "PHOTO.JPG", {kLower, kName}, kUtf8, "photo.JPG"},
      {"extension", "PHOTO.JPG", {kLower, kExtension}, kUtf8, "PHOTO.jpg"},
      {"both", "PHOTO.JPG", {kLower, kBoth}, kUtf8, "photo.jpg"},
      {"the last dot begins the extension", "A.B.C", {kLower, kExtension}, kUtf8, "A.B.c"},
      {"no extension", "README", {kLower, kExtension}, kUtf8, "README"},
      {"a hidden file's name is its extension", ".BASHRC", {kLower, kName}, kUtf8, ".BASHRC"},
      {"an empty extension", "FILE.", {kLower, kBoth}, kUtf8, "file."},
      {"an empty name", "", {kUpper, kBoth}, kUtf8, ""},
      // In CP949, 8C 2E is one character: there is no dot, and no extension.
      {"CP949: a dot as second byte", "A\x8C.TXT", {kLower, kExtension}, kCp949, "A\x8C.TXT"},
  });
}

TEST(ChangeCase, BytesThatDoNotDecodeStayWhereTheyAre) {
  // Bytes that do not decode are copied through, and letters after them start a new word. The
  // literals are split because a hex escape takes in all the hex digits that follow: "\xFFdef"
  // would be read as one escape.
  ExpectAll({
      {"UTF-8: an invalid byte",
       "abc\xFF"
       "def.TXT",
       {kUpper, kBoth},
       kUtf8,
       "ABC\xFF"
       "DEF.TXT"},
      {"UTF-8: it ends a word",
       "abc\xFF"
       "def",
       {kTitle, kName},
       kUtf8,
       "Abc\xFF"
       "Def"},
      {"UTF-8: a cut-off character", "\xC3\xA9t\xC3", {kUpper, kName}, kUtf8, "\xC3\x89T\xC3"},
      {"UTF-8: an overlong form",
       "\xC0\xAF"
       "a",
       {kUpper, kName},
       kUtf8,
       "\xC0\xAF"
       "A"},
      {"UTF-8: an encoded surrogate",
       "\xED\xA0\x80"
       "a",
       {kUpper, kName},
       kUtf8,
       "\xED\xA0\x80"
       "A"},
      {"sentence after bytes that do not decode",
       "\xFF"
       "ABC DEF",
       {kSentence, kName},
       kUtf8,
       "\xFF"
       "Abc def"},
      // CP949: C9 41 is no character; C9 is kept and 'A' is read afresh, as a letter.
      {"CP949: a pair that does not decode",
       "\xC9"
       "AB",
       {kLower, kName},
       kCp949,
       "\xC9"
       "ab"},
      {"CP949: a lone lead byte at the end", "ab\xB0", {kUpper, kName}, kCp949, "AB\xB0"},
  });
}

// CP949 bytes, spelled out: 가 B0 A1, 나 B3 AA; 똠 8C 63, whose second byte is 'c';
// Greek capitals Α.. from A5 C1 (Δ A5 C4, Ο A5 CF, Σ A5 D2), small ones from A5 E1 (δ A5
// E4, ο A5 EF, σ A5 F2), and no final sigma; ß A9 AC, ı A9 A5; Ё AC A7, ё AC D7.
TEST(ChangeCase, Cp949Names) {
  // Bytes must be decoded before any letter is changed. Raising 63 to 43 inside 8C 63 would
  // produce a different character, while the single 63 after it is a real 'c' and becomes 'C'. If
  // a mapped character has no bytes in CP949, the original stays: the closing Σ would become ς, so
  // A5 D2 is kept as a capital although the letters before it go down.
  ExpectAll({
      {"Hangul stays, ASCII goes up",
       "\xB0\xA1\xB3\xAA"
       "abc",
       {kUpper, kName},
       kCp949,
       "\xB0\xA1\xB3\xAA"
       "ABC"},
      {"a second byte that is a letter is no letter",
       "\x8C\x63"
       "c",
       {kUpper, kName},
       kCp949,
       "\x8C\x63"
       "C"},
      {"the same with title case",
       "x\x8C\x63"
       "c",
       {kTitle, kName},
       kCp949,
       "X\x8C\x63"
       "C"},
      {"Greek", "\xA5\xC4\xA5\xCF", {kLower, kName}, kCp949, "\xA5\xE4\xA5\xEF"},
      {"a final sigma the code page cannot hold keeps its bytes",
       "\xA5\xCF\xA5\xC4\xA5\xCF\xA5\xD2",
       {kLower, kName},
       kCp949,
       "\xA5\xEF\xA5\xE4\xA5\xEF\xA5\xD2"},
      {"sigma inside a word", "\xA5\xD2\xA5\xC1", {kLower, kName}, kCp949, "\xA5\xF2\xA5\xE1"},
      {"sharp s", "\xA9\xAC", {kUpper, kName}, kCp949, "SS"},
      {"dotless i", "\xA9\xA5", {kUpper, kName}, kCp949, "I"},
      {"Cyrillic", "\xAC\xA7", {kLower, kName}, kCp949, "\xAC\xD7"},
  });
}

TEST(ChangeCase, SingleByteNames) {
  // One byte may become two, as ß does with "SS". Where the upper case lies outside the code page,
  // as for FF and B5, the original byte is kept.
  ExpectAll({
      {"accented letters", "\xE9t\xE9.txt", {kUpper, kBoth}, kLatin1, "\xC9T\xC9.TXT"},
      {"sharp s",
       "stra\xDF"
       "e",
       {kUpper, kName},
       kLatin1,
       "STRASSE"},
      // Ÿ and the Greek Μ are not in ISO-8859-1.
      {"an upper case the code page cannot hold", "\xFF\xB5", {kUpper, kName}, kLatin1, "\xFF\xB5"},
      {"title", "\xE9LAN vital", {kTitle, kName}, kLatin1, "\xC9lan Vital"},
  });
}

TEST(ChangeCase, RemovingAccents) {
  // The third member, true, switches accent removal on; the tables above leave it out.
  const auto without = [](LetterCase letterCase, CasePart part = kBoth) {
    return CaseOptions{letterCase, part, true};
  };
  // Marks have to be removed after the case mapping too. ǰ has no single upper case character and
  // becomes J with a combining caron, and İ goes down as i with a combining dot; both must come
  // out as the bare letter. Ø has no decomposition and keeps its stroke, and conjoining jamo are
  // not accents. With the extension alone chosen, the accents of "Été" stay.
  ExpectAll({
      {"precomposed", "Crème Brûlée.TXT", without(kLower), kUtf8, "creme brulee.txt"},
      {"Vietnamese, two marks on a letter", "Tiếng Việt", without(kUpper), kUtf8, "TIENG VIET"},
      {"a singleton decomposition", "\xE2\x84\xAB", without(kUpper), kUtf8, "A"},  // Å, Angstrom
      {"a combining mark goes",
       "e\xCC\x81"
       "cole",
       without(kTitle), kUtf8, "Ecole"},
      {"a mark the case mapping adds goes too", "ǰ", without(kUpper), kUtf8, "J"},
      {"dotted capital I", "İ", without(kLower), kUtf8, "i"},
      {"a letter without a decomposition stays", "Øre", without(kLower), kUtf8, "øre"},
      {"Hangul stays", "사진 é", without(kLower), kUtf8, "사진 e"},
      {"decomposed jamo stay", "\xE1\x84\x89\xE1\x85\xA1", without(kLower), kUtf8,
       "\xE1\x84\x89\xE1\x85\xA1"},
      {"the extension alone", "Été.Mp\xC3\xA9", without(kLower, kExtension), kUtf8, "Été.mpe"},
      {"ISO-8859-1", "\xC9t\xE9", without(kLower), kLatin1, "ete"},
      {"undecodable bytes stay",
       "\xE9"
       "caf\xC3\xA9",
       without(kUpper), kUtf8,
       "\xE9"
       "CAFE"},
  });
}

// The program changes names of ASCII alone by its own rules; ICU must agree on every
// string of the characters that matter to words, and on longer random ones.
TEST(ChangeCase, AsciiShortcutAgreesWithIcu) {
  // Sixteen characters in all strings of length 0 to 4 give 1 + 16 + 256 + 4096 + 65536 = 69905
  // names.
  const std::string alphabet = "aZ1@',;: _-.($\"!";
  std::vector<std::string> names{""};
  for (std::size_t length = 1, from = 0; length <= 4; ++length) {
    // names grows inside the loop, so its size is taken first. The range from..to holds just the
    // strings of the previous length, each of which is extended by every character of the
    // alphabet.
    const std::size_t to = names.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const char c : alphabet)
        names.push_back(names[i] + c);
    }
    from = to;
  }
  // The seed is fixed and the standard prescribes what mt19937 produces, so every run tests the
  // same names and a failure can be repeated.
  std::mt19937 random(20240611);
  const std::string words = "aBcdE019' ,;:_-.()$&!?@[]{}~#";
  for (int i = 0; i < 20000; ++i) {
    // Lengths run from 0 to 23, long enough for several words with separators between them.
    std::string name(random() % 24, ' ');
    for (char& c : name)
      c = words[random() % words.size()];
    names.push_back(name);
  }
  for (const LetterCase letterCase : {kUpper, kLower, kTitle, kSentence}) {
    const CaseOptions options{letterCase, kBoth, false};
    // Both changers and both strings are used again for all names, so a result that kept anything
    // from the name before would show up as a difference.
    CaseChanger shortcut(options, kUtf8);
    CaseChanger icu(options, kUtf8, CaseMapping::kIcu);
    std::string quick, full;
    int differences = 0;
    for (const std::string& name : names) {
      shortcut.Change(name, quick);
      icu.Change(name, full);
      // Every difference is counted, but only the first ten for each letter case are printed,
      // which keeps a broad mismatch readable.
      if (quick != full && ++differences <= 10) {
        ADD_FAILURE() << "\"" << name << "\" in case " << static_cast<int>(letterCase)
                      << ": shortcut \"" << quick << "\", ICU \"" << full << "\"";
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// Runs of scripts without case are passed over without ICU's mappings; ICU must leave
// every character of them as it is, alone and beside a letter.
TEST(ChangeCase, ScriptsWithoutCaseAreLeftAsIcuLeavesThem) {
  // The last range ends at D7FF, just before the surrogates, which UTF-8 cannot encode, so every
  // value in these ranges can be written as a character.
  const std::pair<char32_t, char32_t> blocks[] = {
      {0x1100, 0x11FF}, {0x3040, 0x30FF}, {0x3130, 0x318F}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7FF}};
  for (const LetterCase letterCase : {kUpper, kLower, kTitle, kSentence}) {
    // Accent removal is on as well, because many of these characters, Hangul syllables among them,
    // have decompositions that it must deal with.
    const CaseOptions options{letterCase, kName, true};
    CaseChanger chosen(options, kUtf8);
    CaseChanger icu(options, kUtf8, CaseMapping::kIcu);
    std::string quick, full;
    for (const auto& [first, last] : blocks) {
      for (char32_t c = first; c <= last; ++c) {
        std::string name;
        if (c < 0x800) {
          name = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
          // Builds the three UTF-8 bytes by hand: U+AC00 gives E, 30 and 00 in hex, hence EA B0
          // 80.
          name = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (c & 0x3F))};
        }
        // The right side is put together before the append, so 가 becomes "가1 a가". The character is
        // tried at the start of the name, before a digit, and straight after a letter.
        name += "1 a" + name;
        chosen.Change(name, quick);
        icu.Change(name, full);
        // Stops at the first mismatch, since a fault in one block could repeat for thousands of
        // characters.
        ASSERT_EQ(quick, full) << "U+" << std::hex << static_cast<unsigned>(c) << " in case "
                               << static_cast<int>(letterCase);
      }
    }
  }
}

class ChangeCasePreviewTest : public EngineTest {
 protected:
  // The options go into the inputs before the run starts, because the operation reads them from
  // there while it runs.
  void RunWith(CaseOptions options) {
    inputs.caseOptions = options;
    Run({OperationCode::kPreviewChangeCase});
  }
};

TEST_F(ChangeCasePreviewTest, EveryRowGetsItsStatusFromTheComparisonWithItsTitle) {
  // The columns are title, new name, status, path and icon index. The statuses given here are
  // wrong on purpose: each must be replaced by the result of comparing the new name with the
  // title, "Ready" if they differ and empty if not.
  workspace.fileList = test::ListOf({
      {"photo.jpg", "photo.jpg", "Success", "/d/photo.jpg", 2},  // changes: "Ready"
      {"Notes.txt", "NOTES.txt", "Ready", "/d/Notes.txt", 3},    // back to its title: ""
      {"123.txt", "123.txt", "Fail", "/d/123.txt", 4},           // no letter: ""
      {"a.md", "B.md", "Skip", "/d/a.md", 5},                    // differs still: "Ready"
      {"\xFF.txt", "\xFF.txt", "", "/d/\xFF.txt", 6},            // nothing decodes: ""
  });
  RunWith({kTitle, kName});
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"Photo.jpg", "Notes.txt", "123.txt", "B.md", "\xFF.txt"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "", "", "Ready", ""}));
  EXPECT_EQ(host.status, "Change Case");
  EXPECT_EQ(host.progressMaximum, 5);
  EXPECT_EQ(host.progressPosition, 5);
  // Five rows change or are looked at, but the list is repainted once for the whole run.
  EXPECT_EQ(host.listRepaints, 1);
  EXPECT_EQ(workspace.fileList[0].path(), "/d/photo.jpg");
  EXPECT_EQ(workspace.fileList[0].iconIndex(), 2);

  // The options are read as the operation runs, and it works on the new names.
  RunWith({kUpper, kExtension});
  // This run starts from the new names the first one left: "Photo.jpg" becomes "Photo.JPG", not
  // "photo.JPG" from the title. Even the row with the undecodable byte now differs from its title,
  // because its extension is ASCII.
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"Photo.JPG", "Notes.TXT", "123.TXT", "B.MD", "\xFF.TXT"}));
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Ready", "Ready", "Ready", "Ready", "Ready"}));
}

TEST_F(ChangeCasePreviewTest, TheWorkspacesCodePageDecodes) {
  // The code page is fixed when a workspace is constructed, so this test needs one of its own
  // beside the fixture's. It shares the host, the inputs and the queue, and its caseInputs must be
  // set by hand before the operation runs.
  Workspace cp949(host, inputs, inputs, queue.MakeHandover(), EngineOperations(), kCp949);
  cp949.caseInputs = &inputs;
  const std::string name =
      "\x8C\x63"
      "c.TXT";  // 똠c.TXT
  cp949.fileList = test::ListOf({{name, name, "", "/d/" + name, 2}});
  inputs.caseOptions = {kUpper, kBoth};
  ASSERT_TRUE(cp949.runner.TryRun({OperationCode::kPreviewChangeCase}));
  // TryRun only starts the operation. The queue has to be pumped until the runner is idle before
  // the row may be read.
  queue.PumpUntil([&cp949] { return !cp949.runner.busy(); });
  // Decoded as UTF-8, 8C would stand alone and the 63 after it would be a letter to raise. Its
  // staying as it is shows that CP949 was used.
  EXPECT_EQ(cp949.fileList[0].newName(),
            "\x8C\x63"
            "C.TXT");
  EXPECT_EQ(cp949.fileList[0].statusText(), "Ready");
}

// With no rows there is nothing to change, but the status and the repaint must still arrive, so
// that the host sees the run end.
TEST_F(ChangeCasePreviewTest, AnEmptyListStillEndsTheRun) {
  RunWith({kLower, kBoth});
  EXPECT_EQ(host.progressMaximum, 0);
  EXPECT_EQ(host.status, "Change Case");
  EXPECT_EQ(host.listRepaints, 1);
}

}  // namespace
}  // namespace tamsor::test
