// Definitions shared by the whole module: the classification of log
// messages, the logging callbacks, the output set, the switch and client
// tables, and a few file-system helpers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "unStrings.h"
#include "unVarRec.h"

enum TLogTypeMessage : uint8_t { ltNone = 0, ltError = 1, ltWarning = 2, ltInformation = 3 };

enum TLogGroupMessage : uint8_t {
  lgNone = 0, lgNetwork = 1, lgSetup = 2, lgGeneral = 3, lgDataBase = 4,
  lgKey = 5, lgEquipment = 6, lgAlgorithm = 7, lgSystem = 8, lgUser = 9
};

enum TLogType : uint8_t { lDocuments = 0, lFile = 1, lWindow = 2, lLogSystem = 3, lProgram = 4, lUnknown = 5 };

inline constexpr std::array<const char*, 4> LogTypeLetters = {"N", "E", "W", "I"};
inline constexpr std::array<const char*, 10> LogGroupShortNames = {"Non", "Net", "Set", "Gen", "DB",
                                                                   "Key", "Equ", "Alg", "Sys", "Usr"};

// A set of TLogType stored as one byte, bit n for the member of value n.
class TLogTypeSet {
 public:
  constexpr TLogTypeSet() = default;
  constexpr TLogTypeSet(std::initializer_list<TLogType> AMembers) {
    for (TLogType member : AMembers) FBits |= Bit(member);
  }
  static constexpr TLogTypeSet FromByte(uint8_t ABits) {
    TLogTypeSet set;
    set.FBits = ABits;
    return set;
  }
  constexpr uint8_t Byte() const { return FBits; }
  constexpr bool Contains(TLogType AMember) const { return (FBits & Bit(AMember)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TLogTypeSet, TLogTypeSet) = default;

 private:
  static constexpr uint8_t Bit(TLogType AMember) { return static_cast<uint8_t>(1u << AMember); }
  uint8_t FBits = 0;
};

// The logging callback: group, type, pattern (Windows-1251) and its
// arguments; answers whether the message was taken. Empty = nothing logged.
using TAddToLog = std::function<bool(TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                                     const TVarRecs& AParams)>;
// Passes a message to ALog: false when it is empty or raises, otherwise its
// answer. For senders whose logging must never stop their work.
bool AddToLogSafely(const TAddToLog& ALog, TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                    const TVarRecs& AParams) noexcept;
// The wide-pattern twin: -1 not taken, 0 or more taken.
using TWriteToLog = std::function<int32_t(TLogGroupMessage AGroup, TLogTypeMessage AType, const WideString& AStrMsg,
                                          const TVarRecs& AParams)>;
// A command typed into an output; answers a 16-bit Boolean (0 false).
using TVornMessage = std::function<int16_t(const WideString& AMsg)>;

inline constexpr std::array<const char*, 10> SwitchNames = {"TEST",      "DEBUG", "SILENT", "CONSOLE",  "INSTALL",
                                                            "UNINSTALL", "START", "STOP",   "NOSPLASH", "TEACH"};
enum TSwitch { swTest, swDebug, swSilent, swConsole, swInstall, swUninstall, swStart, swStop, swNoSplash, swTeach };

inline constexpr std::array<const char*, 4> ClientTypeNames = {"Неизвестно"_ansi, "Информация"_ansi,
                                                               "Конфигурирования"_ansi, "Рабочий"_ansi};

// True when AArgument is "-" or "/" followed by ASwitch, letter case ignored.
bool IsSwitch(std::string_view AArgument, std::string_view ASwitch);
// True when an argument after the program's own path is ASwitch (IsSwitch).
bool FindSwitch(const std::vector<AnsiString>& AArguments, std::string_view ASwitch);

bool FolderExists(const WideString& AFolder);
// Whether anything (file or folder) has that name.
bool FileExists(const WideString& AFileName);
// Makes sure the folder and its missing parents exist; "/" counts as the bare drive.
bool ForceFolder(const WideString& AFolder);
// The host name, or "localhost" when it cannot be had.
AnsiString GetLocalHostName();
// Writes all of ABytes to an open file, going on after partial and
// interrupted writes; false when the file takes no more.
bool WriteAll(int AHandle, std::string_view ABytes);
// Copies every byte of the source over the destination; true only when all
// of them reached it. A missing source leaves the destination alone.
bool CopyFileContents(const WideString& ASource, const WideString& ADestination);
// 1-based position of the last AChar in AText, 0 when absent.
int32_t LastCharPos(std::u16string_view AText, WideChar AChar);
// The system's text for an errno value, in the system code page (the C
// library gives it in the locale's encoding, UTF-8 here).
AnsiString SystemErrorText(int AErrorCode);
