/*
 * Reads a covering from clipboard text, a text file or a compressed file, checks every block line,
 * and numbers the points used as 1..n. It also writes coverings as text or in the compressed form.
 * The compressed form holds four magic bytes, then v, k and a block count, then one rank per
 * block, all as little-endian 32-bit integers. Analyse resets the state, feeds every line or
 * decoded rank through CheckLine, and then lets Finish build PointMap and decide Valid;
 * GetMappedBlock later parses the stored lines again through that map. The writers check each rank
 * against C(v, k) before it is emitted.
 */
#include "FileAnalyseU.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileIOU.h"
#include "core/CoveringBlockU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

namespace fs = std::filesystem;

namespace {

// A file that does not start with these four bytes is reported as NotCompressed.
constexpr unsigned char CompressedMagic[4] = {0x00, 'C', 'V', 'C'};

int32_t ReadInt32LE(const unsigned char* p) {
    // Assembles the value low byte first whatever the host byte order; for example, bytes 01 02 00
    // 00 give 513. A set top bit comes out negative after the cast.
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(u);
}

void AppendInt32LE(std::string& out, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    // Emits the low byte first, matching ReadInt32LE.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xFF);
}

// Lays out the magic, v, k and count in the order ReadCompressedHeader reads them back.
std::string CompressedHeaderBytes(int32_t v, int32_t k, int32_t count) {
    std::string out(reinterpret_cast<const char*>(CompressedMagic), 4);
    AppendInt32LE(out, v);
    AppendInt32LE(out, k);
    AppendInt32LE(out, count);
    return out;
}

// v and k the ranking tables can handle: every rank of C(v, k) fits 32 bits.
bool UsableParameters(int v, int k) {
    return k >= 1 && k <= MaxBlockSize && v >= k && v <= MaxPoints && Binomial(v, k) > 0;
}

void CheckParameters(int v, int k) {
    if (!UsableParameters(v, k))
        throw ECorvinaError(FormatText("Cannot write a covering with v = %d, k = %d.", v, k));
}

void RankToPoints(int32_t rank, int v, TShortIntArray& points) {
    // points.size() is k, so the error message reports the block size that was asked for.
    if (!BlockFromRank(rank, v, points))
        throw ECorvinaError(FormatText("Invalid block rank %d for v = %d, k = %d.", rank, v,
                                       static_cast<int>(points.size())));
}

} // namespace

// ---- Reading ----

TCompressedHeaderResult ReadCompressedHeader(std::istream& input, uintmax_t fileSize,
                                             const std::string& fileName, TCompressedHeader& header,
                                             std::string& message) {
    // Both outputs are reset first, so a failure never leaves values from an earlier read.
    header = TCompressedHeader();
    message.clear();
    const auto truncated = [&] {
        message = FormatText("The compressed covering file %s is truncated.", fileName.c_str());
        return TCompressedHeaderResult::Truncated;
    };
    unsigned char bytes[CompressedHeaderSize];
    // A file shorter than the magic counts as truncated, not as a foreign file.
    if (fileSize < 4 || !input.read(reinterpret_cast<char*>(bytes), 4)) return truncated();
    if (!std::equal(bytes, bytes + 4, CompressedMagic))
        return TCompressedHeaderResult::NotCompressed;
    if (fileSize < CompressedHeaderSize ||
        !input.read(reinterpret_cast<char*>(bytes + 4), CompressedHeaderSize - 4))
        return truncated();
    // Records is later derived from the file size; StoredCount is only read here.
    header.V = ReadInt32LE(bytes + 4);
    header.K = ReadInt32LE(bytes + 8);
    header.StoredCount = ReadInt32LE(bytes + 12);
    if (!UsableParameters(header.V, header.K)) {
        message = FormatText("The compressed covering file %s has invalid parameters v = %d, "
                             "k = %d.",
                             fileName.c_str(), header.V, header.K);
        return TCompressedHeaderResult::InvalidParameters;
    }
    // The bytes after the header must be whole ranks: 40 such bytes give 10 records, while 41 are
    // truncated.
    if ((fileSize - CompressedHeaderSize) % 4 != 0) return truncated();
    header.Records = (fileSize - CompressedHeaderSize) / 4;
    if (header.Records > static_cast<uint64_t>(MaxInt32)) {
        message = FormatText("The compressed covering file %s holds more blocks than a covering "
                             "can hold.",
                             fileName.c_str());
        return TCompressedHeaderResult::TooLarge;
    }
    return TCompressedHeaderResult::Ok;
}

