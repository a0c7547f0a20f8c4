#include "batch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "outcome.h"
#include "output.h"

namespace chi2::cli {

namespace {

constexpr std::size_t kChunkLines = 256;  // a chunk's lines stay below malloc's mmap threshold

// A line is read on this thread only as far as its end: its text goes with the chunk, and the
// worker that takes the chunk puts it through the input stage. A line longer than kRawLine goes
// through the input stage here as its characters come, so that no line is ever held whole.
constexpr std::size_t kRawLine = 256;

struct TLine {
    std::optional<TQuestionInput> input;  // none: refused (or, while raw, not read yet)
    std::optional<TOutcome> outcome;      // none: not answered (yet, or cancelled)
    std::string counts;                   // the --stats line
    bool told = false;                    // its reason is on standard error already
    bool raw = false;                     // its text is the chunk's [begin, end), unread
    std::uint32_t begin = 0, end = 0;
};

struct TChunk {
    std::string text;          // the raw lines' text, one after another
    std::vector<TLine> lines;  // room for kChunkLines from the start: adding one never allocates
    bool taken = false;        // a worker has it, or had it and computed it all
    bool done = false;         // every line answered, or left unanswered by a stop
    std::size_t written = 0;   // its first lines that are out
};

std::shared_ptr<TChunk> NewChunk() {
    auto chunk = std::make_shared<TChunk>();
    chunk->lines.reserve(kChunkLines);
    chunk->text.reserve(kChunkLines * 24);  // a usual line's length; longer ones grow it
    return chunk;
}

bool Answered(const TChunk& chunk) {
    return std::all_of(chunk.lines.begin(), chunk.lines.end(),
                       [](const TLine& line) { return line.outcome.has_value(); });
}

// One line being received: its fields fed to the input stage as the characters come.
class TLineParser {
public:
    TLineParser(char separator, const TRequest& request)
        : request_(request), reader_(request, separator) {}

    // Takes one character; true when it ended a line, which Finish() then gives.
    bool Take(char c) {
        if (c == '\n') return true;
        if (pending_cr_) Feed('\r');  // a carriage return inside the line
        pending_cr_ = c == '\r';
        if (!pending_cr_) Feed(c);
        started_ = true;
        return false;
    }
    bool Started() const { return started_; }

    // A fresh start, the memory kept (never allocates).
    void Reset() {
        reader_.Reset();
        in_field_ = pending_cr_ = started_ = false;
    }

    // The input stage for the line received (a carriage return before the newline dropped),
    // and a fresh start for the next. Where memory runs out it changes nothing, so that it can
    // be asked again.
    TLine Finish() {
        TLine line;
        TChecked checked = reader_.Check();
        line.input = std::move(checked.input);
        if (!line.input) {
            line.outcome = Refusal(checked.reason);
            line.counts = "refused";
        }
        Reset();  // the reader keeps the room for its fields for the next line
        return line;
    }

private:
    // Tabs and blanks separate the fields; runs of them, and those at either end, count once.
    void Feed(char c) {
        if (c == '\t' || c == ' ') {
            in_field_ = false;
            return;
        }
        if (!in_field_) {
            reader_.StartOperand();
            in_field_ = true;
        }
        reader_.Take(c);
    }
    TRequest request_;
    TOperandReader reader_;
    bool in_field_ = false, pending_cr_ = false, started_ = false;
};
static_assert(std::is_nothrow_move_assignable_v<TLineParser>);
static_assert(std::is_nothrow_move_constructible_v<TLine>);

class TPipeline {
public:
    TPipeline(const TBatchOptions& options, TInterruptWatch& interrupts)
        : options_(options), interrupts_(interrupts) {}

