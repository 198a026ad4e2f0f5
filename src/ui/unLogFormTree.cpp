/*
 * Builds the log window and turns messages into tree lines. WriteToLog formats a message into one
 * top-level line, and AddLine stamps each line with the time and places it under the first line of
 * its parent's number. Lines and FFirstLineOf track what Model holds, so NClearClick empties all
 * three together. The command line passes typed commands to the handler.
 */
#include "unLogFormTree.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <ctime>

#include "unExceptions.h"
#include "unFormat.h"
#include "unLogTime.h"
#include "unLogLineDelegate.h"
#include "unRepaintPacer.h"

namespace {
template <size_t N>
AnsiString NameAt(const std::array<const char*, N>& ANames, size_t AIndex) {
  // An index past the table, such as an enum value with no name, shows as "?" instead of reading
  // past the array.
  return AIndex < N ? ANames[AIndex] : "?";
}

// "nn:ss:zzz" of the local time.
QString TimeStamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const tm& local = LocalTimeOf(now.tv_sec);
  // The nanosecond part divided by 10^6: 123456789 ns gives 123, written as three digits.
  const int milliseconds = static_cast<int>(now.tv_nsec / 1000000);
  // Built digit by digit with the hour left out, so lines an hour apart can carry the same stamp.
  const char16_t text[] = {char16_t(u'0' + local.tm_min / 10),  char16_t(u'0' + local.tm_min % 10),  u':',
                           char16_t(u'0' + local.tm_sec / 10),  char16_t(u'0' + local.tm_sec % 10),  u':',
                           char16_t(u'0' + milliseconds / 100), char16_t(u'0' + milliseconds / 10 % 10),
                           char16_t(u'0' + milliseconds % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 9);
}
}  // namespace

TFormLog::TFormLog(QWidget* AOwner) : TfmLogShablon(AOwner) {
  // A strip along the bottom of the screen, 30 pixels above its lower edge.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // On a 1080-pixel-high screen the top is at 880 and the height is 170, so the window ends at
  // 1050.
  SetBounds(0, screen.height() - 200, screen.width(), 170);
  setWindowTitle(AnsiToQString("Сообщения программы"_ansi));

  LeftPanel = new TPanel(this);
  LeftPanel->setFixedWidth(20);
  LeftPanel->hide();

  CommandEdit = new TMemo(this);
  CommandEdit->setFixedHeight(17);
  CommandEdit->OnKeyDown = [this](TObject* Sender, uint16_t& AKey, TShiftState AShift) {
    CommandKeyDown(Sender, AKey, AShift);
  };
  // Hidden until SetCommandHandler gives a handler.
  CommandEdit->hide();

  Model = new TLogLines(RunImages, this);
  Tree = new TTreeView(this);
  Tree->SetImageSize(RunImages);
  Tree->setModel(Model);
  Tree->setItemDelegate(new TLogLineDelegate(Tree));
  auto* clear = new QAction(AnsiToQString("Очистить"_ansi), Tree);
  QObject::connect(clear, &QAction::triggered, Tree, [this] { GuardEvent([this] { NClearClick(Tree); }); });
  Tree->addAction(clear);
  Tree->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* rows = new QHBoxLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(LeftPanel);
  // Stretch 1 gives the tree all the width the side panel leaves.
  rows->addWidget(Tree, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The row takes all the height except the command line's 17 pixels.
  column->addLayout(rows, 1);
  column->addWidget(CommandEdit);
}

void TFormLog::SetCommandHandler(const TVornMessage& AHandler) {
  CommandHandler = AHandler;
  CommandEdit->setVisible(static_cast<bool>(AHandler));
}

int32_t TFormLog::WriteToLog(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                             const TVarRecs& AParams) {
  const AnsiString prefix = "[" + NameAt(LogTypeLetters, AType) + "] " + NameAt(LogGroupShortNames, AGroup) + ": ";
  const AnsiString pattern = WideToAnsi(AStrMsg);
  AnsiString text;
  // Format can throw when the pattern does not fit AParams; the line then shows the raw pattern
  // behind the same prefix.
  try {
    text = prefix + Format(pattern, AParams);
  } catch (const std::exception&) {
    text = prefix + pattern;
  }
  // Number 0 and parent 0: a top-level line that can never be a parent, since AddLine does not
  // record number 0.
  AddLine(AType, 0, 0, AnsiToWide(text));
  return 1;
}

int TFormLog::ImageIndexOf(TLogTypeMessage AType) {
  switch (AType) {
    // ltInformation and every other unlisted type get -1, which leaves the picture's place empty.
    case ltNone: return 2;
    case ltError: return 4;
    case ltWarning: return 3;
    default: return -1;
  }
}

TLogLine* TFormLog::ParentLineOf(int32_t AParentID) const {
  if (AParentID == 0) return nullptr;
  const auto found = FFirstLineOf.find(AParentID);
  return found == FFirstLineOf.end() ? nullptr : found->second;
}

TLogLine* TFormLog::AddLine(TLogTypeMessage AType, int32_t AID, int32_t AParentID, const WideString& AText) {
  // Checked before adding: with LineLimit 10000, Lines holds 10001 when the 10002nd line arrives,
  // so the tree empties and that line goes in alone.
  if (Lines.size() > LineLimit) NClearClick(this);
  // Lines may come by the hundred a second: laying the tree out and drawing
  // it for each would cost more than the lines themselves, so a shown tree
  // takes them once a frame.
  TLogLine* line = Model->InsertFirst(ParentLineOf(AParentID), TimeStamp() + u' ' + ToQString(AText),
                                      ImageIndexOf(AType), Tree->isVisible() ? ScreenFrameOf(*Tree) : 0);
  // Every line is recorded, including unnumbered ones, so all of them count toward LineLimit.
  Lines.emplace_back(AID, line);
  // try_emplace keeps the first line of a repeated number, so later children still go under that
  // first line.
  if (AID != 0) FFirstLineOf.try_emplace(AID, line);
  return line;
}

void TFormLog::CommandKeyDown(TObject*, uint16_t& AKey, TShiftState AShift) {
  // Ctrl+Enter and an empty line are left to the memo alone.
  if (AKey != VK_RETURN || (AShift & ssCtrl) || CommandEdit->Text().empty()) return;
  const WideString command = CommandEdit->Text();
  // The command is logged before the handler runs, even when there is no handler.
  WriteToLog(lgNone, ltInformation, AnsiToWide("Команда \"%s\""_ansi), {command});
  if (!CommandHandler) return;
  try {
    CommandHandler(command);
  } catch (...) {
    // The command line stays usable whatever the receiver does.
  }
}

void TFormLog::NClearClick(TObject*) {
  // Emptied together because Model->Clear invalidates the lines that Lines and FFirstLineOf point
  // to.
  Lines.clear();
  FFirstLineOf.clear();
  Model->Clear();
}
