#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace zeltra::cli {

// Exit status: 0 success, 1 failure (the error's text on stderr), 2 bad usage,
// 3 the ERP server refused the sign-in and renewing it failed: sign in again.
enum ExitCode { Ok = 0, Failed = 1, Usage = 2, SignInAgain = 3 };

QCoro::Task<int> run(QStringList args);

}  // namespace zeltra::cli
