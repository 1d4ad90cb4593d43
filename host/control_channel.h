// A live host's end of a run: command lines come in as the host sends them,
// and the event log and the answers go out a line at a time, on standard
// input and output or on one connection of a Unix stream socket.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host {

class ControlChannel {
 public:
  enum class Read { Line, NotYet, End };

  // Standard input and output.
  static std::unique_ptr<ControlChannel> Standard();
  // Makes a socket at path (mode 0600), waits for one host to connect and
  // removes the socket again. Null with the reason in error.
  static std::unique_ptr<ControlChannel> Serve(const std::string& path, std::string* error);
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // The next line without its line feed; with block false, NotYet when no
  // whole line has come. End once the host has closed its end.
  Read ReadLine(bool block, std::string* line);
  // Writes a line and its line feed. A host that takes nothing for
  // kStalledMs, or has gone, breaks the channel: that is reported on standard
  // error once and later lines are dropped.
  void WriteLine(const std::string& line);
  bool Broken() const { return broken_; }

  static constexpr int kStalledMs = 5000;

 private:
  ControlChannel(int in, int out, bool owned);
  void Break(const std::string& reason);
  void Append(std::string_view data);

  int in_;
  int out_;
  bool owned_;           // the descriptors are closed at the end
  int outFlags_ = -1;    // the output's flags before it was made non-blocking
  std::string pending_;  // bytes read after the last whole line
  bool ended_ = false;
  bool broken_ = false;
};

}  // namespace host
