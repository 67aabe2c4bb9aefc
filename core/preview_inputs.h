#pragma once

#include <string>

namespace tamsor {

// What the plain and the pattern find-and-replace read while they run.
struct ReplaceInputs {
  std::string find;
  std::string replacement;
  bool matchCase = false;  // letter case counts; otherwise ASCII letters match either case
};

// The previews read their inputs while they run, not when a dialog closes. Each dialog
// provides its own part; engine tests fill in plain values.
class ReplaceInputSource {
 public:
  virtual ~ReplaceInputSource() = default;
  virtual ReplaceInputs ReplaceInputsNow() const = 0;
};

// The text that head, tail and date add.
class AddedTextSource {
 public:
  virtual ~AddedTextSource() = default;
  virtual std::string AddedTextNow() const = 0;
};

// Plain values, for tests and for the benchmark.
class FixedPreviewInputs : public ReplaceInputSource, public AddedTextSource {
 public:
  ReplaceInputs replace;
  std::string addedText;
  ReplaceInputs ReplaceInputsNow() const override { return replace; }
  std::string AddedTextNow() const override { return addedText; }
};

// Empty inputs: what the previews read where no dialog holds any.
inline const FixedPreviewInputs& NoPreviewInputs() {
  static const FixedPreviewInputs none;
  return none;
}

}  // namespace tamsor
