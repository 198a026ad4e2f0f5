// The lines of the log window as a model for a tree view: newest first at
// every level, each line with its text and a picture from an image list (not
// owned, must outlive the model). A line keeps its place in memory until
// Clear, so callers may hold it by pointer; a new line costs the same however
// many are shown. User-interface thread only.
#pragma once

#include <QAbstractItemModel>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <vector>

#include "unForms.h"

struct TLogLine {
  QString Text;
  int Picture;        // -1: none
  TLogLine* Parent;   // none at the top level
  size_t Position;    // among its parent's children (or the top level), in order of arrival
  std::vector<TLogLine*> Children;  // in order of arrival

  // The number of children, as a tree view counts them.
  int ChildCount() const { return static_cast<int>(Children.size()); }
};

class TLogLines : public QAbstractItemModel {
 public:
  explicit TLogLines(const TImageList& AImages, QObject* AParent = nullptr);

  // A new line with AText as the first child of AParent, or as the first
  // top-level line when AParent is none. APicture -1 leaves the picture's
  // place empty, so that every line's text starts alike. With a frame
  // (milliseconds, 0 for none), a top-level line is held back until the
  // loop's pass is over, and one that comes within AFrame of the last ones
  // shown until the frame is over; then it is shown with all that came
  // meanwhile: a view lays out and draws once a frame however fast the
  // lines come, and the lines of one pass together.
  TLogLine* InsertFirst(TLogLine* AParent, const QString& AText, int APicture, int AFrame = 0);
  // Shows the lines held back, at once; false when there were none.
  bool ShowHeldLines();
  // Removes every line; pointers to lines are invalid afterwards. Their
  // memory is given back a block at a time while the loop is idle, so that
  // emptying a full model is no longer a pause than adding a line.
  void Clear();
  size_t Count() const { return FLines.size(); }

  // The index of a line of this model; a line held back is shown first.
  QModelIndex IndexOf(const TLogLine* ALine);
  // The line of an index of this model; none for the root.
  static TLogLine* LineOf(const QModelIndex& AIndex);

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AIndex) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  bool hasChildren(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

 private:
  const std::vector<TLogLine*>& SiblingsOf(const TLogLine* AParent) const;
  // The children of AParent (the top-level lines when none) a view sees.
  size_t ShownCount(const TLogLine* AParent) const;
  int RowOf(const TLogLine* ALine) const;
  QModelIndex ShownIndexOf(const TLogLine* ALine) const;
  TLogLine* InsertChild(TLogLine* AParent, const QString& AText, int APicture);
  void FrameOver();

  void ReleaseRetiredBlock();

  const TImageList& FImages;
  std::deque<TLogLine> FLines;
  std::vector<TLogLine*> FTopLevel;  // in order of arrival
  // The first FShown of FTopLevel are shown; the rest are held back.
  size_t FShown = 0;
  QTimer FFrame;
  int FFrameMs = 0;
  // Lines with children. While there are none, a view laying out the lines
  // learns that none has children without a look at each line.
  size_t FParentCount = 0;
  // Lines removed by Clear and not yet released.
  std::deque<TLogLine> FRetired;
  QTimer FReleaseTimer;
};
