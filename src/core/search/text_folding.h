// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexalo::search {

// The version of the folding rules below. The database keeps the version its
// stored search text was folded with and folds everything again when it
// differs, so any change to the rules, however small, must bump it.
inline constexpr int kFoldingRulesVersion = 1;

// The text that search compares: what a reader typing on any keyboard, with or
// without harakat or accents, would still count as the same letters.
//
// Each code point is folded on its own and nothing is ever recomposed, so
// folding a concatenation is the concatenation of the foldings. That is what
// makes a query that is a substring of a title fold to a substring of the
// folded title. Per code point:
//   1. compatibility decomposition (NFKD): presentation forms, ligatures such
//      as lam-alef and "fi", fullwidth letters, letters with marks;
//   2. full case folding ("ß" becomes "ss", "İ" becomes "i" and a dot mark);
//   3. nonspacing and enclosing marks dropped (harakat, shadda, sukun,
//      superscript alef, Quranic annotation marks, Latin accents), and tatweel;
//   4. one Arabic letter table: alef wasla to alef, alef maksura and the
//      Persian and Urdu yeh to yeh, keheh to kaf, teh marbuta and the Persian
//      and Urdu heh forms to heh, Arabic-Indic and Eastern Arabic-Indic digits
//      to ASCII digits. The hamza and madda forms (أ إ آ ؤ ئ ۀ) reach it already
//      split by step 1 and stripped by step 3.
// Ill-formed UTF-8 never stops the folding: each maximal ill-formed
// subsequence becomes one U+FFFD, as Unicode recommends, rather than being
// dropped, so the letters on its two sides never fold into a word that the
// text does not hold.
std::string foldForSearch(std::string_view utf8);

// Folded text with the way back to the text it came from, for highlighting the
// matched letters in a title.
struct FoldedText {
  std::string text;
  // For each byte of text, the byte offset in the input of the code point that
  // produced it; then one last entry equal to the input's size. Never
  // decreasing.
  std::vector<std::size_t> sourceOffsets;
};

FoldedText foldWithOffsets(std::string_view utf8);

// The input byte range [first, second) behind the folded bytes
// [foldedBegin, foldedEnd): whole source code points, so a match that begins or
// ends inside the expansion of one (one "s" of "ß") still covers all of it,
// and up to the next code point that folded to something, so the harakat after
// the last matched letter are highlighted with it. Offsets past the folded text
// are clamped to its end.
std::pair<std::size_t, std::size_t> sourceRange(const FoldedText& folded, std::size_t foldedBegin,
                                                std::size_t foldedEnd);

}  // namespace vexalo::search
