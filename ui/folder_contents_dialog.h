#pragma once

#include <QDialog>

#include "core/tree_walk.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsor::ui {

// "폴더 내용 추가": asked after the folder is chosen, what of its tree is added: its own
// entries or every level, files, folders or both, wildcards to include and to exclude,
// hidden entries or not. Each showing starts from the choices last confirmed (kept
// between runs); the defaults add the folder's own entries, every one of them.
class FolderContentsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FolderContentsDialog(QWidget* parent = nullptr);

  // The options as the controls stand.
  tamsor::WalkOptions OptionsNow() const;
  // Shows the dialog modally from the kept choices; on OK keeps the choices and gives
  // them, on Cancel gives nothing.
  std::optional<tamsor::WalkOptions> Ask();

  QCheckBox* subfoldersCheck = nullptr;  // "하위 폴더 포함": every level, not only the first
  QLabel* kindsLabel = nullptr;
  // "둘 다", "파일만", "폴더만", in the order of tamsor::WalkOptions::Kinds
  QComboBox* kindsCombo = nullptr;
  QLabel* includeLabel = nullptr;
  QLineEdit* includeEdit = nullptr;  // wildcards of the names to add ("*.jpg;*.jpeg")
  QLabel* excludeLabel = nullptr;
  QLineEdit* excludeEdit = nullptr;  // wildcards of the names neither added nor entered
  QCheckBox* hiddenCheck = nullptr;  // "숨은 항목 포함"
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  void Show(const tamsor::WalkOptions& options);
};

}  // namespace tamsor::ui
