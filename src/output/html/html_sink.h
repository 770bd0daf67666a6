#pragma once

// The sink of a listing written as HTML: it takes the listing's bytes as the printer
// would have had them and writes the HTML page made of them and of the run's facts to
// the destination as they come, holding only the part of the stream whose page is not
// complete yet.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "output/html/html_document.h"
#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

class HtmlSink : public ByteSink {
 public:
  // `ctx` outlives the sink; its codes and options are read as it writes, and its
  // facts read and dropped once written.
  HtmlSink(RunContext& ctx, std::unique_ptr<ByteSink> destination);
  ~HtmlSink() override;

 protected:
  int Emit(std::string_view bytes) override;
  int CloseDevice() override;
  // The page, written and closed, takes the disk file's place.
  int Place() override {
    const int error = destination_->Commit();
    if (error != 0) NoteFailure(destination_->failure());
    return error;
  }

 private:
  HtmlPageWriter& Writer();
  // The destination's first failure, kept as this sink's.
  int DestinationError();

  RunContext& ctx_;
  std::unique_ptr<ByteSink> destination_;
  std::optional<HtmlListing> listing_;
  std::optional<HtmlPageWriter> writer_;
  std::string window_;              // the stream from windowStart_ on, not yet written
  std::uint64_t windowStart_ = 0;
};

}  // namespace corvex
