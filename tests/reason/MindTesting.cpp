/*
 * Turns compact strings into the terms and meanings the reader would produce, and sets up the
 * parameterised fixture that runs a mind over each store. SetUp asks the current provider for a
 * source, builds a TChatMind on it with one shared TLineReader and sets the clock to a fixed
 * moment; Tell stamps each line and moves the clock a minute on. The providers give an in-memory
 * source, the program's store on a file base and the same store on a server base.
 */
#include "MindTesting.h"

#include "MemorySource.h"
#include "Vorn_AI_Source_Ado.h"
#include "db/ServerDatabase.h"
#include "kb/KnowledgeBaseFiles.h"
#include "unKnowledgeKeys.h"

namespace {

// Empty parts are dropped: "a||b" gives "a" and "b", and "|" gives no part at all.
std::vector<std::u16string_view> Split(std::u16string_view AText, char16_t ASeparator) {
  std::vector<std::u16string_view> parts;
  while (!AText.empty()) {
    const size_t end = AText.find(ASeparator);
    if (end != 0) parts.push_back(AText.substr(0, end));
    if (end == std::u16string_view::npos) break;
    AText.remove_prefix(end + 1);
  }
  return parts;
}

void AddWords(TMeaning& AMeaning, const TTerm& ATerm) {
  AMeaning.Words.insert(AMeaning.Words.end(), ATerm.Words.begin(), ATerm.Words.end());
}

TMeaning WithStatement(TIntent AIntent, TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation,
                       std::u16string_view AObject, bool ANegated) {
  TMeaning meaning;
  meaning.Intent = AIntent;
  meaning.Language = ALanguage;
  meaning.Statement = TStatement{Term(ASubject), ARelation, Term(AObject), ANegated, {}};
  // The meaning's Words hold the subject's words and then the object's, in that order.
  AddWords(meaning, meaning.Statement.Subject);
  AddWords(meaning, meaning.Statement.Object);
  return meaning;
}

}  // namespace

TTerm Term(std::u16string_view AWords) {
  TTerm term;
  for (const std::u16string_view word : Split(AWords, u' ')) {
    const std::vector<std::u16string_view> parts = Split(word, u'|');
    const auto part = [&](size_t AIndex) {
      // An index past the last part repeats the last one, so "кошки|кошка" uses "кошка" for the
      // stem too; a word with no parts, as "|" splits, gets empty strings throughout.
      return parts.empty() ? WideString() : WideString(parts[std::min(AIndex, parts.size() - 1)]);
    };
    // The written form fills the first two fields, the lemma the third and fifth, the stem the
    // fourth.
    term.Words.push_back(TWord{part(0), part(0), part(1), part(2), part(1)});
  }
  return term;
}

TMeaning Says(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject,
              bool ANegated) {
  return WithStatement(TIntent::Statement, ALanguage, ASubject, ARelation, AObject, ANegated);
}

TMeaning AsksIf(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject) {
  return WithStatement(TIntent::AskYesNo, ALanguage, ASubject, ARelation, AObject, false);
}

TMeaning Asks(TIntent AIntent, TLanguage ALanguage, std::u16string_view ASubject) {
  TMeaning meaning;
  meaning.Intent = AIntent;
  meaning.Language = ALanguage;
  meaning.Subject = Term(ASubject);
  AddWords(meaning, meaning.Subject);
  return meaning;
}

TMeaning Corrects(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AWrong,
                  std::u16string_view ARight) {
  // A correction is a negated statement of the wrong object, with the right one as Replacement and
  // its words appended last.
  TMeaning meaning = WithStatement(TIntent::Correction, ALanguage, ASubject, ARelation, AWrong, true);
  meaning.Replacement = Term(ARight);
  AddWords(meaning, meaning.Replacement);
  return meaning;
}

TMeaning Forgets(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation, std::u16string_view AObject,
                 bool ANegated) {
  return WithStatement(TIntent::Forget, ALanguage, ASubject, ARelation, AObject, ANegated);
}

void MindTest::SetUp() {
  // The server check runs before the source is made.
  if (std::string_view(GetParam().Name) == "Server") VX_REQUIRE_TEST_SERVER();
  Source = GetParam().Make();
  Mind = std::make_unique<TChatMind>(*Source, Reader());
  Clock = EncodeDateTime(TDateTimeParts{2026, 12, 17, 7, 50});
}

WideString MindTest::Tell(const TMeaning& AMeaning, std::u16string_view AText, std::u16string_view ASpeaker) {
  const TChatLine line{AText.empty() ? WideString(u"…") : WideString(AText), WideString(ASpeaker), Clock};
  // One minute is 1/(24*60) of a day, so the third line a test tells is stamped two minutes after
  // the first.
  Clock += 1.0 / (24 * 60);
  return Mind->Reply(AMeaning, line);
}

WideString MindTest::NextWhen() const { return WhenText(Clock); }

int64_t MindTest::ConceptId(TLanguage ALanguage, std::u16string_view ATerm) {
  return Source->FindKeyedFreim(ConceptKey(ALanguage, Term(ATerm)));
}

size_t MindTest::FactFrames(TLanguage ALanguage, std::u16string_view ASubject, TRelation ARelation) {
  const int64_t type = TMindTypes::Register(*Source).OfRelation(ARelation);
  const int64_t subject = ConceptId(ALanguage, ASubject);
  // An unknown subject has id 0 and counts as no frames, without asking the source about links.
  return subject ? Source->FreimsLinkingTo(subject, type).size() : 0;
}

const TLineReader& MindTest::Reader() {
  // Built once and shared by every test.
  static const TLineReader reader;
  return reader;
}

namespace {

// What a store stands on, made before the store and gone after it.
struct TFileBase {
  TFileBase() { MakeKnowledgeBase(Folder); }
  WideString Location() const { return Folder.WideFile("a.mdb"); }
  TTempFolder Folder;
};

// The description database and workgroup file stay in a folder.
struct TServerBase : TFileBase {
  // Hides TFileBase::Location, so a store on this base opens the server while the description
  // files still sit in Folder.
  WideString Location() const { return Server.Uri(); }
  TServerDatabase Server;
};

// The frame store of the program on a base of its own.
template <class TBase>
class TStoreOn : private TBase, public TAISourceAdo {
 public:
  // TBase is listed first among the bases, so it is built before TAISourceAdo, can already answer
  // Location() here, and is destroyed after the store.
  TStoreOn() : TAISourceAdo(TBase::Location(), nullptr) {
    Module->DataBasePath = TBase::Folder.WideFolder();
    Module->DllPath = BuildModulesFolder();
  }
};

template <class TBase>
TOwnedFreim<TAISource> OpenStore() {
  // The store is initialised before any test gets it.
  TOwnedFreim<TAISource> store(TAIFreim::CreateOwned<TStoreOn<TBase>>().release());
  store->Initialize();
  return store;
}

}  // namespace

std::vector<TSourceProvider> SourceProviders() {
  // These names become the parameter part of each test's name through ProviderName.
  return {{"Memory", [] { return TOwnedFreim<TAISource>(TAIFreim::CreateOwned<TMemorySource>().release()); }},
          {"File", OpenStore<TFileBase>},
          {"Server", OpenStore<TServerBase>}};
}

std::string ProviderName(const testing::TestParamInfo<TSourceProvider>& AInfo) { return AInfo.param.Name; }
