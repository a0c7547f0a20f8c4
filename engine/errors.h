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

// A computation that cannot end: the interval is too wide for its pieces ever to become
// narrower than 1 (at bounds beyond 2^63 halving stops making progress).
class EWorkLimit : public Exception {
public:
    EWorkLimit() : Exception("The value is too large to compute") {}
};

}  // namespace chi2
