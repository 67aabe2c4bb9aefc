#pragma once

#include <cstdint>
#include <string>

namespace tamsor {

// Which bytes of a new name a find-and-replace works on. The extension is the text after
// the last dot of the name (as SplitPathViews finds it); the dot itself is in neither part.
enum class ReplaceScope : std::uint8_t {
  kWhole,
  kNameOnly,       // the bytes before the extension's dot: the whole name when it has none
  kExtensionOnly,  // the bytes after it: nothing when the name has no extension
};

// What the plain and the pattern find-and-replace read while they run.
struct ReplaceInputs {
  std::string find;
  std::string replacement;
  bool matchCase = false;  // letter case counts; otherwise ASCII letters match either case
  // The pattern replacement only: $1, ${name}, $$, \U ... \E in the replacement stand
  // for what the match holds; otherwise the replacement is taken literally.
  bool groupReferences = false;
  ReplaceScope scope = ReplaceScope::kWhole;
};

// The previews read their inputs while they run, not when a dialog closes. Each dialog
// provides its own part; engine tests fill in plain values.
class ReplaceInputSource {
 public:
  virtual ~ReplaceInputSource() = default;
  virtual ReplaceInputs ReplaceInputsNow() const = 0;
};

// Where the date preview takes its date from. Today's date is one text for every row,
// the text the dialog shows; the others are each item's own, and the dialog's text is
// then their strftime format.
enum class DateSource : std::uint8_t {
  kToday,
  kModified,  // the item's modification time, in local time
  kPhoto,     // the photo's EXIF DateTimeOriginal; the modification time where it has none
};

// The text that head, tail and date add, and the date's source.
class AddedTextSource {
 public:
  virtual ~AddedTextSource() = default;
  virtual std::string AddedTextNow() const = 0;
  virtual DateSource DateSourceNow() const = 0;
};

// The case that the case change gives letters.
enum class LetterCase : std::uint8_t {
  kUpper,
  kLower,
  kTitle,     // the first letter of every word upper, the rest lower
  kSentence,  // the first letter of the name's first word that holds one upper, the rest lower
};

// Which part of a name the case change works on; the dot before the extension is in
// neither part.
enum class CasePart : std::uint8_t { kName, kExtension, kNameAndExtension };

struct CaseOptions {
  LetterCase letterCase = LetterCase::kLower;
  CasePart part = CasePart::kName;
  bool removeAccents = false;  // "é" becomes "e", a combining accent goes

  friend bool operator==(const CaseOptions&, const CaseOptions&) = default;
};

// What the case change reads while it runs.
class CaseInputSource {
 public:
  virtual ~CaseInputSource() = default;
  virtual CaseOptions CaseOptionsNow() const = 0;
};

// Where numbering puts the number: in front of the name, or after the name and before
// its extension (where the tail goes).
enum class NumberPosition : std::uint8_t { kFront, kBeforeExtension };

// How numbering numbers. The defaults give "1_", "2_", ... in front of every name.
struct NumberingOptions {
  // As many digits as the largest number of the run needs: 52 rows give 01 .. 52.
  static constexpr int kAutoDigits = -1;
  // The bounds of the options: start and step either way, and digits (the lowest,
  // kAutoDigits, is "auto"). With a million rows the numbers stay far inside 64 bits.
  static constexpr std::int64_t kLargestValue = 999999999;
  static constexpr int kMostDigits = 18;

  std::int64_t start = 1;
  std::int64_t step = 1;
  int digits = 0;  // 0: as many as each number needs; more: zeros in front up to that many
  std::string separator = "_";  // between the number and the name
  NumberPosition position = NumberPosition::kFront;
  bool skipFolders = false;  // folders keep their names and take no number

  friend bool operator==(const NumberingOptions&, const NumberingOptions&) = default;
};

// Where new names given as text come from, and so how they are read
// (transforms/names_from_text.h).
enum class NameListOrigin : std::uint8_t {
  kEditor,  // the lines of the editor of new names: one name a line, for the rows in order
  kFile,    // a list file: in the form its first line shows
};

// What the preview of new names as text reads while it runs: the text as bytes.
struct NameListInput {
  std::string text;
  NameListOrigin origin = NameListOrigin::kEditor;
};

class NameListSource {
 public:
  virtual ~NameListSource() = default;
  // Good until the preview that reads it has ended.
  virtual const NameListInput& NameListNow() const = 0;
};

// Plain values, for tests and for the benchmark.
class FixedPreviewInputs : public ReplaceInputSource,
                           public AddedTextSource,
                           public CaseInputSource,
                           public NameListSource {
 public:
  ReplaceInputs replace;
  std::string addedText;
  DateSource dateSource = DateSource::kToday;
  CaseOptions caseOptions;
  ReplaceInputs ReplaceInputsNow() const override { return replace; }
  std::string AddedTextNow() const override { return addedText; }
  DateSource DateSourceNow() const override { return dateSource; }
  CaseOptions CaseOptionsNow() const override { return caseOptions; }
  NameListInput nameList;
  const NameListInput& NameListNow() const override { return nameList; }
};

// Empty inputs: what the previews read where no dialog holds any.
inline const FixedPreviewInputs& NoPreviewInputs() {
  static const FixedPreviewInputs none;
  return none;
}

}  // namespace tamsor
