#include "db/Dao.h"

#include <bit>

namespace zeltra {

Statement& StatementCache::get(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, std::make_unique<Statement>(c_.handle(), sql)).first;
    return *it->second;
}

namespace detail {

void failTwoRows(const QString& sql) {
    throw AppError(QStringLiteral("The query \"%1\" found more than one row.").arg(sql));
}

void checkColumns(const Statement& s, int expected) {
    if (s.columnCount() != expected)
        throw AppError(QStringLiteral("The query \"%1\" gives %2 columns instead of %3.")
                           .arg(s.sql())
                           .arg(s.columnCount())
                           .arg(expected));
}

QString placeholders(int n) {
    // "?1,?2,...,?n". Past 999 parameters the numbers are left out ("?,?,...")
    // which binds exactly the same way (a bare ? takes the next position):
    // SQLite compiles numbered parameters in time that grows with the square
    // of their count, two seconds for a list of 32,766.
    const bool numbered = n <= 999;
    QString out;
    out.reserve(n * (numbered ? 6 : 2));
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += QLatin1Char(',');
        out += QLatin1Char('?');
        if (numbered) out += QString::number(i);
    }
    return out;
}

std::vector<std::pair<int, int>> inChunks(int n, int limit) {
    std::vector<std::pair<int, int>> chunks;
    if (limit < 1) limit = 1;
    for (int first = 0; first < n; first += limit) {
        const int size = std::min(limit, n - first);
        const int padded =
            std::min(static_cast<int>(std::bit_ceil(static_cast<unsigned>(size))), limit);
        chunks.emplace_back(first, padded);
    }
    return chunks;
}

}  // namespace detail

}  // namespace zeltra
