#pragma once
// Jumps that follow their lines: when lines are inserted or deleted, the parameters
// that name lines (GOTO, LOOP, INPT, UNTL) are renumbered so every jump keeps its
// target.

#include <string>

#include "program/program_table.h"

namespace tqr {

// `count` lines were inserted at line `at` of a program that had `lines` lines before.
// Every jump outside the inserted lines naming a line from `at` to `lines` moves up by
// `count`. Returns how many jumps changed.
int FollowInsertedLines(ProgramTable& table, int at, int count, int lines);
// Line `at` was deleted from a program that had `lines` lines before. Jumps naming a
// line after it to `lines` move down by one; a jump that named line `at` keeps its
// number and is marked TargetDeleted. Returns how many jumps changed.
int FollowDeletedLine(ProgramTable& table, int at, int lines);
// "2 JUMPS FOLLOWED THEIR LINES", "1 JUMP FOLLOWED ITS LINE"; "" for none.
std::string JumpsFollowedText(int count);

}  // namespace tqr
