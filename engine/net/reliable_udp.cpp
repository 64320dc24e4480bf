// reliable_udp.cpp -- the resend list of packets waiting for
// acknowledgement and the list of peers whose ids are acknowledged, both
// walked once per step by RelyTick.
#include "engine/net/reliable_udp.h"

#include <cstring>
#include <list>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/console.h"
#include "engine/core/crc32.h"
#include "engine/core/timing.h"
#include "engine/data/buffer_table.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

// Sends numbered packets and keeps each one in g_reliable until the peer acknowledges it, and
// notes the ids received from each peer in g_acks. RelyFilterIncomingPacket checks an arriving
// datagram, drops acknowledged packets from the first list and files new ids in the second through
// RelyAckAdd. RelyTick, called once per step, sends the collected ids back, resends an overdue
// packet and forgets silent peers. Acknowledgements are built by SendKept like reliable packets,
// so they have ids of their own and are kept and resent too.
int g_nextPacketId = 1;
float g_rely_resend_time = 3.0f;
float g_ack_send_time = 1.0f;
int g_rely_max_resends = 10;
int g_rely_max_peers = 256;
float g_rely_peer_lifetime = 60.0f;

namespace {

// Positions run from 0 to 254 and fit the uint8_t indexes. Equal indexes mean nothing is pending,
// so at most 254 ids can wait.
constexpr int kRing = 255;

struct SRelyEntry {
  int id;
  // Owned by the entry; Drop frees it.
  int packet;           // buffer holding the whole packet
  std::string host;     // as the script named it
  std::string address;  // its dotted address, which acknowledgements come from
  int port;
  // Kept as an id and looked up at each send, so an entry never holds a pointer to a deleted
  // socket.
  int socket;
  // Time of the latest send, moved forward by each resend.
  int64_t sendTime;
  int resends;
};

// One record for each combination of sender, port and socket.
struct SRelyAck {
  std::string sender;
  int port;
  int socket;
  // Does two jobs: the ids from read up to write still await acknowledgement, and the rest stay as
  // the memory that recognises duplicates until they are overwritten.
  uint32_t ids[kRing];
  uint8_t read;
  uint8_t write;
  int64_t lastAckTime;
  int64_t lastHeard;
};

std::list<SRelyEntry> g_reliable;  // oldest send first
std::list<SRelyAck> g_acks;        // oldest record first

// Timing_Time counts microseconds: a difference of 3,000,000 gives 3.0.
float Seconds(int64_t since) { return static_cast<float>(Timing_Time() - since) * 1e-6f; }

// With read at 250 and write at 3 the ring has wrapped, and 3 + 255 - 250 gives 8 pending ids.
int Pending(const SRelyAck& a) { return a.write >= a.read ? a.write - a.read : a.write + kRing - a.read; }

// The first four bytes hold the checksum itself and are left out.
uint32_t Checksum(const uint8_t* packet, int length) { return CalcCRC(packet + 4, length - 4); }

// One unframed datagram through the socket's slot.
int SendRaw(int socket, const char* host, int port, const uint8_t* data, int size) {
  qxSocket* s = Network_SocketOf(socket);
  return s ? s->SendUDPPacket(host, port, data, size, false) : -1;
}

std::string AddressOf(const char* host) {
  uint32_t ip = 0;
  // A name that does not resolve is kept as it was given.
  if (qxSocket::Resolve(host, &ip) != 0) return host ? host : "";
  char text[20];
  NetAddress_Format(ip, text, sizeof text);
  return text;
}

// Builds, sends and keeps one packet of the type; the send's result.
int SendKept(int socket, const char* host, int port, uint32_t type, const uint8_t* payload, int size) {
  int id = g_nextPacketId++;
  // The 12 extra bytes are the checksum, the type and the id, four bytes each.
  int packet = CreateBuffer(size + 12, buffer_fast, 1);
  IBuffer* b = GetIBuffer(packet);
  if (!b) return -1;
  uint8_t* p = b->m_pData;
  WriteU32(p, 0);
  WriteU32(p + 4, type);
  WriteU32(p + 8, static_cast<uint32_t>(id));
  if (size > 0) memcpy(p + 12, payload, static_cast<size_t>(size));
  // Written last because it covers the type, the id and the payload: 100 payload bytes make a
  // 112-byte packet with the checksum over 108.
  WriteU32(p, Checksum(p, size + 12));
  int sent = SendRaw(socket, host, port, p, size + 12);
  // Kept even when the send failed, so RelyTick can try again.
  g_reliable.push_back({id, packet, host ? host : "", AddressOf(host), port, socket, Timing_Time(), 0});
  return sent;
}

// The iterator is dead afterwards, so a caller that goes on walking must take the next one first.
void Drop(std::list<SRelyEntry>::iterator it) {
  FreeIBuffer(it->packet);
  g_reliable.erase(it);
}

// A new buffer of the record's pending ids, or -1 when none are pending.
int BuildIds(const SRelyAck& a) {
  int n = Pending(a);
  if (n == 0) return -1;
  int ids = CreateBuffer(n * 4, buffer_fast, 1);
  IBuffer* b = GetIBuffer(ids);
  if (!b) return -1;
  // Copies oldest first, stepping from position 254 back to 0.
  for (int i = 0, at = a.read; i < n; ++i, at = (at + 1) % kRing) WriteU32(b->m_pData + 4 * i, a.ids[at]);
  return ids;
}

void AckNow(SRelyAck& a) {
  int ids = BuildIds(a);
  if (ids >= 0) {
    RelySendAckPacket(a.socket, a.sender.c_str(), a.port, ids);
    FreeIBuffer(ids);
  }
  // The ids count as acknowledged once the packet is built, since the packet is itself kept and
  // resent. They stay in the ring to catch duplicates.
  a.read = a.write;
  a.lastAckTime = Timing_Time();
}

}  // namespace

