// Fuzz target of the XML reader: any bytes, read as Windows-1251 text, go
// through LoadXml and ParseContent. Besides crashes and sanitizer reports,
// any difference from the plain rule-by-rule reader stops the run, and the
// tree read is written back and read again.
#include <cstdint>
#include <cstdlib>

#include "XmlReference.h"
#include "unXml.h"

namespace {

void Require(bool ACondition) {
  if (!ACondition) std::abort();
}

void CheckLoadXml(const WideString& AText) {
  TVornXmlDocument1 real(WideString(), nullptr), reference(WideString(), nullptr);
  const bool result = real.LoadXml(AText);
  Require(result == XmlReference::LoadXml(reference, AText));
  Require(XmlReference::Dump(*real.Root) == XmlReference::Dump(*reference.Root));
  Require(real.Encoding == reference.Encoding && real.Version == reference.Version);

  TVornXmlDocument1 again(WideString(), nullptr);
  again.LoadXml(real.GetXml());
}

void CheckParseContent(const WideString& AText, std::u16string_view AParentName) {
  TVornXmlNode1 real(nullptr), reference(nullptr);
  WideString realText = AText, referenceText = AText;
  const bool result = real.ParseContent(realText, AParentName);
  Require(result == XmlReference::ParseContent(reference, referenceText, WideString(AParentName)));
  Require(realText == referenceText);
  Require(XmlReference::Dump(real) == XmlReference::Dump(reference));
  real.GetXml();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const WideString text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(AData), ASize));
  CheckLoadXml(text);
  CheckParseContent(text, u"");
  CheckParseContent(text, u"Text");
  return 0;
}
