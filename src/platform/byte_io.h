// Byte streams a run reads and writes: the reader with its buffer and the sink, with
// the I/O error numbers of the listed dialect. Files and devices that make them are in
// platform/files and platform/devices.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvex {

// Error numbers, as the listed dialect numbers its run-time I/O errors.
namespace io_error {
inline constexpr int kNone = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kDeviceWrite = 160;
// Not a run-time error: the reader of standard output went away (a closed pipe).
// The run ends quietly with status 0.
inline constexpr int kReaderStopped = -1;
}  // namespace io_error

// A source of bytes read one at a time (a file opened for reading).
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // The next byte (0..255), or -1 at the physical end or after a read error.
  virtual int Get() = 0;
  // The next byte without taking it, or -1.
  virtual int Peek() = 0;
  // The error number of a failed read, 0 when none failed.
  virtual int error() const = 0;
  // The bytes that can be taken now without a further read of the device (reading
  // when none are held), for callers that take many bytes at once; empty at the end
  // or when the reader keeps no such store. Skip takes count of them.
  virtual std::string_view Buffered() { return {}; }
  virtual void Skip(std::size_t count) {
    for (; count > 0; --count) Get();
  }
};

// A text file is at its end at its physical end or when the next byte is 26 (Ctrl-Z).
inline bool TextAtEnd(ByteReader& reader) {
  const int next = reader.Peek();
  return next < 0 || next == 26;
}

// A write-only byte stream with its own buffer. The first failure is kept; once a
// sink has failed, further writes are dropped and Close reports that failure.
// Commit ends a run's writing that went well: a disk file written aside then takes
// its target's place. A sink closed or destroyed without Commit leaves the target as
// it was (a stream to a device has nothing to undo: for it Commit is Close).
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  void Put(char c) { Write(std::string_view(&c, 1)); }
  void Write(std::string_view bytes) {
    written_ += bytes.size();
    if (bytes.size() > kBufferLimit - used_) {
      WriteBeyondRoom(bytes);
      return;
    }
    std::copy_n(bytes.data(), bytes.size(), buffer_.get() + used_);
    used_ += bytes.size();
  }
  // Hands the buffered bytes to the device now.
  void Flush() { Drain(); }
  // Flushes and closes; returns the first error number, 0 when all went well.
  int Close() {
    Drain();
    if (!closed_) {
      closed_ = true;
      const int error = CloseDevice();
      if (error_ == 0) error_ = error;
    }
    return error_;
  }
  // Closes, then puts the file in place when nothing failed; returns the first error
  // number, 0 when all went well.
  int Commit() {
    Close();
    if (error_ == 0 && !placed_) {
      placed_ = true;
      error_ = Place();
    }
    return error_;
  }
  // Drops what is buffered and writes nothing more, not even at the close: for a run
  // whose memory is gone, whose sink could not take its last bytes without more. The
  // sink's destructor still lets go of its device and removes a file written aside.
  void Abandon() {
    used_ = 0;
    closed_ = true;
  }
  int error() const { return error_; }
  // What failed, for a message: the destination and the system's reason
  // ("out.lst: No space left on device"); empty when the sink does not know.
  const std::string& failure() const { return failure_; }
  // The bytes handed to Write so far, delivered or not.
  std::uint64_t written() const { return written_; }

 protected:
  // Keeps the text of the first failure that a device reports.
  void NoteFailure(std::string text) {
    if (failure_.empty()) failure_ = std::move(text);
  }
  // Writes bytes to the device; returns 0 or an error number.
  virtual int Emit(std::string_view bytes) = 0;
  virtual int CloseDevice() = 0;
  // Puts what was written, now closed, where it belongs; returns 0 or an error number.
  virtual int Place() { return 0; }

 private:
  static constexpr std::size_t kBufferLimit = 1 << 16;

  // The buffered bytes go first; bytes more than the buffer holds go straight on.
  void WriteBeyondRoom(std::string_view bytes) {
    Drain();
    if (bytes.size() > kBufferLimit) {
      Deliver(bytes);
    } else {
      std::copy_n(bytes.data(), bytes.size(), buffer_.get());
      used_ = bytes.size();
    }
  }
  void Drain() {
    if (used_ == 0) return;
    Deliver(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
  void Deliver(std::string_view bytes) {
    if (error_ != 0 || closed_) return;
    error_ = Emit(bytes);
  }

  // Storage that is not cleared first: only the bytes written to it are ever read.
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferLimit);
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  int error_ = 0;
  bool closed_ = false;
  std::string failure_;
  bool placed_ = false;
};

// A sink that takes every byte and keeps none: the listing of a run that writes only
// what it found of the program.
class DiscardSink : public ByteSink {
 protected:
  int Emit(std::string_view) override { return 0; }
  int CloseDevice() override { return 0; }
};

// A sink that keeps what it receives, for tests and for in-memory runs.
class MemorySink : public ByteSink {
 public:
  explicit MemorySink(std::string* target, int failAfterBytes = -1, std::string name = {})
      : target_(target), failAfter_(failAfterBytes), name_(std::move(name)) {}

 protected:
  int Emit(std::string_view bytes) override {
    if (failAfter_ >= 0 && target_->size() + bytes.size() > static_cast<std::size_t>(failAfter_)) {
      target_->append(bytes.substr(0, static_cast<std::size_t>(failAfter_) - target_->size()));
      NoteFailure((name_.empty() ? "" : name_ + ": ") + "No space left on device");
      return io_error::kDiskWrite;
    }
    target_->append(bytes);
    return 0;
  }
  int CloseDevice() override { return 0; }

 private:
  std::string* target_;
  int failAfter_;
  std::string name_;
};

// A reader over bytes held in memory.
class MemoryReader : public ByteReader {
 public:
  explicit MemoryReader(std::string bytes) : bytes_(std::move(bytes)) {}
  int Get() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1;
  }
  int Peek() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1;
  }
  int error() const override { return 0; }
  std::string_view Buffered() override { return std::string_view(bytes_).substr(pos_); }
  void Skip(std::size_t count) override { pos_ += count; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

}  // namespace corvex
