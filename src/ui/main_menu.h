// The menu between start-up and the listing. The listing is driver/run_listing's.
#pragma once

namespace corvex {

struct RunContext;

// The menu between start-up and the listing; leaves "P" or "Q" in menuCommand.
void MainMenu(RunContext& ctx);

}  // namespace corvex
