/*
 * Walks a TrueType file stage by stage and rejects it at the first offset, count or length that
 * does not fit. Check finds the tables in the directory, takes the glyph count and location format
 * from them, and fills the per-glyph ranges that the outline checks use. Each stage leans on the
 * ones before it: fields are read after their table's length has been tested, so moving a check
 * later can turn a rejection into an out-of-range read. The first failure ends the whole check,
 * with its reason in why.
 */
#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

struct Table {
  uint64_t offset = 0, length = 0;
  bool present = false;
};

// Reads big-endian numbers, TrueType's byte order, byte by byte, so no offset needs alignment.
// Only Has tests bounds; the number readers index straight into the data, so the caller must have
// proved the range first.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : d_(data), size_(size) {}
  // Subtracts instead of adding, after at <= size_ has ruled out a wrap, so huge values cannot
  // overflow. In a 100-byte file, 10 bytes at 90 fit and 11 do not.
  bool Has(uint64_t at, uint64_t bytes) const { return at <= size_ && bytes <= size_ - at; }
  uint32_t U8(uint64_t at) const { return d_[at]; }
  uint32_t U16(uint64_t at) const { return static_cast<uint32_t>(d_[at]) << 8 | d_[at + 1]; }
  // The cast through int16_t restores the sign: 0xFFFF becomes −1, a negative contour count that
  // marks a composite glyph.
  int32_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }

 private:
  const unsigned char* d_;
  size_t size_;
};

struct Font {
  Reader r;
  Table cmap, head, hhea, hmtx, loca, glyf, maxp, kern;
  uint32_t numGlyphs = 0;
  uint32_t locFormat = 0;
  std::vector<uint64_t> glyphStart, glyphEnd;  // absolute offsets per glyph (empty glyph: start == end)
  std::vector<uint8_t> compositeState;         // 0 unchecked, 1 being checked, 2 fine
};

bool Fail(std::string& why, const std::string& what) {
  why = what;
  return false;
}

// Both at and end are absolute offsets, and end lies inside the file, so a test against end covers
// the file too. The sums are 64-bit, so 32-bit values from the file cannot wrap them.
bool CheckCmapSubtable(const Font& f, uint64_t at, uint64_t end, std::string& why) {
  const Reader& r = f.r;
  if (at + 4 > end) return Fail(why, "a character map lies outside its table");
  const uint32_t format = r.U16(at);
  switch (format) {
    case 0: {
      const uint64_t bytes = r.U16(at + 2);
      if (bytes < 6 + 256 || at + bytes > end) return Fail(why, "a byte character map is cut short");
      return true;
    }
    case 6: {
      if (at + 10 > end) return Fail(why, "a trimmed character map is cut short");
      const uint64_t count = r.U16(at + 8);
      if (at + 10 + 2 * count > end) return Fail(why, "a trimmed character map is cut short");
      return true;
    }
    case 4: {
      if (at + 14 > end) return Fail(why, "a segment character map is cut short");
      const uint64_t length = r.U16(at + 2);
      const uint32_t segX2 = r.U16(at + 6), segCount = segX2 / 2;
      if (segCount == 0 || segX2 % 2 != 0) return Fail(why, "a segment character map has no segments");
      // The lookup trusts the binary-search fields: they must be the ones the segment count implies.
      uint32_t searchRange = 2, entrySelector = 0;
      // Doubles up to the largest power of two not above segX2, counting the doublings. With 5
      // segments segX2 is 10, so searchRange ends at 8, entrySelector at 2, and the third field
      // must be 2.
      while (searchRange * 2 <= segX2) {
        searchRange *= 2;
        ++entrySelector;
      }
      if (r.U16(at + 8) != searchRange || r.U16(at + 10) != entrySelector || r.U16(at + 12) != segX2 - searchRange)
        return Fail(why, "a segment character map has inconsistent search fields");
      // Four parallel arrays of segX2 bytes follow the 14-byte header; the extra 2 skips the
      // padding word after the end codes. The map's own stated length can only tighten the limit,
      // never widen it.
      const uint64_t endCodes = at + 14, startCodes = endCodes + segX2 + 2, deltas = startCodes + segX2,
                     rangeOffsets = deltas + segX2, tableEnd = std::min(end, at + length);
      if (rangeOffsets + segX2 > tableEnd) return Fail(why, "a segment character map is cut short");
      for (uint32_t i = 0; i < segCount; ++i) {
        const uint32_t last = r.U16(endCodes + 2 * i), first = r.U16(startCodes + 2 * i);
        const uint32_t rangeOffset = r.U16(rangeOffsets + 2 * i);
        // With a range offset of 0 the glyph ids come from the delta alone, so there is no id
        // array to test; a segment with first above last holds no characters.
        if (rangeOffset == 0 || first > last) continue;
        // The offset counts from its own slot in rangeOffsets. Codes 65 to 90 need 26 ids, so 52
        // bytes must fit from there.
        const uint64_t glyphIds = rangeOffsets + 2 * i + rangeOffset;
        if (glyphIds + 2 * (uint64_t{last - first} + 1) > tableEnd)
          return Fail(why, "a segment character map points outside its table");
      }
      return true;
    }
    case 12:
    case 13: {
      if (at + 16 > end) return Fail(why, "a group character map is cut short");
      const uint64_t groups = r.U32(at + 12);
      if (at + 16 + 12 * groups > end) return Fail(why, "a group character map is cut short");
      return true;
    }
    default:
      return Fail(why, "character map format " + std::to_string(format) + " is not supported");
  }
}