    int Run() {
        OpenWakePipe();
        // The reader's own memory first, so that threads started later, and not the reading,
        // do without what the system cannot give (where even this fails, main() says so).
        buffer_.resize(1 << 16);
        StartThreads(options_.workers);
        interrupts_.SetAction([this] { Stop(0); });
        try {
            Read();
            EndInput();
            // The threads finish the lines; where memory runs out on one, fewer threads (or
            // this one alone) take over what is left.
            for (;;) {
                JoinThreads();
                if (!Retiring()) break;
                Shrink();
            }
        } catch (const std::bad_alloc&) {
            OutOfMemory();  // on this thread alone (no thread left to give memory back)
            EndInput();
            JoinThreads();
        }
        WriteRest();
        interrupts_.SetAction(nullptr);
        if (wake_[0] >= 0) {
            close(wake_[0]);
            close(wake_[1]);
        }
        // An interruption first: output it abandoned because it stayed blocked is no write error.
        if (interrupts_.Interrupted()) interrupts_.Die();
        if (write_error_) {
            ReportIoError("write error", write_error_);
            return kExitIoError;
        }
        if (rounded_) DiagnoseRounded(rounded_);
        if (out_of_memory_) {
            DiagnoseOutOfMemory();
            return kExitOutOfMemory;
        }
        if (read_error_) {
            ReportIoError("read error", read_error_);
            return kExitIoError;
        }
        if (stats_error_) return kExitIoError;  // standard error itself failed: nowhere to say it
        return worst_;
    }

private:
    // A pipe to wake the reader from poll(2). Its ends go above the standard descriptors, so
    // that a closed standard input or output stays closed instead of becoming the pipe.
    void OpenWakePipe() {
        int ends[2];
        if (pipe(ends) != 0) return;
        for (int i = 0; i < 2; ++i) {
            wake_[i] = ends[i] > STDERR_FILENO ? ends[i] : fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
            if (wake_[i] != ends[i]) close(ends[i]);
        }
        if (wake_[0] < 0 || wake_[1] < 0) {
            for (int fd : wake_)
                if (fd >= 0) close(fd);
            wake_[0] = wake_[1] = -1;
        }
    }

    void WakeReader() {
        if (wake_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
        }
    }

    // A writer and up to `workers` workers, as many as can be had; with no worker (or no
    // writer), none at all: the lines are then computed and written here.
    void StartThreads(unsigned workers) {
        workers_ = 0;
        try {
            // Room reserved first: a worker computing a line never allocates to say so.
            running_.reserve(std::max(workers, 1u));
            threads_.reserve(workers + 1);
            if (workers > 0) threads_.emplace_back([this] { Write(); });
            for (unsigned i = 0; i < workers; ++i) {
                threads_.emplace_back([this] { Work(); });
                ++workers_;
            }
        } catch (const std::system_error&) {
            // Fewer threads: the system has no more (or no stack for another).
        } catch (const std::bad_alloc&) {
            // The same where a thread's own memory cannot be had.
        }
        inline_ = workers_ == 0;
        if (!inline_) return;
        if (!threads_.empty()) {
            Retire();  // lets the lone writer go
            JoinThreads();
            const std::lock_guard<std::mutex> lock(mutex_);
            retiring_ = false;
            Halting();
        }
        // The room reserved for threads goes back: so near the limit every page counts.
        std::vector<std::thread>().swap(threads_);
        running_.shrink_to_fit();
    }

    void JoinThreads() {
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    // Memory ran out on a thread: every thread ends once the line it computes is done (lines
    // are not cancelled: each one finished counts). The reader then goes on with fewer (Shrink).
    void Retire() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            retiring_ = true;
            Halting();
        }
        changed_.notify_all();
        WakeReader();
    }

    bool Retiring() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return retiring_;
    }

