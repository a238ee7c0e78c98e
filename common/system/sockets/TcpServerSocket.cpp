#include <winsock2.h>

#include "common/system/sockets/TcpServerSocket.h"

#include "common/logging/Logger.h"
#include "common/system/sockets/SocketWatch.h"
#include "common/system/sockets/TcpServerSocketClientConnection.h"
#include "common/system/threading/ScopedLock.h"
#include "common/system/threading/Thread.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace Common::System::Sockets {

using Threading::ScopedLock;

namespace {

// The listener's tick: how often, while no client comes, it deletes what has ended and looks for a
// client that came without a notice. A client's notice or a stop wakes it at once.
constexpr int kTickMs = 100;

// Every thread's slot for the server whose listener or client connection runs on it, if any.
const DWORD servedByThisThread = TlsAlloc();

bool AreBytes(const char* data, int length) {
  return length >= 0 && (data || length == 0);
}

// Takes the retired threads that have ended out of retired, to be deleted outside the lock.
template <typename Pointer>
std::vector<Pointer> TakeEnded(std::vector<Pointer>& retired) {
  const auto running = std::partition(retired.begin(), retired.end(),
                                      [](const Pointer& thread) { return thread->HasEnded(); });
  std::vector<Pointer> ended(std::make_move_iterator(retired.begin()), std::make_move_iterator(running));
  retired.erase(retired.begin(), running);
  return ended;
}

}  // namespace

// The listener thread of one opening: accepts clients on its socket until it is stopped.
class TcpServerSocket::Listener : public Threading::Thread {
 public:
  Listener(TcpServerSocket& server, std::uintptr_t socket)
      : server_(server), socket_(socket), watch_(socket, FD_ACCEPT) {
    SetName("TCP server connection listener");
  }
  // Never called on the listener's own thread: waits for it, then closes the socket.
  ~Listener() override {
    Stop();
    WaitForEnd();
    CloseSocket();
  }
  int Run() override { return server_.ListenLoop(*this); }

  std::uintptr_t Socket() const { return socket_; }
  SocketWatch& Watch() { return watch_; }
  // Ends the thread's wait for clients at once.
  void Stop() { watch_.Stop(); }
  bool IsStopping() const { return watch_.IsStopped(); }
  // Closed once the thread no longer uses it: after it ended, or by the thread itself.
  void CloseSocket() {
    if (socket_ == INVALID_SOCKET) return;
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }

 private:
  TcpServerSocket& server_;
  std::uintptr_t socket_;
  SocketWatch watch_;
};

TcpServerSocket::TcpServerSocket() : open_(false), closeUnderWay_(false), clientCount_(0), port_(0) {}

TcpServerSocket::~TcpServerSocket() {
  TcpServerSocket::Close();
}

bool TcpServerSocket::OnConnect(int) {
  return true;
}

bool TcpServerSocket::Open(const std::string& host, unsigned short port) {
  Close();
  // inet_addr answers INADDR_NONE for a text that is no address; that is never a place to listen.
  const unsigned long hostAddress = inet_addr(host.c_str());
  if (hostAddress == INADDR_NONE) return false;
  const SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listening == INVALID_SOCKET) return false;
  // No other socket may take over this port while the server holds it.
  const BOOL exclusive = TRUE;
  setsockopt(listening, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
             sizeof exclusive);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = hostAddress;
  address.sin_port = htons(port);
  int length = sizeof address;
  if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == SOCKET_ERROR ||
      listen(listening, 1) == SOCKET_ERROR ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) == SOCKET_ERROR) {
    closesocket(listening);
    return false;
  }
  // A fresh listener for every opening, so a server can be opened again after it was closed.
  std::unique_ptr<Listener> replaced;
  {
    ScopedLock hold(lock_);
    if (closeUnderWay_) {
      closesocket(listening);
      return false;
    }
    // Whatever another Open opened since this one closed the server ends: the last one wins.
    replaced = StopEverything();
    port_ = ntohs(address.sin_port);
    listener_ = std::make_unique<Listener>(*this, listening);
    listener_->Start();
    open_ = true;
  }
  replaced.reset();  // waits for the replaced listener, outside the lock that its thread takes
  return true;
}

