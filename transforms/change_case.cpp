#include "transforms/change_case.h"

#include <unicode/brkiter.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringoptions.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/workspace.h"
#include "platform/ascii.h"
#include "transforms/name_part.h"

namespace tamsor {
namespace {

// ICU's name of the root locale; a null locale would be the process's own.
constexpr char kRootLocale[] = "";

// What ends a word besides ICU's word breaks: ICU keeps "my_photo" and "notes.txt"
// each one word, and a file name means them as two.
bool IsWordSeparator(char32_t c) {
  return c == ' ' || c == '_' || c == '-' || c == '.';
}

// Undecodable bytes stand in the decoded text as the lone low surrogates U+DC80 ..
// U+DCFF, as in the window's editable text: ICU gives them no case, no decomposition
// and a word break on either side, so every change passes them by.
constexpr char16_t kEscapeOffset = 0xDC00;

// --- ASCII alone ---------------------------------------------------------------------

using platform::IsAsciiDigit;
using platform::IsAsciiLetter;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII as ICU's word breaker reads it: '@' counts as a letter there, though it has no
// case and is not a letter of a sentence.
bool IsWordLetter(char c) {
  return IsAsciiLetter(c) || c == '@';
}
bool IsInsideLettersOrDigits(char c) {
  return c == '\'';
}
bool IsInsideDigits(char c) {
  return c == '\'' || c == ',' || c == ';';
}

// Whether ICU's word breaker ends a word before `at` (0 < at < size) in ASCII text, with
// the separators above. Letters and digits run on together; an apostrophe between two
// letters, and an apostrophe, comma or semicolon between two digits, stay inside the
// word ("don't", "1,000"); everything else stands alone. (The test compares this with
// ICU over every short string of such characters.)
bool BreaksBefore(std::string_view text, std::size_t at) {
  const char before = text[at - 1];
  const char c = text[at];
  const bool letterOrDigitBefore = IsWordLetter(before) || IsAsciiDigit(before);
  if (letterOrDigitBefore && (IsWordLetter(c) || IsAsciiDigit(c)))
    return false;
  const bool hasNext = at + 1 < text.size();
  const bool hasTwoBefore = at >= 2;
  if (IsWordLetter(before) && IsInsideLettersOrDigits(c) && hasNext && IsWordLetter(text[at + 1]))
    return false;
  if (IsInsideLettersOrDigits(before) && IsWordLetter(c) && hasTwoBefore &&
      IsWordLetter(text[at - 2])) {
    return false;
  }
  if (IsAsciiDigit(before) && IsInsideDigits(c) && hasNext && IsAsciiDigit(text[at + 1]))
    return false;
  return !(IsInsideDigits(before) && IsAsciiDigit(c) && hasTwoBefore && IsAsciiDigit(text[at - 2]));
}

void ChangeAscii(std::string_view part, LetterCase letterCase, std::string& out) {
  if (letterCase == LetterCase::kUpper || letterCase == LetterCase::kLower) {
    for (const char c : part)
      out.push_back(letterCase == LetterCase::kUpper ? platform::UpperAscii(c)
                                                     : platform::LowerAscii(c));
    return;
  }
  // Word by word: title case raises the first letter or digit of each, sentence case
  // that of the first word that holds a letter ("01 - track" gives "01 - Track", "2nd
  // place" stays), and all else goes down.
  bool sentenceBegun = false;
  for (std::size_t begin = 0; begin < part.size();) {
    std::size_t end = begin + 1;
    while (end < part.size() && !BreaksBefore(part, end))
      ++end;
    const std::string_view word = part.substr(begin, end - begin);
    bool raised = false;
    if (letterCase == LetterCase::kSentence) {
      raised = sentenceBegun || std::none_of(word.begin(), word.end(), IsAsciiLetter);
      sentenceBegun = sentenceBegun || !raised;
    }
    for (const char c : word) {
      if (!raised && (IsAsciiLetter(c) || IsAsciiDigit(c))) {
        raised = true;
        out.push_back(platform::UpperAscii(c));
      } else {
        out.push_back(platform::LowerAscii(c));
      }
    }
    begin = end;
  }
}

}  // namespace

// --- Through ICU -----------------------------------------------------------------------

class CaseChanger::Unicode {
 public:
  Unicode(const CaseOptions& options, CodePage codePage, CaseMapping mapping)
      : removeAccents_(options.removeAccents), codePage_(codePage), mapping_(mapping) {
    UErrorCode status = U_ZERO_ERROR;
    if (removeAccents_)
      decomposer_ = icu::Normalizer2::getNFDInstance(status);
    if (options.letterCase == LetterCase::kTitle || options.letterCase == LetterCase::kSentence) {
      words_.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    }
    if (codePage == CodePage::kCp949) {
      converter_ = ucnv_open("windows-949-2000", &status);
      ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
      ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    }
    // Without its data ICU cannot serve; such a part is then left as it is.
    usable_ = U_SUCCESS(status);
  }
  ~Unicode() { ucnv_close(converter_); }
  Unicode(const Unicode&) = delete;
  Unicode& operator=(const Unicode&) = delete;

