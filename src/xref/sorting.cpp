// The comparison of names and the sort of the procedure table (see sorting.h).
#include "xref/sorting.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "driver/run_context.h"

namespace corvex {

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    const int ca = static_cast<unsigned char>(a[i]);
    const int cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

namespace {

bool OutOfOrder(const ProcedureEntry& first, const ProcedureEntry& second) {
  const int order = CompareNames(first.name, second.name);
  return order > 0 || (order == 0 && first.page > second.page);
}

void ShowSortStart(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(1, 23);
  screen.ClearToEndOfLine();
  screen.GotoXY(1, 23);
  screen.Write("sorting ...");
}

void ShowPasses(RunContext& ctx, std::int16_t passes) {
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(13, 23);
  screen.WriteNumber(passes, 5);
  screen.Write(" Passes");
}

}  // namespace

// A Shell sort with halving gaps. Whole entries move, so each keeps its entryNumber.
// Entries of equal name and page keep the order this particular sort gives them, which
// the cross-reference rows depend on.
void SortProcedureTable(RunContext& ctx) {
  auto& entries = ctx.procedures.entries;
  const int n = std::clamp<int>(ctx.procedures.procedureCount, 0, kMaxProcedures);
  const bool showing = !ctx.options.listToScreen;
  if (showing) ShowSortStart(ctx);

  int gap = n;
  std::int16_t passes = 0;
  for (;;) {
    gap /= 2;
    if (gap <= 0) break;
    for (int i = 1; i <= n - gap; ++i) {
      int j = i;
      while (j > 0 && OutOfOrder(entries[j], entries[j + gap])) {
        std::swap(entries[j], entries[j + gap]);
        j -= gap;
      }
    }
    passes = static_cast<std::int16_t>(passes + 1);
    if (showing) ShowPasses(ctx, passes);
  }
}

}  // namespace corvex
