// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/text_folding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace vexalo::search;

namespace {

// Checks text folding for search in three ways: a table of inputs with their exact folded form,
// properties that must hold on generated text, and a table of matches traced back to the source.
// The generated test draws code points from chosen script blocks, encodes them with utf8 and
// compares foldForSearch with foldWithOffsets. The ranges from sourceRange are then used to cut
// the original text, which shows whether a match found in folded text covers whole source letters.
struct FoldCase {
  std::string input;
  std::string expected;
  const char* why;
};

// Picks the length by value, then puts the high bits in the lead byte and six bits in each
// following byte. U+0651 takes two: 0x651 >> 6 is 0x19, giving 0xD9, and the low six bits 0x11
// give 0x91. Surrogates are not checked for, so the caller must not pass them.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

const std::string kReplacement = "\uFFFD";

}  // namespace

// The comparison is by bytes, so an expected text must be spelled with the folded letters
// themselves: an alef maksura typed for a yeh looks much the same and fails.
TEST(TextFolding, FoldsWhatReadersTypeForTheSameLetters) {
  // In the ill-formed rows, E0 A0 is a valid beginning of a letter and yields one replacement,
  // while A0 cannot follow ED, so ED A0 80 yields three. A hex escape takes in all hex digits
  // after it, which is why a letter such as z follows one here: "\x80b" would be read as a single
  // escape.
  const std::vector<FoldCase> cases = {
      // Arabic marks
      {"الصَّلاة", "الصلاه", "harakat and shadda go, teh marbuta becomes heh"},
      {"الصلاة", "الصلاه", "the same word typed without harakat folds the same"},
      {"مُحَمَّدٌ", "محمد", "damma, fatha, shadda, dammatan"},
      {"قُلْ", "قل", "sukun"},
      {"هٰذا", "هذا", "superscript alef"},
      {"الرَّحْمٰنِ الرَّحِيمِ", "الرحمن الرحيم", "every mark of a verse, the space kept"},
      {"عَلَيْهِمْۖ وَلَا", "عليهم ولا", "Quranic annotation mark (small high ligature)"},
      {"ٱلْحَمْدُ", "الحمد", "alef wasla and marks"},
      {"كـــتاب", "كتاب", "tatweel"},
      // the alef, hamza and yeh forms, one letter each
      {"ٱ أ إ آ ا", "ا ا ا ا ا", "alef wasla, hamza above, hamza below, madda become alef"},
      {"أحمد إسلام آدم", "احمد اسلام ادم", "the alef forms inside words"},
      {"مؤمن", "مومن", "waw with hamza above becomes waw"},
      {"رئيس", "رييس", "yeh with hamza above becomes yeh"},
      {"موسى", "موسي", "alef maksura becomes yeh"},
      {"ایران", "ايران", "Farsi yeh becomes yeh"},
      {"لیے", "ليي", "Urdu yeh barree becomes yeh"},
      {"ۓ", "ي", "yeh barree with hamza above"},
      {"کتاب", "كتاب", "keheh becomes kaf"},
      {"مدرسة", "مدرسه", "teh marbuta becomes heh"},
      {"خانۀ", "خانه", "heh with yeh above becomes heh"},
      {"ہندوستان", "هندوستان", "Urdu heh goal becomes heh"},
      {"ۂ", "ه", "heh goal with hamza above"},
      // letters that are letters of their own and must stay
      {"پژوهشگاه چ", "پژوهشگاه چ", "Persian peh, jeh, gaf, tcheh stay"},
      {"ٹ ڈ ڑ ں ھ", "ٹ ڈ ڑ ں ھ", "Urdu tteh, ddal, rreh, noon ghunna, heh doachashmee stay"},
      {"ء", "ء", "a lone hamza is a letter"},
      // presentation forms and ligatures
      {"ﻻ", "لا", "lam-alef ligature"},
      {"ﻷ", "لا", "lam-alef ligature with hamza above"},
      {"ﺑﺴﻢ", "بسم", "initial, medial and final presentation forms"},
      {"ﷲ", "الله", "the ligature of the name of God, its shadda and superscript alef dropped"},
      {"ﮐ", "ك", "a presentation form of keheh goes through decomposition then the table"},
      // digits
      {"٠١٢٣٤٥٦٧٨٩", "0123456789", "Arabic-Indic digits"},
      {"۰۱۲۳۴۵۶۷۸۹", "0123456789", "Eastern Arabic-Indic digits"},
      {"١٤٤٥ هـ", "1445 ه", "a Hijri year with its tatweel-marked abbreviation"},
      {"１２", "12", "fullwidth digits"},
      // Latin and other cased scripts
      {"prière", "priere", "accent on a precomposed letter"},
      {"prie\u0300re", "priere", "the same accent typed as a combining mark"},
      {"NOËL", "noel", "capitals with diaeresis"},
      {"Straße", "strasse", "sharp s folds to two letters"},
      {"STRAẞE", "strasse", "capital sharp s"},
      {"İstanbul", "istanbul", "Turkish dotted capital I loses its dot"},
      {"ısık", "ısık", "Turkish dotless i is a letter of its own"},
      {"ﬁle", "file", "fi ligature"},
      {"Ｖｅｘａｌｏ", "vexalo", "fullwidth letters"},
      {"ΣΟΦΊΑ σοφία", "σοφια σοφια", "Greek capitals and tonos"},
      {"Ёлка", "елка", "Cyrillic capital with diaeresis"},
      {"a\u20DD", "a", "enclosing mark"},
      {"Ω", "ω", "ohm sign"},
      {"𝐀𝐥𝐥𝐚𝐡", "allah", "mathematical bold letters beyond the Basic Multilingual Plane"},
      {"Hello, World! 42 _-/.", "hello, world! 42 _-/.", "ASCII keeps everything but capitals"},
      {std::string("a\0B", 3), std::string("a\0b", 3), "a NUL byte is kept"},
      // mixed scripts
      {"Al-Qurʾān القُرْآن الكريم ٢٠٢٤", "al-qurʾan القران الكريم 2024",
       "Latin with a modifier letter, Arabic and digits together"},
      {"漢字 😀", "漢字 😀", "letters without case or marks pass through"},
      {"", "", "empty"},
      {"َُِّ", "", "only marks"},
      // ill-formed UTF-8: one U+FFFD per maximal ill-formed subsequence
      {"\xFF", kReplacement, "a byte that is never in UTF-8"},
      {"a\x80z", "a" + kReplacement + "z", "a lone continuation byte"},
      {"ab\xC3", "ab" + kReplacement, "a two-byte letter cut short at the end"},
      {std::string("\xD9") + "ل", kReplacement + "ل",
       "a lead byte followed by a letter: the letter survives"},
      {"\xE0\xA0z", kReplacement + "z", "a three-byte letter cut after two bytes"},
      {"\xC0\xAF", kReplacement + kReplacement, "an overlong encoding of '/'"},
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement, "an encoded surrogate"},
      {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement,
       "beyond U+10FFFF"},
      {"\xEF\xBF\xBD", kReplacement, "a real U+FFFD stays itself"},
  };
  for (const auto& [input, expected, why] : cases) {
    EXPECT_EQ(foldForSearch(input), expected) << why;
    // Offsets are counted in folded bytes, so they would point to the wrong places if the two
    // functions produced different texts.
    EXPECT_EQ(foldWithOffsets(input).text, expected) << why << " (with offsets)";
  }
}