  void ChangePart(std::string_view part, LetterCase letterCase, std::string& out);

 private:
  enum class Mapping { kUpper, kLower, kTitleWords, kTitleWhole };

  void Decode(std::string_view part);
  bool DecodeCp949Pair(std::string_view pair, char32_t& c);
  void Map(std::size_t begin, std::size_t end, Mapping mapping, std::string& out);
  std::size_t FirstLetterWord(std::size_t begin, std::size_t end);
  bool HasCase(std::size_t begin, std::size_t end) const;
  bool HoldsLetter(std::size_t begin, std::size_t end) const;
  void EmitSource(std::size_t begin, std::size_t end, std::string& out);
  bool Encode(const char16_t* text, std::size_t length, std::string& out);
  bool EncodeCharacter(char32_t c, std::string& out);
  bool BaseOf(char32_t c, std::u16string& base);
  void RemoveAccents(const char16_t* text, std::size_t length, std::u16string& out);

  const bool removeAccents_;
  const CodePage codePage_;
  const CaseMapping mapping_;
  bool usable_ = false;
  const icu::Normalizer2* decomposer_ = nullptr;
  std::unique_ptr<icu::BreakIterator> words_;
  UConverter* converter_ = nullptr;

  std::string_view part_;            // the part being changed
  std::u16string text_;              // decoded
  std::vector<std::size_t> byteAt_;  // where each unit's character begins in `part_`, and the end
  std::u16string mapped_;
  std::u16string piece_;
  std::u16string decomposition_;
  icu::Edits edits_;
};

void CaseChanger::Unicode::ChangePart(std::string_view part, LetterCase letterCase,
                                      std::string& out) {
  if (!usable_) {
    out.append(part);
    return;
  }
  part_ = part;
  Decode(part);
  // Each run between separators on its own: a separator has no case and ends a word,
  // and Greek's final sigma looks no further than the run. Sentence case gives title
  // case to the first word that holds a letter and lowers all else.
  bool sentenceBegun = letterCase != LetterCase::kSentence;
  std::size_t begin = 0;
  while (begin < text_.size()) {
    if (IsWordSeparator(text_[begin])) {
      EmitSource(begin, begin + 1, out);
      ++begin;
      continue;
    }
    std::size_t end = begin;
    while (end < text_.size() && !IsWordSeparator(text_[end]))
      ++end;
    // A run without a character that has a case (Hangul, digits) maps to itself in
    // every case, and needs no word breaks: ICU's for Hangul look words up in a
    // dictionary.
    if (mapping_ == CaseMapping::kChosen && !HasCase(begin, end)) {
      sentenceBegun = sentenceBegun || HoldsLetter(begin, end);
      EmitSource(begin, end, out);
      begin = end;
      continue;
    }
    switch (letterCase) {
      case LetterCase::kUpper:
        Map(begin, end, Mapping::kUpper, out);
        break;
      case LetterCase::kLower:
        Map(begin, end, Mapping::kLower, out);
        break;
      case LetterCase::kTitle:
        Map(begin, end, Mapping::kTitleWords, out);
        break;
      case LetterCase::kSentence:
        if (const std::size_t word = sentenceBegun ? end : FirstLetterWord(begin, end);
            word < end) {
          Map(begin, word, Mapping::kLower, out);
          Map(word, end, Mapping::kTitleWhole, out);
          sentenceBegun = true;
        } else {
          Map(begin, end, Mapping::kLower, out);
        }
        break;
    }
    begin = end;
  }
}

void CaseChanger::Unicode::Decode(std::string_view part) {
  text_.clear();
  byteAt_.clear();
  const auto add = [&](char32_t c, std::size_t at) {
    byteAt_.push_back(at);
    if (c > 0xFFFF)
      byteAt_.push_back(at);  // the second half begins nothing
    char16_t units[2];
    std::size_t length = 0;
    U16_APPEND_UNSAFE(units, length, c);
    text_.append(units, length);
  };
  for (std::size_t at = 0; at < part.size();) {
    const auto byte = static_cast<unsigned char>(part[at]);
    if (byte < 0x80) {
      add(byte, at);
      ++at;
      continue;
    }
    switch (codePage_) {
      case CodePage::kSingleByte:
        add(byte, at);  // ISO-8859-1: every byte is the character of its value
        ++at;
        continue;
      case CodePage::kUtf8: {
        // CharLength reads UTF-8 strictly: a sequence of more than one byte is a whole,
        // valid character.
        const std::size_t length = CharLength(part, at, CodePage::kUtf8);
        if (length > 1) {
          UChar32 c = 0;
          std::int32_t i = 0;
          U8_NEXT_UNSAFE(reinterpret_cast<const std::uint8_t*>(part.data() + at), i, c);
          add(static_cast<char32_t>(c), at);
          at += length;
          continue;
        }
        break;
      }
      case CodePage::kCp949: {
        char32_t c = 0;
        if (at + 1 < part.size() && DecodeCp949Pair(part.substr(at, 2), c)) {
          add(c, at);
          at += 2;
          continue;
        }
        break;  // the byte after it is read afresh
      }
    }
    byteAt_.push_back(at);
    text_.push_back(static_cast<char16_t>(kEscapeOffset + byte));
    ++at;
  }
  byteAt_.push_back(part.size());
}

// A two-byte character of windows-949, kept only where it converts back to the same
// two bytes, as the window decodes it.
bool CaseChanger::Unicode::DecodeCp949Pair(std::string_view pair, char32_t& c) {
  UErrorCode status = U_ZERO_ERROR;
  char16_t units[4];
  const std::int32_t length = ucnv_toUChars(converter_, units, 4, pair.data(), 2, &status);
  if (U_FAILURE(status) || length < 1 || length > 2)
    return false;
  std::int32_t i = 0;
  U16_NEXT(units, i, length, c);
  if (i != length || U_IS_SURROGATE(c))
    return false;
  std::string back;
  return EncodeCharacter(c, back) && back == pair;
}

// Maps [begin, end) of the decoded text and writes it out, character by character: what
// the mapping leaves alone keeps its bytes, and so does a character whose new form the
// code page cannot hold.
void CaseChanger::Unicode::Map(std::size_t begin, std::size_t end, Mapping mapping,
                               std::string& out) {
  if (begin == end)
    return;
  const char16_t* source = text_.data() + begin;
  const auto length = static_cast<std::int32_t>(end - begin);
  if (mapped_.size() < 3 * (end - begin) + 16)
    mapped_.resize(3 * (end - begin) + 16);
  std::int32_t mappedLength = 0;
  for (int call = 0; call < 2; ++call) {
    UErrorCode status = U_ZERO_ERROR;
    const auto capacity = static_cast<std::int32_t>(mapped_.size());
    switch (mapping) {
      case Mapping::kUpper:
        mappedLength = icu::CaseMap::toUpper(kRootLocale, 0, source, length, mapped_.data(),
                                             capacity, &edits_, status);
        break;
      case Mapping::kLower:
        mappedLength = icu::CaseMap::toLower(kRootLocale, 0, source, length, mapped_.data(),
                                             capacity, &edits_, status);
        break;
      case Mapping::kTitleWords:
        mappedLength = icu::CaseMap::toTitle(kRootLocale, 0, words_.get(), source, length,
                                             mapped_.data(), capacity, &edits_, status);
        break;
      case Mapping::kTitleWhole:
        mappedLength = icu::CaseMap::toTitle(kRootLocale, U_TITLECASE_WHOLE_STRING, nullptr, source,
                                             length, mapped_.data(), capacity, &edits_, status);
        break;
    }
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      mapped_.resize(static_cast<std::size_t>(mappedLength));
      continue;
    }
    if (U_FAILURE(status))
      break;
    UErrorCode walking = U_ZERO_ERROR;
    for (icu::Edits::Iterator edit = edits_.getFineIterator(); edit.next(walking);) {
      const std::size_t from = begin + static_cast<std::size_t>(edit.sourceIndex());
      const std::size_t to = from + static_cast<std::size_t>(edit.oldLength());
      if (!edit.hasChange()) {
        EmitSource(from, to, out);
        continue;
      }
      const char16_t* changed = mapped_.data() + edit.destinationIndex();
      auto changedLength = static_cast<std::size_t>(edit.newLength());
      if (removeAccents_) {
        RemoveAccents(changed, changedLength, piece_);
        changed = piece_.data();
        changedLength = piece_.size();
      }
      if (!Encode(changed, changedLength, out))
        EmitSource(from, to, out);
    }
    return;
  }
  EmitSource(begin, end, out);  // ICU failed: the run as it was
}

