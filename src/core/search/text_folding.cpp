// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/text_folding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vexalo::search {
namespace {

constexpr std::string_view kReplacementCharacterUtf8 = "\xEF\xBF\xBD";
constexpr UChar32 kTatweel = 0x0640;

// The longest compatibility decomposition of one code point is 18 UTF-16
// units (U+FDFA), and full case folding at most triples a text; these leave
// room to spare.
constexpr int32_t kDecompositionCapacity = 64;
constexpr int32_t kFoldedCapacity = 3 * kDecompositionCapacity;

const UNormalizer2* compatibilityDecomposition() {
  static const UNormalizer2* const normalizer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* instance = unorm2_getNFKDInstance(&status);
    if (U_FAILURE(status)) {
      throw std::runtime_error(std::string("ICU has no NFKD data: ") + u_errorName(status));
    }
    return instance;
  }();
  return normalizer;
}

// Step 4: the letters that Arabic, Persian and Urdu readers type for one
// another. Only base letters reach this table; the hamza and madda forms
// arrive as their base letter plus a mark that step 3 removed.
UChar32 searchLetter(UChar32 c) {
  switch (c) {
    case 0x0671:  // alef wasla
      return 0x0627;
    case 0x0649:  // alef maksura
    case 0x06CC:  // Farsi yeh
    case 0x06D2:  // yeh barree (Urdu)
      return 0x064A;
    case 0x06A9:  // keheh, the Persian kaf
      return 0x0643;
    case 0x0629:  // teh marbuta
    case 0x06C1:  // heh goal (Urdu)
    // ae: the Persian heh with yeh above (ۀ) decomposes canonically to it plus
    // hamza above, so ۀ becomes heh only if it does. Sorani Kurdish, which
    // writes its vowel "e" with it, loses only that e/h distinction in search.
    case 0x06D5:
      return 0x0647;
    default:
      break;
  }
  if (c >= 0x0660 && c <= 0x0669) return U'0' + (c - 0x0660);  // Arabic-Indic digits
  if (c >= 0x06F0 && c <= 0x06F9) return U'0' + (c - 0x06F0);  // Eastern Arabic-Indic digits
  return c;
}

bool isDropped(UChar32 c) {
  if (c == kTatweel) return true;
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

void appendUtf8(UChar32 c, std::string& out) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, static_cast<std::size_t>(length));
}

// The four steps for one code point, straight through ICU. Every code point of
// the Basic Multilingual Plane goes through here once, into the table below;
// the others, rare in the texts we index, come here each time.
void appendFoldedThroughIcu(UChar32 c, std::string& out) {
  const UNormalizer2* nfkd = compatibilityDecomposition();
  UErrorCode status = U_ZERO_ERROR;

  UChar decomposed[kDecompositionCapacity];
  int32_t decomposedLength =
      unorm2_getDecomposition(nfkd, c, decomposed, kDecompositionCapacity, &status);
  if (U_FAILURE(status) || decomposedLength < 0) {  // negative: no decomposition
    status = U_ZERO_ERROR;
    decomposedLength = 0;
    U16_APPEND_UNSAFE(decomposed, decomposedLength, c);
  }

  // Folding a decomposed text gives a decomposed text (İ becomes i and a
  // combining dot, which the next step drops), so nothing is decomposed again:
  // decomposing again changes no code point (checked over all of them, ICU 72).
  UChar folded[kFoldedCapacity];
  const int32_t foldedLength = u_strFoldCase(folded, kFoldedCapacity, decomposed, decomposedLength,
                                             U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) {  // cannot happen with the capacities above; keep the letter
    if (!isDropped(c)) appendUtf8(searchLetter(c), out);
    return;
  }

  for (int32_t i = 0; i < foldedLength;) {
    UChar32 part;
    U16_NEXT_UNSAFE(folded, i, part);
    if (!isDropped(part)) appendUtf8(searchLetter(part), out);
  }
}

