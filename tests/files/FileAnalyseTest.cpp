/*
 * Checks how coverings are read, renumbered, written and validated. TFileAnalyseClass::Analyse
 * takes covering lines from clipboard text or a file, or blocks from a compressed .cvc file. It
 * keeps the lines as read and maps the points used onto 1..PointCount, reporting source errors in
 * ErrorText and line failures only in FailReason. The writers CoveringText, CompressedCovering,
 * SaveCoveringText, SaveCompressedCovering and TCoveringFileWriter are checked against this reader
 * and ReadCompressedHeader through round trips. Failed writes must leave earlier files in place. A
 * seeded random run feeds arbitrary text and bytes to these readers, to TFileLoader and to
 * TIniFile.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/nCkU.h"
#include "files/FileAnalyseU.h"
#include "files/FileIOU.h"
#include "files/FileLoaderU.h"
#include "files/FilesTestUtil.h"
#include "files/IniFileU.h"

using namespace corvina;
using namespace corvina::testing;

namespace {

// Writes the value low byte first. The cast to uint32_t gives negatives their two's complement
// bytes, so -1 becomes four 0xFF bytes.
std::string Int32LE(int32_t value) {
    std::string out(4, '\0');
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// The layout is a 4-byte magic, then v, k and the block count, then one 32-bit rank per block. The
// magic starts with a NUL, so its length is given explicitly.
std::string CvcBytes(int32_t v, int32_t k, int32_t count, const std::vector<int32_t>& ranks) {
    std::string out("\0CVC", 4);
    out += Int32LE(v) + Int32LE(k) + Int32LE(count);
    for (int32_t r : ranks) out += Int32LE(r);
    return out;
}

std::vector<TShortIntArray> MappedBlocks(const TFileAnalyseClass& a) {
    std::vector<TShortIntArray> blocks;
    for (int i = 1; i <= a.LineCount(); ++i) {
        TShortIntArray points;
        EXPECT_TRUE(a.GetMappedBlock(i, points)) << i;
        blocks.push_back(points);
    }
    return blocks;
}

std::vector<int32_t> MappedRanks(const TFileAnalyseClass& a) {
    std::vector<int32_t> ranks;
    // Ranks over PointCount, so the ranks describe the renumbered points.
    for (const auto& b : MappedBlocks(a)) ranks.push_back(BlockRank(b, a.PointCount));
    return ranks;
}

// Returns each line's text as read, from 1 to LineCount().
std::vector<std::string> AllLines(const TFileAnalyseClass& a) {
    std::vector<std::string> lines;
    for (int i = 1; i <= a.LineCount(); ++i) lines.push_back(a.GetLine(i));
    return lines;
}

} // namespace

TEST(CoveringAnalysis, LinesAsRead) {
    const TShortIntArray oneToSix{1, 2, 3, 4, 5, 6};
    struct Case {
        std::string line;
        bool valid;
    } cases[] = {
        {"1 2 3 4 5 6", true},
        {"01,02,03,04,05,06", true},
        {"1-2-3-4-5-6", true},
        {"6 5 4 3 2 1", true},
        {"+1\t-2 .3 x4 #5 (6)", true},
        {"7 7 12 19 25 31", false}, // point 7 twice
        {"0 5 9 12 18 22", false},  // point 0
        {"100 5 9 12 18 22", false},
        {"300 5 9 12 18 22", false},              // not read as the signed byte 44
        {"200 5 9 12 18 22", false},              // nor as -56
        {"99999999999999 5 9 12 18 22", false},   // too long for 32 bits
        {"1 2 3 4 5 6 7 8 9 10 11 12 13", false}, // more than a block can hold
    };
    // Any non-digit characters separate numbers, leading zeros and order do not matter, and each
    // line must hold distinct points from 1 to 99.
    for (const auto& c : cases) {
        TFileAnalyseClass a;
        EXPECT_EQ(a.Analyse(SourceClipboard, "", false, c.line), c.valid) << c.line;
        // A rejected line is reported only in FailReason.
        EXPECT_TRUE(a.ErrorText.empty()) << c.line; // line failures are silent
        if (c.valid) {
            EXPECT_EQ(AllLines(a), std::vector<std::string>{c.line}); // kept as read
            EXPECT_EQ(MappedBlocks(a), std::vector<TShortIntArray>{oneToSix}) << c.line;
            EXPECT_EQ(a.BlockSize, 6);
            EXPECT_EQ(a.HighestPoint, 6);
        } else {
            EXPECT_EQ(a.LineCount(), 0) << c.line;
            EXPECT_FALSE(a.FailReason.empty()) << c.line;
        }
    }

    // Lines without digits are skipped wherever they stand.
    for (const std::string skipped : {"", "   ", "words only, no digits"}) {
        TFileAnalyseClass a;
        // The blank or digitless lines before and after the block are dropped, and only "1 2 3" is
        // kept.
        EXPECT_TRUE(a.Analyse(SourceClipboard, "", false, skipped + "\r\n1 2 3\r\n" + skipped));
        EXPECT_EQ(AllLines(a), std::vector<std::string>{"1 2 3"});
    }
    TFileAnalyseClass twelve;
    // Twelve numbers are accepted, while thirteen were rejected above.
    EXPECT_TRUE(twelve.Analyse(SourceClipboard, "", false, "1 2 3 4 5 6 7 8 9 10 11 12"));
    EXPECT_EQ(twelve.BlockSize, 12);
}

TEST(CoveringAnalysis, HeadingWithNumbersEndsTheReading) {
    TFileAnalyseClass a;
    EXPECT_FALSE(a.Analyse(SourceClipboard, "", false,
                           "Covering of 20 numbers, 6 per line\r\n"
                           "01 02 03 04 05 06\r\n01 02 03 04 05 07\r\n"));
    EXPECT_EQ(a.BlockSize, 2);
    EXPECT_EQ(AllLines(a), std::vector<std::string>{"Covering of 20 numbers, 6 per line"});
    EXPECT_EQ(a.PointCount, 0);
    EXPECT_TRUE(a.ErrorText.empty());
    EXPECT_EQ(a.FailReason, "Line 2 holds 6 numbers, the first block 2.");
}

TEST(CoveringAnalysis, UsedPointsAreRenumbered) {
    TFileAnalyseClass a;
    // Both lines hold the same four points, and they are renumbered in ascending order: 3 to 1, 8
    // to 2, 17 to 3 and 40 to 4.
    ASSERT_TRUE(a.Analyse(SourceClipboard, "", false, "3 8 17 40\r\n40 17 8 3"));
    EXPECT_EQ(a.PointCount, 4);
    EXPECT_EQ(a.HighestPoint, 40);
    for (int p = 0; p < 100; ++p) {
        const int expected = p == 3 ? 1 : p == 8 ? 2 : p == 17 ? 3 : p == 40 ? 4 : 0;
        EXPECT_EQ(a.PointMap[p], expected) << p;
        EXPECT_EQ(a.UsedPoints[p], expected != 0) << p;
        if (p >= 1) {
            // SelectedFlags is indexed from 0, so point p sits at p - 1.
            EXPECT_EQ(a.SelectedFlags[p - 1], expected != 0 ? 1 : 0) << p;
        }
    }
    EXPECT_EQ(a.SelectedFlags[99], 0);

    // The import's example: five points, two blocks.
    ASSERT_TRUE(a.Analyse(SourceClipboard, "", false, "3 8 17 40\n8 17 22 40\n"));
    EXPECT_EQ(a.PointCount, 5);
    // The used points 3, 8, 17, 22 and 40 become 1..5, so {8,17,22,40} maps to {2,3,4,5}.
    EXPECT_EQ(MappedBlocks(a), (std::vector<TShortIntArray>{{1, 2, 3, 5}, {2, 3, 4, 5}}));

    // A later analysis starts clean: a failure leaves no map of the earlier one.
    EXPECT_FALSE(a.Analyse(SourceClipboard, "", false, "1 2\n1 2 3"));
    EXPECT_EQ(AllLines(a), std::vector<std::string>{"1 2"});
    EXPECT_EQ(a.PointMap[40], 0);
    EXPECT_EQ(a.SelectedFlags[39], 0);
    TShortIntArray points;
    // After a failure no line maps, and lines outside 1..LineCount() read as empty.
    EXPECT_FALSE(a.GetMappedBlock(1, points));
    EXPECT_EQ(a.GetLine(0), "");
    EXPECT_EQ(a.GetLine(2), "");
}

TEST(CoveringAnalysis, SourcesAndTheirErrors) {
    TFileAnalyseClass a;
    // A missing and an empty clipboard give the same message, while digitless text fails with no
    // message.
    EXPECT_FALSE(a.Analyse(SourceClipboard, "", false, std::nullopt));
    EXPECT_EQ(a.ErrorText, "No data in clipboard.");
    EXPECT_FALSE(a.Analyse(SourceClipboard, "", false, std::string()));
    EXPECT_EQ(a.ErrorText, "No data in clipboard.");
    EXPECT_FALSE(a.Analyse(SourceClipboard, "", false, "no numbers here\r\n"));
    EXPECT_TRUE(a.ErrorText.empty());

    TTempDir dir;
    const std::string missing = dir.File("missing.txt");
    for (const bool compressed : {false, true}) {
        // A missing file is reported the same way whether or not it is read as compressed.
        EXPECT_FALSE(a.Analyse(SourceFile, missing, compressed));
        EXPECT_EQ(a.ErrorText, "File " + missing + " not found.");
    }

    // The fixture mixes separators, line ends, a heading without digits and a last
    // line without an end.
    ASSERT_TRUE(a.Analyse(SourceFile, DataFile("covering_fano_mixed_separators.txt"), false));
    EXPECT_EQ(a.Source, SourceFile);
    EXPECT_EQ(AllLines(a), (std::vector<std::string>{"01 02 03", "1,4,5", "06-07-01", "2\t4\t6",
                                                     "5;7;2", "  03 04 07  ", "3/5/6"}));
    EXPECT_EQ(a.PointCount, 7);
    // All seven blocks are ranks of C(7,3) = 35, whatever their separators.
    EXPECT_EQ(MappedRanks(a), (std::vector<int32_t>{0, 9, 14, 20, 23, 27, 28}));

    TFileAnalyseClass c;
    ASSERT_TRUE(c.Analyse(SourceFile, DataFile("covering_fano_v7_k3.cvc"), true));
    EXPECT_TRUE(c.Compressed);
    // The compressed fixture must hold the same blocks. Its lines are written as two-digit points,
    // and rank 28 reads "03 05 06".
    EXPECT_EQ(MappedRanks(c), MappedRanks(a));
    EXPECT_EQ(c.GetLine(7), "03 05 06");
}

TEST(CompressedCovering, LayoutAndReading) {
    // v = 20, k = 6: rank 0, rank 1 and the last rank C(20, 6) - 1 = 38759.
    const std::string bytes = CompressedCovering(std::vector<int32_t>{0, 1, 38759}, 20, 6);
    // There are 16 header bytes and three 4-byte records, 28 bytes in all. v = 20 is 0x14, and
    // 38759 is 0x9767, stored as 67 97.
    EXPECT_EQ(bytes, std::string("\x00"
                                 "CVC\x14\0\0\0\x06\0\0\0\x03\0\0\0"
                                 "\0\0\0\0\x01\0\0\0\x67\x97\0\0",
                                 28));
    TTempDir dir;
    const std::string file = dir.File("c.cvc");
    SaveCompressedCovering(file, std::vector<int32_t>{0, 1}, 20, 6);
    TFileAnalyseClass a;
    ASSERT_TRUE(a.Analyse(SourceFile, file, true));
    // Ranks 0 and 1 use only points 1..7, so PointCount is 7.
    EXPECT_EQ(AllLines(a), (std::vector<std::string>{"01 02 03 04 05 06", "01 02 03 04 05 07"}));
    EXPECT_EQ(a.PointCount, 7);
    EXPECT_EQ(a.BlockSize, 6);

    // Only the header: no blocks, no message.
    WriteAll(file, CvcBytes(20, 6, 0, {}));
    // A header with no records gives no blocks, and the read fails without a message.
    EXPECT_FALSE(a.Analyse(SourceFile, file, true));
    EXPECT_EQ(a.LineCount(), 0);
    EXPECT_TRUE(a.ErrorText.empty());
}

TEST(CompressedCovering, DamagedFilesAreRejectedBeforeDecoding) {
    TTempDir dir;
    const std::string file = dir.File("bad.cvc");
    const std::string truncated = "The compressed covering file " + file + " is truncated.";
    const auto params = [&](int v, int k) {
        return "The compressed covering file " + file +
               " has invalid parameters v = " + std::to_string(v) + ", k = " + std::to_string(k) +
               ".";
    };
    const auto badRank = [&](int rank, int block) {
        return "The compressed covering file " + file + " holds the invalid rank " +
               std::to_string(rank) + " in block " + std::to_string(block) + " (v = 20, k = 6).";
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::string error; // empty: rejected without a message
    } cases[] = {
        {"empty file", "", truncated},
        {"three bytes", std::string("\0CV", 3), truncated},
        {"other magic", std::string("\0CVD", 4) + std::string(12, '\0'), ""},
        {"a text file", "01 02 03 04 05 06\r\n", ""},
        {"half a header", CvcBytes(20, 6, 0, {}).substr(0, 10), truncated},
        {"v above 99", CvcBytes(100, 6, 1, {0}), params(100, 6)},
        {"k above 12", CvcBytes(20, 13, 1, {0}), params(20, 13)},
        {"k zero", CvcBytes(20, 0, 1, {0}), params(20, 0)},
        {"k above v", CvcBytes(5, 6, 1, {0}), params(5, 6)},
        {"negative v", CvcBytes(-20, 6, 1, {0}), params(-20, 6)},
        {"C(v,k) beyond 32 bits", CvcBytes(99, 12, 1, {0}), params(99, 12)},
        {"cut record", CvcBytes(20, 6, 1, {0}) + "\x01\x02", truncated},
        {"rank C(v,k)", CvcBytes(20, 6, 2, {0, 38760}), badRank(38760, 2)},
        {"negative rank", CvcBytes(20, 6, 1, {-1}), badRank(-1, 1)},
    };
    // Each case must fail before any block is decoded. A bad rank in block 2 therefore leaves
    // block 1 unread too, and the block number is counted from 1.
    for (const auto& c : cases) {
        WriteAll(file, c.bytes);
        TFileAnalyseClass a;
        EXPECT_FALSE(a.Analyse(SourceFile, file, true)) << c.what;
        EXPECT_EQ(a.ErrorText, c.error) << c.what;
        EXPECT_FALSE(a.FailReason.empty()) << c.what;
        EXPECT_EQ(a.LineCount(), 0) << c.what; // nothing decoded
    }
}

TEST(CompressedCovering, BlockCountOfTheHeaderIsIgnored) {
    // Files written elsewhere may hold a stale count: the records up to the end of the
    // file count, whatever the header says.
    TTempDir dir;
    const std::string file = dir.File("stale.cvc");
    const std::vector<std::string> two{"01 02 03 04 05 06", "01 02 03 04 05 07"};
    const struct {
        int32_t count;
        std::vector<int32_t> ranks;
        std::vector<std::string> lines;
    } cases[] = {
        {5, {0, 1}, two},  {1, {0, 1}, two},        {0, {0, 1}, two},
        {-1, {0, 1}, two}, {MaxInt32, {0, 1}, two}, {3, {38759}, {"15 16 17 18 19 20"}},
        {2, {}, {}}, // only the header: no blocks, whatever it claims
    };
    for (const auto& c : cases) {
        // The records run from byte 16 to the end of the file, however many the header claims.
        WriteAll(file, CvcBytes(20, 6, c.count, c.ranks));
        TFileAnalyseClass a;
        EXPECT_EQ(a.Analyse(SourceFile, file, true), !c.lines.empty()) << c.count;
        EXPECT_EQ(AllLines(a), c.lines) << c.count;
        EXPECT_EQ(a.ErrorText, "") << c.count;
    }

    // Every reader of the header agrees: v, k and the records from the file's length.
    WriteAll(file, CvcBytes(20, 6, 7, {0, 1, 2}));
    TCompressedHeader header;
    std::string message;
    // StoredCount keeps the header's 7, while Records counts the 3 records present.
    ASSERT_EQ(ReadCompressedHeader(file, header, message), TCompressedHeaderResult::Ok);
    EXPECT_EQ(header.V, 20);
    EXPECT_EQ(header.K, 6);
    EXPECT_EQ(header.StoredCount, 7);
    EXPECT_EQ(header.Records, 3u);
    EXPECT_EQ(message, "");
    const struct {
        std::string bytes;
        TCompressedHeaderResult result;
    } bad[] = {
        {CvcBytes(20, 6, 1, {0}).substr(0, 18), TCompressedHeaderResult::Truncated},
        {CvcBytes(20, 6, 1, {0}).substr(0, 15), TCompressedHeaderResult::Truncated},
        {"XCVC" + CvcBytes(20, 6, 1, {0}).substr(4), TCompressedHeaderResult::NotCompressed},
        {CvcBytes(100, 6, 1, {0}), TCompressedHeaderResult::InvalidParameters},
    };
    for (const auto& b : bad) {
        WriteAll(file, b.bytes);
        EXPECT_EQ(ReadCompressedHeader(file, header, message), b.result) << b.bytes.size();
    }
    // A missing file reads as truncated.
    EXPECT_EQ(ReadCompressedHeader(dir.File("none.cvc"), header, message),
              TCompressedHeaderResult::Truncated);
}

TEST(CoveringText, LinesWithSeparatorAndMyNumbers) {
    const std::vector<int32_t> ranks{0, 1};
    // Points are written as two digits joined by the separator, which may be several bytes long,
    // and each line ends in CRLF.
    EXPECT_EQ(CoveringText(ranks, 20, 6, " "), "01 02 03 04 05 06\r\n01 02 03 04 05 07\r\n");
    EXPECT_EQ(CoveringText(ranks, 20, 6, "\xE2\x80\x95"), "01\xE2\x80\x95"
                                                          "02\xE2\x80\x95"
                                                          "03\xE2\x80\x95"
                                                          "04\xE2\x80\x95"
                                                          "05\xE2\x80\x95"
                                                          "06\r\n"
                                                          "01\xE2\x80\x95"
                                                          "02\xE2\x80\x95"
                                                          "03\xE2\x80\x95"
                                                          "04\xE2\x80\x95"
                                                          "05\xE2\x80\x95"
                                                          "07\r\n");
    // Exactly v selected numbers translate the points (given in any order).
    const TShortIntArray seven{49, 3, 12, 7, 22, 30, 41};
    // The selected numbers are used in ascending order, 3 7 12 22 30 41 49. Rank 0 is {1,2,3},
    // giving 03 07 12, and rank 34, the last of C(7,3), is {5,6,7}, giving 30 41 49.
    EXPECT_EQ(CoveringText(std::vector<int32_t>{0, 34}, 7, 3, "-", seven),
              "03-07-12\r\n30-41-49\r\n");
    // Seven numbers for v = 8 are not v numbers, so the points of rank 34 are written as they are.
    EXPECT_EQ(CoveringText(std::vector<int32_t>{34}, 8, 3, "-", seven), "02-06-08\r\n");
    EXPECT_EQ(CoveringText({}, 7, 3, "-"), "");

    // Point p takes the p-th number: point 1 gives 5 and point 3 gives 120. Point 4 has no number
    // and raises.
    EXPECT_EQ(CoveringLine(TShortIntArray{1, 3}, ",", TShortIntArray{5, 99, 120}), "05,120");
    EXPECT_THROW(CoveringLine(TShortIntArray{1, 4}, ",", TShortIntArray{5, 99, 120}),
                 ECorvinaError);
    // Ranks outside 0..C(v,k) - 1, v above 99 and k above 12 all raise when writing.
    EXPECT_THROW(CoveringText(std::vector<int32_t>{35}, 7, 3, " "), ECorvinaError);
    EXPECT_THROW(CoveringText(std::vector<int32_t>{-1}, 7, 3, " "), ECorvinaError);
    EXPECT_THROW(CoveringText(ranks, 100, 6, " "), ECorvinaError);
    EXPECT_THROW(CompressedCovering(std::vector<int32_t>{38760}, 20, 6), ECorvinaError);
    EXPECT_THROW(CompressedCovering(ranks, 20, 13), ECorvinaError);
}

TEST(CoveringFiles, TextAndCompressedRoundTrip) {
    // Every point of 1..12 is used, so the renumbering keeps the points.
    std::vector<int32_t> ranks;
    // Stepping by 37 below C(12,5) = 792, with the last rank added, makes every point from 1 to 12
    // appear, so renumbering leaves the ranks unchanged.
    for (int32_t r = 0; r < Binomial(12, 5); r += 37) ranks.push_back(r);
    ranks.push_back(Binomial(12, 5) - 1);
    TTempDir dir;
    const std::string text = dir.File("c.txt");
    const std::string cvc = dir.File("c.cvc");

    SaveCoveringText(text, ranks, 12, 5, "\xE2\x80\x95");
    TFileAnalyseClass a;
    ASSERT_TRUE(a.Analyse(SourceFile, text, false));
    ASSERT_EQ(a.PointCount, 12);
    EXPECT_EQ(MappedRanks(a), ranks);

    // A compressed file written from the mapped ranks must have the same bytes as one built from
    // the original ranks.
    SaveCompressedCovering(cvc, MappedRanks(a), a.PointCount, a.BlockSize);
    TFileAnalyseClass b;
    ASSERT_TRUE(b.Analyse(SourceFile, cvc, true));
    EXPECT_EQ(MappedRanks(b), ranks);
    EXPECT_EQ(ReadAll(cvc), CompressedCovering(ranks, 12, 5));

    // With "My numbers" the text holds the lottery numbers; reading it back finds
    // them as the used points and renumbers them to the same blocks.
    const TShortIntArray myNumbers{2, 5, 11, 17, 23, 29, 31, 37, 41, 43, 47, 49};
    // The numbers given are in ascending order, so renumbering the twelve numbers found back to
    // 1..12 gives the same ranks.
    SaveCoveringText(text, ranks, 12, 5, " ", myNumbers);
    ASSERT_TRUE(a.Analyse(SourceFile, text, false));
    EXPECT_EQ(a.HighestPoint, 49);
    EXPECT_EQ(a.PointCount, 12);
    for (int8_t n : myNumbers) EXPECT_EQ(a.SelectedFlags[n - 1], 1);
    EXPECT_EQ(MappedRanks(a), ranks);
}

TEST(CoveringFiles, StreamingWriterAndFailedWrites) {
    const std::vector<int32_t> ranks{3, 1, 4, 1, 5};
    TTempDir dir;
    const std::string text = dir.File("w.txt");
    const std::string cvc = dir.File("w.cvc");
    {
        // A text writer is given 0 as its count, and repeated ranks are written as given.
        TCoveringFileWriter w(text, false, 10, 3, 0, "-");
        for (int32_t r : ranks) w.WriteRank(r);
        w.Commit();
    }
    EXPECT_EQ(ReadAll(text), CoveringText(ranks, 10, 3, "-"));
    {
        TCoveringFileWriter w(cvc, true, 10, 3, static_cast<int32_t>(ranks.size()));
        for (int32_t r : ranks) w.WriteRank(r);
        // The compressed writer accepts exactly the count given to it, here 5 ranks.
        EXPECT_THROW(w.WriteRank(0), ECorvinaError); // beyond the header's count
        w.Commit();
    }
    EXPECT_EQ(ReadAll(cvc), CompressedCovering(ranks, 10, 3));

    // Nothing reaches the target unless the whole covering was written.
    const std::string before = ReadAll(cvc);
    {
        TCoveringFileWriter w(cvc, true, 10, 3, 5);
        w.WriteRank(0);
        // Committing fewer ranks than the count raises, and the existing target stays as it was.
        EXPECT_THROW(w.Commit(), ECorvinaError);
    }
    {
        TCoveringFileWriter w(cvc, true, 10, 3, 1);
        // 120 is C(10,3), one past the last rank.
        EXPECT_THROW(w.WriteRank(120), ECorvinaError);
    }
    EXPECT_EQ(ReadAll(cvc), before);
    const std::vector<std::string> both{"w.cvc", "w.txt"};
    // The failed writes left no temporary files in the folder.
    EXPECT_EQ(FolderNames(dir.Path), both); // no temporary left

    // The disk fills up while writing: the previous files stay, the temporaries go.
    const std::string oldText = ReadAll(text);
    // The 8-byte file size limit makes the write raise part way through, and the old text must
    // remain.
    EXPECT_EQ(SaveWithFileSizeLimit(8, [&] { SaveCoveringText(text, ranks, 10, 3, " "); }),
              TSaveOutcome::Raised);
    EXPECT_EQ(SaveWithFileSizeLimit(8,
                                    [&] {
                                        TCoveringFileWriter w(text, false, 10, 3, 0);
                                        for (int32_t r : ranks) w.WriteRank(r);
                                        w.Commit();
                                    }),
              TSaveOutcome::Raised);
    EXPECT_EQ(ReadAll(text), oldText);
    EXPECT_EQ(SaveWithFileSizeLimit(8, [&] { SaveCompressedCovering(cvc, ranks, 10, 3); }),
              TSaveOutcome::Raised);
    EXPECT_EQ(ReadAll(cvc), before);
    EXPECT_EQ(FolderNames(dir.Path), both);

    // The target itself is a folder: the rename fails and the temporary file goes.
    const std::string folder = dir.File("folder.txt");
    // The target is a folder, so replacing it fails.
    fs::create_directory(folder);
    EXPECT_THROW(SaveCoveringText(folder, ranks, 10, 3, " "), ECorvinaError);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(FolderNames(dir.Path), (std::vector<std::string>{"folder.txt", "w.cvc", "w.txt"}));
}

TEST(CoveringAnalysis, ArbitraryInputNeverBreaksTheReaders) {
    // Lines of three numbers with random separators, some numbers out of range, some
    // noise bytes; and compressed files with random ranks or random bytes. Whatever is
    // accepted must be a proper covering.
    std::mt19937 random(20240611);
    const std::string separators[] = {" ", ",", "-", "\t", "\xE2\x80\x95", "x", "\xFF"};
    const std::string lineEnds[] = {"\r\n", "\n", "\r"};
    TTempDir dir;
    const std::string file = dir.File("random.cvc");
    int validTexts = 0, validCompressed = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int lines = static_cast<int>(random() % 6);
        for (int l = 0; l < lines; ++l) {
            // Seven lines in eight get three numbers, and the rest get 0 to 13.
            const int count = random() % 8 ? 3 : static_cast<int>(random() % 14);
            for (int i = 0; i < count; ++i) {
                if (i) text += separators[random() % std::size(separators)];
                // Nine numbers in ten fall in 1..9, and the rest in 0..399, which also produces
                // out-of-range points.
                text += std::to_string(random() % 10 ? 1 + random() % 9 : random() % 400);
            }
            if (random() % 10 == 0) text += static_cast<char>(random());
            text += lineEnds[random() % std::size(lineEnds)];
        }
        std::vector<int32_t> ranks(random() % 5);
        // Nine ranks in ten lie below C(10,3) = 120; the rest are any 32-bit value, negatives
        // included.
        for (int32_t& r : ranks)
            r = static_cast<int32_t>(random() % 10 ? random() % 120 : random());
        std::string bytes = CvcBytes(10, 3, static_cast<int32_t>(ranks.size()), ranks);
        // One file in four is cut to a random length, down to empty, and one in four gets a random
        // byte overwritten.
        if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
        if (!bytes.empty() && random() % 4 == 0)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        WriteAll(file, bytes);

        TFileAnalyseClass a;
        for (const bool compressed : {false, true}) {
            const bool valid = compressed ? a.Analyse(SourceFile, file, true)
                                          : a.Analyse(SourceClipboard, "", false, text);
            if (!valid) continue;
            ++(compressed ? validCompressed : validTexts);
            ASSERT_GE(a.BlockSize, 1);
            ASSERT_LE(a.BlockSize, 12);
            // An accepted covering must hold blocks of its size with strictly ascending points in
            // 1..PointCount.
            for (const auto& block : MappedBlocks(a)) {
                ASSERT_EQ(static_cast<int>(block.size()), a.BlockSize);
                for (size_t i = 0; i < block.size(); ++i) {
                    EXPECT_GE(block[i], 1);
                    EXPECT_LE(block[i], a.PointCount);
                    if (i > 0) {
                        EXPECT_LT(block[i - 1], block[i]);
                    }
                }
            }
        }
        // The loader may reject the text by raising, but any draw it does accept must hold numbers
        // in 0..99.
        try {
            TFileLoader loader(SourceClipboard, "", text);
            for (int i = 1; i <= loader.DrawCount(); ++i)
                for (int8_t n : loader.GetDraw(i)) ASSERT_TRUE(n >= 0 && n <= 99);
        } catch (const ECorvinaError&) {
        }
        TIniFile ini;
        ini.LoadFromText(text + bytes);
        TIniFile again;
        // Writing out again what was parsed from written text must give the same text.
        again.LoadFromText(ini.ToText());
        EXPECT_EQ(again.ToText(), ini.ToText());
    }
    // The inputs reach the checks of accepted coverings, not only the rejections.
    EXPECT_GT(validTexts, 20);
    // More than 20 acceptances of each kind show that the accepted branch is exercised and not
    // only the rejections.
    EXPECT_GT(validCompressed, 20);
}
