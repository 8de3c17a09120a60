/*
 * Checks, before PROJ opens a grid, that every part of the file its own headers point to lies
 * within the file's length. DamageOf reads the first four bytes through a Bytes reader, which
 * fetches ranges on demand and refuses any range past the size taken at opening. It sends TIFF and
 * BigTIFF to TiffDamage and anything else to Ntv2Damage. Each checker walks the file's chain of
 * headers, NTv2 subgrids in sequence or TIFF directories by their next-offset links, and returns a
 * German message from CutOff naming the needed end and the real size, or nothing when all fits or
 * the format is not NTv2.
 */
#include "GridIntegrity.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Files.hpp"

namespace Grid {

namespace {

// Reads the file's bytes at an offset on demand; a read beyond the end gives nothing.
class Bytes {
  public:
    // A failed open leaves size_ at 0 and ok_ false, so every later Read refuses.
    explicit Bytes(const std::string& path) {
        ok_ = Platform::OpenForReading(path, fd_) == 0;
        if (ok_) size_ = Platform::RegularFileSize(path);
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    // Closes only a descriptor that was actually opened.
    ~Bytes() {
        if (ok_) Platform::CloseFile(fd_);
    }

    [[nodiscard]] bool Open() const { return ok_; }
    [[nodiscard]] std::uint64_t Size() const { return size_; }

    // `count` bytes at `offset`, or false when the file has fewer.
    bool Read(std::uint64_t offset, void* into, std::size_t count) {
        // Written as size_ - offset so that offset + count cannot wrap around; offset 10, count 5
        // in a 12-byte file gives 5 > 2 and fails.
        if (offset > size_ || count > size_ - offset) return false;
        std::uint64_t position = 0;
        if (Platform::SeekFile(fd_, static_cast<std::int64_t>(offset), SEEK_SET, position) != 0)
            return false;
        std::size_t got = 0;
        return Platform::ReadFully(fd_, static_cast<char*>(into), count, got) == 0 && got == count;
    }

  private:
    int fd_ = -1;
    bool ok_ = false;
    std::uint64_t size_ = 0;
};

// An unsigned integer of `size` bytes in the file's byte order.
std::uint64_t Unsigned(const unsigned char* bytes, std::size_t size, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Little-endian takes the last byte first: bytes 0B 00 00 00 with size 4 give 11, read
        // big-endian they give 0x0B000000.
        const std::size_t at = bigEndian ? i : size - 1 - i;
        value = (value << 8) | bytes[at];
    }
    return value;
}

std::string Text(std::uint64_t value) {
    return std::to_string(value);
}

std::string CutOff(std::uint64_t needed, std::uint64_t size) {
    return "beschädigt: die Datei endet nach " + Text(size) + " Bytes, ihre Daten reichen bis " +
           Text(needed);
}

// NTv2: an overview of 11 records of 16 bytes, then per subgrid a header of 11 records and
// GS_COUNT nodes of 16 bytes. NUM_OREC (the first record's value) is 11 in the file's byte
// order, which tells that order.
std::optional<std::string> Ntv2Damage(Bytes& file) {
    constexpr std::size_t kRecord = 16;
    std::array<unsigned char, 11 * kRecord> header{};
    if (!file.Read(0, header.data(), header.size()))
        return "beschädigt: der Kopf des NTv2-Gitters fehlt";
    const bool bigEndian = Unsigned(header.data() + 8, 4, false) != 11;
    if (Unsigned(header.data() + 8, 4, bigEndian) != 11) return std::nullopt;  // not NTv2
    // The subgrid count is the value of the third overview record, at byte 32 + 8.
    const std::uint64_t subgrids = Unsigned(header.data() + 2 * kRecord + 8, 4, bigEndian);
    std::uint64_t offset = header.size();
    for (std::uint64_t i = 0; i < subgrids; ++i) {
        std::array<unsigned char, 11 * kRecord> sub{};
        if (!file.Read(offset, sub.data(), sub.size()))
            return CutOff(offset + sub.size(), file.Size());
        // GS_COUNT is the value of the eleventh header record.
        const std::uint64_t nodes = Unsigned(sub.data() + 10 * kRecord + 8, 4, bigEndian);
        // One subgrid of 100 nodes after the overview needs 176 + 176 + 1600 = 1952 bytes, so a
        // 1900-byte file gives CutOff(1952, 1900).
        offset += sub.size() + nodes * kRecord;
        if (offset > file.Size()) return CutOff(offset, file.Size());
    }
    return std::nullopt;
}

// TIFF and BigTIFF: every directory's strips or tiles (offsets and byte counts) must lie in
// the file.
struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    std::uint64_t valueOrOffset = 0;
    std::array<unsigned char, 8> inline_{};
};

std::size_t TypeSize(std::uint16_t type) {
    switch (type) {
        case 3:
            return 2;  // SHORT
        case 4:
            return 4;  // LONG
        case 16:
            return 8;  // LONG8
        default:
            return 0;
    }
}

std::optional<std::string> TiffDamage(Bytes& file, bool bigEndian, bool big) {
    // Classic TIFF uses 4-byte offsets, 2-byte entry counts and 12-byte entries; BigTIFF uses 8, 8
    // and 20.
    const std::size_t word = big ? 8 : 4;
    const std::size_t countSize = big ? 8 : 2;
    const std::size_t entrySize = big ? 20 : 12;
    std::array<unsigned char, 16> start{};
    if (!file.Read(0, start.data(), big ? 16 : 8)) return "beschädigt: der TIFF-Kopf fehlt";
    // The first directory's offset follows the header: at byte 4 in TIFF, at byte 8 in BigTIFF.
    std::uint64_t directory = Unsigned(start.data() + (big ? 8 : 4), word, bigEndian);
    // A few hundred directories at most (a grid and its subgrids); more is a loop.
    for (int seen = 0; directory != 0; ++seen) {
        if (seen == 10000) return "beschädigt: die TIFF-Verzeichnisse bilden eine Schleife";
        std::array<unsigned char, 8> countBytes{};
        if (!file.Read(directory, countBytes.data(), countSize))
            return CutOff(directory + countSize, file.Size());
        const std::uint64_t entries = Unsigned(countBytes.data(), countSize, bigEndian);
        // The table also takes the next directory's offset, one word after the last entry.
        std::vector<unsigned char> table(static_cast<std::size_t>(entries) * entrySize + word);
        if (entries > 100000 || !file.Read(directory + countSize, table.data(), table.size()))
            return CutOff(directory + countSize + entries * entrySize + word, file.Size());
        Entry offsets, counts;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const unsigned char* e = table.data() + i * entrySize;
            Entry entry;
            entry.tag = static_cast<std::uint16_t>(Unsigned(e, 2, bigEndian));
            entry.type = static_cast<std::uint16_t>(Unsigned(e + 2, 2, bigEndian));
            entry.count = Unsigned(e + 4, big ? 8 : 4, bigEndian);
            std::memcpy(entry.inline_.data(), e + (big ? 12 : 8), word);
            entry.valueOrOffset = Unsigned(entry.inline_.data(), word, bigEndian);
            // If a tag occurs twice, the later entry wins.
            if (entry.tag == 273 || entry.tag == 324) offsets = entry;  // strip or tile offsets
            if (entry.tag == 279 || entry.tag == 325) counts = entry;   // their byte counts
        }
        const std::size_t offsetSize = TypeSize(offsets.type);
        const std::size_t countValueSize = TypeSize(counts.type);
        // Only a pair with both tags present, SHORT, LONG or LONG8 types and equal counts under
        // 2^24 is checked; any other directory is passed over.
        if (offsets.tag != 0 && counts.tag != 0 && offsetSize != 0 && countValueSize != 0 &&
            offsets.count == counts.count && offsets.count < (1U << 24)) {
            const auto values = [&](const Entry& entry,
                                    std::size_t size) -> std::optional<std::vector<std::uint64_t>> {
                const std::uint64_t bytes = entry.count * size;
                std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
                // Values that fit in the entry's own word are stored inline: two SHORT offsets in
                // classic TIFF take 4 bytes and need no read.
                if (bytes <= word) {
                    std::memcpy(raw.data(), entry.inline_.data(), static_cast<std::size_t>(bytes));
                } else if (!file.Read(entry.valueOrOffset, raw.data(), raw.size())) {
                    return std::nullopt;
                }
                std::vector<std::uint64_t> out(static_cast<std::size_t>(entry.count));
                for (std::size_t i = 0; i < out.size(); ++i)
                    out[i] = Unsigned(raw.data() + i * size, size, bigEndian);
                return out;
            };
            const auto starts = values(offsets, offsetSize);
            const auto lengths = values(counts, countValueSize);
            if (!starts || !lengths) return "beschädigt: die Tabelle der Kacheln fehlt";
            for (std::size_t i = 0; i < starts->size(); ++i) {
                const std::uint64_t end = (*starts)[i] + (*lengths)[i];
                // Strips or tiles of length zero are skipped whatever their offset.
                if ((*lengths)[i] != 0 && end > file.Size()) return CutOff(end, file.Size());
            }
        }
        // The next directory's offset is read into start, reused as a buffer; zero ends the loop.
        if (!file.Read(directory + countSize + entries * entrySize, start.data(), word))
            return CutOff(directory + countSize + entries * entrySize + word, file.Size());
        directory = Unsigned(start.data(), word, bigEndian);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DamageOf(const std::string& path) {
    Bytes file(path);
    // A file that cannot be opened yields no message here.
    if (!file.Open()) return std::nullopt;  // missing or unreadable: PROJ's open says so
    std::array<unsigned char, 4> magic{};
    // Fewer than four bytes cannot hold either format's signature.
    if (!file.Read(0, magic.data(), magic.size())) return "beschädigt: die Datei ist zu kurz";
    const bool little = magic[0] == 'I' && magic[1] == 'I';
    const bool bigEndian = magic[0] == 'M' && magic[1] == 'M';
    if (little || bigEndian) {
        const std::uint64_t version = Unsigned(magic.data() + 2, 2, bigEndian);
        // Version 42 is classic TIFF and 43 BigTIFF; a file with II or MM and any other version
        // falls through to the NTv2 check.
        if (version == 42) return TiffDamage(file, bigEndian, false);
        if (version == 43) return TiffDamage(file, bigEndian, true);
    }
    return Ntv2Damage(file);
}

}  // namespace Grid