TCompressedHeaderResult ReadCompressedHeader(const std::string& fileName, TCompressedHeader& header,
                                             std::string& message) {
    std::error_code ec;
    // A size or open failure is reported as Truncated, with an open message.
    const uintmax_t size = fs::file_size(fileName, ec);
    std::ifstream input(fileName, std::ios::binary);
    if (ec || !input.is_open()) {
        header = TCompressedHeader();
        message = FormatText("Cannot open file \"%s\".", fileName.c_str());
        return TCompressedHeaderResult::Truncated;
    }
    return ReadCompressedHeader(input, size, fileName, header, message);
}

void TFileAnalyseClass::Reset() {
    Valid = false;
    PointCount = 0;
    BlockSize = 0;
    HighestPoint = 0;
    Lines.Clear();
    UsedPoints.fill(false);
    // A failed analysis leaves no map of an earlier one behind.
    PointMap.fill(0);
    SelectedFlags.fill(0);
    LineBuffer.fill(0);
    ErrorText.clear();
    FailReason.clear();
}

bool TFileAnalyseClass::Analyse(uint8_t source, const std::string& fileName, bool compressed,
                                const std::optional<std::string>& clipboardText) {
    Reset();
    Source = source;
    FileName = fileName;
    Compressed = compressed;
    try {
        bool complete = false;
        if (source == SourceClipboard) {
            if (!clipboardText || clipboardText->empty()) {
                ErrorText = "No data in clipboard.";
                FailReason = ErrorText;
                return false;
            }
            std::istringstream input(*clipboardText);
            complete = ReadText(input);
        } else {
            std::error_code ec;
            if (!fs::exists(fileName, ec) || fs::is_directory(fileName, ec)) {
                ErrorText = FormatText("File %s not found.", fileName.c_str());
                FailReason = ErrorText;
                return false;
            }
            if (compressed) {
                complete = ReadCompressed();
            } else {
                std::ifstream input(fileName, std::ios::binary);
                if (!input.is_open()) {
                    ErrorText = FormatText("Cannot open file \"%s\".", fileName.c_str());
                    FailReason = ErrorText;
                    return false;
                }
                complete = ReadText(input);
                // A stream left bad after a complete read counts as a read error and not as a
                // valid covering.
                if (complete && input.bad()) {
                    ErrorText = FormatText("Cannot read file \"%s\".", fileName.c_str());
                    FailReason = ErrorText;
                    complete = false;
                }
            }
        }
        // Finish runs only after every line passed; otherwise Valid stays false from Reset.
        if (complete) Finish();
    } catch (const std::exception& e) {
        ErrorText = e.what();
        FailReason = ErrorText;
        Valid = false;
    }
    // A read that ends invalid with no reason given, such as a source with only blank lines, gets
    // this generic reason.
    if (!Valid && FailReason.empty()) FailReason = "The source holds no block.";
    return Valid;
}

bool TFileAnalyseClass::ReadText(std::istream& input) {
    TLineReader reader(input);
    std::string line;
    int64_t number = 0;
    // Lines are numbered from 1 for messages, and the first bad line stops the read.
    while (reader.Next(line))
        if (!CheckLine(line, ++number)) return false;
    return true;
}

bool TFileAnalyseClass::CheckLine(const std::string& line, int64_t lineNumber) {
    // Numbers of the line: one more than a block can hold tells a line that is too long.
    std::string rest = line;
    int32_t value = 0;
    int count = 0;
    // Index 0 of LineBuffer holds the count, so one fewer number fits.
    const int capacity = static_cast<int>(LineBuffer.size()) - 1;
    while (NextNumber(rest, value)) {
        if (count == capacity) {
            FailReason = FormatText("Line %lld holds more than %d numbers.",
                                    static_cast<long long>(lineNumber), capacity);
            return false;
        }
        LineBuffer[++count] = value;
    }
    LineBuffer[0] = count;
    // Blank lines are accepted but neither stored nor used to fix the block size.
    if (count == 0) return true;
    // The first nonblank line fixes BlockSize, and every later line must match it.
    if (BlockSize == 0)
        BlockSize = count;
    else if (count != BlockSize) {
        FailReason = FormatText("Line %lld holds %d numbers, the first block %d.",
                                static_cast<long long>(lineNumber), count, BlockSize);
        return false;
    }
    // After sorting, duplicates sit next to each other; for example, "5 3 5" becomes 3 5 5 and
    // reports 5 twice.
    std::sort(LineBuffer.begin() + 1, LineBuffer.begin() + 1 + count);
    for (int i = 1; i <= count; ++i) {
        const int32_t n = LineBuffer[i];
        if (n < 1 || n > MaxPoints) {
            FailReason = FormatText("Line %lld holds the number %d, outside 1..%d.",
                                    static_cast<long long>(lineNumber), n, MaxPoints);
            return false;
        }
        if (i < count && n == LineBuffer[i + 1]) {
            FailReason = FormatText("Line %lld holds the number %d twice.",
                                    static_cast<long long>(lineNumber), n);
            return false;
        }
    }
    for (int i = 1; i <= count; ++i) UsedPoints[LineBuffer[i]] = true;
    // The original text is stored, not the sorted numbers; GetMappedBlock sorts again when it
    // reads the line.
    Lines.AddString(line);
    return true;
}

