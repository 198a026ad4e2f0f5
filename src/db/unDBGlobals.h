// Structure descriptors of the knowledge-base files and the calls into the
// database check library.
//
// The check library reads the descriptor records in place, so their binary
// layout is its interface: field order and packing are fixed, pointers are
// 8 bytes wide, all values little-endian. Texts inside records point at the
// first character of a constant text that carries a header (reference count
// -1, then the length) in the 8 bytes before it; an empty text is nullptr.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "unGlobals.h"
#include "unStrings.h"

// ---------------------------------------------------------------------------
// Texts with a header

template <size_t N>
struct TDBConstText {
  int32_t RefCount;
  int32_t Length;
  char Chars[N];

  template <size_t M>
  consteval explicit TDBConstText(const TAnsiLiteral<M>& AText)
      : RefCount(-1), Length(static_cast<int32_t>(N - 1)), Chars{} {
    for (size_t i = 0; i < N; ++i) Chars[i] = AText.Chars[i];
  }
};
static_assert(offsetof(TDBConstText<3>, RefCount) == 0);
static_assert(offsetof(TDBConstText<3>, Length) == 4);
static_assert(offsetof(TDBConstText<3>, Chars) == 8);

// One constant text per literal, in Windows-1251 like "..."_ansi and sized
// to it.
template <TUtf8Literal AText>
inline constexpr TDBConstText<AnsiLiteral<AText>.Length + 1> DBConstText{AnsiLiteral<AText>};

// "Name"_dbt: a pointer to the first character of a constant text with its
// header; the same literal always gives the same address.
template <TUtf8Literal AText>
consteval const char* operator""_dbt() {
  return DBConstText<AText>.Chars;
}

// The text a record field points at ("" for nullptr), its length taken from
// the header.
inline std::string_view DBText(const char* AText) {
  if (AText == nullptr) return {};
  int32_t length = 0;
  std::memcpy(&length, AText - sizeof(int32_t), sizeof length);
  return {AText, static_cast<size_t>(length)};
}

// ---------------------------------------------------------------------------
// Field data types and index kinds

enum TDBDataType : uint8_t {
  dbtNotKnown = 0, dbtVarChar = 1, dbtShort = 2, dbtLong = 3, dbtBit = 4, dbtDouble = 5, dbtCurrency = 6,
  dbtDate = 7, dbtTime = 8, dbtDateTime = 9, dbtCounter = 10, dbtBlob = 11, dbtLongChar = 12, dbtGraphic = 13,
  dbtMemo = 14, dbtChar = 15, dbtFixedChar = 16
};
inline constexpr size_t DBDataTypeCount = 17;

struct TDBDataTypeInfo {
  const char* TypeName;    // the vocabulary's type name; names repeat
  const char* ColumnType;  // the Jet column type
};

inline constexpr std::array<TDBDataTypeInfo, DBDataTypeCount> DBDataTypes = {{
    {"dtNotKnown", "varchar(50)"}, {"dtString", "varchar"},      {"dtInteger", "short"},
    {"dtLongint", "long"},         {"dtBoolean", "bit"},         {"dtDouble", "double"},
    {"dtDouble", "currency"},      {"dtDate", "date"},           {"dtTime", "time"},
    {"dtDateTime", "datetime"},    {"dtLongint", "counter"},     {"dtBLOB", "longbinary"},
    {"dtMemo", "longchar"},        {"dtGraphic", "longbinary"},  {"dtMemo", "longchar"},
    {"dtString", "char"},          {"dtString", "char"},
}};

// Names of the values of the "JOIN_TYPE" column of "ZEL_TABLE_JOIN".
inline constexpr std::array<const char*, 4> DBJoinTypeNames = {"dajtInner", "dajtLeftOuter", "dajtRightOuter",
                                                               "dajtOuter"};

enum TDBIndexKind : uint8_t { dbiOrdinary = 0, dbiUnique = 1, dbiPrimary = 2 };

// The classes of tables: the frame store writes only to its own tables.
enum TDBTableClass : uint8_t { dbcDescription = 1, dbcFrameStore = 2 };

// ---------------------------------------------------------------------------
// Descriptor records

#pragma pack(push, 1)

struct TFieldRec {
  const char* Name;
  const char* Caption;
  uint8_t DataType;  // TDBDataType
  int32_t Size;      // length of text types, 1 for one-character and bit fields, 0 otherwise
  uint8_t Required;  // 1 = a value is obligatory
  const char* ReservedText;
};

struct TIndexRec {
  const char* Name;
  const char* Fields;  // field names in order, separated by ","
  uint8_t Kind;        // TDBIndexKind
};

struct TTableRec {
  const char* Name;
  const char* Caption;
  uint8_t TableClass;  // TDBTableClass
  uint16_t FieldCount;
  const TFieldRec* FieldList;
  uint16_t IndexCount;
  const TIndexRec* IndexList;
  uint16_t ExtraCount;
  const void* ExtraList;
};

struct TDBStructRec {
  uint16_t TableCount;
  const TTableRec* const* TableList;
  uint16_t ExtraCount;
  const void* ExtraList;
};

#pragma pack(pop)

static_assert(sizeof(void*) == 8, "the record layout assumes 8-byte pointers");

