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
  FFrame.setSingleShot(true);
  FFrame.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FFrame, &QTimer::timeout, this, [this] { FrameOver(); });
}

const std::vector<TLogLine*>& TLogLines::SiblingsOf(const TLogLine* AParent) const {
  return AParent ? AParent->Children : FTopLevel;
}

size_t TLogLines::ShownCount(const TLogLine* AParent) const { return AParent ? AParent->Children.size() : FShown; }

// Lines are kept in order of arrival and shown newest first.
int TLogLines::RowOf(const TLogLine* ALine) const {
  return static_cast<int>(ShownCount(ALine->Parent) - 1 - ALine->Position);
}

TLogLine* TLogLines::InsertFirst(TLogLine* AParent, const QString& AText, int APicture, int AFrame) {
  if (AParent) return InsertChild(AParent, AText, APicture);
  TLogLine& line = FLines.emplace_back(TLogLine{AText, APicture, nullptr, FTopLevel.size(), {}});
  FTopLevel.push_back(&line);
  if (AFrame <= 0) {
    ShowHeldLines();
    return &line;
  }
  // The lines of one pass of the loop (the log lines of one user action)
  // are laid out and drawn together, at the end of the pass.
  FFrameMs = AFrame;
  if (!FFrame.isActive()) FFrame.start(0);
  return &line;
}

// The parent and every line before it are shown first, so that the order
// of arrival holds.
TLogLine* TLogLines::InsertChild(TLogLine* AParent, const QString& AText, int APicture) {
  ShowHeldLines();
  beginInsertRows(ShownIndexOf(AParent), 0, 0);
  if (AParent->Children.empty()) ++FParentCount;
  TLogLine& line = FLines.emplace_back(TLogLine{AText, APicture, AParent, AParent->Children.size(), {}});
  AParent->Children.push_back(&line);
  endInsertRows();
  return &line;
}

bool TLogLines::ShowHeldLines() {
  const size_t held = FTopLevel.size() - FShown;
  if (held == 0) return false;
  beginInsertRows({}, 0, static_cast<int>(held) - 1);
  FShown = FTopLevel.size();
  endInsertRows();
  return true;
}

// Lines that keep coming are shown once a frame.
void TLogLines::FrameOver() {
  if (ShowHeldLines()) FFrame.start(FFrameMs);
}

void TLogLines::Clear() {
  beginResetModel();
  FTopLevel.clear();
  FShown = 0;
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

QModelIndex TLogLines::IndexOf(const TLogLine* ALine) {
  if (ALine && !ALine->Parent && ALine->Position >= FShown) ShowHeldLines();
  return ShownIndexOf(ALine);
}

QModelIndex TLogLines::ShownIndexOf(const TLogLine* ALine) const {
  return ALine ? createIndex(RowOf(ALine), 0, const_cast<TLogLine*>(ALine)) : QModelIndex();
}

TLogLine* TLogLines::LineOf(const QModelIndex& AIndex) {
  return AIndex.isValid() ? static_cast<TLogLine*>(AIndex.internalPointer()) : nullptr;
}

QModelIndex TLogLines::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  const TLogLine* parent = LineOf(AParent);
  const size_t shown = ShownCount(parent);
  if (AColumn != 0 || ARow < 0 || static_cast<size_t>(ARow) >= shown) return {};
  return createIndex(ARow, 0, SiblingsOf(parent)[shown - 1 - static_cast<size_t>(ARow)]);
}

QModelIndex TLogLines::parent(const QModelIndex& AIndex) const {
  const TLogLine* line = LineOf(AIndex);
  return line ? ShownIndexOf(line->Parent) : QModelIndex();
}

int TLogLines::rowCount(const QModelIndex& AParent) const {
  if (AParent.column() > 0) return 0;
  return static_cast<int>(ShownCount(LineOf(AParent)));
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
