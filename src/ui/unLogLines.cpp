#include "unLogLines.h"

#include <algorithm>
#include <iterator>

namespace {
// Lines released per pass of the loop: well under a millisecond.
constexpr size_t ReleaseBlock = 1000;
}  // namespace

TLogLines::TLogLines(const TImageList& AImages, QObject* AParent) : QAbstractItemModel(AParent), FImages(AImages) {
  FReleaseTimer.setInterval(0);
  QObject::connect(&FReleaseTimer, &QTimer::timeout, this, [this] { ReleaseRetiredBlock(); });
}

const std::vector<TLogLine*>& TLogLines::SiblingsOf(const TLogLine* AParent) const {
  return AParent ? AParent->Children : FTopLevel;
}

// Lines are kept in order of arrival and shown newest first.
int TLogLines::RowOf(const TLogLine* ALine) const {
  return static_cast<int>(SiblingsOf(ALine->Parent).size() - 1 - ALine->Position);
}

TLogLine* TLogLines::InsertFirst(TLogLine* AParent, const QString& AText, int APicture) {
  std::vector<TLogLine*>& siblings = AParent ? AParent->Children : FTopLevel;
  beginInsertRows(IndexOf(AParent), 0, 0);
  if (AParent && siblings.empty()) ++FParentCount;
  TLogLine& line = FLines.emplace_back(TLogLine{AText, APicture, AParent, siblings.size(), {}});
  siblings.push_back(&line);
  endInsertRows();
  return &line;
}

void TLogLines::Clear() {
  beginResetModel();
  FTopLevel.clear();
  FParentCount = 0;
  if (FRetired.empty())
    FRetired.swap(FLines);
  else
    std::move(FLines.begin(), FLines.end(), std::back_inserter(FRetired));
  FLines.clear();
  endResetModel();
  FReleaseTimer.start();
}

void TLogLines::ReleaseRetiredBlock() {
  FRetired.erase(FRetired.begin(), FRetired.begin() + static_cast<ptrdiff_t>(std::min(ReleaseBlock, FRetired.size())));
  if (FRetired.empty()) FReleaseTimer.stop();
}

QModelIndex TLogLines::IndexOf(const TLogLine* ALine) const {
  return ALine ? createIndex(RowOf(ALine), 0, const_cast<TLogLine*>(ALine)) : QModelIndex();
}

TLogLine* TLogLines::LineOf(const QModelIndex& AIndex) {
  return AIndex.isValid() ? static_cast<TLogLine*>(AIndex.internalPointer()) : nullptr;
}

QModelIndex TLogLines::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  const std::vector<TLogLine*>& siblings = SiblingsOf(LineOf(AParent));
  if (AColumn != 0 || ARow < 0 || static_cast<size_t>(ARow) >= siblings.size()) return {};
  return createIndex(ARow, 0, siblings[siblings.size() - 1 - static_cast<size_t>(ARow)]);
}

QModelIndex TLogLines::parent(const QModelIndex& AIndex) const {
  const TLogLine* line = LineOf(AIndex);
  return line ? IndexOf(line->Parent) : QModelIndex();
}

int TLogLines::rowCount(const QModelIndex& AParent) const {
  if (AParent.column() > 0) return 0;
  return static_cast<int>(SiblingsOf(LineOf(AParent)).size());
}

int TLogLines::columnCount(const QModelIndex&) const { return 1; }

bool TLogLines::hasChildren(const QModelIndex& AParent) const { return rowCount(AParent) > 0; }

QVariant TLogLines::data(const QModelIndex& AIndex, int ARole) const {
  const TLogLine* line = LineOf(AIndex);
  if (!line) return {};
  if (ARole == Qt::DisplayRole) return line->Text;
  if (ARole == Qt::DecorationRole) return FImages.Icon(line->Picture);
  return {};
}

// A line without children says so, which spares the view a look-up per row
// each time it lays the lines out; it is asked again once one arrives.
// Most lines never have any, and then the line itself is not even read.
Qt::ItemFlags TLogLines::flags(const QModelIndex& AIndex) const {
  const TLogLine* line = LineOf(AIndex);
  if (!line) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (FParentCount == 0 || line->Children.empty()) result |= Qt::ItemNeverHasChildren;
  return result;
}