bool TcpServerSocket::IsOpen() const {
  return open_;
}

unsigned short TcpServerSocket::Port() const {
  return port_;
}

int TcpServerSocket::ListenLoop(Listener& listener) {
  ServeOnThisThread();
  const SOCKET listening = listener.Socket();
  int error = 0;
  while (!listener.IsStopping() && error == 0) {
    if (listen(listening, 4) == SOCKET_ERROR) {
      error = WSAGetLastError();
    } else if (const SocketWait wait = WaitForClient(listener.Watch(), kTickMs); wait == SocketWait::Failed) {
      error = WSAGetLastError();
    } else if (wait != SocketWait::Stopped) {
      // Also at a tick: where an accept that finds no client leaves the notice of the next one off
      // until an accept succeeds (Wine does), a client can come without a notice.
      error = AcceptWaitingClients(listener);
    }
    // Also while nobody connects: a client that left has its socket closed soon, and a listener
    // that this one replaced is deleted once it has ended.
    DeleteEnded();
  }
  if (error != 0) StopAfterFailure(listener, error);
  return 0;
}

int TcpServerSocket::AcceptWaitingClients(Listener& listener) {
  while (!listener.IsStopping()) {
    const SOCKET client = accept(listener.Socket(), nullptr, nullptr);
    if (client != INVALID_SOCKET) {
      Accept(listener, client);
    } else if (const int error = WSAGetLastError(); error == WSAEWOULDBLOCK) {
      return 0;
    } else if (error != WSAECONNRESET) {
      return error;
    }
  }
  return 0;
}

void TcpServerSocket::StopAfterFailure(Listener& listener, int error) {
  unsigned short port;
  {
    ScopedLock hold(lock_);
    if (listener_.get() != &listener) return;  // stopped meanwhile, by Close or Open
    port = port_;
    StopEverything();  // on the listener's own thread: retires it
  }
  Logging::theLogger.Error("TCP server on port %u stopped listening (error %d) and is closed\n", port, error);
}

SocketWait TcpServerSocket::WaitForClient(SocketWatch& listening, int milliseconds) {
  return listening.Wait(milliseconds);
}

