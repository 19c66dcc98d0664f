#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// The program's error: what a trapped error carries (number, description,
// source). Steps throw it; the step runner and the error reporters read it.
class AppError : public std::runtime_error {
public:
    AppError(long number, QString description, QString source = {});

    long number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }

private:
    long number_;
    QString description_;
    QString source_;
};

// A failure as a person reads it: the program's error's own description, a Spanish text for memory that
// ran out, what any other exception says.
QString describeFailure(const std::exception& e);

// The other failure shape, for a routine whose caller branches on failure as a normal outcome: it answers
// bool and fills the error text it is handed (null when the caller does not want it). Stores the reason
// when asked for it and answers false, so such a routine ends with `return failWith(error, reason);`.
inline bool failWith(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// Classic message-box answers; procedures compare against these codes.
enum Answer : int {
    kOk = 1,
    kCancel = 2,
    kAbort = 3,
    kRetry = 4,
    kIgnore = 5,
    kYes = 6,
    kNo = 7,
};

} // namespace core
