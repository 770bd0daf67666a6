// The objects of a PDF file written one after another as they are made: numbers
// reserved ahead for objects written later, streams compressed for speed (libdeflate,
// in the zlib format that FlateDecode reads), and at the
// end the cross-reference table and the trailer. Numbers are formatted here without
// the C library's printf.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace corvex {

class ByteSink;

// Appends a whole number, or a number rounded to `decimals` places and written
// without trailing zeros.
void AppendInteger(std::string& out, std::int64_t value);
void AppendNumber(std::string& out, double value, int decimals = 2);
// Appends bytes as a PDF literal string, parentheses included.
void AppendLiteral(std::string& out, std::string_view bytes);
// Appends UTF-8 text as a PDF text string: UTF-16 with its byte-order mark, in hex.
void AppendTextString(std::string& out, std::string_view utf8);

class PdfFile {
 public:
  explicit PdfFile(ByteSink& out);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // A number for an object written later.
  int Reserve();
  // Writes object `number` whose body (a dictionary, an array...) is `body`.
  void Object(int number, std::string_view body);
  // Writes stream object `number`: `dictionary` holds the entries other than /Length
  // and /Filter (without the << >>); the data is compressed when `compress`.
  void Stream(int number, std::string_view dictionary, std::string_view data, bool compress = true);
  // The cross-reference table and the trailer, naming the catalogue and the document
  // information.
  void Finish(int catalog, int info);

 private:
  void Put(std::string_view bytes);

  ByteSink& out_;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> offsets_{0};  // by object number; 0 not yet written
  ::libdeflate_compressor* packer_ = nullptr;
  std::string packed_;  // the compressed data of the last stream
  std::string head_;
};

}  // namespace corvex
