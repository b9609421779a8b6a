#pragma once
// How windowed tests start their X server. `xvfb-run -a` picks the first free display number,
// and two of them started at once can pick the same one: the second game then joins the first's
// server and the pointer events meant for one window reach the other. Windowed tests therefore
// take turns through one lock file.
namespace lf::test {
inline constexpr const char* kXvfbRun = "flock /tmp/lashfall-xvfb.lock xvfb-run -a";
}  // namespace lf::test