int RelySendReliable(int socket, const char* host, int port, int buffer, int size) {
  IBuffer* b = GetIBuffer(buffer);
  if (!b || size < 0) return -4;
  if (size > b->m_Size) size = b->m_Size;
  int sent = SendKept(socket, host, port, kRelyReliable, b->m_pData, size);
  // 112 bytes sent gives 100. A send result of -1 is huge as an unsigned number, passes the test
  // and gives -13, which is still negative.
  return static_cast<uint32_t>(sent) > 12 ? sent - 12 : -4;
}

int RelySendAckPacket(int socket, const char* host, int port, int ids) {
  IBuffer* b = GetIBuffer(ids);
  if (!b) return -1;
  return SendKept(socket, host, port, kRelyAck, b->m_pData, b->m_Size);
}

int RelyFilterIncomingPacket(int socket, const uint8_t* data, int length, const char* sender, int port) {
  if (length < 8) return -1;
  uint32_t type = data[4];
  // A plain packet has only a checksum and a type; the other types also carry an id at offset 8.
  if (type != kRelyPlain && length < 12) return -1;
  if (Checksum(data, length) != ReadU32(data)) {
    dbg_csol->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", sender, port);
    return -1;
  }
  switch (type) {
    case kRelyAck: {
      // An acknowledgement seen before is ignored, since its ids were dealt with the first time.
      if (!RelyAckAdd(socket, sender, port, ReadU32(data + 8))) return -1;
      // Only the peer a packet went to can acknowledge it.
      for (int i = 0; i < (length - 12) / 4; ++i) {
        int id = static_cast<int>(ReadU32(data + 12 + 4 * i));
        for (auto it = g_reliable.begin(); it != g_reliable.end(); ++it) {
          if (it->id == id && it->socket == socket && it->port == port && it->address == sender) {
            Drop(it);
            // Ids are unique in the list, and the iterator is no longer valid after Drop.
            break;
          }
        }
      }
      return -1;
    }
    case kRelyReliable:
      return RelyAckAdd(socket, sender, port, ReadU32(data + 8)) ? 12 : -1;
    case kRelyPlain:
      return 8;
    default:
      dbg_csol->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", sender, port);
      return -1;
  }
}

