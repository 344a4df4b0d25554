/*
 * Holds the session state (token, store, entity, cookies) and has the server clients rebuilt when
 * part of it changes. Each setter stores its value first, so handlers that read the context see
 * the new one. setToken() starts the rebuild detached, while the store and entity setters await
 * it. Cookie changes start no rebuild.
 */
#include "Contexts.h"

#include "Engine.h"

#include <QDebug>
#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcSession, "zeltra.session")

QCoro::Task<void> regenerateHttpClients() {
    try {
        const auto handlers = sortedByOrder(Engine::all<ERegenerateHttpClient>());
        for (const auto& handler : handlers) co_await handler->process();
    } catch (const std::exception& e) {
        qCDebug(lcSession) << "client regeneration failed:" << e.what();
    }
}

namespace {
// Starts a task and lets it run to its end on its own; a failure is swallowed.
void startDetached(QCoro::Task<void> task) {
    // The task is passed as a parameter because the coroutine frame keeps parameters alive; a
    // capture would die with the lambda temporary at the first suspension.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
        }
    }(std::move(task));
}
}  // namespace

void UserContext::setToken(const QString& token) {
    // "abc" becomes "Bearer abc"; a token that already starts with "Bearer" is kept as it is.
    token_ = token.startsWith(QLatin1String("Bearer")) ? token : QStringLiteral("Bearer ") + token;
    startDetached(regenerateHttpClients());
}

QCoro::Task<void> StoreContext::setStoreId(std::int64_t id, bool reload) {
    storeId_ = id;
    if (reload) co_await regenerateClient();
}

QCoro::Task<void> StoreContext::settEntity(std::int64_t id, bool reload) {
    entityId_ = id;
    if (reload) co_await regenerateClient();
}

QCoro::Task<void> StoreContext::regenerateClient() {
    co_await regenerateHttpClients();
}

void CookieManager::setCookie(const QString& name, const QString& value) {
    CookieData data;
    static_cast<CookieOptions&>(data) = defaults_;
    data.value = value;
    bool replaced = false;
    for (auto& [n, d] : cookies_)
        if (n == name) {
            // Replaced in place, so the cookie keeps its position in the header.
            d = data;
            replaced = true;
        }
    if (!replaced) cookies_.emplace_back(name, data);
    // Rebuilt in full on each change: a=1 and b=2 give "a=1;b=2;".
    QString text;
    for (const auto& [n, d] : cookies_) text += n + QLatin1Char('=') + d.value + QLatin1Char(';');
    cookie_ = text;
}

std::optional<QString> CookieManager::value(const QString& name) const {
    for (const auto& [n, d] : cookies_)
        if (n == name) return d.value;
    return std::nullopt;
}

}  // namespace zeltra