bool CheckSimpleGlyph(const Font& f, uint64_t g, uint64_t end, int contours, std::string& why) {
  const Reader& r = f.r;
  const uint64_t endPts = g + 10;
  if (endPts + 2 * uint64_t(contours) + 2 > end) return Fail(why, "a glyph outline is cut short");
  int previous = -1, lastStart = 0;
  for (int c = 0; c < contours; ++c) {
    const int e = static_cast<int>(r.U16(endPts + 2 * c));
    if (e <= previous) return Fail(why, "a glyph's contours do not end in increasing order");
    // Ends of 3 and 7 leave lastStart at 4 and previous at 7, which makes 8 points. Starting
    // previous at −1 lets the first contour end at point 0.
    lastStart = previous + 1;
    previous = e;
  }
  const uint64_t points = static_cast<uint64_t>(previous) + 1;
  uint64_t p = endPts + 2 * uint64_t(contours);
  // This may land past the end if the instruction length is too large; the flag loop or the final
  // test then fails before anything is read there.
  p += 2 + r.U16(p);  // instructions
  // Flags with repeats, then x and y coordinates sized by the flags.
  std::vector<uint8_t> flags;
  flags.reserve(points);
  while (flags.size() < points) {
    if (p >= end) return Fail(why, "a glyph outline is cut short");
    const uint8_t flag = static_cast<uint8_t>(r.U8(p++));
    flags.push_back(flag);
    if (flag & 8) {
      if (p >= end) return Fail(why, "a glyph outline is cut short");
      // The repeat stops at the point total, so flags holds exactly one entry per point and the
      // coordinate sums below match the outline.
      for (uint32_t n = r.U8(p++); n > 0 && flags.size() < points; --n) flags.push_back(flag);
    }
  }
  // The rasteriser starts a contour that begins off the curve from the point after it: for a
  // last contour of one such point, that point lies past the outline.
  if (contours > 0 && lastStart == previous && !(flags.back() & 1))
    return Fail(why, "the glyph's last contour is a single point off the curve");
  // Flag 2 means a one-byte x; without it, flag 16 means x is unchanged and takes no bytes, and
  // otherwise x takes two. Points flagged 2, 16 and 0 add 1 + 0 + 2 = 3 bytes. The y pass uses 4
  // and 32 the same way.
  for (uint8_t flag : flags) p += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
  for (uint8_t flag : flags) p += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
  if (p > end) return Fail(why, "a glyph outline is cut short");
  return true;
}

bool CheckGlyph(Font& f, uint32_t glyph, int depth, std::string& why);