// The start of the first word in [begin, end) that holds a letter, or `end`.
std::size_t CaseChanger::Unicode::FirstLetterWord(std::size_t begin, std::size_t end) {
  const icu::UnicodeString run(false, text_.data() + begin, static_cast<std::int32_t>(end - begin));
  words_->setText(run);
  std::int32_t start = words_->first();
  for (std::int32_t limit = words_->next(); limit != icu::BreakIterator::DONE;
       start = limit, limit = words_->next()) {
    for (std::int32_t i = start; i < limit;) {
      UChar32 c = 0;
      U16_NEXT(run.getBuffer(), i, limit, c);
      if ((U_GET_GC_MASK(c) & U_GC_L_MASK) != 0)
        return begin + static_cast<std::size_t>(start);
    }
  }
  return end;
}

bool CaseChanger::Unicode::HasCase(std::size_t begin, std::size_t end) const {
  // ICU works the property out by mapping the character; the scripts of most names
  // outside ASCII have no case at all, and are told apart by their blocks first.
  const auto caseless = [](UChar32 c) {
    return (c >= 0x1100 && c <= 0x11FF) ||  // Hangul jamo
           (c >= 0x3040 && c <= 0x30FF) ||  // Hiragana, Katakana
           (c >= 0x3130 && c <= 0x318F) ||  // Hangul compatibility jamo
           (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK ideographs
           (c >= 0xAC00 && c <= 0xD7FF);    // Hangul syllables and jamo
  };
  for (std::size_t i = begin; i < end;) {
    UChar32 c = 0;
    U16_NEXT(text_.data(), i, end, c);
    if (c < 0x80 ? IsAsciiLetter(static_cast<char>(c))
                 : !caseless(c) && u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEMAPPED)) {
      return true;
    }
  }
  return false;
}

