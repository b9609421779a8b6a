#pragma once
// A run on a data folder: the stored preferences as any file may hold them, then what runs of the game
// do with the folder, one operation a line after a line "#ops":
//   i KEY N / s KEY TEXT / d KEY   SetInt, SetString, DeleteKey (TEXT may hold \n, \\, \xNN)
//   g KEY                          the reads of KEY are checked
//   b / B / c                      a batch begins (B: one that restores on failure) / commits
//   r                              the game starts again: a new store reads the folder
//   w BYTES                        the file on disk becomes BYTES (escaped as TEXT): with r, one
//                                  more bad file in the same run
//   f / F / W                      the next rename / fsync / write of a save fails
//   L / P                          a link to a file outside the folder / a named pipe at the
//                                  save's temporary name
//   l / p / D                      the same at prefs.json, or a folder with a file in it there
//   a / A / q                      an analytics event / a link / a pipe at analytics.ndjson
// Without "#ops" a run plays a level's end: the level goes up, gems are added, the game starts
// again and reads them back.
//
// Checked, besides no crash and no hang: a value written reads back as written (a number as
// its digits where text is asked for, text as the number where its meaning is plain, else the
// documented default), also after a restart when its save reached the disk; a key never
// written reads after a restart as before it; every bad file's bytes are kept aside, none
// replaced by the next; nothing outside the folder is written; a planted folder keeps its file.
#include <string>
#include <string_view>

namespace lf::fuzz {

// Plays `input` (expanded, see fuzz_support.h) on a fresh scratch folder. Returns the first
// promise it saw broken, or an empty string. Shared by the fuzz target and the test suite, which
// replays the cases the fuzzer found.
std::string RunDataFolder(std::string_view input);

}  // namespace lf::fuzz
