// An open file descriptor that closes when it goes out of scope.
#pragma once

class TFileHandle {
 public:
  explicit TFileHandle(int AHandle) noexcept : FHandle(AHandle) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle();

  int Get() const noexcept { return FHandle; }
  bool Valid() const noexcept { return FHandle >= 0; }
  // Closes now; false when the close reports an error (a late write error).
  bool Close() noexcept;

 private:
  int FHandle;
};
