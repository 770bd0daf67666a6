// The text sink: the listing's bytes between the marks of printer codes go through the
// text filter to the destination.
#include "output/text/text_sink.h"

#include "driver/run_context.h"

namespace corvex {
namespace {

TextStyleCodes StyleCodes(const RunContext& ctx, bool ansi) {
  const PrinterCodes& codes = ctx.codes;
  return TextStyleCodes{codes.hiliteOn, codes.hiliteOff, codes.underlineOn, codes.underlineOff,
                        ctx.dialect.modern, ansi};
}

}  // namespace

TextSink::TextSink(const RunContext& ctx, std::unique_ptr<ByteSink> destination, bool ansi)
    : ctx_(ctx), destination_(std::move(destination)), filter_(StyleCodes(ctx, ansi)) {}

int TextSink::DestinationError() {
  const int error = destination_->error();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

int TextSink::Emit(std::string_view bytes) {
  const std::vector<ListingMark>& marks = ctx_.facts.marks;
  text_.clear();
  while (!bytes.empty()) {
    // The marks up to here say whether these bytes are codes; the next one where
    // that may change.
    while (nextMark_ < marks.size() && marks[nextMark_].offset <= offset_) {
      inCodes_ = marks[nextMark_].kind == MarkKind::kCodes;
      ++nextMark_;
    }
    std::size_t length = bytes.size();
    if (nextMark_ < marks.size() && marks[nextMark_].offset - offset_ < length) {
      length = static_cast<std::size_t>(marks[nextMark_].offset - offset_);
    }
    if (!inCodes_) filter_.Translate(bytes.substr(0, length), &text_);
    bytes.remove_prefix(length);
    offset_ += length;
  }
  destination_->Write(text_);
  return DestinationError();
}

int TextSink::CloseDevice() {
  text_.clear();
  filter_.Finish(&text_);
  destination_->Write(text_);
  const int error = destination_->Close();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

int TextSink::Place() {
  const int error = destination_->Commit();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

}  // namespace corvex