namespace {

// Random text from the scripts we index and the marks they carry.
class TextGenerator {
 public:
  // The limit counts code points, not bytes: 12 of them can take 36 bytes with these blocks. A
  // length of 0 is possible, so the empty text is tested too.
  std::string next(int maxCodePoints) {
    std::uniform_int_distribution<int> length(0, maxCodePoints);
    std::string text;
    for (int n = length(random_); n > 0; --n) text += utf8(nextCodePoint());
    return text;
  }

  // Returned by reference so that the test's own picks advance the same engine; a copy would
  // repeat numbers the generator is about to use.
  std::mt19937& random() { return random_; }

 private:
  char32_t nextCodePoint() {
    struct Block {
      char32_t first;
      char32_t last;
    };
    // Both ends of a block are included. A new block must stay clear of U+D800 to U+DFFF, which
    // utf8 would turn into ill-formed text. With eight entries, Arabic is drawn one time in four.
    static constexpr Block kBlocks[] = {
        {0x0020, 0x007E},  // ASCII
        {0x00A0, 0x00FF},  // Latin-1
        {0x0100, 0x024F},  // Latin Extended-A and B
        {0x0300, 0x036F},  // combining marks
        {0x0600, 0x06FF},  // Arabic
        {0x0600, 0x06FF},  // (twice as likely: most of the texts are Arabic)
        {0xFB50, 0xFDFF},  // Arabic presentation forms A
        {0xFE70, 0xFEFC},  // Arabic presentation forms B
    };
    // The distribution includes its upper bound, hence the minus one: eight blocks give indexes 0
    // to 7.
    std::uniform_int_distribution<std::size_t> pickBlock(0, std::size(kBlocks) - 1);
    const Block& block = kBlocks[pickBlock(random_)];
    // The standard does not allow char32_t as the type of this distribution, so the draw is made
    // in uint32_t.
    std::uniform_int_distribution<std::uint32_t> pickCodePoint(block.first, block.last);
    return pickCodePoint(random_);
  }