bool CaseChanger::Unicode::HoldsLetter(std::size_t begin, std::size_t end) const {
  for (std::size_t i = begin; i < end;) {
    UChar32 c = 0;
    U16_NEXT(text_.data(), i, end, c);
    if ((U_GET_GC_MASK(c) & U_GC_L_MASK) != 0)
      return true;
  }
  return false;
}

// The source characters of [begin, end) with their own bytes; without their accents
// where the options say so.
void CaseChanger::Unicode::EmitSource(std::size_t begin, std::size_t end, std::string& out) {
  if (!removeAccents_) {
    out.append(part_.substr(byteAt_[begin], byteAt_[end] - byteAt_[begin]));
    return;
  }
  for (std::size_t i = begin; i < end;) {
    const std::size_t at = i;
    UChar32 c = 0;
    U16_NEXT(text_.data(), i, end, c);
    if (u_charType(c) == U_NON_SPACING_MARK)
      continue;
    if (BaseOf(static_cast<char32_t>(c), piece_) && Encode(piece_.data(), piece_.size(), out))
      continue;
    out.append(part_.substr(byteAt_[at], byteAt_[i] - byteAt_[at]));
  }
}

// Appends `text` encoded in the code page; false, with `out` as it was, where the code
// page cannot hold all of it.
bool CaseChanger::Unicode::Encode(const char16_t* text, std::size_t length, std::string& out) {
  const std::size_t at = out.size();
  for (std::size_t i = 0; i < length;) {
    UChar32 c = 0;
    U16_NEXT(text, i, length, c);
    if (U_IS_SURROGATE(c) || !EncodeCharacter(static_cast<char32_t>(c), out)) {
      out.resize(at);
      return false;
    }
  }
  return true;
}

