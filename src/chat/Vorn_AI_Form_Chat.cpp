/*
 * Builds the chat window by hand: a dialogue memo that takes all the height left over, a thin
 * progress bar, and a fixed-height panel holding the input line and two buttons. Enter in the
 * input line and the Ok button both lead to ButtonOkClick. It echoes the line, fires EventNewText
 * with the line wrapped as XML text, logs it and clears the input. Lines reach the dialogue
 * through AddDialogLine, which tells the repaint pacer before appending.
 */
#include "Vorn_AI_Form_Chat.h"

#include <QVBoxLayout>

#include "unXml.h"

TFormChat::TFormChat(QWidget* AOwner) : TVornForm(AOwner) {
  setWindowTitle(QStringLiteral("Vorn.AI.Form.Chat 0.0.0.2"));
  // The panel's children fit this width: EditIn ends at 321, ButtonOk spans 328 to 361 and
  // ButtonInfo 368 to 401, leaving a 7-pixel gap between each.
  SetClientSize(408, 206);

  MemoDialog = new TMemo(this);
  // Lines may come faster than the screen shows them (answers from the bus).
  FDialogRepaints = new TRepaintPacer(MemoDialog);
  ProgressBar = new TProgressBar(this);
  ProgressBar->setFixedHeight(6);
  Panel1 = new TPanel(this);
  Panel1->setFrameStyle(QFrame::NoFrame);
  Panel1->setFixedHeight(22);

  EditIn = new TEdit(Panel1);
  EditIn->setGeometry(0, 0, 321, 21);
  EditIn->OnKeyDown = [this](TObject* Sender, uint16_t& AKey, TShiftState AShift) {
    EditInKeyDown(Sender, AKey, AShift);
  };
  ButtonOk = new TButton(Panel1, QStringLiteral("Ok"));
  ButtonOk->setGeometry(328, 0, 33, 21);
  ButtonOk->OnClick = [this](TObject* Sender) { ButtonOkClick(Sender); };
  ButtonInfo = new TButton(Panel1, QStringLiteral("Info"));
  ButtonInfo->setGeometry(368, 0, 33, 21);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(MemoDialog, 1);
  layout->addWidget(ProgressBar);
  layout->addWidget(Panel1);
  setTabOrder(MemoDialog, EditIn);
  setTabOrder(EditIn, ButtonOk);
  setTabOrder(ButtonOk, ButtonInfo);

  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  FormCreate(this);
  // Created last; ButtonOkClick checks it for null, so a line sent before this point or after
  // DestroyForm is only shown and logged.
  EventNewText = std::make_unique<TEvent>(u"NewText");
}

void TFormChat::DestroyForm() {
  EventNewText.reset();
  TVornForm::DestroyForm();
}

void TFormChat::FormCreate(TObject*) {}

void TFormChat::FormResize(TObject*) {
  const int width = Width();
  // Offsets from the outer width: at 408, Info moves to x 360, Ok to x 320 and EditIn becomes 313
  // wide, which keeps the 7-pixel gaps of the constructor's layout.
  ButtonInfo->move(width - 48, ButtonInfo->y());
  ButtonOk->move(width - 88, ButtonOk->y());
  EditIn->resize(width - 95, EditIn->height());
}

void TFormChat::EditInKeyDown(TObject*, uint16_t& AKey, TShiftState) {
  if (AKey == VK_RETURN) ButtonOk->Click();
}

void TFormChat::AddDialogLine(const WideString& ALine) {
  FDialogRepaints->Changed();
  MemoDialog->AddLine(ALine);
}

void TFormChat::ButtonOkClick(TObject*) {
  const WideString text = EditIn->Text();
  // An empty line is not shown, announced or logged, and the input is left as it is.
  if (text.empty()) return;
  AddDialogLine(u"You: " + text);
  // Markup in the line is encoded, so that handlers read back exactly what was typed.
  if (EventNewText) EventNewText->Fire(this, u"<Text>" + EncodeXmlText(text) + u"</Text>");
  AddToLog(lgGeneral, ltInformation, "Добавлено новое сообщение \"%s\""_ansi, {text});
  EditIn->SetText({});
}