bool TcpServerSocket::SwitchToNonBlocking(std::uintptr_t socket) {
  u_long nonBlocking = 1;
  return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

void TcpServerSocket::Accept(Listener& listener, std::uintptr_t socket) {
  if (!SwitchToNonBlocking(socket)) {
    Logging::theLogger.Warning(
        "TCP server: a client's socket could not be made non-blocking (error %d); the client is closed\n",
        WSAGetLastError());
    closesocket(socket);
    return;
  }
  // In the map before OnConnect, so the client can be sent to as soon as it is announced.
  int number;
  std::shared_ptr<Connection> connection;
  {
    ScopedLock hold(lock_);
    if (listener.IsStopping()) {
      closesocket(socket);
      return;
    }
    number = static_cast<int>(clientCount_++);
    connection = std::make_shared<Connection>(number, this, socket);
    clients_[number] = connection;
  }
  const bool accepted = OnConnect(number);
  {
    ScopedLock hold(lock_);
    // Closed meanwhile, also from OnConnect: the connection has gone with the others.
    if (listener.IsStopping() || clients_.count(number) == 0) return;
    if (accepted) {
      connection->Start();
      return;
    }
  }
  CloseClient(number);
}

void TcpServerSocket::ServeOnThisThread() const {
  TlsSetValue(servedByThisThread, const_cast<TcpServerSocket*>(this));
}

bool TcpServerSocket::IsServerThread() const {
  return TlsGetValue(servedByThisThread) == this;
}

void TcpServerSocket::OnClientClosed(int) {}

void TcpServerSocket::CloseClient(int client) {
  std::shared_ptr<Connection> closed;
  {
    ScopedLock hold(lock_);
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    closed = found->second;
    clients_.erase(found);
    // In the same hold: Close must find the connection either among the clients or the retired.
    Retire(closed);
  }
  OnClientClosed(client);
  if (IsServerThread()) return;
  closed->WaitForEnd();
  DeleteEnded();
}

void TcpServerSocket::Retire(const std::shared_ptr<Connection>& connection) {
  connection->Stop();
  retiredClients_.push_back(connection);
}

void TcpServerSocket::DeleteEnded() {
  Connections clients;
  std::vector<std::unique_ptr<Listener>> listeners;
  {
    ScopedLock hold(lock_);
    clients = TakeEnded(retiredClients_);
    listeners = TakeEnded(retiredListeners_);
  }
  // Deleted here, outside the lock, unless a sender still holds a connection: then when its send
  // returns.
}

std::unique_ptr<TcpServerSocket::Listener> TcpServerSocket::StopEverything() {
  std::unique_ptr<Listener> listener = std::move(listener_);
  if (listener) {
    listener->Stop();
    if (listener->IsCurrentThread()) {
      // Called from OnConnect, or after listening failed: the listener ends once this thread
      // returns to its loop. Its port is free at once, so that Open may take it again.
      listener->CloseSocket();
      retiredListeners_.push_back(std::move(listener));
    }
  }
  for (const auto& entry : clients_) Retire(entry.second);
  clients_.clear();
  clientCount_ = 0;
  port_ = 0;
  open_ = false;
  return listener;
}

void TcpServerSocket::Close() {
  if (IsServerThread()) {
    std::unique_ptr<Listener> listener;
    {
      ScopedLock hold(lock_);
      listener = StopEverything();
    }
    listener.reset();  // waits for the listener thread
    DeleteEnded();
    return;
  }
  ScopedLock closing(closing_);
  std::vector<std::unique_ptr<Listener>> listeners;
  Connections connections;
  {
    ScopedLock hold(lock_);
    closeUnderWay_ = true;
    listeners.push_back(StopEverything());
    listeners.insert(listeners.end(), std::make_move_iterator(retiredListeners_.begin()),
                     std::make_move_iterator(retiredListeners_.end()));
    retiredListeners_.clear();
    connections.swap(retiredClients_);
  }
  // Everything has stopped before anything is waited for: a thread that sends to a client that
  // reads nothing has had its send ended, whether it is a client's thread or the listener.
  listeners.clear();  // waits for each
  for (const auto& connection : connections) connection->WaitForEnd();
  connections.clear();
  ScopedLock hold(lock_);
  closeUnderWay_ = false;
}

std::shared_ptr<TcpServerSocket::Connection> TcpServerSocket::Find(int client) {
  ScopedLock hold(lock_);
  const auto found = clients_.find(client);
  return found == clients_.end() ? nullptr : found->second;
}

bool TcpServerSocket::Send(int client, const std::string& text) {
  return Send(client, text.data(), static_cast<int>(text.size()));
}

bool TcpServerSocket::Send(int client, const char* data, int length) {
  if (!AreBytes(data, length)) return false;
  const auto connection = Find(client);
  return connection && Connection::SendToEach({connection}, data, length);
}

bool TcpServerSocket::Broadcast(const std::string& text) {
  return Broadcast(text.c_str(), static_cast<int>(text.size()) + 1);
}

bool TcpServerSocket::Broadcast(const char* data, int length) {
  // Every client gets the bytes, also when a send to another fails; clients that have gone are no
  // longer in the map and do not count.
  if (!AreBytes(data, length)) return false;
  Connections connections;
  {
    ScopedLock hold(lock_);
    for (const auto& entry : clients_) connections.push_back(entry.second);
  }
  return Connection::SendToEach(connections, data, length);
}

}  // namespace Common::System::Sockets
