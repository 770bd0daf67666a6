// The PDF file's objects, streams and cross-reference table; see pdf_file.h.
#include "pdf_module/pdf_file.h"

#include <libdeflate.h>

#include <charconv>
#include <cmath>

#include "platform/byte_io.h"

namespace corvex {
namespace {

// Writes a PDF front to back without seeking. Streams go out at once, while other objects wait in
// memory until there are enough for one object stream; places_ notes for each number where it
// ended up. Offsets come from a running count of the bytes written. Finish must come last: it
// writes out the waiting objects, turns places_ into the cross-reference stream and ends the file
// with that stream's offset.
constexpr int kPackLevel = 1;
// Objects gathered into one object stream.
constexpr std::size_t kObjectsPerStream = 200;

}  // namespace

void AppendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendNumber(std::string& out, double value, int decimals) {
  static constexpr std::int64_t kScale[] = {1, 10, 100, 1000, 10000, 100000};
  const std::int64_t scale = kScale[decimals];
  std::int64_t scaled = std::llround(value * static_cast<double>(scale));
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  AppendInteger(out, scaled / scale);
  std::int64_t fraction = scaled % scale;
  if (fraction == 0) return;
  int places = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --places;
  }
  out += '.';
  char digits[8];
  // Filled from the right over all the places, which keeps the zeros that lead the fraction.
  for (int k = places - 1; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<std::size_t>(places));
}

void AppendLiteral(std::string& out, std::string_view bytes) {
  out += '(';
  for (const char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";  // a bare carriage return would be read as a line end
    } else {
      out += c;
    }
  }
  out += ')';
}

void AppendTextString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto unit = [&](std::uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  };
  out += "<FEFF";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    // The bound on i stops a sequence cut off at the end of the text from being read past it.
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    }
    i += static_cast<std::size_t>(length);
    if (c >= 0x10000) {
      // Characters past 0xFFFF take two units: 0x1F600 leaves 0xF600, which gives D83D and DE00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  out += '>';
}

PdfFile::PdfFile(ByteSink& out) : out_(out) {
  // A fast level: a listing's text repeats itself and packs well at once; the higher
  // levels took much longer for a few per cent.
  packer_ = libdeflate_alloc_compressor(kPackLevel);
  // Object streams and cross-reference streams came with PDF 1.5. The four high bytes in the
  // comment mark the file as binary for programs that move it.
  Put("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() { libdeflate_free_compressor(packer_); }

// The number is an index into places_, which starts with an entry for object 0, so the first
// number given is 1.
int PdfFile::Reserve() {
  places_.emplace_back();
  return static_cast<int>(places_.size() - 1);
}

// All output must pass through here, because the offsets in the cross-reference table rest on this
// count.
void PdfFile::Put(std::string_view bytes) {
  out_.Write(bytes);
  offset_ += bytes.size();
}

// The index pairs each number with the offset of its body among the bodies, so it is written
// before the body is added: after a first body of 10 bytes and its line end, the second is at 11.
void PdfFile::Object(int number, std::string_view body) {
  AppendInteger(packedIndex_, number);
  packedIndex_ += ' ';
  AppendInteger(packedIndex_, static_cast<std::int64_t>(packedBodies_.size()));
  packedIndex_ += ' ';
  packedBodies_ += body;
  packedBodies_ += '\n';
  packedNumbers_.push_back(number);
  if (packedNumbers_.size() >= kObjectsPerStream) WritePacked();
}

void PdfFile::WritePacked() {
  if (packedNumbers_.empty()) return;
  const int number = Reserve();
  for (std::size_t k = 0; k < packedNumbers_.size(); ++k) {
    places_[static_cast<std::size_t>(packedNumbers_[k])] = Place{k, static_cast<std::uint32_t>(number)};
  }
  std::string dictionary = " /Type /ObjStm /N ";
  AppendInteger(dictionary, static_cast<std::int64_t>(packedNumbers_.size()));
  dictionary += " /First ";
  // Taken before the bodies are joined on, since /First is the length of the index alone.
  AppendInteger(dictionary, static_cast<std::int64_t>(packedIndex_.size()));
  packedIndex_ += packedBodies_;
  Stream(number, dictionary, packedIndex_);
  packedNumbers_.clear();
  packedIndex_.clear();
  packedBodies_.clear();
}

void PdfFile::Stream(int number, std::string_view dictionary, std::string_view data, bool compress) {
  std::string_view body = data;
  compress = compress && packer_ != nullptr;
  if (compress) {
    packed_.resize(libdeflate_zlib_compress_bound(packer_, data.size()));
    packed_.resize(libdeflate_zlib_compress(packer_, data.data(), data.size(), packed_.data(), packed_.size()));
    // A result of 0 bytes means that packing failed; the data is then written as it is, without a
    // filter.
    compress = !packed_.empty();
    if (compress) body = packed_;
  }
  // Noted before the header goes out, as the offset must point at the object's number.
  places_[static_cast<std::size_t>(number)] = Place{offset_, 0};
  head_.clear();
  AppendInteger(head_, number);
  head_ += " 0 obj\n<<";
  head_ += dictionary;
  if (compress) head_ += " /Filter /FlateDecode";
  head_ += " /Length ";
  AppendInteger(head_, static_cast<std::int64_t>(body.size()));
  head_ += " >>\nstream\n";
  Put(head_);
  Put(body);
  Put("\nendstream\nendobj\n");
}

void PdfFile::Finish(int catalog, int info) {
  // This may reserve a number and fill in places, so it has to come before the table is numbered
  // and its rows are built.
  WritePacked();
  const int table = Reserve();
  // The table lists itself. Its place is set by hand because the rows are made before Stream
  // writes it, and nothing is written in between.
  places_[static_cast<std::size_t>(table)] = Place{offset_, 0};
  // One row of 1 + 4 + 2 bytes for each object: free, in the file at an offset, or in
  // an object stream at an index.
  std::string rows;
  rows.reserve(places_.size() * 7);
  // Fields are stored high byte first: an object at offset 0x1234 gives 01 00 00 12 34 00 00.
  const auto row = [&rows](int type, std::uint64_t field, unsigned index) {
    rows += static_cast<char>(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows += static_cast<char>((field >> shift) & 0xFF);
    rows += static_cast<char>((index >> 8) & 0xFF);
    rows += static_cast<char>(index & 0xFF);
  };
  for (std::size_t k = 0; k < places_.size(); ++k) {
    const Place& place = places_[k];
    // Tested first, because the first object of an object stream has index 0 and would otherwise
    // pass for unwritten. A stream's offset is never 0, as the file header comes before it.
    if (place.within != 0) {
      row(2, place.within, static_cast<unsigned>(place.at));
    } else if (place.at != 0) {
      row(1, place.at, 0);
    } else {
      row(0, 0, k == 0 ? 0xFFFF : 0);  // object 0, or one reserved and never written
    }
  }
  std::string dictionary = " /Type /XRef /W [1 4 2] /Size ";
  AppendInteger(dictionary, static_cast<std::int64_t>(places_.size()));
  dictionary += " /Root ";
  AppendInteger(dictionary, catalog);
  dictionary += " 0 R /Info ";
  AppendInteger(dictionary, info);
  dictionary += " 0 R";
  const std::uint64_t start = offset_;
  Stream(table, dictionary, rows);
  std::string text = "startxref\n";
  AppendInteger(text, static_cast<std::int64_t>(start));
  text += "\n%%EOF\n";
  Put(text);
}

}  // namespace corvex
