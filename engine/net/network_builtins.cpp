// network_builtins.cpp -- network_create_socket and the other network_
// built-ins: reading the arguments, checking ids and buffers, and calling
// the socket pool, the sockets and servers and reliable datagrams.
#include "engine/net/network_builtins.h"

#include <cstdio>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/buffer_table.h"
#include "engine/net/reliable_udp.h"
#include "engine/net/server.h"
#include "engine/net/socket.h"
#include "engine/net/socket_pool.h"
#include "engine/platform/net_sockets.h"

// Checks the arguments of the network built-ins, turns script ids into sockets, servers and
// buffers, and passes the work on to them. The shared state is g_SocketPool, where a slot's index
// is the id a script holds: the create built-ins fill slots and FreeSocket gives them back. The
// create built-ins write -1 as the result before the work starts, so an early return already
// reports failure. InitNetworkingFunctions has to run before the pool is used, and
// QuitNetworkingFunctions releases what is still held at the end.
#define NET_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

namespace {

// The flag is set only when Startup succeeds, so after a failure the next built-in that calls this
// tries again.
void StartupOnce() {
  if (g_SocketInitDone) return;
  if (qxSocket::Startup() == 0) g_SocketInitDone = true;
}

void Fail(const char* text) { Error_Show_Action(text, false); }

// What a send built-in sends: the socket of argument 0 (a server's
// listening one), and the first size bytes of the buffer of argument
// bufferArg, the size following it (limited to the buffer's size).
struct Outgoing {
  qxSocket* socket = nullptr;
  // Points into the script's buffer and is not owned; it is meant for use within the same built-in
  // call.
  const uint8_t* data = nullptr;
  int size = 0;
};

// False for a bad socket id, a missing buffer or a negative size.
bool SendArguments(RValue* args, int bufferArg, Outgoing* out) {
  out->socket = Network_SocketOf(QXGetInt32(args, 0));
  IBuffer* b = GetIBuffer(QXGetInt32(args, bufferArg));
  if (!out->socket || !b) return false;
  int n = QXGetInt32(args, bufferArg + 1);
  if (n < 0) return false;
  out->data = b->m_pData;
  // Asking for 500 bytes of a 100-byte buffer sends 100. A size of 0 passes and gives an empty
  // send.
  out->size = n > b->m_Size ? b->m_Size : n;
  return true;
}

uint32_t BindAddress() {
  uint32_t ip = 0;
  // The result is not checked here; ip starts at 0, which in IPv4 means every local interface.
  NetAddress_Parse(g_NetworkBindAddress, &ip);
  return ip;
}

// A free slot holding a new socket of type with its receive buffer: the
// slot, or -1 when every slot is taken.
int NewSocketSlot(int type) {
  if (type == eSocketType_Bluetooth) Fail("Error: Bluetooth not yet implemented");
  int slot = AllocSocket();
  if (slot < 0) {
    Fail("Cannot allocate any more sockets");
    return -1;
  }
  auto* s = new qxSocket(static_cast<eSocketType>(type));
  // The socket carries its own pool index, the same number the script receives.
  s->m_SocketID = slot;
  s->AllocateBuffer(65536);
  g_SocketPool[slot].socket = s;
  return slot;
}

// Returns the slot or -1. The client limits are tested before a slot is taken, so those refusals
// have nothing to undo.
int CreateServer(int type, int port, int maxClients, bool raw) {
  if (maxClients < 1) {
    Fail("Maximum number of clients for server cannot be less than 1");
    return -1;
  }
  if (maxClients > kServerMaxClients) {
    char text[128];
    snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
             kServerMaxClients);
    Fail(text);
    return -1;
  }
  if (type == eSocketType_Bluetooth) Fail("Error: Bluetooth not yet implemented");
  int slot = AllocSocket();
  if (slot < 0) {
    Fail("Cannot allocate anymore sockets");
    return -1;
  }
  auto* server = new qxServer(raw);
  if (server->Init(static_cast<eSocketType>(type), port, maxClients, false) != 0) {
    delete server;
    // The server is not in the pool yet, so it is deleted by hand and the reserved slot is given
    // back separately.
    FreeSocket(slot);
    return -1;
  }
  // The id is set only after Init, because SetSocketID also passes it to the listening socket that
  // Init creates.
  server->SetSocketID(slot);
  g_SocketPool[slot].server = server;
  return slot;
}

// The client socket a connect names, or null after the error.
qxSocket* ConnectTarget(int argc, RValue* args) {
  if (argc != 3) {
    Fail("Illegal argument count");
    return nullptr;
  }
  qxSocket* s = Network_ClientSocket(QXGetInt32(args, 0));
  if (!s) Fail("Illegal socket index");
  return s;
}

