// Knowledge look-ups of the frame store against the same queries written
// on the SQLite C API, in bases of 1,000 and 1,000,000 frames: a keyed frame
// by its key, a frame's links, the frames linking to a frame; and NewFreim
// and LoadFreim against a plain insert and a point look-up. Both sides run
// in turns, on the same file, and are judged on the CPU time of batches:
// the rows give operations per CPU millisecond, medians of the pairs. The
// look-ups ask for a working set spread over the base (TBase).
#include <array>
#include <cstdio>
#include <functional>

#include "KbBases.h"
#include "PairedCpuRuns.h"
#include "unKbFrameRows.h"
#include "unKbWorkgroup.h"

namespace {

// Each of the 15 repetitions runs every query once per base size, so every pair row in the report
// is built from 15 pairs.
constexpr int Repetitions = 15;
// Operations per timed batch; a batch is the unit whose CPU time is measured.
constexpr int Batch = 2000;

// The C API inserts into a table of its own, made as "Freims" is and holding
// as many rows, so that neither side takes the other's ids.
void CopyFrameTable(const std::string& AFile) {
  // Builds RawFreims from the stored DDL of Freims, so the C API table has the same columns, keys
  // and indexes, then copies Freims' rows into it.
  sqlite3* db = nullptr;
  CheckSqlite(sqlite3_open(AFile.c_str(), &db), db);
  sqlite3_stmt* ddl = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'Freims'", -1, &ddl, nullptr),
        db);
  CheckSqlite(sqlite3_step(ddl), db);
  std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(ddl, 0));
  sqlite3_finalize(ddl);
  // The stored DDL must name the table in double quotes; the 8 characters replaced are the quoted
  // name, and without them find returns npos and replace throws.
  sql.replace(sql.find("\"Freims\""), 8, "\"RawFreims\"");
  CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
  CheckSqlite(sqlite3_exec(db,
                     "INSERT INTO RawFreims (Id, Typ, DTCreate, DataSize, ConnectCount) "
                     "SELECT Id, Typ, DTCreate, DataSize, ConnectCount FROM Freims",
                     nullptr, nullptr, nullptr),
        db);
  sqlite3_close(db);
}

// The C API side on its own connection to the same file, set up as the
// store's.
class TRaw {
 public:
  // Opens the existing file read-write without creating it, with the same WAL journal and NORMAL
  // sync that the two sides are meant to share.
  explicit TRaw(const std::string& AFile) {
    CheckSqlite(sqlite3_open_v2(AFile.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr), Db);
    CheckSqlite(sqlite3_exec(Db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), Db);
    Frame = std::make_unique<TPreparedSql>(Db, SQLiteFrameSql);
    Links = std::make_unique<TPreparedSql>(Db, SQLiteLinksSql);
    LinksOf = std::make_unique<TPreparedSql>(Db, SQLiteLinksOfSql);
    LinkingTo = std::make_unique<TPreparedSql>(Db, SQLiteLinkingToSql);
    Insert = std::make_unique<TPreparedSql>(
        Db, "INSERT INTO RawFreims (Id, Typ, ConnectCount, DataSize, DTCreate) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* largest = nullptr;
    CheckSqlite(sqlite3_prepare_v2(Db, "SELECT max(Id) FROM RawFreims", -1, &largest, nullptr), Db);
    CheckSqlite(sqlite3_step(largest), Db);
    // max(Id) of an empty table is NULL, which sqlite3_column_int64 reads as 0, so the first plain
    // insert then uses id 1.
    NextId = sqlite3_column_int64(largest, 0) + 1;
    sqlite3_finalize(largest);
  }
  // The prepared statements are released before sqlite3_close, because a connection whose
  // statements remain unfinalized is not closed.
  ~TRaw() {
    Frame.reset(), Links.reset(), LinksOf.reset(), LinkingTo.reset(), Insert.reset();
    sqlite3_close(Db);
  }

  // The probing look-up of a key, comparing the key where a content keeps it.
  int64_t FindKeyed(const WideString& AKey) {
    // Probes ids upward from KeyedId(AKey) until a frame's content carries this key right after
    // its first tag. The first id with no row ends the search with 0, so a gap in the ids hides
    // any key stored beyond it.
    const std::string expected = "<Key>" + WideToUtf8(AKey) + "</Key>";
    for (int64_t id = KeyedId(AKey);; ++id) {
      sqlite3_bind_int64(Frame->Handle, 1, id);
      if (sqlite3_step(Frame->Handle) != SQLITE_ROW) {
        sqlite3_reset(Frame->Handle);
        return 0;
      }
      // The content is column 5. For "<F><Key>a</Key>…", the text after the first '>' starts with
      // "<Key>a</Key>", which matches key "a".
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(Frame->Handle, 5));
      const std::string_view content(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(Frame->Handle, 5)));
      const size_t tag = content.find('>');
      const bool found = tag != std::string_view::npos && content.substr(tag + 1).starts_with(expected);
      // Each step is followed by a reset so the same statement can be bound again on the next id
      // or the next call.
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
    // Copies each row's id, type, link count, creation time and content, and then fetches every
    // frame's link targets, so this side materialises whole frames rather than only counting rows.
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
    // All linking rows are read and the statement is reset before the per-frame Links queries run.
    sqlite3_reset(LinkingTo->Handle);
    for (TFound& frame : found) {
      sqlite3_bind_int64(Links->Handle, 1, frame.Id);
      // Binds the id range Id to Id+Links-1. For example, frame 500 with 2 links binds 500 and
      // 501.
      sqlite3_bind_int64(Links->Handle, 2, frame.Id + frame.Links - 1);
      while (sqlite3_step(Links->Handle) == SQLITE_ROW) frame.Targets.push_back(sqlite3_column_int64(Links->Handle, 0));
      sqlite3_reset(Links->Handle);
    }
    return found.size();
  }

