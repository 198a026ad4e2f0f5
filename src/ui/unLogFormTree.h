// The log window: a tree of lines, newest on top, with a picture by message
// type, a command line at the bottom (hidden unless a command handler is
// set) and a hidden side panel.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "unLogLines.h"
#include "unLogShablon.h"

class TFormLog : public TfmLogShablon {
 public:
  // More lines than this empty the tree before the next line.
  static constexpr size_t LineLimit = 10000;

  explicit TFormLog(QWidget* AOwner = nullptr);

  TVornMessage GetCommandHandler() override { return CommandHandler; }
  // Stores AHandler; the command line shows exactly when one is given.
  void SetCommandHandler(const TVornMessage& AHandler) override;
  // One line "[<type letter>] <group>: <message>"; a pattern that does not
  // fit its arguments is shown unformatted. Answers 1.
  int32_t WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                     const TVarRecs& AParams) override;

  // Adds "nn:ss:zzz <AText>" as the first line under the first line numbered
  // AParentID (the top level for 0 or when no line has that number). The
  // line lives until the window empties. While the window is shown, the
  // tree takes top-level lines once a frame (TLogLines::InsertFirst).
  TLogLine* AddLine(TLogTypeMessage AType, int32_t AID, int32_t AParentID, const WideString& AText);
  // Enter without Ctrl on a non-empty command line logs the command and
  // hands it to CommandHandler; the key goes on to the memo.
  void CommandKeyDown(TObject* Sender, uint16_t& AKey, TShiftState AShift);
  // Empties the tree and Lines.
  void NClearClick(TObject* Sender);

  // The picture of a message type, -1 for none.
  static int ImageIndexOf(TLogTypeMessage AType);

  TMemo* CommandEdit;
  // One entry per line shown, in order of arrival: its number and its line.
  std::vector<std::pair<int32_t, TLogLine*>> Lines;
  TVornMessage CommandHandler;
  TPanel* LeftPanel;
  TTreeView* Tree;
  // What Tree shows; owned by the window.
  TLogLines* Model;

 private:
  TLogLine* ParentLineOf(int32_t AParentID) const;

  // The first line of each number but 0, so that finding a parent does not
  // grow with the lines shown.
  std::unordered_map<int32_t, TLogLine*> FFirstLineOf;
};
