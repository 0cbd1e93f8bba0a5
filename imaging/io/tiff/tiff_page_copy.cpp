// Copying an image of a TIFF with everything it points to, only the offsets changed.
#include "imaging/io/tiff/tiff_page_copy.h"

#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sub-directories within sub-directories (an Exif directory's interoperability one) are
// copied; deeper ones are no part of any image.
constexpr int kMaxIfdDepth = 2;
// Directories one tag may point to (sub-images of one image).
constexpr uint32_t kMaxSubIfds = 256;
constexpr int64_t kCopyChunk = int64_t(1) << 20;

[[noreturn]] void cannotKeep()
{
    throw EInvalidGraphic(ReasonText("Die übrigen Bilder der TIFF-Datei lassen sich nicht übernehmen",
                                     "The other images of the TIFF file cannot be kept"));
}

bool isSubIfdTag(uint16_t tag)
{
    return tag == ttSubIfds || tag == ttExifIfd || tag == ttGpsIfd || tag == ttInteropIfd;
}

// The tag that gives the byte counts of an offsets tag, 0 for none.
uint16_t countsTagOf(uint16_t tag)
{
    switch (tag) {
    case ttStripOffsets: return ttStripByteCounts;
    case ttTileOffsets: return ttTileByteCounts;
    case ttJpegInterchange: return ttJpegInterchangeLength;
    default: return 0;
    }
}

// An entry of the new directory; values longer than 4 bytes go behind it.
struct NewEntry {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> value;  // in the file's byte order
    bool placed = false;         // value is the offset of values copied before
};

}  // namespace

TTiffPageCopier::TTiffPageCopier(const TTiffFile& from, TStream& out, int64_t base)
    : from_(from), out_(out), base_(base), budget_(2 * from.Size + kCopyChunk)
{}

void TTiffPageCopier::spend(int64_t bytes)
{
    budget_ -= bytes;
    if (budget_ < 0)
        cannotKeep();
    if (out_.Position() + bytes - base_ > 0xFFFF0000LL)
        throw EInvalidGraphic(ReasonText("TIFF-Datei ist zu groß", "TIFF file is too large"));
}

void TTiffPageCopier::pad()
{
    if ((out_.Position() - base_) & 1) {
        const uint8_t z = 0;
        out_.WriteBuffer(&z, 1);
    }
}

TTiffPageCopier::Block TTiffPageCopier::block(int64_t at, int64_t bytes)
{
    bytes = at < 0 || at > from_.Size ? 0 : std::min(bytes, from_.Size - at);
    const auto key = std::make_pair(at, bytes);
    if (const auto it = blocks_.find(key); it != blocks_.end())
        return it->second;
    pad();
    // Each block costs a little beside its bytes: countless empty ones cost too.
    spend(bytes + 16);
    const Block b{uint32_t(out_.Position() - base_), bytes};
    std::unique_ptr<uint8_t[]> buffer;
    for (int64_t done = 0; done < bytes;) {
        const int64_t n = std::min(kCopyChunk, bytes - done);
        if (!buffer)
            buffer = std::make_unique_for_overwrite<uint8_t[]>(size_t(std::min(kCopyChunk, bytes)));
        if (!from_.ReadAt(at + done, buffer.get(), n))
            cannotKeep();
        out_.WriteBuffer(buffer.get(), n);
        done += n;
    }
    blocks_.emplace(key, b);
    return b;
}

