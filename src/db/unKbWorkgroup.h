// The workgroup file: who may open the knowledge-base files. The ADO layer's
// login check and vxkb both go through these functions; the file format is
// fixed here only.
//
// The file is an SQLite database with one table:
//   CREATE TABLE "Accounts" (
//     "Name" text NOT NULL PRIMARY KEY COLLATE NOCASE,  -- account, UTF-8, letter case ignored
//     "Scheme" text NOT NULL,                           -- "pbkdf2-sha256"
//     "Iterations" integer NOT NULL,
//     "Salt" blob NOT NULL,                             -- 16 random bytes per account
//     "Hash" blob NOT NULL)                             -- 32 bytes
// Hash = PBKDF2-HMAC-SHA256(password as UTF-8, Salt, Iterations). Passwords
// are never stored, logged or shown.
#pragma once

#include <string>
#include <string_view>

#include "unStrings.h"

struct sqlite3;

// The account of the system's connection strings and the default of the
// setting DataBasePassword.
inline constexpr char16_t WorkgroupAccountName[] = u"ZEL";
inline constexpr char16_t DataBasePasswordDefault[] = u"mabrutel";

// The setting DataBasePassword is the environment variable
// VX_DATABASE_PASSWORD when it is set and not empty, otherwise the default.
inline constexpr char DataBasePasswordVariable[] = "VX_DATABASE_PASSWORD";
WideString DataBasePasswordSetting();

inline constexpr char WorkgroupScheme[] = "pbkdf2-sha256";
inline constexpr int WorkgroupIterations = 10000;

// Creates the accounts table in an empty database.
void WorkgroupInitialize(sqlite3* ADatabase);
// Adds an account with a fresh salt; raises EDatabaseError when it exists.
void WorkgroupAddAccount(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword);
// Whether the account exists and the password is its own. Raises
// EDatabaseError when the database is no workgroup file.
bool WorkgroupAdmits(sqlite3* ADatabase, const WideString& AUser, const WideString& APassword);
// Opens the file read-only and checks the login. Raises EDatabaseError with
// a message naming the file when it is missing or unreadable, and with
// "Неверное имя пользователя или пароль" when the login is refused (the same
// message for an unknown account and a wrong password).
void WorkgroupCheckLogin(const WideString& AFileName, const WideString& AUser, const WideString& APassword);

// PBKDF2-HMAC-SHA256 (RFC 8018) with a 32-byte result. Raises EDatabaseError
// for fewer than one iteration.
std::string Pbkdf2Sha256(std::string_view APassword, std::string_view ASalt, int AIterations);
