// The HTML sink at its close: the page is made from the kept listing and the run's
// facts and written to the destination, whose close ends the run's output.
#include "output/html/html_sink.h"

#include "driver/run_context.h"
#include "output/html/html_document.h"

namespace corvex {

int HtmlSink::CloseDevice() {
  const PrinterCodes& codes = ctx_.codes;
  const HtmlListing listing{listing_,
                            ctx_.facts,
                            TextCodes{codes.hiliteOn, codes.hiliteOff, codes.underlineOn, codes.underlineOff,
                                      ctx_.dialect.modern},
                            ctx_.options.sourceFileName,
                            ctx_.stamps.dateStamp,
                            ctx_.stamps.timeStamp,
                            ctx_.options.charsPerInch};
  WriteHtmlListing(listing, *destination_);
  const int error = destination_->Close();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

}  // namespace corvex