TTiffCopiedIfd TTiffPageCopier::copyIfd(uint32_t offset, int depth)
{
    const TTiffIfd ifd(from_, offset);
    const TTiffOrder order{from_.BigEndian};
    auto numbers = [&](const std::vector<uint32_t>& v, bool shortFits) {
        std::vector<uint8_t> bytes(v.size() * (shortFits ? 2 : 4));
        for (size_t i = 0; i < v.size(); ++i)
            shortFits ? order.Put16(bytes.data() + 2 * i, uint16_t(v[i])) : order.Put32(bytes.data() + 4 * i, v[i]);
        return bytes;
    };
    // Offsets tags whose counts were cut at the old file's end: their counts follow.
    std::map<uint16_t, std::vector<uint32_t>> cutCounts;
    std::vector<NewEntry> entries;
    for (const TIfdEntry& e : ifd.Entries()) {
        const int size = TTiffIfd::TypeSize(e.Type);
        if (size == 0 || e.Tag == ttFreeOffsets || e.Tag == ttFreeByteCounts)
            continue;
        const int64_t bytes = int64_t(e.Count) * size;
        const uint32_t at = from_.U32(e.Value);
        if (const uint16_t countsTag = countsTagOf(e.Tag)) {
            std::vector<uint32_t> offsets, counts;
            try {
                offsets = ifd.Numbers(e.Tag, e.Count);
                counts = ifd.Numbers(countsTag, e.Count);
            } catch (const EInvalidGraphic&) {
                if (offsets.empty())
                    continue;  // no data to copy: the image had none either
            }
            std::vector<uint32_t> moved(offsets.size()), copied(offsets.size());
            bool cut = false;
            for (size_t i = 0; i < offsets.size(); ++i) {
                // A missing count runs to the end, as the reader takes it.
                const bool counted = i < counts.size() && counts[i] != 0;
                const Block b = block(offsets[i], counted ? int64_t(counts[i]) : from_.Size);
                moved[i] = b.at;
                copied[i] = uint32_t(b.bytes);
                cut = cut || (counted && b.bytes < counts[i]);
            }
            if (cut)
                cutCounts[countsTag] = copied;
            const bool shortFits = e.Type == tyShort &&
                                   std::all_of(moved.begin(), moved.end(), [](uint32_t v) { return v <= 0xFFFF; });
            entries.push_back(
                {e.Tag, uint16_t(shortFits ? tyShort : tyLong), uint32_t(moved.size()), numbers(moved, shortFits)});
            continue;
        }
        if (isSubIfdTag(e.Tag) && (e.Type == tyLong || e.Type == tyIfd)) {
            if (depth >= kMaxIfdDepth || e.Count > kMaxSubIfds)
                continue;
            std::vector<uint32_t> subs(e.Count);
            std::vector<uint8_t> raw(static_cast<size_t>(bytes));
            if (bytes <= 4)
                std::copy(e.Value, e.Value + bytes, raw.begin());
            else if (!from_.ReadAt(at, raw.data(), bytes))
                continue;
            bool whole = true;
            for (uint32_t i = 0; i < e.Count && whole; ++i) {
                const uint32_t old = from_.U32(raw.data() + 4 * i);
                if (const auto it = ifds_.find(old); it != ifds_.end()) {
                    subs[i] = it->second;
                    continue;
                }
                try {
                    subs[i] = uint32_t(copyIfd(old, depth + 1).IfdAt);
                    ifds_[old] = subs[i];
                } catch (const EInvalidGraphic&) {
                    whole = false;  // a directory outside the file: the tag goes
                }
            }
            if (whole)
                entries.push_back({e.Tag, e.Type, e.Count, numbers(subs, false)});
            continue;
        }
        if (bytes <= 4) {
            entries.push_back({e.Tag, e.Type, e.Count, std::vector<uint8_t>(e.Value, e.Value + bytes)});
            continue;
        }
        if (at > from_.Size || bytes > from_.Size - at)
            continue;  // values outside the file: no reader finds them either
        const Block b = block(at, bytes);
        std::vector<uint8_t> link(4);
        order.Put32(link.data(), b.at);
        entries.push_back({e.Tag, e.Type, e.Count, std::move(link), true});
    }
    // Counts cut at the end say what was copied.
    for (NewEntry& n : entries)
        if (const auto it = cutCounts.find(n.tag); it != cutCounts.end())
            n = {n.tag, tyLong, uint32_t(it->second.size()), numbers(it->second, false)};

    pad();
    const int64_t ifdAt = out_.Position() - base_;
    const int64_t ifdSize = 2 + 12 * int64_t(entries.size()) + 4;
    std::vector<uint8_t> dir(size_t(ifdSize), 0), extra;
    order.Put16(dir.data(), uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const NewEntry& n = entries[i];
        uint8_t* p = dir.data() + 2 + 12 * i;
        order.Put16(p, n.tag);
        order.Put16(p + 2, n.type);
        order.Put32(p + 4, n.count);
        if (n.placed || n.value.size() <= 4) {
            // Values in the entry, or the offset of values already copied.
            std::copy(n.value.begin(), n.value.end(), p + 8);
        } else {
            order.Put32(p + 8, uint32_t(ifdAt + ifdSize + int64_t(extra.size())));
            extra.insert(extra.end(), n.value.begin(), n.value.end());
            if (extra.size() & 1)
                extra.push_back(0);
        }
    }
    spend(ifdSize + int64_t(extra.size()));
    out_.WriteBuffer(dir.data(), ifdSize);
    if (!extra.empty())
        out_.WriteBuffer(extra.data(), int64_t(extra.size()));
    return {ifdAt, ifdAt + ifdSize - 4};
}
