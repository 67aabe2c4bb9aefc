/*
 * Asks the user for paths in a modal file dialog, set up for the command at hand, and turns the
 * answer into byte strings. The two functions share no state: the list of Qt strings from the
 * first is what the second encodes.
 */
#include "ui/file_choice.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

namespace tamsor::ui {

QStringList ChooseWithFileDialog(QWidget* parent, FileChoice choice) {
  // Made anew for each command, so its caption is in the language of the moment.
  QFileDialog dialog(parent);
  switch (choice) {
    case FileChoice::kFiles:
      dialog.setWindowTitle(QCoreApplication::translate("FileChoice", "파일 추가"));
      dialog.setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileChoice::kFolders:
      dialog.setWindowTitle(QCoreApplication::translate("FileChoice", "폴더 추가"));
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      // The dialog picks one folder; where it is Qt's own, its lists take several.
      for (QAbstractItemView* list : dialog.findChildren<QAbstractItemView*>())
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      break;
    // One folder only, so unlike for kFolders the dialog's lists keep their own selection mode.
    case FileChoice::kFolderContents:
      dialog.setWindowTitle(QCoreApplication::translate("FileChoice", "폴더 내용 추가"));
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
    case FileChoice::kNameList:
      dialog.setWindowTitle(QCoreApplication::translate("FileChoice", "새 이름 가져오기"));
      dialog.setFileMode(QFileDialog::ExistingFile);
      // The first filter is in force when the dialog opens; the second lets the user pick a list
      // with another ending.
      dialog.setNameFilters({QCoreApplication::translate("FileChoice", "텍스트 파일 (*.txt *.tsv)"),
                             QCoreApplication::translate("FileChoice", "모든 파일 (*)")});
      break;
  }
  // Anything but an accepted dialog gives an empty list, so a caller needs no separate test for
  // cancelling.
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles();
}

std::vector<std::string> FileDialogPaths(const QStringList& chosen) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(chosen.size()));
  for (const QString& path : chosen) {
    const QByteArray bytes = QFile::encodeName(path);
    // The length goes along with the pointer, and the bytes are copied before `bytes` goes out of
    // scope.
    paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return paths;
}

}  // namespace tamsor::ui