  // The engine's sequence is fixed by the standard but the distributions' results are not, so a
  // replay needs the same standard library.
  std::mt19937 random_{20240611};  // fixed, so a failure can be replayed
};

// Continuation bytes have the form 10xxxxxx, which the mask reduces to 0x80. The end of the text
// counts as a start, and testing it first avoids reading past the view; offset must not exceed the
// size.
bool isCodePointStart(std::string_view text, std::size_t offset) {
  return offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

}  // namespace

TEST(TextFolding, KeepsConcatenationAndSubstringsOnGeneratedText) {
  // Created once, outside the loop, so that the rounds go on through one sequence instead of
  // repeating the same text.
  TextGenerator generator;
  for (int round = 0; round < 400; ++round) {
    const std::string a = generator.next(12);
    const std::string b = generator.next(12);
    const std::string s = a + b;
    const std::string folded = foldForSearch(s);
    SCOPED_TRACE("text: " + s);

    // b may open with a combining mark that belongs to the last letter of a, so folding must give
    // the same result with and without that neighbour.
    EXPECT_EQ(folded, foldForSearch(a) + foldForSearch(b)) << "folding is per code point";
    EXPECT_EQ(foldForSearch(folded), folded) << "folded text folds to itself";

    // Any whole-code-point piece of the text is a query that must still match.
    std::vector<std::size_t> starts;
    // The end is included, so starts holds at least one entry even for an empty text and the size
    // minus one below cannot wrap. For "é", bytes C3 A9, it holds 0 and 2.
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (isCodePointStart(s, i)) starts.push_back(i);
    }
    std::uniform_int_distribution<std::size_t> pick(0, starts.size() - 1);
    std::size_t from = starts[pick(generator.random())];
    std::size_t to = starts[pick(generator.random())];
    // The picks come in either order. Equal picks make an empty query, which is found in any text.
    if (from > to) std::swap(from, to);
    const std::string query = s.substr(from, to - from);
    EXPECT_NE(folded.find(foldForSearch(query)), std::string::npos) << "query: " << query;

    // The offsets lead every folded piece back to source text that folds to
    // something holding it.
    const FoldedText withOffsets = foldWithOffsets(s);
    ASSERT_EQ(withOffsets.text, folded);
    // There is one offset for each folded byte and one for the end: "ß" folds to "ss", so it has
    // three, the last being 2.
    ASSERT_EQ(withOffsets.sourceOffsets.size(), folded.size() + 1);
    EXPECT_EQ(withOffsets.sourceOffsets.back(), s.size());
    // Equal neighbours are allowed, since several folded bytes can come from one source letter.
    EXPECT_TRUE(std::is_sorted(withOffsets.sourceOffsets.begin(), withOffsets.sourceOffsets.end()));
    // These picks are byte positions and may fall inside a folded letter; the source range must
    // still begin and end between code points.
    std::uniform_int_distribution<std::size_t> pickFolded(0, folded.size());
    std::size_t foldedBegin = pickFolded(generator.random());
    std::size_t foldedEnd = pickFolded(generator.random());
    if (foldedBegin > foldedEnd) std::swap(foldedBegin, foldedEnd);
    const auto [sourceBegin, sourceEnd] = sourceRange(withOffsets, foldedBegin, foldedEnd);
    // These two stop the test before the substr below, where a reversed range would wrap its
    // length and a start past the end would throw.
    ASSERT_LE(sourceBegin, sourceEnd);
    ASSERT_LE(sourceEnd, s.size());
    EXPECT_TRUE(isCodePointStart(s, sourceBegin) && isCodePointStart(s, sourceEnd));
    // The source piece may fold to more than was asked for: "as" in "strasse" leads back to "aß",
    // which folds to "ass".
    EXPECT_NE(foldForSearch(s.substr(sourceBegin, sourceEnd - sourceBegin))
                  .find(folded.substr(foldedBegin, foldedEnd - foldedBegin)),
              std::string::npos)
        << "folded bytes [" << foldedBegin << ", " << foldedEnd << ")";
  }
}