bool TFileAnalyseClass::ReadCompressed() {
    std::error_code ec;
    const uintmax_t size = fs::file_size(FileName, ec);
    std::ifstream input(FileName, std::ios::binary);
    if (ec || !input.is_open()) {
        ErrorText = FormatText("Cannot open file \"%s\".", FileName.c_str());
        FailReason = ErrorText;
        return false;
    }
    const auto fail = [&](const std::string& text) {
        ErrorText = text;
        FailReason = text;
        return false;
    };
    const std::string truncated =
        FormatText("The compressed covering file %s is truncated.", FileName.c_str());
    TCompressedHeader header;
    std::string message;
    // ReadCompressedHeader already checked the magic, the parameters and that the size divides
    // into whole ranks.
    switch (ReadCompressedHeader(input, size, FileName, header, message)) {
    case TCompressedHeaderResult::Ok:
        break;
    case TCompressedHeaderResult::NotCompressed:
        // Not one of ours: no message, as for any source without blocks.
        FailReason =
            FormatText("File %s is not a Corvina compressed covering file.", FileName.c_str());
        return false;
    default:
        return fail(message);
    }
    const int32_t v = header.V;
    const int32_t k = header.K;

    // Every rank is checked before any block is decoded.
    std::vector<int32_t> ranks(static_cast<size_t>(header.Records));
    const int32_t possible = Binomial(v, k);
    // 64 KiB per read, so 16384 ranks are decoded per chunk.
    std::vector<unsigned char> chunk(64 * 1024);
    size_t done = 0;
    while (done < ranks.size()) {
        const size_t n = std::min(ranks.size() - done, chunk.size() / 4);
        if (!input.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(n * 4)))
            return fail(truncated);
        for (size_t i = 0; i < n; ++i) {
            const int32_t rank = ReadInt32LE(&chunk[i * 4]);
            // Block numbers in the message count from 1.
            if (rank < 0 || rank >= possible)
                return fail(FormatText("The compressed covering file %s holds the invalid rank "
                                       "%d in block %llu (v = %d, k = %d).",
                                       FileName.c_str(), rank,
                                       static_cast<unsigned long long>(done + i + 1), v, k));
            ranks[done + i] = rank;
        }
        done += n;
    }
    for (size_t i = 0; i < ranks.size(); ++i)
        if (!CheckLine(RankToText(ranks[i], v, k, " "), static_cast<int64_t>(i) + 1)) return false;
    return true;
}

void TFileAnalyseClass::Finish() {
    // Used points get new numbers in ascending order; for example, points 3, 7 and 9 map to 1, 2
    // and 3, and HighestPoint becomes 9.
    for (int p = 0; p < static_cast<int>(UsedPoints.size()); ++p) {
        if (UsedPoints[p]) {
            ++PointCount;
            PointMap[p] = static_cast<int8_t>(PointCount);
            HighestPoint = p;
            if (p >= 1) SelectedFlags[p - 1] = 1;
        } else {
            PointMap[p] = 0;
            if (p >= 1) SelectedFlags[p - 1] = 0;
        }
    }
    // At least one stored line is required, so a source with only blank lines stays invalid.
    Valid = PointCount >= 1 && BlockSize >= 1 && HighestPoint >= 1 && LineCount() >= 1;
}

std::string TFileAnalyseClass::GetLine(int i) const {
    std::string line;
    Lines.GetString(i, line);
    return line;
}

bool TFileAnalyseClass::GetMappedBlock(int i, TShortIntArray& points) const {
    std::string rest;
    // Fails when no valid analysis exists or index i has no stored line.
    if (!Valid || !Lines.GetString(i, rest)) return false;
    TShortIntArray block;
    int32_t value = 0;
    // Reads at most BlockSize numbers; a number that is out of range or unused in the analysis
    // fails the whole block.
    while (static_cast<int>(block.size()) < BlockSize && NextNumber(rest, value)) {
        if (value < 1 || value > MaxPoints || PointMap[value] == 0) return false;
        block.push_back(PointMap[value]);
    }
    if (static_cast<int>(block.size()) != BlockSize) return false;
    std::sort(block.begin(), block.end());
    points = std::move(block);
    return true;
}

