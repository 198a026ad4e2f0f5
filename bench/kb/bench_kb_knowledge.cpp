// Knowledge look-ups of the frame store against the same queries written
// on the SQLite C API, in bases of 1,000 and 1,000,000 frames: a keyed frame
// by its key, a frame's links, the frames linking to a frame; and NewFreim
// and LoadFreim against a plain insert and a point look-up. Both sides run
// in turns, on the same file, and are judged on the CPU time of batches:
// the rows give operations per CPU millisecond, medians of the pairs. The
// look-ups ask for a working set spread over the base (TBase).
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "PairedCpuRuns.h"
#include "TempFolder.h"
#include "Vorn_AI_Source_Ado.h"
#include "aiFreimContent.h"
#include "aiValuesFreim.h"
#include "unKbFiles.h"
#include "unKbFrameRows.h"
#include "unKbKnowledge.h"
#include "unKbWorkgroup.h"
#include "unPaths.h"

namespace {

constexpr int Repetitions = 15;
constexpr int Batch = 2000;
constexpr int WorkingSet = 100;
constexpr int FactType = 85;
constexpr int64_t FirstFact = 1024;
// The share of frames without content (for LoadFreim), after the facts.
constexpr int PlainShare = 10;

void Check(int ACode, sqlite3* ADatabase) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(ADatabase));
}

struct TStatement {
  TStatement(sqlite3* ADatabase, const char* ASql) : Database(ADatabase) {
    Check(sqlite3_prepare_v3(ADatabase, ASql, -1, SQLITE_PREPARE_PERSISTENT, &Handle, nullptr), ADatabase);
  }
  ~TStatement() { sqlite3_finalize(Handle); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  sqlite3* Database;
  sqlite3_stmt* Handle = nullptr;
};

// A base of about AFrames frames: concepts (keyed), and as many facts, each
// linking to two concepts (a fact and its link frame), so that every
// concept has two facts linking to it; then a tenth of frames without
// content.
void CopyFrameTable(sqlite3* ADatabase) {
  sqlite3_stmt* ddl = nullptr;
  Check(sqlite3_prepare_v2(ADatabase, "SELECT sql FROM sqlite_master WHERE name = 'Freims'", -1, &ddl, nullptr),
        ADatabase);
  Check(sqlite3_step(ddl), ADatabase);
  std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(ddl, 0));
  sqlite3_finalize(ddl);
  sql.replace(sql.find("\"Freims\""), 8, "\"RawFreims\"");
  Check(sqlite3_exec(ADatabase, sql.c_str(), nullptr, nullptr, nullptr), ADatabase);
  Check(sqlite3_exec(ADatabase,
                     "INSERT INTO RawFreims (Id, Typ, DTCreate, DataSize, ConnectCount) "
                     "SELECT Id, Typ, DTCreate, DataSize, ConnectCount FROM Freims",
                     nullptr, nullptr, nullptr),
        ADatabase);
}

