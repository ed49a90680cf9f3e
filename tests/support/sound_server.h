// The test command's sound server (scripts/servers.sh), as the tests that
// capture its signal see it. Test thread only.
#pragma once

#include <string>

namespace test {

// When PULSE_SERVER names the test command's sound server, points it at one
// of the server's extra sockets that no other test process holds, for the
// rest of this process (and the programs it starts). The server keeps only a
// few connections waiting on each socket and the sound library gives up at
// once on a full queue, so test programs that start together on one socket
// lose devices. Does nothing for another server, or when called again.
void use_own_sound_server_socket();

// How many times the feeder of the test signal has run dry since the test
// command started it: a gap in the signal itself, not the program's doing.
// -1 when there is no feeder's log (ONDULO_FEEDER_LOG).
long feeder_underruns();

// What a command (through the shell) printed on its standard output, its
// last newlines removed: pactl's module number, say.
std::string command_output(const std::string& command);

}  // namespace test
