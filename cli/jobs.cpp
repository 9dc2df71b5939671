#include "cli/jobs.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/answer.h"
#include "cli/input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "solver/threads.h"

namespace sudoku::cli {
namespace {

// Lines go to the workers in batches, so that a puzzle of a few microseconds does not pay for a
// hand-over of its own; a batch is closed early when the input has nothing more at hand.
constexpr std::size_t kBatchLines = 32;
constexpr std::size_t kBatchBytes = 64 * 1024;
// Chunks of output a batch may hold before its worker waits for the writer.
constexpr std::size_t kMaxPieces = 4;

// A pipe whose read end wakes the reader blocked in poll when the program is done.
class TWakePipe {
 public:
  TWakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Never 0, 1 or 2: with standard output closed, the report must not go into this pipe.
    for (int& fd : fds) {
      if (fd <= 2) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        fd = moved;
      }
    }
    read_ = fds[0];
    write_ = fds[1];
  }
  ~TWakePipe() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  TWakePipe(const TWakePipe&) = delete;
  TWakePipe& operator=(const TWakePipe&) = delete;

  int ReadEnd() const { return read_; }
  void Wake() {
    const char byte = 1;
    if (write_ >= 0 && ::write(write_, &byte, 1) < 0) {
      // Full already: the reader is woken anyway.
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// A stretch of one batch's answer: bytes for standard output, or a line for standard error.
struct TPiece {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string message;
  int status = kExitOk;
};

struct TBatch {
  enum class TState { Waiting, Running, Done };

  struct TEntry {
    std::size_t offset;  // in text: the line, or the message of a file that cannot be read
    std::size_t size;
    std::size_t source;
    long number;
    bool tooLong;
    bool unreadable;
  };

  void Reset() {
    text.clear();
    entries.clear();
    alone = false;
    state = TState::Waiting;
    cut = false;
    pieces.clear();
  }

  std::string text;
  std::vector<TEntry> entries;
  // Handed out with no other batch in flight, at the end of the input or before the reader waits.
  bool alone = false;
  // Guarded by the pipeline's mutex.
  TState state = TState::Waiting;
  bool cut = false;  // done, but the stop ended a search of it or left lines of it unanswered
  std::deque<TPiece> pieces;
};

// The main thread reads the input into batches; the workers answer them, each batch into its
// own queue of pieces; the writer thread writes the pieces of the oldest batch and moves on to
// the next once that batch is answered. The batches read ahead are bounded, and so is each
// batch's queue: the worker of a batch that is not being written yet waits when its queue is
// full. Only the main thread takes SIGINT, so that a blocked read or open returns at once, as
// with one thread. On a stop no line is started any more, and the output ends as one thread's
// would: every line answered before the first one the stop found unanswered, and that one's
// stopped report when its search had begun.
class TPipeline final : public TInput::THandler {
 public:
  TPipeline(const TCliOptions& options, TStreams io, std::atomic<bool>& stop, int jobs)
      : o_(options),
        io_(io),
        stop_(stop),
        jobs_(jobs),
        window_(4 * static_cast<std::size_t>(jobs)),
        input_(options, io.in, stop, wake_.ReadEnd()),
        writer_(io.out, &stop),
        filling_(std::make_unique<TBatch>()) {}

  // Throws what a thread threw (out of memory, say), or a thread that cannot start, once every
  // thread has ended.
  int Run() {
    try {
      StartThreads();
      input_.Run(*this);
      if (!stop_.load()) Dispatch(true);
      {
        std::lock_guard lock(mutex_);
        inputEnded_.store(true);
      }
      changed_.notify_all();
      threads_.clear();
    } catch (...) {
      Fail(std::current_exception());
      threads_.clear();
    }
    if (failure_) std::rethrow_exception(failure_);
    return ExitStatus(writer_, io_.err, stop_.load(), status_);
  }

  bool OnLine(const TInput::TLine& line) override {
    filling_->entries.push_back(
        {filling_->text.size(), line.text.size(), line.source, line.number, line.tooLong, false});
    filling_->text.append(line.text);
    if (filling_->entries.size() >= kBatchLines || filling_->text.size() >= kBatchBytes) {
      Dispatch();
    }
    return !stop_.load();
  }

  void OnUnreadable(const std::string& message) override {
    filling_->entries.push_back({filling_->text.size(), message.size(), 0, 0, false, true});
    filling_->text.append(message);
  }

  // What is at hand goes to the workers now; more may never come.
  void BeforeWait() override { Dispatch(true); }

 private:
  // Hands a worker's chunks to its batch's queue.
  class TBatchOutput final : public TChunkSink {
   public:
    explicit TBatchOutput(TPipeline& pipeline) : p_(pipeline) {}
    void Start(TBatch& batch) { batch_ = &batch; }

    void Put(TChunk& chunk) override {
      std::unique_lock lock(p_.mutex_);
      p_.changed_.wait(lock, [&] { return p_.finished_ || batch_->pieces.size() < kMaxPieces; });
      if (!p_.finished_) {
        // Allocated first: out of memory leaves no piece half made.
        std::unique_ptr<char[]> fresh = p_.TakeChunk();
        TPiece& piece = batch_->pieces.emplace_back();
        piece.bytes = std::exchange(chunk.bytes, std::move(fresh));
        piece.size = chunk.size;
      }
      chunk.size = 0;
      lock.unlock();
      p_.changed_.notify_all();
    }

    void Message(std::string line, int status) {
      {
        std::lock_guard lock(p_.mutex_);
        TPiece& piece = batch_->pieces.emplace_back();
        piece.message = std::move(line);
        piece.status = status;
      }
      p_.changed_.notify_all();
    }

   private:
    TPipeline& p_;
    TBatch* batch_ = nullptr;
  };

  void StartThreads() {
    // Started with SIGINT blocked, which they inherit.
    struct TMask {
      TMask() {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
      }
      ~TMask() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
      sigset_t previous;
    } mask;
    threads_.reserve(1 + static_cast<std::size_t>(jobs_));
    const auto guarded = [this](void (TPipeline::*body)()) {
      return [this, body] {
        try {
          (this->*body)();
        } catch (...) {
          Fail(std::current_exception());
        }
      };
    };
    threads_.push_back(StartThread(guarded(&TPipeline::Write)));
    for (int k = 0; k < jobs_; ++k) threads_.push_back(StartThread(guarded(&TPipeline::Work)));
  }

  // Ends the run at once: nothing more is written, the searches stop and every thread ends; the
  // first failure is kept for Run.
  void Fail(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      finished_ = true;
    }
    stop_.store(true);
    changed_.notify_all();
    wake_.Wake();
  }

  // Under the lock.
  std::unique_ptr<char[]> TakeChunk() {
    if (spareChunks_.empty()) return std::make_unique_for_overwrite<char[]>(TChunk::kBytes);
    std::unique_ptr<char[]> chunk = std::move(spareChunks_.back());
    spareChunks_.pop_back();
    return chunk;
  }

  // The reader's batch goes to the workers, once the window has room for it. pause: nothing more
  // is at hand, for now or for good.
  void Dispatch(bool pause = false) {
    if (filling_->entries.empty()) return;
    std::unique_ptr<TBatch> next;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return finished_ || batches_.size() < window_; });
      if (finished_) {
        filling_->Reset();
        return;
      }
      filling_->alone = pause && batches_.empty();
      batches_.push_back(std::move(filling_));
      if (!spareBatches_.empty()) {
        next = std::move(spareBatches_.back());
        spareBatches_.pop_back();
      }
    }
    changed_.notify_all();
    filling_ = next != nullptr ? std::move(next) : std::make_unique<TBatch>();
  }

  void Work() {
    TAnswer answer(o_, stop_);
    TBatchOutput output(*this);
    TStreamReport report(o_.encoding, output, writer_.IsTerminal());
    std::string refused;
    while (true) {
      TBatch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return finished_ || stop_.load() || inputEnded_ || started_ < batches_.size();
        });
        // After a stop no puzzle is started.
        if (finished_ || stop_.load() || started_ == batches_.size()) break;
        batch = batches_[started_++].get();
        batch->state = TBatch::TState::Running;
      }
      output.Start(*batch);
      bool cut = false;
      for (const TBatch::TEntry& entry : batch->entries) {
        if (stop_.load()) {
          cut = true;
          break;
        }
        const std::string_view text(batch->text.data() + entry.offset, entry.size);
        if (entry.unreadable) {
          report.Flush();
          output.Message(ErrorLine("", text), kExitUsage);
        } else if (!answer.Answer(text, entry.tooLong, report, refused, SearchThreads(*batch))) {
          report.Flush();
          output.Message(ErrorLine(input_.Where(entry.source, entry.number), refused),
                         kExitRefused);
        }
        if (answer.Stopped()) {
          cut = true;
          break;
        }
      }
      report.Flush();
      {
        std::lock_guard lock(mutex_);
        batch->state = TBatch::TState::Done;
        batch->cut = cut;
      }
      changed_.notify_all();
    }
    changed_.notify_all();
  }

  // Threads for the next search of a worker's batch. A batch that was handed out alone (a single
  // puzzle above all) has them all. Once the input has ended, a worker that finds no batch left
  // to answer ends, and its processor goes to the searches still running. So the threads busy
  // stay about jobs_; only input that comes while a batch alone still searches adds to them.
  int SearchThreads(const TBatch& batch) {
    if (batch.alone) return jobs_;
    if (!inputEnded_.load(std::memory_order_relaxed)) return 1;
    std::lock_guard lock(mutex_);
    std::size_t running = 0;
    for (const auto& b : batches_) running += b->state == TBatch::TState::Running;
    const std::size_t busy = running + (batches_.size() - started_);
    return busy < static_cast<std::size_t>(jobs_) ? 1 + jobs_ - static_cast<int>(busy) : 1;
  }

  void Write() {
    std::unique_lock lock(mutex_);
    while (true) {
      // A stop comes from a signal handler, which cannot notify: look at it now and then.
      changed_.wait_for(lock, std::chrono::milliseconds(50), [&] {
        if (finished_) return true;
        if (batches_.empty()) return inputEnded_ || stop_.load();
        const TBatch& head = *batches_.front();
        return !head.pieces.empty() || head.state == TBatch::TState::Done ||
               (head.state == TBatch::TState::Waiting && stop_.load());
      });
      if (finished_) break;  // a thread failed
      if (batches_.empty()) {
        if (inputEnded_ || stop_.load()) break;
        continue;
      }
      TBatch& head = *batches_.front();
      if (!head.pieces.empty()) {
        TPiece piece = std::move(head.pieces.front());
        head.pieces.pop_front();
        lock.unlock();
        changed_.notify_all();
        if (piece.bytes != nullptr) {
          writer_.Write(std::string_view(piece.bytes.get(), piece.size));
        } else {
          std::fwrite(piece.message.data(), 1, piece.message.size(), io_.err);
          std::fflush(io_.err);
        }
        lock.lock();
        status_ = std::max(status_, piece.status);
        if (piece.bytes != nullptr && spareChunks_.size() < window_ * kMaxPieces) {
          spareChunks_.push_back(std::move(piece.bytes));
        }
        continue;
      }
      if (head.state == TBatch::TState::Done) {
        std::unique_ptr<TBatch> done = std::move(batches_.front());
        batches_.pop_front();
        --started_;
        const bool cut = done->cut;
        done->Reset();
        if (spareBatches_.size() < window_) spareBatches_.push_back(std::move(done));
        changed_.notify_all();
        // The stop came during this batch; the batches after it were answered further only by
        // chance, and are not written.
        if (cut) break;
        continue;
      }
      // Not answered yet: after a stop it never will be.
      if (head.state == TBatch::TState::Waiting && stop_.load()) break;
    }
    finished_ = true;
    lock.unlock();
    changed_.notify_all();
    wake_.Wake();
  }

  const TCliOptions& o_;
  TStreams io_;
  std::atomic<bool>& stop_;
  const int jobs_;
  const std::size_t window_;  // batches read ahead
  TWakePipe wake_;
  TInput input_;
  TStreamWriter writer_;             // the writer thread's, once the threads run
  std::unique_ptr<TBatch> filling_;  // the reader's

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::deque<std::unique_ptr<TBatch>> batches_;  // in input order; the first is being written
  std::size_t started_ = 0;                      // the first ones, taken by a worker
  std::atomic<bool> inputEnded_{false};          // also read without the lock
  bool finished_ = false;                        // nothing more is written
  int status_ = kExitOk;
  std::vector<std::unique_ptr<char[]>> spareChunks_;
  std::vector<std::unique_ptr<TBatch>> spareBatches_;
  std::exception_ptr failure_;  // the first a thread threw

  // Joined by Run however it ends; last, so that nothing they use goes before them.
  std::vector<std::jthread> threads_;
};

}  // namespace

int RunJobs(const TCliOptions& options, TStreams io, std::atomic<bool>& stop, int jobs) {
  return TPipeline(options, io, stop, jobs).Run();
}

}  // namespace sudoku::cli
