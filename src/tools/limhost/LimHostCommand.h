#pragma once

#include <ostream>

// limhost: the driver framework's host as a command. It loads
// liblimpack64.so and the companion stand-ins beside it, creates the
// configured plug-ins and runs one command against them (see LimHostOptions.h):
//   onload           the start-up decision; prints {"enabled", "lip_enabled", "names", "registry"}
//   to-ticket        the PrintTicket as XML on `out`, the job settings afterwards as JSON on `err`
//   from-ticket FILE reads a PrintTicket; prints the job settings afterwards as JSON
//   ensure-patterns  creates the user's pattern list file when missing; prints its path
//   ui [SCRIPT]      the document-properties UI driven by a script of user actions (UiSession.h)
// Exit codes: 0 done, 1 failed (one line on `err`), 2 usage.
int RunLimHost(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
