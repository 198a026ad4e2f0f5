/*
 * Cuts a line into word and mark tokens. SpacedTokens walks Qt's word boundaries and keeps a
 * segment with any letter or digit whole as a Word. It splits other segments into one token per
 * character, drops spaces and quotes, and records whether a gap came before each token. LineTokens
 * then uses those gaps to join hyphenated words.
 */
#include "unLineTokens.h"

#include <QString>
#include <QTextBoundaryFinder>

#include "unQtStrings.h"

namespace {

using TKind = TLineToken::TKind;

bool IsHyphen(char16_t AMark) { return AMark == u'-' || AMark == u'\u2010'; }

bool IsDash(char16_t AMark) {
  return IsHyphen(AMark) || AMark == u'\u2012' || AMark == u'\u2013' || AMark == u'\u2014' || AMark == u'\u2015' ||
         AMark == u'\u2212';
}

bool IsQuote(char16_t AMark) {
  return AMark == u'"' || AMark == u'\'' || AMark == u'\u00AB' || AMark == u'\u00BB' || AMark == u'\u2018' ||
         AMark == u'\u2019' || AMark == u'\u201C' || AMark == u'\u201D' || AMark == u'\u201E';
}

TKind MarkKind(char16_t AMark) {
  if (IsDash(AMark)) return TKind::Dash;
  if (AMark == u',') return TKind::Comma;
  if (AMark == u'?') return TKind::Question;
  if (AMark == u'.' || AMark == u'!' || AMark == u'\u2026') return TKind::End;
  return TKind::Other;
}

bool HasLetterOrDigit(const QString& ASegment) {
  for (QChar character : ASegment)
    if (character.isLetterOrNumber()) return true;
  return false;
}

struct TSpacedToken {
  TLineToken Token;
  bool SpaceBefore = false;
};

std::vector<TSpacedToken> SpacedTokens(std::u16string_view ALine) {
  const QString line = ToQString(ALine);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
  std::vector<TSpacedToken> tokens;
  bool spaceBefore = false;
  qsizetype from = 0;
  // The loop ends when toNextBoundary gives -1 or no longer moves past from.
  for (qsizetype to = finder.toNextBoundary(); to > from; to = finder.toNextBoundary()) {
    const QString segment = line.mid(from, to - from);
    from = to;
    if (HasLetterOrDigit(segment)) {
      tokens.push_back({{TKind::Word, FromQString(segment)}, spaceBefore});
      spaceBefore = false;
      continue;
    }
    for (QChar mark : segment) {
      // A dropped quote counts as a gap, so «кто»-то is not joined.
      if (mark.isSpace() || IsQuote(mark.unicode())) {
        spaceBefore = true;
        continue;
      }
      tokens.push_back({{MarkKind(mark.unicode()), WideString(1, mark.unicode())}, spaceBefore});
      spaceBefore = false;
    }
  }
  return tokens;
}

// "кто" "-" "то" written together is one word.
bool JoinsHyphenated(const std::vector<TSpacedToken>& ATokens, size_t AAt) {
  if (AAt + 2 >= ATokens.size()) return false;
  const TSpacedToken& hyphen = ATokens[AAt + 1];
  const TSpacedToken& next = ATokens[AAt + 2];
  // Only "-" or U+2010 joins, and only with no gap on either side: "кто - то" and "кто–то" stay
  // three tokens.
  return ATokens[AAt].Token.Kind == TKind::Word && hyphen.Token.Kind == TKind::Dash && IsHyphen(hyphen.Token.Text[0]) &&
         !hyphen.SpaceBefore && next.Token.Kind == TKind::Word && !next.SpaceBefore;
}

}  // namespace

std::vector<TLineToken> LineTokens(std::u16string_view ALine) {
  std::vector<TSpacedToken> spaced = SpacedTokens(ALine);
  std::vector<TLineToken> tokens;
  for (size_t at = 0; at < spaced.size(); ++at) {
    if (JoinsHyphenated(spaced, at)) {
      // The joined word takes the place of the third token, and may join on.
      spaced[at + 2].Token.Text = spaced[at].Token.Text + u'-' + spaced[at + 2].Token.Text;
      spaced[at + 2].SpaceBefore = spaced[at].SpaceBefore;
      // Together with the loop's ++at, this skips the hyphen and lands on the joined token.
      ++at;
      continue;
    }
    tokens.push_back(std::move(spaced[at].Token));
  }
  return tokens;
}
