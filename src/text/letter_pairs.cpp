// The blocks of the letter-pair search: sixteen places with SSE2, 32 with AVX2 (built
// for AVX2 alone and called only where the processor has it).
#include "text/letter_pairs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define CORVEX_AVX2_PATHS 1
#include <immintrin.h>
#endif

namespace corvex {

#if defined(__SSE2__)
// A byte with bit 5 set equals a lower-case letter exactly when the byte is that letter
// in either case, so the test is exact.
std::uint64_t PairStartsOfSixteen(const LetterPairs& pairs, const unsigned char* at) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i first = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
  const __m128i second = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), caseBit);
  __m128i found = _mm_setzero_si128();
  for (std::size_t k = 0; k < pairs.pairCount; ++k) {
    const auto pattern = [](const std::array<char, 16>& bytes) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data()));
    };
    found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(first, pattern(pairs.firstPattern[k])),
                                              _mm_cmpeq_epi8(second, pattern(pairs.secondPattern[k]))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
bool HasSixteenAtOnce() { return true; }
#else
std::uint64_t PairStartsOfSixteen(const LetterPairs&, const unsigned char*) { return 0; }
bool HasSixteenAtOnce() { return false; }
#endif

#if defined(CORVEX_AVX2_PATHS)
namespace {

// The groups of each of 32 bytes (taken with bit 5 set) that lie in the row of the
// letters from `row` (0x60 or 0x70) on, looked up by their low four bits; 0 for the
// others, whose index saturates past 0x7F.
__attribute__((target("avx2"))) inline __m256i PairGroupsInRow(__m256i bytes, char row,
                                                              const std::array<char, 32>& table) {
  const __m256i index = _mm256_adds_epu8(_mm256_xor_si256(bytes, _mm256_set1_epi8(row)), _mm256_set1_epi8(0x70));
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data())), index);
}

// The groups of each of the 32 bytes from `at`, taken with bit 5 set: a letter in
// either case is the lower-case one.
__attribute__((target("avx2"))) inline __m256i PairGroupsOf(const unsigned char* at,
                                                           const std::array<char, 32>& from60,
                                                           const std::array<char, 32>& from70) {
  const __m256i bytes = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                                        _mm256_set1_epi8(0x20));
  return _mm256_or_si256(PairGroupsInRow(bytes, 0x60, from60), PairGroupsInRow(bytes, 0x70, from70));
}

}  // namespace

// A place starts a pair when its letter and the next share a group.
__attribute__((target("avx2"))) std::uint64_t PairStartsOfThirtyTwo(const LetterPairs& pairs,
                                                                    const unsigned char* at) {
  const __m256i shared = _mm256_and_si256(PairGroupsOf(at, pairs.firstsFrom60, pairs.firstsFrom70),
                                          PairGroupsOf(at + 1, pairs.secondsFrom60, pairs.secondsFrom70));
  const auto none = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(shared, _mm256_setzero_si256())));
  return static_cast<std::uint32_t>(~none);
}

// The processor's features are read once by the runtime at start-up; this only tests
// the bit it keeps.
bool HasThirtyTwoAtOnce() { return __builtin_cpu_supports("avx2"); }
#else
std::uint64_t PairStartsOfThirtyTwo(const LetterPairs&, const unsigned char*) { return 0; }
bool HasThirtyTwoAtOnce() { return false; }
#endif

}  // namespace corvex
