#pragma once

#include <QAbstractTableModel>
#include <array>
#include <functional>

#include "core/file_list.h"

namespace tamsor::ui {

class IconTable;

// ListView1's view of FileList: one row per entry, the four columns of the list.
// It keeps no copy of the rows: each cell is decoded from the row's bytes when the
// view asks for it, so a list of a million rows costs the rows and nothing per row here.
class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTitle = 0, kNewName = 1, kStatus = 2, kPath = 3, kColumnCount = 4 };
  static constexpr std::array<int, kColumnCount> kColumnWidths = {250, 250, 70, 500};

  FileListModel(const FileList& rows, const ImageList& images, const IconTable& icons,
                QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows appended to the list between these two calls stay out of the view and then
  // come in together, in one insertion at the end.
  void BeginBatch();
  void EndBatch();

  // Fields of any rows changed; the view draws every row again.
  void RefreshAll();

  // Runs `change`, which may add, remove or reorder rows anywhere, and shows the result.
  void ChangeRows(const std::function<void()>& change);

  // The ImageList1 entry shown in a column's header, or -1 for none.
  void SetHeaderImage(int column, int imageIndex);
  int HeaderImage(int column) const;

 private:
  void CatchUp();

  const FileList& rows_;
  const ImageList& images_;
  const IconTable& icons_;
  int shownRows_ = 0;  // what the view has been told; lags behind during a batch
  int batchDepth_ = 0;
  std::array<int, kColumnCount> headerImages_{-1, -1, -1, -1};
};

}  // namespace tamsor::ui
