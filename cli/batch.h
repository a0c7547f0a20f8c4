// chi2calc-cli --batch: lines of operands on standard input ("X<TAB>DF", fields separated by
// tabs or runs of blanks), one output line each, in order. A refused line's output line is
// the rejection text; the reason, where the input stage gives one, goes to standard error with
// the line's number.
//
// A bounded pipeline: this thread reads and finds where each line ends, workers convert and
// compute whole lines on threads of their own, and a writer puts the outcomes out in input
// order. A line longer than 256 characters is converted here as its characters arrive (no
// such line is ever held whole, so a line of any length costs the same memory).
// Lines travel in chunks of up to 256, a chunk leaving as soon as it is full or the input has
// nothing more for the moment; at most a few chunks per worker are in flight. No thread per
// line and no polling: threads wait on condition variables and on poll(2).
//
// Output line i belongs to input line i, whatever happens. On Ctrl-C, SIGTERM or SIGHUP
// (interrupt.h) no half-received line is computed, the lines computed so far are written in
// order, nothing after them, and the program ends by that signal. A failed write stops the run
// at once; a failed read ends it once the lines before it are written.
//
// Memory is the limit the threads meet first (each has its stack, the allocator's memory of its
// own and its lines' buffers): as many start as can be had, and where memory runs out on one,
// all of them end after the line each is computing, and the run goes on with half as many
// workers, down to none: the lines are then computed and written here, one chunk at a time.
// Every line is answered as one thread answers it; only where memory runs out on this thread
// alone does the run end with "out of memory", after the lines answered before it.
#pragma once

#include "interrupt.h"
#include "question.h"

namespace chi2::cli {

struct TBatchOptions {
    char separator = '.';
    bool stats = false;        // one counts line on standard error for each input line
    bool plain_order = false;  // every integrand call made
    unsigned workers = 1;
    TRequest request;  // the question every line asks; its operands are the line's fields
};

// The exit status (outcome.h): the worst of the lines, or kExitIoError after a read or write
// error (reported). Does not return after an interruption (interrupt.h).
int RunBatch(const TBatchOptions& options, TInterruptWatch& interrupts);

}  // namespace chi2::cli
