#include "cli/output.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "run/texts.h"

namespace sudoku::cli {
namespace {

// The most a solution block of digits takes: the head, a 64-bit number, " :\n", nine rows, and
// the slack of the fixed-size copies.
constexpr std::size_t kMaxBlock = 24 + 24 + 4 + 9 * 18;

#if defined(__SSE2__)

// Every value in 0..9.
bool AllDigits(const TBoard& board) {
  const __m128i nine = _mm_set1_epi8(9);
  __m128i over = _mm_setzero_si128();
  for (std::size_t k = 0; k + 16 <= board.size(); k += 16) {
    const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&board[k]));
    over = _mm_or_si128(over, _mm_subs_epu8(cells, nine));  // nonzero above 9 (or negative)
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF &&
         static_cast<std::uint8_t>(board[80]) <= 9;
}

// A grid row line of digits and its newline: 18 bytes.
char* PutRow(const std::int8_t* row, char* out) {
  const __m128i cells = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row));
  const __m128i digits = _mm_add_epi8(cells, _mm_set1_epi8('0'));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(digits, _mm_set1_epi8(' ')));
  out[16] = static_cast<char>('0' + row[8]);
  out[17] = '\n';
  return out + 18;
}

#else

static_assert(std::endian::native == std::endian::little, "rows are put together in 64-bit words");

// Four cell values 0..9, one per byte, as "d d d d " (eight bytes).
std::uint64_t Spread(std::uint32_t four) {
  std::uint64_t x = four;
  x = (x | x << 16) & 0x0000FFFF0000FFFFu;
  x = (x | x << 8) & 0x00FF00FF00FF00FFu;
  return x + 0x2030203020302030u;
}

// Every value in 0..9, eight at a time: adding 0x76 carries a byte past 0x7F exactly when it is
// more than 9, and a negative value has its top bit set already.
bool AllDigits(const TBoard& board) {
  std::uint64_t over = 0;
  std::size_t k = 0;
  for (; k + 8 <= board.size(); k += 8) {
    std::uint64_t x;
    std::memcpy(&x, &board[k], sizeof x);
    over |= x | (x + 0x7676767676767676u);
  }
  for (; k < board.size(); ++k) over |= static_cast<std::uint8_t>(board[k]) > 9 ? 0x80u : 0u;
  return (over & 0x8080808080808080u) == 0;
}

// A grid row line of digits and its newline: 18 bytes.
char* PutRow(const std::int8_t* row, char* out) {
  std::uint32_t low, high;
  std::memcpy(&low, row, sizeof low);
  std::memcpy(&high, row + 4, sizeof high);
  const std::uint64_t first = Spread(low), second = Spread(high);
  std::memcpy(out, &first, sizeof first);
  std::memcpy(out + 8, &second, sizeof second);
  out[16] = static_cast<char>('0' + row[8]);
  out[17] = '\n';
  return out + 18;
}

#endif

char* PutText(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

TStreamWriter::TStreamWriter(std::FILE* out, std::atomic<bool>* stopOnFailure)
    : out_(out),
      fd_(fileno(out)),
      terminal_(fd_ >= 0 && isatty(fd_)),
      stopOnFailure_(stopOnFailure) {
  // Whatever stdio holds for the stream goes first.
  errno = 0;
  if (fd_ >= 0 && std::fflush(out_) != 0) Fail(errno != 0 ? errno : EIO);
}

void TStreamWriter::Put(TChunk& chunk) {
  Write(std::string_view(chunk.bytes.get(), chunk.size));
  chunk.size = 0;
}

void TStreamWriter::Write(std::string_view bytes) {
  if (Failed() || bytes.empty()) return;
  if (fd_ < 0) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() ||
        std::fflush(out_) != 0) {
      Fail(errno != 0 ? errno : EIO);
    }
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      // Ctrl+C while the reader is slow: the lines still go out, and the search ends by the
      // flag that the handler raised.
      continue;
    } else {
      Fail(n < 0 ? errno : EIO);
      return;
    }
  }
}