class TBase {
 public:
  TBase(const TTempFolder& AFolder, int AFrames) : File(AFolder.File("kb-" + std::to_string(AFrames) + ".mdb")) {
    CreateDataDatabase(Utf8ToWide(File));
    sqlite3* db = nullptr;
    Check(sqlite3_open(File.c_str(), &db), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    {
      TStatement frame(db, "INSERT INTO Freims VALUES (?, ?, 46000.5, ?, ?, ?)");
      TStatement link(db, "INSERT INTO Connects VALUES (?, ?)");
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
        Check(sqlite3_step(frame.Handle), db);
        sqlite3_reset(frame.Handle);
      };
      const auto connect = [&](int64_t AId, int64_t ATarget) {
        sqlite3_bind_int64(link.Handle, 1, AId);
        sqlite3_bind_int64(link.Handle, 2, ATarget);
        Check(sqlite3_step(link.Handle), db);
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
    // The C API inserts into a table of its own, made as "Freims" is and
    // holding as many rows, so that neither side takes the other's ids.
    CopyFrameTable(db);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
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

// The C API side on its own connection to the same file, set up as the
// store's.
class TRaw {
 public:
  explicit TRaw(const std::string& AFile) {
    Check(sqlite3_open_v2(AFile.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr), Db);
    Check(sqlite3_exec(Db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), Db);
    Frame = std::make_unique<TStatement>(Db, SQLiteFrameSql);
    Links = std::make_unique<TStatement>(Db, SQLiteLinksSql);
    LinksOf = std::make_unique<TStatement>(Db, SQLiteLinksOfSql);
    LinkingTo = std::make_unique<TStatement>(Db, SQLiteLinkingToSql);
    Insert = std::make_unique<TStatement>(
        Db, "INSERT INTO RawFreims (Id, Typ, ConnectCount, DataSize, DTCreate) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* largest = nullptr;
    Check(sqlite3_prepare_v2(Db, "SELECT max(Id) FROM RawFreims", -1, &largest, nullptr), Db);
    Check(sqlite3_step(largest), Db);
    NextId = sqlite3_column_int64(largest, 0) + 1;
    sqlite3_finalize(largest);
  }
  ~TRaw() {
    Frame.reset(), Links.reset(), LinksOf.reset(), LinkingTo.reset(), Insert.reset();
    sqlite3_close(Db);
  }

  // The probing look-up of a key, comparing the key where a content keeps it.
  int64_t FindKeyed(const WideString& AKey) {
    const std::string expected = "<Key>" + WideToUtf8(AKey) + "</Key>";
    for (int64_t id = KeyedId(AKey);; ++id) {
      sqlite3_bind_int64(Frame->Handle, 1, id);
      if (sqlite3_step(Frame->Handle) != SQLITE_ROW) {
        sqlite3_reset(Frame->Handle);
        return 0;
      }
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(Frame->Handle, 5));
      const std::string_view content(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(Frame->Handle, 5)));
      const size_t tag = content.find('>');
      const bool found = tag != std::string_view::npos && content.substr(tag + 1).starts_with(expected);
      sqlite3_reset(Frame->Handle);
      if (found) return id;
    }
  }

  std::vector<int64_t> FrameLinks(int64_t AId) {
    std::vector<int64_t> links;
    sqlite3_bind_int64(LinksOf->Handle, 1, AId);
    while (sqlite3_step(LinksOf->Handle) == SQLITE_ROW) links.push_back(sqlite3_column_int64(LinksOf->Handle, 0));
    sqlite3_reset(LinksOf->Handle);
    return links;
  }

  // The frames linking to ATarget with their content and links.
  size_t LinkingToWithLinks(int64_t ATarget, int64_t ALinkType) {
    struct TFound {
      int64_t Id, Type, Links;
      double Created;
      std::string Data;
      std::vector<int64_t> Targets;
    };
    std::vector<TFound> found;
    sqlite3_bind_int64(LinkingTo->Handle, 1, ATarget);
    sqlite3_bind_int64(LinkingTo->Handle, 2, ALinkType);
    sqlite3_bind_int64(LinkingTo->Handle, 3, FactType);
    while (sqlite3_step(LinkingTo->Handle) == SQLITE_ROW) {
      sqlite3_stmt* s = LinkingTo->Handle;
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
      found.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 4),
                       sqlite3_column_double(s, 2), data ? data : "", {}});
    }
    sqlite3_reset(LinkingTo->Handle);
    for (TFound& frame : found) {
      sqlite3_bind_int64(Links->Handle, 1, frame.Id);
      sqlite3_bind_int64(Links->Handle, 2, frame.Id + frame.Links - 1);
      while (sqlite3_step(Links->Handle) == SQLITE_ROW) frame.Targets.push_back(sqlite3_column_int64(Links->Handle, 0));
      sqlite3_reset(Links->Handle);
    }
    return found.size();
  }

  void InsertPlain() {
    sqlite3_stmt* s = Insert->Handle;
    sqlite3_bind_int64(s, 1, NextId++);
    sqlite3_bind_int64(s, 2, 1);
    sqlite3_bind_int64(s, 3, 0);
    sqlite3_bind_int64(s, 4, 0);
    sqlite3_bind_double(s, 5, Now());
    Check(sqlite3_step(s), Db);
    sqlite3_reset(s);
  }

  int64_t PointLookUp(int64_t AId) {
    sqlite3_bind_int64(Frame->Handle, 1, AId);
    if (sqlite3_step(Frame->Handle) != SQLITE_ROW) throw std::runtime_error("look-up found nothing");
    int64_t sum = 0;
    for (int i = 0; i < 5; ++i) sum += sqlite3_column_int64(Frame->Handle, i);
    sqlite3_reset(Frame->Handle);
    return sum;
  }

  sqlite3* Db = nullptr;
  std::unique_ptr<TStatement> Frame, Links, LinksOf, LinkingTo, Insert;
  int64_t NextId = 0;
};

TOwnedFreim<TAISourceAdo> OpenStore(const TTempFolder& AFolder, const std::string& AFile) {
  auto store = TAIFreim::CreateOwned<TAISourceAdo>(Utf8ToWide(AFile), nullptr);
  store->Module->DataBasePath = AFolder.WideFolder();
  store->Module->DllPath = ExecutableFolder() + u"../Modules/";
  store->Initialize();
  if (!store->FreimsTable || !store->FreimsTable->Active()) throw std::runtime_error("store not ready");
  return store;
}

// Operations per CPU millisecond of ABatch runs of AOperation.
double OpsPerCpuMs(const std::function<void(int)>& AOperation, int ABatch = Batch) {
  const double start = ProcessCpuNs();
  for (int i = 0; i < ABatch; ++i) AOperation(i);
  return ABatch / ((ProcessCpuNs() - start) / 1e6);
}

struct TSide {
  TOwnedFreim<TAISourceAdo> Store;
  std::unique_ptr<TRaw> Raw;
  TBase* Base;
};

struct TQuery {
  const char* Name;
  std::function<void(TSide&, int)> Ours, Anchor;
};

}  // namespace

