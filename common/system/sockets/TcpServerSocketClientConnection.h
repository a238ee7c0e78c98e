#pragma once

#include "common/system/sockets/SocketWatch.h"
#include "common/system/threading/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Common::System::Sockets {

class TcpServerSocket;

// One accepted client of a TcpServerSocket: a thread that receives from the client and hands what
// arrives to the server's OnReceive. When the client goes away the thread tells the server
// (CloseClient with its own number) and ends; the server deletes the connection.
class TcpServerSocketClientConnection : public Threading::Thread {
 public:
  static constexpr int kBufferSize = 2048;

  // Takes over the accepted socket, which the server has made non-blocking, and watches it for what
  // the client sends and for its end; the thread starts at Start.
  TcpServerSocketClientConnection(int number, TcpServerSocket* owner, std::uintptr_t socket);
  // Stops the connection, waits for its thread and closes the socket.
  ~TcpServerSocketClientConnection() override;

  int Run() override;
  // Ends the thread's receiving (its wait at once), any send in progress and the connection with the
  // client, without waiting. A connection whose thread never started runs its (now empty) loop once,
  // so that its thread ends too.
  void Stop();
  // Sends all bytes to every one of the connections, to all of them at once, so that a client that
  // takes nothing holds up only the send to it. Returns once each client has taken every byte or its
  // send failed: true when none failed. A send fails when sending fails or its connection is stopped
  // first (however long its client has been taking nothing). Sends from several threads to one
  // connection follow one another, each one whole.
  static bool SendToEach(const std::vector<std::shared_ptr<TcpServerSocketClientConnection>>& connections,
                         const char* data, int length);

 private:
  class Delivery;

  // Hands on what has arrived, a buffer at a time, until nothing is left to read: false once the
  // client has gone, receiving failed or the connection was stopped.
  bool ReceiveWhatHasArrived();

  // Sends as many of the bytes as the client takes without waiting: how many, or -1 when sending
  // failed or the connection is stopped.
  int SendWhatFits(const char* data, int length);

  char buffer_[kBufferSize];
  TcpServerSocket* owner_;
  std::uintptr_t socket_;
  int number_;
  // Stopped by the server: the thread's wait ends at once.
  SocketWatch watch_;
  // Taken by the one send under way to this connection.
  std::atomic<bool> sendingTaken_;
};

}  // namespace Common::System::Sockets
