#pragma once
// Steps the tmux tests take on the station again and again.

#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace tqr::e2e {

// From main mode, loads the program file `name`.TQ7 with F5; returns once `shown` (a
// row of the list, "│ 3  GOTO") is seen and main mode is back. Call it inside
// ASSERT_NO_FATAL_FAILURE.
inline void LoadProgramInMainMode(const TmuxSession& tmux, const std::string& name,
                                  const std::string& shown) {
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  tmux.Type(name);
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor(shown)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
}

}  // namespace tqr::e2e
