#pragma once
// How windowed tests start their X server. `xvfb-run -a` picks the first free display number,
// and two of them started at once can pick the same one: the second game then joins the first's
// server and the pointer events meant for one window reach the other. Windowed tests therefore
// take turns through one lock file. flock holds the lock itself (-o: the X server and the game
// do not inherit it), so an X server left behind by a killed test cannot keep every later
// windowed test waiting. Within one CTest run the same tests also hold CTest's `xvfb` resource
// lock (tests/CMakeLists.txt lists them), so none of them spends its timeout in this queue; a test
// that opens a window belongs on that list.
namespace lf::test {
inline constexpr const char* kXvfbRun = "flock -o /tmp/lashfall-xvfb.lock xvfb-run -a";
}  // namespace lf::test
