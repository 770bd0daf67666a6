// The objects of a PDF file written one after another as they are made: numbers
// reserved ahead for objects written later, streams compressed for speed (libdeflate,
// in the zlib format that FlateDecode reads), the other objects gathered into
// compressed object streams, and at the end the cross-reference stream that finds
// them all. Numbers are formatted here without the C library's printf.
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
  // Writes object `number` whose body (a dictionary, an array...) is `body`, packed
  // with others into an object stream.
  void Object(int number, std::string_view body);
  // Writes stream object `number`: `dictionary` holds the entries other than /Length
  // and /Filter (without the << >>); the data is compressed when `compress`.
  void Stream(int number, std::string_view dictionary, std::string_view data, bool compress = true);
  // The cross-reference stream, naming the catalogue and the document information.
  void Finish(int catalog, int info);

 private:
  // Where an object is: at `at` of the file, or the `at`th object of object stream
  // `within`; nowhere yet while `at` and `within` are 0.
  struct Place {
    std::uint64_t at = 0;
    std::uint32_t within = 0;
  };
  void Put(std::string_view bytes);
  // Writes the objects gathered as one object stream.
  void WritePacked();

  ByteSink& out_;
  std::uint64_t offset_ = 0;
  std::vector<Place> places_{Place{}};  // by object number
  // The objects gathered for the next object stream: their numbers and offsets, and
  // their bodies.
  std::vector<int> packedNumbers_;
  std::string packedIndex_;
  std::string packedBodies_;
  ::libdeflate_compressor* packer_ = nullptr;
  std::string packed_;  // the compressed data of the last stream
  std::string head_;
};

}  // namespace corvex
