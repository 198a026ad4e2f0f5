// Knowledge bases for the benchmarks of the store and of what reasons over
// it: files of many frames written in one transaction through the SQLite C
// API, and the store opened on them.
#pragma once

#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "TempFolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "aiFreimContent.h"
#include "aiValuesFreim.h"
#include "unKbFiles.h"
#include "unKbKnowledge.h"
#include "unPaths.h"

inline constexpr int WorkingSet = 100;
inline constexpr int FactType = 85;
inline constexpr int64_t FirstFact = 1024;
// The share of frames without content (for LoadFreim), after the facts.
inline constexpr int PlainShare = 10;

inline void CheckSqlite(int ACode, sqlite3* ADatabase) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(ADatabase));
}

struct TPreparedSql {
  TPreparedSql(sqlite3* ADatabase, const char* ASql) : Database(ADatabase) {
    CheckSqlite(sqlite3_prepare_v3(ADatabase, ASql, -1, SQLITE_PREPARE_PERSISTENT, &Handle, nullptr), ADatabase);
  }
  ~TPreparedSql() { sqlite3_finalize(Handle); }
  TPreparedSql(const TPreparedSql&) = delete;
  TPreparedSql& operator=(const TPreparedSql&) = delete;
  sqlite3* Database;
  sqlite3_stmt* Handle = nullptr;
};

// A base of about AFrames frames: concepts (keyed), and as many facts, each
// linking to two concepts (a fact and its link frame), so that every
// concept has two facts linking to it; then a tenth of frames without
// content.
class TBase {
 public:
  TBase(const TTempFolder& AFolder, int AFrames) : File(AFolder.File("kb-" + std::to_string(AFrames) + ".mdb")) {
    CreateDataDatabase(Utf8ToWide(File));
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(File.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    {
      TPreparedSql frame(db, "INSERT INTO Freims VALUES (?, ?, 46000.5, ?, ?, ?)");
      TPreparedSql link(db, "INSERT INTO Connects VALUES (?, ?)");
      const auto insert = [&](int64_t AId, int64_t AType, int64_t ALinks, const WideString* AContent) {
        const std::string data = AContent ? WideToUtf8(*AContent) : std::string();
        sqlite3_bind_int64(frame.Handle, 1, AId);
        sqlite3_bind_int64(frame.Handle, 2, AType);
        sqlite3_bind_int64(frame.Handle, 3, AContent ? FreimContentLength(*AContent) : 0);
        sqlite3_bind_int64(frame.Handle, 4, ALinks);
        if (AContent)
          sqlite3_bind_text(frame.Handle, 5, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
        else
          sqlite3_bind_null(frame.Handle, 5);
        CheckSqlite(sqlite3_step(frame.Handle), db);
        sqlite3_reset(frame.Handle);
      };
      const auto connect = [&](int64_t AId, int64_t ATarget) {
        sqlite3_bind_int64(link.Handle, 1, AId);
        sqlite3_bind_int64(link.Handle, 2, ATarget);
        CheckSqlite(sqlite3_step(link.Handle), db);
        sqlite3_reset(link.Handle);
      };
      const auto keyed = [&](const WideString& AKey, TAIFreim& AFreim) {
        int64_t id = KeyedId(AKey);
        while (!FTaken.insert(id).second) id = id == -1 ? INT32_MIN : id + 1;
        AFreim.Id = id;
        const WideString content = FreimContent(AFreim, AKey);
        insert(id, AFreim.Type, 0, &content);
        return id;
      };
      auto type = TAIFreim::CreateShared<TAIFreimNamed>(nullptr, int64_t{0});
      type->Name = LinkTypeName;
      type->Type = 1;
      const int64_t linkType = keyed(TypeKey(LinkTypeName), *type);

      const int plain = AFrames / PlainShare;
      const int concepts = (AFrames - plain) / 3;
      for (int i = 0; i < concepts; ++i) {
        auto meaning = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, int64_t{0});
        meaning->Type = 83;
        meaning->Name = u"понятие " + IntToWide(i);
        meaning->SetValue(u"Lang", u"ru");
        Keys.push_back(u"c:ru:" + IntToWide(i));
        Concepts.push_back(keyed(Keys.back(), *meaning));
      }
      for (int i = 0; i < concepts; ++i) {
        const int64_t id = FirstFact + 2 * i;
        auto fact = TAIFreim::CreateShared<TAIValuesFreim>(nullptr, id);
        fact->Type = FactType;
        fact->Name = u"факт " + IntToWide(i);
        fact->SetValue(u"Relation", u"is-a");
        const WideString content = FreimContent(*fact);
        insert(id, FactType, 2, &content);
        insert(id + 1, linkType, 1, nullptr);
        connect(id, Concepts[i]);
        connect(id + 1, Concepts[(i + 1) % concepts]);
        Facts.push_back(id);
      }
      for (int i = 0; i < plain; ++i) {
        PlainIds.push_back(FirstFact + 2 * concepts + i);
        insert(PlainIds.back(), 1, 0, nullptr);
      }
    }
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }

  // What the look-ups ask for: WorkingSet of each kind, spread over the
  // whole base, so that both sizes measure the index path with their pages
  // in SQLite's cache, and not the system's reads of cold pages.
  void ChooseWorkingSet(std::mt19937& ARandom) {
    const auto choose = [&](auto& AAll) {
      std::decay_t<decltype(AAll)> chosen;
      for (int i = 0; i < WorkingSet; ++i)
        chosen.push_back(AAll[std::uniform_int_distribution<size_t>(0, AAll.size() - 1)(ARandom)]);
      AAll = std::move(chosen);
    };
    choose(Keys), choose(Concepts), choose(Facts), choose(PlainIds);
  }

  std::string File;
  std::vector<WideString> Keys;
  std::vector<int64_t> Concepts, Facts, PlainIds;

 private:
  std::unordered_set<int64_t> FTaken;
};

inline TOwnedFreim<TAISourceAdo> OpenStore(const TTempFolder& AFolder, const std::string& AFile) {
  auto store = TAIFreim::CreateOwned<TAISourceAdo>(Utf8ToWide(AFile), nullptr);
  store->Module->DataBasePath = AFolder.WideFolder();
  store->Module->DllPath = ExecutableFolder() + u"../Modules/";
  store->Initialize();
  if (!store->FreimsTable || !store->FreimsTable->Active()) throw std::runtime_error("store not ready");
  return store;
}
