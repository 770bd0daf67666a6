// The word list of the listed dialect and the filling of the reserved-word table. The
// lookup of a packed word is inline in reserved_words.h.
#include "analysis/reserved_words.h"

#include <array>

namespace corvex {
namespace {

// The reserved words of the dialect with its standard types, constants, variables,
// procedures and functions (graphics, turtle graphics and overlays included).
constexpr std::array<std::string_view, 228> kReservedWords = {
    "ABS", "ABSOLUTE", "ADDR", "AND", "APPEND", "ARC", "ARCTAN", "ARRAY", "ASSIGN", "AUX",
    "AUXINPTR", "AUXOUTPTR", "BACK", "BEGIN", "BIOS", "BIOSHL", "BDOSHL", "BLOCKREAD",
    "BLOCKWRITE", "BOOLEAN", "BUFLEN", "BYTE", "CASE", "CHAIN", "CHAR", "CHDIR", "CHR", "CIRCLE",
    "CLOSE", "CLREOL", "CLRSCR", "CLEARSCREEN", "COLORTABLE", "CON", "CONINPTR", "CONOUTPTR",
    "CONCAT", "CONST", "CONSTPTR", "COPY", "COS", "CRTEXIT", "CRTINIT", "CSEG", "DELLINE",
    "DELAY", "DELETE", "DISPOSE", "DIV", "DO", "DOWNTO", "DRAW", "DSEG", "ELSE", "END", "EOF",
    "EOLN", "ERASE", "EXECUTE", "EXIT", "EXP", "FALSE", "FILE", "FILEPOS", "FILESIZE", "FILLCHAR",
    "FILLPATTERN", "FILLSHAPE", "FLUSH", "FOR", "FORWD", "FORWARD", "FRAC", "FREEMEM", "FUNCTION",
    "GET", "GETMEM", "GETDOTCOLOR", "GETDIR", "GETPIC", "GOTO", "GOTOXY", "GRAPHBACKGROUND",
    "GRAPHCOLORMODE", "GRAPHMODE", "GRAPHWINDOW", "HALT", "HEADING", "HIDETURTLE", "HEAPPTR",
    "HI", "HIRES", "HIRESCOLOR", "HOME", "IF", "IN", "INLINE", "INPUT", "INSLINE", "INSERT",
    "INT", "INTR", "INTEGER", "IORESULT", "KBD", "KEYPRESSED", "LABEL", "LENGTH", "LN", "LO",
    "LONGFILEPOS", "LONGFILESIZE", "LONGSEEK", "LOWVIDEO", "LST", "LSTOUTPTR", "MARK", "MAXINT",
    "MAXAVAIL", "MEM", "MEMAVAIL", "MEMW", "MKDIR", "MOVE", "MOD", "MSDOS", "NEW", "NIL",
    "NOSOUND", "NORMVIDEO", "NOT", "NOWRAP", "ODD", "OF", "OFS", "OR", "ORD", "OUTPUT", "OVRPATH",
    "OVRDRIVE", "PACK", "PACKED", "PAGE", "PALETTE", "PARAMCOUNT", "PARAMSTR", "PATTERN",
    "PENDOWN", "PENUP", "PI", "PLOT", "PORT", "PORTW", "POS", "PRED", "PROCEDURE", "PROGRAM",
    "PTR", "PUT", "PUTPIC", "RANDOM", "RANDOMIZE", "READ", "READLN", "REAL", "RECORD", "RELEASE",
    "RENAME", "REPEAT", "RESET", "REWRITE", "RMDIR", "ROUND", "SEEK", "SEG", "SET", "SETHEADING",
    "SETPENCOLOR", "SETPOSITION", "SHL", "SHOWTURTLE", "SHR", "SIN", "SIZEOF", "SEEKEOF",
    "SEEKEOLN", "SOUND", "SQR", "SQRT", "SSEG", "STR", "STRING", "SUCC", "SWAP", "TEXT",
    "TEXTBACKGROUND", "TEXTCOLOR", "TEXTMODE", "THEN", "TO", "TRM", "TRUE", "TRUNC", "TRUNCATE",
    "TURNLEFT", "TURNRIGHT", "TURTLEDELAY", "TURTLETHERE", "TURTLEWINDOW", "TYPE", "UPCASE",
    "UNPACK", "UNTIL", "USR", "USRINPTR", "USROUTPTR", "VAL", "VAR", "WHEREX", "WHEREY", "WHILE",
    "WITH", "WRAP", "WRITE", "WRITELN", "XCOR", "XOR", "YCOR",
};

}  // namespace

// Rebuilds the table from nothing, so it may be called again on a table already in use; words
// added separately through AddReservedWord are then lost.
void FillReservedWords(ReservedWordTable& table) {
  // The slots must be cleared before the first word goes in: AddReservedWord looks each word up
  // first and probes for an all-zero slot.
  table.slots.fill(ReservedWordTable::Packed{});
  table.farthest = 0;
  table.ends.fill(0);
  for (const std::string_view word : kReservedWords) AddReservedWord(table, word);
}

void AddReservedWord(ReservedWordTable& table, std::string_view word) {
  // The length limit also keeps the index into `ends` in range: 15 << 5 | 31 is 511, its last
  // element. An empty word would pack like a free slot.
  if (word.empty() || word.size() > 15 || IsReserved(table, word)) return;
  const auto first = static_cast<std::size_t>(word.front() & 31);
  // For "BEGIN", length 5 and 'B' & 31 = 2 give index 162, and 'N' & 31 = 14 gives the bit.
  // MayHold must compute the same index and bit, or it would turn away words the table holds.
  table.ends[word.size() << 5 | first] |= 1U << (word.back() & 31);
  const ReservedWordTable::Packed packed = PackWord(word.data(), word.size());
  std::size_t slot = ReservedWordTable::Slot(packed);
  std::size_t distance = 0;
  // Linear probing ends only at a free slot, so the table must never be full. Words are never
  // removed one by one, which lets a lookup stop at the first free slot.
  while (!(table.slots[slot] == ReservedWordTable::Packed{})) {
    // Wraps past the last slot: a word starting at 1022, with 1022 and 1023 taken, lands in slot 0
    // at distance 2.
    slot = (slot + 1) % ReservedWordTable::kSlots;
    ++distance;
  }
  table.slots[slot] = packed;
  // IsReservedPacked compares just four slots while this is at most 3; too small a value would
  // make it miss words stored further on.
  if (distance > table.farthest) table.farthest = distance;
}

bool IsReserved(const ReservedWordTable& table, std::string_view word) {
  if (word.empty()) return true;  // the empty text is in the table too
  // AddReservedWord refuses such lengths, so no longer word can be held.
  if (word.size() > 15) return false;
  return IsReservedPacked(table, PackWord(word.data(), word.size()));
}

}  // namespace corvex
