// The index of registered routine names by their endings, and the search of a line
// for the entries that may be called in it. What makes a call is decided by the call
// scan in procedure_headings.
#include "analysis/routine_names.h"

#include <bit>

#include "text/byte_search.h"
#include "text/identifier_runs.h"
#include "text/upper_name.h"

namespace corvex {

// Files the name once and lets entries with the same name share a group. The group goes on a chain
// by its ending for WalkChain and into the hash table for Probe, so both searches lead to the same
// group number. Names are expected in upper case, since the searches fold only the text.
void NameIndex::Add(std::string_view name, std::int16_t entry) {
  if (name.empty()) return;
  if (name.size() == 1 && !IsIdentifierChar(static_cast<unsigned char>(name[0]))) {
    hasSymbolName_ = true;
  }
  bool digits = true;
  for (const char c : name) {
    if (!IsIdentifierChar(static_cast<unsigned char>(c))) onlyIdentifierNames_ = false;
    if (c < '0' || c > '9') digits = false;
  }
  if (digits || name == "G" || name == "PG") nameMayEndInReference_ = true;
  std::uint64_t hash = 0;
  // Hashed from the last byte to the first, because GroupsEndingAt reads the text backwards from a
  // place and must arrive at the same value.
  for (std::size_t i = name.size(); i-- > 0;) hash = HashBack(hash, name[i]);
  std::size_t at = NameSlot(hash);
  // Linear probing: the walk ends at a free slot or at this very name. With at most kMaxProcedures
  // names in 1024 slots, a free slot is always met.
  for (;; at = (at + 1) % kNameSlots) {
    const NamedEntries& slot = names_[at];
    if (slot.group == kNone) break;
    if (slot.hash == hash && groupNames_[static_cast<std::size_t>(slot.group)] == name) break;
  }
  NamedEntries& slot = names_[at];
  if (slot.group == kNone) {
    // The group number is the size of groups_ before it grows, so groupNames_, groups_ and
    // nextInChain_ must each gain one element here to stay in step.
    slot = NamedEntries{hash, static_cast<std::int16_t>(groups_.size())};
    groupNames_.emplace_back(name);
    groups_.emplace_back();
    nextInChain_.push_back(kNone);
    if (name.size() >= kLongName) {
      const std::size_t chain = LongSlot(name.data() + name.size());
      // A name of 4 bytes sets bit 0 and one of 35 bytes sets bit 31, the last that fits; a longer
      // name would shift out of the 32 bits.
      longLengths_[chain] |= std::uint32_t{1} << (name.size() - kLongName);
      longSlotUsed_[chain / 64] |= std::uint64_t{1} << (chain % 64);
      Chain(slot.group, firstLong_[chain], longCount_[chain]);
    } else {
      const unsigned char last = FoldedByte(name.back());
      shortLengths_[last] |= static_cast<std::uint8_t>(1U << name.size());
      Chain(slot.group, firstShort_[last], shortCount_[last]);
    }
  }
  groups_[static_cast<std::size_t>(slot.group)].Insert(entry);
  if (entry >= 0 && static_cast<std::size_t>(entry) < groupOf_.size()) {
    groupOf_[static_cast<std::size_t>(entry)] = slot.group;
  }
}

void NameIndex::Chain(std::int16_t group, std::int16_t& first, std::uint8_t& count) {
  nextInChain_[static_cast<std::size_t>(group)] = first;
  first = group;
  // The count stops at kWalkedChain + 1, which is enough to mark the chain as too long to walk and
  // keeps the byte from wrapping.
  if (count <= kWalkedChain) ++count;
}

void NameIndex::WalkChain(std::int16_t group, std::string_view text, std::size_t end, Groups& found,
                          std::size_t& count) const {
  for (; group != kNone; group = nextInChain_[static_cast<std::size_t>(group)]) {
    const std::string& name = groupNames_[static_cast<std::size_t>(group)];
    // Without this test the subtraction below would wrap for a name longer than the text before
    // the place.
    if (name.size() > end) continue;
    // The first characters are compared, in either case, before the whole: most names
    // that end as the text does differ from it there.
    const std::size_t at = end - name.size();
    if (FoldedByte(text[at]) == FoldedByte(name[0]) && HoldsUpperAt(text, at, name) &&
        count < found.size()) {
      found[count++] = group;
    }
  }
}

void NameIndex::Probe(std::string_view text, std::size_t end, std::size_t length, std::uint64_t hash,
                      Groups& found, std::size_t& count) const {
  for (std::size_t at = NameSlot(hash);; at = (at + 1) % kNameSlots) {
    const NamedEntries& slot = names_[at];
    if (slot.group == kNone) return;
    const std::string& name = groupNames_[static_cast<std::size_t>(slot.group)];
    if (slot.hash == hash && name.size() == length && HoldsUpperAt(text, end - length, name)) {
      if (count < found.size()) found[count++] = slot.group;
      // Only one distinct name of this length can match the text here, so the search stops at the
      // first.
      return;
    }
  }
}

// Needs end to be at least 1, as the byte before it is read. A name is found either by walking or
// by probing, never both: the long chain supplies lengths from 4 up, the short chain lengths 1 to
// 3.
std::size_t NameIndex::GroupsEndingAt(std::string_view text, std::size_t end, Groups& found) const {
  std::size_t count = 0;
  // Bit L of `lengths` is set for each length L a name on a long chain may have here.
  std::uint64_t lengths = 0;
  if (end >= kLongName) {
    const std::size_t chain = LongSlot(text.data() + end);
    if (longCount_[chain] <= kWalkedChain) {
      WalkChain(firstLong_[chain], text, end, found, count);
    } else {
      lengths = std::uint64_t{longLengths_[chain]} << kLongName;
    }
  }
  const unsigned char last = FoldedByte(text[end - 1]);
  if (shortCount_[last] <= kWalkedChain) {
    WalkChain(firstShort_[last], text, end, found, count);
  } else {
    lengths |= shortLengths_[last];
  }
  // Drops lengths that reach back before the text: for end 5 the mask is 64 - 1 = 63, which keeps
  // bits 0 to 5.
  if (end < 63) lengths &= (std::uint64_t{2} << end) - 1;
  // Zero must leave here, since the longest length below would come out as 63 - 64.
  if (lengths == 0) return count;
  const auto longest = static_cast<std::size_t>(63 - std::countl_zero(lengths));
  std::uint64_t hash = 0;
  for (std::size_t length = 1; length <= longest; ++length) {
    hash = HashBack(hash, text[end - length]);
    if ((lengths >> length & 1) != 0) Probe(text, end, length, hash, found, count);
  }
  return count;
}

void NameIndex::CollectEndingAt(std::string_view text, std::size_t end, EntrySet& found) const {
  Groups groups;
  const std::size_t count = GroupsEndingAt(text, end, groups);
  for (std::size_t i = 0; i < count; ++i) found.InsertAll(EntriesOf(groups[i]));
}

void AddToNameIndex(NameIndex& index, const std::string& name, std::int16_t entry) {
  index.Add(name, entry);
}

void CollectEntriesThatMayBeCalled(const NameIndex& index, std::string_view text, std::size_t from,
                                   EntrySet& found) {
  ForEachIdentifierRunEnd(text, from, [&](std::size_t last) {
    const std::size_t end = last + 1;
    // The four-byte test reads back from the end, so it is asked only when that many bytes precede
    // it.
    if (index.MayEndAt(text.data() + end, end >= NameIndex::kLongName)) {
      index.CollectEndingAt(text, end, found);
    }
  });
  if (index.HasSymbolName()) {
    // A name of one byte that is no identifier character can stand anywhere.
    for (std::size_t at = from; at < text.size(); ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (!IsIdentifierChar(byte)) index.CollectEndingAt(text, at + 1, found);
    }
  }
}

}  // namespace corvex
