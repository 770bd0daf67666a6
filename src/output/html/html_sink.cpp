// The HTML sink: the page is written as the listing's bytes arrive, from the kept tail
// of the stream and the run's facts, and its close closes the destination.
#include "output/html/html_sink.h"

#include "driver/run_context.h"

namespace corvex {

HtmlSink::HtmlSink(RunContext& ctx, std::unique_ptr<ByteSink> destination)
    : ctx_(ctx), destination_(std::move(destination)) {}

HtmlSink::~HtmlSink() = default;

HtmlPageWriter& HtmlSink::Writer() {
  if (!writer_) {
    // The names and the date are those of the run, set before the first byte is written.
    const PrinterCodes& codes = ctx_.codes;
    listing_.emplace(HtmlListing{ctx_.facts,
                                 TextCodes{codes.hiliteOn, codes.hiliteOff, codes.underlineOn, codes.underlineOff,
                                           ctx_.dialect.modern},
                                 ctx_.options.sourceFileName, ctx_.stamps.dateStamp, ctx_.stamps.timeStamp,
                                 ctx_.options.charsPerInch, ctx_.options.startingPage, ctx_.options.endingPage});
    writer_.emplace(*listing_, *destination_);
  }
  return *writer_;
}

int HtmlSink::DestinationError() {
  const int error = destination_->error();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

int HtmlSink::Emit(std::string_view bytes) {
  window_.append(bytes);
  const std::uint64_t needed = Writer().Write(window_, windowStart_);
  writer_->ForgetWritten(ctx_.facts);
  window_.erase(0, static_cast<std::size_t>(needed - windowStart_));
  windowStart_ = needed;
  return DestinationError();
}

int HtmlSink::CloseDevice() {
  Writer().Finish(window_, windowStart_);
  window_.clear();
  const int error = destination_->Close();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

}  // namespace corvex