TEST(TextFolding, SourceRangeCoversWholeLettersAndTheirMarks) {
  struct RangeCase {
    std::string input;
    std::string match;  // in the folded text, its first occurrence
    std::string expectedSource;
    const char* why;
  };
  // Input and expected source are raw text, while the match is already folded. For "as" in
  // "Straße", the match is at folded bytes 3 to 5; byte 5 is the second s of the sharp s, so the
  // end moves to source byte 6 and the range 3 to 6 is "aß".
  const std::vector<RangeCase> cases = {
      {"الصَّلاة", "الص", "الصَّ", "the shadda and fatha after the last matched letter"},
      {"الصَّلاة", "لاه", "لاة", "teh marbuta matched as heh"},
      {"الصَّلاة", "الصلاه", "الصَّلاة", "the whole title"},
      {"كتابٌ", "اب", "ابٌ", "a mark at the very end"},
      {"\u064Eكتاب", "ك", "ك", "a mark before the match belongs to what precedes it"},
      {"كـــتاب", "كت", "كـــت", "tatweel inside the match"},
      {"ﻻ إله", "ل", "ﻻ", "one letter of a ligature highlights the ligature"},
      {"إله", "ا", "إ", "the alef that carried the hamza"},
      {"prière", "ie", "iè", "a precomposed accented letter"},
      {"prie\u0300re", "ie", "ie\u0300", "a combining accent after the match"},
      {"Straße", "ss", "ß", "both letters of a sharp s"},
      {"Straße", "as", "aß", "a match ending inside the sharp s covers it"},
      {"Straße", "se", "ße", "a match starting inside the sharp s covers it"},
      {"ＶＥＸＡＬＯ", "xa", "ＸＡ", "fullwidth letters, three bytes each"},
      {"Hello", "ell", "ell", "ASCII maps one to one"},
  };
  for (const auto& [input, match, expectedSource, why] : cases) {
    const FoldedText folded = foldWithOffsets(input);
    const std::size_t at = folded.text.find(match);
    // Without this stop, adding the match length to npos would wrap to a small end position. A
    // failure here ends the whole test, so later rows do not run.
    ASSERT_NE(at, std::string::npos) << why;
    const auto [begin, end] = sourceRange(folded, at, at + match.size());
    EXPECT_EQ(input.substr(begin, end - begin), expectedSource) << why;
  }
}
