#include "batch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "outcome.h"
#include "output.h"

namespace chi2::cli {

namespace {

constexpr std::size_t kChunkLines = 64;

struct TLine {
    std::optional<TQuestionInput> input;  // none: refused
    std::optional<TOutcome> outcome;      // none: not answered (yet, or cancelled)
    std::string counts;                   // the --stats line
};

struct TChunk {
    std::vector<TLine> lines;
    bool done = false;
};

// One line being received: its fields fed to the input stage as the characters come.
class TLineParser {
public:
    TLineParser(char separator, const TRequest& request)
        : separator_(separator), request_(request), reader_(request, separator) {}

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

    // The input stage for the line received (a carriage return before the newline dropped),
    // and a fresh start for the next.
    TLine Finish() {
        TLine line;
        TChecked checked = reader_.Check();
        line.input = std::move(checked.input);
        if (!line.input) {
            line.outcome = Refusal(checked.reason);
            line.counts = "refused";
        }
        *this = TLineParser(separator_, request_);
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
    char separator_;
    TRequest request_;
    TOperandReader reader_;
    bool in_field_ = false, pending_cr_ = false, started_ = false;
};

class TPipeline {
public:
    TPipeline(const TBatchOptions& options, TInterruptWatch& interrupts)
        : options_(options), interrupts_(interrupts) {}

    int Run() {
        OpenWakePipe();
        // The reader's own memory first, so that threads started later, and not the reading,
        // do without what the system cannot give (where even this fails, main() says so).
        buffer_.resize(1 << 16);
        StartThreads();
        interrupts_.SetAction([this] { Stop(0); });
        try {
            Read();
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            input_ended_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
        interrupts_.SetAction(nullptr);
        if (wake_[0] >= 0) {
            close(wake_[0]);
            close(wake_[1]);
        }
        // Ctrl-C first: output it abandoned because it stayed blocked is no write error.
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

    void StartThreads() {
        try {
            threads_.emplace_back([this] { Write(); });
            for (unsigned i = 0; i < options_.workers; ++i) threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads: with no worker, or no writer, lines are done here.
        } catch (const std::bad_alloc&) {
            // The same where a thread's own memory cannot be had.
        }
        inline_ = threads_.size() < 2;
        if (inline_ && !threads_.empty()) {
            Stop(0);  // lets the lone writer go
            threads_.front().join();
            threads_.clear();
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = false;
        }
    }

    // Ctrl-C (error 0) or a failed write: no more lines are started, running ones are
    // cancelled, every waiting thread wakes.
    void Stop(int write_error) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            if (write_error && !write_error_) write_error_ = write_error;
            for (TIntegrationControl* c : running_) c->Cancel();
        }
        changed_.notify_all();
        if (wake_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
        }
    }

    // Memory that not even the sequential order can do without: the lines computed so far are
    // written in order, then the run ends with "out of memory".
    void OutOfMemory() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            out_of_memory_ = true;
        }
        Stop(0);
    }

    // ---- Reader: this thread ----------------------------------------------------------------

