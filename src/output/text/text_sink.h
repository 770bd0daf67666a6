#pragma once

// The sink of a listing written as text for people: it takes the listing's bytes as
// the printer would have had them, leaves out the printer's set-up and end codes (the
// stretches the facts mark as codes), and writes the rest through the text filter to
// the destination as it comes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "output/text/text_filter.h"
#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

class TextSink : public ByteSink {
 public:
  // `ctx` outlives the sink; its codes, dialect and facts are read as it writes. With
  // `ansi` the hilite and underline codes become the terminal's bold and underline.
  TextSink(const RunContext& ctx, std::unique_ptr<ByteSink> destination, bool ansi);

 protected:
  int Emit(std::string_view bytes) override;
  int CloseDevice() override;
  int Place() override;

 private:
  int DestinationError();

  const RunContext& ctx_;
  std::unique_ptr<ByteSink> destination_;
  TextFilter filter_;
  std::uint64_t offset_ = 0;  // of the next byte in the listing's stream
  std::size_t nextMark_ = 0;  // the first mark after offset_
  bool inCodes_ = false;      // the bytes at offset_ are printer codes
  std::string text_;
};

}  // namespace corvex