// The folding of every code point of the Basic Multilingual Plane, worked out
// once through ICU on first use (about 20 ms), so folding a text
// costs one lookup per code point and no allocation.
class BmpFoldingTable {
 public:
  BmpFoldingTable() : entries_(0x10000, kUnchanged) {
    std::string own;
    std::string folded;
    for (UChar32 c = 0x80; c <= 0xFFFF; ++c) {
      if (U_IS_SURROGATE(c)) continue;  // never decoded from well-formed UTF-8
      own.clear();
      appendUtf8(c, own);
      folded.clear();
      appendFoldedThroughIcu(c, folded);
      if (folded == own) continue;
      if (folded.size() > kLengthMask) throw std::length_error("a folding too long for its entry");
      entries_[c] = static_cast<uint32_t>(folds_.size()) << kOffsetShift |
                    static_cast<uint32_t>(folded.size());
      folds_ += folded;
    }
  }

  // False when the code point folds to itself, which is most of them: the
  // caller copies its input bytes.
  bool find(UChar32 c, std::string_view& folded) const {
    const uint32_t entry = entries_[static_cast<std::size_t>(c)];
    if (entry == kUnchanged) return false;
    folded = std::string_view(folds_).substr(entry >> kOffsetShift, entry & kLengthMask);
    return true;
  }

 private:
  // An entry is the offset of the folding in folds_ and its length in bytes
  // (the longest, U+FDFA, is 33).
  static constexpr uint32_t kUnchanged = UINT32_MAX;
  static constexpr int kOffsetShift = 8;
  static constexpr uint32_t kLengthMask = (1u << kOffsetShift) - 1;

  std::vector<uint32_t> entries_;
  std::string folds_;
};

const BmpFoldingTable& bmpFoldingTable() {
  static const BmpFoldingTable table;
  return table;
}

// One loop for both entry points; the offsets cost nothing when not asked for.
template <bool kWithOffsets>
void fold(std::string_view input, std::string& out, std::vector<std::size_t>* offsets) {
  const BmpFoldingTable& table = bmpFoldingTable();
  // Folding rarely changes the length by much: marks shrink it, "ß" grows it.
  out.reserve(input.size());
  if constexpr (kWithOffsets) offsets->reserve(input.size() + 1);

  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  const std::size_t size = input.size();
  std::size_t next = 0;
  while (next < size) {
    const std::size_t start = next;
    const std::size_t producedBefore = out.size();

    const uint8_t first = bytes[start];
    if (first < 0x80) {
      // ASCII: only the capitals change.
      out.push_back(first >= 'A' && first <= 'Z' ? static_cast<char>(first + ('a' - 'A'))
                                                 : static_cast<char>(first));
      ++next;
    } else {
      UChar32 c;
      U8_NEXT(bytes, next, size, c);
      std::string_view folded;
      if (c < 0) {
        out += kReplacementCharacterUtf8;
      } else if (c > 0xFFFF) {
        appendFoldedThroughIcu(c, out);
      } else if (table.find(c, folded)) {
        out += folded;
      } else {
        out.append(input.data() + start, next - start);
      }
    }

    if constexpr (kWithOffsets) offsets->insert(offsets->end(), out.size() - producedBefore, start);
  }
  if constexpr (kWithOffsets) offsets->push_back(size);
}

}  // namespace

std::string foldForSearch(std::string_view utf8) {
  std::string folded;
  fold<false>(utf8, folded, nullptr);
  return folded;
}

FoldedText foldWithOffsets(std::string_view utf8) {
  FoldedText folded;
  fold<true>(utf8, folded.text, &folded.sourceOffsets);
  return folded;
}

std::pair<std::size_t, std::size_t> sourceRange(const FoldedText& folded, std::size_t foldedBegin,
                                                std::size_t foldedEnd) {
  const std::vector<std::size_t>& offsets = folded.sourceOffsets;
  if (offsets.empty()) return {0, 0};  // a FoldedText that was never filled
  const std::size_t foldedSize = offsets.size() - 1;
  foldedEnd = std::min(foldedEnd, foldedSize);
  foldedBegin = std::min(foldedBegin, foldedEnd);
  const std::size_t begin = offsets[foldedBegin];
  if (foldedBegin == foldedEnd) return {begin, begin};

  // The first folded byte past the match that comes from a later code point:
  // it skips the rest of the last matched code point's expansion, and its own
  // offset lies past every code point that folded to nothing in between.
  const std::size_t lastSource = offsets[foldedEnd - 1];
  const auto after = std::upper_bound(offsets.begin() + static_cast<std::ptrdiff_t>(foldedEnd),
                                      offsets.end() - 1, lastSource);
  return {begin, *after};
}

}  // namespace vexalo::search