bool CaseChanger::Unicode::EncodeCharacter(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return true;
  }
  switch (codePage_) {
    case CodePage::kSingleByte:
      if (c > 0xFF)
        return false;
      out.push_back(static_cast<char>(c));
      return true;
    case CodePage::kUtf8: {
      std::uint8_t bytes[4];
      std::int32_t length = 0;
      U8_APPEND_UNSAFE(bytes, length, c);
      out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
      return true;
    }
    case CodePage::kCp949:
      break;
  }
  char16_t units[2];
  std::int32_t unitCount = 0;
  U16_APPEND_UNSAFE(units, unitCount, c);
  UErrorCode status = U_ZERO_ERROR;
  char bytes[8];
  const std::int32_t length =
      ucnv_fromUChars(converter_, bytes, sizeof bytes, units, unitCount, &status);
  // Only a two-byte character: the code page's single bytes are ASCII.
  if (U_FAILURE(status) || length != 2)
    return false;
  // No fallback mapping: the bytes must decode to this very character.
  UErrorCode back = U_ZERO_ERROR;
  char16_t decoded[4];
  const std::int32_t decodedLength = ucnv_toUChars(converter_, decoded, 4, bytes, 2, &back);
  if (U_FAILURE(back) || decodedLength != unitCount ||
      !std::equal(units, units + unitCount, decoded))
    return false;
  out.append(bytes, 2);
  return true;
}

// The base of a precomposed character whose canonical decomposition holds nonspacing
// marks: that decomposition without them. False for any other character.
bool CaseChanger::Unicode::BaseOf(char32_t c, std::u16string& base) {
  // Hangul syllables decompose into jamo, never into marks; most characters have no
  // decomposition at all.
  constexpr char32_t kFirstHangulSyllable = 0xAC00;
  constexpr char32_t kLastHangulSyllable = 0xD7A3;
  const auto code = static_cast<UChar32>(c);
  if (decomposer_ == nullptr || (c >= kFirstHangulSyllable && c <= kLastHangulSyllable) ||
      decomposer_->isInert(code)) {
    return false;
  }
  icu::UnicodeString decomposition;
  if (!decomposer_->getDecomposition(code, decomposition))
    return false;
  base.clear();
  bool marked = false;
  for (std::int32_t i = 0; i < decomposition.length();) {
    const UChar32 part = decomposition.char32At(i);
    i += U16_LENGTH(part);
    if (u_charType(part) == U_NON_SPACING_MARK) {
      marked = true;
      continue;
    }
    char16_t units[2];
    std::int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, part);
    base.append(units, static_cast<std::size_t>(length));
  }
  return marked;
}

