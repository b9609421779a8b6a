#pragma once
// What the page shows of the run beyond the canvas: a message in place of the game (a bad option
// in the query string, no WebGL2) and, once a run with limits is over, its exit status for the
// scripts that drive the page ("lashfall: exited with status N" on the console, and
// Module.exitStatus).
#include <string>
#include <string_view>

namespace lf {

// The query string of the page's address ("?bot&seed=3"), for messages about it.
std::string PageQuery();

// main() has started (Module.mainStartMs); the exit notes the run's length from here
// (Module.runMs).
void ReportPageStart();
void ShowPageMessage(std::string_view text);
// The first frame is on the canvas: the page drops its loading screen and notes the time
// (Module.firstFrameMs, milliseconds since navigation).
void ReportFirstFrame();
void ReportPageExit(int status);

}  // namespace lf
