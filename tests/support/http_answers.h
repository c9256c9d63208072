#pragma once

// What the HTTP tests' loopback servers are set to answer, and the addresses
// the tests aim at them.

#include <cstddef>
#include <string>

#include "support/script_server.h"

namespace velto::test {

// An empty answer with `status` sending the client on to `location`.
Reply redirect_to(int status, const std::string& location);

// Scripts `hops` GET redirects with `status` in a row on `server`: /hop0 to
// /hop1 and so on, the last one to `end`. Gives the chain's first target,
// which is `end` itself when there are no hops.
std::string script_redirects(ScriptServer& server, int hops, int status, const std::string& end);

// A raw "200 OK" answer for a RawServer whose head announces `length` bytes
// and whose body is `body`, which may fall short of them.
std::string ok_answer(std::size_t length, const std::string& body);

// A raw "200 OK" answer of `size` spaces, its length announced.
std::string ok_answer_of_size(std::size_t size);

// `text` with its "{port}" replaced by `port`: an address that reaches a
// test server only when the client reads it the way it should not.
std::string with_port(std::string text, int port);

}  // namespace velto::test