bool RelyAckAdd(int socket, const char* sender, int port, uint32_t id) {
  SRelyAck* record = nullptr;
  for (auto& a : g_acks)
    if (a.port == port && a.socket == socket && a.sender == sender) record = &a;
  if (record) {
    // Searches the whole ring, acknowledged ids included. Unused places hold 0, which is why
    // packet numbers start at 1.
    for (uint32_t seen : record->ids) {
      if (seen == id) {
        dbg_csol->Output("Already received packet %d from %s:%d\n", static_cast<int>(id), sender, port);
        return false;
      }
    }
  } else {
    // When the table is full, the peer heard from least recently makes room, and its pending ids
    // and duplicate memory go with it.
    if (static_cast<int>(g_acks.size()) >= g_rely_max_peers && !g_acks.empty()) {
      auto oldest = g_acks.begin();
      for (auto it = g_acks.begin(); it != g_acks.end(); ++it)
        if (it->lastHeard < oldest->lastHeard) oldest = it;
      g_acks.erase(oldest);
    }
    g_acks.push_back(SRelyAck{sender, port, socket, {}, 0, 0, Timing_Time(), Timing_Time()});
    record = &g_acks.back();
  }
  record->lastHeard = Timing_Time();
  record->ids[record->write] = id;
  record->write = static_cast<uint8_t>((record->write + 1) % kRing);
  // Sends at 254 pending, because one more id would bring write round to read and make the ring
  // look empty.
  if (Pending(*record) >= kRing - 1) AckNow(*record);
  return true;
}

void RelyTick() {
  for (auto it = g_acks.begin(); it != g_acks.end();) {
    if (Pending(*it) > 0 && Seconds(it->lastAckTime) > g_ack_send_time) AckNow(*it);
    // A record with ids pending is never removed here, but one that AckNow has just emptied can go
    // in the same pass.
    if (Pending(*it) == 0 && Seconds(it->lastHeard) > g_rely_peer_lifetime)
      it = g_acks.erase(it);
    else
      ++it;
  }
  for (auto it = g_reliable.begin(); it != g_reliable.end();) {
    // The list is ordered by send time, so the first packet not yet due ends the walk.
    if (Seconds(it->sendTime) <= g_rely_resend_time) break;
    IBuffer* b = GetIBuffer(it->packet);
    int sent = -1;
    if (b && it->resends < g_rely_max_resends) sent = SendRaw(it->socket, it->host.c_str(), it->port, b->m_pData, b->m_Size);
    // Reached when the buffer is missing, the resends are used up, the socket is gone or the send
    // failed. The packet is given up and the walk goes on to the next.
    if (sent < 0) {
      auto next = std::next(it);
      Drop(it);
      it = next;
      continue;
    }
    it->sendTime = Timing_Time();
    ++it->resends;
    // Moving the entry to the end keeps the oldest send first. The walk then stops, which limits a
    // step to one resend.
    g_reliable.splice(g_reliable.end(), g_reliable, it);
    break;
  }
}

void RelyForgetSocket(int socket) {
  for (auto it = g_reliable.begin(); it != g_reliable.end();) {
    auto next = std::next(it);
    if (it->socket == socket) Drop(it);
    it = next;
  }
  g_acks.remove_if([socket](const SRelyAck& a) { return a.socket == socket; });
}

void RelyQuit() {
  while (!g_reliable.empty()) Drop(g_reliable.begin());
  g_acks.clear();
}

int RelyPendingCount() { return static_cast<int>(g_reliable.size()); }
int RelyPeerCount() { return static_cast<int>(g_acks.size()); }
