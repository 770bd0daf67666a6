// Placeholder definitions that keep the program linking until the menu and the help
// screens are built. A batch run never reaches them.
#include "driver/run_context.h"
#include "ui/help_screens.h"
#include "ui/main_menu.h"

namespace corvex {

void ShowHelp(RunContext&) {}
void MainMenu(RunContext& ctx) { ctx.ui.menuCommand = 'Q'; }

}  // namespace corvex
