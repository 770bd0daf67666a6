// The real memory of the tables that the modeled heap charges for: the declaration
// table, its names, the usage list and the flow records. The model (platform/heap.h)
// decides which records are made; this bounds the bytes they really take.
#pragma once

#include <cstddef>

namespace corvex {

struct RunContext;

// The bytes the tables hold now: those they have written (storage reserved and never
// written takes no memory).
std::size_t TableBytes(const RunContext& ctx);

// True when one more record of any kind, with a name of up to 35 characters, keeps the
// tables within the heap's real limit (ModeledHeap::RealLimit) while they grow, with
// the copy a growing table makes before its old storage is given back. A record is
// made only then, as only while the model has room for it.
bool TablesHaveRoom(const RunContext& ctx);

}  // namespace corvex
