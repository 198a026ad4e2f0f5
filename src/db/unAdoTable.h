// An ADO table over one table of its connection's database, behaving as an ADO cursor: after Open
// the current row is the first row (none in an empty table); Locate moves
// it only when a row matches; reading a field without a current row raises.
// Insert starts a new row whose fields are assigned and then written by
// Post, after which the stored row is current. A Post that fails leaves the
// row pending, so it can be mended and posted again; Insert, Locate and
// Cancel drop a pending row. Errors raise EDatabaseError.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "unAdoConnection.h"
#include "unDateTime.h"

enum class TDataSetState { dsInactive, dsBrowse, dsInsert };

class TADOTable;

// One column of the table: reads the current row (or the pending one while
// inserting) and assigns the pending row. A null reads as 0 or "".
class TADOField {
 public:
  const WideString& FieldName() const noexcept { return FName; }
  const AnsiString& DeclaredType() const noexcept { return FDeclaredType; }
  const TADOValue& Value() const;
  bool IsNull() const;

  // Integers out of the column's range ("long" 32 bits, "short" 16 bits)
  // are refused, as Jet refuses them.
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t AValue);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t AValue) { SetAsLargeInt(AValue); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime AValue);
  WideString AsString() const;
  void SetAsString(const WideString& AValue);
  void Clear();

 private:
  friend class TADOTable;
  TADOField(TADOTable& ATable, size_t AIndex, WideString AName, AnsiString ADeclaredType);
  void Assign(TADOValue AValue);

  TADOTable& FTable;
  size_t FIndex;
  WideString FName;
  AnsiString FDeclaredType;
  std::optional<std::pair<int64_t, int64_t>> FRange;
};

class TADOTable {
 public:
  TADOTable() = default;
  ~TADOTable();
  TADOTable(const TADOTable&) = delete;
  TADOTable& operator=(const TADOTable&) = delete;

  TADOConnection* Connection() const noexcept { return FConnection; }
  // Closes the table first when it is open.
  void SetConnection(TADOConnection* AConnection);
  const WideString& TableName() const noexcept { return FTableName; }
  void SetTableName(WideString AName);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue) noexcept { FReadOnly = AValue; }

  // Open needs an open connection and an existing table.
  void Open();
  void Close() noexcept;
  bool Active() const noexcept { return FState != TDataSetState::dsInactive; }
  void SetActive(bool AValue);
  TDataSetState State() const noexcept { return FState; }
  bool HasCurrentRow() const noexcept { return FHasRow; }

  // Moves to the first row whose AKeyField equals AValue (exact match);
  // false, with the current row kept, when none does.
  bool Locate(std::u16string_view AKeyField, const TADOValue& AValue);
  // The largest value of a column; null when the table is empty.
  TADOValue MaxValue(std::u16string_view AField);
  // Raises when the table has no such column; names compare without case.
  TADOField& FieldByName(std::u16string_view AName);
  TADOField* FindField(std::u16string_view AName);
  size_t FieldCount() const noexcept { return FFields.size(); }

  void Insert();
  void Post();
  // Posts the pending row with AKeyField allocated by the database: at
  // least AMinimum and above every stored value, also while other programs
  // insert into the same table.
  void PostWithNewKey(std::u16string_view AKeyField, int64_t AMinimum);
  void Cancel() noexcept;

 private:
  friend class TADOField;
  friend class TADOConnection;
  void CheckActive() const;
  TADOProvider& Provider() const;
  // The assigned columns of the pending row, but ASkipped, and their values.
  std::vector<WideString> AssignedColumns(TADOValue* ASkipped, TADORow& AValues) const;
  void Stored(TADORow ARow);
  const TADOValue& FieldValue(size_t AIndex) const;

  TADOConnection* FConnection = nullptr;  // not owned
  WideString FTableName;
  WideString FStoredName;  // as the database spells it
  bool FReadOnly = false;
  TDataSetState FState = TDataSetState::dsInactive;
  std::vector<std::unique_ptr<TADOField>> FFields;
  std::vector<TADOValue> FRow;
  bool FHasRow = false;
  std::vector<TADOValue> FPending;
  std::vector<bool> FAssigned;
};