// ---- Writing ----

std::string CoveringLine(std::span<const int8_t> points, const std::string& separator,
                         std::span<const int8_t> mapping) {
    // An empty mapping writes the points as they are; otherwise each point goes through the
    // MyNumbers mapping first.
    if (mapping.empty()) return BlockToText(points, separator);
    return BlockToText(MapPoints(points, mapping), separator);
}

std::string CoveringText(std::span<const int32_t> ranks, int v, int k, const std::string& separator,
                         const TShortIntArray& myNumbers) {
    // Throws on the first invalid rank, so no partial text is returned.
    CheckParameters(v, k);
    const TShortIntArray mapping = MyNumbersMapping(myNumbers, v);
    TShortIntArray points(static_cast<size_t>(k));
    std::string text;
    for (const int32_t rank : ranks) {
        RankToPoints(rank, v, points);
        text += CoveringLine(points, separator, mapping);
        text += "\r\n";
    }
    return text;
}

std::string CompressedCovering(std::span<const int32_t> ranks, int v, int k) {
    CheckParameters(v, k);
    // The count must fit the header's 32-bit field.
    if (ranks.size() > static_cast<size_t>(MaxInt32))
        throw ECorvinaError("Too many blocks for a compressed covering file.");
    const int32_t possible = Binomial(v, k);
    std::string out = CompressedHeaderBytes(v, k, static_cast<int32_t>(ranks.size()));
    for (const int32_t rank : ranks) {
        // Every rank must lie in 0..C(v,k)-1, the range ReadCompressed accepts back.
        if (rank < 0 || rank >= possible)
            throw ECorvinaError(
                FormatText("Invalid block rank %d for v = %d, k = %d.", rank, v, k));
        AppendInt32LE(out, rank);
    }
    return out;
}

TCoveringFileWriter::TCoveringFileWriter(const std::string& fileName, bool compressed, int v, int k,
                                         int32_t blockCount, const std::string& separator,
                                         const TShortIntArray& myNumbers)
    : Compressed(compressed), V(v), K(k), Expected(blockCount), Separator(separator) {
    CheckParameters(v, k);
    if (blockCount < 0) throw ECorvinaError(FormatText("Invalid block count %d.", blockCount));
    Possible = Binomial(v, k);
    Mapping = MyNumbersMapping(myNumbers, v);
    Points.assign(static_cast<size_t>(k), 0);
    Out = std::make_unique<TAtomicFileWriter>(fileName);
    // The header carries blockCount up front, which is why WriteRank and Commit hold compressed
    // output to exactly that many ranks.
    if (Compressed) Buffer = CompressedHeaderBytes(v, k, blockCount);
}

TCoveringFileWriter::~TCoveringFileWriter() = default;

void TCoveringFileWriter::Flush() {
    Out->Write(Buffer);
    Buffer.clear();
}

void TCoveringFileWriter::WriteRank(int32_t rank) {
    // Compressed output refuses ranks beyond the count already written in the header.
    if (Compressed && Written >= Expected)
        throw ECorvinaError("More blocks written than the compressed file's header gives.");
    if (rank < 0 || rank >= Possible)
        throw ECorvinaError(FormatText("Invalid block rank %d for v = %d, k = %d.", rank, V, K));
    if (Compressed) {
        AppendInt32LE(Buffer, rank);
    } else {
        RankToPoints(rank, V, Points);
        Buffer += CoveringLine(Points, Separator, Mapping);
        Buffer += "\r\n";
    }
    ++Written;
    // The buffer is written out once it reaches 64 KiB, and the rest is written by Commit.
    if (Buffer.size() >= 64 * 1024) Flush();
}

void TCoveringFileWriter::Commit() {
    // If this check throws, nothing more is flushed and Out is never committed.
    if (Compressed && Written != Expected)
        throw ECorvinaError(
            FormatText("%lld blocks written, the compressed file's header gives %d.",
                       static_cast<long long>(Written), Expected));
    Flush();
    Out->Commit();
}

void SaveCoveringText(const std::string& fileName, std::span<const int32_t> ranks, int v, int k,
                      const std::string& separator, const TShortIntArray& myNumbers) {
    // The whole text is built in memory before WriteFileAtomically receives it, so an invalid rank
    // stops the save before anything is written.
    WriteFileAtomically(fileName, CoveringText(ranks, v, k, separator, myNumbers));
}

void SaveCompressedCovering(const std::string& fileName, std::span<const int32_t> ranks, int v,
                            int k) {
    // Built fully in memory, so an invalid rank or parameter throws before any write.
    WriteFileAtomically(fileName, CompressedCovering(ranks, v, k));
}

} // namespace corvina
