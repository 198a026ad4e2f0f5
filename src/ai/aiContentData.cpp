/*
 * Implements a byte buffer behind IAIData, filled once with the UTF-8 form of a text and then
 * read, written, resized or emptied in place. Reads and writes take a position and a count, pass
 * through CheckRange first and report the number of bytes moved through HandOut.
 */
#include "aiContentData.h"

#include <algorithm>
#include <cstring>

#include "unExceptions.h"

namespace {

// Positions and counts outside the data's range are refused.
void CheckRange(int64_t APosition, int32_t ACount) {
  // Only negative values are refused here; positions past the end are left to the callers, clamped
  // on read and grown into on write.
  if (APosition < 0 || ACount < 0) throw EInvalidOperation("Неверная позиция или длина данных фрейма"_ansi);
}

}  // namespace

TAIContentData::TAIContentData(std::u16string_view AContent) : Bytes(WideToUtf8(AContent)) {}

HRESULT TAIContentData::GetDataType(TAIDataType* AResult) noexcept {
  return HandOut(AResult, [] { return dtXml; });
}

HRESULT TAIContentData::GetSize(int64_t* AResult) noexcept {
  return HandOut(AResult, [&] { return static_cast<int64_t>(Bytes.size()); });
}

HRESULT TAIContentData::ReadData(int64_t APosition, int32_t ACount, void* ABuffer, int32_t* ARead) noexcept {
  return HandOut(ARead, [&] {
    CheckRange(APosition, ACount);
    // Both start and count are clamped: with 10 bytes, position 8 and count 5 copy 2 bytes, and
    // position 20 copies none.
    const auto start = std::min(static_cast<size_t>(APosition), Bytes.size());
    const size_t count = std::min(static_cast<size_t>(ACount), Bytes.size() - start);
    if (count > 0) std::memcpy(ABuffer, Bytes.data() + start, count);
    return static_cast<int32_t>(count);
  });
}

HRESULT TAIContentData::WriteData(int64_t APosition, int32_t ACount, const void* ABuffer, int32_t* AWritten) noexcept {
  return HandOut(AWritten, [&] {
    CheckRange(APosition, ACount);
    const auto position = static_cast<size_t>(APosition);
    // Resizing a std::string fills the gap with zero bytes: writing 3 bytes at 6 into 4 bytes
    // gives size 9, with bytes 4 and 5 zero.
    if (position + static_cast<size_t>(ACount) > Bytes.size()) Bytes.resize(position + static_cast<size_t>(ACount));
    if (ACount > 0) std::memcpy(Bytes.data() + position, ABuffer, static_cast<size_t>(ACount));
    return ACount;
  });
}

HRESULT TAIContentData::SetSize(int64_t AValue) noexcept {
  return SafeCall([&] {
    CheckRange(AValue, 0);
    // Shrinking drops the tail and growing adds zero bytes.
    Bytes.resize(static_cast<size_t>(AValue));
  });
}

HRESULT TAIContentData::Clear() noexcept {
  Bytes.clear();
  return S_OK;
}

void* TAIContentData::GetInterface(const TGUID& AIID) noexcept {
  if (AIID == IID_IAIData) return static_cast<IAIData*>(this);
  return TInterfacedObject::GetInterface(AIID);
}
