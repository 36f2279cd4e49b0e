// SPDX-License-Identifier: GPL-3.0-or-later
// The search text normaliser on titles and descriptions like the library's,
// in bytes of input per second. The migration folds about a million of each,
// and the engine folds every content it writes, so this is the figure that
// says whether the migration fits its time.
//
//   build-release/bench/fold_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_folding.h"

namespace {

using vexalo::search::foldForSearch;
using vexalo::search::foldWithOffsets;

// Words to make texts of, separated by spaces.
constexpr std::string_view kVocalizedArabic =
    "بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ كِتَابُ الصَّلَاةِ فِي مَعْرِفَةِ أَحْكَامِ الزَّكَاةِ وَالصِّيَامِ تَفْسِيرُ "
    "سُورَةِ الْبَقَرَةِ مُخْتَصَرُ السِّيرَةِ النَّبَوِيَّةِ عَلَى مَذْهَبِ الْإِمَامِ ١٤٤٥";
constexpr std::string_view kPlainArabic =
    "كتاب الصلاة في معرفة أحكام الزكاة والصيام تفسير سورة البقرة مختصر السيرة النبوية على مذهب "
    "الإمام فتاوى رمضان";
constexpr std::string_view kPersianAndUrdu =
    "کتاب نماز روزه در اسلام پرسش پاسخ خانۀ ہدایت کے لیے ۱۴۰۲";
constexpr std::string_view kFrench =
    "La prière du vendredi et le jeûne de Ramadan règles Être musulman à l'été Noël questions";
constexpr std::string_view kEnglish =
    "The prayer of the traveller Fasting in Ramadan Rules answers to questions about Islam history "
    "2024";

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    words.push_back(text.substr(0, space));
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return words;
}

// Texts of about the given size made of random words, always the same ones.
std::vector<std::string> makeTexts(std::string_view wordList, std::size_t size, std::size_t count) {
  const std::vector<std::string_view> words = wordsOf(wordList);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::vector<std::string> texts(count);
  for (std::string& text : texts) {
    while (text.size() < size) {
      if (!text.empty()) text += ' ';
      text += words[pick(random)];
    }
  }
  return texts;
}

template <typename Fold>
void foldAll(benchmark::State& state, const std::vector<std::string>& texts, Fold fold) {
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(fold(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

void registerFor(const char* name, std::string_view words) {
  struct Shape {
    const char* name;
    std::size_t size;
  };
  for (const Shape shape : {Shape{"title", 60}, Shape{"description", 600}}) {
    auto texts = std::make_shared<std::vector<std::string>>(makeTexts(words, shape.size, 2000));
    benchmark::RegisterBenchmark(
        (std::string("foldForSearch/") + name + "/" + shape.name).c_str(),
        [texts](benchmark::State& state) {
          foldAll(state, *texts, [](const std::string& text) { return foldForSearch(text); });
        });
    benchmark::RegisterBenchmark(
        (std::string("foldWithOffsets/") + name + "/" + shape.name).c_str(),
        [texts](benchmark::State& state) {
          foldAll(state, *texts, [](const std::string& text) { return foldWithOffsets(text); });
        });
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The first call builds the folding table; keep it out of the figures.
  foldForSearch("ا");
  registerFor("vocalized Arabic", kVocalizedArabic);
  registerFor("plain Arabic", kPlainArabic);
  registerFor("Persian and Urdu", kPersianAndUrdu);
  registerFor("French", kFrench);
  registerFor("English", kEnglish);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