void TStreamWriter::Fail(int error) {
  error_ = error;
  if (stopOnFailure_ != nullptr) stopOnFailure_->store(true);
}

TStreamReport::TStreamReport(TEncoding encoding, TChunkSink& sink, bool lineByLine)
    : sink_(sink),
      lineByLine_(lineByLine),
      // The table is built before the first report, not in the middle of one.
      utf8_(encoding == TEncoding::Utf8 ? Windows1253().data() : nullptr) {
  std::string head(texts::kSeparator);
  head += '\n';
  if (utf8_ != nullptr) {
    AppendUtf8(head, texts::kSolutionOpen);
  } else {
    head += texts::kSolutionOpen;
  }
  static_assert(sizeof blockHead_ >= 2 + 3 * texts::kSolutionOpen.size());
  std::memcpy(blockHead_, head.data(), head.size());
  blockHeadSize_ = head.size();
}

char* TStreamReport::Reserve(std::size_t n) {
  if (chunk_.size + n > TChunk::kBytes) sink_.Put(chunk_);
  return chunk_.bytes.get() + chunk_.size;
}

void TStreamReport::Commit(char* end) {
  chunk_.size = static_cast<std::size_t>(end - chunk_.bytes.get());
  if (lineByLine_) Flush();
}

void TStreamReport::Add(std::string_view line) {
  // In pieces that fit a chunk even at three bytes a character; report lines are far shorter.
  constexpr std::size_t kPiece = TChunk::kBytes / 4;
  do {
    const std::string_view piece = line.substr(0, kPiece);
    line.remove_prefix(piece.size());
    char* out = Reserve(3 * piece.size() + 1);
    if (utf8_ == nullptr) {
      out = PutText(piece, out);
    } else {
      for (const char ch : piece) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) {
          *out++ = ch;  // ASCII, as it stands
        } else {
          const TCodePageChar& encoded = utf8_[byte];
          std::memcpy(out, encoded.utf8, sizeof encoded.utf8);
          out += encoded.utf8Length;
        }
      }
    }
    if (line.empty()) *out++ = '\n';
    // A terminal gets the line whole.
    chunk_.size = static_cast<std::size_t>(out - chunk_.bytes.get());
  } while (!line.empty());
  if (lineByLine_) Flush();
}

void TStreamReport::AddSolution(const TBoard& solution, std::int64_t number) {
  if (!AllDigits(solution)) {
    TReport::AddSolution(solution, number);
    return;
  }
  char* out = Reserve(kMaxBlock);
  std::memcpy(out, blockHead_, sizeof blockHead_);
  out = PutNumber(number, out + blockHeadSize_);
  std::memcpy(out, " :\n", 4);
  out += 3;
  for (std::size_t row = 0; row < 9; ++row) out = PutRow(&solution[9 * row], out);
  Commit(out);
}

void TStreamReport::WriteRaw(std::string_view text) {
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, TChunk::kBytes);
    text.remove_prefix(piece.size());
    char* out = Reserve(piece.size());
    chunk_.size = static_cast<std::size_t>(PutText(piece, out) - chunk_.bytes.get());
  }
  if (lineByLine_) Flush();
}

void TStreamReport::Flush() {
  if (chunk_.size > 0) sink_.Put(chunk_);
}

char* TStreamReport::PutNumber(std::int64_t number, char* out) {
  if (lastNumber_ >= 0 && number == lastNumber_ + 1) {
    std::size_t i = numberSize_;
    while (i > 0 && number_[i - 1] == '9') number_[--i] = '0';
    if (i > 0) {
      ++number_[i - 1];
    } else {
      std::memmove(number_ + 1, number_, numberSize_++);
      number_[0] = '1';
    }
  } else {
    numberSize_ = static_cast<std::size_t>(
        std::to_chars(number_, number_ + sizeof number_, number).ptr - number_);
  }
  lastNumber_ = number;
  std::memcpy(out, number_, sizeof number_);
  return out + numberSize_;
}

}  // namespace sudoku::cli