void CaseChanger::Unicode::RemoveAccents(const char16_t* text, std::size_t length,
                                         std::u16string& out) {
  out.clear();
  for (std::size_t i = 0; i < length;) {
    const std::size_t at = i;
    UChar32 c = 0;
    U16_NEXT(text, i, length, c);
    if (u_charType(c) == U_NON_SPACING_MARK)
      continue;
    if (BaseOf(static_cast<char32_t>(c), decomposition_)) {
      out.append(decomposition_);
      continue;
    }
    out.append(text + at, i - at);
  }
}

// --- The changer -------------------------------------------------------------------------

CaseChanger::CaseChanger(const CaseOptions& options, CodePage codePage, CaseMapping mapping)
    : options_(options), codePage_(codePage), mapping_(mapping) {}

CaseChanger::~CaseChanger() = default;

void CaseChanger::ChangePart(std::string_view part, LetterCase letterCase, std::string& out) {
  // ASCII has no accents, and its case the program knows.
  if (mapping_ == CaseMapping::kChosen && IsAscii(part)) {
    ChangeAscii(part, letterCase, out);
    return;
  }
  if (unicode_ == nullptr)
    unicode_ = std::make_unique<Unicode>(options_, codePage_, mapping_);
  unicode_->ChangePart(part, letterCase, out);
}

void CaseChanger::Change(std::string_view name, std::string& out) {
  out.clear();
  out.reserve(name.size());
  const NameParts parts = SplitAtExtension(name, codePage_);
  const bool changeName = options_.part != CasePart::kExtension;
  const bool changeExtension = options_.part != CasePart::kName && parts.extension.has_value();
  const std::string_view base = name.substr(parts.name.begin, parts.name.end - parts.name.begin);
  if (changeName) {
    ChangePart(base, options_.letterCase, out);
  } else {
    out.append(base);
  }
  if (!parts.extension)
    return;
  out.push_back('.');
  const std::string_view extension = name.substr(parts.extension->begin);
  if (!changeExtension) {
    out.append(extension);
    return;
  }
  // In sentence case the sentence is the name, and the extension is lowered.
  ChangePart(
      extension,
      options_.letterCase == LetterCase::kSentence ? LetterCase::kLower : options_.letterCase, out);
}

std::string ChangeCase(std::string_view name, const CaseOptions& options, CodePage codePage) {
  std::string changed;
  CaseChanger(options, codePage).Change(name, changed);
  return changed;
}

namespace {

// The loop of the case change, over the list or over what a preview would make of it.
template <typename Rows, typename Step>
void ChangeCaseRows(Rows& rows, CaseChanger& changer, Step step) {
  // One buffer for every row: a changed name is copied into the list.
  std::string changed;
  for (const auto row : rows) {
    changer.Change(row.newName(), changed);
    if (changed != row.newName())
      row.SetNewName(changed);
    row.SetStatus(row.newName() == row.title() ? RowStatus::kNone : RowStatus::kReady);
    step();
  }
}

}  // namespace

void PreviewChangeCase(Workspace& workspace, const OperationWorker& /*worker*/) {
  CaseChanger changer(workspace.caseInputs->CaseOptionsNow(), workspace.codePage);
  RowsInScope rows = workspace.ScopedRows();
  workspace.host.ResetProgress(rows.size());
  ChangeCaseRows(rows, changer, [&workspace] { workspace.host.StepProgress(); });
  workspace.host.SetStatusText("Change Case", false);
  workspace.host.RepaintList();
}

void TentativeChangeCase(const TentativeRows::Part& rows, const CaseOptions& options,
                         CodePage codePage) {
  // A changer of its own: it keeps ICU's word breaker and buffers from name to name.
  CaseChanger changer(options, codePage);
  ChangeCaseRows(rows, changer, [] {});
}

}  // namespace tamsor
