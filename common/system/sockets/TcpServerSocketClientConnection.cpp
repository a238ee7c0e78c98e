#include <winsock2.h>

#include "common/system/sockets/TcpServerSocketClientConnection.h"

#include "common/system/sockets/SocketWait.h"
#include "common/system/sockets/TcpServerSocket.h"

namespace Common::System::Sockets {
namespace {

// How long a send may take to notice that the connection was stopped.
constexpr int kStopLatencyMs = 100;
// How long a send may take to notice that another thread's send to the same connection has ended.
constexpr int kTurnLatencyMs = 10;

}  // namespace

// One connection's share of a SendToEach: how far it got, and whether it has the connection's turn.
class TcpServerSocketClientConnection::Delivery {
 public:
  enum class State { WaitingForTurn, WaitingForClient, Sent, Failed };

  explicit Delivery(TcpServerSocketClientConnection& connection)
      : connection_(&connection), sent_(0), hasTurn_(false) {}

  // Sends what the client takes now, once no other send to the connection is under way.
  State Advance(const char* data, int length) {
    if (!hasTurn_) hasTurn_ = !connection_->sendingTaken_.exchange(true);
    if (!hasTurn_) return State::WaitingForTurn;
    const int sent = connection_->SendWhatFits(data + sent_, length - sent_);
    if (sent < 0) return EndTurn(State::Failed);
    sent_ += sent;
    return sent_ < length ? State::WaitingForClient : EndTurn(State::Sent);
  }
  std::uintptr_t Socket() const { return connection_->socket_; }

 private:
  State EndTurn(State state) {
    connection_->sendingTaken_ = false;
    return state;
  }

  TcpServerSocketClientConnection* connection_;
  int sent_;
  bool hasTurn_;
};

TcpServerSocketClientConnection::TcpServerSocketClientConnection(int number, TcpServerSocket* owner,
                                                                 std::uintptr_t socket)
    : buffer_(),
      owner_(owner),
      socket_(socket),
      number_(number),
      watch_(socket, FD_READ | FD_CLOSE),
      sendingTaken_(false) {
  SetName("TCP server client connection");
}

TcpServerSocketClientConnection::~TcpServerSocketClientConnection() {
  Stop();
  // The server never deletes a connection on its own thread. The socket is closed only once the
  // thread is gone, so its handle cannot be reused by another socket under a receive in progress.
  if (!IsCurrentThread()) WaitForEnd();
  closesocket(socket_);
}

int TcpServerSocketClientConnection::Run() {
  owner_->ServeOnThisThread();
  while (watch_.Wait(INFINITE) == SocketWait::Ready) {
    if (!ReceiveWhatHasArrived()) break;
  }
  // Gone on the client's side: the server forgets this connection. When the server stopped it,
  // the server has already done so.
  if (!watch_.IsStopped()) owner_->CloseClient(number_);
  return 0;
}

bool TcpServerSocketClientConnection::ReceiveWhatHasArrived() {
  // The client's end is told once, also while bytes still wait to be read, so every wake reads on
  // until nothing is left.
  while (!watch_.IsStopped()) {
    const int count = recv(socket_, buffer_, kBufferSize - 1, 0);
    if (count == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return true;
    if (count <= 0) return false;
    buffer_[count] = '\0';
    owner_->OnReceive(number_, buffer_, count);
  }
  return false;
}

void TcpServerSocketClientConnection::Stop() {
  watch_.Stop();
  shutdown(socket_, SD_BOTH);  // the client sees the end at once
  if (!IsStarted()) Start();
}

bool TcpServerSocketClientConnection::SendToEach(
    const std::vector<std::shared_ptr<TcpServerSocketClientConnection>>& connections, const char* data,
    int length) {
  std::vector<Delivery> deliveries;
  for (const auto& connection : connections) deliveries.emplace_back(*connection);
  std::vector<std::uintptr_t> waitingForClients;
  waitingForClients.reserve(deliveries.size());  // nothing is allocated while a send holds a turn
  bool allSent = true;
  while (!deliveries.empty()) {
    waitingForClients.clear();
    bool waitingForTurn = false;
    for (auto delivery = deliveries.begin(); delivery != deliveries.end();) {
      const Delivery::State state = delivery->Advance(data, length);
      waitingForTurn = waitingForTurn || state == Delivery::State::WaitingForTurn;
      if (state == Delivery::State::WaitingForClient) waitingForClients.push_back(delivery->Socket());
      if (state == Delivery::State::Sent || state == Delivery::State::Failed) {
        allSent = allSent && state == Delivery::State::Sent;
        delivery = deliveries.erase(delivery);
      } else {
        ++delivery;
      }
    }
    if (deliveries.empty()) break;
    // Waits in slices, so that a stop ends a send however long its client takes nothing. A wait
    // that fails only makes the sends try again a slice later: a broken connection shows in its send.
    const int slice = waitingForTurn ? kTurnLatencyMs : kStopLatencyMs;
    if (waitingForClients.empty() || WaitUntilAnyWritable(waitingForClients, slice) == SocketWait::Failed)
      Sleep(slice);
  }
  return allSent;
}

int TcpServerSocketClientConnection::SendWhatFits(const char* data, int length) {
  int total = 0;
  while (total < length) {
    if (watch_.IsStopped()) return -1;
    const int sent = send(socket_, data + total, length - total, 0);
    if (sent > 0) {
      total += sent;
    } else {
      return sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK ? total : -1;
    }
  }
  return total;
}

}  // namespace Common::System::Sockets