    void Read() {
        TLineParser parser(options_.separator, options_.request);
        auto chunk = std::make_shared<TChunk>();

        for (;;) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            const int ready = poll(fds, wake_[0] >= 0 ? 2 : 1, -1);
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
                if (parser.Started()) chunk->lines.push_back(parser.Finish());
                break;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (!parser.Take(buffer_[static_cast<std::size_t>(i)])) continue;
                chunk->lines.push_back(parser.Finish());
                if (chunk->lines.size() == kChunkLines && !Submit(chunk)) return;
            }
            // Nothing more at hand: what is complete goes now, so that a conversation works.
            if (!chunk->lines.empty() && !Submit(chunk)) return;
        }
        if (!chunk->lines.empty()) Submit(chunk);
    }

    bool Stopping() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    // Hands a chunk on, waiting while too many are in flight; false once stopping.
    bool Submit(std::shared_ptr<TChunk>& chunk) {
        auto full = std::move(chunk);
        chunk = std::make_shared<TChunk>();
        chunk->lines.reserve(kChunkLines);
        if (inline_) {
            Compute(*full);
            bool cut = false;
            return WriteChunk(*full, cut) && !Stopping();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        const std::size_t capacity = 4 * options_.workers + 4;
        changed_.wait(lock, [&] { return stopping_ || in_order_.size() < capacity; });
        if (stopping_) return false;
        todo_.push_back(full);
        in_order_.push_back(std::move(full));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    // ---- Workers ----------------------------------------------------------------------------

    void Work() {
        for (;;) {
            std::shared_ptr<TChunk> chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return !todo_.empty() || input_ended_ || stopping_; });
                if (todo_.empty()) return;
                chunk = todo_.front();
                todo_.pop_front();
            }
            try {
                Compute(*chunk);
            } catch (const std::bad_alloc&) {
                OutOfMemory();  // the lines left without an outcome are where the output ends
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                chunk->done = true;
            }
            changed_.notify_all();
        }
    }

    // Every line of the chunk, each on this thread alone; after a stop the rest stay undone.
    void Compute(TChunk& chunk) {
        for (TLine& line : chunk.lines) {
            if (!line.input) continue;
            TIntegrationControl control;
            control.threads = 1;
            control.plain_order = options_.plain_order;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) return;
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
            TIntegrationStats stats;
            TOutcome outcome =
                Answer(*line.input, options_.request, options_.separator, &stats, &control);
            if (outcome.kind == TOutcome::OutOfMemory) {
                OutOfMemory();
                return;
            }
            line.counts = outcome.method.empty() ? CountsLine(stats) : outcome.method;
            if (outcome.kind != TOutcome::Cancelled) line.outcome = std::move(outcome);
        }
    }

    // ---- Writer -----------------------------------------------------------------------------

    void Write() {
        try {
            WriteInOrder();
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
    }

    void WriteInOrder() {
        bool cut = false;  // a line was left undone: nothing after it is written
        for (;;) {
            std::shared_ptr<TChunk> chunk;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return (!in_order_.empty() && in_order_.front()->done) ||
                           (in_order_.empty() && (input_ended_ || stopping_));
                });
                if (in_order_.empty() || !in_order_.front()->done) return;
                chunk = in_order_.front();
                in_order_.pop_front();
            }
            changed_.notify_all();  // room for the reader
            if (!cut && !WriteChunk(*chunk, cut)) return;
        }
    }

    // Writes the chunk's lines up to the first one left undone; false after a failed write.
    bool WriteChunk(const TChunk& chunk, bool& cut) {
        std::string out;
        for (const TLine& line : chunk.lines) {
            if (!line.outcome) {
                cut = true;
                break;
            }
            worst_ = std::max(worst_, line.outcome->Status());
            ++written_;
            if (line.outcome->rounded) ++rounded_;
            if (!line.outcome->reason.empty()) {
                // The reason beside the output so far, so that the two streams read in order.
                if (!out.empty() && !WriteAll(STDOUT_FILENO, out, &interrupts_)) return Failed(errno);
                out.clear();
                Diagnose("line " + std::to_string(written_) + ": " + line.outcome->reason);
            }
            if (options_.stats) {
                // Each counts line right after its output line, for a terminal that shows both.
                if (!WriteAll(STDOUT_FILENO, line.outcome->text + '\n', &interrupts_)) return Failed(errno);
                // Counts asked for and lost are an error too (the status says so at the end).
                if (!WriteAll(STDERR_FILENO, line.counts + '\n', &interrupts_) && !stats_error_)
                    stats_error_ = errno;
                continue;
            }
            out += line.outcome->text;
            out += '\n';
        }
        if (!out.empty() && !WriteAll(STDOUT_FILENO, out, &interrupts_)) return Failed(errno);
        return true;
    }

    bool Failed(int error) {
        Stop(error);
        return false;
    }

    const TBatchOptions& options_;
    TInterruptWatch& interrupts_;
    std::vector<std::thread> threads_;
    bool inline_ = false;
    int wake_[2] = {-1, -1};
    int read_error_ = 0;
    int worst_ = kExitResult;  // the writer's (or, inline, this thread's) alone
    long long written_ = 0;    // lines written, for the numbers in diagnostics
    long long rounded_ = 0;    // of them, values rounded to 0 or 1
    int stats_error_ = 0;      // a --stats line that could not be written

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<TChunk>> todo_;      // for the workers
    std::deque<std::shared_ptr<TChunk>> in_order_;  // for the writer, in input order
    std::vector<TIntegrationControl*> running_;     // to cancel
    bool input_ended_ = false;
    bool stopping_ = false;
    int write_error_ = 0;
    bool out_of_memory_ = false;
    std::vector<char> buffer_;  // the reader's
};

}  // namespace

int RunBatch(const TBatchOptions& options, TInterruptWatch& interrupts) {
    return TPipeline(options, interrupts).Run();
}

}  // namespace chi2::cli
