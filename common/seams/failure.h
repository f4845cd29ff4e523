#pragma once
#include <exception>

class QWidget;

namespace vtl {

/// How a handler reports the exception that ended it: the user reads its own message
/// (the server's text for a database error; a stored routine's refusal in the program's
/// language, see routineMessage()) in the standard error box; for a database
/// error a warning on standard error names the error code and the statement, its
/// quoted values left out, for whoever reads the program's output.
void showFailure(const std::exception &error, QWidget *parent = nullptr);

} // namespace vtl
