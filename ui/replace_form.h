#pragma once

#include <QDialog>

#include "core/dialog_inputs.h"

class QCheckBox;

// The find-and-replace dialog. Created once at start and shown modally.
class TReplaceForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReplaceForm(QWidget* parent = nullptr);

  // What the previews read while they run: Edit1, Edit2 and CheckBox2, as bytes.
  tamsor::ReplaceInputs Inputs() const;

  QCheckBox* CheckBox1 = nullptr;  // "정규식 사용"
};
