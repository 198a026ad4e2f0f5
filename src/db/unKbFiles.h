// Creating the knowledge-base files from the structure descriptors: a data
// database, a description database and a workgroup file. The system itself
// only checks these files; the tool vxkb and the tests create them here.
//
// A file is built under a temporary name beside its final one and linked
// into place only when complete, so a failure leaves nothing behind and an
// existing file is never overwritten (EInOutError "Файл \"...\" уже
// существует"). Database errors raise EDatabaseError.
#pragma once

#include <functional>

#include "unDBGlobals.h"

struct sqlite3;

// The tables of SourceAdoStruct, empty.
void CreateDataDatabase(const WideString& AFileName);
// The tables of DescMainStruct with rows that describe SourceAdoStruct.
void CreateDescriptionDatabase(const WideString& AFileName);
// The accounts table with the account "ZEL" and the given password; an
// empty password is refused (EDatabaseError).
void CreateWorkgroupFile(const WideString& AFileName, const WideString& APassword);

// Builds a new database file with AFill inside one transaction.
void CreateDatabaseFile(const WideString& AFileName, const std::function<void(sqlite3*)>& AFill);
// Adds the "ZEL_DESC_TABLE" and "ZEL_DESC_FIELD" rows describing AStruct.
void FillDescription(sqlite3* ADatabase, const TDBStructRec& AStruct);