// Steps through the part records until one lacks flag 0x20, sending each named glyph through
// CheckGlyph, which calls back here when that part is itself composite.
bool CheckComposite(Font& f, uint64_t g, uint64_t end, int depth, std::string& why) {
  const Reader& r = f.r;
  uint64_t p = g + 10;
  for (;;) {
    if (p + 4 > end) return Fail(why, "a composite glyph is cut short");
    const uint32_t flags = r.U16(p);
    const int32_t component = r.S16(p + 2);
    p += 4;
    if (!(flags & 2)) return Fail(why, "a composite glyph places a part by matching points (not supported)");
    // The placement takes two words or two bytes, then an optional scale of one, two or four
    // 2-byte numbers. Flags of 0x23 give a record of 4 + 4 = 8 bytes with another after it.
    p += (flags & 1) ? 4 : 2;
    if (flags & 8)
      p += 2;
    else if (flags & 0x40)
      p += 4;
    else if (flags & 0x80)
      p += 8;
    if (p > end) return Fail(why, "a composite glyph is cut short");
    if (component < 0 || static_cast<uint32_t>(component) >= f.numGlyphs)
      return Fail(why,
                  "a composite glyph names glyph " + std::to_string(component) + " of " + std::to_string(f.numGlyphs));
    if (!CheckGlyph(f, static_cast<uint32_t>(component), depth + 1, why)) return false;
    if (!(flags & 0x20)) return true;
  }
}

bool CheckGlyph(Font& f, uint32_t glyph, int depth, std::string& why) {
  uint8_t& state = f.compositeState[glyph];
  if (state == 2) return true;
  if (state == 1) return Fail(why, "a composite glyph contains itself");
  if (depth > 8) return Fail(why, "composite glyphs nest too deep");
  const uint64_t g = f.glyphStart[glyph], end = f.glyphEnd[glyph];
  if (g == end) {
    state = 2;
    return true;
  }
  if (g + 10 > end) return Fail(why, "glyph " + std::to_string(glyph) + " is cut short");
  // The rasteriser sizes the glyph's bitmap from this box: turned inside out, it is negative.
  if (f.r.S16(g + 2) > f.r.S16(g + 6) || f.r.S16(g + 4) > f.r.S16(g + 8))
    return Fail(why, "glyph " + std::to_string(glyph) + " has a bounding box turned inside out");
  const int contours = f.r.S16(g);
  // Marked before descending, so meeting a glyph still in state 1 means that it is its own
  // ancestor. State 2 lets a part shared by many composites be checked once.
  state = 1;
  bool ok = contours >= 0 ? CheckSimpleGlyph(f, g, end, contours, why) : CheckComposite(f, g, end, depth, why);
  if (!ok) {
    why = "glyph " + std::to_string(glyph) + ": " + why;
    return false;
  }
  state = 2;
  return true;
}

}  // namespace