static_assert(offsetof(TFieldRec, Name) == 0);
static_assert(offsetof(TFieldRec, Caption) == 8);
static_assert(offsetof(TFieldRec, DataType) == 16);
static_assert(offsetof(TFieldRec, Size) == 17);
static_assert(offsetof(TFieldRec, Required) == 21);
static_assert(offsetof(TFieldRec, ReservedText) == 22);
static_assert(sizeof(TFieldRec) == 30);

static_assert(offsetof(TIndexRec, Name) == 0);
static_assert(offsetof(TIndexRec, Fields) == 8);
static_assert(offsetof(TIndexRec, Kind) == 16);
static_assert(sizeof(TIndexRec) == 17);

static_assert(offsetof(TTableRec, Name) == 0);
static_assert(offsetof(TTableRec, Caption) == 8);
static_assert(offsetof(TTableRec, TableClass) == 16);
static_assert(offsetof(TTableRec, FieldCount) == 17);
static_assert(offsetof(TTableRec, FieldList) == 19);
static_assert(offsetof(TTableRec, IndexCount) == 27);
static_assert(offsetof(TTableRec, IndexList) == 29);
static_assert(offsetof(TTableRec, ExtraCount) == 37);
static_assert(offsetof(TTableRec, ExtraList) == 39);
static_assert(sizeof(TTableRec) == 47);

static_assert(offsetof(TDBStructRec, TableCount) == 0);
static_assert(offsetof(TDBStructRec, TableList) == 2);
static_assert(offsetof(TDBStructRec, ExtraCount) == 10);
static_assert(offsetof(TDBStructRec, ExtraList) == 12);
static_assert(sizeof(TDBStructRec) == 20);

// Records by position (records have alignment 1, so references are safe).
inline const TTableRec& DBTable(const TDBStructRec& AStruct, size_t AIndex) { return *AStruct.TableList[AIndex]; }
inline const TFieldRec& DBField(const TTableRec& ATable, size_t AIndex) { return ATable.FieldList[AIndex]; }
inline const TIndexRec& DBIndex(const TTableRec& ATable, size_t AIndex) { return ATable.IndexList[AIndex]; }

// ---------------------------------------------------------------------------
// The check library's interface

inline constexpr char CheckDBLibraryName[] = "ZEL_CheckDB_MSAccess.dll";

// One argument of a log message sent by the library (a tagged value).
enum TLibraryVarType : uint8_t { lvtInteger = 0, lvtInt64 = 1, lvtAnsiString = 2, lvtExtended = 3 };

struct TLibraryVarRec {
  union {
    int32_t VInteger;
    int64_t VInt64;
    const char* VAnsiString;  // zero-terminated Windows-1251
    double VExtended;
  };
  uint8_t VType;  // TLibraryVarType
};

// The log procedure handed to the library: code, then the object it is
// bound to. The library calls Code(Object, group, type, pattern, arguments,
// index of the last argument (-1 for none)); the low byte of the answer is
// the Boolean "message taken". Code may be nullptr: nothing is logged.
using TLibraryLogCode = int32_t (*)(void* AObject, uint8_t AGroup, uint8_t AType, const char* AStrMsg,
                                    const TLibraryVarRec* AParams, int32_t AParamsHigh);
struct TLibraryLogProc {
  TLibraryLogCode Code;
  void* Object;
};
static_assert(sizeof(TLibraryLogProc) == 16);

// The exports; each answers a Boolean in the low byte of its result.
using TCheckDBUser = int32_t (*)(const char* AFileName, TLibraryLogProc ALogProc);
using TCheckDBData = int32_t (*)(const char* AFileName, const TDBStructRec* AStruct, TLibraryLogProc ALogProc);
using TCheckDBDescr = int32_t (*)(const char* AFileName, const TDBStructRec* AStruct, TLibraryLogProc ALogProc);

// Converts the library's arguments into the module's tagged values.
TVarRecs LibraryParams(const TLibraryVarRec* AParams, int32_t AParamsHigh);

// The check library from ADllPath (a trailing "/" is added when missing),
// loaded while the object lives: each wrapper below holds one for its call,
// and a caller that holds one across a series of calls has the library
// loaded once for all of them rather than once a call.
class TCheckLibrary {
 public:
  explicit TCheckLibrary(const WideString& ADllPath);
  ~TCheckLibrary();
  TCheckLibrary(const TCheckLibrary&) = delete;
  TCheckLibrary& operator=(const TCheckLibrary&) = delete;

  // The export, or nullptr when the library or the export is missing.
  template <class TFunction>
  TFunction Export(const char* AName) const {
    return reinterpret_cast<TFunction>(Symbol(AName));
  }

 private:
  void* Symbol(const char* AName) const;

  void* FHandle;
};

// ---------------------------------------------------------------------------
// The wrappers: each loads the library from ADllPath (a trailing "/" is
// added when missing), looks up its export, calls it once with the file name
// in Windows-1251 (through a descriptor of its folder when the folder's name
// does not survive that code page) and ALogProc as log procedure, and
// releases the library.
// A library that cannot be loaded or lacks the export gives false and no
// message. ALogProc may be empty; its errors never reach the library.

bool MSAccess_CheckUser(const WideString& ADllPath, const WideString& AFileName, const TAddToLog& ALogProc);
bool MSAccess_CheckData(const WideString& ADllPath, const WideString& AFileName, const TDBStructRec& AStruct,
                        const TAddToLog& ALogProc);
bool MSAccess_CheckDescr(const WideString& ADllPath, const WideString& AFileName, const TDBStructRec& AStruct,
                         const TAddToLog& ALogProc);
