#pragma once
// The layer under a connection's WebSocket stream that owns its write side: every frame
// queued for the connection waits here and all that is waiting goes out in one write, so a
// connection with many queued frames costs one syscall, not one per frame.
//
// Beast still reads, and still writes its own control frames (pongs, keep-alive pings,
// the close frame). Once batching has started, those writes are not made beside ours: they
// are appended to the same queue, in the order they come, and reported as written at once.
// So nothing ever interleaves inside a frame on the wire, whoever wrote it, and a close
// frame goes after every frame queued before it. Before batching starts (the HTTP request,
// the upgrade's answer, a file) writes pass straight through.
//
// Used on the connection's I/O thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace marivo_server {

// Appends one unfragmented, unmasked WebSocket data frame (the server never masks).
void AppendDataFrame(std::string& out, bool binary, std::string_view payload);

template <class Next>
class BatchingStream {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;

  template <class... Args>
  explicit BatchingStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  // From now on Beast's writes join the queue; `queued` is called (on this thread) after
  // each, so the owner can start a write.
  void StartBatching(std::function<void()> queued) {
    batching_ = true;
    queued_ = std::move(queued);
  }

  // Queues a data frame. `accounted` is handed back with the write that takes it.
  void Append(bool binary, std::string_view payload, size_t accounted) {
    AppendDataFrame(pending_, binary, payload);
    pendingAccounted_ += accounted;
  }
  bool HasPending() const { return !pending_.empty(); }
  bool Writing() const { return writing_; }

  // Writes everything queued in one gathered write; `done(error, accounted)` follows, with
  // the sum of what the frames written were queued with. Call when not Writing().
  template <class Done>
  void WritePending(Done done) {
    writing_ = true;
    inflight_.swap(pending_);
    pending_.clear();
    const size_t accounted = std::exchange(pendingAccounted_, 0);
    boost::asio::async_write(next_, boost::asio::buffer(inflight_),
                             [this, accounted, done = std::move(done)](boost::system::error_code ec, size_t) mutable {
                               writing_ = false;
                               // Not kept: at the connection limit a buffer per idle
                               // connection would add up to tens of megabytes.
                               std::string().swap(inflight_);
                               if (ec) failed_ = true;
                               if (ec || pending_.empty()) RunFlushed();
                               done(ec, accounted);
                             });
  }

  template <class Buffers, class Handler>
  auto async_read_some(const Buffers& buffers, Handler&& handler) {
    return next_.async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  auto async_write_some(const Buffers& buffers, Handler&& handler) {
    return boost::asio::async_initiate<Handler, void(boost::system::error_code, size_t)>(
        [this](auto handler, const Buffers& buffers) {
          if (!batching_) return next_.async_write_some(buffers, std::move(handler));
          size_t size = 0;
          boost::system::error_code ec;
          if (failed_) {
            ec = boost::asio::error::broken_pipe;
          } else {
            for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
                 ++it) {
              const boost::asio::const_buffer b(*it);
              pending_.append(static_cast<const char*>(b.data()), b.size());
              size += b.size();
            }
          }
          boost::asio::post(next_.get_executor(), boost::beast::bind_front_handler(std::move(handler), ec, size));
          if (size && queued_) queued_();
        },
        handler, buffers);
  }

  // Runs `then` once everything queued so far has been written (or writing has failed).
  void AfterFlush(std::function<void()> then) {
    if (failed_ || (!writing_ && pending_.empty()))
      return boost::asio::post(next_.get_executor(), std::move(then));
    flushed_ = std::move(then);
  }

 private:
  void RunFlushed() {
    if (auto then = std::exchange(flushed_, nullptr)) boost::asio::post(next_.get_executor(), std::move(then));
  }

  Next next_;
  bool batching_ = false;
  bool writing_ = false;
  bool failed_ = false;
  std::string pending_;   // whole frames, in the order queued
  std::string inflight_;  // what the write in progress takes
  size_t pendingAccounted_ = 0;
  std::function<void()> queued_;
  std::function<void()> flushed_;
};

// Beast tears a connection down after the closing handshake: only once the close frame
// (queued behind every earlier frame) has been written.
template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, BatchingStream<Next>& stream, Handler&& handler) {
  auto held = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
  stream.AfterFlush([role, &stream, held] {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::move(*held));
  });
}

template <class Next>
void teardown(boost::beast::role_type role, BatchingStream<Next>& stream, boost::system::error_code& ec) {
  using boost::beast::websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

}  // namespace marivo_server
