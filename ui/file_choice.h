#pragma once

#include <QStringList>
#include <string>
#include <vector>

class QWidget;

namespace tamsor::ui {

// What the File menu's adding commands ask the file dialog for.
enum class FileChoice {
  kFiles,           // "파일 추가...": files, several at once
  kFolders,         // "폴더 추가...": folders themselves
  kFolderContents,  // "폴더 내용 추가...": one folder, whose entries are added
  kNameList,        // "목록에서 새 이름 가져오기...": one file, a list of new names
};

// The desktop's file dialog for `choice`, over `parent`; the chosen paths, none when it
// was cancelled.
QStringList ChooseWithFileDialog(QWidget* parent, FileChoice choice);

// The paths a file dialog returned, as the bytes the system names them by: the file-name
// encoding of the locale (QFile::encodeName). A dialog lists folders through Qt's text,
// so it can only return names that are valid in that encoding.
std::vector<std::string> FileDialogPaths(const QStringList& chosen);

}  // namespace tamsor::ui
