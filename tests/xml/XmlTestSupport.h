// Shared pieces of the XML tests: a message recorder, a document that keeps
// what it hears, and a temporary folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "unFormat.h"
#include "unPaths.h"
#include "unXml.h"

// One logged message: its type and its pattern applied to the arguments
// (still Windows-1251, as the patterns are).
struct TXmlLogged {
  TLogTypeMessage Type;
  AnsiString Text;
  friend bool operator==(const TXmlLogged&, const TXmlLogged&) = default;
};

// A document that records its messages and the instructions handed to it.
class TRecordingXmlDocument : public TVornXmlDocument1 {
 public:
  explicit TRecordingXmlDocument(const WideString& AFileName = WideString())
      : TVornXmlDocument1(WideString(), nullptr) {
    OnAddToLog = [this](TLogGroupMessage AGroup, TLogTypeMessage AType, const AnsiString& AStrMsg,
                        const TVarRecs& AParams) {
      Groups.push_back(AGroup);
      Logged.push_back({AType, Format(AStrMsg, AParams)});
      return true;
    };
    if (!AFileName.empty()) {
      FileName = AFileName;
      LoadResult = LoadFromFile(AFileName);
    }
  }

  bool DoProcessingInstruction(TVornXmlNode1* ANode) override {
    Instructions.push_back(WideToUtf8(ANode->GetXml()));
    return false;
  }

  bool LoadResult = false;
  std::vector<TLogGroupMessage> Groups;
  std::vector<TXmlLogged> Logged;
  std::vector<std::string> Instructions;
};

class TXmlTempFolder {
 public:
  TXmlTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-xml-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TXmlTempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FPath, ignored);
  }
  const std::filesystem::path& Path() const { return FPath; }
  WideString File(const std::string& AName) const { return Utf8ToWide((FPath / AName).string()); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path FPath;
};

inline std::string ReadBytes(const WideString& AFileName) {
  std::ifstream file(ToSysPath(AFileName), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteBytes(const WideString& AFileName, std::string_view ABytes) {
  std::ofstream file(ToSysPath(AFileName), std::ios::binary | std::ios::trunc);
  file.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}
