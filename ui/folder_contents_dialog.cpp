/*
 * Asks which entries of a folder's tree to add and turns the answers into WalkOptions. Ask loads
 * the saved options into the controls, runs the dialog modally and, after OK, reads the controls
 * back and saves them. Show and OptionsNow are the two directions of that mapping, so an option
 * added to one needs its counterpart in the other. The captions are set apart from the layout, so
 * that a language change can replace them while the choices stay.
 */
#include "ui/folder_contents_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/design_pixels.h"
#include "ui/dialog_buttons.h"
#include "ui/field_names.h"
#include "ui/settings.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

FolderContentsDialog::FolderContentsDialog(QWidget* parent) : QDialog(parent) {
  const DesignPixels px(*this);
  subfoldersCheck = new QCheckBox(this);
  kindsLabel = new QLabel(this);
  kindsCombo = new QComboBox(this);
  // One item for each WalkOptions::Kinds, in its order; the texts come with the language.
  kindsCombo->addItems({QString(), QString(), QString()});
  kindsCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  includeLabel = new QLabel(this);
  includeEdit = new QLineEdit(this);
  excludeLabel = new QLabel(this);
  excludeEdit = new QLineEdit(this);
  hiddenCheck = new QCheckBox(this);

  auto* form = new QFormLayout;
  form->addRow(QString(), subfoldersCheck);
  form->addRow(kindsLabel, kindsCombo);
  form->addRow(includeLabel, includeEdit);
  form->addRow(excludeLabel, excludeEdit);
  form->addRow(QString(), hiddenCheck);

  // Must come before RetranslateUi and the connections below, which use okButton and cancelButton;
  // both are null until this call.
  QDialogButtonBox* buttons = OkCancelButtons(this, px, okButton, cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(16), px(16), px(16), px(12));
  layout->addLayout(form);
  layout->addSpacing(px(8));
  layout->addWidget(buttons);
  setMinimumWidth(px(360));
  RetranslateUi();
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

tamsor::WalkOptions FolderContentsDialog::OptionsNow() const {
  tamsor::WalkOptions options;
  // Ticked gives depth 0, every level; unticked gives 1, the folder's own entries.
  options.depth = subfoldersCheck->isChecked() ? 0 : 1;
  options.kinds = static_cast<tamsor::WalkOptions::Kinds>(kindsCombo->currentIndex());
  // Matched against names as bytes: a wildcard keeps every byte it was saved with.
  options.include = EditedBytes(includeEdit->text());
  options.exclude = EditedBytes(excludeEdit->text());
  options.hidden = hiddenCheck->isChecked();
  return options;
}

std::optional<tamsor::WalkOptions> FolderContentsDialog::Ask() {
  // Reloading at each showing drops whatever an earlier, cancelled showing left in the controls.
  Show(SavedWalkOptions());
  if (exec() != QDialog::Accepted)
    return std::nullopt;
  const tamsor::WalkOptions options = OptionsNow();
  SaveWalkOptions(options);
  return options;
}

void FolderContentsDialog::Show(const tamsor::WalkOptions& options) {
  // Any depth but 1 ticks the box: 0 and 3 look the same here, and OptionsNow gives 0 for both.
  subfoldersCheck->setChecked(options.depth != 1);
  kindsCombo->setCurrentIndex(static_cast<int>(options.kinds));
  includeEdit->setText(EditableText(options.include));
  excludeEdit->setText(EditableText(options.exclude));
  hiddenCheck->setChecked(options.hidden);
  subfoldersCheck->setFocus();
}

void FolderContentsDialog::RetranslateUi() {
  setWindowTitle(tr("폴더 내용 추가"));
  subfoldersCheck->setText(tr("하위 폴더 포함"));
  kindsLabel->setText(tr("추가할 항목:"));
  // The enum value serves as the item's index, as in Show and OptionsNow. Changing only the text
  // leaves the current choice selected.
  kindsCombo->setItemText(static_cast<int>(tamsor::WalkOptions::Kinds::kBoth), tr("둘 다"));
  kindsCombo->setItemText(static_cast<int>(tamsor::WalkOptions::Kinds::kFilesOnly), tr("파일만"));
  kindsCombo->setItemText(static_cast<int>(tamsor::WalkOptions::Kinds::kFoldersOnly), tr("폴더만"));
  includeLabel->setText(tr("포함:"));
  // A placeholder is not part of text(): a field left empty still yields an empty wildcard list,
  // not this example.
  includeEdit->setPlaceholderText(QStringLiteral("*.jpg;*.jpeg"));
  excludeLabel->setText(tr("제외:"));
  excludeEdit->setPlaceholderText(QStringLiteral(".git;node_modules"));
  hiddenCheck->setText(tr("숨은 항목 포함"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  NameAfterLabel(*kindsCombo, *kindsLabel);
  NameAfterLabel(*includeEdit, *includeLabel);
  NameAfterLabel(*excludeEdit, *excludeLabel);
}

void FolderContentsDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

}  // namespace tamsor::ui