    // After Retire(): once the threads have ended, the lines not yet answered go to half as
    // many workers, and from one worker on to this thread alone. Memory that even this
    // thread cannot have is thrown (bad_alloc).
    void Shrink() {
        JoinThreads();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            retiring_ = false;
            Halting();
            untaken_ = 0;
            for (const std::shared_ptr<TChunk>& chunk : in_order_) {
                chunk->taken = chunk->done;
                if (!chunk->taken) ++untaken_;
            }
            if (stopping_) return;  // an interruption meanwhile: what is answered is written
        }
        StartThreads(workers_ / 2);
        if (inline_) DrainHere();
    }

    // Runs a step that, where memory runs out, throws and changes nothing: while threads run,
    // fewer of them give their memory back and the step is tried again.
    template <class TStep>
    auto Retried(TStep step) {
        for (;;) {
            if (inline_) return step();
            try {
                return step();
            } catch (const std::bad_alloc&) {
            }
            Retire();
            Shrink();
        }
    }

    // An interruption (error 0) or a failed write: no more lines are started, running ones are
    // cancelled, every waiting thread wakes.
    void Stop(int write_error) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            Halting();
            if (write_error && !write_error_) write_error_ = write_error;
            for (TIntegrationControl* c : running_) c->Cancel();
        }
        changed_.notify_all();
        WakeReader();
    }

    // Memory that not even this thread alone can have: the lines answered so far are written
    // in order, then the run ends with "out of memory".
    void OutOfMemory() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            out_of_memory_ = true;
        }
        Stop(0);
    }

    void EndInput() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            input_ended_ = true;
        }
        changed_.notify_all();
    }

    // ---- Reader: this thread ----------------------------------------------------------------

    void Read() {
        TLineParser parser(options_.separator, options_.request);
        std::shared_ptr<TChunk> chunk = Retried(NewChunk);
        // The line being received: its text so far while it is short (pending), or, once longer
        // than kRawLine, fed to the parser as it comes (streaming).
        std::string pending;
        bool streaming = false;
        try {
            pending.reserve(kRawLine);
        } catch (const std::bad_alloc&) {
            streaming = true;  // no room even for one line's text: the input stage here
        }
        const bool always_streaming = streaming;
        // A complete raw line into the chunk. Where memory runs out the text is as it was (the
        // lines have their room already), so that it can be tried again with fewer threads.
        auto add_raw = [&] {
            Retried([&] {
                TLine line;
                line.raw = true;
                line.begin = static_cast<std::uint32_t>(chunk->text.size());
                chunk->text += pending;
                line.end = static_cast<std::uint32_t>(chunk->text.size());
                chunk->lines.push_back(std::move(line));
                return 0;
            });
            pending.clear();
            return true;
        };

        for (;;) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            const int ready = poll(fds, wake_[0] >= 0 ? 2 : 1, -1);
            if (Retiring()) Shrink();
            if (Stopping()) return;
            if (ready < 0) {
                if (errno == EINTR) continue;
                read_error_ = errno;
                break;
            }
            if (fds[1].revents) {
                char drain[64];
                [[maybe_unused]] const ssize_t n = read(wake_[0], drain, sizeof drain);
            }
            if (fds[0].revents == 0) continue;
            const ssize_t n = read(STDIN_FILENO, buffer_.data(), buffer_.size());
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                read_error_ = errno;  // the half line read so far is lost with it
                break;
            }
            if (n == 0) {
                if (streaming && parser.Started())
                    chunk->lines.push_back(Retried([&] { return parser.Finish(); }));
                else if (!streaming && !pending.empty() && !add_raw()) {
                    if (!chunk->lines.empty()) Submit(chunk);
                    return;
                }
                break;
            }
            const char* p = buffer_.data();
            const char* const end = p + n;
            while (p < end) {
                if (!streaming) {
                    // the rest of the line, up to its newline or the end of what was read
                    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
                    const char* stop = newline ? newline : end;
                    if (pending.size() + static_cast<std::size_t>(stop - p) <= kRawLine) {
                        pending.append(p, stop);
                        p = stop;
                        if (!newline) break;
                        ++p;
                        if (!add_raw()) {
                            if (!chunk->lines.empty()) Submit(chunk);
                            return;
                        }
                        if (chunk->lines.size() == kChunkLines && !Submit(chunk)) return;
                        continue;
                    }
                    // Too long to keep: what there is goes to the input stage here, and the rest
                    // of the line as it comes.
                    streaming = true;
                    for (const char c : pending) {
                        TakeHere(parser, c, chunk);
                        if (stopping_here_) return;
                    }
                    pending.clear();
                }
                const bool ended = TakeHere(parser, *p, chunk, true);
                if (stopping_here_) return;
                ++p;
                if (!ended) continue;
                chunk->lines.push_back(Retried([&] { return parser.Finish(); }));
                streaming = always_streaming;
                if (chunk->lines.size() == kChunkLines && !Submit(chunk)) return;
            }
            // Nothing more at hand: what is complete goes now, so that a conversation works.
            if (!chunk->lines.empty() && !Submit(chunk)) return;
        }
        if (!chunk->lines.empty()) Submit(chunk);
    }

    // One character of a streamed line to the input stage; true when it ended the line.
    // Memory that the input stage cannot have loses the line (stopping_here_ set, the lines
    // before it submitted).
    bool TakeHere(TLineParser& parser, char c, std::shared_ptr<TChunk>& chunk,
                  bool may_end = false) {
        try {
            const bool ended = parser.Take(c);
            return may_end && ended;
        } catch (const std::bad_alloc&) {
            // The input stage may have taken the character in part: it cannot be given
            // again, and the line is lost. The lines before it are answered all the same.
            lost_line_ = true;
            stopping_here_ = true;
            if (!chunk->lines.empty()) Submit(chunk);
            return false;
        }
    }

    // halting_ follows stopping_ and retiring_ (under the mutex), for the workers to look at
    // between lines without it.
    void Halting() { halting_.store(stopping_ || retiring_, std::memory_order_relaxed); }

    bool Stopping() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    // Hands a chunk on, waiting while too many are in flight, and gives `chunk` a fresh one;
    // false once stopping. Without threads the chunk is computed and written here.
    bool Submit(std::shared_ptr<TChunk>& chunk) {
        std::shared_ptr<TChunk> next = Retried(NewChunk);
        for (;;) {
            if (inline_) {
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    in_order_.push_back(std::move(chunk));
                    ++untaken_;
                }
                chunk = std::move(next);
                return DrainHere();
            }
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || retiring_ || in_order_.size() < 4 * std::size_t{workers_} + 4;
            });
            if (stopping_) return false;
            if (!retiring_) {
                try {
                    in_order_.push_back(chunk);
                    ++untaken_;
                    break;
                } catch (const std::bad_alloc&) {
                    lock.unlock();
                    Retire();
                }
            }
            if (lock.owns_lock()) lock.unlock();
            Shrink();
        }
        chunk = std::move(next);
        changed_.notify_all();
        return true;
    }

    // Without threads: every chunk waiting is computed and written here, in order; false once
    // stopping.
    bool DrainHere() {
        for (;;) {
            std::shared_ptr<TChunk> chunk;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (in_order_.empty()) return !stopping_;
                chunk = in_order_.front();
                if (!chunk->taken) {
                    chunk->taken = true;
                    --untaken_;
                }
            }
            Compute(*chunk);
            bool cut = false;
            if (!WriteChunk(*chunk, cut)) return false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                in_order_.pop_front();
                if (stopping_) return false;
            }
        }
    }

    // ---- Workers ----------------------------------------------------------------------------

    // The first chunk no worker has (most often right after those being computed); a worker
    // takes it.
    std::shared_ptr<TChunk> Take() {
        for (const std::shared_ptr<TChunk>& chunk : in_order_) {
            if (chunk->taken) continue;
            chunk->taken = true;
            --untaken_;
            return chunk;
        }
        return nullptr;
    }

    void Work() {
        for (;;) {
            std::shared_ptr<TChunk> chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(
                    lock, [&] { return retiring_ || untaken_ > 0 || input_ended_ || stopping_; });
                if (retiring_ || untaken_ == 0) return;
                chunk = Take();
            }
            bool out_of_memory = false;
            try {
                Compute(*chunk);
            } catch (const std::bad_alloc&) {
                out_of_memory = true;  // the line is left for fewer threads
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_ || Answered(*chunk)) chunk->done = true;
            }
            if (out_of_memory) {
                Retire();
                return;
            }
            changed_.notify_all();
        }
    }

    // Every line of the chunk not yet answered, each on this thread alone; after a stop, or
    // while the threads retire, the rest stay unanswered. Memory that a line cannot have is
    // thrown (bad_alloc) and leaves it unanswered.
    void Compute(TChunk& chunk) {
        // One control for the chunk, on the list to cancel while its lines are computed: a
        // stop cancels the line running, and the lines after it see the stop and stay
        // unanswered.
        TIntegrationControl control;
        control.threads = 1;
        control.plain_order = options_.plain_order;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || retiring_) return;
            running_.push_back(&control);
        }
        // Off the list however this ends, before the control is gone.
        struct TRunning {
            TPipeline& pipeline;
            TIntegrationControl* control;
            ~TRunning() {
                const std::lock_guard<std::mutex> lock(pipeline.mutex_);
                std::erase(pipeline.running_, control);
            }
        } running{*this, &control};
        TLineParser parser(options_.separator, options_.request);
        for (TLine& line : chunk.lines) {
            if (line.outcome) continue;
            if (halting_.load(std::memory_order_relaxed)) return;
            if (line.raw) {
                // the input stage for a line read whole; memory it lacks leaves the line raw
                parser.Reset();
                for (std::uint32_t i = line.begin; i < line.end; ++i) parser.Take(chunk.text[i]);
                TLine read = parser.Finish();
                line.input = std::move(read.input);
                line.outcome = std::move(read.outcome);
                line.counts = std::move(read.counts);
                line.raw = false;
                if (line.outcome) continue;  // refused
            }
            TIntegrationStats stats;
            TOutcome outcome = Answer(*line.input, options_.request, options_.separator, &stats,
                                      &control, options_.stats);
            if (outcome.kind == TOutcome::OutOfMemory) throw std::bad_alloc();
            if (outcome.kind == TOutcome::Cancelled) continue;
            if (options_.stats)
                line.counts = outcome.method.empty() ? CountsLine(stats) : outcome.method;
            line.outcome = std::move(outcome);
        }
    }

    // ---- Writer -----------------------------------------------------------------------------

    void Write() {
        try {
            WriteInOrder();
        } catch (const std::bad_alloc&) {
            Retire();  // the chunk keeps what it has written; the rest is written after
        }
    }

    void WriteInOrder() {
        bool cut = false;  // a line was left undone: nothing after it is written
        for (;;) {
            std::shared_ptr<TChunk> chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return retiring_ || (!in_order_.empty() && in_order_.front()->done) ||
                           (in_order_.empty() && (input_ended_ || stopping_));
                });
                if (retiring_ || in_order_.empty() || !in_order_.front()->done) return;
                chunk = in_order_.front();
            }
            if (!cut && !WriteChunk(*chunk, cut)) return;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                in_order_.pop_front();
            }
            changed_.notify_all();  // room for the reader
        }
    }

    // Writes the chunk's lines not yet written, up to the first one left undone; false after a
    // failed write. Where memory runs out (bad_alloc), the lines counted as written are out
    // and no other line is, so that the rest can be written later.
    bool WriteChunk(TChunk& chunk, bool& cut) {
        std::string out;
        std::size_t pending = 0;  // lines in out
        auto flush = [&] {
            if (out.empty()) return true;
            if (!WriteAll(STDOUT_FILENO, out, &interrupts_)) return false;
            Written(chunk, pending);
            out.clear();
            pending = 0;
            return true;
        };
        for (std::size_t i = chunk.written; i < chunk.lines.size(); ++i) {
            TLine& line = chunk.lines[i];
            if (!line.outcome) {
                cut = true;
                break;
            }
            if (!line.outcome->reason.empty() && !line.told) {
                // The reason beside the output so far, so that the two streams read in order.
                if (!flush()) return Failed(errno);
                Diagnose("line " + std::to_string(written_ + 1) + ": " + line.outcome->reason);
                line.told = true;
            }
            if (options_.stats) {
                // Each counts line right after its output line, for a terminal that shows both.
                const std::string text = line.outcome->text + '\n', counts = line.counts + '\n';
                if (!WriteAll(STDOUT_FILENO, text, &interrupts_)) return Failed(errno);
                // Counts asked for and lost are an error too (the status says so at the end).
                if (!WriteAll(STDERR_FILENO, counts, &interrupts_) && !stats_error_)
                    stats_error_ = errno;
                Written(chunk, 1);
                continue;
            }
            out += line.outcome->text;
            out += '\n';
            ++pending;
        }
        if (!flush()) return Failed(errno);
        return true;
    }

    // The next `lines` lines of the chunk are out.
    void Written(TChunk& chunk, std::size_t lines) {
        for (std::size_t i = chunk.written; i < chunk.written + lines; ++i) {
            const TOutcome& outcome = *chunk.lines[i].outcome;
            worst_ = std::max(worst_, outcome.Status());
            if (outcome.rounded) ++rounded_;
        }
        chunk.written += lines;
        written_ += static_cast<long long>(lines);
    }

    bool Failed(int error) {
        Stop(error);
        return false;
    }

    // Once every thread has ended: the lines answered and not yet written, in order up to the
    // first one left unanswered (by an interruption, or memory that even this thread lacked).
    void WriteRest() {
        if (lost_line_) out_of_memory_ = true;
        if (write_error_) return;
        bool cut = false;
        try {
            for (const std::shared_ptr<TChunk>& chunk : in_order_)
                if (cut || !WriteChunk(*chunk, cut)) break;
        } catch (const std::bad_alloc&) {
            out_of_memory_ = true;
        }
        in_order_.clear();
    }

    const TBatchOptions& options_;
    TInterruptWatch& interrupts_;
    std::vector<std::thread> threads_;  // the writer first, then the workers
    unsigned workers_ = 0;
    bool inline_ = false;  // no threads: lines computed and written here
    int wake_[2] = {-1, -1};
    int read_error_ = 0;
    bool lost_line_ = false;      // a line the input stage had no memory for
    bool stopping_here_ = false;  // the reader stops after it
    int worst_ = kExitResult;     // the writer's (or, without threads, this thread's) alone
    long long written_ = 0;       // lines written, for the numbers in diagnostics
    long long rounded_ = 0;       // of them, values rounded to 0 or 1
    int stats_error_ = 0;         // a --stats line that could not be written

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<TChunk>> in_order_;  // in input order, until written
    std::size_t untaken_ = 0;                       // of them, those no worker has had
    std::vector<TIntegrationControl*> running_;     // to cancel
    bool input_ended_ = false;
    bool stopping_ = false;
    bool retiring_ = false;             // the threads end after their current line (Retire)
    std::atomic<bool> halting_{false};  // stopping_ || retiring_
    int write_error_ = 0;
    bool out_of_memory_ = false;
    std::vector<char> buffer_;  // the reader's
};

}  // namespace

int RunBatch(const TBatchOptions& options, TInterruptWatch& interrupts) {
    return TPipeline(options, interrupts).Run();
}

}  // namespace chi2::cli