NET_BUILTIN(F_NETWORK_Create_Socket) {
  (void)argc;
  StartupOnce();
  RValue_SetReal(&result, -1);
  int type = QXGetInt32(args, 0);
  int slot = NewSocketSlot(type);
  if (slot < 0) return;
  // Datagram types get their descriptor now, since they can send without a connect. For other
  // types this built-in creates none.
  if (type == eSocketType_UDP || type == eSocketType_Datagram2) g_SocketPool[slot].socket->CreateSocket();
  RValue_SetReal(&result, slot);
}

NET_BUILTIN(F_NETWORK_Create_Socket_Ext) {
  (void)argc;
  StartupOnce();
  RValue_SetReal(&result, -1);
  int type = QXGetInt32(args, 0);
  int port = QXGetInt32(args, 1);
  int slot = NewSocketSlot(type);
  if (slot < 0) return;
  qxSocket* s = g_SocketPool[slot].socket;
  s->CreateSocket();
  // A Stream2 socket is neither bound nor checked for a descriptor here. For the other types a
  // missing descriptor or a failed bind gives the slot back and leaves the result at -1.
  if (type != eSocketType_Stream2 && (s->m_Descriptor == -1 || s->Bind(BindAddress(), port) != 0)) {
    FreeSocket(slot);
    return;
  }
  RValue_SetReal(&result, slot);
}

NET_BUILTIN(F_NETWORK_Create_Server) {
  (void)argc;
  StartupOnce();
  RValue_SetReal(&result, CreateServer(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), false));
}

NET_BUILTIN(F_NETWORK_Create_Server_Raw) {
  (void)argc;
  StartupOnce();
  RValue_SetReal(&result, CreateServer(QXGetInt32(args, 0), QXGetInt32(args, 1), QXGetInt32(args, 2), true));
}

NET_BUILTIN(F_NETWORK_Connect) {
  StartupOnce();
  RValue_SetReal(&result, 0);
  qxSocket* s = ConnectTarget(argc, args);
  if (!s) return;
  NetPass pass;  // the socket outlives a handler that destroys it meanwhile
  // Both connect built-ins write this flag before connecting, so the mode follows the latest call
  // and not an earlier one on the same socket.
  s->m_RawStream = false;
  RValue_SetReal(&result, s->ConnectZUB(QXGetString(args, 1), QXGetInt32(args, 2)));
}

NET_BUILTIN(F_NETWORK_Connect_Raw) {
  StartupOnce();
  RValue_SetReal(&result, 0);
  qxSocket* s = ConnectTarget(argc, args);
  if (!s) return;
  NetPass pass;
  s->m_RawStream = true;
  RValue_SetReal(&result, s->Connect(QXGetString(args, 1), QXGetInt32(args, 2)));
}

NET_BUILTIN(F_NETWORK_Send_Packet) {
  (void)argc;
  RValue_SetReal(&result, -1);
  Outgoing out;
  // The result is whatever SendPacket returns; a bad id or size leaves the -1 set above.
  if (SendArguments(args, 1, &out)) RValue_SetReal(&result, out.socket->SendPacket(out.data, out.size));
}

NET_BUILTIN(F_NETWORK_Send_Raw) {
  (void)argc;
  RValue_SetReal(&result, -1);
  Outgoing out;
  if (SendArguments(args, 1, &out)) RValue_SetReal(&result, out.socket->Write(out.data, out.size));
}

NET_BUILTIN(F_NETWORK_Send_Broadcast) {
  (void)argc;
  StartupOnce();
  RValue_SetReal(&result, -1);
  // Looked up ahead of SendArguments so that a missing buffer raises an error; a bad socket or a
  // negative size only gives -1.
  if (!GetIBuffer(QXGetInt32(args, 2))) {
    Fail("Illegal Buffer ID");
    return;
  }
  Outgoing out;
  if (!SendArguments(args, 2, &out)) return;
  int r = out.socket->Broadcast(QXGetInt32(args, 1), out.data, out.size);
  // Broadcast answers 0 for success, which becomes the byte count after limiting; other values
  // reach the script unchanged.
  RValue_SetReal(&result, r == 0 ? out.size : r);
}

