// How the structure descriptors become SQLite database files. Every reader
// and writer of the knowledge-base files (the ADO layer, the check library,
// vxkb) follows these rules through the functions below; change them here
// only.
//
// Columns. The declared type of a field is its Jet column type as text, with
// the size for text types: "varchar(60)", "char(1)", "short", "long", "bit",
// "double", "currency", "date", "time", "datetime", "longbinary",
// "longchar"; a counter is declared "integer" (see below). SQLite derives the
// affinity from it: TEXT for varchar/char/longchar, REAL for double, INTEGER
// for integer, NUMERIC for the rest. A required field is NOT NULL. CHECK
// constraints keep Jet's behaviour: "short" and "long" (and a counter) hold
// integers of 16 and 32 bits only, text fields refuse more characters than
// their size, date, time, datetime, double and currency hold numbers only.
// Each is the column's one constraint (DBFieldCheck); the check library
// compares it as SQL, so a file without it does not pass.
// Date-times are stored as day counts from 30.12.1899 (doubles).
//
// Keys. A primary key that is one counter field is that column's
// "PRIMARY KEY AUTOINCREMENT" (a rowid alias, so values are never reused);
// any other primary key is the table constraint
// CONSTRAINT "<index name>" PRIMARY KEY (...) of a WITHOUT ROWID table, so
// that rows are stored in the key's B-tree alone and not also under a row
// key ("Freims" and "Connects" are keyed by "Id"). Files made before keep
// the row key beside such a key; both layouts are valid. SQLite does not
// keep the names of primary keys: they are compared by columns only. Unique and ordinary
// indexes are CREATE [UNIQUE] INDEX "<index name>" with the columns in the
// descriptor's order (blanks around the commas do not count).
//
// The description database holds one "ZEL_DESC_TABLE" row per described
// table ("TBL_DESC" = caption, else name) and one "ZEL_DESC_FIELD" row per
// field, tied by "ID_TABLE"; "FLD_TYPE" holds DBDescFieldType, "FLD_REQUER"
// holds DBDescFlag of the obligation.
//
// SQL texts answered here are UTF-8; names are always quoted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "unDBGlobals.h"

// "name" with inner quotes doubled; the name is Windows-1251, the answer UTF-8.
std::string DBQuoteName(std::string_view AName);

// The field names of an index in order, blanks trimmed.
std::vector<AnsiString> DBIndexFields(const TIndexRec& AIndex);
// The table of that name (letter case ignored), nullptr when absent.
const TTableRec* DBFindTable(const TDBStructRec& AStruct, std::string_view AName);
// The field of that name (letter case ignored), nullptr when absent.
const TFieldRec* DBFindField(const TTableRec& ATable, std::string_view AName);
// The table's primary key, nullptr when it has none.
const TIndexRec* DBPrimaryKey(const TTableRec& ATable);

// The declared SQLite type of a field.
AnsiString DBDeclaredType(const TFieldRec& AField);
// The field's column constraint "CHECK (...)", "" when it has none.
std::string DBFieldCheck(const TFieldRec& AField);
// The statements that create the table with its keys and indexes. Raises
// EDatabaseError for a counter that is not the table's whole primary key.
std::vector<std::string> DBCreateTableSql(const TTableRec& ATable);
// The statements of every table of the structure, in its order.
std::vector<std::string> DBCreateStructSql(const TDBStructRec& AStruct);

// Values of the description database rows.
AnsiString DBDescFieldType(const TFieldRec& AField);  // Jet column type with size: "varchar(60)", "counter"
AnsiString DBDescFlag(bool AValue);                   // "1" or "0"
AnsiString DBDescTableText(const TTableRec& ATable);  // caption, else name
AnsiString DBDescFieldText(const TFieldRec& AField);  // caption, else name

// What ends the CREATE TABLE of a table whose key is not a counter.
inline constexpr char DBKeyOnlyLayout[] = " WITHOUT ROWID";

inline constexpr char DescTableName[] = "ZEL_DESC_TABLE";
inline constexpr char DescFieldName[] = "ZEL_DESC_FIELD";
