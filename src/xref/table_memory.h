// The real memory of the tables that the modeled heap charges for: the declaration
// table, its names, the usage list and the flow records. The model (platform/heap.h)
// decides which records are made; this bounds the bytes they really take.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvex {

struct RunContext;

// The bytes the tables hold now: those they have written (storage reserved and never
// written takes no memory).
std::size_t TableBytes(const RunContext& ctx);

// True when one more record of any kind, with a name of up to 35 characters, keeps the
// tables within the heap's real limit (ModeledHeap::RealLimit) while they grow, with
// the copy a growing table makes before its old storage is given back.
bool TablesHaveRoom(const RunContext& ctx);

// The records the tables may still take, each of them passing TablesHaveRoom, without
// it being asked: worked out from the room left under the limit and from how far each
// table is from growing. Asking the tables for their bytes at every record costs more
// than the record.
struct TableRoom {
  std::int64_t credit = 0;
};

// Asks TablesHaveRoom and, when it holds, sets the credit for the records after this one.
bool RecountTableRoom(RunContext& ctx);
// Debug builds: stops the program when a record the credit allowed fails TablesHaveRoom.
void CheckTableRoom(const RunContext& ctx);

// TablesHaveRoom for a record about to be made, asked of the tables only when the
// credit has run out. A record is made only when it holds, as only while the model has
// room for it.
inline bool TakeTableRoom(TableRoom& room, RunContext& ctx) {
  if (room.credit > 0) {
    --room.credit;
#ifndef NDEBUG
    CheckTableRoom(ctx);
#endif
    return true;
  }
  return RecountTableRoom(ctx);
}

}  // namespace corvex