NET_BUILTIN(F_NETWORK_Send_UDP) {
  (void)argc;
  RValue_SetReal(&result, -1);
  Outgoing out;
  if (!SendArguments(args, 3, &out)) return;
  const char* host = QXGetString(args, 1);
  int port = QXGetInt32(args, 2);
  // A socket switched to reliable by network_set_config goes through the resend list. That path
  // takes the buffer's id instead of its data, because it builds a packet of its own with a
  // header; the size is already limited to the buffer.
  if (out.socket->m_Reliable)
    RValue_SetReal(&result, RelySendReliable(QXGetInt32(args, 0), host, port, QXGetInt32(args, 3), out.size));
  else
    RValue_SetReal(&result, out.socket->SendUDPPacket(host, port, out.data, out.size, true));
}

// Ignores m_Reliable: a raw datagram goes out unframed and is never kept for resending.
NET_BUILTIN(F_NETWORK_Send_UDP_Raw) {
  (void)argc;
  RValue_SetReal(&result, -1);
  Outgoing out;
  if (SendArguments(args, 3, &out))
    RValue_SetReal(&result, out.socket->SendUDPPacket(QXGetString(args, 1), QXGetInt32(args, 2), out.data, out.size, false));
}

NET_BUILTIN(F_NETWORK_Resolve) {
  (void)argc;
  StartupOnce();
  char* text = qxSocket::ResolveToString(QXGetString(args, 0));
  // A failed lookup gives the script an empty string. The text belongs to this call and is freed
  // once the result has been made.
  QXCreateString(&result, text ? text : "");
  MEM_FREE(text);
}

NET_BUILTIN(F_NETWORK_Destroy) {
  (void)argc;
  (void)result;
  FreeSocket(QXGetInt32(args, 0));
}

NET_BUILTIN(F_NETWORK_Set_Timeout) {
  (void)argc;
  RValue_SetReal(&result, 0);
  qxSocket* s = Network_SocketOf(QXGetInt32(args, 0));
  if (s) RValue_SetReal(&result, s->SetTimeout(QXGetInt32(args, 1), QXGetInt32(args, 2)));
}

// Parameters 0 and 1 set values shared by all sockets, while 2 to 4 act on the client socket named
// by argument 1. The result stays 0 except for parameter 4, which returns what AvoidTimeWait
// gives, and for an unknown parameter, which gives -1.
NET_BUILTIN(F_NETWORK_Set_Config) {
  (void)argc;
  RValue_SetReal(&result, 0);
  int parameter = QXGetInt32(args, 0);
  switch (parameter) {
    case 0:
      g_network_connect_timeout = QXGetInt32(args, 1);
      break;
    case 1:
      g_network_async_connect = QXGetBool(args, 1);
      break;
    case 2:
    case 3:
    case 4: {
      qxSocket* s = Network_ClientSocket(QXGetInt32(args, 1));
      // An id without a client socket is passed over without an error, and the result stays 0.
      if (!s) break;
      if (parameter == 4)
        RValue_SetReal(&result, s->AvoidTimeWait());
      else
        s->m_Reliable = parameter == 2;
      break;
    }
    default:
      Fail("network_set_config : unknown parameter");
      RValue_SetReal(&result, -1);
  }
}

}  // namespace

void InitNetworkingFunctions() {
  // Slots are overwritten, not passed to FreeSocket, so this belongs at start-up, before a slot
  // holds anything.
  for (auto& slot : g_SocketPool) slot = SocketPoolSlot{};
  static const FunctionRow kRows[] = {
      {"network_create_socket", F_NETWORK_Create_Socket, 1, false},
      {"network_create_socket_ext", F_NETWORK_Create_Socket_Ext, 2, false},
      {"network_create_server", F_NETWORK_Create_Server, 3, false},
      {"network_create_server_raw", F_NETWORK_Create_Server_Raw, 3, false},
      {"network_connect", F_NETWORK_Connect, 3, false},
      {"network_connect_raw", F_NETWORK_Connect_Raw, 3, false},
      {"network_send_packet", F_NETWORK_Send_Packet, 3, false},
      {"network_send_raw", F_NETWORK_Send_Raw, 3, false},
      {"network_send_broadcast", F_NETWORK_Send_Broadcast, 4, false},
      {"network_send_udp", F_NETWORK_Send_UDP, 5, false},
      {"network_send_udp_raw", F_NETWORK_Send_UDP_Raw, 5, false},
      {"network_resolve", F_NETWORK_Resolve, 1, false},
      {"network_destroy", F_NETWORK_Destroy, 1, false},
      {"network_set_timeout", F_NETWORK_Set_Timeout, 3, false},
      {"network_set_config", F_NETWORK_Set_Config, 2, false},
  };
  Function_AddRows(kRows);
}

// The sockets go first, then the packets and peer records, which refer to sockets by id only.
void QuitNetworkingFunctions() {
  Network_FreeAll();
  RelyQuit();
  g_Network_DSMAP = -1;
}
