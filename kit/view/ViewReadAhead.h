#pragma once

namespace Globe {

/// What every scene view needs before its first frame and costs most to get: the offline
/// terrain grid and the fonts of its labels. Started on worker threads as soon as views are
/// known to come (the QML module is imported), so that it overlaps window creation and the
/// loading of documents; whoever needs either first waits only for what is left.
namespace ViewReadAhead {

/// The grid is read once a process; the fonts, resolved again, cost little more.
void start();

} // namespace ViewReadAhead

} // namespace Globe
