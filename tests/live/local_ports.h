#pragma once
// Ports on this machine for a Dire Wolf of one test and its clients.

#include <netinet/in.h>

namespace korvenix::live {

// A TCP (or UDP) port that nothing uses now, drawn at random from 20000 to 32767: Dire Wolf 1.6
// takes KISS ports up to 49151 only (and quietly uses 8001 instead of a higher one), and the
// kernel gives ports from 32768 on to outgoing connections. Another program may still take it
// before Dire Wolf does; Dire Wolf then says so in its log.
int FreeTcpPort();
int FreeUdpPort();

// 127.0.0.1 at the port.
sockaddr_in LoopbackAddress(int port);

}  // namespace korvenix::live