int main() {
  TTempFolder folder;
  CreateDescriptionDatabase(folder.WideFile("descr_db.mdb"));
  CreateWorkgroupFile(folder.WideFile("tuvek.mdw"), DataBasePasswordDefault);
  const double building = ProcessCpuNs();
  TBase small(folder, 1000), large(folder, 1000000);
  std::printf("bases built in %.1f s of CPU\n", (ProcessCpuNs() - building) / 1e9);
  std::array<TSide, 2> sides{TSide{OpenStore(folder, small.File), std::make_unique<TRaw>(small.File), &small},
                             TSide{OpenStore(folder, large.File), std::make_unique<TRaw>(large.File), &large}};
  const int64_t linkType = sides[1].Store->FindKeyedFreim(TypeKey(LinkTypeName));
  std::mt19937 random(7);
  small.ChooseWorkingSet(random);
  large.ChooseWorkingSet(random);
  const auto pick = [&](const std::vector<int64_t>& AIds) {
    return AIds[std::uniform_int_distribution<size_t>(0, AIds.size() - 1)(random)];
  };
  const auto pickKey = [&](TSide& ASide) {
    return ASide.Base->Keys[std::uniform_int_distribution<size_t>(0, ASide.Base->Keys.size() - 1)(random)];
  };
  const std::vector<TQuery> queries = {
      {"keyed look-up (FindKeyedFreim)",
       [&](TSide& S, int) {
         if (S.Store->FindKeyedFreim(pickKey(S)) == 0) throw std::runtime_error("key not found");
       },
       [&](TSide& S, int) {
         if (S.Raw->FindKeyed(pickKey(S)) == 0) throw std::runtime_error("key not found");
       }},
      {"a frame's links (GetFreimConnects)",
       [&](TSide& S, int) {
         if (S.Store->GetFreimConnects(pick(S.Base->Facts))->GetCount() != 2) throw std::runtime_error("links");
       },
       [&](TSide& S, int) {
         if (S.Raw->FrameLinks(pick(S.Base->Facts)).size() != 2) throw std::runtime_error("links");
       }},
      {"frames linking to a frame, with content and links (FreimsLinkingTo)",
       [&](TSide& S, int) {
         if (S.Store->FreimsLinkingTo(pick(S.Base->Concepts), FactType).size() != 2) throw std::runtime_error("facts");
       },
       [&](TSide& S, int) {
         if (S.Raw->LinkingToWithLinks(pick(S.Base->Concepts), linkType) != 2) throw std::runtime_error("facts");
       }},
      {"NewFreim against a plain insert",
       [&](TSide& S, int) {
         if (S.Store->NewFreim(0, 1) == 0) throw std::runtime_error("NewFreim failed");
       },
       [&](TSide& S, int) { S.Raw->InsertPlain(); }},
      {"LoadFreim against a point look-up",
       [&](TSide& S, int) {
         if (!S.Store->LoadFreim(pick(S.Base->PlainIds))) throw std::runtime_error("LoadFreim found nothing");
       },
       [&](TSide& S, int) { S.Raw->PointLookUp(pick(S.Base->PlainIds)); }},
  };
  const std::array<const char*, 2> sizes = {"1,000", "1,000,000"};
  // [query][size]: store against C API; [query]: the store at 1M against 1k (cost).
  std::vector<std::array<TPairedCosts, 2>> speed(queries.size());
  std::vector<TPairedCosts> growth(queries.size());
  for (int repetition = 0; repetition < Repetitions; ++repetition)
    for (size_t q = 0; q < queries.size(); ++q) {
      std::array<double, 2> ours{};
      for (size_t size = 0; size < sides.size(); ++size) {
        TSide& side = sides[size];
        const auto runOurs = [&](int AIndex) { queries[q].Ours(side, AIndex); };
        const auto runAnchor = [&](int AIndex) { queries[q].Anchor(side, AIndex); };
        double anchor = 0;
        if (repetition % 2 == 0) {
          ours[size] = OpsPerCpuMs(runOurs);
          anchor = OpsPerCpuMs(runAnchor);
        } else {
          anchor = OpsPerCpuMs(runAnchor);
          ours[size] = OpsPerCpuMs(runOurs);
        }
        speed[q][size].Add(ours[size], anchor);
      }
      growth[q].Add(1000.0 / ours[1], 1000.0 / ours[0]);
    }
  for (size_t q = 0; q < queries.size(); ++q) {
    for (size_t size = 0; size < sides.size(); ++size)
      PrintBenchRow(std::string("kb knowledge, ") + sizes[size] + " frames: " + queries[q].Name +
                        ", store against the C API, per CPU ms",
                    speed[q][size], "ops/ms", ">= 0.8");
    if (q < 3)
      PrintBenchRow(std::string("kb knowledge: ") + queries[q].Name + ", 1,000,000 frames against 1,000, CPU per op",
                    growth[q], "us", "<= 1.5");
  }
  for (auto& side : sides) side.Store.reset();
  return 0;
}
