#pragma once
#include <exception>
#include <stdexcept>

class QWidget;

namespace vtl {

/// An error after which the program cannot go on (its database is not the one it was made
/// for): showFailure() shows its message, and the program's start-up then ends the program
/// instead of showing its window (fatalErrorShown()).
class FatalError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// How a handler reports the exception that ended it: the user reads its own message
/// (the server's text for a database error; a stored routine's refusal in the program's
/// language, see routineMessage()) in the standard error box; for a database
/// error a warning on standard error names the error code and the statement, its
/// quoted values left out, for whoever reads the program's output; so is a FatalError's text.
void showFailure(const std::exception &error, QWidget *parent = nullptr);

/// Whether showFailure() has shown a FatalError in this program.
bool fatalErrorShown();

} // namespace vtl
