// A fresh folder for one test, removed with everything in it afterwards, and
// small helpers for the files in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

// Tests built without the platform library (the log service's own) get the
// narrow forms only.
#if __has_include("unStrings.h")
#include "unStrings.h"
#define VX_TEMP_FOLDER_WIDE 1
#endif

class TTempFolder {
 public:
  explicit TTempFolder(const std::filesystem::path& ABase = std::filesystem::temp_directory_path()) {
    std::string pattern = (ABase / "vxtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TTempFolder() {
    // A test may have left the folder unwritable.
    std::error_code ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& AName) const { return FPath / AName; }
  std::string File(const std::string& AName) const { return (FPath / AName).string(); }
#ifdef VX_TEMP_FOLDER_WIDE
  WideString WideFile(const std::string& AName) const { return Utf8ToWide(File(AName)); }
  // The folder with a trailing "/".
  WideString WideFolder() const { return Utf8ToWide(FPath.string() + "/"); }
#endif
  // The names of the entries in the folder.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& AFile, const std::string& ABytes) {
  std::ofstream(AFile, std::ios::binary | std::ios::trunc) << ABytes;
}
