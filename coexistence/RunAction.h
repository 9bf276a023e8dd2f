// The start that every custom action of this library shares: the install
// handle is the wrapper's report target while the action runs, and the
// action's log lines carry its name.
#pragma once

#include <type_traits>

#include "lib/msistd.h"

namespace coexistence {

// Runs body on a session of install whose log lines start with prefix. The
// action's result is body's; 0 when body returns nothing.
template <typename Body>
UINT RunAction(MSIHANDLE install, const char* prefix, Body body) {
  msistd::CInstallHandleScope scope(install);
  msistd::CSession session(install);
  session.SetLogPrefix(prefix);
  if constexpr (std::is_void_v<std::invoke_result_t<Body&, const msistd::CSession&>>) {
    body(session);
    return 0;
  } else {
    return body(session);
  }
}

}  // namespace coexistence
