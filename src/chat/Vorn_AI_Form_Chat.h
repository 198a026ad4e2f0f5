// The chat window: the dialogue, one input line, and the event through which
// every line the user sends is announced as "<Text>" + line + "</Text>".
#pragma once

#include <memory>

#include "unEvent.h"
#include "unRepaintPacer.h"
#include "unVornForm.h"

class TFormChat : public TVornForm {
 public:
  explicit TFormChat(QWidget* AOwner = nullptr);

  // Releases EventNewText, then the window.
  void DestroyForm() override;

  void FormCreate(TObject* Sender);
  // Keeps the input line and the buttons against the right edge, measured
  // from the window's outer width.
  void FormResize(TObject* Sender);
  // Enter (with any modifier) clicks ButtonOk.
  void EditInKeyDown(TObject* Sender, uint16_t& AKey, TShiftState AShift);
  // Shows, announces, logs and clears a non-empty input line.
  void ButtonOkClick(TObject* Sender);
  // Appends ALine to the dialogue, which is drawn at most once a frame.
  void AddDialogLine(const WideString& ALine);

  TMemo* MemoDialog;
  TProgressBar* ProgressBar;
  TPanel* Panel1;
  TEdit* EditIn;
  TButton* ButtonOk;
  TButton* ButtonInfo;
  // Fired with this window and the message for every line sent.
  std::unique_ptr<TEvent> EventNewText;

 private:
  TRepaintPacer* FDialogRepaints;  // owned by MemoDialog
};
