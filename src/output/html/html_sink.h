#pragma once

// The sink of a listing written as HTML: it keeps the listing's bytes as the printer
// would have had them and, when it is closed, writes the HTML page made of them and
// of the run's facts to the destination.

#include <memory>
#include <string>

#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

class HtmlSink : public ByteSink {
 public:
  // `ctx` outlives the sink; its facts, codes and options are read when it closes.
  HtmlSink(const RunContext& ctx, std::unique_ptr<ByteSink> destination)
      : ctx_(ctx), destination_(std::move(destination)) {
    // Room for a long listing, taken from the system only as it is written to.
    listing_.reserve(std::size_t{1} << 24);
  }

 protected:
  int Emit(std::string_view bytes) override {
    listing_.append(bytes);
    return 0;
  }
  int CloseDevice() override;
  // The page, written and closed, takes the disk file's place.
  int Place() override {
    const int error = destination_->Commit();
    if (error != 0) NoteFailure(destination_->failure());
    return error;
  }

 private:
  const RunContext& ctx_;
  std::unique_ptr<ByteSink> destination_;
  std::string listing_;
};

}  // namespace corvex