bool FontCheck::Check(const unsigned char* data, size_t size, std::string& why) {
  Font f{Reader(data, size), {}, {}, {}, {}, {}, {}, {}, {}, 0, 0, {}, {}, {}};
  const Reader& r = f.r;
  if (!r.Has(0, 12)) return Fail(why, "too short for a font file");
  const uint32_t version = r.U32(0);
  if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
    return Fail(why, "not a TrueType font (outline fonts with 'glyf' tables only)");
  const uint32_t tables = r.U16(4);
  if (!r.Has(12, 16ull * tables)) return Fail(why, "the table directory runs past the end of the file");
  // The minimum lengths cover the fixed fields read below: 54 for 'head' reaches the location
  // format at 50, 36 for 'hhea' the metric count at 34. 'glyf' may be empty, as when no glyph has
  // an outline.
  struct Wanted {
    const char* tag;
    Table* table;
    uint64_t minLength;
  } wanted[] = {{"cmap", &f.cmap, 4}, {"head", &f.head, 54}, {"hhea", &f.hhea, 36}, {"hmtx", &f.hmtx, 4},
                {"loca", &f.loca, 2}, {"glyf", &f.glyf, 0},  {"maxp", &f.maxp, 6},  {"kern", &f.kern, 0}};
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t rec = 12 + 16ull * i;
    const uint64_t offset = r.U32(rec + 8), length = r.U32(rec + 12);
    // Tested for unknown tags as well. From here on, staying within a found table's length is
    // enough to stay within the file.
    if (!r.Has(offset, length)) return Fail(why, "a table runs past the end of the file");
    // The first record with a given tag wins; later duplicates are ignored.
    for (Wanted& w : wanted)
      if (std::equal(w.tag, w.tag + 4, data + rec) && !w.table->present) *w.table = {offset, length, true};
  }
  for (const Wanted& w : wanted) {
    if (std::string(w.tag) == "kern") continue;
    if (!w.table->present) return Fail(why, std::string("the font has no '") + w.tag + "' table");
    if (w.table->length < w.minLength) return Fail(why, std::string("the '") + w.tag + "' table is cut short");
  }
  const uint32_t unitsPerEm = r.U16(f.head.offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) return Fail(why, "the font's units per em are outside 16..16384");
  f.locFormat = r.U16(f.head.offset + 50);
  if (f.locFormat > 1) return Fail(why, "unknown glyph location format");
  f.numGlyphs = r.U16(f.maxp.offset + 4);
  if (f.numGlyphs == 0) return Fail(why, "the font has no glyphs");

  // Horizontal metrics: long entries, then bare side bearings up to the glyph count.
  const uint32_t longMetrics = r.U16(f.hhea.offset + 34);
  // A long entry is 4 bytes and a bare bearing 2: 3 glyphs with 2 long entries need 2 × 4 + 1 × 2
  // = 10 bytes.
  if (longMetrics == 0 || longMetrics > f.numGlyphs ||
      4ull * longMetrics + 2ull * (f.numGlyphs - longMetrics) > f.hmtx.length)
    return Fail(why, "the 'hmtx' table does not cover every glyph");

  // Glyph locations: in order, inside 'glyf'.
  const uint64_t entry = f.locFormat ? 4 : 2;
  // There is one entry more than there are glyphs, since a glyph ends where the next begins: 3
  // glyphs need 4 entries, 8 bytes in the short format.
  if ((uint64_t{f.numGlyphs} + 1) * entry > f.loca.length) return Fail(why, "the 'loca' table is cut short");
  f.glyphStart.resize(f.numGlyphs);
  f.glyphEnd.resize(f.numGlyphs);
  f.compositeState.assign(f.numGlyphs, 0);
  // Short entries store half the byte offset, so 50 stands for byte 100.
  auto location = [&](uint32_t i) -> uint64_t {
    return f.locFormat ? r.U32(f.loca.offset + 4ull * i) : 2ull * r.U16(f.loca.offset + 2ull * i);
  };
  for (uint32_t i = 0; i < f.numGlyphs; ++i) {
    const uint64_t a = location(i), b = location(i + 1);
    if (a > b || b > f.glyf.length) return Fail(why, "glyph " + std::to_string(i) + " lies outside the 'glyf' table");
    f.glyphStart[i] = f.glyf.offset + a;
    f.glyphEnd[i] = f.glyf.offset + b;
  }
  // Needs its own loop after the ranges are complete, because a composite may name a glyph with a
  // higher index than its own.
  for (uint32_t i = 0; i < f.numGlyphs; ++i)
    if (!CheckGlyph(f, i, 0, why)) return false;

  // Character maps: the records, and every Unicode map the rasteriser might choose.
  const uint64_t cmapEnd = f.cmap.offset + f.cmap.length;
  const uint32_t maps = r.U16(f.cmap.offset + 2);
  if (f.cmap.offset + 4 + 8ull * maps > cmapEnd) return Fail(why, "the 'cmap' records run past their table");
  bool unicode = false;
  for (uint32_t i = 0; i < maps; ++i) {
    const uint64_t rec = f.cmap.offset + 4 + 8ull * i;
    const uint32_t platform = r.U16(rec), encoding = r.U16(rec + 2);
    // Maps for other platforms or encodings are skipped without a check and do not count towards
    // the one Unicode map required.
    if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
    const uint64_t at = f.cmap.offset + r.U32(rec + 4);
    if (!CheckCmapSubtable(f, at, cmapEnd, why)) return false;
    unicode = true;
  }
  if (!unicode) return Fail(why, "the font has no Unicode character map");

  // The kerning table, when present, is searched by pair count.
  if (f.kern.present) {
    const uint64_t k = f.kern.offset;
    // The 4-byte table header and the first subtable's 14-byte header make 18, and each pair takes
    // 6 more, so 10 pairs need 78 bytes. The length test must come first, as it covers the fields
    // read after it.
    if (f.kern.length < 18 || (r.U16(k + 2) >= 1 && r.U16(k + 8) == 1 && 18 + 6ull * r.U16(k + 10) > f.kern.length))
      return Fail(why, "the 'kern' table is cut short");
  }
  return true;
}

}  // namespace engine
