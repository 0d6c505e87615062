#pragma once

#include "common/error.h"

namespace batch {

// How the command-line client ends, for the scripts that run it.
enum ExitCode : int {
    Success = 0,
    Refused = 1,    // the server or the checks refused: no right, a wrong password, bad rows
    Usage = 2,      // the command line asks for something that does not exist
    Connection = 3, // the server cannot be reached, or the connection broke
};

// An error that ends the command-line client with its exit code; the message goes to stderr.
class BatchFailure : public common::Error
{
public:
    BatchFailure(ExitCode exitCode, const QString &message)
        : common::Error(message)
        , m_exitCode(exitCode)
    { }
    ExitCode exitCode() const { return m_exitCode; }

private:
    ExitCode m_exitCode;
};

} // namespace batch
