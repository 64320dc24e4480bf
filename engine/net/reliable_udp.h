// reliable_udp.h -- reliable datagrams: numbered, checksummed packets that
// the sender keeps and resends until the receiver acknowledges them, and the
// receiver's per-peer record of ids that acknowledges them in batches and
// drops duplicates.
#pragma once

#include <cstdint>

// Packet types (the low byte of the second word).
constexpr uint32_t kRelyPlain = 0, kRelyReliable = 1, kRelyAck = 2;

extern int g_nextPacketId;
extern float g_rely_resend_time;  // seconds between sends of an unacknowledged packet
extern float g_ack_send_time;     // seconds between acknowledgements to one peer
extern int g_rely_max_resends;    // a packet is given up after this many resends
extern int g_rely_max_peers;      // peer records kept; the least recently heard goes
extern float g_rely_peer_lifetime;  // seconds of silence after which a settled peer record goes

// The payload bytes sent (size), or a negative code.
int RelySendReliable(int socket, const char* host, int port, int buffer, int size);
int RelySendAckPacket(int socket, const char* host, int port, int ids);
// Checks and files one received datagram: the offset its payload starts at
// for delivery, or -1 when nothing is delivered.
int RelyFilterIncomingPacket(int socket, const uint8_t* data, int length, const char* sender, int port);
// Records a received id from a peer; false for one already received.
bool RelyAckAdd(int socket, const char* sender, int port, uint32_t id);
// Per-step acknowledgements and at most one resend.
void RelyTick();
// Packets of a socket that is gone are no longer resent.
void RelyForgetSocket(int socket);
// Frees both lists (the game quits).
void RelyQuit();
// Counts, for tests and the debug overlay.
int RelyPendingCount();
int RelyPeerCount();