  // Inserts a bare row into RawFreims with fixed type 1 and zero counts, taking ids above every
  // existing one so it never collides with the store's Freims ids.
  void InsertPlain() {
    sqlite3_stmt* s = Insert->Handle;
    sqlite3_bind_int64(s, 1, NextId++);
    sqlite3_bind_int64(s, 2, 1);
    sqlite3_bind_int64(s, 3, 0);
    sqlite3_bind_int64(s, 4, 0);
    sqlite3_bind_double(s, 5, Now());
    CheckSqlite(sqlite3_step(s), Db);
    sqlite3_reset(s);
  }

  int64_t PointLookUp(int64_t AId) {
    sqlite3_bind_int64(Frame->Handle, 1, AId);
    if (sqlite3_step(Frame->Handle) != SQLITE_ROW) throw std::runtime_error("look-up found nothing");
    int64_t sum = 0;
    // Sums the first five columns so each column is actually read and the look-up's result is
    // used.
    for (int i = 0; i < 5; ++i) sum += sqlite3_column_int64(Frame->Handle, i);
    sqlite3_reset(Frame->Handle);
    return sum;
  }

  sqlite3* Db = nullptr;
  std::unique_ptr<TPreparedSql> Frame, Links, LinksOf, LinkingTo, Insert;
  int64_t NextId = 0;
};

// Operations per CPU millisecond of ABatch runs of AOperation.
double OpsPerCpuMs(const std::function<void(int)>& AOperation, int ABatch = Batch) {
  // ProcessCpuNs is in ns, and dividing by 1e6 gives ms. For example, 2000 operations in 4e6 ns
  // take 4 ms, which gives 500 ops/ms.
  const double start = ProcessCpuNs();
  for (int i = 0; i < ABatch; ++i) AOperation(i);
  return ABatch / ((ProcessCpuNs() - start) / 1e6);
}

// One base size: the store and the raw connection open on the same file, and Base points at a
// TBase declared in main that outlives the side.
struct TSide {
  TOwnedFreim<TAISourceAdo> Store;
  std::unique_ptr<TRaw> Raw;
  TBase* Base;
};

// Ours runs the store's call and Anchor the C API's equivalent; the int argument is the index
// within the batch.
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
  CopyFrameTable(small.File), CopyFrameTable(large.File);
  std::printf("bases built in %.1f s of CPU\n", (ProcessCpuNs() - building) / 1e9);
  std::array<TSide, 2> sides{TSide{OpenStore(folder, small.File), std::make_unique<TRaw>(small.File), &small},
                             TSide{OpenStore(folder, large.File), std::make_unique<TRaw>(large.File), &large}};
  // The link type's id is looked up once through the large base's store and is used by the C API's
  // linking query on both sizes.
  const int64_t linkType = sides[1].Store->FindKeyedFreim(TypeKey(LinkTypeName));
  // A fixed seed makes the working sets and every pick repeat from run to run.
  std::mt19937 random(7);
  small.ChooseWorkingSet(random);
  large.ChooseWorkingSet(random);
  // Picks uniformly from AIds; the vector must not be empty, or size()-1 wraps around.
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
         // Each query checks its result. Here every fact must have exactly two links, and any
         // other count throws and ends the run.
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
  // Row labels, indexed like sides: 0 is the small base and 1 is the large one.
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
        // The side measured first alternates with the repetition's parity, so drift such as cache
        // warmth or clock changes falls on both sides equally.
        if (repetition % 2 == 0) {
          ours[size] = OpsPerCpuMs(runOurs);
          anchor = OpsPerCpuMs(runAnchor);
        } else {
          anchor = OpsPerCpuMs(runAnchor);
          ours[size] = OpsPerCpuMs(runOurs);
        }
        speed[q][size].Add(ours[size], anchor);
      }
      // 1000 divided by ops/ms gives µs per op; for example, 4 ops/ms becomes 250 µs. The large
      // base's cost is paired against the small base's.
      growth[q].Add(1000.0 / ours[1], 1000.0 / ours[0]);
    }
  for (size_t q = 0; q < queries.size(); ++q) {
    for (size_t size = 0; size < sides.size(); ++size)
      PrintBenchRow(std::string("kb knowledge, ") + sizes[size] + " frames: " + queries[q].Name +
                        ", store against the C API, per CPU ms",
                    speed[q][size], "ops/ms", ">= 0.8");
    // Growth rows are printed only for the three look-up queries. NewFreim and the plain insert
    // add rows on every batch, and LoadFreim has no growth row.
    if (q < 3)
      PrintBenchRow(std::string("kb knowledge: ") + queries[q].Name + ", 1,000,000 frames against 1,000, CPU per op",
                    growth[q], "us", "<= 1.5");
  }
  // Closes the stores explicitly. Otherwise each side's destruction would close its raw connection
  // before its store.
  for (auto& side : sides) side.Store.reset();
  return 0;
}
