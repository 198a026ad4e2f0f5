// How the reader's memory grows with its input: counted, not timed, so that
// a reading that turns quadratic shows on any machine under any load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "XmlReference.h"
#include "XmlTestSupport.h"

namespace {

// Bytes asked of the heap by this thread while counting.
thread_local bool Counting = false;
thread_local size_t CountedBytes = 0;

class TCountedBytes {
 public:
  TCountedBytes() {
    CountedBytes = 0;
    Counting = true;
  }
  ~TCountedBytes() { Counting = false; }
  size_t Bytes() const { return CountedBytes; }
};

void* Take(size_t ASize) {
  if (Counting) CountedBytes += ASize;
  if (void* block = std::malloc(ASize ? ASize : 1)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t ASize) { return Take(ASize); }
void* operator new[](size_t ASize) { return Take(ASize); }
void operator delete(void* ABlock) noexcept { std::free(ABlock); }
void operator delete[](void* ABlock) noexcept { std::free(ABlock); }
void operator delete(void* ABlock, size_t) noexcept { std::free(ABlock); }
void operator delete[](void* ABlock, size_t) noexcept { std::free(ABlock); }

namespace {

WideString TagOfAttributes(int ACount) {
  WideString text = u"<Config><Item";
  for (int i = 0; i < ACount; ++i) text += u" a" + IntToWide(i) + u"=\"" + IntToWide(i) + u"\"";
  return text + u"/></Config>";
}

size_t BytesToLoad(const WideString& AText) {
  TVornXmlDocument1 document(WideString(), nullptr);
  const TCountedBytes counted;
  EXPECT_TRUE(document.LoadXml(AText));
  return counted.Bytes();
}

TEST(XmlGrowth, ATagOfManyAttributesTakesMemoryInProportion) {
  // Four times the attributes: about four times the memory when the list
  // grows by doubling, sixteen times when it grows by a few at a time.
  const size_t small = BytesToLoad(TagOfAttributes(2000));
  const size_t large = BytesToLoad(TagOfAttributes(8000));
  EXPECT_LT(large, 6 * small) << small << " bytes for 2000 attributes, " << large << " for 8000";
}

// A tree lives as long as the program's configuration: texts written over
// and over, and elements removed and added again, reuse their memory.
TEST(XmlGrowth, RewritingATreeReusesItsMemory) {
  TVornXmlDocument1 document(WideString(), nullptr);
  ASSERT_TRUE(document.LoadXml(u"<Config><FormMain><Left>1</Left><Top>2</Top></FormMain></Config>"));
  TVornXmlNode1& form = *document.Root->GetChild(u"FormMain");
  const WideString caption(100, u'x');
  const auto rewrite = [&](int ARound) {
    form.WriteInteger(u"Left", ARound);
    form.WriteString(u"Caption", std::u16string_view(caption).substr(0, static_cast<size_t>(ARound % 100)));
    TVornXmlNode1* list = form.GetChild(u"List");
    list->Clear();
    for (int i = 0; i < 10; ++i) list->AddChild(u"Item")->WriteInteger(u"Value", i);
  };
  for (int round = 0; round < 200; ++round) rewrite(round);
  const TCountedBytes counted;
  for (int round = 0; round < 20000; ++round) rewrite(round);
  EXPECT_LT(counted.Bytes(), size_t{4096}) << "bytes taken by 20,000 rounds after the first 200";
}

}  // namespace
