// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stdlib.h>

// Each object owns exactly one folder and removes it with everything in it when destroyed, so a
// test can nest files under it and leave nothing behind.
class TTempFolder {
 public:
  // mkdtemp replaces the six X's of the pattern in place with a unique suffix and creates the
  // folder, which is why the pattern is a writable std::string; on failure it throws, so FPath is
  // never empty.
  explicit TTempFolder(const std::filesystem::path& ABase = std::filesystem::temp_directory_path()) {
    std::string pattern = (ABase / "vxtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~TTempFolder() {
    // Errors from remove_all go into the ignored error_code, because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  // Copying is deleted because two objects holding the same path would both remove the folder.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& AName) const { return FPath / AName; }

 private:
  std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& AFile, const std::string& ABytes) {
  // The temporary stream is flushed and closed at the end of the statement; trunc replaces any
  // earlier content instead of appending to it.
  std::ofstream(AFile, std::ios::binary | std::ios::trunc) << ABytes;
}
