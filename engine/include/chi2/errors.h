// Error classes of the calculator.
//
// Every failure is raised as an exception derived from Exception, which carries the text that
// the default error display shows. Number texts that do not convert raise EConvertError; the
// floating-point faults of a computation raise one of the EMathError classes.
#pragma once

#include <stdexcept>
#include <string>

namespace chi2 {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a number of the expected form.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A floating-point fault of the computation (invalid operation, division by zero, overflow).
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// A computation refused because it would not end in any time a user would wait, or at all.
// Every such refusal starts "The value is too large to compute"; the ones below are the only
// ones.
class EWorkLimit : public Exception {
public:
    // An interval so wide that halving no longer moves its midpoint (bounds beyond 2^63):
    // it could never end in pieces narrower than 1.
    static EWorkLimit Undividable();
    // At least `rules` rule applications, with the days of work that means.
    static EWorkLimit AtLeast(long double rules);
    // A noncentral sum of at least `terms` terms (a far tail of a huge x, beyond 10^-10^13).
    static EWorkLimit Terms(long double terms);

private:
    using Exception::Exception;
};

// An iteration that did not reach its stopping rule: no answer rather than a wrong one.
class ENoConvergence : public Exception {
public:
    using Exception::Exception;
};

// A computation cancelled at the user's request.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Calculation cancelled") {}
};

}  // namespace chi2
