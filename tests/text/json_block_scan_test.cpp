#include "text/json_block_scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_trace.h"

namespace velto {
namespace {

using text::json_scan::block_size;

// The first stop byte from `from` on, one byte at a time.
std::size_t reference_stop(std::string_view text, std::size_t from) {
  while (from < text.size() && !text::json_scan::is_stop_byte(static_cast<unsigned char>(text[from]))) ++from;
  return from;
}

TEST(JsonBlockScan, VectorMaskIsTheByteLoopsForEveryByteAtEveryPlace) {
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < block_size; ++at) {
      std::string block(block_size, 'a');
      block[at] = static_cast<char>(byte);
      // A second stop further on, so that the bits of every lane are seen.
      block[(at + 37) % block_size] = '"';
      EXPECT_EQ(text::json_scan::stop_bytes(block.data()), text::json_scan::stop_bytes_portable(block.data()))
          << "byte " << byte << " at " << at;
    }
  }
}

// Texts whose stops lie on both sides of the 16-byte lanes and the 64-byte
// blocks, or far apart.
std::vector<std::string> stop_patterns() {
  std::vector<std::string> texts;
  for (std::size_t at : {0, 1, 15, 16, 17, 31, 32, 47, 48, 62, 63, 64, 65, 127, 128, 129}) {
    std::string text(200, 'x');
    text[at] = '"';
    text[at + 3] = '\\';
    text[at + 7] = '\x1F';
    text[at + 9] = '\xC3';
    texts.push_back(text);
  }
  texts.push_back(std::string(300, 'x'));
  texts.push_back(std::string(150, '"'));
  return texts;
}

// However the piece ends, a scan that goes from each stop to the next, or
// that looks from every position in turn, finds what the byte loop finds.
TEST(JsonBlockScan, FindsEachStopWhereverThePieceEnds) {
  for (const std::string& text : stop_patterns()) {
    for (std::size_t size = 0; size <= text.size(); ++size) {
      const std::string_view piece(text.data(), size);
      const char* end = piece.data() + size;
      text::json_scan::BlockScan scan;
      scan.restart(piece.data());
      for (std::size_t from = 0; from < size;) {
        std::size_t found = static_cast<std::size_t>(scan.next_stop(piece.data() + from, end) - piece.data());
        ASSERT_EQ(found, reference_stop(piece, from)) << "piece of " << size << ", from " << from;
        from = found + 1;
      }
      scan.restart(piece.data());
      for (std::size_t from = 0; from < size; ++from) {
        std::size_t found = static_cast<std::size_t>(scan.next_stop(piece.data() + from, end) - piece.data());
        ASSERT_EQ(found, reference_stop(piece, from)) << "piece of " << size << ", every position, " << from;
      }
    }
  }
}

// What ends or breaks a run of plain text, as written in a document and as
// its reader is told it; no told text for one that makes the document invalid.
struct Mark {
  const char* name;
  std::string written;
  std::string told;
  bool valid = true;
};

const std::vector<Mark>& marks() {
  static const std::vector<Mark> all = {
      {"nothing", "", ""},
      {"escaped_quote", R"(\")", "\""},
      {"escaped_backslash", R"(\\)", "\\"},
      {"unicode_escape", R"(\u00e9)", "\xC3\xA9"},
      {"surrogate_pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {"two_bytes", "\xC3\xA9", "\xC3\xA9"},
      {"three_bytes", "\xE6\x9D\xB1", "\xE6\x9D\xB1"},
      {"four_bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"letters_in_a_row", "\xCE\x91\xCE\xB2\xE6\x9D\xB1", "\xCE\x91\xCE\xB2\xE6\x9D\xB1"},
      {"delete", "\x7F", "\x7F"},
      {"control", "\x1F", "", false},
      {"tab", "\t", "", false},
      {"stray_continuation", "\x80", "", false},
      {"cut_sequence", "\xE6\x9D", "", false},
      {"overlong", "\xC0\xAF", "", false},
  };
  return all;
}

// A string whose mark begins `before` bytes into it, inside a list of
// members: the mark falls on each side of every 16- and 64-byte boundary
// as `before` grows, wherever the scan's block began.
struct Document {
  std::string text;
  std::string trace;
};

Document document_with(const Mark& mark, std::size_t ahead, std::size_t before) {
  const std::string lead(ahead, 'l'), plain(before, 'p');
  Document document;
  document.text = R"([{"id":")" + lead + R"(","name":")" + plain + mark.written + R"(q","k":"v"},")" + plain +
                  mark.written + R"("])";
  document.trace = "[ { name<id> text<" + lead + "> name<name> text<" + plain + mark.told + "q> name<k> text<v> } text<" +
                   plain + mark.told + "> ] ";
  return document;
}

TEST(JsonBlockScan, ParserReadsMarksAcrossBlocksAndPiecesAlike) {
  for (const Mark& mark : marks()) {
    for (std::size_t ahead : {0, 21}) {
      for (std::size_t before = 0; before <= block_size + 2; ++before) {
        const Document document = document_with(mark, ahead, before);
        const std::string context = std::string(mark.name) + ", " + std::to_string(ahead) + " ahead, " +
                                    std::to_string(before) + " before";
        const test::Reading whole = test::read_in_pieces(document.text, {});
        ASSERT_EQ(whole.valid, mark.valid) << context;
        if (mark.valid) {
          ASSERT_EQ(whole.trace, document.trace) << context;
        }
        std::vector<std::size_t> every_byte;
        for (std::size_t cut = 1; cut < document.text.size(); ++cut) every_byte.push_back(cut);
        const test::Reading bytes = test::read_in_pieces(document.text, every_byte);
        ASSERT_EQ(bytes.valid, mark.valid) << context << ", byte by byte";
        if (mark.valid) {
          ASSERT_EQ(bytes.trace, document.trace) << context << ", byte by byte";
        }
        for (std::size_t cut = 1; cut < document.text.size(); ++cut) {
          const test::Reading halves = test::read_in_pieces(document.text, {cut});
          ASSERT_EQ(halves.valid, mark.valid) << context << ", cut at " << cut;
          if (mark.valid) {
            ASSERT_EQ(halves.trace, document.trace) << context << ", cut at " << cut;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace velto
