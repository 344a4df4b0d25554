#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace zeltra::cli {

// Exit status: 0 success, 1 failure (the error's text on stderr), 2 bad usage.
enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

QCoro::Task<int> run(QStringList args);

}  // namespace zeltra::cli
