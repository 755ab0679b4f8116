#include "batching_stream.h"

namespace marivo_server {

void AppendDataFrame(std::string& out, bool binary, std::string_view payload) {
  const uint64_t size = payload.size();
  out.push_back(static_cast<char>(0x80 | (binary ? 0x2 : 0x1)));  // final frame, its opcode
  if (size < 126) {
    out.push_back(static_cast<char>(size));
  } else if (size <= 0xffff) {
    out.push_back(126);
    out.push_back(static_cast<char>(size >> 8));
    out.push_back(static_cast<char>(size & 0xff));
  } else {
    out.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
  }
  out.append(payload);
}

}  // namespace marivo_server
